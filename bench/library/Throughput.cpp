// Throughput through the libraries beside the plain Cyclone C baseline: the service streams
// ReportWasSettings whose lists hold 100 elements each; the client's handler counts them.
//
//   bench-throughput [--brief|--long] [--domain N]   runs the baseline on domain N and the
//                                                     libraries on N+1 (default 222)
//   bench-throughput send --count N --domain N       the library sender

#include "BaselineArgs.hpp"
#include "ResultLine.hpp"
#include "WaitForReader.hpp"

#include "../support/Clock.h"
#include "../support/Run.h"

#include "korvan/api/WideAreaScanCtrl.hpp"
#include "korvan/dds/vendor/WideAreaScanCtrlTraits.hpp"

#include "pelmo/actors/SessionFactory.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

using namespace M_WideAreaScanCtrl;
using pelmo::actors::SessionFactory;

namespace {

const std::string kServiceName = "benchThroughput";
constexpr int kListLength = 100;

WasSettingsType streamedSettings()
{
    WasSettingsType settings;
    for (int i = 0; i < kListLength; ++i) {
        settings.SupportedRoiZoomFactors.push_back(static_cast<M_Common::ZoomFactor::Type>(i % 4));
        settings.SupportedHorizontalFors.push_back(0.5 * i);
        settings.SupportedVerticalFors.push_back(0.25 * i);
        settings.SupportedSensorModes.push_back(static_cast<M_Common::OpticalSensorMode::Type>(i % 2));
    }
    settings.MinRoiAzimuth = {-170.0};
    settings.IsEnableWideAreaScanSupported = true;
    return settings;
}

int sendStream(int domain, std::size_t count)
{
    bench_die_with_parent();
    auto session = SessionFactory::instance().getSession(domain);
    Service service = Service::createWriteOnly(session, kServiceName);
    bench::waitForReader<VendorData::M_WideAreaScanCtrl::IClient::ReportWasSettings>(session, kServiceName, true);
    IClientPtr reports = service.operator->();
    WasSettingsType settings = streamedSettings();
    for (std::size_t i = 0; i < count; ++i) {
        settings.SupportedHorizontalFors.front() = static_cast<double>(i);
        reports->ReportWasSettings(settings);
    }
    // Reliable delivery needs the writer alive until the reader has it all.
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

class Counting : public IClient {
public:
    Counting(std::size_t warmup, std::size_t count) : m_warmup(warmup), m_total(warmup + count) {}

    void ReportWasSettings(const WasSettingsType& Settings) override
    {
        check += Settings.SupportedHorizontalFors.back();
        if (++m_received == m_warmup) {
            m_start = bench_now_ns();
        }
        if (m_received == m_total) {
            std::lock_guard<std::mutex> lock(m_mutex);
            elapsedNs = bench_now_ns() - m_start;
            m_finished.notify_all();
        }
    }

    bool waitUntilDone()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_finished.wait_for(lock, std::chrono::seconds(120), [&] { return elapsedNs != 0; });
    }

    double check = 0.0;
    uint64_t elapsedNs = 0;

private:
    const std::size_t m_warmup;
    const std::size_t m_total;
    std::size_t m_received = 0;
    uint64_t m_start = 0;
    std::mutex m_mutex;
    std::condition_variable m_finished;
};

bench::Result measureLibraries(const bench_options& options)
{
    const std::size_t warmup = bench_iterations(&options, 2000);
    const std::size_t count = bench_iterations(&options, 40000);

    auto session = SessionFactory::instance().getSession(options.domain);
    Counting counting(warmup, count);
    Client client = Client::createCustom(session, kServiceName, counting);

    const std::string domain = std::to_string(options.domain);
    const std::string total = std::to_string(warmup + count);
    char* peerArgs[] = {const_cast<char*>("send"), const_cast<char*>("--count"), const_cast<char*>(total.c_str()),
                        const_cast<char*>("--domain"), const_cast<char*>(domain.c_str()), nullptr};
    const pid_t peer = bench_start_peer(peerArgs);
    const bool done = counting.waitUntilDone();
    bench_stop_peer(peer);
    if (!done) {
        throw std::runtime_error("the library stream did not arrive within 120 s");
    }
    std::printf("  libraries: %zu samples after %zu warm-up (check %g)\n", count, warmup, counting.check);
    return {{"samples_per_s", static_cast<double>(count) * 1e9 / static_cast<double>(counting.elapsedNs)}};
}

int measure(bench_options options)
{
    std::printf("throughput ReportWasSettings, lists of %d elements, two processes\n", kListLength);
    bench::Result baseline = bench::runBaseline(BENCH_THROUGHPUT_C, bench::baselineArgs(options));
    options.domain += 1;
    bench::Result library = measureLibraries(options);

    std::printf("%-18s %14s\n", "", "samples/s");
    std::printf("%-18s %14.0f\n", "plain Cyclone C", baseline["samples_per_s"]);
    std::printf("%-18s %14.0f\n", "libraries", library["samples_per_s"]);
    std::printf("RATIO throughput=%.3f (target >= 0.85)\n", library["samples_per_s"] / baseline["samples_per_s"]);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    bench_use_loopback();
    try {
        if (argc > 1 && std::strcmp(argv[1], "send") == 0) {
            const bench_options options = bench_parse_options(argc, argv, 2, 223);
            return sendStream(options.domain, options.count);
        }
        return measure(bench_parse_options(argc, argv, 1, 222));
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << std::endl;
        return 1;
    }
}
