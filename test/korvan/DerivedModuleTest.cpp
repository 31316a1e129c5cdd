// Module inheritance: M_TestDerived extends M_TestBaseA and M_TestBaseB (which extends
// M_TestRoot). Its interfaces keep the bases' default bodies, its method lists put inherited
// names first, and its inherited operations travel on the base modules' topics, so that a
// plain base-module endpoint in another process meets it.

#include "korvan/api/TestBaseA.hpp"
#include "korvan/api/TestBaseB.hpp"
#include "korvan/api/TestDerived.hpp"
#include "korvan/dds/vendor/TestBaseATraits.hpp"
#include "korvan/dds/vendor/TestDerivedTraits.hpp"
#include "korvan/dds/vendor/TestRootTraits.hpp"
#include "korvan/impl/TestDerived.hpp"

#include "pelmo/actors/CallbackInfo.hpp"
#include "pelmo/actors/SessionFactory.hpp"
#include "pelmo/actors/SessionImpl.hpp"
#include "pelmo/utils/callback/Wrapper.hpp"
#include "pelmo/utils/system.hpp"

#include <LogCapture.hpp>
#include <PeerProcess.hpp>
#include <TestEnv.hpp>
#include <WaitUntil.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

using pelmo::actors::SessionFactory;
using pelmo::test::PeerProcess;
using pelmo::test::waitUntil;

// is_base_of also holds for an indirect base, which the second line needs: M_TestRoot is reached
// through M_TestBaseB. A module that loses a base fails here at compile time.
static_assert(std::is_base_of_v<M_TestBaseA::IService, M_TestDerived::IService>);
static_assert(std::is_base_of_v<M_TestRoot::IService, M_TestDerived::IService>);
static_assert(std::is_base_of_v<M_TestBaseB::IClient, M_TestDerived::IClient>);

namespace {

// Reads the info of the callback in progress, so it is for use inside a callback. The tests
// compare the name with their client's actorId(), which shows who sent the command.
std::string from()
{
    return " from " + pelmo::actors::CallbackInfo::current().sendingActor;
}

// A plain base-module service: it knows nothing of the derived module.
class BaseAService : public M_TestBaseA::IService {
public:
    void CmdSetA(const M_TestBaseA::ValueAType& Value) override
    {
        std::cout << "CmdSetA " << Value << from() << std::endl;
        reports->ReportA(Value, false);
    }
    // Filled in after the service exists, because the service is created from this provider. The
    // role prints "ready" after that, and the test creates its client only then.
    M_TestBaseA::IClientPtr reports;
};

// A derived service: receives inherited and own commands.
class DerivedService : public M_TestDerived::IService {
public:
    void CmdRoot(const std::string& Text) override { std::cout << "CmdRoot " << Text << from() << std::endl; }
    void ConfigChannel(int32_t KeyChannel, double Gain, bool IsRemoved) override
    {
        std::cout << "ConfigChannel " << KeyChannel << " " << Gain << (IsRemoved ? " removed" : " kept") << std::endl;
    }
    // One command has four visible results: the printed line here, and one report each from the
    // module's own interface, the M_TestBaseB side and M_TestBaseA. Level 9 gives "own 9".
    void CmdOwn(const M_TestBaseA::ValueAType& Value) override
    {
        std::cout << "CmdOwn " << Value << from() << std::endl;
        reports->ReportOwn("own " + std::to_string(Value.Level));
        reports->EventB(3, 0.5);
        // Removes the value that the role published at its start with level 5. The level passed
        // here does not reach the client, which sees "ReportA 0 removed".
        reports->ReportA(Value, true);
    }
    M_TestDerived::IClientPtr reports;
};

// The module is that of the endpoint, not the one declaring an operation: the derived client's
// actor is found under M_TestDerived, though it also holds writers of base topics.
pelmo::actors::SimpleActorPtr actorOf(const std::shared_ptr<pelmo::actors::Session>& session,
                                      const std::string& serviceName, bool isService, const std::string& module)
{
    return pelmo::actors::SessionImpl::getSessionImpl(*session)->findActor(serviceName, isService, module);
}

}  // namespace

PELMO_PEER_ROLE(baseAService)
{
    auto session = SessionFactory::instance().getSession(pelmo::test::testDomain());
    BaseAService provider;
    M_TestBaseA::Service service = M_TestBaseA::Service::createCustom(session, args.at(0), provider);
    provider.reports = service.operator->();
    // Comes after the reports pointer is set, because the test goes on at this line. std::endl
    // flushes it, as a piped stdout would otherwise hold it in its buffer.
    std::cout << "ready" << std::endl;
    // Never returns, so the provider and the service, both locals, stay alive while the test talks
    // to them.
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

PELMO_PEER_ROLE(derivedService)
{
    auto session = SessionFactory::instance().getSession(pelmo::test::testDomain());
    DerivedService provider;
    M_TestDerived::Service service = M_TestDerived::Service::createCustom(session, args.at(0), provider);
    provider.reports = service.operator->();
    // Sent before the test's client exists, which still expects "ReportA 5 kept": the report has
    // to be kept for late joiners, unlike a command.
    provider.reports->ReportA(M_TestBaseA::ValueAType(5, M_Common::ZoomFactor::Zoom_1x), false);
    std::cout << "ready" << std::endl;
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

TEST(DerivedModule, MethodListsPutInheritedNamesFirstBaseByBase)
{
    // M_TestBaseA gives CmdSetA; M_TestBaseB gives CmdRoot, its own base's name, then CmdSetB and
    // ConfigChannel; the module's own CmdOwn comes last.
    EXPECT_EQ(M_TestDerived::getMethodsAllIService(),
              (std::vector<std::string>{"CmdSetA", "CmdRoot", "CmdSetB", "ConfigChannel", "CmdOwn"}));
    EXPECT_EQ(M_TestDerived::getMethodsAllIClient(), (std::vector<std::string>{"ReportA", "EventB", "ReportOwn"}));
    EXPECT_EQ(M_TestBaseB::getMethodsAllIService(), (std::vector<std::string>{"CmdRoot", "CmdSetB", "ConfigChannel"}));
}

TEST(DerivedModule, InheritedOperationsKeepTheBasesDefaultBodies)
{
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Warn);
    // Created directly, without a session: this compiles only while no operation is pure virtual,
    // and each call below runs a default body.
    M_TestDerived::IService service;
    service.CmdRoot("x");
    service.CmdSetA(M_TestBaseA::ValueAType());
    service.CmdOwn(M_TestBaseA::ValueAType());
    // The logged name is that of the declaring interface, so a default body repeated under
    // M_TestDerived would fail this check.
    EXPECT_TRUE(log.contains("default implementation called: M_TestRoot::IService::CmdRoot. "));
    EXPECT_TRUE(log.contains("default implementation called: M_TestBaseA::IService::CmdSetA. "));
    EXPECT_TRUE(log.contains("default implementation called: M_TestDerived::IService::CmdOwn. "));
}

// The derived client's inherited command reaches a base-module service, and the base
// service's report reaches the derived client: both travel on M_TestBaseA's topics.
TEST(DerivedModule, InheritedOperationsTravelOnTheBaseTopics)
{
    PeerProcess peer("baseAService", {"derivedToBase"});
    ASSERT_TRUE(peer.waitForLine("ready"));
    auto session = SessionFactory::instance().getSession(pelmo::test::testDomain());

    // Guards the reports, which the callback fills on another thread. Both are declared before the
    // client and so destroyed after it, as the callback holds references to them.
    std::mutex mutex;
    std::vector<std::string> reports;
    pelmo::actors::CallbackMap callbacks;
    // The wrapper of an inherited operation names the interface that declares it.
    callbacks["ReportA"] = {new pelmo::utils::callback::Wrapper<M_TestBaseA::IClient, const M_TestBaseA::ValueAType&, bool>(
        [&](const M_TestBaseA::ValueAType& value, bool removed) {
            std::lock_guard<std::mutex> lock(mutex);
            reports.push_back(std::to_string(value.Level) + (removed ? " removed" : " kept"));
        })};
    M_TestDerived::Client client = M_TestDerived::Client::createCustom(session, "derivedToBase", callbacks,
                                                                       M_TestDerived::getMethodsAllIClient());
    const auto actor = actorOf(session, "derivedToBase", false, "M_TestDerived");
    // A command sent before the service's reader is matched would be lost. The writer itself is
    // checked first, in case the pool has none yet.
    ASSERT_TRUE(waitUntil([&] {
        auto writer = actor->topicPoolWrite().writer<VendorData::M_TestBaseA::IService::CmdSetA>();
        return writer && writer->connectState().isConnected();
    }));
    client->CmdSetA(M_TestBaseA::ValueAType(7, M_Common::ZoomFactor::Zoom_2x));
    EXPECT_TRUE(peer.waitForLine("CmdSetA [Level: 7, Mode: Type::Zoom_2x] from " + actor->actorId()));
    EXPECT_TRUE(waitUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return !reports.empty() && reports.front() == "7 kept";
    }));
}

namespace {

class DerivedRecorder : public M_TestDerived::IClient {
public:
    void ReportA(const M_TestBaseA::ValueAType& Value, bool IsRemoved) override
    {
        add("ReportA " + std::to_string(Value.Level) + (IsRemoved ? " removed" : " kept"));
    }
    void EventB(int32_t KeyChannel, double Gain) override
    {
        // std::to_string gives a double six decimals, so 0.5 is recorded as "0.500000", while the
        // peer's stream prints 1.5 as "1.5".
        add("EventB " + std::to_string(KeyChannel) + " " + std::to_string(Gain));
    }
    void ReportOwn(const std::string& Text) override { add("ReportOwn " + Text); }

    void add(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    }
    // Finds the line at any position, so the checks do not depend on the order in which reports of
    // different topics arrive.
    bool has(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

}  // namespace

TEST(DerivedModule, DerivedEndpointsExchangeInheritedAndOwnOperations)
{
    PeerProcess peer("derivedService", {"derivedBoth"});
    ASSERT_TRUE(peer.waitForLine("ready"));
    auto session = SessionFactory::instance().getSession(pelmo::test::testDomain());
    DerivedRecorder recorder;
    M_TestDerived::Client client = M_TestDerived::Client::createCustom(session, "derivedBoth", recorder);
    // Has to be seen before CmdOwn is sent, because the answer to that command removes this same
    // value.
    EXPECT_TRUE(waitUntil([&] { return recorder.has("ReportA 5 kept"); }));

    const auto actor = actorOf(session, "derivedBoth", false, "M_TestDerived");
    // Covers the two commands sent next: one declared by the root module, two levels up, the other
    // by the derived module itself.
    ASSERT_TRUE(waitUntil([&] {
        auto root = actor->topicPoolWrite().writer<VendorData::M_TestRoot::IService::CmdRoot>();
        auto own = actor->topicPoolWrite().writer<VendorData::M_TestDerived::IService::CmdOwn>();
        return root && own && root->connectState().isConnected() && own->connectState().isConnected();
    }));
    client->CmdRoot("chain");
    EXPECT_TRUE(peer.waitForLine("CmdRoot chain from " + actor->actorId()));
    client->CmdOwn(M_TestBaseA::ValueAType(9, M_Common::ZoomFactor::Zoom_0_5x));
    EXPECT_TRUE(peer.waitForLine("CmdOwn [Level: 9, Mode: Type::Zoom_0_5x] from " + actor->actorId()));
    EXPECT_TRUE(waitUntil([&] { return recorder.has("ReportOwn own 9"); }));
    EXPECT_TRUE(waitUntil([&] { return recorder.has("EventB 3 0.500000"); }));
    // A removal carries the key only: the value arrives as its default.
    EXPECT_TRUE(waitUntil([&] { return recorder.has("ReportA 0 removed"); }));

    // An inherited configuration keyed by a parameter: its removal keeps the key's value.
    client->ConfigChannel(4, 1.5, false);
    // Seen before the removal is sent: written back to back, the two could arrive as one sample.
    EXPECT_TRUE(peer.waitForLine("ConfigChannel 4 1.5 kept"));
    // The gain of 9.5 is dropped on the way: the peer prints 0, neither 9.5 nor the earlier 1.5.
    client->ConfigChannel(4, 9.5, true);
    EXPECT_TRUE(peer.waitForLine("ConfigChannel 4 0 removed"));
}
