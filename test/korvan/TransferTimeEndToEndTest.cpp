// The file transfer and time manager modules between two processes on loopback: every
// operation arrives with its values; a transfer's encryption data arrives whole while no text
// form of either process shows its bytes; withdrawing one transfer's report leaves the
// others; a time request is answered to every client of the service; enumeration values
// without an enumerator arrive as the enumerator of value 0.

#include "ModuleCase.hpp"

#include "korvan/api/FileTransfer.hpp"
#include "korvan/api/TimeManager.hpp"
#include "korvan/convert/FileTransfer.hpp"
#include "korvan/dds/vendor/FileTransferTraits.hpp"
#include "korvan/dds/vendor/TimeManagerTraits.hpp"

#include "EndpointPeer.hpp"
#include "TextForms.hpp"
#include <LogCapture.hpp>
#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace korvan::test::aux;
using korvan::test::lineAfter;
using korvan::test::sendUntil;
using korvan::test::waitForReader;
using pelmo::actors::SimpleActorPtr;
using pelmo::test::PeerProcess;

namespace {

// ---- file transfer ----

// The bytes of every encryption member, in hexadecimal: the text forms mask them, so what
// arrived is compared through this.
std::string keyBytes(const M_Common::EncryptionOptionalType& encryption)
{
    std::ostringstream os;
    os << std::hex;
    for (const auto& e : encryption) {
        for (const auto* bytes : {&e.Token, &e.Aad, &e.Iv, &e.Mac, &e.Nounce}) {
            os << '<';
            for (const auto byte : *bytes) {
                os << static_cast<int>(byte) << '.';
            }
            os << '>';
        }
    }
    return os.str();
}

std::string keyBytes(const M_FileTransfer::FileTransferInfoOptionalType& infos)
{
    std::string all;
    for (const auto& info : infos) {
        all += keyBytes(info.EncryptionInfo);
    }
    return all;
}

struct FileTransfer {
    static constexpr const char* name = "M_FileTransfer";
    using Service = M_FileTransfer::Service;
    using Client = M_FileTransfer::Client;

    // Key material with a zero byte, a newline and a byte above 127 among its bytes; each
    // member begins with four letters of its own, which a log line must never show.
    static M_Common::EncryptionType secret()
    {
        return M_Common::EncryptionType("AES-256-GCM", {'T', 'O', 'K', 'N', 0, '\n'}, {'A', 'A', 'D', 'X'},
                                        {'I', 'V', 'E', 'C', 0xff}, {'M', 'A', 'C', 'X'}, {'N', 'O', 'N', 'C'});
    }
    static M_FileTransfer::FileTransferInfoType info()
    {
        return M_FileTransfer::FileTransferInfoType(
            "file:///data/a b.bin", "sftp://store/a.bin", {18446744073709551615u}, {0u}, {secret()},
            {M_Common::PropertyType("retries", "", {}, {3}, M_Common::PropertyAccessKind::Read_Write)});
    }
    static M_FileTransfer::FileTransferStatusType status(M_FileTransfer::TransferStatusKind::Type kind,
                                                         std::uint64_t bytes)
    {
        return M_FileTransfer::FileTransferStatusType(kind, "at " + std::to_string(bytes), {bytes}, {1024u});
    }

    static void reports(M_FileTransfer::IClient& c)
    {
        namespace Kind = M_FileTransfer::TransferStatusKind;
        c.ReportFileTransferStatus("t1", status(Kind::In_Progress, 10), {info()}, false);
        c.ReportFileTransferStatus("t2", status(Kind::Waiting, 0), {}, false);
    }
    // Withdraws t1, then reports t2 again: once that report is there, a withdrawal of t2
    // would have been there before it.
    static void withdraw(M_FileTransfer::IClient& c)
    {
        c.ReportFileTransferStatus("t1", {}, {}, true);
        c.ReportFileTransferStatus("t2", status(M_FileTransfer::TransferStatusKind::Paused, 512), {}, false);
    }
    // Two starts of one transfer are two commands; the cancel comes last.
    static void commands(M_FileTransfer::IService& s)
    {
        s.CmdStartFileTransfer("t1", info());
        s.CmdStartFileTransfer("t1", M_FileTransfer::FileTransferInfoType());
        s.CmdPauseFileTransfer("t2");
        s.CmdResumeFileTransfer("");
        s.CmdCancelFileTransfer("t1");
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_FileTransfer::IService;
        return waitForReaders<v::CmdStartFileTransfer, v::CmdCancelFileTransfer, v::CmdPauseFileTransfer,
                              v::CmdResumeFileTransfer>(actor);
    }

    // Cancelling withdraws; pausing the transfer "odd" reports a state that no enumerator names.
    struct Provider : M_FileTransfer::IService {
        explicit Provider(Out& o) : out(o) {}
        void CmdStartFileTransfer(const std::string& KeyId,
                                  const M_FileTransfer::FileTransferInfoType& FileTransferInfo) override
        {
            out.add(say("CmdStartFileTransfer", KeyId, FileTransferInfo, "key", keyBytes(FileTransferInfo.EncryptionInfo)));
        }
        void CmdCancelFileTransfer(const std::string& KeyId) override
        {
            out.add(say("CmdCancelFileTransfer", KeyId));
            if (reports) {
                withdraw(*reports);
            }
        }
        void CmdPauseFileTransfer(const std::string& KeyId) override
        {
            out.add(say("CmdPauseFileTransfer", KeyId));
            if (reports && KeyId == "odd") {
                reports->ReportFileTransferStatus(
                    KeyId, status(static_cast<M_FileTransfer::TransferStatusKind::Type>(9), 1), {}, false);
            }
        }
        void CmdResumeFileTransfer(const std::string& KeyId) override { out.add(say("CmdResumeFileTransfer", KeyId)); }
        Out& out;
        M_FileTransfer::IClient* reports = nullptr;
    };

    struct Recorder : M_FileTransfer::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportFileTransferStatus(const std::string& KeyId, const M_FileTransfer::FileTransferStatusType& Status,
                                      const M_FileTransfer::FileTransferInfoOptionalType& FileTransferInfo,
                                      bool IsRemoved) override
        {
            out.add(say("ReportFileTransferStatus", KeyId, Status, FileTransferInfo, "key", keyBytes(FileTransferInfo),
                        IsRemoved ? "removed" : "kept"));
        }
        Out& out;
    };
};

// ---- time manager ----

struct TimeManager {
    static constexpr const char* name = "M_TimeManager";
    using Service = M_TimeManager::Service;
    using Client = M_TimeManager::Client;

    static M_Common::UtcType time()
    {
        return M_Common::UtcType({"2026-12-26T21:00:00Z"}, {M_Common::TimeType(1798318800, 5)}, {-90},
                                 {M_Common::TimeType(-1, 999999999)});
    }
    static M_Common::DurationType duration() { return M_Common::DurationType({"PT1.5S"}, {M_Common::TimeType(1, 500)}); }
    // The source of a response names the actor that asked.
    static M_TimeManager::TimeSourceType answerTo(const std::string& requester)
    {
        return M_TimeManager::TimeSourceType(M_TimeManager::TimeSourceKind::Gps, requester);
    }

    static void reports(M_TimeManager::IClient& c)
    {
        c.ReportTime(time(), M_TimeManager::TimeSourceType(M_TimeManager::TimeSourceKind::Ntp_Server, "pool"), false);
    }
    static void withdraw(M_TimeManager::IClient& c) { c.ReportTime({}, {}, true); }
    // Advance and reverse carry the same duration on topics of their own; a duration
    // given in neither form arrives as it is.
    static void commands(M_TimeManager::IService& s)
    {
        s.CmdSetTime(time(), M_TimeManager::TimeSourceType(M_TimeManager::TimeSourceKind::Bluetooth, ""));
        s.CmdAdvanceTime(duration());
        s.CmdAdvanceTime(M_Common::DurationType());
        s.CmdReverseTime(duration());
        s.RequestTime();
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_TimeManager::IService;
        return waitForReaders<v::CmdSetTime, v::CmdAdvanceTime, v::CmdReverseTime, v::RequestTime>(actor);
    }

    // Answers every request; reversing the time withdraws the report.
    struct Provider : M_TimeManager::IService {
        explicit Provider(Out& o) : out(o) {}
        void CmdSetTime(const M_Common::UtcType& Time, const M_TimeManager::TimeSourceType& Source) override
        {
            out.add(say("CmdSetTime", Time, Source));
        }
        void CmdAdvanceTime(const M_Common::DurationType& Duration) override
        {
            out.add(say("CmdAdvanceTime", Duration));
        }
        void CmdReverseTime(const M_Common::DurationType& Duration) override
        {
            out.add(say("CmdReverseTime", Duration));
            if (reports) {
                withdraw(*reports);
            }
        }
        void RequestTime() override
        {
            out.add(say("RequestTime"));
            if (reports) {
                reports->ResponseTime(time(), answerTo(pelmo::actors::CallbackInfo::current().sendingActor));
            }
        }
        Out& out;
        M_TimeManager::IClient* reports = nullptr;
    };

    struct Recorder : M_TimeManager::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportTime(const M_Common::UtcType& Time, const M_TimeManager::TimeSourceType& Source,
                        bool IsRemoved) override
        {
            out.add(say("ReportTime", Time, Source, IsRemoved ? "removed" : "kept"));
        }
        void ResponseTime(const M_Common::UtcType& Time, const M_TimeManager::TimeSourceType& Source) override
        {
            out.add(say("ResponseTime", Time, Source));
        }
        Out& out;
    };
};

const std::vector<std::shared_ptr<AuxCase>>& transferTimeCases()
{
    static const std::vector<std::shared_ptr<AuxCase>> cases = {std::make_shared<ModuleCase<FileTransfer>>(),
                                                                std::make_shared<ModuleCase<TimeManager>>()};
    return cases;
}

// The lines that `calls` make on a local printing implementation of `Printer`.
template <typename Printer, typename Calls>
std::vector<std::string> localLines(Calls calls)
{
    Out out(Out::Kind::Local);
    Printer printer(out);
    calls(printer);
    return out.lines.all();
}

template <typename Printer, typename Call>
std::string localLine(Call call)
{
    return localLines<Printer>(call).at(0);
}

// Whether any captured line holds the first four bytes of one of the secret members.
bool showsKeyMaterial(const pelmo::test::LogCapture& log)
{
    const M_Common::EncryptionType key = FileTransfer::secret();
    for (const auto* bytes : {&key.Token, &key.Aad, &key.Iv, &key.Mac, &key.Nounce}) {
        if (log.contains(std::string(bytes->begin(), bytes->begin() + 4))) {
            return true;
        }
    }
    return false;
}

// What the peer's own log lines showed, as one line of its output.
std::string logVerdict(const pelmo::test::LogCapture& log)
{
    return say("algorithm", log.contains("AES-256-GCM"), "writing", log.contains("writing "), "send",
               log.contains("send: "), "received", log.contains("received: "), "dispose", log.contains("dispose: "),
               "missing", log.contains("Tried to remove object"), "keys", showsKeyMaterial(log));
}

// A transfer service whose every log line is captured at trace level: a start is reported
// with its description, and a transfer never reported is removed; a cancel withdraws the
// report. After each it prints what its log lines showed.
struct SecretProvider : M_FileTransfer::IService {
    SecretProvider(Out& o, const pelmo::test::LogCapture& l) : out(o), log(l) {}
    void CmdStartFileTransfer(const std::string& KeyId,
                              const M_FileTransfer::FileTransferInfoType& FileTransferInfo) override
    {
        reports->ReportFileTransferStatus(
            KeyId, FileTransfer::status(M_FileTransfer::TransferStatusKind::In_Progress, 1), {FileTransferInfo},
            false);
        reports->ReportFileTransferStatus("never-reported", {}, {FileTransferInfo}, true);
        out.add(say("started", KeyId, "intact", FileTransferInfo == FileTransfer::info(), logVerdict(log)));
    }
    void CmdCancelFileTransfer(const std::string& KeyId) override
    {
        reports->ReportFileTransferStatus(KeyId, {}, {FileTransfer::info()}, true);
        out.add(say("cancelled", KeyId, logVerdict(log)));
    }
    Out& out;
    const pelmo::test::LogCapture& log;
    M_FileTransfer::IClient* reports = nullptr;
};

}  // namespace

// Serves the module args[0] under the service name args[1] until it is killed.
PELMO_PEER_ROLE(transferTimeService)
{
    caseOf(transferTimeCases(), args.at(0))->serve(testSession(), args.at(1));
    return 0;
}

// Serves file transfer under the service name args[0] with every log line captured.
PELMO_PEER_ROLE(transferSecretService)
{
    auto session = testSession();
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Trace);
    Out out(Out::Kind::PeerOutput);
    SecretProvider provider(out, log);
    auto service = M_FileTransfer::Service::createCustom(session, args.at(0), provider);
    provider.reports = service.operator->().get();
    std::cout << "ready " << actorOf(session, args.at(0), true, FileTransfer::name)->actorId() << std::endl;
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

namespace {

class TransferTimeEndToEnd : public ::testing::TestWithParam<std::shared_ptr<AuxCase>> {};

// A peer serving module `module` on `serviceName`, and the actor id it announced.
struct Served {
    Served(const std::string& module, const std::string& serviceName)
        : peer("transferTimeService", {module, serviceName}), service(lineAfter(peer, "ready "))
    {
    }
    PeerProcess peer;
    std::string service;
};

}  // namespace

TEST_P(TransferTimeEndToEnd, EveryOperationArrivesWithItsValuesAndKeyedReportsAreWithdrawn)
{
    const std::string serviceName = "transferTime" + GetParam()->module();
    PeerProcess peer("transferTimeService", {GetParam()->module(), serviceName});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());
    GetParam()->check(testSession(), serviceName, peer, service);
}

INSTANTIATE_TEST_SUITE_P(Modules, TransferTimeEndToEnd, ::testing::ValuesIn(transferTimeCases()),
                         [](const ::testing::TestParamInfo<std::shared_ptr<AuxCase>>& info) {
                             return info.param->module();
                         });

// Every log line of both processes at trace level (the sender's "writing " and "send: "
// lines, the reader's "received: " lines, the disposal's lines, the default bodies) and both
// printers: the algorithm shows, the key material never, and it arrives whole both ways.
TEST(FileTransferEndToEnd, EncryptionBytesShowInNoTextFormYetArriveWhole)
{
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Trace);
    const std::string name = "transferSecret";
    PeerProcess peer("transferSecretService", {name});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());
    User<FileTransfer> user(testSession(), name);
    ASSERT_TRUE(user.actor);
    ASSERT_TRUE(waitForReader<VendorData::M_FileTransfer::IService::CmdStartFileTransfer>(user.actor));
    ASSERT_TRUE(waitForReader<VendorData::M_FileTransfer::IService::CmdCancelFileTransfer>(user.actor));

    user.client->CmdStartFileTransfer("s1", FileTransfer::info());
    const std::string verdict = "algorithm 1 writing 1 send 1 received 1 dispose 1 missing 1 keys 0";
    EXPECT_TRUE(peer.waitForLine("started s1 intact 1 " + verdict + " from " +
                                 user.actor->actorId() + " op CmdStartFileTransfer"))
        << ::testing::PrintToString(peer.lines());
    const std::string reported = localLine<FileTransfer::Recorder>([](M_FileTransfer::IClient& c) {
        c.ReportFileTransferStatus("s1", FileTransfer::status(M_FileTransfer::TransferStatusKind::In_Progress, 1),
                                   {FileTransfer::info()}, false);
    });
    EXPECT_NE(reported.find(keyBytes(FileTransfer::info().EncryptionInfo)), std::string::npos);
    EXPECT_TRUE(user.received.lines.waitFor(delivered(reported, service)))
        << ::testing::PrintToString(user.received.lines.all());

    user.client->CmdCancelFileTransfer("s1");
    EXPECT_TRUE(peer.waitForLine("cancelled s1 " + verdict + " from " + user.actor->actorId() +
                                 " op CmdCancelFileTransfer"))
        << ::testing::PrintToString(peer.lines());
    const std::string removed = localLine<FileTransfer::Recorder>(
        [](M_FileTransfer::IClient& c) { c.ReportFileTransferStatus("s1", {}, {}, true); });
    EXPECT_TRUE(user.received.lines.waitFor(delivered(removed, service)))
        << ::testing::PrintToString(user.received.lines.all());

    for (const char* line : {"AES-256-GCM", "writing ", "send: ", "received: ", "received for disposing: "}) {
        EXPECT_TRUE(log.contains(line)) << line;
    }
    EXPECT_FALSE(showsKeyMaterial(log)) << ::testing::PrintToString(log.lines());

    // The default bodies print the same description.
    log.clear();
    M_FileTransfer::IService().CmdStartFileTransfer("s1", FileTransfer::info());
    M_FileTransfer::IClient().ReportFileTransferStatus("s1", {}, {FileTransfer::info()}, false);
    EXPECT_EQ(log.count("default implementation called: "), 2u);
    EXPECT_TRUE(log.contains("AES-256-GCM"));
    EXPECT_FALSE(showsKeyMaterial(log)) << ::testing::PrintToString(log.lines());

    // Both printers mask each member alike, empty or not.
    const std::string masks = "Token: [6 bytes], Aad: [4 bytes], Iv: [5 bytes], Mac: [4 bytes], Nounce: [4 bytes]";
    korvan::test::expectTextForms({
        korvan::test::both("description", FileTransfer::info(),
                           "[SourceFileUrl: file:///data/a b.bin, TargetFileUrl: sftp://store/a.bin, "
                           "Offset: [18446744073709551615], Size: [0], EncryptionInfo: [[Algorithm: AES-256-GCM, " +
                               masks +
                               "]], AdditionalInfo: [[Name: retries, StrValue: , DoubleValue: [], LongValue: [3], "
                               "AccessMode: Type::Read_Write]]]"),
        korvan::test::both("default description", M_FileTransfer::FileTransferInfoType(),
                           "[SourceFileUrl: , TargetFileUrl: , Offset: [], Size: [], EncryptionInfo: [], "
                           "AdditionalInfo: []]"),
        korvan::test::both("default status", M_FileTransfer::FileTransferStatusType(),
                           "[TransferStatus: Type::Unknown, TransferStatusDescription: , CurrentBytes: [], "
                           "TotalBytes: []]"),
    });
}

// A withdrawal names one transfer of one service: t1 is withdrawn, while t2, reported again
// after it, was never withdrawn.
TEST(FileTransferEndToEnd, WithdrawingOneTransferLeavesTheOthers)
{
    const std::string name = "transferKeys";
    Served served(FileTransfer::name, name);
    ASSERT_FALSE(served.service.empty());
    User<FileTransfer> user(testSession(), name);
    ASSERT_TRUE(user.actor);
    const auto reports = localLines<FileTransfer::Recorder>(&FileTransfer::reports);
    const auto withdrawal = localLines<FileTransfer::Recorder>(&FileTransfer::withdraw);
    for (const auto& line : reports) {
        EXPECT_TRUE(user.received.lines.waitFor(delivered(line, served.service))) << line;
    }
    ASSERT_TRUE(sendUntil([&] { return user.received.lines.has(delivered(withdrawal.at(1), served.service)); },
                          [&] { user.client->CmdCancelFileTransfer("t1"); }));

    EXPECT_TRUE(user.received.lines.waitFor(delivered(withdrawal.at(0), served.service)));
    // A removal of t2 sent before its later report would have reached the reader first.
    const auto lines = user.received.lines.all();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("ReportFileTransferStatus t2 ", 0) == 0 &&
                                                              l.find(" removed from ") != std::string::npos; }),
              0)
        << ::testing::PrintToString(lines);
}

// Two clients of one time service: one asks, and both receive the answer, whose source names
// the one that asked (the service saw it in its callback information).
TEST(TimeManagerEndToEnd, ARequestWithoutParametersIsAnsweredToEveryClient)
{
    const std::string name = "timeRequest";
    Served served(TimeManager::name, name);
    ASSERT_FALSE(served.service.empty());
    auto session = testSession();
    User<TimeManager> asking(session, name);
    User<TimeManager> listening(session, name);
    ASSERT_TRUE(asking.actor);
    const std::string answer = delivered(localLine<TimeManager::Recorder>([&](M_TimeManager::IClient& c) {
        c.ResponseTime(TimeManager::time(), TimeManager::answerTo(asking.actor->actorId()));
    }), served.service);
    ASSERT_TRUE(sendUntil([&] { return asking.received.lines.has(answer) && listening.received.lines.has(answer); },
                          [&] { asking.client->RequestTime(); }))
        << ::testing::PrintToString(asking.received.lines.all()) << ::testing::PrintToString(listening.received.lines.all());
    EXPECT_TRUE(served.peer.waitForLine("RequestTime from " + asking.actor->actorId() + " op RequestTime"));
    // Every answer that reached one client reached the other.
    EXPECT_TRUE(pelmo::test::waitUntil([&] {
        return asking.received.lines.countStarting("ResponseTime ") ==
               listening.received.lines.countStarting("ResponseTime ");
    }, std::chrono::seconds(30)));
}

// A value that no enumerator names arrives as the enumerator of value 0:
// a time source kind in a command, a transfer state in a report.
TEST(TransferTimeEndToEnd, UnknownEnumerationValuesArriveAsTheirZeroEnumerator)
{
    auto session = testSession();
    Served timeServed(TimeManager::name, "timeOdd");
    Served transfer(FileTransfer::name, "transferOdd");
    ASSERT_FALSE(timeServed.service.empty());
    ASSERT_FALSE(transfer.service.empty());
    User<TimeManager> timeUser(session, "timeOdd");
    User<FileTransfer> transferUser(session, "transferOdd");
    ASSERT_TRUE(timeUser.actor);
    ASSERT_TRUE(transferUser.actor);

    const std::string set = delivered(localLine<TimeManager::Provider>([](M_TimeManager::IService& s) {
        s.CmdSetTime(TimeManager::time(), M_TimeManager::TimeSourceType(M_TimeManager::TimeSourceKind::Unspecified, "x"));
    }), timeUser.actor->actorId());
    EXPECT_TRUE(sendUntil(
        [&] {
            const auto lines = timeServed.peer.lines();
            return std::find(lines.begin(), lines.end(), set) != lines.end();
        },
        [&] {
            timeUser.client->CmdSetTime(TimeManager::time(),
                                        M_TimeManager::TimeSourceType(static_cast<M_TimeManager::TimeSourceKind::Type>(18), "x"));
        }))
        << ::testing::PrintToString(timeServed.peer.lines());

    const std::string odd = delivered(localLine<FileTransfer::Recorder>([](M_FileTransfer::IClient& c) {
        c.ReportFileTransferStatus("odd", FileTransfer::status(M_FileTransfer::TransferStatusKind::Unknown, 1), {},
                                   false);
    }), transfer.service);
    EXPECT_TRUE(sendUntil([&] { return transferUser.received.lines.has(odd); },
                          [&] { transferUser.client->CmdPauseFileTransfer("odd"); }))
        << ::testing::PrintToString(transferUser.received.lines.all());
}
