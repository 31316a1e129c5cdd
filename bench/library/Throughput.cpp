// Throughput through the libraries beside the plain Cyclone C baseline, in one run: the
// service streams ReportWasSettings whose lists hold 100 elements each; the client's handler
// counts them. The baseline's receiver (C, bench/baseline) and the libraries' client take turns,
// each stream sent by a process of its own.
//
//   bench-throughput [--brief|--long] [--domain N]   the baseline on domain N, the libraries on
//                                                     N+1 (default 222)
//   bench-throughput send --count N --domain N       the library sender

#include "LargeSettings.hpp"
#include "WaitForReader.hpp"

#include "../baseline/ThroughputStream.h"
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
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace M_WideAreaScanCtrl;
using pelmo::actors::SessionFactory;

namespace {

const std::string kServiceName = "benchThroughput";

int sendStream(int domain, std::size_t count)
{
    bench_die_with_parent();
    bench_catch_stop();
    auto session = SessionFactory::instance().getSession(domain);
    Service service = Service::createWriteOnly(session, kServiceName);
    bench::waitForReader<VendorData::M_WideAreaScanCtrl::IClient::ReportWasSettings>(session, kServiceName, true);
    IClientPtr reports = service.operator->();
    WasSettingsType settings = bench::largeSettings();
    for (std::size_t i = 0; i < count; ++i) {
        settings.SupportedHorizontalFors.front() = static_cast<double>(i);
        reports->ReportWasSettings(settings);
    }
    // Reliable delivery needs the writer alive until the reader has it all.
    while (!bench_stop_requested()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

// Counts the stream in the handler; times from the last warm-up sample to the last one.
class Counting : public IClient {
public:
    void expect(std::size_t warmup, std::size_t count)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_warmup = warmup;
        m_total = warmup + count;
        m_received = 0;
        m_start = bench_now_ns();
        m_elapsedNs = 0;
    }

    void ReportWasSettings(const WasSettingsType& Settings) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        check += Settings.SupportedHorizontalFors.back();
        if (++m_received == m_warmup) {
            m_start = bench_now_ns();
        }
        if (m_received == m_total) {
            m_elapsedNs = bench_now_ns() - m_start;
            m_finished.notify_all();
        }
    }

    uint64_t waitForAll()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_finished.wait_for(lock, std::chrono::seconds(120), [&] { return m_elapsedNs != 0; })) {
            throw std::runtime_error("the library stream did not arrive within 120 s");
        }
        return m_elapsedNs;
    }

    double check = 0.0;

private:
    std::mutex m_mutex;
    std::condition_variable m_finished;
    std::size_t m_warmup = 0;
    std::size_t m_total = 0;
    std::size_t m_received = 0;
    uint64_t m_start = 0;
    uint64_t m_elapsedNs = 0;
};

// One sender process per stream: `program` (NULL: this one) with its "send" role.
pid_t startSender(const char* program, int domain, std::size_t samples)
{
    const std::string domainText = std::to_string(domain);
    const std::string total = std::to_string(samples);
    char* args[] = {const_cast<char*>("send"), const_cast<char*>("--count"), const_cast<char*>(total.c_str()),
                    const_cast<char*>("--domain"), const_cast<char*>(domainText.c_str()), nullptr};
    return bench_start_peer(program, args);
}

int measure(const bench_options& options)
{
    // Every stream starts with a warm-up of its own: each comes from a new sender process.
    const std::size_t warmup = bench_iterations(&options, 2000);
    const std::size_t count = bench_iterations(&options, 40000);
    const std::size_t rounds = bench_rounds(&options);
    const std::size_t perRound = count / rounds;
    const int libraryDomain = options.domain + 1;

    bench_tp_receiver* baseline = bench_tp_receiver_open(options.domain);
    auto session = SessionFactory::instance().getSession(libraryDomain);
    Counting counting;
    Client client = Client::createCustom(session, kServiceName, counting);

    uint64_t baselineNs = 0;
    uint64_t libraryNs = 0;
    // A stream's rate moves with the machine's load: the ratio is the median of the rounds'.
    std::vector<double> ratios;
    for (std::size_t round = 0; round < rounds; ++round) {
        pid_t sender = startSender(BENCH_THROUGHPUT_C, options.domain, warmup + perRound);
        const uint64_t baselineRound = bench_tp_receive(baseline, warmup, perRound);
        bench_stop_peer(sender);

        counting.expect(warmup, perRound);
        sender = startSender(nullptr, libraryDomain, warmup + perRound);
        const uint64_t libraryRound = counting.waitForAll();
        bench_stop_peer(sender);
        baselineNs += baselineRound;
        libraryNs += libraryRound;
        ratios.push_back(static_cast<double>(baselineRound) / static_cast<double>(libraryRound));
    }
    client.invalidate();
    bench_tp_receiver_close(baseline);

    const double samples = static_cast<double>(perRound * rounds);
    const double baselineRate = samples * 1e9 / static_cast<double>(baselineNs);
    const double libraryRate = samples * 1e9 / static_cast<double>(libraryNs);
    std::printf("throughput ReportWasSettings, lists of %d elements, two processes\n", bench::kListLength);
    std::printf("(%zu samples each, in %zu alternating streams after %zu warm-up samples; check %g)\n",
                perRound * rounds, rounds, warmup, counting.check);
    std::printf("%-18s %14s\n", "", "samples/s");
    std::printf("%-18s %14.0f\n", "plain Cyclone C", baselineRate);
    std::printf("%-18s %14.0f\n", "libraries", libraryRate);
    std::printf("RATIO throughput=%.3f (median of %zu rounds; target >= 0.95)\n",
                bench_median(ratios.data(), ratios.size()), rounds);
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
