/*
 * Runs sessions and their actors through their whole life on a real DDS domain: creation and
 * lookup, discovery between sessions, the record a callback sees, shutdown from either side, and
 * use of an actor whose session has gone. Discovery is asynchronous, so presence is awaited with
 * waitUntil, and absence is shown by awaiting a marker announced later on the same writer. A
 * SessionImplPtr held by a test is a hold on the session itself, so tests that check a session's
 * end let go of theirs first.
 */
#include "LogCapture.hpp"
#include "SessionRig.hpp"
#include "TestEnv.hpp"
#include "WaitUntil.hpp"

#include "pelmo/access/ConfigLoaderDds.hpp"
#include "pelmo/actors/CallbackInfoScope.hpp"
#include "pelmo/actors/MonitorSession.hpp"
#include "pelmo/actors/Session.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/actors/SessionManager.hpp"
#include "pelmo/dds/core/Exception.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using pelmo::actors::ActorConfiguration;
using pelmo::actors::CallbackInfo;
using pelmo::actors::CallbackInfoScope;
using pelmo::actors::MonitorSession;
using pelmo::actors::Session;
using pelmo::actors::SessionImpl;
using pelmo::actors::SessionImplPtr;
using pelmo::actors::SessionManager;
using pelmo::actors::SimpleActorPtr;
using pelmo::test::CallbackRig;
using pelmo::test::LogCapture;
using pelmo::test::waitUntil;
using Level = pelmo::utils::log::Level;

int domain()
{
    return pelmo::test::testDomain();
}

// Compares ids alone, because several actors in these tests share service name and module. An
// empty list gives false, so the same helper serves for "not seen yet" and for "withdrawn".
bool lists(const std::vector<pelmo::actors::ActorInfo>& infos, const std::string& actorId)
{
    for (const auto& info : infos) {
        if (info.actorId == actorId) {
            return true;
        }
    }
    return false;
}

// A log message as the line builder writes it: every element followed by one space.
std::string message(std::initializer_list<std::string> elements)
{
    std::string text;
    for (const std::string& element : elements) {
        text += element + " ";
    }
    return text;
}

// Index of the first line holding `text` at or after `from`, or the number of lines.
std::size_t lineOf(const std::vector<std::string>& lines, const std::string& text, std::size_t from = 0)
{
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos) {
            return i;
        }
    }
    return lines.size();
}

// The members are built in this order because `impl` is taken from `session`. They go in reverse,
// so the test's own hold on the implementation is dropped before the handle, whose end waits for
// other holders.
class SessionTest : public ::testing::Test {
protected:
    std::shared_ptr<Session> session = std::make_shared<Session>(domain());
    SessionImplPtr impl = SessionImpl::getSessionImpl(*session);
};

TEST_F(SessionTest, ActorIdsAreTheSessionIdAndASequenceNumberNeverReused)
{
    SimpleActorPtr first = impl->createActor("seq", false, "M_Camera");
    SimpleActorPtr second = impl->createActor("seq", false, "M_Camera");
    EXPECT_EQ(first->actorId(), session->sessionId() + "-1");
    EXPECT_EQ(second->actorId(), session->sessionId() + "-2");
    // Equality of actors is not identity: the two have different ids, yet compare equal, as they
    // share name, side and module.
    EXPECT_TRUE(*first == *second);

    first->shutdown();
    // The session keeps a shut-down actor in its list until a cleanup on the dispatcher drops it.
    // A count of one means only this test still holds it, so the next creation happens with the
    // first actor really released and still draws -3, not the freed -1.
    ASSERT_TRUE(waitUntil([&] { return first.use_count() == 1; }));
    first.reset();
    EXPECT_EQ(impl->createActor("seq", false, "M_Camera")->actorId(), session->sessionId() + "-3");
}

TEST_F(SessionTest, AServiceOfOneConfigurationIsRefusedASecondTime)
{
    SimpleActorPtr service = impl->createActor("twice", true, "M_Camera");
    try {
        impl->createActor("twice", true, "M_Camera");
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find(" :Created twice twice?"), std::string::npos) << e.what();
    }
    // The refusal leaves the first service in place: it is still found, createOrFindActor returns
    // it instead of attempting a second creation, and neither the client side nor another module
    // is answered with it.
    EXPECT_EQ(impl->findActor("twice", true, "M_Camera"), service);
    EXPECT_EQ(impl->createOrFindActor("twice", true, "M_Camera"), service);
    EXPECT_EQ(impl->findActor("twice", false, "M_Camera"), nullptr);
    EXPECT_FALSE(impl->hasActor("twice", true, "M_Other"));
}

// Actors of one configuration are found first made first, a shut-down one never, whether the
// cleanup has released it yet or not; one of another side, module or name never stands in.
TEST_F(SessionTest, ActorsOfOneConfigurationAreFoundInCreationOrderUntilShutDown)
{
    SimpleActorPtr first = impl->createActor("order", false, "M_Camera");
    SimpleActorPtr second = impl->createActor("order", false, "M_Camera");
    SimpleActorPtr third = impl->createActor("order", false, "M_Camera");
    SimpleActorPtr service = impl->createActor("order", true, "M_Camera");
    SimpleActorPtr otherModule = impl->createActor("order", false, "M_Gun");
    EXPECT_EQ(impl->findActor("order", false, "M_Camera"), first);
    EXPECT_EQ(impl->createOrFindActor("order", false, "M_Camera"), first);
    EXPECT_EQ(impl->findActor("order", true, "M_Camera"), service);
    EXPECT_EQ(impl->findActor("order", false, "M_Gun"), otherModule);
    EXPECT_EQ(impl->findActor("orders", false, "M_Camera"), nullptr);

    first->shutdown();
    second->shutdown();
    // No wait comes before this lookup: the first two may still be in the session's list, and the
    // lookup has to pass over them by their shutdown state.
    EXPECT_EQ(impl->findActor("order", false, "M_Camera"), third);
    ASSERT_TRUE(waitUntil([&] { return first.use_count() == 1 && second.use_count() == 1; }));
    // gone with their names, which the first one's lookups may have relied on
    first.reset();
    second.reset();
    EXPECT_EQ(impl->findActor("order", false, "M_Camera"), third);

    // Made while the third is alive, so it stands next in line. The third's shutdown must hand the
    // lookup over to it at once, and after its own shutdown no client is left, although the
    // service of the same name still is.
    SimpleActorPtr fourth = impl->createActor("order", false, "M_Camera");
    third->shutdown();
    EXPECT_EQ(impl->findActor("order", false, "M_Camera"), fourth);
    fourth->shutdown();
    EXPECT_FALSE(impl->hasActor("order", false, "M_Camera"));
    EXPECT_EQ(impl->findActor("order", true, "M_Camera"), service);
}

TEST_F(SessionTest, AnInvalidServiceNameIsRefusedBeforeAnythingHappens)
{
    // The capture starts before the refused calls, so the missing creation line shows that the
    // name is checked before the creation begins.
    LogCapture log(Level::Debug);
    const std::string tooLong(65, 'x');
    EXPECT_THROW(impl->createActor(tooLong, false, "M_Camera"), std::logic_error);
    EXPECT_THROW(impl->createActor("a*b", false, "M_Camera"), std::logic_error);
    EXPECT_THROW(impl->findActor("", false, "M_Camera"), std::logic_error);
    EXPECT_FALSE(log.contains("Create Actor: "));
    // the refused names drew no sequence number
    EXPECT_EQ(impl->createActor("fine", false, "M_Camera")->actorId(), session->sessionId() + "-1");
}

TEST_F(SessionTest, SessionsOfOneDomainSeeEachOthersActors)
{
    Session other(domain());
    SessionImplPtr otherImpl = SessionImpl::getSessionImpl(other);
    EXPECT_NE(other.sessionId(), session->sessionId());

    SimpleActorPtr service = impl->createActor("see", true, "M_Camera");
    SimpleActorPtr client = otherImpl->createActor("see", false, "M_Camera");
    // The two directions are awaited separately, since each session learns of the other's actor
    // from a different writer, and one may arrive well before the other.
    EXPECT_TRUE(waitUntil([&] { return lists(other.findServices("M_Camera"), service->actorId()); }));
    EXPECT_TRUE(waitUntil([&] { return lists(session->findClients("see", "M_Camera"), client->actorId()); }));
    // a session's own actors are in its registry as well
    EXPECT_TRUE(waitUntil([&] { return lists(session->findServices("M_Camera"), service->actorId()); }));
    EXPECT_TRUE(session->findClients("other", "M_Camera").empty());

    client->waitUntilConnected();  // the service is known already: returns without waiting
}

TEST_F(SessionTest, AMonitorSessionListsServicesButAnnouncesNothing)
{
    MonitorSession monitor(domain());
    SessionImplPtr monitorImpl = SessionImpl::getSessionImpl(monitor);
    LogCapture log(Level::Debug);

    SimpleActorPtr service = impl->createActor("mon", true, "M_Camera");
    SimpleActorPtr readOnly = monitorImpl->createActor("mon", false, "M_Camera");
    SimpleActorPtr monitorService = monitorImpl->createActor("monsvc", true, "M_Camera");
    // The skip is logged while the actor is being created, so no wait is needed here, unlike for
    // the discovery in the next check.
    EXPECT_TRUE(log.contains("monitor-session, skipping publish actorinfo"));
    EXPECT_TRUE(waitUntil([&] { return lists(monitor.findServices("M_Camera"), service->actorId()); }));
    // a marker announced after the monitor's actors: once it is seen, theirs would have been
    SimpleActorPtr marker = impl->createActor("mon", false, "M_Camera");
    ASSERT_TRUE(waitUntil([&] { return lists(session->findClients("mon", "M_Camera"), marker->actorId()); }));
    EXPECT_FALSE(lists(session->findClients("mon", "M_Camera"), readOnly->actorId()));
    EXPECT_FALSE(lists(session->findServices("M_Camera"), monitorService->actorId()));
    // A service that was never announced does not count as local either, not even for the session
    // that made it.
    EXPECT_FALSE(monitorImpl->isLocalService(monitorService->config()));

    readOnly->shutdown();
    EXPECT_TRUE(log.contains("monitor-session, skipping dispose of actorinfo writer"));
}

TEST_F(SessionTest, AnActorShutDownIsWithdrawnAndReleasedByTheNextCleanup)
{
    Session other(domain());
    SimpleActorPtr kept = impl->createActor("keep", true, "M_Camera");
    SimpleActorPtr ended = impl->createActor("end", true, "M_Camera");
    ASSERT_TRUE(waitUntil([&] { return lists(other.findServices("M_Camera"), ended->actorId()); }));
    LogCapture log(Level::Debug);

    // A weak pointer can watch the release without delaying it; a strong one kept here would hold
    // the actor alive and the wait below would never succeed.
    std::weak_ptr<pelmo::actors::SimpleActor> endedWeak = ended;
    ended->shutdown();
    EXPECT_TRUE(ended->shutdownRequested());
    // isValid() tells whether the session can still be reached, not whether the actor is in use,
    // so it stays true after a shutdown. It turns false once the session has ended, as the
    // SessionGone tests show.
    EXPECT_TRUE(ended->isValid());
    ended.reset();
    EXPECT_TRUE(waitUntil([&] { return endedWeak.expired(); }));
    // "keep" drew -1 and "end" drew -2. The id is put together by hand because `ended` is already
    // empty.
    EXPECT_TRUE(log.contains(message({"discard actor ", session->sessionId() + "-2"})));
    EXPECT_TRUE(log.contains(message({"keep actor ", kept->actorId()})));
    EXPECT_EQ(impl->findActor("end", true, "M_Camera"), nullptr);
    EXPECT_TRUE(waitUntil([&] { return !lists(other.findServices("M_Camera"), session->sessionId() + "-2"); }));
    EXPECT_TRUE(lists(other.findServices("M_Camera"), kept->actorId()));
}

TEST_F(SessionTest, AServiceCountsAsLocalOnlyWhileItLives)
{
    SimpleActorPtr service = impl->createActor("local", true, "M_Camera");
    // A copy, so the same question can be asked again after the service has been shut down.
    const ActorConfiguration config = service->config();
    EXPECT_TRUE(impl->isLocalService(config));

    // announced again (as a shutdown does on its way), then withdrawn: no entry may stay
    impl->publishActorInfo([&] {
        pelmo_intern::ActorInfo info;
        info.actorId(service->actorId());
        info.serviceName("local");
        info.isService(true);
        info.moduleName("M_Camera");
        info.domain(static_cast<uint8_t>(domain()));
        return info;
    }());
    service->shutdown();
    // Asked without a wait: the local entry has to be gone when shutdown() returns, even though
    // the service was announced twice.
    EXPECT_FALSE(impl->isLocalService(config));

    // a later service of the same configuration is local again
    ASSERT_TRUE(waitUntil([&] { return impl->findActor("local", true, "M_Camera") == nullptr; }));
    SimpleActorPtr again = impl->createActor("local", true, "M_Camera");
    EXPECT_TRUE(impl->isLocalService(config));
}

TEST_F(SessionTest, QueriesCheckTheServiceNameAsTheyShould)
{
    const std::string tooLong(65, 'x');
    EXPECT_THROW(session->findClients(tooLong, "M_Camera"), std::logic_error);
    EXPECT_THROW(impl->findRunningClients(tooLong, "M_Camera"), std::logic_error);
    // Length matters to the client queries only: for services a name of 65 characters simply
    // matches nothing, while an asterisk is still refused.
    EXPECT_TRUE(impl->findRunningServices(tooLong, "M_Camera").empty());
    EXPECT_THROW(impl->findRunningServices("a*b", "M_Camera"), std::logic_error);
    // The single argument is the module, not the service name, so the service name check does not
    // apply to this asterisk.
    EXPECT_NO_THROW(session->findClients("M_Any*"));
}

TEST_F(SessionTest, ClientNamesReachTheServicesCallbackInformation)
{
    SimpleActorPtr service = impl->createActor("names", true, "M_Camera");
    SimpleActorPtr client = impl->createActor("names", false, "M_Camera");
    ASSERT_TRUE(waitUntil([&] { return !impl->findRunningClients("names", "M_Camera").empty(); }));

    // The record passed in carries no client name, because the base of a service has none. The
    // scope looks the name up from the sending actor's id, so each call shows what the session
    // knows at that moment. The name is copied out before the scope ends and the record is reset.
    auto resolved = [&] {
        CallbackInfo info = service->callbackInfoBase();
        info.sendingActor = client->actorId();
        CallbackInfoScope scope(*service, info);
        return CallbackInfo::current().clientName;
    };
    EXPECT_EQ(resolved(), client->actorId());  // a client is named by its actor id at first

    client->setClientName("console");
    EXPECT_EQ(client->callbackInfoBase().clientName, "console");
    // The client's own base changes at once, but the service's side learns the name from the
    // client's renewed announcement, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return resolved() == "console"; }));

    LogCapture log(Level::Warn);
    // On a service both calls only warn and return: nothing is thrown, and no name is stored, as
    // the last check shows.
    service->setClientName("nope");
    service->waitUntilConnected();
    EXPECT_TRUE(log.contains("setClientName is not supported on a Service"));
    EXPECT_TRUE(log.contains("waitUntilConnected is not supported on a Service"));
    EXPECT_TRUE(service->callbackInfoBase().clientName.empty());
}

// Delivery fills the thread's record in place, one sample after another, whatever actor the
// sample is for: each record must be the one the actor's base and the sample give, with
// nothing left of the record before it.
TEST_F(SessionTest, TheRecordFilledInPlaceIsTheActorsBaseWithTheSampleAndNothingElse)
{
    SimpleActorPtr service = impl->createActor("inPlace", true, "M_Camera");
    SimpleActorPtr client = impl->createActor("inPlace", false, "M_Camera");
    ASSERT_TRUE(waitUntil([&] { return !impl->findRunningClients("inPlace", "M_Camera").empty(); }));
    client->setClientName("console");
    // The new name must have arrived before the comparison starts. Otherwise it could come in
    // between the two scopes of one case and make their records differ for no fault of the
    // filling.
    ASSERT_TRUE(waitUntil([&] {
        CallbackInfoScope scope(*service, "CmdProbe", client->actorId());
        return CallbackInfo::current().clientName == "console";
    }));

    struct Case {
        pelmo::actors::SimpleActor* actor;
        const char* operation;
        std::string sendingActor;
    };
    // The order matters: sides alternate, and a long operation name is followed by shorter ones,
    // so text or flags left from one case would show in the next. The third case has a sender
    // nobody knows, right after a record that carried the client's name.
    const Case cases[] = {
        {service.get(), "CmdEnableWithAVeryLongOperationName", client->actorId()},
        {client.get(), "ReportState", "a-sending-actor-with-a-long-id-1"},
        {service.get(), "CmdOther", "unknown-actor"},
        {client.get(), "ReportState", service->actorId()},
    };
    for (const Case& c : cases) {
        // The reference goes through the scope that takes a whole record and is read back from the
        // thread, so that what a scope adds by itself, such as the sender's client name, is in it
        // too.
        CallbackInfo expected = c.actor->callbackInfoBase();
        expected.sendingActor = c.sendingActor;
        expected.operationName = c.operation;
        {
            CallbackInfoScope scope(*c.actor, expected);
            expected = CallbackInfo::current();
        }
        CallbackInfo filled;
        {
            CallbackInfoScope scope(*c.actor, c.operation, c.sendingActor);
            filled = CallbackInfo::current();
        }
        EXPECT_GT(filled.timestampInMsSinceEpoch, 0) << c.operation;
        // The two scopes were opened at different moments, so their times may differ by some
        // milliseconds. Once the time is known to be set, it is made equal to keep it out of the
        // text comparison.
        filled.timestampInMsSinceEpoch = expected.timestampInMsSinceEpoch;
        std::ostringstream want;
        std::ostringstream got;
        // Both names are written out separately and two direction flags are compared below, so the
        // check does not rest on what the record's stream operator happens to print.
        want << expected << " " << expected.serviceName << " " << expected.clientName;
        got << filled << " " << filled.serviceName << " " << filled.clientName;
        EXPECT_EQ(got.str(), want.str()) << c.operation;
        EXPECT_EQ(filled.isFromClient, expected.isFromClient);
        EXPECT_EQ(filled.isToService, expected.isToService);
    }
    LogCapture log(Level::Warn);
    // Outside a scope there is no record to give: the actor answers with an empty one and a
    // warning instead of throwing.
    EXPECT_TRUE(service->callbackInfo().sendingActor.empty());
    EXPECT_TRUE(log.contains("no callbackInfo present."));
}

// Samples of one actor in a row keep the base part of the thread's record from one to the
// next: a client name changed, another actor's sample or a whole record set in between must
// still show in the next sample's record.
TEST_F(SessionTest, SamplesOfOneActorInARowSeeWhatChangedBetweenThem)
{
    SimpleActorPtr client = impl->createActor("inARow", false, "M_Camera");
    SimpleActorPtr service = impl->createActor("inARow", true, "M_Camera");
    // Stands for the delivery of one sample: the scope fills this thread's record, and the copy is
    // taken before the scope ends. Calls in a row on one thread therefore follow each other as
    // samples do.
    const auto filled = [](pelmo::actors::SimpleActor& actor) {
        CallbackInfoScope scope(actor, "ReportState", "a-sender");
        return CallbackInfo::current();
    };
    const auto expectClientRecord = [&](const std::string& clientName, const char* step) {
        const CallbackInfo info = filled(*client);
        EXPECT_EQ(info.serviceName, "inARow") << step;
        EXPECT_EQ(info.clientName, clientName) << step;
        // For a client's record the sample comes from a service and goes to a client; all four
        // flags are checked, so one left set by a service's sample is noticed.
        EXPECT_TRUE(info.isToClient && info.isFromService && !info.isFromClient && !info.isToService) << step;
        EXPECT_EQ(info.sendingActor, "a-sender") << step;
    };

    expectClientRecord(client->callbackInfoBase().clientName, "first sample");
    expectClientRecord(client->callbackInfoBase().clientName, "second sample");
    client->setClientName("console");
    expectClientRecord("console", "after a new client name");

    // Two samples of the service in a row put its base in the thread's record in place of the
    // client's. Client and service share the name "inARow", so here the flags and the client name
    // tell whose base is in use.
    const CallbackInfo fromService = filled(*service);
    EXPECT_TRUE(fromService.isFromClient && fromService.isToService);
    EXPECT_EQ(filled(*service).serviceName, "inARow");
    expectClientRecord("console", "after the service's samples");

    // The made-up names occur nowhere else, and the scope is opened for the same client whose
    // samples surround it. Remembering only which actor came last would thus not be enough: the
    // next sample would show "elsewhere" and "someone".
    CallbackInfo whole = service->callbackInfoBase();
    whole.serviceName = "elsewhere";
    whole.clientName = "someone";
    {
        CallbackInfoScope scope(*client, whole);
    }
    expectClientRecord("console", "after a whole record");
}

// A service's record keeps the client name of the previous sample's sender: samples of
// several clients in a row, and a client renamed while its samples keep coming, must each
// show the sender's current name.
TEST_F(SessionTest, AServicesSamplesInARowShowEachSendersCurrentClientName)
{
    SimpleActorPtr service = impl->createActor("names", true, "M_Camera");
    SimpleActorPtr first = impl->createActor("names", false, "M_Camera");
    SimpleActorPtr second = impl->createActor("names", false, "M_Camera");
    first->setClientName("alpha");
    second->setClientName("beta");
    // Returns the name by value, so it outlives the scope. The operation name stays the same from
    // call to call, which leaves the sender as the only thing that changes.
    const auto nameFor = [&](const std::string& sendingActor) {
        CallbackInfoScope scope(*service, "CmdProbe", sendingActor);
        return CallbackInfo::current().clientName;
    };
    ASSERT_TRUE(waitUntil([&] { return nameFor(first->actorId()) == "alpha" && nameFor(second->actorId()) == "beta"; }));

    // The sequence holds repeats of either sender and changes in both directions, so a name kept
    // too long and one not restored after a change would each give a wrong entry.
    const std::pair<const SimpleActorPtr*, const char*> inARow[] = {
        {&first, "alpha"}, {&first, "alpha"}, {&second, "beta"}, {&first, "alpha"}, {&second, "beta"}, {&second, "beta"}};
    for (const auto& [sender, name] : inARow) {
        EXPECT_EQ(nameFor((*sender)->actorId()), name);
    }
    // The sample before this one came from the second client, so a name left over would read
    // "beta" here.
    EXPECT_EQ(nameFor("unknown-actor"), "");

    first->setClientName("gamma");
    // The polling itself makes a run of samples from the renamed client. A name kept for as long
    // as the sender stays the same would remain "alpha" and the wait would run out.
    EXPECT_TRUE(waitUntil([&] { return nameFor(first->actorId()) == "gamma"; }));
    EXPECT_EQ(nameFor(second->actorId()), "beta");
    EXPECT_EQ(nameFor(first->actorId()), "gamma");
}

TEST_F(SessionTest, CallbackInformationIsResetWhenACallbackThrows)
{
    SimpleActorPtr service = impl->createActor("scope", true, "M_Camera");
    try {
        // The scope is destroyed while the exception unwinds the stack, before the handler below
        // is entered, so the record is already reset when it is looked at again.
        CallbackInfoScope scope(*service, service->callbackInfoBase());
        EXPECT_EQ(CallbackInfo::current().serviceName, "scope");
        throw std::runtime_error("program callback failed");
    } catch (const std::runtime_error&) {
    }
    LogCapture log(Level::Warn);
    EXPECT_TRUE(service->callbackInfo().serviceName.empty());
    EXPECT_TRUE(log.contains("no callbackInfo present."));
}

TEST_F(SessionTest, ShutdownShutsTheActorsDownInOrderAndReleasesTheSession)
{
    SimpleActorPtr a = impl->createActor("order", false, "M_Camera");
    SimpleActorPtr b = impl->createActor("order", true, "M_Camera");
    // Ids are copied and strong pointers dropped, because from here on only the handle may hold
    // the session. The weak pointers then tell whether the implementation and its dispatcher are
    // really gone.
    const std::string idA = a->actorId();
    const std::string idB = b->actorId();
    a.reset();
    b.reset();
    std::weak_ptr<SessionImpl> implWeak = impl;
    std::weak_ptr<pelmo::access::Dispatcher> dispatcherWeak = impl->dispatcher();
    const std::string sessionId = session->sessionId();
    impl.reset();

    LogCapture log(Level::Debug);
    session.reset();

    // the handle returns only after the session was destroyed here and its dispatcher joined
    EXPECT_TRUE(implWeak.expired());
    EXPECT_TRUE(dispatcherWeak.expired());
    EXPECT_EQ(SessionManager::instance().findSession(sessionId), nullptr);
    const std::vector<std::string> lines = log.lines();
    // Each search starts at the previous hit, which checks the order. A missing line gives
    // lines.size(), and every search started from there gives the same, so one gap fails the later
    // checks too.
    const std::size_t requested = lineOf(lines, message({"Requested shutdown for session ", sessionId}));
    const std::size_t shutA = lineOf(lines, message({"Shutdown actor ", idA}), requested);
    const std::size_t shutB = lineOf(lines, message({"Shutdown actor ", idB}), shutA);
    // the dispatcher may release the first actor while the second is still being shut down
    ASSERT_LT(requested, lines.size());
    EXPECT_LT(shutA, lines.size());
    EXPECT_LT(shutB, lines.size());
    EXPECT_LT(lineOf(lines, message({"discard actor ", idA}), shutA), lines.size());
    EXPECT_LT(lineOf(lines, message({"discard actor ", idB}), shutB), lines.size());
}

TEST_F(SessionTest, AHandleReleasedWhileAnotherThreadShutsAnEndpointDownCompletes)
{
    std::vector<SimpleActorPtr> actors;
    for (int i = 0; i < 8; ++i) {
        actors.push_back(impl->createActor("race" + std::to_string(i), true, "M_Camera"));
    }
    // The session's end waits for other holders of the implementation, so with this pointer kept
    // the release below could not complete.
    impl.reset();
    std::atomic<bool> go{false};
    std::thread endpoints([&] {
        while (!go) {
            std::this_thread::yield();
        }
        for (auto& actor : actors) {
            actor->shutdown();
            actor.reset();
        }
    });
    auto released = std::async(std::launch::async, [&] {
        // The releasing thread lifts the barrier itself, right before it lets go, so the eight
        // shutdowns and the session's own run side by side. The same actor may then be shut down
        // from both threads.
        go = true;
        session.reset();
    });
    EXPECT_EQ(released.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    endpoints.join();
}

TEST_F(SessionTest, ACallbackMayTryToCreateAnActorWhileItsSessionShutsDown)
{
    LogCapture log(Level::Info);
    std::promise<void> inCallback;
    std::promise<std::string> attempt;
    // The log and both promises are declared before the rig. Its destructor unloads the reader, so
    // no delivery can reach them after they are gone.
    CallbackRig rig(*impl, "rig", [&](const pelmo_intern::ActorInfo&) {
        // A promise takes one value only, so this handler relies on a single sample being fired.
        inCallback.set_value();
        // hold the dispatcher until the shutdown has begun on the other thread
        log.waitFor("Requested shutdown for session ");
        try {
            impl->createActor("late", false, "M_Camera");
            attempt.set_value("created");
        } catch (const std::runtime_error& e) {
            attempt.set_value(e.what());
        }
    });
    rig.fire("go");
    ASSERT_EQ(inCallback.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // Runs on a thread of its own because the dispatcher is held in the callback until the request
    // is logged. Called from the dispatcher, it could not overlap with the attempt to create an
    // actor.
    auto shutdown = std::async(std::launch::async, [&] { impl->requestShutdown(); });
    EXPECT_EQ(shutdown.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    auto outcome = attempt.get_future();
    ASSERT_EQ(outcome.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // Made before the shutdown took its list of actors, or refused after it; never in between.
    const std::string result = outcome.get();
    EXPECT_TRUE(result == "created" || result.find("the session is shutting down") != std::string::npos) << result;
    EXPECT_TRUE(impl->isShutdownRequested());
}

TEST_F(SessionTest, NoActorIsCreatedOnceTheShutdownWasRequested)
{
    impl->requestShutdown();
    for (const bool isService : {true, false}) {
        try {
            // With no such actor present, createOrFindActor has to go on to a creation and meets
            // the same refusal as createActor. Lookups still work after the request and find
            // nothing.
            impl->createOrFindActor("afterShutdown", isService, "M_Camera");
            ADD_FAILURE() << "created after the shutdown request";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("the session is shutting down"), std::string::npos);
        }
    }
    EXPECT_EQ(impl->findActor("afterShutdown", true, "M_Camera"), nullptr);
}

TEST_F(SessionTest, AShutDownActorIsNeverHandedOutAndItsServiceMayBeMadeAgainAtOnce)
{
    // Inside a callback the dispatcher cannot run its cleanup, so the shut-down actor is
    // still in the session's list throughout.
    std::promise<std::string> outcome;
    CallbackRig rig(*impl, "again", [&](const pelmo_intern::ActorInfo&) {
        try {
            // The rig's own receiver is also a service named "again", but of module M_Rig, so it
            // is neither found nor in conflict here.
            SimpleActorPtr first = impl->createOrFindActor("again", true, "M_Camera");
            first->shutdown();
            const bool found = impl->findActor("again", true, "M_Camera") != nullptr;
            SimpleActorPtr second = impl->createOrFindActor("again", true, "M_Camera");
            const bool fresh = second != first && !second->shutdownRequested();
            const bool kept = impl->createOrFindActor("again", true, "M_Camera") == second;
            second->shutdown();
            // createActor refuses a second service of one configuration, so its success shows that
            // the two shut-down ones still in the list do not count.
            impl->createActor("again", true, "M_Camera");
            // Failures are gathered as words, since the verdict is reached on the dispatcher
            // thread: "found stale " would mean that the shut-down actor was both found and handed
            // out again. An empty text means all three checks held.
            outcome.set_value(std::string(found ? "found " : "") + (fresh ? "" : "stale ") + (kept ? "" : "lost"));
        } catch (const std::exception& e) {
            outcome.set_value(e.what());
        }
    });
    rig.fire("go");
    auto result = outcome.get_future();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(result.get(), "");
}

TEST_F(SessionTest, AShutDownActorStaysWithdrawnWhateverItIsGivenLater)
{
    Session other(domain());
    SimpleActorPtr client = impl->createActor("withdrawn", false, "M_Camera");
    SimpleActorPtr service = impl->createActor("withdrawn", true, "M_Camera");
    ASSERT_TRUE(waitUntil([&] { return lists(other.findClients("M_Camera"), client->actorId()); }));
    const ActorConfiguration serviceConfig = service->config();
    client->shutdown();
    service->shutdown();
    EXPECT_FALSE(impl->isLocalService(serviceConfig));

    // The session is still alive, so these calls do not throw. Each may change the actor, and none
    // may lead to a new announcement or bring back the local entry.
    client->setClientName("lateName");
    client->discardSender();
    service->discardObserver();
    EXPECT_FALSE(impl->isLocalService(serviceConfig));

    // Announcements travel in order on one writer: once the marker is seen, a re-announcement
    // made before it would have been seen too.
    SimpleActorPtr marker = impl->createActor("marker", true, "M_Camera");
    ASSERT_TRUE(waitUntil([&] { return lists(other.findServices("M_Camera"), marker->actorId()); }));
    EXPECT_FALSE(lists(other.findClients("M_Camera"), client->actorId()));
    EXPECT_FALSE(lists(other.findServices("M_Camera"), service->actorId()));
}

// Withdrawn by the session while the actor lives on: peers that saw it go do not see it come
// back, neither when it changes nor at its own shutdown, which withdraws nothing twice.
TEST_F(SessionTest, AnAnnouncementWithdrawnByTheSessionIsNotMadeAgain)
{
    Session other(domain());
    SimpleActorPtr client = impl->createActor("gone", false, "M_Camera");
    SimpleActorPtr service = impl->createActor("gone", true, "M_Camera");
    ASSERT_TRUE(waitUntil([&] { return lists(other.findServices("M_Camera"), service->actorId()); }));
    for (const SimpleActorPtr& actor : {client, service}) {
        // Only the id is filled in: it is the key of this type, and a key is all that a disposal
        // needs to name its instance.
        pelmo_intern::ActorInfo announcement;
        announcement.actorId(actor->actorId());
        impl->disposeActorInfo(announcement);
    }
    ASSERT_TRUE(waitUntil([&] {
        return !lists(other.findClients("M_Camera"), client->actorId()) &&
               !lists(other.findServices("M_Camera"), service->actorId());
    }));
    EXPECT_FALSE(impl->isLocalService(service->config()));

    LogCapture log(Level::Warn);
    // Announcements travel in order on one writer: once a marker is seen, a re-announcement
    // made before it would have been seen too.
    const auto isMarked = [&](const std::string& serviceName) {
        SimpleActorPtr marker = impl->createActor(serviceName, true, "M_Camera");
        return waitUntil([&] { return lists(other.findServices("M_Camera"), marker->actorId()); });
    };
    client->setClientName("lateName");
    ASSERT_TRUE(isMarked("marker1"));
    EXPECT_FALSE(lists(other.findClients("M_Camera"), client->actorId())) << "announced again when it changed";
    // After the change comes the second way back: a shutdown may announce the actor once more on
    // its way. The second marker, announced after both shutdowns, covers that.
    client->shutdown();
    service->shutdown();
    ASSERT_TRUE(isMarked("marker2"));
    EXPECT_FALSE(lists(other.findClients("M_Camera"), client->actorId()));
    EXPECT_FALSE(lists(other.findServices("M_Camera"), service->actorId()));
    // The instances are already disposed, so the two shutdowns must leave them alone; comparing
    // with an empty list prints the offending lines if there are some.
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(SessionTest, AReaderCallbackMayCloseTheReadersOfItsOwnPool)
{
    std::atomic<int> calls{0};
    std::promise<void> closed;
    // The handler needs an actor that the rig has yet to make, so this starts out null and is
    // filled before the first sample is fired. Until then the handler cannot run and touch the
    // null pointer.
    std::shared_ptr<pelmo::actors::SimpleActor> receiver;
    CallbackRig rig(*impl, "closing", [&](const pelmo_intern::ActorInfo&) {
        if (++calls == 1) {
            // The call comes from inside a delivery of the very reader it closes, so it cannot
            // wait for that delivery to finish. The reader goes later, which is why the test waits
            // for hasReaders() to turn false.
            receiver->topicPoolRead().closeReaders();
            closed.set_value();
        }
    });
    receiver = rig.receiver;
    rig.fire("first");
    rig.fire("second");
    ASSERT_EQ(closed.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(waitUntil([&] { return !receiver->topicPoolRead().hasReaders(); }));
    // The pool takes a reader of the type again.
    receiver->topicPoolRead().createTopicRead<pelmo_intern::ActorInfo>([](const pelmo_intern::ActorInfo&) {}, {});
    EXPECT_TRUE(receiver->topicPoolRead().hasReaders());
    // Two samples were fired, but the second must not reach the closed reader. Samples kept for
    // late joiners may still come to the new reader; its handler counts nothing.
    EXPECT_EQ(calls.load(), 1);
    receiver.reset();
}

// A session destroyed while its dispatcher takes from a reader that a writer of another session
// floods: its end waits for the dispatcher's take, and neither hangs.
TEST(SessionTeardown, ASessionDestroyedWhileItsDispatcherTakesAFloodEnds)
{
    // The writer's session spans all rounds, so only the receiving side is torn down each time.
    // Eight rounds give the end of a session several chances to meet a take in progress.
    Session senders(domain());
    SimpleActorPtr sender = SessionImpl::getSessionImpl(senders)->createActor("flooded", false, "M_Rig");
    for (int round = 0; round < 8; ++round) {
        // Before the session, which delivers into it until it has ended.
        std::atomic<int> received{0};
        auto session = std::make_shared<Session>(domain());
        SimpleActorPtr receiver = SessionImpl::getSessionImpl(*session)->createActor("flooded", true, "M_Rig");
        receiver->topicPoolRead().createTopicRead<pelmo_intern::ActorInfo>(
            [&](const pelmo_intern::ActorInfo&) { ++received; }, {});
        std::atomic<bool> isStopped{false};
        std::thread flood([&] {
            pelmo_intern::ActorInfo sample;
            for (int i = 0; !isStopped; ++i) {
                // The ids repeat every 64 samples: i = 63 gives "flood63" and i = 64 gives
                // "flood0" again. The number of instances stays bounded while new samples never
                // stop coming.
                sample.actorId("flood" + std::to_string(i % 64));
                sender->topicPoolWrite().writeUnconnectedOk(sample);
            }
        });
        // The flood stops on every way out, a failed check's included.
        const bool isFlooded = waitUntil([&] { return received > 1000; });
        if (isFlooded) {
            auto ended = std::async(std::launch::async, [&] {
                // The actor's pointer goes first, then the handle, both on another thread, so this
                // one is free to watch how long the end takes. A wait of zero seconds only asks
                // whether it is over.
                receiver.reset();
                session.reset();
            });
            pelmo::test::endUnlessDone(
                [&] { return ended.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                "the destruction of a session taking a flood");
        }
        // The writer is stopped only now, so the flood lasted through the whole end of the
        // session. The thread must be joined before the assertion can leave the test, because
        // destroying a joinable std::thread terminates the process.
        isStopped = true;
        flood.join();
        ASSERT_TRUE(isFlooded);
    }
}

TEST(SessionGone, AnActorOutlivingItsSessionIsInvalidAndOnlyItsOwnStateChanges)
{
    SimpleActorPtr client;
    {
        Session session(domain());
        client = SessionImpl::getSessionImpl(session)->createActor("orphan", false, "M_Camera");
        EXPECT_TRUE(client->isValid());
    }
    // An actor refers to its session weakly: holding the actor did not keep the session alive, and
    // the actor can tell that it has gone.
    EXPECT_FALSE(client->isValid());
    // Shutting down needs no session, so it only sets the actor's own state. The calls in the list
    // below cannot do without one and fail on the same lock, all with one text.
    EXPECT_NO_THROW(client->shutdown());
    EXPECT_TRUE(client->shutdownRequested());
    for (const auto& call : std::vector<std::function<void()>>{[&] { client->sessionImpl(); },
                                                             [&] { client->setClientName("late"); },
                                                             [&] { client->waitUntilConnected(); }}) {
        try {
            call();
            // ADD_FAILURE lets the loop go on to the remaining calls, where FAIL would leave the
            // test at the first one.
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Failure locking std::weak_ptr<SessionImpl> in IActor");
        }
    }
}

TEST(SessionGone, WritingThroughAnActorOutlivingItsSessionThrowsAClearError)
{
    SimpleActorPtr client;
    {
        Session session(domain());
        client = SessionImpl::getSessionImpl(session)->createActor("orphanWriter", false, "M_Camera");
    }
    pelmo_intern::ActorInfo sample;
    sample.actorId("late");
    // The pools have a refusal of their own, with a text that differs from the actor's failed
    // lock. This actor never wrote, so the refusal must also come where a writer or reader would
    // first have to be made.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { client->topicPoolWrite().write(sample); },
             [&] { client->topicPoolWrite().dispose(sample); },
             [&] { client->topicPoolRead().createTopicRead<pelmo_intern::ActorInfo>({}, {}); }}) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("the session of this endpoint has ended"), std::string::npos)
                << e.what();
        }
    }
}

// A sender's slot keeps what its first send found for a type: what was found while the
// session lived must not carry a later write past the session's end.
TEST(SessionGone, WritingAgainThroughAnActorOutlivingItsSessionThrowsTheSameError)
{
    SimpleActorPtr client;
    pelmo_intern::ActorInfo sample;
    sample.actorId("early");
    pelmo::access::WriterSlot slot;
    {
        Session session(domain());
        client = SessionImpl::getSessionImpl(session)->createActor("orphanRewriter", false, "M_Camera");
        client->topicPoolWrite().writeUnconnectedOk(sample);
        // The first write through the slot fills it, and the one after the check goes through what
        // was found. That second path skips the search, so it is the one that could miss the
        // session's end.
        client->topicPoolWrite().writeUnconnectedOk(slot, sample);
        ASSERT_TRUE(slot.isFilled());
        client->topicPoolWrite().writeUnconnectedOk(slot, sample);
    }
    // The plain calls come after a successful write by the same pool, so a writer that exists
    // already must not carry them through either.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { client->topicPoolWrite().writeUnconnectedOk(sample); },
             [&] { client->topicPoolWrite().write(sample); },
             [&] { client->topicPoolWrite().writeUnconnectedOk(slot, sample); }}) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("the session of this endpoint has ended"), std::string::npos)
                << e.what();
        }
    }
}

// What a pool's write and removal throw once its endpoint, its session or both have ended, in
// either order: the kit's refusal of the ended session once the session has ended, else the
// DDS layer's refusal of the very call. The same for a pool that wrote the instance before the
// end and for one that never made a writer.
enum class Ends { Shutdown, Release, ShutdownThenRelease, ReleaseThenShutdown };

// isSessionRefusal says which of two errors is due. It is true wherever the session was released,
// whether before or after the actor's shutdown, and false for a shutdown alone.
struct EndsCase {
    const char* name;
    Ends ends;
    bool isSessionRefusal;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EndsCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const EndsCase& c, std::ostream* os)
{
    *os << c.name;
}

class PoolAfterEnds : public ::testing::TestWithParam<EndsCase> {};

TEST_P(PoolAfterEnds, WritesAndRemovalsRefuseInTheTermsOfTheEnd)
{
    const EndsCase& c = GetParam();
    auto session = std::make_unique<Session>(domain());
    SessionImplPtr impl = SessionImpl::getSessionImpl(*session);
    // Two pools side by side: one has a writer and a written instance when the end comes, the
    // other has never made a writer. The case's name in the service name keeps the cases apart on
    // the shared domain.
    const SimpleActorPtr wrote = impl->createActor(std::string("ends") + c.name, false, "M_Camera");
    const SimpleActorPtr fresh = impl->createActor(std::string("endsFresh") + c.name, false, "M_Camera");
    pelmo_intern::ActorInfo sample;
    sample.actorId("written");
    wrote->topicPoolWrite().writeUnconnectedOk(sample);
    // Dropped before the switch, because a release there waits until nobody else holds the
    // session.
    impl.reset();
    const auto shutdown = [&] {
        wrote->shutdown();
        fresh->shutdown();
    };
    switch (c.ends) {
    case Ends::Shutdown:
        shutdown();
        break;
    case Ends::Release:
        session.reset();
        break;
    case Ends::ShutdownThenRelease:
        shutdown();
        session.reset();
        break;
    case Ends::ReleaseThenShutdown:
        session.reset();
        shutdown();
        break;
    }
    // The first element spells out std::pair so that the list's type can be deduced; the later
    // ones are converted to it. With two pools and two calls, each end is tried four times.
    for (const auto& [actor, actorName] : {std::pair{wrote, "the pool that wrote"}, {fresh, "a fresh pool"}}) {
        // The names are bound again as `a = actor`, since C++17 lambdas cannot capture a
        // structured binding directly. The explicit std::function gives both lambdas one type,
        // which the list needs.
        for (const auto& [call, callName, refused] :
             {std::tuple{std::function<void()>([&, a = actor] { a->topicPoolWrite().writeUnconnectedOk(sample); }),
                         "write", "dds_write"},
              {std::function<void()>([&, a = actor] { a->topicPoolWrite().dispose(sample); }), "removal",
               "dds_dispose"}}) {
            SCOPED_TRACE(std::string(actorName) + ", " + callName);
            try {
                call();
                ADD_FAILURE() << "no exception";
            } catch (const dds::core::Exception& e) {
                EXPECT_FALSE(c.isSessionRefusal) << e.what();
                EXPECT_EQ(e.code(), DDS_RETCODE_ALREADY_DELETED);
                // The text names the call that was refused: the removal gives "dds_dispose:
                // Already Deleted" and the write gives "dds_write: Already Deleted".
                EXPECT_EQ(std::string(e.what()), std::string(refused) + ": " + dds_strretcode(DDS_RETCODE_ALREADY_DELETED));
            } catch (const std::runtime_error& e) {
                EXPECT_TRUE(c.isSessionRefusal) << e.what();
                const std::string text = e.what();
                // rfind with position 0 tries only the start of the text, so it returns 0 for a
                // matching prefix and npos otherwise.
                EXPECT_EQ(text.rfind("TopicPool: the session of this endpoint has ended; topic ", 0), 0U) << text;
                EXPECT_NE(text.find(" cannot be used any more"), std::string::npos) << text;
            }
        }
    }
}

// The generator's names become part of the test names, which GoogleTest limits to letters, digits
// and underscores and requires to be unique.
INSTANTIATE_TEST_SUITE_P(Ends, PoolAfterEnds,
                         ::testing::Values(EndsCase{"Shutdown", Ends::Shutdown, false},
                                           EndsCase{"Release", Ends::Release, true},
                                           EndsCase{"ShutdownThenRelease", Ends::ShutdownThenRelease, true},
                                           EndsCase{"ReleaseThenShutdown", Ends::ReleaseThenShutdown, true}),
                         [](const ::testing::TestParamInfo<EndsCase>& info) { return std::string(info.param.name); });

TEST(SessionConfiguration, TheWaitForAServiceEndsAfterTheConfiguredTime)
{
    {
        // The defaults are read from a session of their own, before the shared configuration is
        // touched.
        Session defaults(domain());
        EXPECT_EQ(SessionImpl::getSessionImpl(defaults)->timeoutSecsWaitUntilConnected(), 120);
        EXPECT_FALSE(SessionImpl::getSessionImpl(defaults)->isCheckMostDerivedClassType());
    }
    pelmo::base::IConfigWrite& config = pelmo::access::ConfigLoaderDds::instance()->configWrite();
    // A session takes these values when it is made, so they have to be set before the constructor
    // runs. Changing them afterwards does not affect it.
    config.setIntValue("pelmo.timeoutSecsWaitUntilConnected", 0);
    config.setBoolValue("pelmo.isCheckMostDerivedClassType", true);
    Session session(domain());
    // Put back at once, because the loader is shared by the whole process and later sessions would
    // otherwise give up after zero seconds. The check below shows that this session kept its own
    // values.
    config.setIntValue("pelmo.timeoutSecsWaitUntilConnected", 120);
    config.setBoolValue("pelmo.isCheckMostDerivedClassType", false);
    SessionImplPtr impl = SessionImpl::getSessionImpl(session);
    EXPECT_TRUE(impl->isCheckMostDerivedClassType());

    SimpleActorPtr client = impl->createActor("nobody", false, "M_Camera");
    try {
        client->waitUntilConnected();  // one look, one second's sleep, then it gives up
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "waitUntilConnected did not connect in 0 seconds, giving up.");
    }
}

TEST(SessionDomain, ADomainAbove232IsRefusedByDds)
{
    // Cyclone refuses the participant, so no session with the size warning exists there
    pelmo::test::LogCapture log(Level::Fatal);
    // 233 is the first domain id above the limit. The failure is both thrown and logged as fatal,
    // and the capture keeps that line for the next check.
    EXPECT_THROW(Session(233), std::logic_error);
    EXPECT_FALSE(log.lines().empty());
}

TEST(SessionRegistry, GoneSessionsAreSweptAndLiveOnesCleanedUp)
{
    SessionManager& manager = SessionManager::instance();
    EXPECT_EQ(manager.findSession("no such id"), nullptr);
    // Removing an id that is not registered has no effect and does not throw.
    manager.removeSession("no such id");

    // Made without a handle, so the test itself has to take the steps of an end in order: request
    // the shutdown, wait to be the sole owner, then drop the last pointer.
    SessionImplPtr live = SessionImpl::create(domain(), false);
    SessionImplPtr gone = SessionImpl::create(domain(), true);
    const std::string goneId = gone->sessionId();
    EXPECT_EQ(manager.findSession(live->sessionId()), live);
    gone->requestShutdown();
    SessionImpl::waitUntilSoleOwner(gone, "test");
    gone.reset();
    // The lookup no longer finds the ended session, though its entry stays in the registry until
    // the sweep below, which logs its removal.
    EXPECT_EQ(manager.findSession(goneId), nullptr);
    EXPECT_FALSE(manager.isClean());

    SimpleActorPtr ended = live->createActor("sweep", false, "M_Camera");
    ended->shutdown();
    // Captured from Trace up, so that what the sweep says about each entry is recorded, for the
    // gone session as well as for the live one.
    LogCapture log(Level::Trace);
    manager.removeExpiredSessions();
    EXPECT_TRUE(log.contains(message({"removeExpiredSessions: Expired-Session removed: ", goneId})));
    EXPECT_TRUE(log.contains(message({"removeExpiredSessions: Session-Alive-Keep-It: ", live->sessionId()})));
    EXPECT_EQ(live->findActor("sweep", false, "M_Camera"), nullptr);  // its cleanup ran

    live->requestShutdown();
    ended.reset();
    SessionImpl::waitUntilSoleOwner(live, "test");
    // The other way out of the registry: this entry is removed by its id while the session still
    // exists, where the first was left to expire and be swept. The last sweep then finds nothing
    // of either.
    manager.removeSession(live->sessionId());
    live.reset();
    manager.removeExpiredSessions();
    EXPECT_TRUE(manager.isClean());
}

}  // namespace
