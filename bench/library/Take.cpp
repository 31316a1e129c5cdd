// What one large take costs the libraries per taken sample, by its shape, and how that cost
// grows with the take. The dispatcher is held in a callback while a plain C writer puts the
// take's samples of a keyed report (M_SafetyUnit ReportSafetyZone) into the client's reader;
// the time from the release to the last callback, trivial callbacks, is divided by the samples
// taken. The shapes:
// - one instance of one life;
// - as many instances, one sample each;
// - one instance of as many lives, each written and removed;
// - many instances of many lives, for the heap allocations of each received sample, beside
//   those of plain C's take of the same samples.
// Each shape is taken at its full size and at an eighth of it, in turns: a cost per sample
// that does not grow with the instances or lives of a take is the same at both.
//
//   bench-take [--brief|--long] [--domain N]   (default 225)

#include "Main.hpp"

#include "../baseline/KitQos.h"
#include "../support/Clock.h"
#include "../support/Counting.h"
#include "../support/Run.h"

#include "korvan/api/SafetyUnit.hpp"
#include "korvan/dds/vendor/SafetyUnit.h"

#include "pelmo/actors/SessionFactory.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

using Zone = VendorData_M_SafetyUnit_IClient_ReportSafetyZone;
using Status = VendorData_M_SafetyUnit_IClient_ReportSafetyUnitStatus;
const char* const kName = "benchTake";

// A take's samples, written by `write` while the dispatcher is held.
struct Shape {
    const char* name;
    std::function<void(dds_entity_t writer, Zone& zone)> write;
};

void removeZone(dds_entity_t writer, const Zone& zone)
{
    // The libraries' removal: a dispose and an unregister.
    bench_c_check(dds_dispose(writer, &zone), "dds_dispose");
    bench_c_check(dds_unregister_instance(writer, &zone), "dds_unregister_instance");
}

std::vector<Shape> shapes(std::size_t samples)
{
    constexpr uint32_t livesPerInstance = 64;
    return {
        {"one instance, one life",
         [samples](dds_entity_t writer, Zone& zone) {
             zone.KeyZoneId = 1;
             for (std::size_t i = 0; i < samples; ++i) {
                 bench_c_check(dds_write(writer, &zone), "dds_write");
             }
         }},
        {"instances, one sample each",
         [samples](dds_entity_t writer, Zone& zone) {
             for (std::size_t i = 0; i < samples; ++i) {
                 zone.KeyZoneId = 1000000 + static_cast<uint32_t>(i);
                 bench_c_check(dds_write(writer, &zone), "dds_write");
             }
         }},
        {"one instance, lives written and removed",
         [samples](dds_entity_t writer, Zone& zone) {
             zone.KeyZoneId = 2;
             for (std::size_t i = 0; i < samples; ++i) {
                 bench_c_check(dds_write(writer, &zone), "dds_write");
                 removeZone(writer, zone);
             }
         }},
        {"instances of 64 lives each",
         [samples](dds_entity_t writer, Zone& zone) {
             const uint32_t instances = static_cast<uint32_t>(samples / livesPerInstance);
             for (uint32_t life = 0; life < livesPerInstance; ++life) {
                 for (uint32_t i = 0; i < instances; ++i) {
                     zone.KeyZoneId = 3000000 + i;
                     bench_c_check(dds_write(writer, &zone), "dds_write");
                     removeZone(writer, zone);
                 }
             }
         }},
    };
}

// The program's side. A status report is the gate: its callback holds the dispatcher until
// the round's samples are all in the reader; the round is timed from the gate's return to the
// callback of a zone written after them, the first of its instance, which the take delivers
// last.
class Receiving : public M_SafetyUnit::IClient {
public:
    void ReportSafetyUnitStatus(const M_SafetyUnit::SafetyUnitStatusType&, bool IsRemoved) override
    {
        if (IsRemoved) {
            return;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        m_isGated = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_isReleased; });
        m_isReleased = false;
        m_start = bench_now_ns();
        bench_count_start();
    }

    void ReportSafetyZone(uint32_t KeyZoneId, const M_SafetyUnit::SafetyZoneType&, bool) override
    {
        if (KeyZoneId != m_lastZone) {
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

    // One take of `shape`; false when the gate or the callbacks never came.
    bool round(dds_entity_t gateWriter, dds_entity_t writer, const Shape& shape, uint64_t& ns, bench_counts& counts)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_isGated = false;
        m_isDone = false;
        m_lastZone = ++m_rounds + 9000000;
        lock.unlock();
        Status status;
        std::memset(&status, 0, sizeof status);
        status.pelmo_sending_actor = const_cast<char*>(BENCH_SENDING_ACTOR);
        bench_c_check(dds_write(gateWriter, &status), "dds_write");
        lock.lock();
        if (!m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_isGated; })) {
            return false;
        }
        lock.unlock();
        Zone zone;
        std::memset(&zone, 0, sizeof zone);
        zone.pelmo_sending_actor = const_cast<char*>(BENCH_SENDING_ACTOR);
        shape.write(writer, zone);
        zone.KeyZoneId = m_lastZone;
        bench_c_check(dds_write(writer, &zone), "dds_write");
        lock.lock();
        m_isReleased = true;
        m_changed.notify_all();
        if (!m_changed.wait_for(lock, std::chrono::seconds(120), [&] { return m_isDone; })) {
            return false;
        }
        ns = m_ns;
        counts = m_counts;
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_isGated = false;
    bool m_isReleased = false;
    bool m_isDone = false;
    uint32_t m_rounds = 0;
    // Read on the dispatcher thread while the test thread, which sets it, waits.
    std::atomic<uint32_t> m_lastZone{0};
    uint64_t m_start = 0;
    uint64_t m_ns = 0;
    bench_counts m_counts{};
};

// Plain C's take of what the libraries' reader took too, into zeroed samples of its own as
// the libraries take: what Cyclone allocates for the samples it takes.
uint64_t takePlain(dds_entity_t reader, std::size_t& taken)
{
    enum { kBatch = 64 };
    std::vector<Zone> zones(kBatch);
    std::memset(zones.data(), 0, sizeof(Zone) * kBatch);
    void* samples[kBatch];
    dds_sample_info_t infos[kBatch];
    for (int i = 0; i < kBatch; ++i) {
        samples[i] = &zones[static_cast<std::size_t>(i)];
    }
    bench_count_start();
    for (;;) {
        const dds_return_t n = bench_c_check(dds_take(reader, samples, infos, kBatch, kBatch), "dds_take");
        taken += static_cast<std::size_t>(n);
        for (dds_return_t i = 0; i < n; ++i) {
            dds_sample_free(samples[i], &VendorData_M_SafetyUnit_IClient_ReportSafetyZone_desc, DDS_FREE_CONTENTS);
            std::memset(samples[i], 0, sizeof(Zone));
        }
        if (n < kBatch) {
            break;
        }
    }
    return bench_count_stop().allocations;
}

struct ShapeResult {
    double nsPerSample = 0.0;
    double smallNsPerSample = 0.0;
    // Per sample, of a take of the full size over one of an eighth of it.
    double growth = 0.0;
    double allocationsPerSample = 0.0;
    double plainAllocationsPerSample = 0.0;
};

// How much smaller the second take of each shape is.
constexpr std::size_t kSmaller = 8;

int measure(const bench_options& options)
{
    const std::size_t samples = options.isBrief ? 3200 : 64000;
    const std::size_t rounds = bench_rounds(&options);

    bench_c_endpoint library = bench_c_endpoint_create(options.domain, kName);
    const dds_entity_t zoneTopic = bench_c_topic(&library, &VendorData_M_SafetyUnit_IClient_ReportSafetyZone_desc,
                                                 "M_SafetyUnit_IClient_ReportSafetyZone", true);
    const dds_entity_t statusTopic = bench_c_topic(
        &library, &VendorData_M_SafetyUnit_IClient_ReportSafetyUnitStatus_desc, "M_SafetyUnit_IClient_ReportSafetyUnitStatus", true);
    const dds_entity_t writer = bench_c_latest_only_writer(&library, zoneTopic);
    const dds_entity_t gateWriter = bench_c_latest_only_writer(&library, statusTopic);
    const dds_entity_t plainReader = bench_c_reader(&library, zoneTopic, true);

    auto session = pelmo::actors::SessionFactory::instance().getSession(options.domain);
    Receiving receiving;
    M_SafetyUnit::Client client = M_SafetyUnit::Client::createCustom(session, kName, receiving);
    bench_c_wait_for_reader(writer);

    std::printf("one take of %zu samples and one of %zu, in turns, trivial callbacks (median of %zu rounds after one "
                "to warm up)\n",
                samples, samples / kSmaller, rounds);
    std::printf("%-44s %12s %12s %8s %12s %12s\n", "shape", "ns/sample", "ns, 1/8", "growth", "allocs",
                "plain allocs");
    const std::vector<Shape> large = shapes(samples);
    const std::vector<Shape> small = shapes(samples / kSmaller);
    std::vector<ShapeResult> results;
    for (std::size_t s = 0; s < large.size(); ++s) {
        std::vector<double> ns;
        std::vector<double> smallNs;
        std::vector<double> growth;
        uint64_t allocations = 0;
        uint64_t plainAllocations = 0;
        std::size_t counted = 0;
        // One round of a shape: ns per sample, and the counts of the libraries and of plain C.
        const auto take = [&](const Shape& shape, bench_counts& counts, uint64_t& plain, std::size_t& taken) {
            uint64_t roundNs = 0;
            if (!receiving.round(gateWriter, writer, shape, roundNs, counts)) {
                throw std::runtime_error(std::string("the take of \"") + shape.name + "\" did not arrive");
            }
            taken = 0;
            plain = takePlain(plainReader, taken);
            return static_cast<double>(roundNs) / static_cast<double>(taken);
        };
        for (std::size_t round = 0; round <= rounds; ++round) {
            bench_counts counts{};
            uint64_t plain = 0;
            std::size_t taken = 0;
            // The counts are those of the full take, which comes second.
            const double smallRound = take(small[s], counts, plain, taken);
            const double largeRound = take(large[s], counts, plain, taken);
            if (round > 0) {
                ns.push_back(largeRound);
                smallNs.push_back(smallRound);
                growth.push_back(largeRound / smallRound);
                allocations += counts.allocations;
                plainAllocations += plain;
                counted += taken;
            }
        }
        ShapeResult result;
        result.nsPerSample = bench_median(ns.data(), ns.size());
        result.smallNsPerSample = bench_median(smallNs.data(), smallNs.size());
        result.growth = bench_median(growth.data(), growth.size());
        result.allocationsPerSample = static_cast<double>(allocations) / static_cast<double>(counted);
        result.plainAllocationsPerSample = static_cast<double>(plainAllocations) / static_cast<double>(counted);
        if (bench_counting_available()) {
            std::printf("%-44s %12.1f %12.1f %8.2f %12.2f %12.2f\n", large[s].name, result.nsPerSample,
                        result.smallNsPerSample, result.growth, result.allocationsPerSample,
                        result.plainAllocationsPerSample);
        } else {
            std::printf("%-44s %12.1f %12.1f %8.2f %12s %12s\n", large[s].name, result.nsPerSample,
                        result.smallNsPerSample, result.growth, "-", "-");
        }
        results.push_back(result);
    }
    client.invalidate();
    dds_delete(library.participant);

    char takeAllocs[32] = "-";
    if (bench_counting_available()) {
        std::snprintf(takeAllocs, sizeof takeAllocs, "%.2f",
                      results[3].allocationsPerSample - results[3].plainAllocationsPerSample);
    }
    // A take's cost per sample must not grow with the instances or the lives it holds: eight
    // times the instances, or eight times the lives of one instance, cost as much per sample.
    // Cyclone allocates the key string of every sample it takes, for plain C as for the
    // libraries: take_allocs is what the libraries add to that.
    std::printf("RATIO instances=%.2f lives=%.2f take_allocs=%s (targets: instances and lives <= 1.5, take_allocs 0)\n",
                results[1].growth, results[2].growth, takeAllocs);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::measureMain(argc, argv, 225, measure);
}
