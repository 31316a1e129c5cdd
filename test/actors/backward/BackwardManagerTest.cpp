/*
 * Exercises the keeper behind the factory-style functions: which endpoints share a session, when a
 * session goes away and which calls are refused. Commands go from a command sender to a command
 * observer and reports from a report sender to a report observer, and the tests repeat a send
 * until the handler shows the effect. Much of the keeper's behaviour is read from its log. The
 * keeper is shared by all tests in the process, so a test has to remove what it added, and the
 * fixture checks this at the end. Behaviour at process exit runs in a peer process whose output is
 * examined.
 */
#include "BwTestFactory.hpp"
#include "BwTestWait.hpp"

#include "EndsFirst.hpp"
#include "ErrorText.hpp"
#include "LogCapture.hpp"
#include "PeerProcess.hpp"
#include "TestEnv.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using namespace bw_test;
using pelmo::test::errorOf;
using pelmo::test::LogCapture;

// A plain global because a handler given to std::atexit takes no arguments; it must be set before
// the handler can run.
LogCapture* exitCapture = nullptr;

// Passes on only the two kinds of line the parent test looks at, so that other log output cannot
// disturb its check of the last line.
void printExitLines()
{
    for (const std::string& line : exitCapture->lines()) {
        if (line.find("Requested shutdown for session ") != std::string::npos ||
            line.find("BackwardManager destructed!") != std::string::npos) {
            std::cout << line << std::endl;
        }
    }
}

}  // namespace

// Leaves endpoints in two domains and ends the process the ordinary way, so that the keeper
// is destroyed with them; prints what its destruction logged.
PELMO_PEER_ROLE(exitWithEndpoints)
{
    // Made before the keeper and the exit handler, so still there when both have run.
    static LogCapture capture(pelmo::utils::log::Level::Trace);
    exitCapture = &capture;
    // Exit handlers and destructors of static objects run in reverse order of registration.
    // Registered before the first keeper call, this one runs after the keeper's destruction and
    // can print what that logged.
    std::atexit(printExitLines);
    const int domain = pelmo::test::testDomain();
    createReportSender("A", domain);
    // The second domain needs a session of its own, which is why the parent expects two shutdown
    // lines.
    createCommandSender("B", domain + 1);
    // The program's object outlives the keeper.
    static CommandHandler service;
    addCommandObserver(&service, "B", domain + 1);
    std::cout << "created" << std::endl;
    // std::exit runs static destructors and exit handlers but does not unwind this function, so
    // the endpoints are still registered when the keeper is destroyed.
    std::exit(0);
}

namespace {

// A text written on the dispatcher thread and read by the test.
class Seen {
public:
    void set(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text = text;
    }
    // Returns a copy, so the caller holds no reference to the text once the lock is released.
    std::string get() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }

private:
    mutable std::mutex m_mutex;
    std::string m_text;
};

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Gives each test a domain and a log capture. gtest builds a new fixture object for every test,
// and the exact message counts in the tests rely on the capture being new as well.
class BackwardManagerTest : public ::testing::Test {
protected:
    // Runs after the locals of the test body are destroyed, so a handler left registered would
    // already be dangling here. Tests therefore remove their observers themselves before they
    // return.
    void TearDown() override { EXPECT_TRUE(keeper().isClean()); }

    const int domain = pelmo::test::testDomain();
    LogCapture log;
};

// The first endpoint opens the session and a second one under another service name joins it. The
// session goes with the last endpoint, whichever kind that is.
TEST_F(BackwardManagerTest, OneSessionPerDomainFromTheFirstActorToTheLast)
{
    auto* commands = createCommandSender("A", domain);
    EXPECT_EQ(log.count("No session for domain "), 1u);
    ReportHandler reports;
    addReportObserver(&reports, "B", domain);
    EXPECT_EQ(log.count("Found session for domain "), 1u);
    EXPECT_TRUE(log.contains(", reuse session ..."));

    // Observer "B" still needs the session, so removing "A" must not close the domain.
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
    service.setHook([&] {
        // The one the test waits for is set last.
        commandFromWrongFactory.set(reportSource());
        commandFrom.set(commandSource());
    });
    addCommandObserver(&service, "A", domain);
    auto* commands = createCommandSender("A", domain, "ui");
    // The wait is on the text set last in the hook, so the text from the other factory is already
    // there when it ends.
    EXPECT_TRUE(sendUntil([&] { commands->CmdPing(7); }, [&] { return commandFrom.get() == "ui"; }));
    // The handler stores the value before it runs its hook, so seeing the hook's text means
    // lastVal has been set.
    EXPECT_EQ(service.lastVal, 7);
    // Asked on the other factory, it warns and still answers for the side that receives.
    EXPECT_EQ(commandFromWrongFactory.get(), "ui");
    EXPECT_TRUE(log.contains("getSource() was called on ObsFactory of "));
    EXPECT_TRUE(log.contains("but callback right now is sending data to  M_BwTest::Service "));

    // The service's report sender and the client's report observer join the two actors
    // that are there already.
    auto* reports = createReportSender("A", domain);
    ReportHandler client;
    Seen reportFrom;
    client.setHook([&] { reportFrom.set(reportSource()); });
    addReportObserver(&client, "A", domain);
    // Every repeat carries the same values, so it does not matter which of the reports gets
    // through first.
    EXPECT_TRUE(sendUntil([&] { reports->ReportPong(1, 9); }, [&] { return reportFrom.get() == "A"; }));
    EXPECT_EQ(client.lastVal, 9);

    // Asked on the test's own thread, outside a callback, so there is no sender to name and the
    // answer is empty.
    EXPECT_EQ(commandSource(), "");
    EXPECT_TRUE(log.contains("no callbackInfo present. Not in a callback?"));

    removeCommandSender(commands);
    removeReportObserver(&client);
    removeReportSender(reports);
    removeCommandObserver(&service);
}

// Actor "A" on the client side holds both a command sender and a report observer. Removing the
// observer has to stop its deliveries at once although the actor lives on for the sender.
TEST_F(BackwardManagerTest, AnObserverRemovedWhileItsActorKeepsASenderReceivesNothingMore)
{
    auto* commands = createCommandSender("A", domain);
    // Held by pointer so that the handler can be destroyed in the middle of the test, while
    // reports are still being sent.
    auto client = std::make_unique<ReportHandler>();
    addReportObserver(client.get(), "A", domain);
    auto* reports = createReportSender("A", domain);
    CommandHandler service;
    // The keeper outlives the test: a failed check leaves it no observer of the handlers here.
    const pelmo::test::EndsFirst ends([] {
        // True when an ASSERT left the body early and skipped the removals below. Declared after
        // the handlers, this object is destroyed before them, so they are still alive while the
        // observers are shut down.
        if (::testing::Test::HasFatalFailure()) {
            keeper().shutdownObservers<M_BwTest::ObserverIService>(true, M_BwTest::moduleName);
            keeper().shutdownObservers<M_BwTest::ObserverIClient>(false, M_BwTest::moduleName);
        }
    });
    addCommandObserver(&service, "A", domain);
    ASSERT_TRUE(sendUntil([&] { reports->ReportPong(1, 1); }, [&] { return client->count > 0; }));

    removeReportObserver(client.get());
    EXPECT_TRUE(log.contains("The actor still has a sender"));
    // Read after the removal has returned; from here on the count may not change.
    const int before = client->count;
    auto actor = keeper().createOrGetSession_(domain)->findActor("A", false, M_BwTest::moduleName);
    ASSERT_TRUE(actor);
    EXPECT_FALSE(actor->topicPoolRead().hasReaders());
    // Given up here so that the test holds no handle to the actor while the keeper removes it
    // below.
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

    // The observer went earlier, so this sender is the last thing on its actor and the actor can
    // go with it.
    removeCommandSender(commands);
    EXPECT_TRUE(log.contains("Does not have a observer, we can shutdown the actor."));
    removeReportSender(reports);
    removeCommandObserver(&service);
}

// The mirror case: the sender goes first and the actor has to stay for its observer.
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
    // Taken only after the removal has returned. A callback still running at that point would
    // raise the count later and fail the final comparison.
    const int after = client.count;
    reports->ReportPong(1, ++value);
    removeReportSender(reports);
    EXPECT_EQ(client.count, after);
}

// Each refused removal must name its cause and leave the keeper as it was. The pair on "B" stays
// registered throughout to prove the second part, and the pair on "A" supplies pointers that were
// valid once.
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
    // The message is a fragment to look for, not the whole text. The cases for a second removal
    // check only the closing hint, because the foreign cases already check the full wording.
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
        const std::string message = errorOf(misuse.call);
        EXPECT_TRUE(contains(message, "Assertion \"")) << message;
        EXPECT_TRUE(contains(message, misuse.message)) << message;
    }

    // The pair on "B" is still registered, and the ping shows that it also still works.
    EXPECT_FALSE(keeper().isClean());
    EXPECT_TRUE(sendUntil([&] { kept->CmdPing(3); }, [&] { return keptService.count > 0; }));
    removeCommandSender(kept);
    removeCommandObserver(&keptService);
}

// The object itself is the key: a second registration is refused even under another service name,
// here "B" after "A".
TEST_F(BackwardManagerTest, TheSameObjectIsAddedOnlyOnce)
{
    CommandHandler service;
    addCommandObserver(&service, "A", domain);
    const std::string message = errorOf([&] { addCommandObserver(&service, "B", domain); });
    EXPECT_TRUE(contains(message, "already added")) << message;

    auto* commands = createCommandSender("A", domain);
    EXPECT_TRUE(sendUntil([&] { commands->CmdPing(1); }, [&] { return service.count > 0; }));
    // One removal takes out the only registration, so the next attempt must fail as a repeated
    // removal.
    removeCommandObserver(&service);
    // Nothing of the refused registration is left to remove.
    EXPECT_TRUE(contains(errorOf([&] { removeCommandObserver(&service); }), "(or removed twice?)"));
    removeCommandSender(commands);
}

// Service name, domain and side are the same in both calls, so the second sender would land on the
// actor that already has one.
TEST_F(BackwardManagerTest, ASecondSenderOfOneIdentityFailsAndTheFirstStaysUsable)
{
    auto* reports = createReportSender("A", domain);
    EXPECT_TRUE(contains(errorOf([&] { createReportSender("A", domain); }),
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
    // An empty name, one with an asterisk and one that is a character over the limit of 64.
    for (const std::string& name : {std::string(), std::string("a*b"), std::string(65, 'x')}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(createCommandSender(name, domain), std::logic_error);
        EXPECT_THROW(addCommandObserver(&service, name, domain), std::logic_error);
        // Checked inside the loop, so a leftover is reported against the name that caused it.
        EXPECT_TRUE(keeper().isClean());
    }
}

TEST_F(BackwardManagerTest, ARemovalInsideACallbackOfItsOwnSessionIsRefused)
{
    auto* commands = createCommandSender("A", domain);
    CommandHandler service;
    Seen refusal;
    // The hook runs on the dispatcher thread. A removal waits for that thread, so carrying it out
    // from here would mean waiting for itself. The error text is kept for the test to examine.
    service.setHook([&] { refusal.set(errorOf([&] { removeCommandSender(commands); })); });
    addCommandObserver(&service, "A", domain);
    EXPECT_TRUE(sendUntil([&] { commands->CmdPing(1); }, [&] { return !refusal.get().empty(); }));
    EXPECT_TRUE(contains(refusal.get(), "called inside a callback")) << refusal.get();

    // A ping still on its way would otherwise run the old hook and try to remove the sender again,
    // perhaps after it has gone.
    service.setHook({});
    // Refused before anything changed: the sender is still there to be removed.
    removeCommandSender(commands);
    removeCommandObserver(&service);
}

// The second domain holds only a report sender, so its session closes with the shutdown. The first
// also has a command sender, so its session stays until that is removed; hence one removed domain
// first and two at the end.
TEST_F(BackwardManagerTest, ShutdownRemovesEverySenderOfItsTypeInEveryDomain)
{
    auto* first = createReportSender("A", domain);
    createReportSender("B", domain + 1);
    auto* commands = createCommandSender("A", domain);

    shutdownReportSenders();
    EXPECT_EQ(log.count("removing domain "), 1u);
    EXPECT_TRUE(contains(errorOf([&] { removeReportSender(first); }), "(or removed twice?)"));

    removeCommandSender(commands);
    EXPECT_EQ(log.count("removing domain "), 2u);
    // With no report sender left, the second shutdown must remove nothing, so this count has to
    // stay the same while the shutdown itself is still logged.
    const std::size_t removals = log.count("remove(): You are using the deprecated C-Style API. ");
    shutdownReportSenders();
    EXPECT_EQ(log.count("remove(): You are using the deprecated C-Style API. "), removals);
    EXPECT_TRUE(log.contains("Shutdown senders: "));
}

TEST(BackwardManagerExitTest, TheKeeperShutsItsSessionsDownAtProcessExit)
{
    pelmo::test::PeerProcess peer("exitWithEndpoints");
    // Seeing this line proves that the endpoints existed before the process began to exit.
    EXPECT_TRUE(peer.waitForLine("created"));
    EXPECT_EQ(peer.waitForExit(), 0);
    const auto lines = peer.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("Requested shutdown for session ") != std::string::npos;
                            }),
              2);
    // Fatal on purpose: calling back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "BackwardManager destructed! ");
}

}  // namespace
