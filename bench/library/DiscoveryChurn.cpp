// Discovery beside session churn, with the kit: a process keeps one session with a client of
// the WideAreaScanCtrl module, while a thread of its own makes and releases sessions of the
// same domain in a loop (about 200 a second); a service process starts beside it and reports
// ReportWasRegionOfInterest every 5 ms. A round counts as lost when, within the bound, the
// client gets no report, or the session's registry does not list the service, or the client's
// command writer meets no reader of the service. Each round is a process of its own
// (bench/support/Rounds.h); the figures are how many rounds lost the service.
// bench-discovery-churn-c is the same in plain Cyclone C.
//
//   bench-discovery-churn [--brief|--long] [--count ROUNDS] [--domain N]   (default 228;
//                                       10 rounds, 1 with --brief, 50 with --long)
//   bench-discovery-churn listen --domain N     one round
//   bench-discovery-churn serve --domain N      the service
//
// Not part of bench/run: a lost round takes the whole bound.

#include "../support/Clock.h"
#include "../support/Rounds.h"
#include "../support/Run.h"

#include "korvan/api/WideAreaScanCtrl.hpp"
#include "korvan/dds/vendor/WideAreaScanCtrlTraits.hpp"

#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionFactory.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SimpleActor.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <utility>

using namespace M_WideAreaScanCtrl;
using pelmo::actors::Session;
using pelmo::actors::SessionFactory;
using Clock = std::chrono::steady_clock;

namespace {

const std::string kServiceName = "benchDiscoveryChurn";
const std::string kModule = "M_WideAreaScanCtrl";
// One session made and released in each period, when that takes less.
constexpr auto kChurnPeriod = std::chrono::microseconds(5000);

int serve(int domain)
{
    bench_die_with_parent();
    bench_catch_stop();
    auto session = SessionFactory::instance().getSession(domain);
    IService nothing;
    Service service = Service::createCustom(session, kServiceName, nothing);
    IClientPtr reports = service.operator->();
    WasRegionOfInterestType roi;
    for (auto next = Clock::now(); !bench_stop_requested(); next += std::chrono::milliseconds(5)) {
        roi.Azimuth += 1.0;
        reports->ReportWasRegionOfInterest(roi);
        std::this_thread::sleep_until(next + std::chrono::milliseconds(5));
    }
    return 0;
}

class FirstReport : public IClient {
public:
    void ReportWasRegionOfInterest(const WasRegionOfInterestType&) override
    {
        uint64_t none = 0;
        m_seen.compare_exchange_strong(none, bench_now_ns());
    }

    // The time of the first report, 0 before it.
    uint64_t seen() const { return m_seen; }

private:
    std::atomic<uint64_t> m_seen{0};
};

// What of the service the long-lived session has, each the time it was first seen (0: not yet):
// a report, the service in its registry (the service's announcement), and a match of the
// client's command writer (the service's command reader).
struct Seen {
    uint64_t report = 0;
    uint64_t registry = 0;
    uint64_t commandReader = 0;

    bool isAll() const { return report != 0 && registry != 0 && commandReader != 0; }
};

int listen(int domain)
{
    bench_die_with_parent();
    auto session = SessionFactory::instance().getSession(domain);
    FirstReport first;
    Client client = Client::createCustom(session, kServiceName, first);
    auto actor = pelmo::actors::SessionImpl::getSessionImpl(*session)->findActor(kServiceName, false, kModule);
    auto commands = actor->topicPoolWrite().writer<VendorData::M_WideAreaScanCtrl::IService::CmdSetRegionOfInterest>();

    std::atomic<bool> isStopped{false};
    std::size_t made = 0;
    Clock::duration busy{};
    Clock::time_point churnStart = Clock::now();
    Clock::time_point churnEnd;
    std::thread churn([&] {
        for (auto next = churnStart; !isStopped; next += kChurnPeriod) {
            // Made beside the factory's, as a program does that ends each of them itself.
            const auto begun = Clock::now();
            auto churned = std::make_unique<Session>(domain);
            churned.reset();
            busy += Clock::now() - begun;
            ++made;
            std::this_thread::sleep_until(next + kChurnPeriod);
        }
        churnEnd = Clock::now();
    });
    // The churn runs before the service starts, as it would in a program that does it all along.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    const std::string domainText = std::to_string(domain);
    char* peerArgs[] = {const_cast<char*>("serve"), const_cast<char*>("--domain"),
                        const_cast<char*>(domainText.c_str()), nullptr};
    const uint64_t start = bench_now_ns();
    const pid_t peer = bench_start_peer(nullptr, peerArgs);
    // Polled: each of the three comes through a path of its own, and none needs to be fast.
    const auto deadline = Clock::now() + std::chrono::seconds(BENCH_ROUND_BOUND_S);
    Seen seen;
    while (!seen.isAll() && Clock::now() < deadline) {
        const uint64_t now = bench_now_ns();
        if (seen.report == 0) {
            seen.report = first.seen();
        }
        if (seen.registry == 0) {
            for (const auto& info : session->findServices(kModule)) {
                if (info.config.serviceName == kServiceName) {
                    seen.registry = now;
                }
            }
        }
        if (seen.commandReader == 0 && commands->connectState().isConnected()) {
            seen.commandReader = now;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    isStopped = true;
    churn.join();
    bench_round_outcome outcome;
    std::memset(&outcome, 0, sizeof outcome);
    outcome.isSeen = seen.isAll();
    if (outcome.isSeen) {
        outcome.seenMs = static_cast<double>(std::max({seen.report, seen.registry, seen.commandReader}) - start) / 1e6;
    } else {
        std::string missing;
        for (const auto& [time, name] : {std::pair{seen.report, "report"}, std::pair{seen.registry, "registry-entry"},
                                         std::pair{seen.commandReader, "command-reader"}}) {
            if (time == 0) {
                missing += (missing.empty() ? "" : ",") + std::string(name);
            }
        }
        std::snprintf(outcome.missing, sizeof outcome.missing, "%s", missing.c_str());
    }
    const double churnSeconds = std::chrono::duration<double>(churnEnd - churnStart).count();
    outcome.churnPerSecond = static_cast<double>(made) / churnSeconds;
    outcome.churnBusy = std::chrono::duration<double>(busy).count() / churnSeconds;
    if (!outcome.isSeen) {
        bench_round_count_peer(domain, &outcome);
    }
    bench_stop_peer(peer);
    // The client's release waits for every hold of its actor to end.
    commands.reset();
    actor.reset();
    client.invalidate();
    bench_round_report(&outcome);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        bench_use_loopback();
        bench_trace_discovery_if_asked();
        if (argc > 1 && std::strcmp(argv[1], "listen") == 0) {
            return listen(bench_parse_options(argc, argv, 2, 228).domain);
        }
        if (argc > 1 && std::strcmp(argv[1], "serve") == 0) {
            return serve(bench_parse_options(argc, argv, 2, 228).domain);
        }
        const bench_options options = bench_parse_options(argc, argv, 1, 228);
        const std::size_t rounds = options.count > 0 ? options.count : options.isBrief ? 1 : options.isLong ? 50 : 10;
        const std::string domainText = std::to_string(options.domain);
        char* listenArgs[] = {const_cast<char*>("listen"), const_cast<char*>("--domain"),
                              const_cast<char*>(domainText.c_str()), nullptr};
        bench_run_rounds("kit, sessions churned", listenArgs, rounds);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << std::endl;
        return 1;
    }
}
