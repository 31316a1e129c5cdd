#include "BwTestFactory.hpp"
#include "BwTestWait.hpp"

#include "LogCapture.hpp"
#include "TestEnv.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace bw_test;
using pelmo::test::LogCapture;

// A text written on the dispatcher thread and read by the test.
class Seen {
public:
    void set(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text = text;
    }
    std::string get() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }

private:
    mutable std::mutex m_mutex;
    std::string m_text;
};

template <typename Call>
std::string logicErrorOf(Call call)
{
    try {
        call();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "no std::logic_error";
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class BackwardManagerTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(keeper().isClean()); }

    const int domain = pelmo::test::testDomain();
    LogCapture log;
};

TEST_F(BackwardManagerTest, OneSessionPerDomainFromTheFirstActorToTheLast)
{
    auto* commands = createCommandSender("A", domain);
    EXPECT_EQ(log.count("No session for domain "), 1u);
    ReportHandler reports;
    addReportObserver(&reports, "B", domain);
    EXPECT_EQ(log.count("Found session for domain "), 1u);
    EXPECT_TRUE(log.contains(", reuse session ..."));

    removeCommandSender(commands);
    EXPECT_FALSE(log.contains("removing domain "));
    EXPECT_FALSE(keeper().isClean());

    removeReportObserver(&reports);
    EXPECT_TRUE(log.contains("removing domain "));
    EXPECT_TRUE(log.contains("m_domain2session == {} "));
    EXPECT_TRUE(log.contains("m_config2actor == {} "));
    EXPECT_TRUE(keeper().isClean());

    // A later call opens the domain anew.
    commands = createCommandSender("A", domain);
    EXPECT_EQ(log.count("No session for domain "), 2u);
    removeCommandSender(commands);
}

TEST_F(BackwardManagerTest, SamplesReachTheProgramAndGetSourceNamesTheSender)
{
    CommandHandler service;
    Seen commandFrom;
    Seen commandFromWrongFactory;
    service.setOnCommand([&] {
        commandFrom.set(commandSource());
        commandFromWrongFactory.set(reportSource());
    });
    addCommandObserver(&service, "A", domain);
    auto* commands = createCommandSender("A", domain, "ui");
    EXPECT_TRUE(sendUntil([&] { commands->CmdPing(7); }, [&] { return commandFrom.get() == "ui"; }));
    EXPECT_EQ(service.lastVal, 7);
    // Asked on the other factory, it warns and still answers for the side that receives.
    EXPECT_EQ(commandFromWrongFactory.get(), "ui");
    EXPECT_TRUE(log.contains("getSource() was called on ObsFactory of "));
    EXPECT_TRUE(log.contains("M_BwTest::IServiceObsFactory"));

    // The service's report sender and the client's report observer join the two actors
    // that are there already.
    auto* reports = createReportSender("A", domain);
    ReportHandler client;
    Seen reportFrom;
    client.setOnReport([&] { reportFrom.set(reportSource()); });
    addReportObserver(&client, "A", domain);
    EXPECT_TRUE(sendUntil([&] { reports->ReportPong(1, 9); }, [&] { return reportFrom.get() == "A"; }));
    EXPECT_EQ(client.lastVal, 9);

    EXPECT_EQ(commandSource(), "");
    EXPECT_TRUE(log.contains("no callbackInfo present. Not in a callback?"));

    removeCommandSender(commands);
    removeReportObserver(&client);
    removeReportSender(reports);
    removeCommandObserver(&service);
}

TEST_F(BackwardManagerTest, AnObserverRemovedWhileItsActorKeepsASenderReceivesNothingMore)
{
    auto* commands = createCommandSender("A", domain);
    auto client = std::make_unique<ReportHandler>();
    addReportObserver(client.get(), "A", domain);
    auto* reports = createReportSender("A", domain);
    CommandHandler service;
    addCommandObserver(&service, "A", domain);
    ASSERT_TRUE(sendUntil([&] { reports->ReportPong(1, 1); }, [&] { return client->count > 0; }));

    removeReportObserver(client.get());
    EXPECT_TRUE(log.contains("The actor still has a sender"));
    const int before = client->count;
    auto actor = keeper().createOrGetSession_(domain)->findActor("A", false, M_BwTest::moduleName);
    ASSERT_TRUE(actor);
    EXPECT_FALSE(actor->topicPoolRead().hasReaders());
    actor.reset();

    // The actor still sends. The report goes out before the command, which arrives on the
    // same dispatcher thread.
    reports->ReportPong(1, 2);
    EXPECT_TRUE(sendUntil([&] { commands->CmdPing(2); }, [&] { return service.count > 0; }));
    EXPECT_EQ(client->count, before);
    // Detached at once, so the program may delete its object (the sanitizer builds would
    // catch a later call).
    client.reset();
    reports->ReportPong(1, 3);

    removeCommandSender(commands);
    EXPECT_TRUE(log.contains("Does not have a observer, we can shutdown the actor."));
    removeReportSender(reports);
    removeCommandObserver(&service);
}

TEST_F(BackwardManagerTest, ASenderRemovedFirstLeavesItsObserverReceiving)
{
    auto* commands = createCommandSender("A", domain);
    ReportHandler client;
    addReportObserver(&client, "A", domain);
    auto* reports = createReportSender("A", domain);

    removeCommandSender(commands);
    EXPECT_TRUE(log.contains("There is still a observer, make sure to delete it too."));
    int value = 0;
    EXPECT_TRUE(sendUntil([&] { reports->ReportPong(1, ++value); }, [&] { return client.count > 0; }));

    removeReportObserver(&client);
    const int after = client.count;
    reports->ReportPong(1, ++value);
    removeReportSender(reports);
    EXPECT_EQ(client.count, after);
}

TEST_F(BackwardManagerTest, MisusedRemovalsFailAndChangeNothing)
{
    auto* kept = createCommandSender("B", domain);
    CommandHandler keptService;
    addCommandObserver(&keptService, "B", domain);
    auto* removed = createCommandSender("A", domain);
    CommandHandler removedService;
    addCommandObserver(&removedService, "A", domain);
    removeCommandSender(removed);
    removeCommandObserver(&removedService);

    CommandHandler neverAdded;
    const std::string senderFactory = "M_BwTest::IServiceFactory::remove() called with Sender* ";
    const std::string observerFactory = "M_BwTest::IServiceObsFactory::remove() called with Observer* ";
    const struct {
        const char* name;
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {"null sender", [] { removeCommandSender(nullptr); }, senderFactory + "== nullptr ?"},
        {"foreign sender", [&] { removeCommandSender(&neverAdded); },
         senderFactory + "not received from M_BwTest::IServiceFactory::create() before? (or removed twice?)"},
        {"sender removed twice", [&] { removeCommandSender(removed); }, "(or removed twice?)"},
        {"null observer", [] { removeCommandObserver(nullptr); }, observerFactory + "== nullptr ?"},
        {"foreign observer", [&] { removeCommandObserver(&neverAdded); },
         observerFactory + "not given to M_BwTest::IServiceObsFactory::add*() before? (or removed twice?)"},
        {"observer removed twice", [&] { removeCommandObserver(&removedService); }, "(or removed twice?)"},
        {"report sender as a command sender",
         [&] { keeper().removeSenderBySenderUser<M_BwTest::SenderIClient>(nullptr, true, M_BwTest::moduleName); },
         "M_BwTest::IClientFactory::remove() called with Sender* == nullptr ?"},
    };
    for (const auto& misuse : cases) {
        SCOPED_TRACE(misuse.name);
        const std::string message = logicErrorOf(misuse.call);
        EXPECT_TRUE(contains(message, "Assertion \"")) << message;
        EXPECT_TRUE(contains(message, misuse.message)) << message;
    }

    EXPECT_FALSE(keeper().isClean());
    EXPECT_TRUE(sendUntil([&] { kept->CmdPing(3); }, [&] { return keptService.count > 0; }));
    removeCommandSender(kept);
    removeCommandObserver(&keptService);
}

TEST_F(BackwardManagerTest, TheSameObjectIsAddedOnlyOnce)
{
    CommandHandler service;
    addCommandObserver(&service, "A", domain);
    const std::string message = logicErrorOf([&] { addCommandObserver(&service, "B", domain); });
    EXPECT_TRUE(contains(message, "already added")) << message;

    auto* commands = createCommandSender("A", domain);
    EXPECT_TRUE(sendUntil([&] { commands->CmdPing(1); }, [&] { return service.count > 0; }));
    removeCommandObserver(&service);
    // Nothing of the refused registration is left to remove.
    EXPECT_TRUE(contains(logicErrorOf([&] { removeCommandObserver(&service); }), "(or removed twice?)"));
    removeCommandSender(commands);
}

TEST_F(BackwardManagerTest, ASecondSenderOfOneIdentityFailsAndTheFirstStaysUsable)
{
    auto* reports = createReportSender("A", domain);
    EXPECT_TRUE(contains(logicErrorOf([&] { createReportSender("A", domain); }),
                         "Inserting a sender to an actor already containing one."));
    ReportHandler client;
    addReportObserver(&client, "A", domain);
    EXPECT_TRUE(sendUntil([&] { reports->ReportPong(1, 1); }, [&] { return client.count > 0; }));
    removeReportObserver(&client);
    removeReportSender(reports);
}

TEST_F(BackwardManagerTest, InvalidServiceNamesCreateNothing)
{
    CommandHandler service;
    for (const std::string& name : {std::string(), std::string("a*b"), std::string(65, 'x')}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(createCommandSender(name, domain), std::logic_error);
        EXPECT_THROW(addCommandObserver(&service, name, domain), std::logic_error);
        EXPECT_TRUE(keeper().isClean());
    }
}

TEST_F(BackwardManagerTest, ARemovalInsideACallbackOfItsOwnSessionIsRefused)
{
    auto* commands = createCommandSender("A", domain);
    CommandHandler service;
    Seen refusal;
    service.setOnCommand([&] { refusal.set(logicErrorOf([&] { removeCommandSender(commands); })); });
    addCommandObserver(&service, "A", domain);
    EXPECT_TRUE(sendUntil([&] { commands->CmdPing(1); }, [&] { return !refusal.get().empty(); }));
    EXPECT_TRUE(contains(refusal.get(), "called inside a callback")) << refusal.get();

    service.setOnCommand({});
    // Refused before anything changed: the sender is still there to be removed.
    removeCommandSender(commands);
    removeCommandObserver(&service);
}

TEST_F(BackwardManagerTest, ShutdownRemovesEverySenderOfItsTypeInEveryDomain)
{
    auto* first = createReportSender("A", domain);
    createReportSender("B", domain + 1);
    auto* commands = createCommandSender("A", domain);

    shutdownReportSenders();
    EXPECT_EQ(log.count("removing domain "), 1u);
    EXPECT_TRUE(contains(logicErrorOf([&] { removeReportSender(first); }), "(or removed twice?)"));

    removeCommandSender(commands);
    EXPECT_EQ(log.count("removing domain "), 2u);
    const std::size_t removals = log.count("remove(): You are using the deprecated C-Style API. ");
    shutdownReportSenders();
    EXPECT_EQ(log.count("remove(): You are using the deprecated C-Style API. "), removals);
    EXPECT_TRUE(log.contains("Shutdown senders: "));
}

}  // namespace
