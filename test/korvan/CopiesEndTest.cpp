// Copies of one endpoint, each used by a thread of its own, ended on all of these threads at
// once, by invalidate() or by destruction, while a peer in another session keeps sending to
// it: every end returns, the shared actor is shut down and released, and its session takes a
// new endpoint of the same kind that receives again. A plain client, a multiplexed monitor
// client and a service, with 2, 4 and 8 copies.

#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "korvan/api/HidCoordInput.hpp"

#include "pelmo/actors/MonitorSession.hpp"
#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionImpl.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using pelmo::actors::MonitorSession;
using pelmo::actors::Session;
using pelmo::actors::SessionImpl;
using pelmo::test::waitUntil;

constexpr const char* kModule = "M_HidCoordInput";
constexpr const char* kName = "copies";
// Within this a first sample arrives and the ends return, on a loaded machine too.
constexpr std::chrono::seconds kBound{60};

enum class Kind { Client, MultiplexClient, Service };
enum class Ending { Invalidate, Destroy };

struct Case {
    Kind kind;
    int copies;
    Ending ending;
    const char* name;
};

class Reports : public M_HidCoordInput::IClient {
public:
    void ReportCursorPosition(const M_Common::PixelPoint2DType&, bool) override { ++received; }

    std::atomic<int> received{0};
};

class Commands : public M_HidCoordInput::IService {
public:
    void CmdIsCoordInputAlive() override { ++received; }

    std::atomic<int> received{0};
};

// Sends on a thread of its own, every millisecond, until it ends.
class Sending {
public:
    explicit Sending(std::function<void()> send)
        : m_thread([this, send = std::move(send)] {
              while (!m_isStopped) {
                  send();
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          })
    {
    }
    ~Sending()
    {
        m_isStopped = true;
        m_thread.join();
    }
    Sending(const Sending&) = delete;
    Sending& operator=(const Sending&) = delete;

private:
    std::atomic<bool> m_isStopped{false};
    std::thread m_thread;
};

// Lets its threads go only once all of them have come.
class StartLine {
public:
    explicit StartLine(size_t threads) : m_left(threads) {}

    void arrive()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (--m_left == 0) {
            m_allThere.notify_all();
            return;
        }
        m_allThere.wait(lock, [this] { return m_left == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_allThere;
    size_t m_left;
};

// Ends every copy on a thread of its own, all at once, and returns the failures the ends
// threw. An end that does not return ends the program: its thread could not be joined.
template <typename Handle>
std::vector<std::string> endAtOnce(std::vector<std::optional<Handle>>& copies, Ending ending)
{
    StartLine line(copies.size());
    std::mutex mutex;
    std::vector<std::string> failures;
    std::atomic<size_t> returned{0};
    std::vector<std::thread> threads;
    for (std::optional<Handle>& copy : copies) {
        threads.emplace_back([&] {
            line.arrive();
            try {
                if (ending == Ending::Invalidate) {
                    copy->invalidate();
                } else {
                    copy.reset();
                }
            } catch (const std::exception& error) {
                std::lock_guard<std::mutex> lock(mutex);
                failures.emplace_back(error.what());
            }
            ++returned;
        });
    }
    if (!waitUntil([&] { return returned == copies.size(); }, kBound, std::chrono::milliseconds(10))) {
        std::fprintf(stderr, "%zu of %zu copies ended at once have not returned after %lld s: the ends hang\n",
                     copies.size() - returned, copies.size(), static_cast<long long>(kBound.count()));
        std::fflush(nullptr);
        std::_Exit(1);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    return failures;
}

// `original` and copies of it, `count` in all.
template <typename Handle>
std::vector<std::optional<Handle>> copiesOf(Handle original, int count)
{
    std::vector<std::optional<Handle>> copies;
    for (int copy = 1; copy < count; ++copy) {
        copies.emplace_back(original);
    }
    copies.emplace_back(std::move(original));
    return copies;
}

// Finds the simple actor that receives for the endpoint.
using ActorOf = std::function<std::shared_ptr<pelmo::actors::SimpleActor>()>;

// Ends the copies at once and checks what every end must leave: all returned without
// failure, no copy valid, the actor that `actorOf` found before gone.
template <typename Handle>
void expectEnded(std::vector<std::optional<Handle>> copies, Ending ending, const ActorOf& actorOf)
{
    const std::weak_ptr<pelmo::actors::SimpleActor> actor = actorOf();
    ASSERT_FALSE(actor.expired());
    const std::vector<std::string> failures = endAtOnce(copies, ending);
    EXPECT_TRUE(failures.empty()) << failures.front();
    for (const std::optional<Handle>& copy : copies) {
        EXPECT_TRUE(!copy || !copy->isValid());
    }
    EXPECT_TRUE(actor.expired()) << "an end returned before the actor was released";
    EXPECT_EQ(actorOf(), nullptr);
}

bool receives(const std::atomic<int>& received)
{
    return waitUntil([&] { return received > 0; }, kBound);
}

// Ends copies of an endpoint that `make` made once it receives, and then has its session take
// a new one that receives again.
template <typename Handle, typename Program>
void endCopiesAndMakeAnew(const Case& c, const std::function<Handle(Program&)>& make, const ActorOf& actorOf)
{
    {
        Program program;
        Handle endpoint = make(program);
        ASSERT_TRUE(receives(program.received));
        expectEnded(copiesOf(std::move(endpoint), c.copies), c.ending, actorOf);
    }
    Program again;
    Handle endpoint = make(again);
    EXPECT_TRUE(receives(again.received)) << "the session takes no new endpoint of the kind";
}

class CopiesEnd : public ::testing::TestWithParam<Case> {
protected:
    int domain = pelmo::test::testDomain();
    std::shared_ptr<Session> peerSession = std::make_shared<Session>(domain);
};

TEST_P(CopiesEnd, AllReturnAndTheActorEndsOnce)
{
    const Case c = GetParam();
    if (c.kind == Kind::Service) {
        auto session = std::make_shared<Session>(domain);
        const auto impl = SessionImpl::getSessionImpl(*session);
        auto peer = M_HidCoordInput::Client::createWriteOnly(peerSession, kName);
        Sending sending([&peer] { peer->CmdIsCoordInputAlive(); });
        endCopiesAndMakeAnew<M_HidCoordInput::Service, Commands>(
            c, [&](Commands& commands) { return M_HidCoordInput::Service::createCustom(session, kName, commands); },
            [&] { return impl->findActor(kName, true, kModule); });
        return;
    }
    auto peer = M_HidCoordInput::Service::createWriteOnly(peerSession, kName);
    Sending sending([&peer] { peer->ReportCursorPosition(M_Common::PixelPoint2DType(3, 4), false); });
    if (c.kind == Kind::Client) {
        auto session = std::make_shared<Session>(domain);
        const auto impl = SessionImpl::getSessionImpl(*session);
        endCopiesAndMakeAnew<M_HidCoordInput::Client, Reports>(
            c, [&](Reports& reports) { return M_HidCoordInput::Client::createCustom(session, kName, reports); },
            [&] { return impl->findActor(kName, false, kModule); });
        return;
    }
    auto monitorSession = std::make_shared<MonitorSession>(domain);
    const auto impl = SessionImpl::getSessionImpl(*monitorSession);
    endCopiesAndMakeAnew<M_HidCoordInput::Client, Reports>(
        c,
        [&](Reports& reports) {
            return M_HidCoordInput::Client::createCustomReadOnlyMultiplex(monitorSession, reports);
        },
        // the read-only actor that the multiplex actor made for the peer's service name
        [&] { return impl->findActor(kName, false, kModule); });
}

const Case kCases[] = {
    {Kind::Client, 2, Ending::Invalidate, "Client2Invalidated"},
    {Kind::Client, 4, Ending::Invalidate, "Client4Invalidated"},
    {Kind::Client, 8, Ending::Invalidate, "Client8Invalidated"},
    {Kind::Client, 2, Ending::Destroy, "Client2Destroyed"},
    {Kind::Client, 4, Ending::Destroy, "Client4Destroyed"},
    {Kind::Client, 8, Ending::Destroy, "Client8Destroyed"},
    {Kind::MultiplexClient, 2, Ending::Invalidate, "MultiplexClient2Invalidated"},
    {Kind::MultiplexClient, 4, Ending::Invalidate, "MultiplexClient4Invalidated"},
    {Kind::MultiplexClient, 8, Ending::Invalidate, "MultiplexClient8Invalidated"},
    {Kind::MultiplexClient, 2, Ending::Destroy, "MultiplexClient2Destroyed"},
    {Kind::MultiplexClient, 4, Ending::Destroy, "MultiplexClient4Destroyed"},
    {Kind::MultiplexClient, 8, Ending::Destroy, "MultiplexClient8Destroyed"},
    {Kind::Service, 2, Ending::Invalidate, "Service2Invalidated"},
    {Kind::Service, 4, Ending::Invalidate, "Service4Invalidated"},
    {Kind::Service, 8, Ending::Invalidate, "Service8Invalidated"},
    {Kind::Service, 2, Ending::Destroy, "Service2Destroyed"},
    {Kind::Service, 4, Ending::Destroy, "Service4Destroyed"},
    {Kind::Service, 8, Ending::Destroy, "Service8Destroyed"},
};

INSTANTIATE_TEST_SUITE_P(Copies, CopiesEnd, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
