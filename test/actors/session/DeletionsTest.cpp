// A session's release beside another session's sends and ends: a send that waits for a
// stopped reader holds off no deletion of the process, nor the release of the sending session
// itself while its send waits for a stopped, a dead or a live but full reader; and sessions made
// and released in a loop beside another session's clients made and ended under a peer's reports
// all return. A korvan endpoint's end interrupts its own send that waits for such a peer, and
// that send fails as the endpoint's later ones do.

#include "ErrorText.hpp"
#include "PeerProcess.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "korvan/api/FireCtrl.hpp"
#include "korvan/api/WideAreaScanCtrl.hpp"

#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/idls/vendor/ActorInfo.hpp"

#include <dds/dds.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

using pelmo::actors::Session;
using pelmo::actors::SessionImpl;
using pelmo::test::PeerProcess;
using pelmo::test::failureOf;
using pelmo::test::waitUntil;

// A stopped or dead peer stays matched far longer than the waits below.
const bool kLongLease = pelmo::test::withLongLease();

// Within this a release completes on a loaded machine; a release held off by the send ends
// only with a stopped or dead peer's lease, and never for a live peer's full reader.
constexpr std::chrono::seconds kRelease{30};

int domain()
{
    return pelmo::test::testDomain();
}

[[noreturn]] void stayUntilKilled()
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

// Whether the sends counted in `sent` have filled the writer's room: none has returned for a
// second, within 30 s; `seen` is the count then. Also once `hasEnded` holds.
bool waitUntilSendsWait(const std::atomic<long>& sent, long& seen,
                        const std::function<bool()>& hasEnded = [] { return false; })
{
    auto lastSend = std::chrono::steady_clock::now();
    return waitUntil(
        [&] {
            if (sent != seen) {
                seen = sent;
                lastSend = std::chrono::steady_clock::now();
            }
            return hasEnded() || std::chrono::steady_clock::now() - lastSend > std::chrono::seconds(1);
        },
        std::chrono::seconds(30), std::chrono::milliseconds(10));
}

pelmo_intern::ActorInfo report(const std::string& key, std::size_t size = 0)
{
    pelmo_intern::ActorInfo sample;
    sample.actorId(key);
    sample.clientName(std::string(size, 'x'));
    return sample;
}

}  // namespace

// A service of each service name in the args that reads its clients' commands and does nothing
// with them.
PELMO_PEER_ROLE(listener)
{
    Session session(domain());
    std::vector<pelmo::actors::SimpleActorPtr> services;
    for (const std::string& serviceName : args) {
        services.push_back(SessionImpl::getSessionImpl(session)->createActor(serviceName, true, "M_Rig"));
        services.back()->topicPoolRead().createTopicRead<pelmo_intern::ActorInfo>(
            [](const pelmo_intern::ActorInfo&) {}, {});
    }
    std::cout << "ready" << std::endl;
    stayUntilKilled();
}

namespace {

std::vector<dds_entity_t> childrenOf(dds_entity_t entity)
{
    std::vector<dds_entity_t> children(64);
    const dds_return_t n = dds_get_children(entity, children.data(), children.size());
    children.resize(n > 0 ? std::min(static_cast<std::size_t>(n), children.size()) : 0);
    return children;
}

int participantsHere()
{
    dds_entity_t participants[8];
    return dds_lookup_participant(static_cast<dds_domainid_t>(domain()), participants, 8);
}

// Whether the subscriber's partitions name the service: the kit's endpoints of a service's
// operations live in the partition of the service's name.
bool isInPartitionOf(dds_entity_t subscriber, const std::string& serviceName)
{
    dds_qos_t* qos = dds_create_qos();
    uint32_t n = 0;
    char** names = nullptr;
    bool isIn = false;
    if (dds_get_qos(subscriber, qos) == DDS_RETCODE_OK && dds_qget_partition(qos, &n, &names)) {
        for (uint32_t i = 0; i < n; ++i) {
            isIn = isIn || serviceName == names[i];
            dds_free(names[i]);
        }
        dds_free(names);
    }
    dds_delete_qos(qos);
    return isIn;
}

// The core's reader or writer that the kit made in this process for the samples of type
// `typeName` of the service `serviceName`, or 0.
dds_entity_t kitEndpointOf(const std::string& serviceName, const char* typeName, bool isReader)
{
    dds_entity_t participants[8];
    const dds_return_t n = dds_lookup_participant(static_cast<dds_domainid_t>(domain()), participants, 8);
    for (dds_return_t p = 0; p < std::min<dds_return_t>(n, 8); ++p) {
        for (const dds_entity_t group : childrenOf(participants[p])) {
            for (const dds_entity_t endpoint : childrenOf(group)) {
                const dds_entity_t parent = isReader ? dds_get_subscriber(endpoint) : dds_get_publisher(endpoint);
                if (parent != group || !isInPartitionOf(group, serviceName)) {
                    continue;
                }
                char name[256];
                // The length of the name, or a failure.
                if (dds_get_type_name(dds_get_topic(endpoint), name, sizeof name) >= 0 &&
                    std::strcmp(name, typeName) == 0) {
                    return endpoint;
                }
            }
        }
    }
    return 0;
}

// Whether the writer the kit made in this process for `typeName` of the service has matched
// two readers (a witness's and the peer's), within 30 s.
bool waitUntilMatchedTwice(const std::string& serviceName, const char* typeName)
{
    return waitUntil(
        [&] {
            dds_publication_matched_status_t matched{};
            const dds_entity_t writer = kitEndpointOf(serviceName, typeName, false);
            return writer > 0 && dds_get_publication_matched_status(writer, &matched) == DDS_RETCODE_OK &&
                   matched.current_count >= 2;
        },
        std::chrono::seconds(30));
}

// Puts a second reader beside the kit's reader of `typeName` in the service `serviceName`: the
// kit's reader's own QoS with room for four samples, and it takes nothing. Once it is full the
// process acknowledges no more of those samples, while it runs on and stays matched. False,
// said on stdout, when there is none.
bool addFullReader(const std::string& serviceName, const char* typeName)
{
    const dds_entity_t kitReader = kitEndpointOf(serviceName, typeName, true);
    if (kitReader <= 0) {
        std::cout << "the kit made no reader of " << typeName << std::endl;
        return false;
    }
    dds_qos_t* qos = dds_create_qos();
    (void)dds_get_qos(kitReader, qos);
    dds_qset_history(qos, DDS_HISTORY_KEEP_ALL, 0);
    dds_qset_resource_limits(qos, 4, DDS_LENGTH_UNLIMITED, DDS_LENGTH_UNLIMITED);
    const dds_entity_t full = dds_create_reader(dds_get_parent(kitReader), dds_get_topic(kitReader), qos, nullptr);
    dds_delete_qos(qos);
    if (full <= 0) {
        std::cout << "no full reader: " << dds_strretcode(full) << std::endl;
        return false;
    }
    return true;
}

}  // namespace

// A service (args: service name) whose commands a full reader takes as well (addFullReader).
PELMO_PEER_ROLE(fullListener)
{
    Session session(domain());
    auto service = SessionImpl::getSessionImpl(session)->createActor(args.at(0), true, "M_Rig");
    service->topicPoolRead().createTopicRead<pelmo_intern::ActorInfo>([](const pelmo_intern::ActorInfo&) {}, {});
    if (!addFullReader(args.at(0), "pelmo_intern::ActorInfo")) {
        return 1;
    }
    std::cout << "ready" << std::endl;
    stayUntilKilled();
}

namespace {

// The wide-area scan control operation each side of the cases below sends: the sample's own
// number travels in an optional angle, and a service's report carries 16 kB besides.
const char* const kReportType = "VendorData::M_WideAreaScanCtrl::IClient::ReportWasSettings";
const char* const kCommandType = "VendorData::M_WideAreaScanCtrl::IService::CmdEnableWideAreaScan";

M_WideAreaScanCtrl::WasSettingsType settingsNumbered(long number)
{
    M_WideAreaScanCtrl::WasSettingsType settings;
    settings.SupportedHorizontalFors.assign(2000, 1.0);
    settings.MinHorizontalFors = {static_cast<double>(number)};
    return settings;
}

M_WideAreaScanCtrl::WasParamsType paramsNumbered(long number)
{
    M_WideAreaScanCtrl::WasParamsType params;
    params.HorizontalFor = {static_cast<double>(number)};
    return params;
}

// The numbers of the samples an endpoint received, each as often as it came.
class NumberCount {
public:
    void add(const std::vector<double>& numbers)
    {
        if (numbers.size() == 1) {
            add(static_cast<long>(numbers[0]));
        }
    }
    void add(long number)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_counts[number];
    }
    std::map<long, int> counts() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_counts;
    }
    std::size_t size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_counts.size();
    }

private:
    mutable std::mutex m_mutex;
    std::map<long, int> m_counts;
};

// Expects each number below `sent` to have arrived once and no other one: what a send that returned
// went out as, and an interrupted one never.
void expectEachReturnedOnce(const NumberCount& witnessed, long sent, const std::string& sender)
{
    EXPECT_TRUE(waitUntil([&] { return witnessed.size() >= static_cast<std::size_t>(sent); }, kRelease))
        << sender << ": " << witnessed.size() << " of " << sent << " samples arrived";
    long once = 0;
    for (const auto& [number, count] : witnessed.counts()) {
        EXPECT_LT(number, sent) << sender << ": a sample that no returned send sent arrived";
        EXPECT_EQ(count, 1) << sender << ": sample " << number << " arrived " << count << " times";
        once += number < sent && count == 1 ? 1 : 0;
    }
    EXPECT_EQ(once, sent) << sender;
}

class ReportCount : public M_WideAreaScanCtrl::IClient {
public:
    void ReportWasSettings(const M_WideAreaScanCtrl::WasSettingsType& settings) override
    {
        numbers.add(settings.MinHorizontalFors);
    }
    NumberCount numbers;
};

class CommandCount : public M_WideAreaScanCtrl::IService {
public:
    void CmdEnableWideAreaScan(const M_WideAreaScanCtrl::WasParamsType& params) override
    {
        numbers.add(params.HorizontalFor);
    }
    NumberCount numbers;
};

}  // namespace

// A wide-area scan control endpoint (args: "service" or "client", service name, "full" or
// "plain") that receives what the other side sends and does nothing with it; "full" adds a
// full reader beside its reader of the sent operation.
PELMO_PEER_ROLE(scanPeer)
{
    const bool isService = args.at(0) == "service";
    const std::string& serviceName = args.at(1);
    const char* typeName = isService ? kCommandType : kReportType;
    auto session = std::make_shared<Session>(domain());
    M_WideAreaScanCtrl::IService services;
    M_WideAreaScanCtrl::IClient clients;
    M_WideAreaScanCtrl::Service service;
    M_WideAreaScanCtrl::Client client;
    if (isService) {
        service = M_WideAreaScanCtrl::Service::createCustom(session, serviceName, services);
    } else {
        client = M_WideAreaScanCtrl::Client::createCustom(session, serviceName, clients);
    }
    if (args.at(2) == "full" && !addFullReader(serviceName, typeName)) {
        return 1;
    }
    std::cout << "ready" << std::endl;
    stayUntilKilled();
}

// A service (args: service name) that reports on sixteen keys in turn, one report a
// millisecond, until killed.
PELMO_PEER_ROLE(reporter)
{
    Session session(domain());
    auto service = SessionImpl::getSessionImpl(session)->createActor(args.at(0), true, "M_Rig");
    std::cout << "ready" << std::endl;
    for (unsigned i = 0;; ++i) {
        service->topicPoolWrite().writeUnconnectedOk(report("r" + std::to_string(i % 16)));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

namespace {

// A stopped reader acknowledges nothing, so the client's sends soon wait for room; meanwhile
// another session of the process is released. The core holds every deletion of the process
// off while a send waits in it: unless the layer's wait lets them through, the release ends
// only with the stopped peer's lease, long after the bound.
TEST(Deletions, AReleaseEndsWhileAnotherSessionsSendWaitsForAStoppedReader)
{
    ASSERT_TRUE(kLongLease);
    PeerProcess peer("listener", {"stopped"});
    ASSERT_TRUE(peer.waitForLine("ready"));
    Session sending(domain());
    auto client = SessionImpl::getSessionImpl(sending)->createActor("stopped", false, "M_Rig");
    client->waitUntilConnected();
    auto released = std::make_unique<Session>(domain());

    ASSERT_EQ(kill(peer.pid(), SIGSTOP), 0);
    std::atomic<long> sent{0};
    std::atomic<bool> isStopping{false};
    std::thread sender([&] {
        const pelmo_intern::ActorInfo sample = report("big", 50000);
        while (!isStopping) {
            client->topicPoolWrite().writeUnconnectedOk(sample);
            ++sent;
        }
    });
    long seen = -1;
    const bool isWaiting = waitUntilSendsWait(sent, seen);

    auto release = std::async(std::launch::async, [&] { released.reset(); });
    const bool isReleased = release.wait_for(kRelease) == std::future_status::ready;
    // What a failure left waiting ends with the peer going on.
    isStopping = true;
    kill(peer.pid(), SIGCONT);
    release.wait();
    pelmo::test::endUnlessDone([&] { return sent != seen; }, "the send that waited for the resumed peer");
    sender.join();
    EXPECT_TRUE(isWaiting) << "the sends never waited for the stopped reader";
    EXPECT_TRUE(isReleased) << "the release of a session did not end within " << kRelease.count()
                            << " s while another session's send waited for a stopped reader";
}

enum class Holder { Stopped, Dead, Full };

struct HolderCase {
    const char* name;
    Holder holder;
};

void PrintTo(const HolderCase& c, std::ostream* os)
{
    *os << c.name;
}

class SendingSessionsRelease : public ::testing::TestWithParam<HolderCase> {};

// The client's sends soon wait for the peer, which acknowledges nothing; meanwhile the client's
// own session is released. A send that the session's end overtakes fails as every later one
// does: the waiting send ends with the release. A writer the release leaves standing, or one
// whose deletion waits for the send, holds it until a stopped or dead peer's lease ends, and
// for ever for a live peer's full reader.
TEST_P(SendingSessionsRelease, EndsWhileItsClientsSendWaits)
{
    const HolderCase& c = GetParam();
    ASSERT_TRUE(kLongLease);
    const std::string serviceName = std::string("held") + c.name;
    PeerProcess peer(c.holder == Holder::Full ? "fullListener" : "listener", {serviceName});
    ASSERT_TRUE(peer.waitForLine("ready"));
    auto sending = std::make_unique<Session>(domain());
    auto client = SessionImpl::getSessionImpl(*sending)->createActor(serviceName, false, "M_Rig");
    client->waitUntilConnected();
    bool isStopped = false;
    if (c.holder == Holder::Stopped) {
        ASSERT_EQ(kill(peer.pid(), SIGSTOP), 0);
        isStopped = true;
    } else if (c.holder == Holder::Dead) {
        peer.kill();
    }

    std::atomic<long> sent{0};
    std::atomic<bool> isEnded{false};
    std::string ending;
    const pelmo_intern::ActorInfo sample = report("big", 50000);
    std::thread sender([&] {
        try {
            for (;;) {
                client->topicPoolWrite().writeUnconnectedOk(sample);
                ++sent;
            }
        } catch (const std::exception& e) {
            ending = std::string(typeid(e).name()) + ": " + e.what();
        }
        isEnded = true;
    });
    long seen = -1;
    const bool isWaiting = waitUntilSendsWait(sent, seen, [&] { return isEnded.load(); });
    EXPECT_TRUE(isWaiting && !isEnded) << "the sends never waited for the " << c.name << " peer: " << ending;

    const auto start = std::chrono::steady_clock::now();
    auto release = std::async(std::launch::async, [&] { sending.reset(); });
    const bool isReleased = release.wait_for(kRelease) == std::future_status::ready;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::cout << c.name << ": the release took " << took.count() << " ms" << std::endl;
    EXPECT_TRUE(isReleased) << "the release of the sending session did not end within " << kRelease.count()
                            << " s while its client's send waited for a " << c.name << " peer";
    // Ended by the release, not by the peer: a stopped one goes on only after this.
    EXPECT_TRUE(isReleased && waitUntil([&] { return isEnded.load(); }, std::chrono::seconds(20)))
        << "the send that waited for a " << c.name << " peer did not end with its session; "
        << participantsHere() << " participants of this process stay in the domain";
    if (isStopped) {
        // What a failure left waiting ends with the peer going on.
        kill(peer.pid(), SIGCONT);
    }
    pelmo::test::endUnlessDone([&] { return release.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                               "the release of the session whose client's send waits");
    pelmo::test::endUnlessDone([&] { return isEnded.load(); }, "the send that waited for the peer");
    sender.join();
    std::string later;
    try {
        client->topicPoolWrite().writeUnconnectedOk(sample);
    } catch (const std::exception& e) {
        later = std::string(typeid(e).name()) + ": " + e.what();
    }
    EXPECT_NE(later.find("the session of this endpoint has ended"), std::string::npos) << later;
    EXPECT_EQ(ending, later) << "the send that the release overtook failed otherwise than the later ones";
}

INSTANTIATE_TEST_SUITE_P(Holders, SendingSessionsRelease,
                         ::testing::Values(HolderCase{"StoppedReader", Holder::Stopped},
                                           HolderCase{"DeadReader", Holder::Dead},
                                           HolderCase{"LiveFullReader", Holder::Full}),
                         [](const ::testing::TestParamInfo<HolderCase>& info) { return std::string(info.param.name); });

enum class Side { Service, Client };
enum class End { Destroy, Invalidate };

struct EndCase {
    const char* name;
    Side side;
    Holder holder;
    End end;
};

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

// An end beside its own waiting send returns within this on a loaded machine; one that does not
// interrupt that send ends only with a stopped or dead peer's lease, and never for a full one.
constexpr std::chrono::seconds kEnd{3};

class EndpointEndBesideItsSend : public ::testing::TestWithParam<EndCase> {};

// The endpoint's sends soon wait for the peer, which acknowledges nothing; meanwhile the program
// ends the endpoint. A witness in another session of this process receives every sample that
// the core took, inside the send, before the send returns.
TEST_P(EndpointEndBesideItsSend, InterruptsItAndTheSendFailsAsTheLaterOnes)
{
    using M_WideAreaScanCtrl::Client;
    using M_WideAreaScanCtrl::Service;
    const EndCase& c = GetParam();
    ASSERT_TRUE(kLongLease);
    const bool isService = c.side == Side::Service;
    const std::string serviceName = std::string("end") + c.name;
    PeerProcess peer("scanPeer", {isService ? "client" : "service", serviceName,
                                  c.holder == Holder::Full ? "full" : "plain"});
    ASSERT_TRUE(peer.waitForLine("ready"));

    auto witnessSession = std::make_shared<Session>(domain());
    ReportCount reports;
    CommandCount commands;
    std::optional<Client> reportWitness;
    std::optional<Service> commandWitness;
    const NumberCount& witnessed = isService ? reports.numbers : commands.numbers;
    auto session = std::make_shared<Session>(domain());
    std::optional<Service> service;
    std::optional<Client> client;
    std::function<void(long)> send;
    std::function<void()> end;
    if (isService) {
        reportWitness = Client::createCustom(witnessSession, serviceName, reports);
        service = Service::createWriteOnly(session, serviceName);
        send = [sender = (*service).operator->()](long n) { sender->ReportWasSettings(settingsNumbered(n)); };
        end = c.end == End::Destroy ? std::function<void()>([&] { service.reset(); })
                                    : std::function<void()>([&] { service->invalidate(); });
    } else {
        commandWitness = Service::createCustom(witnessSession, serviceName, commands);
        client = Client::createWriteOnly(session, serviceName);
        send = [sender = (*client).operator->()](long n) { sender->CmdEnableWideAreaScan(paramsNumbered(n)); };
        end = c.end == End::Destroy ? std::function<void()>([&] { client.reset(); })
                                    : std::function<void()>([&] { client->invalidate(); });
    }

    std::atomic<long> sent{0};
    std::atomic<bool> isEnded{false};
    std::string interrupted;
    std::thread sender([&] {
        interrupted = failureOf([&] {
            for (;;) {
                send(sent);
                ++sent;
            }
        });
        isEnded = true;
    });
    // The witness's reader and the peer's: a peer stopped or killed before its reader matched
    // would hold nothing. A full one holds the sends once matched, and a waiting send holds the
    // writer's status too.
    EXPECT_TRUE(c.holder == Holder::Full ||
                waitUntilMatchedTwice(serviceName, isService ? kReportType : kCommandType))
        << "the endpoint's writer never matched the peer's reader";
    bool isStopped = false;
    if (c.holder == Holder::Stopped) {
        isStopped = kill(peer.pid(), SIGSTOP) == 0;
    } else if (c.holder == Holder::Dead) {
        peer.kill();
    }
    long seen = -1;
    const bool isWaiting = waitUntilSendsWait(sent, seen, [&] { return isEnded.load(); });
    EXPECT_TRUE(isWaiting && !isEnded) << "the sends never waited for the peer: " << interrupted;

    const auto start = std::chrono::steady_clock::now();
    auto ending = std::async(std::launch::async, end);
    const bool isReturned = ending.wait_for(kRelease) == std::future_status::ready;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::cout << c.name << ": the end took " << took.count() << " ms" << std::endl;
    EXPECT_TRUE(isReturned && took < kEnd) << "the end took " << took.count() << " ms beside its own waiting send";
    EXPECT_TRUE(waitUntil([&] { return isEnded.load(); }, kEnd)) << "the waiting send did not end with its endpoint";
    if (isStopped) {
        // What a failure left waiting ends with the peer going on.
        kill(peer.pid(), SIGCONT);
    }
    pelmo::test::endUnlessDone([&] { return ending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                               "the end of the endpoint whose send waits");
    pelmo::test::endUnlessDone([&] { return isEnded.load(); }, "the send that waited for the peer");
    sender.join();

    EXPECT_NE(interrupted.find("the endpoint of this sender is gone"), std::string::npos) << interrupted;
    EXPECT_EQ(interrupted, failureOf([&] { send(sent + 1); }))
        << "the interrupted send failed otherwise than a later one";
    expectEachReturnedOnce(witnessed, sent, serviceName);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EndpointEndBesideItsSend,
    ::testing::Values(EndCase{"ServiceDestroyedStopped", Side::Service, Holder::Stopped, End::Destroy},
                      EndCase{"ServiceDestroyedDead", Side::Service, Holder::Dead, End::Destroy},
                      EndCase{"ServiceDestroyedFull", Side::Service, Holder::Full, End::Destroy},
                      EndCase{"ServiceInvalidatedStopped", Side::Service, Holder::Stopped, End::Invalidate},
                      EndCase{"ServiceInvalidatedDead", Side::Service, Holder::Dead, End::Invalidate},
                      EndCase{"ServiceInvalidatedFull", Side::Service, Holder::Full, End::Invalidate},
                      EndCase{"ClientDestroyedStopped", Side::Client, Holder::Stopped, End::Destroy},
                      EndCase{"ClientDestroyedDead", Side::Client, Holder::Dead, End::Destroy},
                      EndCase{"ClientDestroyedFull", Side::Client, Holder::Full, End::Destroy},
                      EndCase{"ClientInvalidatedStopped", Side::Client, Holder::Stopped, End::Invalidate},
                      EndCase{"ClientInvalidatedDead", Side::Client, Holder::Dead, End::Invalidate},
                      EndCase{"ClientInvalidatedFull", Side::Client, Holder::Full, End::Invalidate}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// The fire-control module's ten report operations, each on a writer of its own, in the order
// of the module's definition: the last part of each one's type name, and one send of it.
using FireCtrlSend = void (*)(M_FireCtrl::IClient&);

struct FireCtrlReport {
    const char* name;
    FireCtrlSend send;
};

constexpr std::size_t kFireCtrlReports = 10;

const std::array<FireCtrlReport, kFireCtrlReports> kFireCtrlReportOps{{
    {"ReportFireCtrlSettings", [](M_FireCtrl::IClient& c) { c.ReportFireCtrlSettings({}, false); }},
    {"ReportFireCtrlStatus", [](M_FireCtrl::IClient& c) { c.ReportFireCtrlStatus({}, false); }},
    {"ReportFireCtrlMetData", [](M_FireCtrl::IClient& c) { c.ReportFireCtrlMetData({}, false); }},
    {"ReportSightSystemAttitude", [](M_FireCtrl::IClient& c) { c.ReportSightSystemAttitude({}, false); }},
    {"ReportTargetRate", [](M_FireCtrl::IClient& c) { c.ReportTargetRate({}, false); }},
    {"ReportCoincidenceWindow", [](M_FireCtrl::IClient& c) { c.ReportCoincidenceWindow("s", {}, false); }},
    {"ReportJumpError", [](M_FireCtrl::IClient& c) { c.ReportJumpError("a", {}, false); }},
    {"ReportJumpErrorBasic", [](M_FireCtrl::IClient& c) { c.ReportJumpErrorBasic("a", {}, false); }},
    {"ReportAirburstScenarioData", [](M_FireCtrl::IClient& c) { c.ReportAirburstScenarioData("s", {}, false); }},
    {"ReportMuzzleVelocity", [](M_FireCtrl::IClient& c) { c.ReportMuzzleVelocity("a", {}, false); }},
}};

std::string fireCtrlReportType(const FireCtrlReport& report)
{
    return std::string("VendorData::M_FireCtrl::IClient::") + report.name;
}

// How many reports of each operation arrived, in the order of kFireCtrlReportOps; removals
// are not counted.
class FireCtrlReportCount : public M_FireCtrl::IClient {
public:
    void ReportFireCtrlSettings(const M_FireCtrl::FireCtrlSettingsType&, bool isRemoved) override { add(0, isRemoved); }
    void ReportFireCtrlStatus(const M_FireCtrl::FireCtrlStatusType&, bool isRemoved) override { add(1, isRemoved); }
    void ReportFireCtrlMetData(const M_MetSensor::AtmosphericType&, bool isRemoved) override { add(2, isRemoved); }
    void ReportSightSystemAttitude(const M_Common::EulerAttitudeSelectionType&, bool isRemoved) override
    {
        add(3, isRemoved);
    }
    void ReportTargetRate(const M_Common::SphericalPositionRateSelectionType&, bool isRemoved) override
    {
        add(4, isRemoved);
    }
    void ReportCoincidenceWindow(const std::string&, const M_FireCtrl::CoincidenceWindowType&, bool isRemoved) override
    {
        add(5, isRemoved);
    }
    void ReportJumpError(const std::string&, const M_Common::SphericalPositionType&, bool isRemoved) override
    {
        add(6, isRemoved);
    }
    void ReportJumpErrorBasic(const std::string&, const M_Common::SphericalPositionType&, bool isRemoved) override
    {
        add(7, isRemoved);
    }
    void ReportAirburstScenarioData(const std::string&, const M_FireCtrl::AirburstScenarioType&, bool isRemoved) override
    {
        add(8, isRemoved);
    }
    void ReportMuzzleVelocity(const std::string&, const M_Common::SpeedMetersPerSecOptionalType&, bool isRemoved) override
    {
        add(9, isRemoved);
    }

    std::array<std::atomic<long>, kFireCtrlReports> counts{};

private:
    void add(std::size_t op, bool isRemoved)
    {
        if (!isRemoved) {
            ++counts[op];
        }
    }
};

}  // namespace

// A fire-control client (args: service name) that receives the service's reports and does
// nothing with them.
PELMO_PEER_ROLE(fireCtrlPeer)
{
    auto session = std::make_shared<Session>(domain());
    M_FireCtrl::IClient reports;
    const M_FireCtrl::Client client = M_FireCtrl::Client::createCustom(session, args.at(0), reports);
    std::cout << "ready" << std::endl;
    stayUntilKilled();
}

namespace {

struct ManySendsCase {
    const char* name;
    std::size_t senders;
    End end;
};

void PrintTo(const ManySendsCase& c, std::ostream* os)
{
    *os << c.name;
}

class EndpointEndBesideManySends : public ::testing::TestWithParam<ManySendsCase> {};

// Runs `end` beside the threads of `senders`, whose sends wait for the stopped peer: expects
// it to return within kEnd, saying how long `what` took, and every send to end with it (as
// `ended` counts them); then resumes the peer and joins the threads.
void endBesideWaitingSends(const std::string& what, const std::function<void()>& end, PeerProcess& peer,
                           bool isStopped, const std::atomic<std::size_t>& ended, std::vector<std::thread>& senders)
{
    const std::size_t n = senders.size();
    const auto start = std::chrono::steady_clock::now();
    auto ending = std::async(std::launch::async, end);
    const bool isReturned = ending.wait_for(kRelease) == std::future_status::ready;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::cout << what << " beside " << n << " waiting sends took " << took.count() << " ms" << std::endl;
    EXPECT_TRUE(isReturned && took < kEnd) << what << " took " << took.count() << " ms beside " << n
                                           << " waiting sends";
    EXPECT_TRUE(waitUntil([&] { return ended == n; }, kEnd)) << ended << " of " << n << " waiting sends ended";
    if (isStopped) {
        // What a failure left waiting ends with the peer going on.
        kill(peer.pid(), SIGCONT);
    }
    pelmo::test::endUnlessDone([&] { return ending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                               "the end beside the waiting sends");
    pelmo::test::endUnlessDone([&] { return ended == n; }, "the sends that waited for the peer");
    for (std::thread& thread : senders) {
        thread.join();
    }
}

// Each thread sends one report operation of the service, so that each has a writer of its own
// that the stopped peer acknowledges nothing of; one send waits in its writer, the others wait
// for it. The end that closes those writers one after the other lingers for each in turn, and
// the next thread's send meanwhile enters its own writer and waits there until the end reaches
// it: about one linger per writer. Interrupted all at once, the end takes about one linger.
TEST_P(EndpointEndBesideManySends, InterruptsThemAllAtOnce)
{
    using M_FireCtrl::Service;
    const ManySendsCase& c = GetParam();
    ASSERT_TRUE(kLongLease);
    ASSERT_LE(c.senders, kFireCtrlReports);
    const std::string serviceName = std::string("ends") + c.name;
    PeerProcess peer("fireCtrlPeer", {serviceName});
    ASSERT_TRUE(peer.waitForLine("ready"));

    auto witnessSession = std::make_shared<Session>(domain());
    FireCtrlReportCount witnessed;
    const M_FireCtrl::Client witness = M_FireCtrl::Client::createCustom(witnessSession, serviceName, witnessed);
    auto session = std::make_shared<Session>(domain());
    std::optional<Service> service = Service::createWriteOnly(session, serviceName);
    const M_FireCtrl::IClientPtr sender = (*service).operator->();

    std::array<std::atomic<long>, kFireCtrlReports> sent{};
    std::atomic<long> sentAll{0};
    std::atomic<std::size_t> ended{0};
    std::vector<std::string> interrupted(c.senders);
    std::vector<std::thread> senders;
    for (std::size_t op = 0; op < c.senders; ++op) {
        senders.emplace_back([&, op] {
            interrupted[op] = failureOf([&] {
                for (;;) {
                    kFireCtrlReportOps[op].send(*sender);
                    ++sent[op];
                    ++sentAll;
                }
            });
            ++ended;
        });
    }
    // Every writer matches the witness's reader and the peer's before the peer stops.
    for (std::size_t op = 0; op < c.senders; ++op) {
        const std::string type = fireCtrlReportType(kFireCtrlReportOps[op]);
        EXPECT_TRUE(waitUntilMatchedTwice(serviceName, type.c_str()))
            << "the writer of " << type << " never matched the peer's reader";
    }
    const bool isStopped = kill(peer.pid(), SIGSTOP) == 0;
    long seen = -1;
    const bool isWaiting = waitUntilSendsWait(sentAll, seen, [&] { return ended > 0; });
    EXPECT_TRUE(isWaiting && ended == 0) << "the sends never waited for the peer";

    endBesideWaitingSends(std::string(c.name) + ": the end",
                          [&] {
                              if (c.end == End::Destroy) {
                                  service.reset();
                              } else {
                                  service->invalidate();
                              }
                          },
                          peer, isStopped, ended, senders);

    for (std::size_t op = 0; op < c.senders; ++op) {
        const FireCtrlReport& report = kFireCtrlReportOps[op];
        EXPECT_NE(interrupted[op].find("the endpoint of this sender is gone"), std::string::npos)
            << report.name << ": " << interrupted[op];
        EXPECT_EQ(interrupted[op], failureOf([&] { report.send(*sender); }))
            << "the interrupted send of " << report.name << " failed otherwise than a later one";
    }
    // Each send that returned went out once, and the interrupted ones not at all.
    EXPECT_TRUE(waitUntil(
        [&] {
            for (std::size_t op = 0; op < c.senders; ++op) {
                if (witnessed.counts[op] < sent[op]) {
                    return false;
                }
            }
            return true;
        },
        kRelease));
    for (std::size_t op = 0; op < c.senders; ++op) {
        EXPECT_EQ(witnessed.counts[op], sent[op]) << "reports of " << kFireCtrlReportOps[op].name << " that arrived";
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, EndpointEndBesideManySends,
                         ::testing::Values(ManySendsCase{"FiveDestroyed", 5, End::Destroy},
                                           ManySendsCase{"FiveInvalidated", 5, End::Invalidate},
                                           ManySendsCase{"TenDestroyed", 10, End::Destroy},
                                           ManySendsCase{"TenInvalidated", 10, End::Invalidate}),
                         [](const ::testing::TestParamInfo<ManySendsCase>& info) {
                             return std::string(info.param.name);
                         });

struct ManyClientsCase {
    const char* name;
    std::size_t clients;
};

void PrintTo(const ManyClientsCase& c, std::ostream* os)
{
    *os << c.name;
}

// The numbered sample of a client's sends: the number travels in the sequence id, beside a
// kilobyte, so that the stopped peer's share soon fills the writer's room.
pelmo_intern::ActorInfo numbered(long number)
{
    pelmo_intern::ActorInfo sample = report("numbered", 1000);
    sample.sequenceId(static_cast<int32_t>(number));
    return sample;
}

class SessionReleaseBesideManySends : public ::testing::TestWithParam<ManyClientsCase> {};

// Each client of the session, of a service name of its own, sends on its own thread until its
// writer waits for the stopped peer. The program keeps every client and releases the session:
// a release that ends its actors' sends one actor after the other lingers for each writer in
// turn, and for the session's announcements after them.
TEST_P(SessionReleaseBesideManySends, InterruptsThemAllAtOnce)
{
    const ManyClientsCase& c = GetParam();
    ASSERT_TRUE(kLongLease);
    std::vector<std::string> serviceNames;
    for (std::size_t i = 0; i < c.clients; ++i) {
        serviceNames.push_back(std::string("releases") + c.name + std::to_string(i));
    }
    PeerProcess peer("listener", serviceNames);
    ASSERT_TRUE(peer.waitForLine("ready"));

    // Before the witnesses' session, which delivers into it until it has ended.
    std::vector<NumberCount> witnessed(c.clients);
    Session witnessSession(domain());
    std::vector<pelmo::actors::SimpleActorPtr> witnesses;
    auto sending = std::make_unique<Session>(domain());
    std::vector<pelmo::actors::SimpleActorPtr> clients;
    for (std::size_t i = 0; i < c.clients; ++i) {
        witnesses.push_back(SessionImpl::getSessionImpl(witnessSession)->createActor(serviceNames[i], true, "M_Rig"));
        witnesses.back()->topicPoolRead().createTopicRead<pelmo_intern::ActorInfo>(
            [&count = witnessed[i]](const pelmo_intern::ActorInfo& sample) { count.add(sample.sequenceId()); }, {});
        clients.push_back(SessionImpl::getSessionImpl(*sending)->createActor(serviceNames[i], false, "M_Rig"));
    }

    std::vector<std::atomic<long>> sent(c.clients);
    std::atomic<long> sentAll{0};
    std::atomic<std::size_t> ended{0};
    std::vector<std::string> interrupted(c.clients);
    std::vector<std::thread> senders;
    for (std::size_t i = 0; i < c.clients; ++i) {
        senders.emplace_back([&, i] {
            interrupted[i] = failureOf([&] {
                for (;;) {
                    clients[i]->topicPoolWrite().writeUnconnectedOk(numbered(sent[i]));
                    ++sent[i];
                    ++sentAll;
                }
            });
            ++ended;
        });
    }
    // Every writer matches the witness's reader and the peer's before the peer stops.
    for (const std::string& serviceName : serviceNames) {
        EXPECT_TRUE(waitUntilMatchedTwice(serviceName, "pelmo_intern::ActorInfo"))
            << "the writer of " << serviceName << " never matched the peer's reader";
    }
    const bool isStopped = kill(peer.pid(), SIGSTOP) == 0;
    long seen = -1;
    const bool isWaiting = waitUntilSendsWait(sentAll, seen, [&] { return ended > 0; });
    EXPECT_TRUE(isWaiting && ended == 0) << "the sends never waited for the peer";

    endBesideWaitingSends(std::string(c.name) + ": the release", [&] { sending.reset(); }, peer, isStopped, ended,
                          senders);

    for (std::size_t i = 0; i < c.clients; ++i) {
        const std::string later = failureOf([&] { clients[i]->topicPoolWrite().writeUnconnectedOk(numbered(-1)); });
        EXPECT_NE(later.find("the session of this endpoint has ended"), std::string::npos) << later;
        EXPECT_EQ(interrupted[i], later) << "the interrupted send of " << serviceNames[i]
                                         << " failed otherwise than a later one";
        expectEachReturnedOnce(witnessed[i], sent[i], serviceNames[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Releases, SessionReleaseBesideManySends,
                         ::testing::Values(ManyClientsCase{"Three", 3}, ManyClientsCase{"Six", 6}),
                         [](const ::testing::TestParamInfo<ManyClientsCase>& info) {
                             return std::string(info.param.name);
                         });

// One thread makes and releases sessions; another makes clients of a second session, which
// the peer feeds with reports, and ends them. Both go on for the whole run.
TEST(Deletions, SessionReleasesBesideEndsOfAnotherSessionsClientsUnderReports)
{
    PeerProcess peer("reporter", {"feed"});
    ASSERT_TRUE(peer.waitForLine("ready"));
    std::atomic<bool> isStopping{false};
    std::atomic<long> releases{0};
    std::atomic<long> ends{0};
    // Before the session, which delivers into it until it has ended.
    std::atomic<long> delivered{0};
    Session second(domain());
    auto impl = SessionImpl::getSessionImpl(second);
    {
        // The reports reach the session's clients before the loops begin.
        auto first = impl->createActor("feed", false, "M_Rig");
        first->topicPoolRead().createTopicRead<pelmo_intern::ActorInfo>(
            [&](const pelmo_intern::ActorInfo&) { ++delivered; }, {});
        ASSERT_TRUE(waitUntil([&] { return delivered > 0; }, std::chrono::seconds(60))) << "no report arrived";
        first->shutdown();
    }
    std::thread releasing([&] {
        while (!isStopping) {
            Session session(domain());
            ++releases;
        }
    });
    std::thread ending([&] {
        while (!isStopping) {
            auto client = impl->createActor("feed", false, "M_Rig");
            client->topicPoolRead().createTopicRead<pelmo_intern::ActorInfo>(
                [&](const pelmo_intern::ActorInfo&) { ++delivered; }, {});
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            client->shutdown();
            const auto end = client->end();
            client.reset();
            end.wait();
            ++ends;
        }
    });
    // Both loops must move on in every window; a stall fails the test instead of hanging it.
    constexpr auto kRun = std::chrono::seconds(15);
    constexpr auto kWindow = std::chrono::seconds(60);
    const auto start = std::chrono::steady_clock::now();
    bool isMoving = true;
    while (isMoving && std::chrono::steady_clock::now() - start < kRun) {
        const long r = releases;
        const long e = ends;
        isMoving = waitUntil([&] { return releases != r && ends != e; }, kWindow);
    }
    isStopping = true;
    pelmo::test::endUnlessDone([&] { return isMoving; },
                               "a session's release or a client's end stopped beside the other loop");
    releasing.join();
    ending.join();
    EXPECT_GT(releases.load(), 0);
    EXPECT_GT(ends.load(), 0);
}

}  // namespace
