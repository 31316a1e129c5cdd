// Round trip through the libraries beside the plain Cyclone C baseline, in one run: a client
// sends CmdSetRegionOfInterest, the service's handler answers with ReportWasRegionOfInterest,
// and the client's handler takes the time and sends the next command. The baseline's client
// (C, bench/baseline) and the libraries' client take turns in rounds, each with its service in
// a process of its own. The ratios are the medians of the rounds' ratios: a change of the
// machine's load meets both sides of a round alike, and a round it hits harder than the
// others moves the median little.
//
//   bench-roundtrip [--brief|--long] [--domain N]   the baseline on domain N, the libraries on
//                                                    N+1 (default 220)
//   bench-roundtrip serve --domain N                the libraries' service

#include "WaitForReader.hpp"

#include "../baseline/RoundTripExchange.h"
#include "../support/Clock.h"
#include "../support/Run.h"

#include "korvan/api/WideAreaScanCtrl.hpp"
#include "korvan/dds/vendor/WideAreaScanCtrlTraits.hpp"

#include "pelmo/actors/SessionFactory.hpp"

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
using pelmo::actors::SessionFactory;

namespace {

const std::string kServiceName = "benchRoundTrip";

class Answering : public IService {
public:
    void CmdSetRegionOfInterest(const WasRegionOfInterestParamsType& RoiParams) override
    {
        WasRegionOfInterestType roi;
        roi.Azimuth = RoiParams.RoiAzimuth.empty() ? 0.0 : RoiParams.RoiAzimuth.front();
        roi.ZoomFactor = RoiParams.RoiZoomFactor;
        reports->ReportWasRegionOfInterest(roi);
    }
    IClientPtr reports;
};

int serve(int domain)
{
    bench_die_with_parent();
    bench_catch_stop();
    auto session = SessionFactory::instance().getSession(domain);
    Answering answering;
    Service service = Service::createCustom(session, kServiceName, answering);
    answering.reports = service.operator->();
    while (!bench_stop_requested()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

// Times each answer in the handler and sends the next command from there.
class Timing : public IClient {
public:
    explicit Timing(IServicePtr& commands) : m_commands(commands) {}

    // `count` round trips, their times appended to `times`.
    void run(std::size_t count, std::vector<uint64_t>& times)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_times = &times;
            m_left = count;
            m_done = false;
        }
        send();
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_finished.wait_for(lock, std::chrono::seconds(120), [&] { return m_done; })) {
            throw std::runtime_error("the library round trips did not finish within 120 s");
        }
    }

    void ReportWasRegionOfInterest(const WasRegionOfInterestType& Roi) override
    {
        const uint64_t now = bench_now_ns();
        if (Roi.Azimuth != m_next) {
            return;
        }
        m_times->push_back(now - m_start);
        m_next += 1.0;
        if (--m_left > 0) {
            send();
            return;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        m_finished.notify_all();
    }

private:
    void send()
    {
        m_start = bench_now_ns();
        m_commands->CmdSetRegionOfInterest(WasRegionOfInterestParamsType({m_next}, {}, M_Common::ZoomFactor::Zoom_1x));
    }

    IServicePtr& m_commands;
    std::vector<uint64_t>* m_times = nullptr;
    std::size_t m_left = 0;
    double m_next = 0.0;
    uint64_t m_start = 0;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
};

struct Percentiles {
    double median;
    double p90;
    double p99;
};

Percentiles percentiles(std::vector<uint64_t>& times)
{
    return {static_cast<double>(bench_percentile(times.data(), times.size(), 50)),
            static_cast<double>(bench_percentile(times.data(), times.size(), 90)),
            static_cast<double>(bench_percentile(times.data(), times.size(), 99))};
}

int measure(const bench_options& options)
{
    const std::size_t warmup = bench_iterations(&options, 500);
    const std::size_t count = bench_iterations(&options, 5000);
    // Short rounds, many of them: a burst of load then spoils few of the rounds the median
    // is taken over.
    const std::size_t rounds = 3 * bench_rounds(&options);
    const std::string baselineDomain = std::to_string(options.domain);
    const std::string libraryDomain = std::to_string(options.domain + 1);

    char* baselineArgs[] = {const_cast<char*>("serve"), const_cast<char*>("--domain"),
                            const_cast<char*>(baselineDomain.c_str()), nullptr};
    const pid_t baselineService = bench_start_peer(BENCH_ROUNDTRIP_C, baselineArgs);
    char* libraryArgs[] = {const_cast<char*>("serve"), const_cast<char*>("--domain"),
                           const_cast<char*>(libraryDomain.c_str()), nullptr};
    const pid_t libraryService = bench_start_peer(nullptr, libraryArgs);

    bench_rt_client* baseline = bench_rt_client_open(options.domain);
    auto session = SessionFactory::instance().getSession(options.domain + 1);
    IServicePtr commands;
    Timing timing(commands);
    Client client = Client::createCustom(session, kServiceName, timing);
    client.waitUntilConnected();
    bench::waitForReader<VendorData::M_WideAreaScanCtrl::IService::CmdSetRegionOfInterest>(session, kServiceName, false);
    commands = client.operator->();

    std::vector<uint64_t> baselineTimes(warmup);
    std::vector<uint64_t> libraryTimes;
    bench_rt_client_run(baseline, warmup, baselineTimes.data());
    timing.run(warmup, libraryTimes);
    baselineTimes.clear();
    libraryTimes.clear();
    const std::size_t perRound = count / rounds;
    std::vector<double> medianRatios;
    std::vector<double> p90Ratios;
    std::vector<double> p99Ratios;
    for (std::size_t round = 0; round < rounds; ++round) {
        std::vector<uint64_t> baselineRound(perRound);
        std::vector<uint64_t> libraryRound;
        bench_rt_client_run(baseline, perRound, baselineRound.data());
        timing.run(perRound, libraryRound);
        baselineTimes.insert(baselineTimes.end(), baselineRound.begin(), baselineRound.end());
        libraryTimes.insert(libraryTimes.end(), libraryRound.begin(), libraryRound.end());
        const Percentiles c = percentiles(baselineRound);
        const Percentiles lib = percentiles(libraryRound);
        medianRatios.push_back(lib.median / c.median);
        p90Ratios.push_back(lib.p90 / c.p90);
        p99Ratios.push_back(lib.p99 / c.p99);
    }
    client.invalidate();
    bench_rt_client_close(baseline);
    bench_stop_peer(libraryService);
    bench_stop_peer(baselineService);

    const Percentiles c = percentiles(baselineTimes);
    const Percentiles lib = percentiles(libraryTimes);
    std::printf("round trip CmdSetRegionOfInterest -> ReportWasRegionOfInterest, two processes\n");
    std::printf("(%zu round trips each after %zu warm-up, in %zu alternating rounds)\n", perRound * rounds, warmup,
                rounds);
    std::printf("%-18s %12s %12s %12s\n", "", "median us", "p90 us", "p99 us");
    std::printf("%-18s %12.1f %12.1f %12.1f\n", "plain Cyclone C", c.median / 1e3, c.p90 / 1e3, c.p99 / 1e3);
    std::printf("%-18s %12.1f %12.1f %12.1f\n", "libraries", lib.median / 1e3, lib.p90 / 1e3, lib.p99 / 1e3);
    std::printf("round median ratios:");
    for (double ratio : medianRatios) {
        std::printf(" %.3f", ratio);
    }
    std::printf("\n");
    std::printf("RATIO roundtrip median=%.3f p90=%.3f p99=%.3f (medians of %zu rounds; targets: median <= 1.1, "
                "p99 <= 1.3)\n",
                bench_median(medianRatios.data(), medianRatios.size()), bench_median(p90Ratios.data(), p90Ratios.size()),
                bench_median(p99Ratios.data(), p99Ratios.size()), rounds);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    bench_use_loopback();
    try {
        if (argc > 1 && std::strcmp(argv[1], "serve") == 0) {
            return serve(bench_parse_options(argc, argv, 2, 221).domain);
        }
        return measure(bench_parse_options(argc, argv, 1, 220));
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << std::endl;
        return 1;
    }
}
