// What the libraries cost inside one process: a trace line that no sink takes; the
// conversion of ReportWasSettings (lists of 100 elements) from interface form to the C sample
// that is written, and from a received C sample back to interface form, through the reused
// values a send and a delivery fill; and, beside plain
// Cyclone C on the same topics and QoS, the send path of a small command and the receive path
// of a small report, with the heap allocations and mutex acquisitions of each message; the
// send of a keyed report and of a keyed notification, several keys in turn; and the removal of
// one instance among 64 000 written keys.
//
//   bench-inprocess [--brief|--long] [--domain N]   (default 220)

#include "LargeSettings.hpp"
#include "Main.hpp"
#include "WaitForReader.hpp"

#include "../baseline/KitQos.h"
#include "../support/Clock.h"
#include "../support/Counting.h"
#include "../support/Run.h"

#include "korvan/api/CoordinateFrame.hpp"
#include "korvan/api/SafetyUnit.hpp"
#include "korvan/api/WideAreaScanCtrl.hpp"
#include "korvan/convert/WideAreaScanCtrl.hpp"
#include "korvan/dds/vendor/CoordinateFrame.h"
#include "korvan/dds/vendor/CoordinateFrameTraits.hpp"
#include "korvan/dds/vendor/SafetyUnit.h"
#include "korvan/dds/vendor/SafetyUnitTraits.hpp"
#include "korvan/dds/vendor/WideAreaScanCtrl.h"
#include "korvan/dds/vendor/WideAreaScanCtrlTraits.hpp"
#include "korvan/type/WideAreaScanCtrl.hpp"

#include "pelmo/actors/SessionFactory.hpp"
#include "pelmo/utils/Logger.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace M_WideAreaScanCtrl;
namespace vendor = VendorData::M_WideAreaScanCtrl;
using Traits = dds::topic::TopicTraits<vendor::IClient::ReportWasSettings>;

namespace {

const std::string kSendingActor = BENCH_SENDING_ACTOR;

// Out of line, so that each call is a real call whose body the loop cannot hoist.
__attribute__((noinline)) void emptyCall(int value)
{
    asm volatile("" : : "r"(value) : "memory");
}

__attribute__((noinline)) void tracedCall(int value)
{
    PELMO_TRACE() << "value" << "==" << value;
    asm volatile("" : : "r"(value) : "memory");
}

template <typename Body>
double nsPerCall(std::size_t iterations, Body body)
{
    for (std::size_t i = 0; i < iterations / 10; ++i) {
        body(i);
    }
    const uint64_t start = bench_now_ns();
    for (std::size_t i = 0; i < iterations; ++i) {
        body(i);
    }
    return static_cast<double>(bench_now_ns() - start) / static_cast<double>(iterations);
}

// What a sender does before dds_write: interface form -> its reused topic sample -> C sample.
__attribute__((noinline)) void toSample(const WasSettingsType& settings, vendor::IClient::ReportWasSettings& topicSample,
                                        dds::topic::SampleScratch& scratch)
{
    topicSample.pelmo_sending_actor(kSendingActor);
    korvan::convert::assign(settings, topicSample.Settings());
    Traits::CType sample;
    std::memset(&sample, 0, sizeof sample);
    Traits::toC(topicSample, sample, scratch);
    asm volatile("" : : "r"(&sample) : "memory");
    scratch.reset();
}

// What a reader does with a taken C sample: C sample -> its reused topic value -> its reused
// value in interface form.
__attribute__((noinline)) double fromSample(const Traits::CType& sample, vendor::IClient::ReportWasSettings& topicSample,
                                            WasSettingsType& settings)
{
    Traits::fromC(sample, topicSample);
    korvan::convert::assign(topicSample.Settings(), settings);
    return settings.SupportedHorizontalFors.back();
}

// One message's cost: ns, and heap allocations and mutex acquisitions of the measuring thread.
struct PerMessage {
    double ns = 0.0;
    double allocations = 0.0;
    double mutexes = 0.0;
};

// Rounds of `perRound` messages; the median round gives the time, all rounds the counts.
class Rounds {
public:
    void add(uint64_t ns, const bench_counts& counts, std::size_t perRound)
    {
        m_ns.push_back(static_cast<double>(ns) / static_cast<double>(perRound));
        m_allocations += counts.allocations;
        m_mutexes += counts.mutexes;
        m_messages += perRound;
    }

    PerMessage result()
    {
        std::sort(m_ns.begin(), m_ns.end());
        const double messages = static_cast<double>(m_messages);
        return {m_ns[m_ns.size() / 2], static_cast<double>(m_allocations) / messages,
                static_cast<double>(m_mutexes) / messages};
    }

private:
    std::vector<double> m_ns;
    uint64_t m_allocations = 0;
    uint64_t m_mutexes = 0;
    std::size_t m_messages = 0;
};

using Command = VendorData_M_WideAreaScanCtrl_IService_CmdSetRegionOfInterest;
using Report = VendorData_M_WideAreaScanCtrl_IClient_ReportWasRegionOfInterest;
const char* const kCommandTopic = "M_WideAreaScanCtrl_IService_CmdSetRegionOfInterest";
const char* const kReportTopic = "M_WideAreaScanCtrl_IClient_ReportWasRegionOfInterest";
// Each side has a partition of its own, so that no sample of one reaches the other's reader.
const char* const kLibraryName = "benchInProcess";
const char* const kPlainName = "benchInProcessC";

// Keeps only the latest sample and is never read: what a write delivers to it costs both
// sides the same, and a long run does not pile samples up.
dds_entity_t latestOnlyReader(const bench_c_endpoint& endpoint, dds_entity_t topic)
{
    const dds_entity_t reader = bench_c_reader(&endpoint, topic, false);
    dds_qos_t* qos = dds_create_qos();
    bench_c_check(dds_get_qos(reader, qos), "dds_get_qos");
    dds_qset_history(qos, DDS_HISTORY_KEEP_LAST, 1);
    dds_qset_durability(qos, DDS_DURABILITY_VOLATILE);
    const dds_entity_t latest = dds_create_reader(endpoint.subscriber, topic, qos, nullptr);
    dds_delete_qos(qos);
    bench_c_check(dds_delete(reader), "dds_delete");
    return bench_c_check(latest, "dds_create_reader");
}

Report reportOf(double& azimuth)
{
    Report report;
    std::memset(&report, 0, sizeof report);
    report.pelmo_sending_actor = const_cast<char*>(BENCH_SENDING_ACTOR);
    report.Roi.Azimuth = azimuth;
    return report;
}

void writeReports(dds_entity_t writer, std::size_t count, double azimuth)
{
    Report report = reportOf(azimuth);
    for (std::size_t i = 0; i < count; ++i) {
        report.Roi.Azimuth = azimuth + static_cast<double>(i);
        bench_c_check(dds_write(writer, &report), "dds_write");
    }
}

// The program's side of the receive path. A report of negative azimuth is the gate: its
// callback holds the dispatcher until the round's reports are all in the reader, so that the
// round is timed from the gate's return to the last report's callback, with nothing but the
// libraries' take and delivery between. The first gate binds the dispatcher thread to the CPU
// that plain C's receiving thread is bound to: both receive paths are timed on one CPU.
class Receiving : public M_WideAreaScanCtrl::IClient {
public:
    void ReportWasRegionOfInterest(const WasRegionOfInterestType& Roi) override
    {
        if (Roi.Azimuth < 0.0) {
            if (!m_isPinned) {
                bench_pin_to_last_cpu();
                m_isPinned = true;
            }
            std::unique_lock<std::mutex> lock(m_mutex);
            m_isGated = true;
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_isReleased; });
            m_isReleased = false;
            m_received = 0;
            m_start = bench_now_ns();
            bench_count_start();
            return;
        }
        m_check += Roi.Azimuth;
        if (++m_received < m_expected) {
            return;
        }
        const uint64_t end = bench_now_ns();
        const bench_counts counts = bench_count_stop();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ns = end - m_start;
        m_counts = counts;
        m_isDone = true;
        m_changed.notify_all();
    }

    // One round of `count` reports from `writer`; false when the gate never came.
    bool round(dds_entity_t writer, std::size_t count, uint64_t& ns, bench_counts& counts)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_isGated = false;
        m_isDone = false;
        m_expected = count;
        lock.unlock();
        writeReports(writer, 1, -1.0);
        lock.lock();
        if (!m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_isGated; })) {
            return false;
        }
        lock.unlock();
        writeReports(writer, count, 0.0);
        lock.lock();
        m_isReleased = true;
        m_changed.notify_all();
        if (!m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_isDone; })) {
            return false;
        }
        ns = m_ns;
        counts = m_counts;
        return true;
    }

    double check() const { return m_check; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_isPinned = false;
    bool m_isGated = false;
    bool m_isReleased = false;
    bool m_isDone = false;
    std::size_t m_expected = 0;
    std::size_t m_received = 0;
    uint64_t m_start = 0;
    uint64_t m_ns = 0;
    bench_counts m_counts{};
    double m_check = 0.0;
};

// Plain C's receive path: the round's reports are in the reader; wait, take with loans, read,
// return the loans.
uint64_t receivePlain(dds_entity_t reader, dds_entity_t waitset, std::size_t count, double& check,
                      bench_counts& counts)
{
    enum { kBatch = 64 };
    void* samples[kBatch];
    dds_sample_info_t infos[kBatch];
    std::size_t received = 0;
    const uint64_t start = bench_now_ns();
    bench_count_start();
    while (received < count) {
        bench_c_check(dds_waitset_wait(waitset, nullptr, 0, DDS_SECS(30)), "dds_waitset_wait");
        samples[0] = nullptr;
        const dds_return_t n = bench_c_check(dds_take(reader, samples, infos, kBatch, kBatch), "dds_take");
        for (dds_return_t i = 0; i < n; ++i) {
            if (infos[i].valid_data) {
                check += static_cast<const Report*>(samples[i])->Roi.Azimuth;
                ++received;
            }
        }
        dds_return_loan(reader, samples, n);
    }
    counts = bench_count_stop();
    return bench_now_ns() - start;
}

// Runs plain C's receive path on a thread of its own, as the libraries run theirs on the
// dispatcher thread: the samples are taken on another core than the one that wrote them, on
// both sides alike, and on the same core for both.
class PlainReceiver {
public:
    PlainReceiver(dds_entity_t reader, dds_entity_t waitset)
        : m_reader(reader), m_waitset(waitset), m_thread([this] { run(); })
    {
    }
    ~PlainReceiver()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_isEnding = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    PlainReceiver(const PlainReceiver&) = delete;
    PlainReceiver& operator=(const PlainReceiver&) = delete;

    // Takes the `count` reports that are in the reader.
    uint64_t round(std::size_t count, bench_counts& counts)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_count = count;
        m_isDone = false;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_isDone; });
        counts = m_counts;
        return m_ns;
    }

    double check() const { return m_check; }

private:
    void run()
    {
        bench_pin_to_last_cpu();
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_isEnding || m_count != 0; });
            if (m_isEnding) {
                return;
            }
            const std::size_t count = m_count;
            m_count = 0;
            lock.unlock();
            bench_counts counts{};
            const uint64_t ns = receivePlain(m_reader, m_waitset, count, m_check, counts);
            lock.lock();
            m_ns = ns;
            m_counts = counts;
            m_isDone = true;
            m_changed.notify_all();
        }
    }

    dds_entity_t m_reader;
    dds_entity_t m_waitset;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_count = 0;
    bool m_isDone = false;
    bool m_isEnding = false;
    uint64_t m_ns = 0;
    bench_counts m_counts{};
    double m_check = 0.0;
    std::thread m_thread;
};

struct MessagePaths {
    PerMessage sendLibrary;
    PerMessage sendPlain;
    PerMessage receiveLibrary;
    PerMessage receivePlain;
    double check = 0.0;
};

// Times `count` calls of `body` in one round; the first round warms up and is not counted.
template <typename Body>
void timeRound(Rounds& rounds, std::size_t round, std::size_t count, Body body)
{
    const uint64_t start = bench_now_ns();
    bench_count_start();
    for (std::size_t i = 0; i < count; ++i) {
        body(i);
    }
    const bench_counts counts = bench_count_stop();
    const uint64_t ns = bench_now_ns() - start;
    if (round > 0) {
        rounds.add(ns, counts, count);
    }
}

MessagePaths measureMessages(const bench_options& options)
{
    const std::size_t rounds = bench_rounds(&options) * 4;
    const std::size_t sends = bench_iterations(&options, 20000);
    const std::size_t receives = bench_iterations(&options, 4000);
    MessagePaths paths;

    // The plain C side: a writer of commands, and a reader of reports with its own writer.
    bench_c_endpoint plain = bench_c_endpoint_create(options.domain, kPlainName);
    const dds_entity_t plainCommands =
        bench_c_topic(&plain, &VendorData_M_WideAreaScanCtrl_IService_CmdSetRegionOfInterest_desc, kCommandTopic, false);
    const dds_entity_t plainReports = bench_c_topic(
        &plain, &VendorData_M_WideAreaScanCtrl_IClient_ReportWasRegionOfInterest_desc, kReportTopic, true);
    const dds_entity_t commandWriter = bench_c_writer(&plain, plainCommands, false);
    latestOnlyReader(plain, plainCommands);
    const dds_entity_t reportReader = bench_c_reader(&plain, plainReports, true);
    const dds_entity_t plainFeed = bench_c_latest_only_writer(&plain, plainReports);
    const dds_entity_t waitset = bench_c_check(dds_create_waitset(plain.participant), "dds_create_waitset");
    bench_c_check(dds_waitset_attach(waitset, bench_c_check(dds_create_readcondition(reportReader, DDS_ANY_STATE),
                                                            "dds_create_readcondition"),
                                     0),
                  "dds_waitset_attach");
    bench_c_wait_for_reader(commandWriter);
    bench_c_wait_for_reader(plainFeed);

    // The libraries' side: a client that sends the commands and receives the reports, with
    // plain C's reader of its commands and writer of its reports in the client's partition.
    auto session = pelmo::actors::SessionFactory::instance().getSession(options.domain);
    Receiving receiving;
    M_WideAreaScanCtrl::Client client = M_WideAreaScanCtrl::Client::createCustom(session, kLibraryName, receiving);
    bench_c_endpoint library = bench_c_endpoint_create(options.domain, kLibraryName);
    latestOnlyReader(library, bench_c_topic(&library, &VendorData_M_WideAreaScanCtrl_IService_CmdSetRegionOfInterest_desc,
                                            kCommandTopic, false));
    const dds_entity_t libraryFeed = bench_c_latest_only_writer(
        &library, bench_c_topic(&library, &VendorData_M_WideAreaScanCtrl_IClient_ReportWasRegionOfInterest_desc,
                               kReportTopic, true));
    bench::waitForReader<VendorData::M_WideAreaScanCtrl::IService::CmdSetRegionOfInterest>(session, kLibraryName,
                                                                                           false);
    bench_c_wait_for_reader(libraryFeed);
    M_WideAreaScanCtrl::IServicePtr commands = client.operator->();

    const WasRegionOfInterestParamsType params({1.0}, {}, M_Common::ZoomFactor::Zoom_1x);
    double azimuth = 1.0;
    Command command;
    std::memset(&command, 0, sizeof command);
    command.pelmo_sending_actor = const_cast<char*>(BENCH_SENDING_ACTOR);
    command.RoiParams.RoiAzimuth._buffer = &azimuth;
    command.RoiParams.RoiAzimuth._length = 1;
    command.RoiParams.RoiAzimuth._maximum = 1;

    PlainReceiver plainReceiver(reportReader, waitset);
    Rounds sendLibrary;
    Rounds sendPlain;
    Rounds receiveLibrary;
    Rounds receivePlainRounds;
    // The first round of each warms up and is not counted.
    for (std::size_t round = 0; round <= rounds; ++round) {
        timeRound(sendPlain, round, sends,
                  [&](std::size_t) { bench_c_check(dds_write(commandWriter, &command), "dds_write"); });
        timeRound(sendLibrary, round, sends, [&](std::size_t) { commands->CmdSetRegionOfInterest(params); });

        bench_counts counts{};
        writeReports(plainFeed, receives, 0.0);
        uint64_t ns = plainReceiver.round(receives, counts);
        if (round > 0) {
            receivePlainRounds.add(ns, counts, receives);
        }

        if (!receiving.round(libraryFeed, receives, ns, counts)) {
            throw std::runtime_error("the libraries' reports did not arrive within a minute");
        }
        if (round > 0) {
            receiveLibrary.add(ns, counts, receives);
        }
    }
    paths.check += receiving.check() + plainReceiver.check();
    client.invalidate();
    dds_delete(library.participant);
    dds_delete(plain.participant);
    paths.sendLibrary = sendLibrary.result();
    paths.sendPlain = sendPlain.result();
    paths.receiveLibrary = receiveLibrary.result();
    paths.receivePlain = receivePlainRounds.result();
    return paths;
}

// The keyed paths: a report of ten zones in turn, a notification of ten positions in turn, and
// the removal of zones while 64 000 are written, each beside plain C on the same topic and QoS.
using Zone = VendorData_M_SafetyUnit_IClient_ReportSafetyZone;
using Position = VendorData_M_CoordinateFrame_IService_NotifyPosition;
const char* const kZoneTopic = "M_SafetyUnit_IClient_ReportSafetyZone";
const char* const kPositionTopic = "M_CoordinateFrame_IService_NotifyPosition";
constexpr uint32_t kKeysInTurn = 10;
constexpr uint32_t kWrittenKeys = 64000;

struct KeyedPaths {
    PerMessage reportLibrary;
    PerMessage reportPlain;
    PerMessage notifyLibrary;
    PerMessage notifyPlain;
    PerMessage removeLibrary;
    PerMessage removePlain;
};

KeyedPaths measureKeyed(const bench_options& options)
{
    const std::size_t rounds = bench_rounds(&options) * 4;
    const std::size_t sends = bench_iterations(&options, 20000);
    const std::size_t removals = bench_iterations(&options, 1000);
    KeyedPaths paths;

    bench_c_endpoint plain = bench_c_endpoint_create(options.domain, kPlainName);
    const dds_entity_t plainZones =
        bench_c_topic(&plain, &VendorData_M_SafetyUnit_IClient_ReportSafetyZone_desc, kZoneTopic, true);
    const dds_entity_t plainPositions =
        bench_c_topic(&plain, &VendorData_M_CoordinateFrame_IService_NotifyPosition_desc, kPositionTopic, false);
    const dds_entity_t zoneWriter = bench_c_writer(&plain, plainZones, true);
    const dds_entity_t positionWriter = bench_c_writer(&plain, plainPositions, false);
    latestOnlyReader(plain, plainZones);
    latestOnlyReader(plain, plainPositions);
    bench_c_wait_for_reader(zoneWriter);
    bench_c_wait_for_reader(positionWriter);

    auto session = pelmo::actors::SessionFactory::instance().getSession(options.domain);
    M_SafetyUnit::Service zoneService = M_SafetyUnit::Service::createWriteOnly(session, kLibraryName);
    M_CoordinateFrame::Client positionClient = M_CoordinateFrame::Client::createWriteOnly(session, kLibraryName);
    bench_c_endpoint library = bench_c_endpoint_create(options.domain, kLibraryName);
    latestOnlyReader(library,
                     bench_c_topic(&library, &VendorData_M_SafetyUnit_IClient_ReportSafetyZone_desc, kZoneTopic, true));
    latestOnlyReader(library, bench_c_topic(&library, &VendorData_M_CoordinateFrame_IService_NotifyPosition_desc,
                                            kPositionTopic, false));
    bench::waitForReader<VendorData::M_SafetyUnit::IClient::ReportSafetyZone>(session, kLibraryName, true,
                                                                              "M_SafetyUnit");
    bench::waitForReader<VendorData::M_CoordinateFrame::IService::NotifyPosition>(session, kLibraryName, false,
                                                                                  "M_CoordinateFrame");
    M_SafetyUnit::IClientPtr zones = zoneService.operator->();
    M_CoordinateFrame::IServicePtr positions = positionClient.operator->();

    const M_SafetyUnit::SafetyZoneType zone;
    const M_Common::PositionType position;
    std::vector<std::string> positionKeys;
    for (uint32_t k = 0; k < kKeysInTurn; ++k) {
        positionKeys.push_back("position-" + std::to_string(k));
    }
    Zone plainZone;
    std::memset(&plainZone, 0, sizeof plainZone);
    plainZone.pelmo_sending_actor = const_cast<char*>(BENCH_SENDING_ACTOR);
    Position plainPosition;
    std::memset(&plainPosition, 0, sizeof plainPosition);
    plainPosition.pelmo_sending_actor = const_cast<char*>(BENCH_SENDING_ACTOR);
    plainPosition.Position.CoordinateFrame = const_cast<char*>("");
    auto writePlainZone = [&](uint32_t key) {
        plainZone.KeyZoneId = key;
        bench_c_check(dds_write(zoneWriter, &plainZone), "dds_write");
    };

    Rounds reportLibrary;
    Rounds reportPlain;
    Rounds notifyLibrary;
    Rounds notifyPlain;
    for (std::size_t round = 0; round <= rounds; ++round) {
        timeRound(reportPlain, round, sends, [&](std::size_t i) { writePlainZone(static_cast<uint32_t>(i % kKeysInTurn)); });
        timeRound(reportLibrary, round, sends, [&](std::size_t i) {
            zones->ReportSafetyZone(static_cast<uint32_t>(i % kKeysInTurn), zone, false);
        });
        timeRound(notifyPlain, round, sends, [&](std::size_t i) {
            plainPosition.KeyId = const_cast<char*>(positionKeys[i % kKeysInTurn].c_str());
            bench_c_check(dds_write(positionWriter, &plainPosition), "dds_write");
        });
        timeRound(notifyLibrary, round, sends,
                  [&](std::size_t i) { positions->NotifyPosition(positionKeys[i % kKeysInTurn], position); });
    }

    // Each round removes `removals` of the written zones and writes them again untimed, so
    // that every removal meets as many keys as the last.
    for (uint32_t key = 0; key < kWrittenKeys; ++key) {
        writePlainZone(key);
        zones->ReportSafetyZone(key, zone, false);
    }
    Rounds removeLibrary;
    Rounds removePlain;
    const std::size_t removalRounds = bench_rounds(&options);
    for (std::size_t round = 0; round <= removalRounds; ++round) {
        const uint32_t first = static_cast<uint32_t>((round * removals) % (kWrittenKeys - removals));
        timeRound(removePlain, round, removals, [&](std::size_t i) {
            plainZone.KeyZoneId = first + static_cast<uint32_t>(i);
            bench_c_check(dds_dispose(zoneWriter, &plainZone), "dds_dispose");
            bench_c_check(dds_unregister_instance(zoneWriter, &plainZone), "dds_unregister_instance");
        });
        timeRound(removeLibrary, round, removals,
                  [&](std::size_t i) { zones->ReportSafetyZone(first + static_cast<uint32_t>(i), zone, true); });
        for (uint32_t key = first; key < first + removals; ++key) {
            writePlainZone(key);
            zones->ReportSafetyZone(key, zone, false);
        }
    }
    zoneService.invalidate();
    positionClient.invalidate();
    dds_delete(library.participant);
    dds_delete(plain.participant);
    paths.reportLibrary = reportLibrary.result();
    paths.reportPlain = reportPlain.result();
    paths.notifyLibrary = notifyLibrary.result();
    paths.notifyPlain = notifyPlain.result();
    paths.removeLibrary = removeLibrary.result();
    paths.removePlain = removePlain.result();
    return paths;
}

void printPath(const char* name, const PerMessage& path)
{
    if (bench_counting_available()) {
        std::printf("%-52s %10.0f %10.2f %10.2f\n", name, path.ns, path.allocations, path.mutexes);
    } else {
        std::printf("%-52s %10.0f %10s %10s\n", name, path.ns, "-", "-");
    }
}

int measure(const bench_options& options)
{
    if (pelmo::utils::log::isEnabled(pelmo::utils::log::Level::Trace)) {
        std::cerr << "a sink takes trace: the disabled trace line cannot be measured" << std::endl;
        return 1;
    }
    const std::size_t calls = bench_iterations(&options, 50000000);
    const double empty = nsPerCall(calls, [](std::size_t i) { emptyCall(static_cast<int>(i)); });
    const double trace = nsPerCall(calls, [](std::size_t i) { tracedCall(static_cast<int>(i)); });

    const WasSettingsType settings = bench::largeSettings();
    dds::topic::SampleScratch scratch;
    const std::size_t conversions = bench_iterations(&options, 200000);
    vendor::IClient::ReportWasSettings sent;
    const double to = nsPerCall(conversions, [&](std::size_t) { toSample(settings, sent, scratch); });

    const vendor::IClient::ReportWasSettings topicSample(kSendingActor, pelmo_intern_writer::rmodel2vendor(settings));
    Traits::CType sample;
    std::memset(&sample, 0, sizeof sample);
    Traits::toC(topicSample, sample, scratch);
    vendor::IClient::ReportWasSettings taken;
    WasSettingsType received;
    double check = 0.0;
    const double from = nsPerCall(conversions, [&](std::size_t) { check += fromSample(sample, taken, received); });

    const MessagePaths paths = measureMessages(options);
    const KeyedPaths keyed = measureKeyed(options);

    std::printf("in one process (%zu calls, %zu conversions, check %g)\n", calls, conversions, check + paths.check);
    std::printf("%-52s %10s\n", "", "ns/call");
    std::printf("%-52s %10.2f\n", "empty out-of-line call", empty);
    std::printf("%-52s %10.2f\n", "disabled trace line (call included)", trace);
    std::printf("%-52s %10.0f\n", "ReportWasSettings interface form -> C sample", to);
    std::printf("%-52s %10.0f\n", "ReportWasSettings C sample -> interface form", from);
    std::printf("\n%-52s %10s %10s %10s\n", "per message (median round)", "ns", "allocs", "mutexes");
    printPath("CmdSetRegionOfInterest sent, libraries", paths.sendLibrary);
    printPath("CmdSetRegionOfInterest dds_write, plain Cyclone C", paths.sendPlain);
    printPath("ReportWasRegionOfInterest received, libraries", paths.receiveLibrary);
    printPath("ReportWasRegionOfInterest dds_take, plain Cyclone C", paths.receivePlain);
    printPath("ReportSafetyZone (10 keys) sent, libraries", keyed.reportLibrary);
    printPath("ReportSafetyZone (10 keys) dds_write, plain Cyclone C", keyed.reportPlain);
    printPath("NotifyPosition (10 keys) sent, libraries", keyed.notifyLibrary);
    printPath("NotifyPosition (10 keys) dds_write, plain Cyclone C", keyed.notifyPlain);
    printPath("ReportSafetyZone removed of 64000, libraries", keyed.removeLibrary);
    printPath("ReportSafetyZone dispose+unregister of 64000, plain C", keyed.removePlain);
    char receiveAllocs[32] = "-";
    if (bench_counting_available()) {
        std::snprintf(receiveAllocs, sizeof receiveAllocs, "%.2f",
                      paths.receiveLibrary.allocations - paths.receivePlain.allocations);
    }
    // Cyclone allocates the strings of a sample it takes, for plain C as for the libraries:
    // receive_allocs is what the libraries add to that.
    std::printf("RATIO trace_ns=%.2f trace_over_empty_ns=%.2f to_c_ns=%.0f from_c_ns=%.0f send=%.3f receive=%.3f "
                "receive_allocs=%s send_keyed=%.3f send_keyed_volatile=%.3f remove=%.3f (targets: trace < 5 ns, "
                "send, receive and keyed sends <= 1.15, receive_allocs 0)\n",
                trace, trace - empty, to, from, paths.sendLibrary.ns / paths.sendPlain.ns,
                paths.receiveLibrary.ns / paths.receivePlain.ns, receiveAllocs,
                keyed.reportLibrary.ns / keyed.reportPlain.ns, keyed.notifyLibrary.ns / keyed.notifyPlain.ns,
                keyed.removeLibrary.ns / keyed.removePlain.ns);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::measureMain(argc, argv, 220, measure);
}
