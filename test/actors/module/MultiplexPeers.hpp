#pragma once

// What the multiplex tests with peer processes share: the probe peer they follow, the program
// that records what reaches it from the followed peers, and the removals a peer's actor owes
// that program.

#include "ProbeEndpoints.hpp"
#include "ProbeRecorder.hpp"
#include "TestEnv.hpp"

#include "pelmo/actors/CallbackInfo.hpp"
#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/utils/system.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <csignal>
#include <cstdint>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <signal.h>

namespace pelmo::test {

// The keys every peer shows alive, as reports of a service or configurations of a client.
inline constexpr int32_t shownKeys[] = {1, 2, 9};
// The key a withdrawing peer removes itself before it ends.
inline constexpr int32_t withdrawnKey = 2;

namespace followedPeer {

inline volatile std::sig_atomic_t isStartAsked = 0;
inline volatile std::sig_atomic_t isRemakeAsked = 0;
inline volatile std::sig_atomic_t isEndAsked = 0;

extern "C" inline void askStart(int)
{
    isStartAsked = 1;
}

extern "C" inline void askRemake(int)
{
    isRemakeAsked = 1;
}

extern "C" inline void askEnd(int)
{
    isEndAsked = 1;
}

inline void onSignal(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

inline void waitForSignal(const volatile std::sig_atomic_t& isAsked)
{
    while (isAsked == 0) {
        pelmo::utils::system::msSleep(10);
    }
}

// Until the first of the two is asked.
inline void waitForSignal(const volatile std::sig_atomic_t& isAsked, const volatile std::sig_atomic_t& orIsAsked)
{
    while (isAsked == 0 && orIsAsked == 0) {
        pelmo::utils::system::msSleep(10);
    }
}

}  // namespace followedPeer

// The body of a probe peer's role (args: "service" or "client", service name, "now" or
// "onStart", "keep" or "withdraw", and, for an endpoint that does more than live and end,
// "remake <pause ms>" or "outlive <ms> [<period ms>]"): its session writes "session" once it is up; at once,
// or once SIGUSR1 asks, it makes the actor, shows the shown keys alive and writes "ready <actor
// id>". SIGTERM ends it cleanly, without removing what it showed, but for the withdrawn key
// when asked to withdraw it first. Until "session" is written SIGUSR1 may only come after the
// handlers are in place, which the role puts there first.
// - "remake": once SIGUSR2 asks (unless SIGTERM comes first), the endpoint is released and,
//   after the pause, made again in the same session: a new actor shows the keys and writes
//   a second ready line.
// - "outlive": on SIGTERM the actor's announcement alone goes; its writers stay and show the
//   keys it still shows alive again every period (a millisecond unless given) for the time
//   given, then it ends cleanly.
inline int runFollowedPeer(const std::vector<std::string>& args)
{
    followedPeer::onSignal(SIGUSR1, followedPeer::askStart);
    followedPeer::onSignal(SIGUSR2, followedPeer::askRemake);
    followedPeer::onSignal(SIGTERM, followedPeer::askEnd);
    const bool isService = args.at(0) == "service";
    const std::string& serviceName = args.at(1);
    const bool isWithdrawn = args.at(3) == "withdraw";
    const std::string life = args.size() > 4 ? args.at(4) : "";
    const bool isRemade = life == "remake";
    const bool outlives = life == "outlive";
    if (!life.empty() && !isRemade && !outlives) {
        std::cerr << "unknown life of an endpoint: " << life << std::endl;
        return 2;
    }
    // The pause of a remade endpoint, or how long outliving writers send.
    const int lifeMs = life.empty() ? 0 : std::stoi(args.at(5));
    const int periodMs = outlives && args.size() > 6 ? std::stoi(args.at(6)) : 1;
    // Before the session, which delivers into them until it has ended.
    ProbeRecorder replies;
    CommandRecorder commands;
    pelmo::actors::Session session(testDomain());
    const auto impl = pelmo::actors::SessionImpl::getSessionImpl(session);
    std::cout << "session" << std::endl;
    if (args.at(2) != "now") {
        followedPeer::waitForSignal(followedPeer::isStartAsked);
    }
    pelmo::actors::SimpleActorPtr actor;
    const auto show = [&](int32_t key, bool isRemoved) {
        if (isService) {
            actor->sender<M_Probe::SenderIClient>()->ReportChannel(key, M_Probe::ChannelType{1.0 * key, true},
                                                                   isRemoved);
        } else {
            actor->sender<M_Probe::SenderIService>()->ConfigGain(key, 1.0 * key, isRemoved);
        }
    };
    const auto make = [&] {
        actor = isService ? M_Probe::createServiceActor(impl, serviceName, commands)
                          : M_Probe::createClientActor(impl, serviceName, replies);
        for (const int32_t key : shownKeys) {
            show(key, false);
        }
        std::cout << "ready " << actor->actorId() << std::endl;
    };
    make();
    if (isRemade) {
        followedPeer::waitForSignal(followedPeer::isRemakeAsked, followedPeer::isEndAsked);
        if (followedPeer::isEndAsked == 0) {
            M_Probe::releaseActor(std::move(actor));
            pelmo::utils::system::msSleep(lifeMs);
            make();
        }
    }
    followedPeer::waitForSignal(followedPeer::isEndAsked);
    if (isWithdrawn) {
        show(withdrawnKey, true);
    }
    if (outlives) {
        pelmo_intern::ActorInfo announcement;
        announcement.actorId(actor->actorId());
        impl->disposeActorInfo(announcement);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(lifeMs);
        while (std::chrono::steady_clock::now() < until) {
            for (const int32_t key : shownKeys) {
                if (!isWithdrawn || key != withdrawnKey) {
                    show(key, false);
                }
            }
            pelmo::utils::system::msSleep(periodMs);
        }
    }
    return 0;
}

// What reaches the program from the followed peers, in order.
struct Delivery {
    std::string serviceName;
    std::string sendingActor;
    int32_t key;
    bool isRemoved;
    std::chrono::steady_clock::time_point at;
};

// The program behind both sides' multiplexed endpoints: records what reaches it, then hands
// each delivery to `handle` on the delivering thread, where a test holds or slows it.
class FollowingProgram : public M_Probe::IClient, public M_Probe::IService {
public:
    explicit FollowingProgram(std::function<void(const Delivery&)> handle) : m_handle(std::move(handle)) {}

    void ReportChannel(int32_t KeyChannel, const M_Probe::ChannelType&, bool IsRemoved) override
    {
        receive(KeyChannel, IsRemoved);
    }
    void ConfigGain(int32_t KeyChannel, double, bool IsRemoved) override { receive(KeyChannel, IsRemoved); }

    std::vector<Delivery> deliveries() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_deliveries;
    }

private:
    void receive(int32_t key, bool isRemoved)
    {
        const pelmo::actors::CallbackInfo info = pelmo::actors::CallbackInfo::current();
        const Delivery delivery{info.serviceName, info.sendingActor, key, isRemoved, std::chrono::steady_clock::now()};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_deliveries.push_back(delivery);
        }
        m_handle(delivery);
    }

    const std::function<void(const Delivery&)> m_handle;
    mutable std::mutex m_mutex;
    std::vector<Delivery> m_deliveries;
};

// The deliveries of one key from one sending actor, in order.
inline std::vector<Delivery> deliveriesOf(const std::vector<Delivery>& deliveries, const std::string& sendingActor,
                                          int32_t key)
{
    std::vector<Delivery> ofKey;
    for (const Delivery& d : deliveries) {
        if (d.sendingActor == sendingActor && d.key == key) {
            ofKey.push_back(d);
        }
    }
    return ofKey;
}

// The lives of one key of one sending actor as the program saw them, in order: data after a
// removal begins a new life.
inline std::vector<std::vector<Delivery>> livesOf(const std::vector<Delivery>& ofKey)
{
    std::vector<std::vector<Delivery>> lives;
    for (const Delivery& d : ofKey) {
        if (lives.empty() || (!d.isRemoved && lives.back().back().isRemoved)) {
            lives.emplace_back();
        }
        lives.back().push_back(d);
    }
    return lives;
}

// What is off in the lives of one key of one sending actor as the program saw them, empty when
// nothing is: each life was handed alive, then removed exactly once, and there were at most
// `maxLives` of them. No peer shows a key again once it is removed: a key has a later life only
// where the core ended the instance's life itself, its writer dropped and found again.
inline std::string offLives(const std::vector<Delivery>& ofKey, std::size_t maxLives)
{
    const auto removals = std::count_if(ofKey.begin(), ofKey.end(), [](const Delivery& d) { return d.isRemoved; });
    if (removals == static_cast<long>(ofKey.size())) {
        return removals == 0 ? "never handed alive"
                             : "removed " + std::to_string(removals) + " times, never handed alive";
    }
    const auto lives = livesOf(ofKey);
    if (maxLives == 1 && (lives.front().front().isRemoved || lives.size() > 1)) {
        return "handed data after a removal";
    }
    if (lives.front().front().isRemoved) {
        return "removed before it was handed alive";
    }
    if (lives.size() > maxLives) {
        return "handed alive in " + std::to_string(lives.size()) + " lives, over " + std::to_string(maxLives);
    }
    for (std::size_t i = 0; i < lives.size(); ++i) {
        const auto ofLife =
            std::count_if(lives[i].begin(), lives[i].end(), [](const Delivery& d) { return d.isRemoved; });
        if (ofLife != 1) {
            return "removed " + std::to_string(ofLife) + " times after its data" +
                   (maxLives == 1 ? "" : " in life " + std::to_string(i + 1));
        }
    }
    return "";
}

// What is off in the life of one key of one sending actor, which has one life.
inline std::string offLife(const std::vector<Delivery>& ofKey)
{
    return offLives(ofKey, 1);
}

// The removals that `sendingActor` owes the program: every key it showed alive must end
// removed, once after the last data of each of its lives, of which it has at most `maxLives`.
// Returns what is off, empty when nothing is.
inline std::string offRemovals(const std::vector<Delivery>& deliveries, const std::string& sendingActor,
                               std::size_t maxLives = 1)
{
    std::string off;
    for (const int32_t key : shownKeys) {
        const std::string why = offLives(deliveriesOf(deliveries, sendingActor, key), maxLives);
        if (!why.empty()) {
            off += " key " + std::to_string(key) + " " + why + ";";
        }
    }
    return off;
}

}  // namespace pelmo::test
