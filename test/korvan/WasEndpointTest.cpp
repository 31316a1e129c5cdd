// The endpoint handles of the wide-area scan control module in one process: misuse, copies,
// creation failures and senders that outlive their endpoint.

#include "WasPeer.hpp"

#include "korvan/api/WideAreaScanCtrl.hpp"
#include "korvan/support/EndpointActor.hpp"

#include "pelmo/actors/SessionFactory.hpp"
#include "pelmo/utils/callback/Wrapper.hpp"

#include <EndsFirst.hpp>
#include <ErrorText.hpp>
#include <Latch.hpp>
#include <LogCapture.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace M_WideAreaScanCtrl;
using pelmo::actors::SessionFactory;
using korvan::test::text;
using pelmo::test::errorOf;

namespace {

class WasEndpoint : public ::testing::Test {
protected:
    std::shared_ptr<pelmo::actors::Session> session = SessionFactory::instance().getSession(pelmo::test::testDomain());
    IService service;
    IClient client;
};

}  // namespace

TEST_F(WasEndpoint, EmptyHandlesRefuseWithTheirFixedTexts)
{
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Debug);
    {
        Service empty;
        EXPECT_FALSE(empty.isValid());
        EXPECT_EQ(errorOf([&] { empty->ReportWasSettings(WasSettingsType()); }), "Service::m_actor not initialised!");
        Client none;
        EXPECT_EQ(errorOf([&] { none.setName("x"); }), "Client::m_actor not initialised!");
        EXPECT_EQ(errorOf([&] { none.waitUntilConnected(); }), "Client::m_actor not initialised!");
        EXPECT_EQ(errorOf([&] { none->CmdDisableWideAreaScan(); }), "Client::m_actor not initialised!");
        none.invalidate();
        none.invalidate();
    }
    EXPECT_TRUE(log.hasLine("Waiting for actor to shutdown ... "));
    EXPECT_TRUE(log.hasLine("Waiting for actor to shutdown ... DONE "));
}

TEST_F(WasEndpoint, ReadOnlyClientHasNoSenderAndWriteOnlyNoObserver)
{
    auto monitorSession = SessionFactory::instance().getMonitorSession(pelmo::test::testDomain());
    Client readOnly = Client::createCustomReadOnly(monitorSession, "readOnly", client);
    EXPECT_EQ(errorOf([&] { readOnly->CmdDisableWideAreaScan(); }), "Client invalid sender!");
    EXPECT_FALSE(readOnly.getSession());
    EXPECT_EQ(readOnly.getMonitorSession(), monitorSession);

    Service writeOnly = Service::createWriteOnly(pelmo::test::testDomain(), "writeOnly");
    const auto actor = korvan::test::actorOf(writeOnly.getSession(), "writeOnly", true);
    ASSERT_TRUE(actor);
    EXPECT_TRUE(actor->hasSender());
    EXPECT_FALSE(actor->hasObserver());
    EXPECT_EQ(writeOnly.getSession(), session);  // one session per domain
    writeOnly->ReportWasStatus(WasStatusType(true, true), false);
}

TEST_F(WasEndpoint, SecondServiceOfOneNameFailsAndClientsMayRepeat)
{
    Service first = Service::createCustom(session, "twice", service);
    const std::string error = errorOf([&] { Service::createCustom(session, "twice", service); });
    EXPECT_NE(error.find("twice?"), std::string::npos) << error;
    Client a = Client::createCustom(session, "twice", client);
    Client b = Client::createCustom(session, "twice", client);
    EXPECT_TRUE(a.isValid());
    EXPECT_TRUE(b.isValid());
    // A refused name leaves no handle behind.
    EXPECT_THROW(Service::_internalSwigCreate(session, "", service), std::logic_error);
    EXPECT_THROW(Client::_internalSwigCreateWriteOnly(pelmo::test::testDomain(), "bad*name"), std::logic_error);
}

TEST_F(WasEndpoint, CopiesShareTheActorAndMovesLeaveTheSourceEmpty)
{
    auto original = std::make_unique<Service>(Service::createCustom(session, "copies", service));
    Service copy(*original);
    original.reset();
    EXPECT_FALSE(copy.isValid());
    EXPECT_EQ(errorOf([&] { copy->ReportWasSettings(WasSettingsType()); }), "Service::m_actor not initialised!");

    Service a = Service::createWriteOnly(session, "moveA");
    Service b = Service::createWriteOnly(session, "moveB");
    b = std::move(a);
    EXPECT_FALSE(a.isValid());
    EXPECT_TRUE(b.isValid());
    EXPECT_FALSE(korvan::test::actorOf(session, "moveB", true));  // b's own actor was released first
    b = std::move(b);
    EXPECT_TRUE(b.isValid());
    // The name is free again once its endpoint ended.
    b.invalidate();
    Service again = Service::createWriteOnly(session, "moveA");
    EXPECT_TRUE(again.isValid());
}

// A sender kept beyond its endpoint refuses instead of reaching a released actor.
TEST_F(WasEndpoint, SenderAfterTheEndpointEndedThrowsAndSendsNothing)
{
    Client endpoint = Client::createWriteOnly(session, "gone");
    IServicePtr commands = endpoint.operator->();
    endpoint.invalidate();
    const std::string error = errorOf([&] { commands->CmdDisableWideAreaScan(); });
    EXPECT_NE(error.find("gone"), std::string::npos) << error;
    EXPECT_NE(error.find("CmdDisableWideAreaScan"), std::string::npos) << error;
}

TEST_F(WasEndpoint, SendersAndObserversReportTheirModuleAndSide)
{
    Service endpoint = Service::createCustom(session, "sides", service, {"CmdDisableWideAreaScan"});
    const auto actor = korvan::test::actorOf(session, "sides", true);
    // the identity is the kit's to ask, through the sender's base
    const std::shared_ptr<pelmo::actors::ISender> reports = actor->sender<SenderIClient>();
    ASSERT_TRUE(reports);
    EXPECT_EQ(reports->module(), "WideAreaScanCtrl");
    EXPECT_TRUE(reports->isService());
    EXPECT_FALSE(reports->isObserver());
    Client other = Client::createWriteOnly(session, "sides");
    const std::shared_ptr<pelmo::actors::ISender> commands =
        korvan::test::actorOf(session, "sides", false)->sender<SenderIService>();
    ASSERT_TRUE(commands);
    EXPECT_FALSE(commands->isService());
}

TEST_F(WasEndpoint, ObserverWithoutOperationsOrObjectWarns)
{
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Warn);
    Service none = Service::createCustom(session, "noOps", service, {});
    EXPECT_TRUE(log.contains("no single overridden method detected."));
    Service map = Service::createCustom(session, "noMap", pelmo::actors::CallbackMap{}, getMethodsAllIService());
    EXPECT_TRUE(log.contains("User callbacks empty."));
}

// A creation that fails after its actor was made leaves no actor of that name behind.
TEST_F(WasEndpoint, FailedInstallationShutsTheNewActorDown)
{
    const auto impl = pelmo::actors::SessionImpl::getSessionImpl(*session);
    EXPECT_EQ(errorOf([&] {
                  korvan::support::createActor(impl, "ghost", true, "M_WideAreaScanCtrl", [](pelmo::actors::SimpleActor&) {
                      throw std::runtime_error("installation failed");
                  });
              }),
              "installation failed");
    EXPECT_FALSE(korvan::test::actorOf(session, "ghost", true));
    // Its announcement is withdrawn as well.
    EXPECT_TRUE(pelmo::test::waitUntil([&] {
        const auto services = session->findServices("M_WideAreaScanCtrl");
        return std::none_of(services.begin(), services.end(), [](const pelmo::actors::ActorInfo& info) {
            return info.config.serviceName == "ghost";
        });
    }));
    Service retry = Service::createCustom(session, "ghost", service);
    EXPECT_TRUE(retry.isValid());
}

// A callback map is given what the removal it is called for carries: the status's key (the
// sending service) and default values, wherever the takes of the client's reader end; and the
// data that the take reports no longer alive, as that data.
TEST_F(WasEndpoint, CallbackMapRemovalsCarryTheKeyOnlyWhereverATakeEnds)
{
    using StatusCallback = pelmo::utils::callback::Wrapper<IClient, const WasStatusType&, bool>;
    using SettingsCallback = pelmo::utils::callback::Wrapper<IClient, const WasSettingsType&>;
    korvan::test::Lines lines;
    pelmo::test::Latch latch;
    pelmo::actors::CallbackMap callbacks;
    callbacks["ReportWasStatus"] = {new StatusCallback([&](const WasStatusType& status, bool removed) {
        lines.add(text(status) + (removed ? " removed from " : " kept from ") +
                  pelmo::actors::CallbackInfo::current().sendingActor);
    })};
    callbacks["ReportWasSettings"] = {new SettingsCallback([&](const WasSettingsType&) { latch.hold(); })};
    Service provider = Service::createCustom(session, "keyOnly", service);
    Client monitor = Client::createCustom(session, "keyOnly", callbacks, getMethodsAllIClient());
    // The monitor's end waits for its dispatcher: on every way out, a settings sample still on
    // its way finds the latch open.
    const pelmo::test::EndsFirst opens([&] { latch.open(); });
    monitor.waitUntilConnected();
    const std::string from = korvan::test::actorOf(session, "keyOnly", true)->actorId();
    const WasStatusType a(true, false);
    const WasStatusType b(false, true);
    const std::string kept = " kept from " + from;
    const std::string removed = " removed from " + from;
    std::vector<std::string> expected;
    // What `send` sends reaches the client in one take, once the dispatcher is let go.
    const auto heldWhile = [&](const std::function<void()>& send) {
        provider->ReportWasSettings(WasSettingsType());
        if (!latch.waitUntilHeld()) {
            return false;
        }
        send();
        latch.letGo();
        return true;
    };

    // across two takes: the removal shows only in the counts of b
    provider->ReportWasStatus(a, false);
    ASSERT_TRUE(lines.waitFor(text(a) + kept));
    ASSERT_TRUE(heldWhile([&] {
        provider->ReportWasStatus(a, true);
        provider->ReportWasStatus(b, false);
    }));
    expected = {text(a) + kept, text(WasStatusType()) + removed, text(b) + kept};
    ASSERT_TRUE(lines.waitFor(expected.back()));
    // in one take: a's life ends where b's begins
    ASSERT_TRUE(heldWhile([&] {
        provider->ReportWasStatus(a, false);
        provider->ReportWasStatus(a, true);
        provider->ReportWasStatus(b, false);
    }));
    expected.insert(expected.end(), {text(a) + kept, text(WasStatusType()) + removed, text(b) + kept});
    ASSERT_TRUE(pelmo::test::waitUntil([&] { return lines.all().size() >= expected.size(); }));
    // data the take reports disposed
    ASSERT_TRUE(heldWhile([&] {
        provider->ReportWasStatus(a, false);
        provider->ReportWasStatus(a, true);
    }));
    expected.insert(expected.end(), {text(a) + kept, text(a) + removed});
    ASSERT_TRUE(pelmo::test::waitUntil([&] { return lines.all().size() >= expected.size(); }));
    EXPECT_EQ(lines.all(), expected);
}
