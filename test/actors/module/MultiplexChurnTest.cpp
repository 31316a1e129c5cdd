// Peers of a module come and go under a few service names, one after the other on each name,
// killed, ended cleanly or after withdrawing a key, some back before the actor of the one
// before has ended, while a multiplex actor follows them and the program's callbacks are slow
// at random, holding the monitor's dispatcher for seconds now and then. Whatever the order,
// every key a peer's actor handed the program alive reaches it removed once, after its last
// data, and once the last peers have gone the multiplex actor keeps no actor.
//
// PELMO_CHURN_SECONDS sets how long the peers of each side come and go (a short while for the
// suite); PELMO_CHURN_SEED repeats the schedule of a run, whose seed each case prints.

#include "EndsFirst.hpp"
#include "LogCapture.hpp"
#include "MultiplexPeers.hpp"
#include "PeerProcess.hpp"
#include "ProbeEndpoints.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "pelmo/actors/MonitorSession.hpp"
#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionImpl.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <signal.h>

PELMO_PEER_ROLE(churnPeer)
{
    return pelmo::test::runFollowedPeer(args);
}

namespace {

using pelmo::actors::MultiplexActorPtr;
using pelmo::actors::SessionImpl;
using pelmo::test::Delivery;
using pelmo::test::PeerProcess;
using pelmo::test::waitUntil;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int namesFollowed = 6;
// A peer lives this long after its ready line, at random, unless the churn ends first: half of
// them a short life, up to the first, the others up to the second. The next one of its name
// starts a pause later.
constexpr milliseconds shortestLife{200};
constexpr milliseconds longestShortLife{2000};
constexpr milliseconds longestLife{8000};
constexpr milliseconds longestPause{3000};
// Long enough for the keys to reach the program: the monitor's dispatcher, which hands on the
// registry's news of the peer as well, was free this long in the peer's life, time enough for
// that news, the refresh that follows it and the match of the actor it makes.
constexpr milliseconds livedLongEnough{4000};
// What a peer, the end of the churn and the multiplex actor's last removals get at most.
constexpr seconds peerBound{60};
constexpr seconds endBound{60};

seconds churnTime()
{
    const char* value = std::getenv("PELMO_CHURN_SECONDS");
    return seconds(value != nullptr ? std::max(1, std::atoi(value)) : 12);
}

unsigned churnSeed()
{
    const char* value = std::getenv("PELMO_CHURN_SEED");
    return value != nullptr ? static_cast<unsigned>(std::strtoul(value, nullptr, 10)) : std::random_device{}();
}

// One of the run's streams of random numbers: each lane's and the program's.
std::mt19937 randomOf(unsigned seed, unsigned stream)
{
    std::seed_seq seeds{seed, stream};
    return std::mt19937(seeds);
}

// How long the program takes over a delivery: most return at once, some take up to 300 ms,
// and now and then one holds the dispatcher for 1 to 3 s. Where many peers deliver, the
// dispatcher falls behind for a while, the registry's news with it; what the program took is
// kept, to tell how long the dispatcher was free.
class Slowness {
public:
    explicit Slowness(std::mt19937 random) : m_random(std::move(random)) {}

    void take()
    {
        const milliseconds time = draw();
        if (time == milliseconds(0)) {
            return;
        }
        const Clock::time_point from = Clock::now();
        std::this_thread::sleep_for(time);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_taken.push_back({from, Clock::now()});
    }
    // From now on every delivery returns at once: for the end, which waits for them.
    void calm()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_isCalm = true;
    }
    int holds() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(std::count_if(m_taken.begin(), m_taken.end(), [](const Taken& taken) {
            return taken.to - taken.from >= seconds(1);
        }));
    }
    // How long the dispatcher was free of the program between `from` and `to`.
    Clock::duration freeWithin(Clock::time_point from, Clock::time_point to) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Clock::duration free = to - from;
        for (const Taken& taken : m_taken) {
            free -= std::max<Clock::duration>(Clock::duration(0), std::min(to, taken.to) - std::max(from, taken.from));
        }
        return free;
    }

private:
    milliseconds draw()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const int kind = std::uniform_int_distribution<int>(0, 99)(m_random);
        if (m_isCalm || kind < 75) {
            return milliseconds(0);
        }
        if (kind < 95) {
            return milliseconds(std::uniform_int_distribution<int>(0, 300)(m_random));
        }
        return milliseconds(std::uniform_int_distribution<int>(1000, 3000)(m_random));
    }

    struct Taken {
        Clock::time_point from;
        Clock::time_point to;
    };

    mutable std::mutex m_mutex;
    std::mt19937 m_random;
    bool m_isCalm = false;
    std::vector<Taken> m_taken;
};

enum class Side { Client, Service };
enum class End { Killed, Clean, WithdrawsFirst };

const char* textOf(End end)
{
    switch (end) {
    case End::Killed:
        return "killed";
    case End::Clean:
        return "ends cleanly";
    case End::WithdrawsFirst:
        return "withdraws a key and ends";
    }
    return "?";
}

struct Peer {
    std::string name;
    End end;
    milliseconds life;
    std::unique_ptr<PeerProcess> process;
    Clock::time_point upAt;
    std::optional<Clock::time_point> askedAt;
    std::optional<Clock::time_point> readyAt;
    std::optional<Clock::time_point> endedAt;
    std::string actor;

    bool hasLivedLongEnough(const Slowness& slowness) const
    {
        return readyAt && endedAt && slowness.freeWithin(*readyAt, *endedAt) >= livedLongEnough;
    }
};

// The peers of one service name: one at a time, and the next one up beside it, waiting to be
// asked to start, so that its process's start-up does not delay it. Each lane draws its own
// schedule, which the other lanes' timing leaves the same for a seed.
struct Lane {
    std::string name;
    std::mt19937 random;
    Peer* spare = nullptr;
    Peer* current = nullptr;
    Clock::time_point nextStartAt;
};

// Starts and ends the peers of every lane as their time comes, on a schedule drawn from the
// seed, and notes when each was ready and ended.
class Churn {
public:
    Churn(Side side, unsigned seed, Clock::time_point start) : m_side(side), m_start(start)
    {
        for (int i = 0; i < namesFollowed; ++i) {
            Lane lane{std::string("mxChurn") + (side == Side::Client ? "S" : "C") + std::to_string(i),
                      randomOf(seed, static_cast<unsigned>(i)), nullptr, nullptr, start};
            lane.nextStartAt += pause(lane);
            m_lanes.push_back(std::move(lane));
        }
    }

    // Moves every lane on: while churning, peers keep coming; afterwards each lane's last peer
    // ends as soon as it is ready. A failure stops it, and failure() names it.
    void step(bool isChurning)
    {
        for (Lane& lane : m_lanes) {
            if (!m_failure.empty()) {
                return;
            }
            if (isChurning && lane.spare == nullptr) {
                lane.spare = startSpare(lane);
            }
            if (lane.current != nullptr) {
                moveOn(lane, isChurning);
            } else if (isChurning && Clock::now() >= lane.nextStartAt) {
                askToStart(lane);
            }
            if (!isChurning && lane.spare != nullptr) {
                lane.spare->process->kill();
                lane.spare = nullptr;
            }
        }
    }

    // Whether no lane has a peer that is still to end.
    bool isQuiet() const
    {
        return std::all_of(m_lanes.begin(), m_lanes.end(), [](const Lane& lane) { return lane.current == nullptr; });
    }

    const std::string& failure() const { return m_failure; }
    const std::vector<Lane>& lanes() const { return m_lanes; }
    const std::vector<std::unique_ptr<Peer>>& peers() const { return m_peers; }

    // What is off with the exit of the peers that were asked to end cleanly, empty when
    // nothing is.
    std::string offExits()
    {
        std::string off;
        for (const auto& peer : m_peers) {
            if (peer->endedAt && peer->end != End::Killed) {
                const int code = peer->process->waitForExit(peerBound);
                if (code != 0) {
                    off += "\n  " + describe(*peer) + ": exit " + std::to_string(code);
                }
            }
        }
        return off;
    }

    // The time of `at` in the run, in seconds, for the messages.
    std::string timeOf(Clock::time_point at) const
    {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", std::chrono::duration<double>(at - m_start).count());
        return text;
    }

    // The names that one of `lines` is about, each with its peers, one a line.
    std::string peersOf(const std::vector<std::string>& lines) const
    {
        std::string peers;
        for (const Lane& lane : m_lanes) {
            const std::string quoted = "\"" + lane.name + "\"";
            if (std::none_of(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(quoted) != std::string::npos; })) {
                continue;
            }
            peers += "\n  the peers of " + lane.name + ":";
            for (const auto& peer : m_peers) {
                if (peer->askedAt && peer->name == lane.name) {
                    peers += "\n    " + describe(*peer);
                }
            }
        }
        return peers;
    }

    std::string describe(const Peer& peer) const
    {
        std::string text = peer.name + " actor " + (peer.actor.empty() ? "?" : peer.actor) + " (" + textOf(peer.end);
        text += peer.readyAt ? ", ready at " + timeOf(*peer.readyAt) + " s" : ", never ready";
        text += peer.endedAt ? ", ended at " + timeOf(*peer.endedAt) + " s)" : ")";
        return text;
    }

private:
    Peer* startSpare(Lane& lane)
    {
        const End end = static_cast<End>(std::uniform_int_distribution<int>(0, 2)(lane.random));
        const bool isShort = std::bernoulli_distribution(0.5)(lane.random);
        const milliseconds life(std::uniform_int_distribution<int>(
            isShort ? shortestLife.count() : longestShortLife.count(),
            isShort ? longestShortLife.count() : longestLife.count())(lane.random));
        auto peer = std::make_unique<Peer>();
        peer->name = lane.name;
        peer->end = end;
        peer->life = life;
        peer->upAt = Clock::now();
        peer->process = std::make_unique<PeerProcess>(
            "churnPeer", std::vector<std::string>{m_side == Side::Client ? "service" : "client", lane.name, "onStart",
                                                  end == End::WithdrawsFirst ? "withdraw" : "keep"});
        m_peers.push_back(std::move(peer));
        return m_peers.back().get();
    }

    // SIGUSR1 ends a peer whose handler is not in place yet: the spare is asked once its
    // session is up.
    void askToStart(Lane& lane)
    {
        Peer& spare = *lane.spare;
        if (hasEnded(spare, "before it was asked to start")) {
            return;
        }
        const auto lines = spare.process->lines();
        if (std::find(lines.begin(), lines.end(), "session") == lines.end()) {
            if (Clock::now() - spare.upAt > peerBound) {
                m_failure = "a peer of " + spare.name + " had no session " + std::to_string(peerBound.count()) +
                            " s after it started";
            }
            return;
        }
        if (::kill(spare.process->pid(), SIGUSR1) != 0) {
            m_failure = "a peer of " + spare.name + " could not be asked to start";
            return;
        }
        spare.askedAt = Clock::now();
        lane.current = &spare;
        lane.spare = nullptr;
    }

    void moveOn(Lane& lane, bool isChurning)
    {
        Peer& peer = *lane.current;
        if (hasEnded(peer, "before it was asked to end")) {
            return;
        }
        if (!peer.readyAt) {
            for (const std::string& line : peer.process->lines()) {
                if (line.rfind("ready ", 0) == 0) {
                    peer.readyAt = Clock::now();
                    peer.actor = line.substr(6);
                    break;
                }
            }
            if (!peer.readyAt && Clock::now() - *peer.askedAt > peerBound) {
                m_failure = describe(peer) + " was not ready " + std::to_string(peerBound.count()) +
                            " s after it was asked to start";
            }
            return;
        }
        if (isChurning && Clock::now() < *peer.readyAt + peer.life) {
            return;
        }
        if (peer.end == End::Killed) {
            peer.process->kill();
        } else if (::kill(peer.process->pid(), SIGTERM) != 0) {
            m_failure = describe(peer) + " could not be asked to end";
            return;
        }
        peer.endedAt = Clock::now();
        lane.current = nullptr;
        lane.nextStartAt = *peer.endedAt + pause(lane);
    }

    bool hasEnded(Peer& peer, const char* when)
    {
        const int code = peer.process->waitForExit(milliseconds(0));
        if (code != -1) {
            m_failure = describe(peer) + " ended " + when + ": exit " + std::to_string(code);
        }
        return code != -1;
    }

    static milliseconds pause(Lane& lane)
    {
        return milliseconds(std::uniform_int_distribution<int>(0, longestPause.count())(lane.random));
    }

    const Side m_side;
    const Clock::time_point m_start;
    std::vector<Lane> m_lanes;
    std::vector<std::unique_ptr<Peer>> m_peers;
    std::string m_failure;
};

struct ChurnCase {
    // The multiplex actor's side: a client follows services, a service follows clients.
    Side side;
    const char* name;
};

void PrintTo(const ChurnCase& c, std::ostream* os)
{
    *os << c.name;
}

class MultiplexChurn : public ::testing::TestWithParam<ChurnCase> {
protected:
    bool isServiceSide() const { return GetParam().side == Side::Service; }

    MultiplexActorPtr follow(const std::shared_ptr<SessionImpl>& monitorImpl,
                             pelmo::test::FollowingProgram& program) const
    {
        return isServiceSide() ? M_Probe::createServiceMultiplex(monitorImpl, program)
                               : M_Probe::createClientMultiplex(monitorImpl, program);
    }

    // The names on which the monitor still keeps an actor or a registry still lists a peer,
    // empty once every peer and its actor are gone.
    std::string leftOn(const Churn& churn, const std::shared_ptr<SessionImpl>& monitorImpl) const
    {
        std::string left;
        for (const Lane& lane : churn.lanes()) {
            const auto listed = [&](const std::shared_ptr<SessionImpl>& impl) {
                return !(isServiceSide() ? impl->findRunningClients(lane.name, M_Probe::moduleName)
                                         : impl->findRunningServices(lane.name, M_Probe::moduleName))
                            .empty();
            };
            if (monitorImpl->findActor(lane.name, isServiceSide(), M_Probe::moduleName) != nullptr) {
                left += " " + lane.name + ": an actor;";
            }
            if (listed(monitorImpl) || listed(witnessImpl)) {
                left += " " + lane.name + ": a peer listed;";
            }
        }
        return left;
    }

    // Every key of every peer as the program saw it, against what the peer did: the lines of
    // the actor/key pairs that are off, with what reached the program for them; empty when
    // none is.
    static std::string offKeys(const Churn& churn, const Slowness& slowness, const std::vector<Delivery>& deliveries)
    {
        std::map<std::string, const Peer*> peerOf;
        for (const auto& peer : churn.peers()) {
            if (!peer->actor.empty()) {
                peerOf[peer->actor] = peer.get();
            }
        }
        std::map<std::pair<std::string, int32_t>, std::vector<Delivery>> lives;
        for (const auto& [actor, peer] : peerOf) {
            for (const int32_t key : pelmo::test::shownKeys) {
                lives[{actor, key}];
            }
        }
        for (const Delivery& d : deliveries) {
            lives[{d.sendingActor, d.key}].push_back(d);
        }
        std::string off;
        for (const auto& [actorAndKey, life] : lives) {
            const auto& [actor, key] = actorAndKey;
            const auto peer = peerOf.find(actor);
            std::string why;
            if (peer == peerOf.end()) {
                why = "sent by no peer";
            } else if (std::find(std::begin(pelmo::test::shownKeys), std::end(pelmo::test::shownKeys), key) ==
                       std::end(pelmo::test::shownKeys)) {
                why = "never shown by its peer";
            } else if (life.empty()) {
                why = peer->second->hasLivedLongEnough(slowness)
                          ? "never handed alive, though the dispatcher was free " +
                                std::to_string(std::chrono::duration_cast<milliseconds>(
                                                   slowness.freeWithin(*peer->second->readyAt, *peer->second->endedAt))
                                                   .count()) +
                                " ms in its peer's life"
                          : "";
            } else {
                why = pelmo::test::offLife(life);
            }
            for (const Delivery& d : life) {
                if (why.empty() && d.serviceName != peer->second->name) {
                    why = "handed as of " + d.serviceName;
                }
            }
            if (why.empty()) {
                continue;
            }
            off += "\n  " + (peer != peerOf.end() ? churn.describe(*peer->second) : "actor " + actor) + " key " +
                   std::to_string(key) + ": " + why + "; handed:";
            for (const Delivery& d : life) {
                off += std::string(d.isRemoved ? " removed@" : " alive@") + churn.timeOf(d.at);
            }
        }
        return off;
    }

    // Sees the peers come and go on a dispatcher of its own, which the program never holds.
    std::shared_ptr<pelmo::actors::Session> witness =
        std::make_shared<pelmo::actors::Session>(pelmo::test::testDomain());
    std::shared_ptr<SessionImpl> witnessImpl = SessionImpl::getSessionImpl(*witness);
};

TEST_P(MultiplexChurn, HandsEveryRemovalOnceAndKeepsNoActorOfPeersGone)
{
    const unsigned seed = churnSeed();
    const seconds churning = churnTime();
    std::cout << "churn seed " << seed << " (PELMO_CHURN_SEED=" << seed << " repeats its schedule), "
              << churning.count() << " s" << std::endl;
    RecordProperty("seed", std::to_string(seed));
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Debug);

    // Before the monitor session, which delivers into them until it has ended.
    Slowness slowness(randomOf(seed, namesFollowed));
    pelmo::test::FollowingProgram program([&slowness](const Delivery&) { slowness.take(); });
    auto monitor = std::make_unique<pelmo::actors::MonitorSession>(pelmo::test::testDomain());
    std::shared_ptr<SessionImpl> monitorImpl = SessionImpl::getSessionImpl(*monitor);
    MultiplexActorPtr multiplex = follow(monitorImpl, program);
    const pelmo::test::EndsFirst ends([&] {
        slowness.calm();
        M_Probe::releaseActor(std::move(multiplex));
        monitorImpl.reset();
        monitor.reset();
    });

    const auto start = Clock::now();
    Churn churn(GetParam().side, seed, start);
    const auto churnEnd = start + churning;
    for (;;) {
        const bool isChurning = Clock::now() < churnEnd;
        churn.step(isChurning);
        if (!churn.failure().empty() || (!isChurning && churn.isQuiet())) {
            break;
        }
        ASSERT_LT(Clock::now(), churnEnd + 2 * peerBound) << "the churn did not end";
        std::this_thread::sleep_for(milliseconds(10));
    }
    ASSERT_TRUE(churn.failure().empty()) << churn.failure() << " (seed " << seed << ")";
    const auto lastEnd = Clock::now();
    const std::string offExits = churn.offExits();
    EXPECT_TRUE(offExits.empty()) << "peers asked to end cleanly that did not (seed " << seed << "):" << offExits;

    // The last actor has ended once no registry lists a peer any more, the monitor finds no
    // actor on any name, and each removal of an actor the multiplex thread began is done.
    const auto isEnded = [&] {
        return leftOn(churn, monitorImpl).empty() && log.count("Remove actor: ") == log.count("Remove actor DONE");
    };
    const bool isEverythingEnded = waitUntil(isEnded, endBound, milliseconds(20));
    const auto deliveries = program.deliveries();
    const auto started = std::count_if(churn.peers().begin(), churn.peers().end(),
                                       [](const auto& peer) { return peer->askedAt.has_value(); });
    std::cout << started << " peers started, " << deliveries.size() << " deliveries, " << slowness.holds()
              << " holds of the dispatcher, " << log.count("twice ignored")
              << " warnings of a name listed twice, " << log.count("again; its actor stays")
              << " names taken up again before their actor ended, " << log.count("Remove actor: ")
              << " actors removed; the last ones ended "
              << std::chrono::duration_cast<milliseconds>(Clock::now() - lastEnd).count()
              << " ms after the last peers" << std::endl;

    EXPECT_TRUE(isEverythingEnded) << "left " << endBound.count() << " s after the last peers ended (seed " << seed
                                   << "):" << leftOn(churn, monitorImpl) << " removals of actors begun "
                                   << log.count("Remove actor: ") << ", done " << log.count("Remove actor DONE");
    const std::string offKeys = MultiplexChurn::offKeys(churn, slowness, deliveries);
    EXPECT_TRUE(offKeys.empty()) << "keys the program saw wrong (seed " << seed << "; times in s since the start):"
                           << offKeys;
    std::vector<std::string> bounded;
    for (const std::string& line : log.lines()) {
        if (line.find("writers still match") != std::string::npos) {
            bounded.push_back(line);
        }
    }
    std::string boundedText;
    for (const std::string& line : bounded) {
        boundedText += "\n  " + line;
    }
    EXPECT_TRUE(bounded.empty()) << "actors ended by the bound on their writers (seed " << seed << "):" << boundedText
                                 << churn.peersOf(bounded);
}

INSTANTIATE_TEST_SUITE_P(Sides, MultiplexChurn,
                         ::testing::Values(ChurnCase{Side::Client, "ClientFollowsServices"},
                                           ChurnCase{Side::Service, "ServiceFollowsClients"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
