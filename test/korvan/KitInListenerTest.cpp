// The kit used inside a listener callback of the DDS layer, as a program that bridges a plain
// DDS topic into the kit's modules does: a session, a client and its first send made there,
// an endpoint invalidated there, and a client, a service and their session destroyed there.
// Each returns, or throws an exception the callback catches, and what ended there is gone
// once the callback has returned. A session, an endpoint or a send in another domain is
// refused there, and can be made once the callback has returned. An end let go there is what the kit allows: it logs nothing
// at warning level or above.

#include "SessionEnd.hpp"

#include <LogCapture.hpp>

#include "korvan/api/HidCoordInput.hpp"

#include <pelmo/dds/domain/DomainParticipant.hpp>
#include <pelmo/dds/pub/DataWriter.hpp>
#include <pelmo/dds/sub/DataReader.hpp>
#include <pelmo/dds/sub/DataReaderListener.hpp>
#include <pelmo/idls/vendor/TestTopic.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using pelmo::actors::Session;
using pelmo::test::LogCapture;
using pelmo::test::waitUntil;
using pelmo_intern::TestTopic;

int domain()
{
    return pelmo::test::testDomain();
}

// The other domain of the calls into another one: that of the configuration test program,
// which makes no participant.
constexpr int kAnotherDomain = 13;

// Whether `error` is the layer's refusal of a call into the other domain inside the listener.
bool isRefusalOfAnotherDomain(const std::string& error)
{
    return error.find(" in domain " + std::to_string(kAnotherDomain) + " inside a listener callback of domain " +
                      std::to_string(domain())) != std::string::npos;
}

// Runs its action in the first data-available callback after it is armed.
struct BridgeListener : dds::sub::DataReaderListener<TestTopic> {
    std::function<void()> action;
    std::atomic<bool> isArmed{false};
    std::atomic<bool> isDone{false};
    std::string error;

    void on_data_available(dds::sub::DataReader<TestTopic>& reader) override
    {
        (void)reader.take();
        if (!isArmed.exchange(false)) {
            return;
        }
        try {
            action();
        } catch (const std::exception& e) {
            error = e.what();
        }
        isDone = true;
    }
};

// A plain DDS topic whose reader runs the listener inside a write of another thread.
class Bridge {
public:
    Bridge() : m_topic(m_participant, "KitBridge"), m_reader(dds::sub::Subscriber(m_participant), m_topic,
                                                             dds::sub::qos::DataReaderQos(), &m_listener)
    {
    }

    // Runs `action` in the reader's listener; false when it threw, with its text in `error`.
    bool runInListener(std::function<void()> action, std::string& error)
    {
        m_listener.action = std::move(action);
        m_listener.isDone = false;
        m_listener.error.clear();
        m_listener.isArmed = true;
        std::thread writing([this] {
            dds::pub::DataWriter<TestTopic> writer(dds::pub::Publisher(m_participant), m_topic);
            writer.write(TestTopic(1, 1));
        });
        pelmo::test::endUnlessDone([&] { return m_listener.isDone.load(); }, "the kit inside a listener");
        writing.join();
        error = m_listener.error;
        return error.empty();
    }

private:
    BridgeListener m_listener;
    dds::domain::DomainParticipant m_participant{static_cast<uint32_t>(domain())};
    dds::topic::Topic<TestTopic> m_topic;
    dds::sub::DataReader<TestTopic> m_reader;
};

class CountingService : public M_HidCoordInput::IService {
public:
    void CmdIsCoordInputAlive() override { ++calls; }
    std::atomic<int> calls{0};
};

// Sends until the service has one command more than it had: commands are not kept for late
// joiners.
bool reaches(M_HidCoordInput::Client& client, CountingService& service)
{
    const int before = service.calls;
    return waitUntil(
        [&] {
            client->CmdIsCoordInputAlive();
            return service.calls > before;
        },
        std::chrono::seconds(20), std::chrono::milliseconds(20));
}

TEST(TheKitInAListener, MakesASessionAndAClientWhoseFirstSendReturns)
{
    CountingService program;
    auto serviceSession = std::make_shared<Session>(domain());
    auto service = M_HidCoordInput::Service::createCustom(serviceSession, "bridged", program);
    Bridge bridge;
    M_HidCoordInput::IClient reports;
    std::optional<M_HidCoordInput::Client> client;
    std::string error;
    ASSERT_TRUE(bridge.runInListener(
        [&] {
            client = M_HidCoordInput::Client::createCustom(std::make_shared<Session>(domain()), "bridged", reports);
            (*client)->CmdIsCoordInputAlive();
        },
        error))
        << error;
    EXPECT_TRUE(reaches(*client, program));
}

TEST(TheKitInAListener, RefusesToInvalidateAClientThatThenGoesWithItsHandle)
{
    CountingService program;
    auto serviceSession = std::make_shared<Session>(domain());
    auto service = M_HidCoordInput::Service::createCustom(serviceSession, "invalidated", program);
    auto clientSession = std::make_shared<Session>(domain());
    M_HidCoordInput::IClient reports;
    std::optional<M_HidCoordInput::Client> client =
        M_HidCoordInput::Client::createCustom(clientSession, "invalidated", reports);
    ASSERT_TRUE(reaches(*client, program));
    Bridge bridge;
    std::string error;
    const LogCapture warnings(pelmo::utils::log::Level::Warn);
    // Its wait for the session's dispatcher could wait for the callback: refused, and the
    // client, still whole, goes with its handle.
    EXPECT_FALSE(bridge.runInListener([&] { client->invalidate(); }, error));
    EXPECT_NE(error.find("listener callback"), std::string::npos) << error;
    ASSERT_TRUE(bridge.runInListener([&] { client.reset(); }, error)) << error;
    auto again = M_HidCoordInput::Client::createCustom(clientSession, "invalidated", reports);
    EXPECT_TRUE(reaches(again, program)) << error;
    EXPECT_EQ(warnings.lines(), std::vector<std::string>());
}

TEST(TheKitInAListener, DestroysAClientAServiceAndTheirSession)
{
    pelmo::test::ParticipantWatch watch;
    CountingService program;
    M_HidCoordInput::IClient reports;
    auto session = std::make_shared<Session>(domain());
    const std::string sessionId = session->sessionId();
    auto service = std::make_unique<M_HidCoordInput::Service>(
        M_HidCoordInput::Service::createCustom(session, "destroyed", program));
    auto client = std::make_unique<M_HidCoordInput::Client>(
        M_HidCoordInput::Client::createCustom(session, "destroyed", reports));
    ASSERT_TRUE(reaches(*client, program));
    ASSERT_TRUE(waitUntil([&] { return watch.isAlive(sessionId); }));
    Bridge bridge;
    std::string error;
    const LogCapture warnings(pelmo::utils::log::Level::Warn);
    EXPECT_TRUE(bridge.runInListener(
        [&] {
            client.reset();
            service.reset();
            session.reset();
        },
        error))
        << error;
    // The session's participant leaves the domain once the callback has returned.
    EXPECT_TRUE(waitUntil([&] { return !watch.isAlive(sessionId); }));
    EXPECT_EQ(warnings.lines(), std::vector<std::string>());
}

// Each call into the other domain is refused inside the listener, logging nothing at warning
// level or above, and leaves nothing behind: once the callback has returned, the same call
// reaches the service.
TEST(TheKitInAListener, RefusesASessionAnEndpointAndASendInAnotherDomain)
{
    CountingService program;
    auto serviceSession = std::make_shared<Session>(kAnotherDomain);
    auto service = M_HidCoordInput::Service::createCustom(serviceSession, "elsewhere", program);
    auto clientSession = std::make_shared<Session>(kAnotherDomain);
    M_HidCoordInput::IClient reports;
    std::optional<M_HidCoordInput::Client> client =
        M_HidCoordInput::Client::createCustom(clientSession, "elsewhere", reports);
    ASSERT_TRUE(reaches(*client, program));
    // Its topics and writers are made with its first send.
    auto unsent = M_HidCoordInput::Client::createCustom(clientSession, "elsewhere", reports);
    Bridge bridge;
    const LogCapture warnings(pelmo::utils::log::Level::Warn);
    std::shared_ptr<Session> session;
    std::optional<M_HidCoordInput::Client> another;
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"a session", [&] { session = std::make_shared<Session>(kAnotherDomain); }},
        {"a client", [&] { another = M_HidCoordInput::Client::createCustom(clientSession, "elsewhere", reports); }},
        {"a send", [&] { (*client)->CmdIsCoordInputAlive(); }},
        {"a first send", [&] { unsent->CmdIsCoordInputAlive(); }},
    };
    for (const auto& [what, call] : calls) {
        std::string error;
        EXPECT_FALSE(bridge.runInListener(call, error)) << what;
        EXPECT_TRUE(isRefusalOfAnotherDomain(error)) << what << ": " << error;
        EXPECT_NO_THROW(call()) << what;
    }
    EXPECT_EQ(warnings.lines(), std::vector<std::string>());
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(another.has_value());
    EXPECT_TRUE(reaches(*another, program));
    EXPECT_TRUE(reaches(unsent, program));
    auto third = M_HidCoordInput::Client::createCustom(session, "elsewhere", reports);
    EXPECT_TRUE(reaches(third, program));
}

}  // namespace
