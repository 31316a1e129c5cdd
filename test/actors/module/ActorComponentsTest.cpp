// Installing the generated sender and observer on a simple actor, in one process.

#include "LogCapture.hpp"
#include "ProbeEndpoints.hpp"
#include "ProbeRecorder.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionFactory.hpp"
#include "pelmo/actors/SessionImpl.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using pelmo::actors::ActorInfo;
using pelmo::actors::SessionFactory;
using pelmo::actors::SessionImpl;
using pelmo::actors::SimpleActorPtr;
using pelmo::test::LogCapture;
using pelmo::test::waitUntil;
using pelmo::utils::log::Level;

// An observer whose readers cannot be made.
class FailingObserver : public pelmo::actors::IObserver {
public:
    using TypeUser = M_Probe::IClient;

    // The parameter list is the one createObserver<T>() hands to an observer it builds, so the
    // failure comes from inside the installation. As the constructor always throws, no object ever
    // exists.
    FailingObserver(pelmo::actors::SimpleActor&, pelmo::access::TopicPoolRead&, std::vector<std::string>, TypeUser*)
    {
        throw std::runtime_error("no readers today");
    }

    // No object is ever completed, so neither override is reached; they only make the class
    // concrete.
    std::string module() override { return "Probe"; }
    bool isService() override { return false; }
};

// Compared with the end of the exception text only, since what stands between the failed condition
// and this text is not checked.
const std::string secondSenderMessage =
    " :Inserting a sender to an actor already containing one. Called Factory::create() twice? (same serviceName + "
    "domain)";
// The comparison is exact, so the absent blank between "one." and "Called" has to stay as long as
// the library's message reads that way.
const std::string secondObserverMessage =
    " :Inserting an observer to an actor already containing one.Called ObsFactory::add() twice? (same serviceName + "
    "domain)";

bool startsWith(const std::string& text, const std::string& prefix)
{
    // Searching backwards from position 0 can match at index 0 only, so the rest of a long text is
    // not scanned. An empty prefix matches every text.
    return text.rfind(prefix, 0) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The size is tested first because the subtraction is unsigned: with a text of 2 and a suffix
    // of 3 characters it would wrap round, and compare() would throw std::out_of_range.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Each test gets a fresh recorder and takes the session from the factory. Members go in reverse
// order of declaration, so impl and session are let go before the recorder they deliver into; keep
// that order when adding members.
class ActorComponents : public ::testing::Test {
protected:
    // Before the session, which delivers into it until it has ended.
    pelmo::test::ProbeRecorder recorder;
    std::shared_ptr<pelmo::actors::Session> session = SessionFactory::instance().getSession(pelmo::test::testDomain());
    std::shared_ptr<SessionImpl> impl = SessionImpl::getSessionImpl(*session);

    // The announcement of the actor as this session's registry holds it, once `holds` is true;
    // value() throws when it never does.
    std::optional<ActorInfo> announcedOnceItHolds(const SimpleActorPtr& actor, const std::function<bool(const ActorInfo&)>& holds)
    {
        std::optional<ActorInfo> found;
        // The registry is asked anew on each attempt, because announcements arrive some time after
        // the call that caused them.
        const bool seen = waitUntil([&] {
            const auto infos = actor->isService() ? impl->findRunningServices(actor->serviceName(), M_Probe::moduleName)
                                                  : impl->findRunningClients(actor->serviceName(), M_Probe::moduleName);
            for (const auto& info : infos) {
                // The name alone does not identify an actor, as several may share one service
                // name; the id does. The match is copied out because the list ends with this
                // attempt.
                if (info.actorId == actor->actorId() && holds(info)) {
                    found = info;
                    return true;
                }
            }
            return false;
        });
        // ASSERT_TRUE cannot be used in a function that returns a value, so a timeout is recorded
        // here and the caller's value() then ends the test with an exception.
        EXPECT_TRUE(seen) << "announcement of " << actor->actorId();
        return found;
    }
};

TEST_F(ActorComponents, SenderIsInstalledAnnouncedAndFoundByItsType)
{
    SimpleActorPtr actor = impl->createActor("cmpSender", true, M_Probe::moduleName);
    LogCapture log(Level::Info);

    // A service sends what its clients implement, hence SenderIClient on an actor created with
    // true. Only the operations listed here get a writer, which the announcement below has to
    // show.
    const auto sender = actor->createSender<M_Probe::SenderIClient>({"ReportChannel"});

    ASSERT_NE(sender, nullptr);
    EXPECT_TRUE(actor->hasSender());
    EXPECT_TRUE(log.contains("Create sender"));
    EXPECT_EQ(actor->sender<M_Probe::SenderIClient>(), sender);
    // A sender of the other side is not what this actor holds.
    EXPECT_EQ(actor->sender<M_Probe::SenderIService>(), nullptr);
    // Waiting for isWriting skips the announcement made when the actor was created, which may
    // still be the latest one in the registry.
    const ActorInfo info = announcedOnceItHolds(actor, [](const ActorInfo& i) { return i.isWriting; }).value();
    EXPECT_EQ(info.openWriters, std::vector<std::string>{"ReportChannel"});
    EXPECT_FALSE(info.isReading);
    M_Probe::releaseActor(std::move(actor));
}

// The refusal has to leave the first sender usable, which is shown by a report that really reaches
// a client and not just by the pointer being unchanged.
TEST_F(ActorComponents, SecondSenderIsRefusedAndTheFirstStillSends)
{
    SimpleActorPtr service = impl->createActor("cmpTwice", true, M_Probe::moduleName);
    const auto first = service->createSender<M_Probe::SenderIClient>(M_Probe::getMethodsAllIClient());
    LogCapture log(Level::Fatal);

    try {
        // A different operation list is passed on purpose: the refusal depends on a sender being
        // there, not on the two lists being equal.
        service->createSender<M_Probe::SenderIClient>({"ResponseEcho"});
        FAIL() << "a second sender was installed";
    } catch (const std::logic_error& e) {
        EXPECT_TRUE(startsWith(e.what(), "Assertion \"!hasSender()\" failed in ")) << e.what();
        EXPECT_TRUE(endsWith(e.what(), secondSenderMessage)) << e.what();
        // The text thrown is also logged, in full, at the level Fatal.
        EXPECT_TRUE(log.contains(e.what()));
    }

    EXPECT_EQ(service->sender<M_Probe::SenderIClient>(), first);
    pelmo::test::ProbeRecorder lateClient;
    SimpleActorPtr client = M_Probe::createClientActor(impl, "cmpTwice", lateClient);
    // The client need not be matched yet when this is sent: the last report of a channel is kept
    // for late joiners, so it arrives either way.
    service->sender<M_Probe::SenderIClient>()->ReportChannel(3, M_Probe::ChannelType{1.5, false}, false);
    EXPECT_TRUE(waitUntil([&] { return lateClient.hasReport("cmpTwice", 3, false); }));
    // The client goes before lateClient leaves scope; the session would otherwise still have an
    // actor that delivers into a destroyed recorder.
    M_Probe::releaseActor(std::move(client));
    M_Probe::releaseActor(std::move(service));
}

// createObserver takes a user object, a callback map or a shared set of callbacks. Each form is
// tried on an actor that already has an observer, and each must fail on the same assertion.
TEST_F(ActorComponents, SecondObserverIsRefusedInEveryForm)
{
    SimpleActorPtr actor = impl->createActor("cmpObsTwice", false, M_Probe::moduleName);
    const auto first = actor->createObserver<M_Probe::ObserverIClient>(recorder, {"ReportChannel"});
    std::atomic<int> calls{0};
    std::atomic<int> deletions{0};
    const std::vector<std::function<void()>> secondObservers = {
        [&] { actor->createObserver<M_Probe::ObserverIClient>(recorder, {"ResponseEcho"}); },
        [&] {
            actor->createObserver<M_Probe::ObserverIClient>(pelmo::actors::CallbackMap{}, {"ResponseEcho"});
        },
        [&] {
            // The lambda holds the only reference besides any the actor might take. If the refused
            // call keeps none, the set dies when the exception leaves the lambda, and deletions
            // goes from 0 to 1.
            auto shared = std::make_shared<const pelmo::actors::SharedCallbacks>(pelmo::actors::CallbackMap{
                {"ReportChannel", {new pelmo::test::CountedReportCallback(calls, deletions)}}});
            actor->createObserver<M_Probe::ObserverIClient>(shared, {"ReportChannel"});
        },
    };
    for (std::size_t form = 0; form < secondObservers.size(); ++form) {
        try {
            secondObservers[form]();
            // ADD_FAILURE does not return, unlike FAIL, so the remaining forms are still tried.
            ADD_FAILURE() << "form " << form << " installed a second observer";
        } catch (const std::logic_error& e) {
            EXPECT_TRUE(startsWith(e.what(), "Assertion \"!hasObserver()\" failed in ")) << e.what();
            EXPECT_TRUE(endsWith(e.what(), secondObserverMessage)) << e.what();
        }
    }
    // The refused shared set was not kept by anybody.
    EXPECT_EQ(deletions, 1);
    // The list must still be that of the first observer; the second form, for example, asked for
    // ResponseEcho.
    const ActorInfo info = announcedOnceItHolds(actor, [](const ActorInfo& i) { return i.isReading; }).value();
    EXPECT_EQ(info.openReaders, std::vector<std::string>{"ReportChannel"});
    M_Probe::releaseActor(std::move(actor));
}

// An empty operation list is accepted with a warning. isReading then tells that an observer is
// installed, not that a reader exists: the flag is true while openReaders is empty.
TEST_F(ActorComponents, ObserverOfNoOperationIsInstalledAndAnnouncedReadingNothing)
{
    SimpleActorPtr actor = impl->createActor("cmpEmpty", false, M_Probe::moduleName);
    LogCapture log(Level::Warn);

    const auto observer = actor->createObserver<M_Probe::ObserverIClient>(recorder, {});

    EXPECT_NE(observer, nullptr);
    EXPECT_TRUE(actor->hasObserver());
    EXPECT_TRUE(log.contains("no single overridden method detected."));
    EXPECT_FALSE(actor->topicPoolRead().hasReaders());
    const ActorInfo info = announcedOnceItHolds(actor, [](const ActorInfo& i) { return i.isReading; }).value();
    EXPECT_TRUE(info.openReaders.empty());
    M_Probe::releaseActor(std::move(actor));
}

TEST_F(ActorComponents, ActorWhoseSessionEndedRefusesBeforeAnythingChanges)
{
    // A session of its own, since the test has to end it while the fixture's session stays.
    auto ownSession = std::make_unique<pelmo::actors::Session>(pelmo::test::testDomain());
    SimpleActorPtr actor = SessionImpl::getSessionImpl(*ownSession)->createActor("cmpGone", false, M_Probe::moduleName);
    // The implementation was only used through a temporary above. A shared_ptr to it kept in this
    // test would keep it alive, and the actor could still lock its weak_ptr.
    ownSession.reset();
    ASSERT_FALSE(actor->isValid());

    const std::vector<std::function<void()>> installs = {
        [&] { actor->createSender<M_Probe::SenderIService>({"CmdSetMode"}); },
        [&] { actor->createObserver<M_Probe::ObserverIClient>(recorder, {"ReportChannel"}); },
        [&] { actor->createObserver<M_Probe::ObserverIClient>(pelmo::actors::CallbackMap{}, {"ReportChannel"}); },
    };
    for (const auto& install : installs) {
        // Only std::runtime_error is caught: a failed assertion, which is a std::logic_error,
        // would escape and fail the test.
        try {
            install();
            ADD_FAILURE() << "installed on an actor without session";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Failure locking std::weak_ptr<SessionImpl> in ActorImpl");
        }
    }
    // The calls must fail before they store anything, so that the actor is not left with half an
    // installation.
    EXPECT_FALSE(actor->hasSender());
    EXPECT_FALSE(actor->hasObserver());
}

// A shutdown is not the end of the session: the session is still there to be locked, so both
// installations succeed where those of the previous test are refused.
TEST_F(ActorComponents, ShutDownActorStillTakesSenderAndObserver)
{
    SimpleActorPtr actor = impl->createActor("cmpShut", false, M_Probe::moduleName);
    actor->shutdown();

    EXPECT_NE(actor->createSender<M_Probe::SenderIService>({"CmdSetMode"}), nullptr);
    EXPECT_NE(actor->createObserver<M_Probe::ObserverIClient>(recorder, {"ReportChannel"}), nullptr);
    EXPECT_TRUE(actor->hasSender());
    EXPECT_TRUE(actor->hasObserver());
}

TEST_F(ActorComponents, ShutDownActorTakingASenderOrObserverStaysWithdrawn)
{
    // A second session sees the actors only through their announcements, so it shows what any
    // other participant would know of them.
    auto other = std::make_unique<pelmo::actors::Session>(pelmo::test::testDomain());
    SimpleActorPtr service = impl->createActor("cmpWithdrawn", true, M_Probe::moduleName);
    SimpleActorPtr client = impl->createActor("cmpWithdrawn", false, M_Probe::moduleName);
    const pelmo::actors::ActorConfiguration config = service->config();
    service->shutdown();
    client->shutdown();

    pelmo::test::CommandRecorder commands;
    // Each of these four calls changes something an announcement carries, so each could bring the
    // withdrawn actor back if it announced without regard to the shutdown.
    service->createSender<M_Probe::SenderIClient>(M_Probe::getMethodsAllIClient());
    service->createObserver<M_Probe::ObserverIService>(commands, M_Probe::getMethodsAllIService());
    client->createSender<M_Probe::SenderIService>(M_Probe::getMethodsAllIService());
    client->setClientName("cmpLateName");
    EXPECT_FALSE(impl->isLocalService(config));

    // One writer carries every announcement of this session, in order: once the marker has
    // arrived, a re-announcement made before it would have arrived as well.
    SimpleActorPtr marker = impl->createActor("cmpMarker", true, M_Probe::moduleName);
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& info : other->findServices(M_Probe::moduleName)) {
            if (info.actorId == marker->actorId()) {
                return true;
            }
        }
        return false;
    }));
    // One look is enough here, with no waiting: the withdrawals and any later announcement were
    // made before the marker's, which has arrived.
    for (const auto& info : other->findServices(M_Probe::moduleName)) {
        EXPECT_NE(info.actorId, service->actorId());
    }
    for (const auto& info : other->findClients(M_Probe::moduleName)) {
        EXPECT_NE(info.actorId, client->actorId());
    }
}

TEST_F(ActorComponents, SenderCreatedAgainAfterDiscardAnnouncesTheNewList)
{
    SimpleActorPtr actor = impl->createActor("cmpAgain", true, M_Probe::moduleName);
    actor->createSender<M_Probe::SenderIClient>({"ReportChannel"});
    actor->discardSender();
    // The announcements arrive in order but later than they are made: the actor's first one
    // (not writing either) may still be the latest seen, and then the first sender's.
    announcedOnceItHolds(actor, [](const ActorInfo& i) {
        // Both conditions are needed. The first sender's announcement has this list but is
        // writing, and the actor's first one is not writing but came before any writer was opened.
        // A discard thus leaves the list in place and clears the flag.
        return !i.isWriting && i.openWriters == std::vector<std::string>{"ReportChannel"};
    });
    LogCapture log(Level::Warn);

    const auto again = actor->createSender<M_Probe::SenderIClient>({"ResponseEcho"});

    EXPECT_EQ(actor->sender<M_Probe::SenderIClient>(), again);
    announcedOnceItHolds(actor, [](const ActorInfo& i) {
        return i.isWriting && i.openWriters == std::vector<std::string>{"ResponseEcho"};
    });
    EXPECT_FALSE(log.contains("actor is already writing"));
    M_Probe::releaseActor(std::move(actor));
}

TEST_F(ActorComponents, FailingObserverLeavesTheActorWithoutObserverAndUnannounced)
{
    SimpleActorPtr actor = impl->createActor("cmpFail", false, M_Probe::moduleName);

    // The exception of the observer's constructor reaches the caller with its own type.
    EXPECT_THROW(actor->createObserver<FailingObserver>(recorder, {"ReportChannel"}), std::runtime_error);

    EXPECT_FALSE(actor->hasObserver());
    // Any announcement of the actor will do, as creating it is enough to announce it; what counts
    // is that it shows no reading.
    const ActorInfo info = announcedOnceItHolds(actor, [](const ActorInfo&) { return true; }).value();
    EXPECT_FALSE(info.isReading);
    EXPECT_TRUE(info.openReaders.empty());
    // The refused observer left room for a working one.
    EXPECT_NE(actor->createObserver<M_Probe::ObserverIClient>(recorder, {"ReportChannel"}), nullptr);
    M_Probe::releaseActor(std::move(actor));
}

// However an endpoint's writers are closed, by its write pool, by the pool of topics under it
// or topic by topic, the next send of each operation of its sender finds a live writer, made
// anew on first use: not the one the close destroyed.
TEST_F(ActorComponents, SenderSendsEveryOperationAgainAfterItsWritersWereClosed)
{
    using pelmo::access::TopicPoolWrite;
    namespace probe = VendorData::M_Probe;
    // Each entry pairs a name for the failure trace with one way to close the writers. The last
    // one has to name every operation the test sends, here two.
    const std::vector<std::pair<std::string, std::function<void(TopicPoolWrite&)>>> closes = {
        {"write pool", [](TopicPoolWrite& pool) { pool.closeWriters(); }},
        {"topic pool", [](TopicPoolWrite& pool) { pool.topicPool().closeWriters(); }},
        {"each topic",
         [](TopicPoolWrite& pool) {
             pelmo::access::TopicPool& topics = pool.topicPool();
             topics.getTopic(topics.getTopicName<probe::IClient::ReportChannel>())->closeWriter();
             topics.getTopic(topics.getTopicName<probe::IClient::ResponseEcho>())->closeWriter();
         }},
    };
    for (std::size_t way = 0; way < closes.size(); ++way) {
        SCOPED_TRACE(closes[way].first);
        // The recorder is shared by all rounds, so each uses a name of its own, cmpClosed0 to
        // cmpClosed2. The response texts contain it too, as responses are looked up by text alone.
        const std::string serviceName = "cmpClosed" + std::to_string(way);
        pelmo::test::CommandRecorder commands;
        SimpleActorPtr service = M_Probe::createServiceActor(impl, serviceName, commands);
        SimpleActorPtr client = M_Probe::createClientActor(impl, serviceName, recorder);
        // Taken once and used on both sides of the close: the sender object has to survive it and
        // must not hold on to a destroyed writer.
        const auto sender = service->sender<M_Probe::SenderIClient>();
        const auto responded = [&](const std::string& text) {
            const auto responses = recorder.responses();
            return std::find(responses.begin(), responses.end(), text) != responses.end();
        };
        const std::string before = serviceName + " before";
        const std::string after = serviceName + " after";

        sender->ReportChannel(1, M_Probe::ChannelType{1.0, true}, false);
        sender->ResponseEcho(before);
        // Both operations must have arrived before the close, which proves that their writers
        // existed and that nothing sent earlier is still under way.
        ASSERT_TRUE(waitUntil([&] { return recorder.hasReport(serviceName, 1, false) && responded(before); }));
        closes[way].second(service->topicPoolWrite());
        EXPECT_NO_THROW(sender->ReportChannel(2, M_Probe::ChannelType{2.0, true}, false));
        EXPECT_NO_THROW(sender->ResponseEcho(after));

        // Key 2 and the text in "after" were not used before the close, so only the new sends can
        // satisfy these two checks.
        EXPECT_TRUE(waitUntil([&] { return recorder.hasReport(serviceName, 2, false); }));
        EXPECT_TRUE(waitUntil([&] { return responded(after); }));
        M_Probe::releaseActor(std::move(client));
        M_Probe::releaseActor(std::move(service));
    }
}

TEST_F(ActorComponents, CallbackMapObjectsAreCalledAndDeletedOnceWhenTheActorEnds)
{
    std::atomic<int> calls{0};
    std::atomic<int> deletions{0};
    SimpleActorPtr client = impl->createActor("cmpMap", false, M_Probe::moduleName);
    // Two objects are registered for one operation, and both are called for each report: a single
    // report brings calls to 2.
    pelmo::actors::CallbackMap callbacks{{"ReportChannel", {new pelmo::test::CountedReportCallback(calls, deletions),
                                                             new pelmo::test::CountedReportCallback(calls, deletions)}}};
    // The map is moved in, and with it goes the duty to delete the raw pointers; the test must not
    // delete them itself.
    client->createObserver<M_Probe::ObserverIClient>(std::move(callbacks), {"ReportChannel"});
    pelmo::test::CommandRecorder commands;
    SimpleActorPtr service = M_Probe::createServiceActor(impl, "cmpMap", commands);

    service->sender<M_Probe::SenderIClient>()->ReportChannel(5, M_Probe::ChannelType{}, false);

    EXPECT_TRUE(waitUntil([&] { return calls == 2; }));
    M_Probe::releaseActor(std::move(client));
    // Checked without waiting, so the release must have deleted both objects by the time it
    // returns, while the service is still running.
    EXPECT_EQ(deletions, 2);
    M_Probe::releaseActor(std::move(service));
}

}  // namespace
