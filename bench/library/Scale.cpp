// What the kit's actor registry and session cost as the actors of a domain grow: each
// operation measured at two sizes, and the ratio of the two. An operation whose cost does
// not grow with the actors has a ratio near 1; the multiplex refresh, which is linear in the
// services it follows, is given per service followed.
//
//   bench-scale [--brief|--long] [--domain N]   (default 224)

#include "Main.hpp"

#include "../support/Run.h"

#include "pelmo/access/QosStrategyRm.hpp"
#include "pelmo/access/TopicPoolRead.hpp"
#include "pelmo/access/TopicPoolWrite.hpp"
#include "pelmo/access/TopicStrategies.hpp"

#include "pelmo/actors/ActorInfoDb.hpp"
#include "pelmo/actors/CallbackInfo.hpp"
#include "pelmo/actors/CallbackInfoScope.hpp"
#include "pelmo/actors/ILocalServices.hpp"
#include "pelmo/actors/MonitorSession.hpp"
#include "pelmo/actors/MultiplexActor.hpp"
#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionFactory.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SimpleActor.hpp"
#include "pelmo/idls/vendor/ActorInfo.hpp"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using pelmo::actors::ActorConfiguration;
using pelmo::actors::ActorInfoDb;
using pelmo::actors::SessionImpl;
using pelmo::actors::SessionImplPtr;
using pelmo::actors::SimpleActorPtr;
using Clock = std::chrono::steady_clock;

const std::string kModule = "M_BenchScale";
// The module the registry alone is asked about: a fixed number of services among the crowd.
const std::string kQueried = "M_BenchQueried";
constexpr int kQueriedServices = 10;
constexpr int kCrowdModules = 20;
// Merely a key for the registry measured alone, which opens no participant on it. Updates,
// searches and removals must all use the same value to meet the same entries.
constexpr int kRegistryDomain = 7;

// Steady time, so a change of the system's date cannot distort an interval. Only differences
// between two readings mean anything.
uint64_t nowNs()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
}

// Time the clock's thread has spent running, not time that has passed: a thread that sleeps adds
// nothing. The thread must still exist, or the reading fails and this throws.
uint64_t cpuNs(clockid_t clock)
{
    timespec time{};
    if (clock_gettime(clock, &time) != 0) {
        throw std::runtime_error("clock_gettime of a thread's CPU clock failed");
    }
    return static_cast<uint64_t>(time.tv_sec) * 1000000000u + static_cast<uint64_t>(time.tv_nsec);
}

// The CPU clock of another thread of this process, named `name`: what pthread_getcpuclockid
// gives for a thread whose pthread_t this program never sees.
clockid_t cpuClockOfThread(const std::string& name)
{
    // Linux lists each thread of the process as a directory here, with the thread's name in its
    // comm file. The first match wins. The kernel keeps at most 15 characters of a name, so a
    // longer one would never be found.
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) {
        throw std::runtime_error("cannot list /proc/self/task");
    }
    long tid = 0;
    while (dirent* entry = readdir(tasks)) {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string threadName;
        if (std::getline(comm, threadName) && threadName == name) {
            tid = std::strtol(entry->d_name, nullptr, 10);
            break;
        }
    }
    closedir(tasks);
    if (tid == 0) {
        throw std::runtime_error("no thread named " + name);
    }
    // Linux's encoding of a thread's CPU clock: the inverted thread id shifted left by three, with
    // the low bits 6 choosing a per-thread clock of scheduler time. Thread 1000 gives -1001,
    // shifted -8008, and with the bits set -8002.
    return static_cast<clockid_t>((~static_cast<clockid_t>(tid) << 3) | 6);
}

// Polls every 5 ms on the calling thread. The condition is tested before the deadline, so one that
// already holds returns true without a sleep; false means the limit passed first.
bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(120))
{
    const auto deadline = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void require(bool condition, const std::string& what)
{
    if (!condition) {
        throw std::runtime_error(what);
    }
}

// Mean time of one call, after an untimed warm-up of a tenth of the calls plus one: 20001 calls
// before 200000 timed ones. Both loops count from 0, so the body meets the first indexes twice and
// must tolerate that. `iterations` must be at least 1, since it is the divisor.
template <typename Body>
double nsPerCall(std::size_t iterations, Body body)
{
    for (std::size_t i = 0; i < iterations / 10 + 1; ++i) {
        body(i);
    }
    const uint64_t start = nowNs();
    for (std::size_t i = 0; i < iterations; ++i) {
        body(i);
    }
    return static_cast<double>(nowNs() - start) / static_cast<double>(iterations);
}

class NoLocalServices : public pelmo::actors::ILocalServices {
public:
    bool isLocalService(ActorConfiguration) override { return false; }
};

// All announcements claim the same session and process, whatever prefix the actor id has. A client
// gets a text of its own as the last argument, such as "console of 77-2"; a service gets an empty
// one.
pelmo_intern::ActorInfo announcement(const std::string& actorId, const std::string& module, bool isService,
                                     const std::string& serviceName)
{
    return pelmo_intern::ActorInfo(actorId, pelmo_intern::Session("77", pelmo_intern::Process(4711, "host", "bench")),
                                   1, serviceName, 0, isService, module, false, {}, false, {},
                                   isService ? std::string() : "console of " + actorId);
}

// One figure per operation and size.
struct Figures {
    // Times are kept in nanoseconds and divided when printed, except the two multiplex figures,
    // which are stored in the unit they are printed in.
    double clientName = 0;
    double updateNew = 0;
    double updateRepeated = 0;
    double findByName = 0;
    double findByModule = 0;
    double cleanup = 0;
    double createService = 0;
    double receiveInTurn = 0;
    double receiveOneSender = 0;
    double multiplexPerService = 0;
    double multiplexTotal = 0;
    // Sums up results of the measured calls. Since it is printed at the end, the compiler cannot
    // drop those calls as having no effect.
    double check = 0;
};

// The registry alone, without DDS: `actors` entries, half services and half clients, over a
// crowd of modules, and the queried module's few services.
void measureRegistry(int actors, std::size_t iterations, Figures& figures)
{
    NoLocalServices local;
    ActorInfoDb db(local);
    std::vector<std::string> clients;
    std::vector<pelmo_intern::ActorInfo> entries;
    for (int i = 0; i < actors; ++i) {
        // Even indexes are services and odd ones clients. As the number of crowd modules is even
        // too, each module holds one kind: index 4 is a service in M_Crowd4, index 5 a client in
        // M_Crowd5. 100 actors put 5 entries in a module, 3000 put 150.
        const std::string id = "77-" + std::to_string(i + 1);
        const bool isService = i % 2 == 0;
        entries.push_back(announcement(id, "M_Crowd" + std::to_string(i % kCrowdModules), isService,
                                       "name" + std::to_string(i)));
        db.updateActorInfo(entries.back(), kRegistryDomain);
        if (!isService) {
            clients.push_back(id);
        }
    }
    // The same ten services at both sizes, so a search returns equally much and a difference in
    // its time comes from the size of the crowd.
    for (int i = 0; i < kQueriedServices; ++i) {
        db.updateActorInfo(announcement("78-" + std::to_string(i + 1), kQueried, true, "q" + std::to_string(i)),
                           kRegistryDomain);
    }

    std::string clientName;
    figures.clientName = nsPerCall(iterations, [&](std::size_t i) {
        db.clientActorId2clientName(clients[i % clients.size()], clientName);
        figures.check += static_cast<double>(clientName.size());
    });
    // These entries were all stored above, so the calls repeat known announcements and the
    // registry does not grow.
    figures.updateRepeated = nsPerCall(iterations, [&](std::size_t i) {
        db.updateActorInfo(entries[i % entries.size()], kRegistryDomain);
    });
    figures.findByName = nsPerCall(iterations / 4, [&](std::size_t i) {
        figures.check += static_cast<double>(
            db.findActorInfo(kQueried, true, kRegistryDomain, "q" + std::to_string(i % kQueriedServices)).size());
    });
    figures.findByModule = nsPerCall(iterations / 4, [&](std::size_t) {
        figures.check += static_cast<double>(db.findActorInfo(kQueried, true, kRegistryDomain).size());
    });

    // New services in batches, each batch removed again untimed, so that the registry keeps
    // its size while it is measured.
    constexpr std::size_t kBatch = 10;
    // 200000 iterations give 500 + 1 batches, thus 5010 new services. The added one keeps the
    // divisor below from being zero when iterations are few.
    const std::size_t batches = iterations / 40 / kBatch + 1;
    uint64_t ns = 0;
    for (std::size_t batch = 0; batch < batches; ++batch) {
        std::vector<pelmo_intern::ActorInfo> fresh;
        for (std::size_t i = 0; i < kBatch; ++i) {
            // Ids and names continue across batches: entry 3 of batch 2 is 79-24 and new23. The
            // entries are built before the clock starts, so making their strings is not measured.
            const std::string id = "79-" + std::to_string(batch * kBatch + i + 1);
            fresh.push_back(announcement(id, kQueried, true, "new" + std::to_string(batch * kBatch + i)));
        }
        const uint64_t start = nowNs();
        for (const pelmo_intern::ActorInfo& entry : fresh) {
            db.updateActorInfo(entry, kRegistryDomain);
        }
        ns += nowNs() - start;
        for (const pelmo_intern::ActorInfo& entry : fresh) {
            db.removeActorInfo(entry, kRegistryDomain);
        }
    }
    figures.updateNew = static_cast<double>(ns) / static_cast<double>(batches * kBatch);
}

// Asks all actors to end before waiting for the first, so that their endings can overlap. A use
// count of 1 means that this vector holds the last reference; a caller that keeps a copy of a
// pointer makes the wait run out after 120 s and throw.
void shutDownAndRelease(std::vector<SimpleActorPtr>& actors)
{
    for (const SimpleActorPtr& actor : actors) {
        actor->shutdown();
    }
    for (SimpleActorPtr& actor : actors) {
        require(waitFor([&] { return actor.use_count() == 1; }), "an actor shut down was not released");
        actor.reset();
    }
    actors.clear();
}

// A service receiving on the dispatcher thread what the generated observers do for every
// sample: the sample's callback information, its sender's client name included. The samples
// are announcements on a partition of their own, so that no registry sees them; their actor
// id stands for the sending actor.
class Receiver {
public:
    explicit Receiver(SessionImpl& session)
        : m_service(session.createActor("benchRig", true, "M_BenchRig")),
          m_qos(std::make_shared<pelmo::access::QosStrategyRm>(std::vector<std::string>{"benchRig"}, false)),
          m_naming(std::make_shared<pelmo::access::TopicStrategySimple>()),
          m_reading(session.participant(), m_qos, m_naming, session.dispatcher()),
          m_writing(session.participant(), m_qos, m_naming)
    {
        m_reading.createTopicRead<pelmo_intern::ActorInfo>(
            [this](const pelmo_intern::ActorInfo& sample) {
                // The scope must live until the client name has been read, since current() refers
                // to the callback it sets up.
                pelmo::actors::CallbackInfoScope scope(*m_service, "CmdBench", sample.actorId());
                m_names += pelmo::actors::CallbackInfo::current().clientName.size();
                // The first sample records the CPU clock of the thread that runs this handler. The
                // field is no atomic: the release increment below publishes it, and the main
                // thread reads it after seeing the count. Later samples leave it alone.
                if (m_received.load(std::memory_order_relaxed) == 0) {
                    clockid_t clock;
                    pthread_getcpuclockid(pthread_self(), &clock);
                    m_clock = clock;
                }
                m_received.fetch_add(1, std::memory_order_release);
            },
            {});
        // kept for late joiners: no match to wait for
        send("warm-up");
        require(waitFor([&] { return m_received.load() == 1; }), "the rig's first sample did not arrive");
    }

    ~Receiver()
    {
        // The handler uses the service actor, so the readers close before that actor is given up.
        m_reading.closeReaders();
        // The list behind the braces is gone when this statement ends, which leaves the vector as
        // this object's only holder of the actor, as the release below expects.
        std::vector<SimpleActorPtr> actors{std::move(m_service)};
        shutDownAndRelease(actors);
    }

    // Dispatcher CPU per sample of `count` samples from the senders in turn.
    double cpuPerSample(const std::vector<std::string>& senders, std::size_t count)
    {
        // Counts from what has already arrived: after the warm-up sample a run of 20000 waits for
        // 20001, and the next one for 40001. A run returns only when its samples are all handled,
        // so none spill into the next.
        const uint64_t before = m_received.load(std::memory_order_acquire);
        // The cost of writing falls on the calling thread and stays out of this clock. Anything
        // else the dispatcher thread does meanwhile is included.
        const uint64_t cpuBefore = cpuNs(m_clock);
        for (std::size_t i = 0; i < count; ++i) {
            send(senders[i % senders.size()]);
        }
        require(waitFor([&] { return m_received.load(std::memory_order_acquire) == before + count; }),
                "the rig's samples did not arrive");
        return static_cast<double>(cpuNs(m_clock) - cpuBefore) / static_cast<double>(count);
    }

    double check() const { return static_cast<double>(m_names.load()); }

private:
    void send(const std::string& sendingActor)
    {
        // One sample object is reused and only its actor id changes, so calls must not overlap.
        m_sample.actorId(sendingActor);
        m_writing.writeUnconnectedOk(m_sample);
    }

    SimpleActorPtr m_service;
    pelmo::access::IQosStrategyPtr m_qos;
    pelmo::access::ITopicStrategyPtr m_naming;
    pelmo::access::TopicPoolRead m_reading;
    pelmo::access::TopicPoolWrite m_writing;
    pelmo_intern::ActorInfo m_sample;
    // Samples handled, the warm-up included. Zero also tells the handler that the clock is still
    // to be recorded.
    std::atomic<uint64_t> m_received{0};
    std::atomic<uint64_t> m_names{0};
    clockid_t m_clock{};
};

// A session holding `actors` services and as many clients, all of one module; a monitor
// session's multiplexed client follows the services.
void measureSession(int domain, int actors, const bench_options& options, Figures& figures)
{
    auto session = pelmo::actors::SessionFactory::instance().getSession(domain);
    const SessionImplPtr impl = SessionImpl::getSessionImpl(*session);
    std::vector<SimpleActorPtr> held;
    std::vector<std::string> clients;
    for (int i = 0; i < actors; ++i) {
        held.push_back(impl->createActor("s" + std::to_string(i), true, kModule));
        // Client names repeat after fifty: c7 belongs to 2 clients at size 100 and to 60 at size
        // 3000. The id taken below is that of the client just added.
        held.push_back(impl->createActor("c" + std::to_string(i % 50), false, kModule));
        clients.push_back(held.back()->actorId());
    }
    const auto known = static_cast<std::size_t>(actors);
    // The registry learns of the actors with a delay. The counts must match exactly, so actors
    // still listed from an earlier size would hold up the start as well.
    require(waitFor([&] {
                return impl->findRunningServices(kModule).size() == known
                       && impl->findRunningClients(kModule).size() == known;
            }),
            "the session's registry did not learn its own actors");

    {
        // This block drops the monitor session's handles before the operations after it are timed.
        auto monitor = pelmo::actors::SessionFactory::instance().getMonitorSession(domain);
        const SessionImplPtr monitorImpl = SessionImpl::getSessionImpl(*monitor);
        // The function makes the client for one followed service, in the followed session and
        // under that service's name.
        const auto multiplex = monitorImpl->createActorMultiplex(
            false, kModule, [](const SessionImplPtr& followed, const std::string& serviceName) {
                return followed->createActor(serviceName, false, kModule);
            });
        // The service created last, s99 for 100 actors; its client appearing ends the wait.
        const std::string last = "s" + std::to_string(actors - 1);
        require(waitFor([&] { return monitorImpl->hasActor(last, false, kModule); }),
                "the multiplexed client did not follow every service");
        // The thread is looked up by name, so this has to come after the monitor session has been
        // set up.
        const clockid_t clock = cpuClockOfThread("pelmo.monhdl");
        // a brief run only shows that the program still works: its window may hold no refresh
        const double seconds = options.isBrief ? 0.3 : (options.isLong ? 10.0 : 3.0);
        const uint64_t cpuBefore = cpuNs(clock);
        const uint64_t start = nowNs();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        // Divides by the time really passed, as a sleep may last longer than asked. 6 ms of CPU in
        // 3 s make 2 ms per second, which for 100 services is 20 us each.
        const double cpuPerSecond =
            static_cast<double>(cpuNs(clock) - cpuBefore) / (static_cast<double>(nowNs() - start) / 1e9);
        figures.multiplexTotal = cpuPerSecond / 1e6;
        figures.multiplexPerService = cpuPerSecond / 1e3 / static_cast<double>(actors);
        multiplex->shutdown();
    }

    // The held actors are all still running, so the calls find nothing to remove and the session
    // keeps its size.
    figures.cleanup = nsPerCall(bench_iterations(&options, 20000), [&](std::size_t) { impl->cleanup(); });

    // The next service of the session, in batches that are shut down and released untimed.
    constexpr int kBatch = 10;
    // 100 iterations make 10 + 1 batches, or 110 services. Rounding down is made up for by the
    // extra batch, so at least one always runs.
    const int batches = static_cast<int>(bench_iterations(&options, 100)) / kBatch + 1;
    uint64_t ns = 0;
    for (int batch = 0; batch < batches; ++batch) {
        std::vector<SimpleActorPtr> fresh;
        const uint64_t start = nowNs();
        for (int i = 0; i < kBatch; ++i) {
            fresh.push_back(impl->createActor("next" + std::to_string(batch * kBatch + i), true, kModule));
        }
        ns += nowNs() - start;
        shutDownAndRelease(fresh);
    }
    figures.createService = static_cast<double>(ns) / static_cast<double>(batches * kBatch);

    {
        // The receiver goes at the end of this block, while the clients whose names it looks up
        // are still held.
        Receiver receiver(*impl);
        // every client at least once
        const std::size_t samples = std::max(bench_iterations(&options, 20000), clients.size());
        // Here the sender changes with each sample; the next line repeats one sender. The gap
        // between the two figures shows what changing senders costs.
        figures.receiveInTurn = receiver.cpuPerSample(clients, samples);
        figures.receiveOneSender = receiver.cpuPerSample({clients.front()}, samples);
        figures.check += receiver.check();
    }
    // Releases this size's actors before the next size is measured on the same domain.
    shutDownAndRelease(held);
}

// The last column is large over small, in floating point: a zero at the small size prints inf or
// nan and does not stop the program.
void printLine(const char* name, const char* unit, double small, double large)
{
    std::printf("%-58s %-10s %10.2f %10.2f %8.2f\n", name, unit, small, large, large / small);
}

int measure(const bench_options& options)
{
    // The registry alone holds this many crowd entries, half of them services. The session holds
    // this many services and as many clients, so 200 and 6000 actors.
    const int sizes[2] = {100, 3000};
    Figures figures[2];
    for (int i = 0; i < 2; ++i) {
        measureRegistry(sizes[i], bench_iterations(&options, 200000), figures[i]);
        measureSession(options.domain, sizes[i], options, figures[i]);
    }
    const Figures& s = figures[0];
    const Figures& l = figures[1];
    std::printf("registry and session at scale (check %g)\n", s.check + l.check);
    std::printf("%-58s %-10s %10d %10d %8s\n", "operation, at actors", "unit", sizes[0], sizes[1], "ratio");
    printLine("ActorInfoDb::clientActorId2clientName", "ns", s.clientName, l.clientName);
    printLine("ActorInfoDb::updateActorInfo, new service", "ns", s.updateNew, l.updateNew);
    printLine("ActorInfoDb::updateActorInfo, repeated announcement", "ns", s.updateRepeated, l.updateRepeated);
    printLine("ActorInfoDb::findActorInfo, module and service name", "ns", s.findByName, l.findByName);
    printLine("ActorInfoDb::findActorInfo, module (10 services)", "ns", s.findByModule, l.findByModule);
    printLine("SessionImpl::cleanup, no actor asked to end", "ns", s.cleanup, l.cleanup);
    printLine("next service endpoint created in the session", "us", s.createService / 1e3, l.createService / 1e3);
    printLine("service receive, clients in turn, dispatcher CPU/sample", "us", s.receiveInTurn / 1e3,
              l.receiveInTurn / 1e3);
    printLine("service receive, one client, dispatcher CPU/sample", "us", s.receiveOneSender / 1e3,
              l.receiveOneSender / 1e3);
    printLine("multiplexed client's refresh thread, CPU per s", "ms", s.multiplexTotal, l.multiplexTotal);
    printLine("  the same per service followed", "us", s.multiplexPerService, l.multiplexPerService);
    // The multiplex ratio is taken per service, because a linear total would grow thirtyfold
    // between these sizes. The target is printed for the reader and not tested: a higher ratio
    // leaves the exit status at 0.
    std::printf("RATIO client_name=%.2f update_new=%.2f update_repeated=%.2f find_by_name=%.2f find_by_module=%.2f "
                "cleanup=%.2f create_service=%.2f receive_in_turn=%.2f receive_one=%.2f multiplex_per_service=%.2f "
                "(%d to %d actors; target: each <= 2)\n",
                l.clientName / s.clientName, l.updateNew / s.updateNew, l.updateRepeated / s.updateRepeated,
                l.findByName / s.findByName, l.findByModule / s.findByModule, l.cleanup / s.cleanup,
                l.createService / s.createService, l.receiveInTurn / s.receiveInTurn,
                l.receiveOneSender / s.receiveOneSender, l.multiplexPerService / s.multiplexPerService, sizes[0],
                sizes[1]);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // A wait that runs out or a thread that is not found throws, and measureMain turns that into a
    // message and exit status 1.
    return bench::measureMain(argc, argv, 224, measure);
}
