// Round trip through the libraries beside the plain Cyclone C baseline: a client sends
// CmdSetRegionOfInterest, the service's handler answers with ReportWasRegionOfInterest, and
// the client's handler takes the time and sends the next command.
//
//   bench-roundtrip [--brief|--long] [--domain N]   runs the baseline on domain N and the
//                                                    libraries on N+1 (default 220)
//   bench-roundtrip serve --domain N                the library service

#include "BaselineArgs.hpp"
#include "ResultLine.hpp"
#include "WaitForReader.hpp"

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
    auto session = SessionFactory::instance().getSession(domain);
    Answering answering;
    Service service = Service::createCustom(session, kServiceName, answering);
    answering.reports = service.operator->();
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

// Times each answer in the handler and sends the next command from there.
class Timing : public IClient {
public:
    Timing(std::size_t warmup, std::size_t count) : m_warmup(warmup), m_total(warmup + count) { times.reserve(count); }

    void start(IServicePtr commands)
    {
        m_commands = std::move(commands);
        send();
    }

    void ReportWasRegionOfInterest(const WasRegionOfInterestType& Roi) override
    {
        const uint64_t now = bench_now_ns();
        if (Roi.Azimuth != static_cast<double>(m_next)) {
            return;
        }
        if (m_next >= m_warmup) {
            times.push_back(now - m_start);
        }
        if (++m_next < m_total) {
            send();
            return;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        m_finished.notify_all();
    }

    bool waitUntilDone()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_finished.wait_for(lock, std::chrono::seconds(120), [&] { return m_done; });
    }

    std::vector<uint64_t> times;

private:
    void send()
    {
        m_start = bench_now_ns();
        m_commands->CmdSetRegionOfInterest(
            WasRegionOfInterestParamsType({static_cast<double>(m_next)}, {}, M_Common::ZoomFactor::Zoom_1x));
    }

    const std::size_t m_warmup;
    const std::size_t m_total;
    std::size_t m_next = 0;
    uint64_t m_start = 0;
    IServicePtr m_commands;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    bool m_done = false;
};

bench::Result measureLibraries(const bench_options& options)
{
    const std::size_t warmup = bench_iterations(&options, 500);
    const std::size_t count = bench_iterations(&options, 5000);
    const std::string domain = std::to_string(options.domain);
    char* peerArgs[] = {const_cast<char*>("serve"), const_cast<char*>("--domain"), const_cast<char*>(domain.c_str()),
                        nullptr};
    const pid_t peer = bench_start_peer(peerArgs);

    auto session = SessionFactory::instance().getSession(options.domain);
    Timing timing(warmup, count);
    Client client = Client::createCustom(session, kServiceName, timing);
    client.waitUntilConnected();
    bench::waitForReader<VendorData::M_WideAreaScanCtrl::IService::CmdSetRegionOfInterest>(session, kServiceName, false);
    timing.start(client.operator->());
    const bool done = timing.waitUntilDone();
    bench_stop_peer(peer);
    if (!done) {
        throw std::runtime_error("the library round trips did not finish within 120 s");
    }
    std::printf("  libraries: %zu round trips after %zu warm-up\n", count, warmup);
    bench::Result result;
    result["median_ns"] = bench_percentile(timing.times.data(), timing.times.size(), 50);
    result["p90_ns"] = bench_percentile(timing.times.data(), timing.times.size(), 90);
    result["p99_ns"] = bench_percentile(timing.times.data(), timing.times.size(), 99);
    return result;
}

int measure(bench_options options)
{
    std::printf("round trip CmdSetRegionOfInterest -> ReportWasRegionOfInterest, two processes\n");
    bench::Result baseline = bench::runBaseline(BENCH_ROUNDTRIP_C, bench::baselineArgs(options));
    options.domain += 1;
    bench::Result library = measureLibraries(options);

    std::printf("%-18s %12s %12s %12s\n", "", "median us", "p90 us", "p99 us");
    for (const auto& [name, r] : {std::pair<const char*, bench::Result&>{"plain Cyclone C", baseline},
                                  std::pair<const char*, bench::Result&>{"libraries", library}}) {
        std::printf("%-18s %12.1f %12.1f %12.1f\n", name, r["median_ns"] / 1e3, r["p90_ns"] / 1e3, r["p99_ns"] / 1e3);
    }
    std::printf("RATIO roundtrip median=%.3f p90=%.3f p99=%.3f (targets: median <= 1.2, p99 <= 1.5)\n",
                library["median_ns"] / baseline["median_ns"], library["p90_ns"] / baseline["p90_ns"],
                library["p99_ns"] / baseline["p99_ns"]);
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
