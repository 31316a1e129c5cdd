// How long a take holds its reader's cache locked, and what runs in that window besides the
// core's copy. One instance's samples of a keyed report (M_SafetyUnit ReportSafetyZone) are put
// into a reader of the DDS layer, by a plain C writer of the same process or of another one, and
// one take of the layer takes them all: the first take of a new thread, whose buffers must grow
// inside the window, and then a take of as many samples on the same thread. The program's own
// dds_reader_lock_samples and dds_take pass each call to the core's and note the time around
// it, so the window is measured from the lock's call to the return of the take that unlocks the
// cache:
// - lock: the core's locking and counting;
// - before the copy: what the layer does between the two calls (its buffers' growth);
// - copy: the core's take.
// The same report is also taken with three of its optional members set, each a sequence of one
// element that the core allocates in the copy; and under a flood: another process writes 50 000
// samples a second while the reader takes what arrived in the time that many take to come, and
// the take's window meets the core's receive thread delivering more.
//
//   bench-take-window [--brief|--long] [--domain N]   (default 226)

#include "Main.hpp"

#include "../baseline/KitQos.h"
#include "../support/Clock.h"
#include "../support/Run.h"

#include "korvan/dds/vendor/SafetyUnit.h"
#include "korvan/dds/vendor/SafetyUnitTraits.hpp"

#include "pelmo/dds/domain/DomainParticipant.hpp"
#include "pelmo/dds/sub/DataReader.hpp"
#include "pelmo/dds/sub/Subscriber.hpp"
#include "pelmo/dds/topic/Topic.hpp"

#include <dds/dds.h>
#include <dds/ddsc/dds_internal_api.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// The times around the core's calls of the one reader measured; written and read on the
// taking thread only.
struct CoreCalls {
    std::atomic<dds_entity_t> reader{0};
    uint64_t lockCalled = 0;
    uint64_t lockReturned = 0;
    uint64_t takeCalled = 0;
    uint64_t takeReturned = 0;
};
CoreCalls coreCalls;

}  // namespace

extern "C" uint32_t dds_reader_lock_samples(dds_entity_t reader)
{
    using Lock = uint32_t (*)(dds_entity_t);
    static const auto core = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "dds_reader_lock_samples"));
    const bool isMeasured = reader == coreCalls.reader;
    const uint64_t called = isMeasured ? bench_now_ns() : 0;
    const uint32_t present = core(reader);
    if (isMeasured) {
        coreCalls.lockReturned = bench_now_ns();
        coreCalls.lockCalled = called;
    }
    return present;
}

extern "C" dds_return_t dds_take(dds_entity_t reader, void** buf, dds_sample_info_t* si, size_t bufsz, uint32_t maxs)
{
    using Take = dds_return_t (*)(dds_entity_t, void**, dds_sample_info_t*, size_t, uint32_t);
    static const auto core = reinterpret_cast<Take>(dlsym(RTLD_NEXT, "dds_take"));
    const bool isMeasured = reader == coreCalls.reader;
    const uint64_t called = isMeasured ? bench_now_ns() : 0;
    const dds_return_t n = core(reader, buf, si, bufsz, maxs);
    if (isMeasured) {
        coreCalls.takeReturned = bench_now_ns();
        coreCalls.takeCalled = called;
    }
    return n;
}

namespace {

using Zone = VendorData::M_SafetyUnit::IClient::ReportSafetyZone;
using CZone = VendorData_M_SafetyUnit_IClient_ReportSafetyZone;

struct Window {
    std::size_t samples = 0;
    double lockMs = 0.0;
    double beforeCopyMs = 0.0;
    double copyMs = 0.0;
    double totalMs() const { return lockMs + beforeCopyMs + copyMs; }
};

// What the samples carry: the report with its optional members empty, or with three of them
// set.
enum class Payload { Plain, Sequences };

// The samples a flood writes each second.
constexpr std::size_t floodRate = 50000;

dds::core::Qos keepAll()
{
    using namespace dds::core::policy;
    dds::core::Qos qos;
    qos << Reliability::Reliable(dds::core::Duration::infinite()) << History::KeepAll() << Durability::Volatile();
    return qos;
}

const char* const kTopic = "benchTakeWindow";

dds_qos_t* keepAllC()
{
    dds_qos_t* qos = dds_create_qos();
    dds_qset_reliability(qos, DDS_RELIABILITY_RELIABLE, DDS_INFINITY);
    dds_qset_history(qos, DDS_HISTORY_KEEP_ALL, 0);
    return qos;
}

// A sample of instance 1; its optional members point into `angle`.
CZone zoneOf(Payload payload, VendorData_M_Common_AngleDegreesType& angle)
{
    CZone zone;
    std::memset(&zone, 0, sizeof zone);
    zone.pelmo_sending_actor = const_cast<char*>(BENCH_SENDING_ACTOR);
    zone.KeyZoneId = 1;
    if (payload == Payload::Sequences) {
        for (auto* member :
             {&zone.Zone.StartPositionAzimuth, &zone.Zone.StartPositionElevation, &zone.Zone.EndPositionAzimuth}) {
            *member = {1, 1, &angle, false};
        }
    }
    return zone;
}

// Instance 1, but for the last of `count` samples, which is of instance 2: once that is in the
// reader, all are.
void writeSamples(dds_entity_t writer, std::size_t count, Payload payload)
{
    VendorData_M_Common_AngleDegreesType angle = 12.5;
    CZone zone = zoneOf(payload, angle);
    for (std::size_t i = 0; i < count; ++i) {
        zone.KeyZoneId = i + 1 < count ? 1 : 2;
        zone.Zone.IsEntered = (i % 2) != 0;
        bench_c_check(dds_write(writer, &zone), "dds_write");
    }
}

// The other process's writer, once it has met the first reader.
dds_entity_t peerWriter(int domain)
{
    bench_die_with_parent();
    const dds_entity_t participant = bench_c_check(dds_create_participant(domain, nullptr, nullptr), "dds_create_participant");
    const dds_entity_t topic = bench_c_check(
        dds_create_topic(participant, &VendorData_M_SafetyUnit_IClient_ReportSafetyZone_desc, kTopic, nullptr, nullptr),
        "dds_create_topic");
    dds_qos_t* qos = keepAllC();
    const dds_entity_t writer = bench_c_check(dds_create_writer(participant, topic, qos, nullptr), "dds_create_writer");
    dds_delete_qos(qos);
    bench_c_wait_for_reader(writer);
    return writer;
}

// The other process: writes `count` samples to the first reader it meets, and ends once they
// are acknowledged.
int send(int domain, std::size_t count)
{
    const dds_entity_t writer = peerWriter(domain);
    writeSamples(writer, count, Payload::Plain);
    bench_c_check(dds_wait_for_acks(writer, DDS_SECS(120)), "dds_wait_for_acks");
    dds_delete(dds_get_participant(writer));
    return 0;
}

// The other process: writes `rate` samples of instance 1 a second to the first reader it meets,
// a millisecond's share at a time, until it is stopped.
int flood(int domain, std::size_t rate, Payload payload)
{
    const dds_entity_t writer = peerWriter(domain);
    VendorData_M_Common_AngleDegreesType angle = 12.5;
    CZone zone = zoneOf(payload, angle);
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t written = 0;;) {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        const auto due = static_cast<std::size_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * static_cast<double>(rate) / 1e6);
        for (; written < due; ++written) {
            zone.Zone.IsEntered = (written % 2) != 0;
            bench_c_check(dds_write(writer, &zone), "dds_write");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class Rig {
public:
    explicit Rig(int domain)
        : m_domain(domain),
          m_participant(static_cast<uint32_t>(domain)),
          m_topic(m_participant, kTopic, keepAll()),
          m_subscriber(m_participant),
          m_reader(m_subscriber, m_topic, keepAll())
    {
        dds_qos_t* qos = keepAllC();
        m_writer = bench_c_check(dds_create_writer(m_participant.core()->handle(), m_topic.core()->handle(), qos, nullptr),
                                 "dds_create_writer");
        dds_delete_qos(qos);
    }

    // `count` samples from this process, all in the reader once this returns.
    void writeHere(std::size_t count, Payload payload)
    {
        writeSamples(m_writer, count, payload);
        awaitLast();
    }

    // `count` samples from another process, all in the reader once this returns.
    void writeFromPeer(std::size_t count)
    {
        const pid_t peer = startPeer("send", count);
        awaitLast();
        bench_stop_peer(peer);
    }

    // Another process writes floodRate samples a second until stopFlood; once this returns, the
    // reader holds what arrived since a take that found it empty.
    void startFlood(Payload payload)
    {
        m_flood = startPeer(payload == Payload::Plain ? "flood" : "flood-sequences", floodRate);
        awaitLast(1);
        drain();
    }

    // Until about `count` samples of the flood have arrived since the last take.
    void awaitFlood(std::size_t count) const
    {
        std::this_thread::sleep_until(m_lastTake + std::chrono::microseconds(count * 1000000 / floodRate));
    }

    void stopFlood()
    {
        bench_stop_peer(m_flood);
        drain();
    }

    // Takes on the calling thread whatever the reader holds, until it is empty.
    void drain()
    {
        std::size_t taken = 0;
        do {
            taken = take().samples;
        } while (taken != 0);
    }

    // One take of the layer on the calling thread, which must have taken all `count` samples.
    Window take(std::size_t count)
    {
        const Window window = take();
        if (window.samples != count) {
            throw std::runtime_error("a take got " + std::to_string(window.samples) + " of " + std::to_string(count) +
                                     " samples");
        }
        return window;
    }

    // One take of the layer on the calling thread, of whatever the reader holds.
    Window take()
    {
        Window window;
        coreCalls.reader = m_reader.core()->handle();
        m_lastTake = std::chrono::steady_clock::now();
        m_reader.core()->takePresent(
            [](void* target, void* const*, const dds_sample_info_t*, int32_t n, bool) {
                *static_cast<std::size_t*>(target) += static_cast<std::size_t>(n);
            },
            &window.samples);
        coreCalls.reader = 0;
        if (window.samples != 0) {
            window.lockMs = static_cast<double>(coreCalls.lockReturned - coreCalls.lockCalled) / 1e6;
            window.beforeCopyMs = static_cast<double>(coreCalls.takeCalled - coreCalls.lockReturned) / 1e6;
            window.copyMs = static_cast<double>(coreCalls.takeReturned - coreCalls.takeCalled) / 1e6;
        }
        return window;
    }

private:
    // This program as the other process, in `role` ("send", "flood" or "flood-sequences") with
    // `count` samples, or samples a second.
    pid_t startPeer(const char* role, std::size_t count)
    {
        std::string domain = std::to_string(m_domain);
        std::string samples = std::to_string(count);
        char* args[] = {const_cast<char*>(role), const_cast<char*>("--domain"), domain.data(),
                        const_cast<char*>("--count"), samples.data(), nullptr};
        return bench_start_peer(nullptr, args);
    }

    // Until a sample of instance `key` is in the reader; the last sample written is of instance 2.
    void awaitLast(uint32_t key = 2)
    {
        CZone last;
        std::memset(&last, 0, sizeof last);
        last.pelmo_sending_actor = const_cast<char*>(BENCH_SENDING_ACTOR);
        last.KeyZoneId = key;
        const dds_entity_t reader = m_reader.core()->handle();
        // The instance outlives its samples while a writer holds it: its sample is what counts.
        const auto isThere = [&] {
            const dds_instance_handle_t instance = dds_lookup_instance(reader, &last);
            void* sample = nullptr;
            dds_sample_info_t info;
            if (instance == DDS_HANDLE_NIL || dds_read_instance(reader, &sample, &info, 1, 1, instance) <= 0) {
                return false;
            }
            dds_return_loan(reader, &sample, 1);
            return true;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!isThere()) {
            if (std::chrono::steady_clock::now() > deadline) {
                throw std::runtime_error("the samples written did not arrive");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    int m_domain;
    dds::domain::DomainParticipant m_participant;
    dds::topic::Topic<Zone> m_topic;
    dds::sub::Subscriber m_subscriber;
    dds::sub::DataReader<Zone> m_reader;
    dds_entity_t m_writer = 0;
    pid_t m_flood = 0;
    std::chrono::steady_clock::time_point m_lastTake;
};

// Prints the medians of the rounds' windows; returns the median window per sample, in ns.
double print(const char* what, const std::vector<Window>& windows)
{
    std::vector<double> samples;
    std::vector<double> lock;
    std::vector<double> before;
    std::vector<double> copy;
    std::vector<double> total;
    std::vector<double> perSample;
    for (const Window& w : windows) {
        samples.push_back(static_cast<double>(w.samples));
        lock.push_back(w.lockMs);
        before.push_back(w.beforeCopyMs);
        copy.push_back(w.copyMs);
        total.push_back(w.totalMs());
        perSample.push_back(w.totalMs() * 1e6 / static_cast<double>(w.samples));
    }
    const double totalMs = bench_median(total.data(), total.size());
    const double beforeMs = bench_median(before.data(), before.size());
    const double nsPerSample = bench_median(perSample.data(), perSample.size());
    std::printf("%-46s %9.0f %10.2f %10.2f %12.2f %10.2f %10.1f %8.1f%%\n", what,
                bench_median(samples.data(), samples.size()), totalMs, bench_median(lock.data(), lock.size()),
                beforeMs, bench_median(copy.data(), copy.size()), nsPerSample, 100.0 * beforeMs / totalMs);
    return nsPerSample;
}

int measure(const bench_options& options)
{
    const std::vector<std::size_t> sizes =
        options.isBrief ? std::vector<std::size_t>{10000, 100000} : std::vector<std::size_t>{100000, 1000000};
    const std::size_t rounds = options.isBrief ? 1 : (options.isLong ? 15 : 3);
    Rig rig(options.domain);
    std::printf("the window of one take of one instance's samples, ms (median of %zu rounds, each on a new thread that keeps "
                "its buffers); under a flood, of what arrived at %zu samples/s in the time the count takes\n",
                rounds, floodRate);
    std::printf("%-46s %9s %10s %10s %12s %10s %10s %9s\n", "take", "samples", "window", "lock", "before copy",
                "copy", "ns/sample", "not copy");
    const auto awaitFlood = [&](std::size_t count) { rig.awaitFlood(count); };
    struct Source {
        const char* first;
        const char* later;
        std::vector<std::size_t> sizes;
        // Puts `count` samples into the reader, or lets about as many of a flood arrive since
        // the last take.
        std::function<void(std::size_t)> write;
        std::optional<Payload> flood;
    };
    const std::vector<std::size_t> smallest{sizes.front()};
    const Source sources[] = {
        {"first take of a thread", "later take", sizes,
         [&](std::size_t count) { rig.writeHere(count, Payload::Plain); }, std::nullopt},
        {"first take of a thread, other process", "later take, other process", sizes,
         [&](std::size_t count) { rig.writeFromPeer(count); }, std::nullopt},
        {"first take of a thread, with sequences", "later take, with sequences", smallest,
         [&](std::size_t count) { rig.writeHere(count, Payload::Sequences); }, std::nullopt},
        {"first take of a thread, flood", "later take, flood", smallest, awaitFlood, Payload::Plain},
        {"first take of a thread, flood with sequences", "later take, flood with sequences", smallest, awaitFlood,
         Payload::Sequences},
    };
    double firstShare = 0.0;
    double floodNsPerSample = 0.0;
    for (const Source& source : sources) {
        if (source.flood) {
            rig.startFlood(*source.flood);
        }
        for (const std::size_t count : source.sizes) {
            std::vector<Window> first;
            std::vector<Window> later;
            // Each round's thread keeps its buffers until the last round is done, so that no
            // first take finds the memory of an earlier one.
            std::mutex mutex;
            std::condition_variable changed;
            std::size_t done = 0;
            bool isReleased = false;
            std::vector<std::thread> takers;
            for (std::size_t round = 0; round < rounds; ++round) {
                takers.emplace_back([&] {
                    source.write(count);
                    const Window firstWindow = source.flood ? rig.take() : rig.take(count);
                    if (source.flood) {
                        // A flood's takes vary a little: a larger one makes room for them, so
                        // that the later take does not grow its buffers.
                        source.write(count + count / 4);
                        rig.take();
                    }
                    source.write(count);
                    const Window laterWindow = source.flood ? rig.take() : rig.take(count);
                    std::unique_lock<std::mutex> lock(mutex);
                    first.push_back(firstWindow);
                    later.push_back(laterWindow);
                    ++done;
                    changed.notify_all();
                    changed.wait(lock, [&] { return isReleased; });
                });
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return done == round + 1; });
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                isReleased = true;
                changed.notify_all();
            }
            for (std::thread& taker : takers) {
                taker.join();
            }
            for (const double ns : {print(source.first, first), print(source.later, later)}) {
                floodNsPerSample = source.flood ? std::max(floodNsPerSample, ns) : floodNsPerSample;
            }
            if (!source.flood && count == sizes.back()) {
                for (const Window& w : first) {
                    firstShare = std::max(firstShare, w.beforeCopyMs / w.totalMs());
                }
            }
        }
        if (source.flood) {
            rig.stopFlood();
        }
    }
    // The most of the window of a thread's first take of the largest size that was not the core's
    // copy, over the rounds and sources; and the longest window under a flood, per 100 000 samples.
    // No target for the first: that share is the layer's buffers growing (see the README).
    std::printf("RATIO first_take_not_copy=%.3f (no target: about a quarter is the buffers growing) "
                "flood_window_per_100k_ms=%.1f\n",
                firstShare, floodNsPerSample * 100000 / 1e6);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "send") == 0) {
        bench_use_loopback();
        const bench_options options = bench_parse_options(argc, argv, 2, 226);
        return send(options.domain, options.count);
    }
    if (argc > 1 && (std::strcmp(argv[1], "flood") == 0 || std::strcmp(argv[1], "flood-sequences") == 0)) {
        bench_use_loopback();
        const bench_options options = bench_parse_options(argc, argv, 2, 226);
        return flood(options.domain, options.count,
                     std::strcmp(argv[1], "flood") == 0 ? Payload::Plain : Payload::Sequences);
    }
    return bench::measureMain(argc, argv, 226, measure);
}
