// Peers of a module come and go under a few service names, one after the other on each name,
// killed, ended cleanly or after withdrawing a key, some back before the actor of the one
// before has ended, some ending their endpoint and making it again in the same session, and
// now and then one whose writers outlive its announcement and send fast, some ten times faster
// than the program takes over their samples, while a multiplex
// actor follows them and the program's callbacks are slow at random, holding the monitor's
// dispatcher for seconds now and then. Whatever the order, every key a peer's actor handed the
// program alive reaches it removed once, after its last data, and once the last peers have
// gone the multiplex actor keeps no actor. Only a writer that outlives its announcement past
// the bound ends its actor with a warning, once.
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
#include "pelmo/actors/MultiplexActorThread.hpp"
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
// A remade endpoint is released a part of its life after its ready line, and made again at
// once or after a pause of up to this.
constexpr milliseconds longestRemakePause{1500};
// A writer that outlives its announcement sends this long after it, at random: on both sides
// of the bound that the multiplex actor gives the left peers' writers.
constexpr milliseconds shortestOutliving{2000};
constexpr milliseconds longestOutliving{8000};
static_assert(shortestOutliving < pelmo::actors::MultiplexActorThread::leftWritersBound &&
              pelmo::actors::MultiplexActorThread::leftWritersBound < longestOutliving);
// Such a writer shows the keys every 1 to this many milliseconds; every other one outpaces the
// program, which takes ten times as long over each of its samples as the writer between two,
// whatever the slowness, from its announcement's end until its process exits. Each take of its
// data then finds more than the last, until the bound cuts it off; where the registry's news of
// the end waits behind such a take, the bound comes late, and what is left once the writer has
// gone is taken quickly. Those send past the bound, most of them long enough to be cut off.
constexpr int longestOutlivingPeriod = 4;
constexpr int outpacing = 10;
constexpr milliseconds shortestOutpacingOutliving =
    pelmo::actors::MultiplexActorThread::leftWritersBound + milliseconds(1000);
constexpr milliseconds longestOutpacingOutliving{12000};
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
// kept, to tell how long the dispatcher was free. Once it took a while, it returns at once for
// as long again: slow half the time at most, it catches up with a writer that sends every
// millisecond, which would else pile up hours of deliveries.
class Slowness {
public:
    explicit Slowness(std::mt19937 random) : m_random(std::move(random)) {}

    void take(const Delivery& delivery)
    {
        const std::optional<std::chrono::microseconds> outpaced = outpacedBy(delivery.sendingActor);
        const std::chrono::microseconds time = outpaced ? *outpaced : draw();
        if (time == milliseconds(0)) {
            return;
        }
        const Clock::time_point from = Clock::now();
        std::this_thread::sleep_for(time);
        std::lock_guard<std::mutex> lock(m_mutex);
        const Clock::time_point to = Clock::now();
        m_taken.push_back({from, to});
        if (!outpaced) {
            m_quickUntil = to + (to - from);
        }
    }
    // From now on each sample of `actor` takes `time`, until calm(); none lets it go.
    void outpace(const std::string& actor, std::optional<std::chrono::microseconds> time)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (time) {
            m_outpaced[actor] = *time;
        } else {
            m_outpaced.erase(actor);
        }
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
    std::optional<std::chrono::microseconds> outpacedBy(const std::string& actor) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto outpaced = m_outpaced.find(actor);
        if (m_isCalm || outpaced == m_outpaced.end()) {
            return std::nullopt;
        }
        return outpaced->second;
    }
    milliseconds draw()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const int kind = std::uniform_int_distribution<int>(0, 99)(m_random);
        if (m_isCalm || kind < 75 || Clock::now() < m_quickUntil) {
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
    Clock::time_point m_quickUntil;
    std::vector<Taken> m_taken;
    std::map<std::string, std::chrono::microseconds> m_outpaced;
};

enum class Side { Client, Service };
// How a peer ends: killed, or asked by SIGTERM. One whose writers outlive its announcement
// sends on for a while after SIGTERM and only then ends.
enum class End { Killed, Clean, WithdrawsFirst, Outlives };

const char* textOf(End end)
{
    switch (end) {
    case End::Killed:
        return "killed";
    case End::Clean:
        return "ends cleanly";
    case End::WithdrawsFirst:
        return "withdraws a key and ends";
    case End::Outlives:
        return "its writers outlive its announcement";
    }
    return "?";
}

// One actor of a peer, from its ready line until the test asked the peer to release it or to
// end: a remade endpoint has two, one after the other.
struct ActorLife {
    std::string id;
    Clock::time_point readyAt;
    std::optional<Clock::time_point> endedAt;

    bool hasLivedLongEnough(const Slowness& slowness) const
    {
        return endedAt && slowness.freeWithin(readyAt, *endedAt) >= livedLongEnough;
    }
};

struct Peer {
    std::string name;
    End end;
    // How long each of its actors lives after its ready line: a remade endpoint's life is
    // split between its two.
    std::vector<milliseconds> lives;
    // The pause of a remade endpoint between its two actors.
    milliseconds remakePause{0};
    // How long the writers that outlive the announcement send, how often, and whether the
    // program takes ten times as long over each sample.
    milliseconds outliving{0};
    milliseconds outlivingPeriod{1};
    bool isOutpacing = false;
    std::unique_ptr<PeerProcess> process;
    Clock::time_point upAt;
    std::optional<Clock::time_point> askedAt;
    std::optional<Clock::time_point> remakeAskedAt;
    std::optional<Clock::time_point> endedAt;
    // Noted for a peer whose writers outlive its announcement only.
    std::optional<Clock::time_point> exitedAt;
    std::vector<ActorLife> actors;

    bool isRemade() const { return lives.size() > 1; }
    // Whether its writers have sent past its announcement.
    bool hasOutlived() const { return end == End::Outlives && endedAt.has_value(); }
};

// The peers of one service name: one at a time, and the next one up beside it, waiting to be
// asked to start, so that its process's start-up does not delay it. Each lane draws its own
// schedule, which the other lanes' timing leaves the same for a seed.
struct Lane {
    std::string name;
    std::mt19937 random;
    Peer* spare = nullptr;
    Peer* current = nullptr;
    // A peer asked to end whose writers outlive its announcement, until its process has
    // exited: the actor of the next peer of the name would be handed their data.
    Peer* outliving = nullptr;
    Clock::time_point nextStartAt;
};

// A warning of an actor ended by the bound on its writers, given after one look of the test
// and seen by the next.
struct BoundWarning {
    std::string line;
    Clock::time_point after;
    Clock::time_point seenAt;
};

// The warnings of actors ended by the bound on their writers, as the test sees them come.
class BoundWarnings {
public:
    explicit BoundWarnings(const pelmo::test::LogCapture& log) : m_log(log), m_lookedAt(Clock::now()) {}

    // Notes the warnings given since the last look. Each look walks the whole log: looks
    // come 100 ms apart at the least.
    void look()
    {
        const Clock::time_point now = Clock::now();
        if (now < m_lookedAt + milliseconds(100)) {
            return;
        }
        std::size_t index = 0;
        for (const std::string& line : m_log.lines()) {
            if (line.find("writers still match") != std::string::npos && index++ >= m_seen.size()) {
                m_seen.push_back({line, m_lookedAt, now});
            }
        }
        m_lookedAt = now;
    }
    // Up to the last look.
    const std::vector<BoundWarning>& seen() const { return m_seen; }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> lines;
        for (const BoundWarning& warning : m_seen) {
            lines.push_back(warning.line);
        }
        return lines;
    }

private:
    const pelmo::test::LogCapture& m_log;
    Clock::time_point m_lookedAt;
    std::vector<BoundWarning> m_seen;
};

// Starts and ends the peers of every lane as their time comes, on a schedule drawn from the
// seed, and notes when each of their actors was ready and ended.
class Churn {
public:
    Churn(Side side, unsigned seed, Clock::time_point start, Slowness& slowness)
        : m_side(side), m_start(start), m_slowness(slowness)
    {
        for (int i = 0; i < namesFollowed; ++i) {
            Lane lane{std::string("mxChurn") + (side == Side::Client ? "S" : "C") + std::to_string(i),
                      randomOf(seed, static_cast<unsigned>(i)), nullptr, nullptr, nullptr, start};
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
            if (lane.outliving != nullptr) {
                awaitExit(lane);
            }
            if (isChurning && lane.spare == nullptr) {
                lane.spare = startSpare(lane);
            }
            if (lane.current != nullptr) {
                moveOn(lane, isChurning);
            } else if (isChurning && lane.outliving == nullptr && Clock::now() >= lane.nextStartAt) {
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
        return std::all_of(m_lanes.begin(), m_lanes.end(),
                           [](const Lane& lane) { return lane.current == nullptr && lane.outliving == nullptr; });
    }

    const std::string& failure() const { return m_failure; }
    const std::vector<Lane>& lanes() const { return m_lanes; }
    const std::vector<std::unique_ptr<Peer>>& peers() const { return m_peers; }

    // Whether writers that outlived their announcement sent between `from` and `to`: their
    // samples keep the monitor's dispatcher delivering, the registry's news waiting with them,
    // for a time the program's slowness does not count.
    bool isFloodedWithin(Clock::time_point from, Clock::time_point to) const
    {
        return std::any_of(m_peers.begin(), m_peers.end(), [&](const auto& peer) {
            return peer->hasOutlived() && *peer->endedAt < to &&
                   (!peer->exitedAt || *peer->exitedAt > from);
        });
    }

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

    // What is off with the warnings of actors ended by the bound on their writers, empty when
    // nothing is. Only writers that outlive their announcement hold an actor to the bound, and
    // a peer's hold that one actor once: each warning is of one such peer, given past the
    // bound after it was asked to end, where its writers still matched at the bound. They go
    // before its process exits, and are seen gone `lateWarning` after that at most; once cut
    // off at the bound they stay so, and the warning comes with the end, which may wait on the
    // dispatcher after the exit.
    std::string offWarnings(const std::vector<BoundWarning>& warnings) const
    {
        constexpr seconds lateWarning{2};
        std::vector<const Peer*> warned;
        std::string off;
        for (const BoundWarning& warning : warnings) {
            const Peer* of = nullptr;
            for (const auto& peer : m_peers) {
                const bool isInTime =
                    peer->hasOutlived() &&
                    warning.seenAt >= *peer->endedAt + pelmo::actors::MultiplexActorThread::leftWritersBound &&
                    (!peer->exitedAt || *peer->endedAt + pelmo::actors::MultiplexActorThread::leftWritersBound <=
                                            *peer->exitedAt + lateWarning);
                if (isInTime && warning.line.find("\"" + peer->name + "\"") != std::string::npos &&
                    std::find(warned.begin(), warned.end(), peer.get()) == warned.end() &&
                    (of == nullptr || *peer->endedAt < *of->endedAt)) {
                    of = peer.get();
                }
            }
            if (of != nullptr) {
                warned.push_back(of);
            } else {
                off += "\n  between " + timeOf(warning.after) + " and " + timeOf(warning.seenAt) +
                       " s, of no writer that outlived its announcement then: " + warning.line;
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
        std::string text = peer.name + " (" + textOf(peer.end);
        if (peer.isRemade()) {
            text += ", makes its endpoint again after " + std::to_string(peer.remakePause.count()) + " ms";
        }
        if (peer.end == End::Outlives) {
            text += ", sending " + std::to_string(peer.outliving.count()) + " ms every " +
                    std::to_string(peer.outlivingPeriod.count()) + " ms" +
                    (peer.isOutpacing ? ", outpacing the program" : "");
        }
        text += ")";
        if (peer.actors.empty()) {
            text += ", never ready";
        }
        for (const ActorLife& actor : peer.actors) {
            text += ", actor " + actor.id + " ready at " + timeOf(actor.readyAt) + " s";
            if (actor.endedAt) {
                text += std::string(&actor == &peer.actors.back() ? " ended at " : " released at ") +
                        timeOf(*actor.endedAt) + " s";
            }
        }
        if (peer.remakeAskedAt && peer.actors.size() < 2) {
            text += ", never ready again";
        }
        if (peer.exitedAt) {
            text += ", exited at " + timeOf(*peer.exitedAt) + " s";
        }
        return text;
    }

private:
    Peer* startSpare(Lane& lane)
    {
        // One in six remakes its endpoint, one in six has writers that outlive its
        // announcement; the others end one of the three ways at even odds, as a remade one.
        const int kind = std::uniform_int_distribution<int>(0, 5)(lane.random);
        const bool isRemade = kind == 0;
        const End end = kind == 1 ? End::Outlives : static_cast<End>(std::uniform_int_distribution<int>(0, 2)(lane.random));
        const bool isShort = std::bernoulli_distribution(0.5)(lane.random);
        const milliseconds life(std::uniform_int_distribution<int>(
            isShort ? shortestLife.count() : longestShortLife.count(),
            isShort ? longestShortLife.count() : longestLife.count())(lane.random));
        auto peer = std::make_unique<Peer>();
        peer->name = lane.name;
        peer->end = end;
        peer->lives = {life};
        std::vector<std::string> args{m_side == Side::Client ? "service" : "client", lane.name, "onStart",
                                      end == End::WithdrawsFirst ? "withdraw" : "keep"};
        if (isRemade) {
            // Released at any point of its life, the moment it is ready too, and made again at
            // once a third of the time.
            const milliseconds first(std::uniform_int_distribution<int>(0, life.count())(lane.random));
            peer->lives = {first, life - first};
            peer->remakePause = std::bernoulli_distribution(1.0 / 3)(lane.random)
                                    ? milliseconds(0)
                                    : milliseconds(std::uniform_int_distribution<int>(
                                          1, longestRemakePause.count())(lane.random));
            args.insert(args.end(), {"remake", std::to_string(peer->remakePause.count())});
        } else if (end == End::Outlives) {
            peer->isOutpacing = std::bernoulli_distribution(0.5)(lane.random);
            const auto [shortest, longest] = peer->isOutpacing
                                                 ? std::pair(shortestOutpacingOutliving, longestOutpacingOutliving)
                                                 : std::pair(shortestOutliving, longestOutliving);
            peer->outliving =
                milliseconds(std::uniform_int_distribution<int>(shortest.count(), longest.count())(lane.random));
            peer->outlivingPeriod =
                milliseconds(std::uniform_int_distribution<int>(1, longestOutlivingPeriod)(lane.random));
            args.insert(args.end(), {"outlive", std::to_string(peer->outliving.count()),
                                     std::to_string(peer->outlivingPeriod.count())});
        }
        peer->upAt = Clock::now();
        peer->process = std::make_unique<PeerProcess>("churnPeer", args);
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
        // A ready line for its first actor, and one more for the actor it makes again.
        const std::size_t readies = peer.remakeAskedAt ? 2 : 1;
        if (peer.actors.size() < readies) {
            noteReady(peer);
            const Clock::time_point askedAt = peer.remakeAskedAt ? *peer.remakeAskedAt : *peer.askedAt;
            if (peer.actors.size() < readies && Clock::now() - askedAt > peerBound) {
                m_failure = describe(peer) + " was not ready " + std::to_string(peerBound.count()) + " s after it was " +
                            (peer.remakeAskedAt ? "asked to make its endpoint again" : "asked to start");
            }
            return;
        }
        ActorLife& actor = peer.actors.back();
        if (isChurning && Clock::now() < actor.readyAt + peer.lives.at(peer.actors.size() - 1)) {
            return;
        }
        // Made again while churning only: afterwards a peer ends with the actor it has.
        if (isChurning && peer.actors.size() < peer.lives.size()) {
            if (::kill(peer.process->pid(), SIGUSR2) != 0) {
                m_failure = describe(peer) + " could not be asked to make its endpoint again";
                return;
            }
            peer.remakeAskedAt = Clock::now();
            actor.endedAt = peer.remakeAskedAt;
            return;
        }
        if (peer.end == End::Killed) {
            peer.process->kill();
        } else if (::kill(peer.process->pid(), SIGTERM) != 0) {
            m_failure = describe(peer) + " could not be asked to end";
            return;
        }
        peer.endedAt = Clock::now();
        actor.endedAt = peer.endedAt;
        lane.current = nullptr;
        if (peer.end == End::Outlives) {
            lane.outliving = &peer;
            if (peer.isOutpacing) {
                // A sample of each shown key every period.
                const auto time = std::chrono::duration_cast<std::chrono::microseconds>(
                    outpacing * peer.outlivingPeriod / static_cast<int>(std::size(pelmo::test::shownKeys)));
                m_slowness.outpace(actor.id, time);
            }
        }
        lane.nextStartAt = *peer.endedAt + pause(lane);
    }

    // Notes the actors of the ready lines the peer has written since the last look.
    static void noteReady(Peer& peer)
    {
        std::size_t index = 0;
        for (const std::string& line : peer.process->lines()) {
            if (line.rfind("ready ", 0) == 0 && index++ >= peer.actors.size()) {
                peer.actors.push_back({line.substr(6), Clock::now(), std::nullopt});
            }
        }
    }

    void awaitExit(Lane& lane)
    {
        Peer& peer = *lane.outliving;
        if (peer.process->waitForExit(milliseconds(0)) != -1) {
            peer.exitedAt = Clock::now();
            lane.outliving = nullptr;
            m_slowness.outpace(peer.actors.back().id, std::nullopt);
        } else if (Clock::now() > *peer.endedAt + peer.outliving + peerBound) {
            m_failure = describe(peer) + " still ran " + std::to_string(peerBound.count()) +
                        " s after its writers were to stop";
        }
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
    Slowness& m_slowness;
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

    // Every key of every actor of the peers as the program saw it, against what the peer did:
    // the lines of the actor/key pairs that are off, with what reached the program for them;
    // empty when none is.
    static std::string offKeys(const Churn& churn, const Slowness& slowness, const std::vector<Delivery>& deliveries)
    {
        struct Sender {
            const Peer* peer;
            const ActorLife* actor;
        };
        std::map<std::string, Sender> senderOf;
        for (const auto& peer : churn.peers()) {
            for (const ActorLife& actor : peer->actors) {
                senderOf[actor.id] = {peer.get(), &actor};
            }
        }
        std::map<std::pair<std::string, int32_t>, std::vector<Delivery>> lives;
        for (const auto& [actor, sender] : senderOf) {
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
            const auto sender = senderOf.find(actor);
            std::string why;
            if (sender == senderOf.end()) {
                why = "sent by no peer";
            } else if (std::find(std::begin(pelmo::test::shownKeys), std::end(pelmo::test::shownKeys), key) ==
                       std::end(pelmo::test::shownKeys)) {
                why = "never shown by its peer";
            } else if (life.empty()) {
                const ActorLife& lived = *sender->second.actor;
                why = lived.hasLivedLongEnough(slowness) && !churn.isFloodedWithin(lived.readyAt, *lived.endedAt)
                          ? "never handed alive, though the dispatcher was free " +
                                std::to_string(std::chrono::duration_cast<milliseconds>(
                                                   slowness.freeWithin(lived.readyAt, *lived.endedAt))
                                                   .count()) +
                                " ms in its actor's life"
                          : "";
            } else {
                why = pelmo::test::offLife(life);
            }
            for (const Delivery& d : life) {
                if (why.empty() && d.serviceName != sender->second.peer->name) {
                    why = "handed as of " + d.serviceName;
                }
            }
            if (why.empty()) {
                continue;
            }
            off += "\n  " + (sender != senderOf.end() ? churn.describe(*sender->second.peer) + ": " : "") + "actor " +
                   actor + " key " + std::to_string(key) + ": " + why + "; handed:" + handedText(churn, life);
        }
        return off;
    }

    // What reached the program of one key, in order; a run of data as its first and last time
    // and its length, which a writer that sends fast makes long.
    static std::string handedText(const Churn& churn, const std::vector<Delivery>& life)
    {
        std::string text;
        for (auto d = life.begin(); d != life.end();) {
            if (d->isRemoved) {
                text += " removed@" + churn.timeOf(d->at);
                ++d;
                continue;
            }
            const auto run = std::find_if(d, life.end(), [](const Delivery& later) { return later.isRemoved; });
            text += " alive@" + churn.timeOf(d->at);
            if (run - d > 1) {
                text += "-" + churn.timeOf(std::prev(run)->at) + "x" + std::to_string(run - d);
            }
            d = run;
        }
        return text;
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
    pelmo::test::FollowingProgram program([&slowness](const Delivery& delivery) { slowness.take(delivery); });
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
    Churn churn(GetParam().side, seed, start, slowness);
    BoundWarnings warnings(log);
    const auto churnEnd = start + churning;
    for (;;) {
        const bool isChurning = Clock::now() < churnEnd;
        churn.step(isChurning);
        warnings.look();
        if (!churn.failure().empty() || (!isChurning && churn.isQuiet())) {
            break;
        }
        ASSERT_LT(Clock::now(), churnEnd + 2 * peerBound) << "the churn did not end";
        std::this_thread::sleep_for(milliseconds(10));
    }
    ASSERT_TRUE(churn.failure().empty()) << churn.failure() << " (seed " << seed << ")";
    const auto lastEnd = Clock::now();
    warnings.look();
    const std::string offExits = churn.offExits();
    EXPECT_TRUE(offExits.empty()) << "peers asked to end cleanly that did not (seed " << seed << "):" << offExits;

    // The last actor has ended once no registry lists a peer any more, the monitor finds no
    // actor on any name, and each removal of an actor the multiplex thread began is done.
    const auto isEnded = [&] {
        warnings.look();
        return leftOn(churn, monitorImpl).empty() && log.count("Remove actor: ") == log.count("Remove actor DONE");
    };
    const bool isEverythingEnded = waitUntil(isEnded, endBound, milliseconds(20));
    const auto deliveries = program.deliveries();
    const auto countPeers = [&](bool (*is)(const Peer&)) {
        return std::count_if(churn.peers().begin(), churn.peers().end(), [&](const auto& peer) { return is(*peer); });
    };
    std::cout << countPeers([](const Peer& peer) { return peer.askedAt.has_value(); }) << " peers started, "
              << countPeers([](const Peer& peer) { return peer.actors.size() > 1; }) << " endpoints made again, "
              << countPeers([](const Peer& peer) { return peer.hasOutlived(); })
              << " writers outliving their announcement ("
              << countPeers([](const Peer& peer) { return peer.hasOutlived() && peer.isOutpacing; })
              << " outpacing the program), " << deliveries.size() << " deliveries, "
              << slowness.holds() << " holds of the dispatcher, " << log.count("twice ignored")
              << " warnings of a name listed twice, " << log.count("again; its actor stays")
              << " names taken up again before their actor ended, " << warnings.seen().size()
              << " actors ended by the bound on their writers, " << log.count("Remove actor: ")
              << " actors removed; the last ones ended "
              << std::chrono::duration_cast<milliseconds>(Clock::now() - lastEnd).count()
              << " ms after the last peers" << std::endl;

    EXPECT_TRUE(isEverythingEnded) << "left " << endBound.count() << " s after the last peers ended (seed " << seed
                                   << "):" << leftOn(churn, monitorImpl) << " removals of actors begun "
                                   << log.count("Remove actor: ") << ", done " << log.count("Remove actor DONE");
    const std::string offKeys = MultiplexChurn::offKeys(churn, slowness, deliveries);
    EXPECT_TRUE(offKeys.empty()) << "keys the program saw wrong (seed " << seed << "; times in s since the start):"
                           << offKeys;
    const std::string offWarnings = churn.offWarnings(warnings.seen());
    EXPECT_TRUE(offWarnings.empty()) << "actors ended by the bound on their writers (seed " << seed
                                     << "; times in s since the start):" << offWarnings
                                     << churn.peersOf(warnings.lines());
}

INSTANTIATE_TEST_SUITE_P(Sides, MultiplexChurn,
                         ::testing::Values(ChurnCase{Side::Client, "ClientFollowsServices"},
                                           ChurnCase{Side::Service, "ServiceFollowsClients"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
