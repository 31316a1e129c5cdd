// The image chain modules between processes on loopback: every operation of the image
// processing, image fusion and video manager modules, and what the keys of overlay control and
// the image composer add to the pattern. Overlay configurations are instances per client and
// overlay name, removed one by one on the service side; a composer's channel status is an
// instance per service and source channel; a viewport list may be empty.

#include "ImageChainCases.hpp"

#include "korvan/api/ImageComposer.hpp"
#include "korvan/api/OverlayCtrl.hpp"

#include "pelmo/utils/callback/Wrapper.hpp"
#include "pelmo/utils/system.hpp"

#include <PeerProcess.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

using korvan::test::Lines;
using korvan::test::lineAfter;
using korvan::test::origin;
using korvan::test::aux::AuxCase;
using korvan::test::aux::caseOf;
using korvan::test::aux::delivered;
using korvan::test::aux::imageChainCases;
using korvan::test::aux::Out;
using korvan::test::aux::say;
using korvan::test::aux::testSession;
using pelmo::test::PeerProcess;

namespace {

// Looks up the actor behind the service or the client side of a module and gives its id, or an
// empty string when there is no such actor. Received lines name this id as their origin, so the
// tests stop on an empty one. The side must have been created before the call.
std::string actorIdOf(const korvan::test::aux::SessionPtr& session, const std::string& serviceName, bool isService,
                      const std::string& module)
{
    const auto actor = korvan::test::actorOf(session, serviceName, isService, module);
    return actor ? actor->actorId() : std::string();
}

// Never returns, so the objects local to the calling role stay alive and their readers and writers
// stay in place. The role ends when its process is ended from outside.
[[noreturn]] void serveForever()
{
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

// Turns a configuration into the line that say makes of the operation name, the key, the value and
// the removal flag. The tests build their expected lines with the same say call, so the argument
// order here and there must agree.
class OverlayConfigPrinter : public M_OverlayCtrl::IService {
public:
    explicit OverlayConfigPrinter(Out& out) : m_out(out) {}
    void ConfigEnableOverlay(const std::string& KeyOverlayName, bool Enable, bool IsRemoved) override
    {
        m_out.add(say("ConfigEnableOverlay", KeyOverlayName, Enable, IsRemoved));
    }
    void ConfigColourStyle(const std::string& KeyOverlayName, const M_Common::ColourStyleType& ColourStyle,
                           bool IsRemoved) override
    {
        m_out.add(say("ConfigColourStyle", KeyOverlayName, ColourStyle, IsRemoved));
    }

private:
    Out& m_out;
};

// The same lines as OverlayConfigPrinter, through the callback map.
pelmo::actors::CallbackMap overlayConfigCallbacks(Out& out)
{
    using EnableCallback = pelmo::utils::callback::Wrapper<M_OverlayCtrl::IService, const std::string&, bool, bool>;
    using StyleCallback = pelmo::utils::callback::Wrapper<M_OverlayCtrl::IService, const std::string&,
                                                          const M_Common::ColourStyleType&, bool>;
    // The map is keyed by operation name, and a wrapper's argument types must follow the interface
    // method of that name. The lambdas hold out by reference, so the caller's Out must live as
    // long as the callbacks can run.
    pelmo::actors::CallbackMap callbacks;
    callbacks["ConfigEnableOverlay"] = {new EnableCallback([&out](const std::string& name, bool enable, bool removed) {
        out.add(say("ConfigEnableOverlay", name, enable, removed));
    })};
    callbacks["ConfigColourStyle"] = {
        new StyleCallback([&out](const std::string& name, const M_Common::ColourStyleType& style, bool removed) {
            out.add(say("ConfigColourStyle", name, style, removed));
        })};
    return callbacks;
}

}  // namespace

// Serves overlay control under the service name args[0], in the object form or, with args[1]
// "map", in the callback-map form, printing every configuration it receives.
PELMO_PEER_ROLE(overlayService)
{
    auto session = testSession();
    Out out(Out::Kind::PeerOutput);
    OverlayConfigPrinter printer(out);
    M_OverlayCtrl::Service service =
        args.at(1) == "map" ? M_OverlayCtrl::Service::createCustom(session, args.at(0), overlayConfigCallbacks(out),
                                                                   M_OverlayCtrl::getMethodsAllIService())
                            : M_OverlayCtrl::Service::createCustom(session, args.at(0), printer);
    // Printed after the service exists, so a test that has read this line can rely on its actor
    // being there. The endl flushes; without it the line could sit in the buffer while the role
    // sleeps.
    std::cout << "ready " << actorIdOf(session, args.at(0), true, "M_OverlayCtrl") << std::endl;
    serveForever();
}

// A second client of overlay control under args[0]: it enables overlay A and stays.
PELMO_PEER_ROLE(overlayClient)
{
    auto session = testSession();
    M_OverlayCtrl::Client client = M_OverlayCtrl::Client::createWriteOnly(session, args.at(0));
    // Configuration topics are transient-local, so a service that joins later still receives this
    // one, but only while the writer lives. That is why the role stays instead of returning after
    // the write.
    client->ConfigEnableOverlay("A", true, false);
    std::cout << "ready " << actorIdOf(session, args.at(0), false, "M_OverlayCtrl") << std::endl;
    serveForever();
}

// Serves the module args[0] of the image chain cases under the service name args[1].
PELMO_PEER_ROLE(imageChainService)
{
    caseOf(imageChainCases(), args.at(0))->serve(testSession(), args.at(1));
    return 0;
}

namespace {

class ImageChainEndToEnd : public ::testing::TestWithParam<std::shared_ptr<AuxCase>> {};

}  // namespace

TEST_P(ImageChainEndToEnd, EveryOperationArrivesWithItsValuesAndTheStatusIsWithdrawn)
{
    const std::string serviceName = "chain" + GetParam()->module();
    PeerProcess peer("imageChainService", {GetParam()->module(), serviceName});
    const std::string service = lineAfter(peer, "ready ");
    ASSERT_FALSE(service.empty());
    GetParam()->check(testSession(), serviceName, peer, service);
}

INSTANTIATE_TEST_SUITE_P(Modules, ImageChainEndToEnd, ::testing::ValuesIn(imageChainCases()),
                         [](const ::testing::TestParamInfo<std::shared_ptr<AuxCase>>& info) {
                             // GoogleTest takes letters, digits and underscores in such a name and
                             // needs it to be unique, so a module may stand in the case list once.
                             return info.param->module();
                         });

namespace {

const M_Common::ColourStyleType overlayStyle({M_Common::ColourScheme::HSV}, {7u}, {}, {50.0}, {});

// Counts the lines whose last value before the origin is 1. Overlay lines end in IsRemoved, so
// "ConfigEnableOverlay A 0 1 from x" counts and "ConfigEnableOverlay A 1 0 from x" does not. It
// suits operations that print the flag last.
std::size_t removalsIn(const std::vector<std::string>& lines)
{
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find(" 1 from ") != std::string::npos;
    }));
}

}  // namespace

// One client removes its overlay A: the service learns it by name, while that client's B and
// the other client's A stay, as a service that joins afterwards sees.
TEST(OverlayCtrlEndToEnd, RemovingOneOverlayLeavesTheOtherOverlayAndTheOtherClientsOverlay)
{
    const std::string name = "overlayKeys";
    auto session = testSession();
    PeerProcess service("overlayService", {name, "object"});
    PeerProcess otherClient("overlayClient", {name});
    ASSERT_FALSE(lineAfter(service, "ready ").empty());
    // The other client enables its own A before it prints ready, so the two instances of that name
    // exist side by side when this test removes one.
    const std::string other = lineAfter(otherClient, "ready ");
    M_OverlayCtrl::Client client = M_OverlayCtrl::Client::createWriteOnly(session, name);
    const std::string me = actorIdOf(session, name, false, "M_OverlayCtrl");
    ASSERT_FALSE(me.empty());

    client->ConfigEnableOverlay("A", true, false);
    client->ConfigEnableOverlay("B", true, false);
    client->ConfigColourStyle("A", overlayStyle, false);
    const std::string myA = delivered(say("ConfigEnableOverlay", "A", true, false), me);
    // The colour style of this client's own A is among them: a removal through ConfigEnableOverlay
    // leaves what ConfigColourStyle wrote under the same name.
    const std::vector<std::string> staying = {delivered(say("ConfigEnableOverlay", "B", true, false), me),
                                              delivered(say("ConfigColourStyle", "A", overlayStyle, false), me),
                                              delivered(say("ConfigEnableOverlay", "A", true, false), other)};
    EXPECT_TRUE(service.waitForLine(myA)) << ::testing::PrintToString(service.lines());
    for (const auto& line : staying) {
        EXPECT_TRUE(service.waitForLine(line)) << line << "\n" << ::testing::PrintToString(service.lines());
    }

    // Enable is passed as true, yet the expected line says false: a removal carries the key alone
    // and the receiver fills in the default.
    client->ConfigEnableOverlay("A", true, true);
    EXPECT_TRUE(service.waitForLine(delivered(say("ConfigEnableOverlay", "A", false, true), me)))
        << ::testing::PrintToString(service.lines());

    // Started after the first service has reported the removal, so what it receives on joining is
    // the kept state without this client's A.
    PeerProcess lateService("overlayService", {name, "object"});
    for (const auto& line : staying) {
        EXPECT_TRUE(lateService.waitForLine(line)) << line << "\n" << ::testing::PrintToString(lateService.lines());
    }
    // Copied after the waits above, so the absence is checked in output that should already hold
    // the staying lines.
    const auto late = lateService.lines();
    EXPECT_EQ(std::find(late.begin(), late.end(), myA), late.end()) << ::testing::PrintToString(late);
    // A single removal line also shows that the other client's A was not withdrawn along with this
    // one.
    EXPECT_EQ(removalsIn(service.lines()), 1u) << ::testing::PrintToString(service.lines());
}

// The object form hands a removal the key and default values; the map form hands it what the
// notification carried, which is the key alone: a removal sends no payload.
TEST(OverlayCtrlEndToEnd, RemovalsReachBothFormsWithTheNameAndNoPayload)
{
    const std::string name = "overlayForms";
    auto session = testSession();
    // Both services share the service name, so one write by the client reaches the two forms and
    // their lines can be held against the same expectation.
    PeerProcess objectService("overlayService", {name, "object"});
    PeerProcess mapService("overlayService", {name, "map"});
    ASSERT_FALSE(lineAfter(objectService, "ready ").empty());
    ASSERT_FALSE(lineAfter(mapService, "ready ").empty());
    M_OverlayCtrl::Client client = M_OverlayCtrl::Client::createWriteOnly(session, name);
    const std::string me = actorIdOf(session, name, false, "M_OverlayCtrl");
    ASSERT_FALSE(me.empty());

    client->ConfigEnableOverlay("A", true, false);
    client->ConfigColourStyle("A", overlayStyle, false);
    const std::vector<std::string> configured = {delivered(say("ConfigEnableOverlay", "A", true, false), me),
                                                 delivered(say("ConfigColourStyle", "A", overlayStyle, false), me)};
    for (PeerProcess* peer : {&objectService, &mapService}) {
        for (const auto& line : configured) {
            EXPECT_TRUE(peer->waitForLine(line)) << line << "\n" << ::testing::PrintToString(peer->lines());
        }
    }

    client->ConfigEnableOverlay("A", true, true);
    client->ConfigColourStyle("A", overlayStyle, true);
    // Expected from both forms alike: false and a default ColourStyleType stand where the client
    // passed true and overlayStyle.
    const std::vector<std::string> removed = {
        delivered(say("ConfigEnableOverlay", "A", false, true), me),
        delivered(say("ConfigColourStyle", "A", M_Common::ColourStyleType(), true), me)};
    for (PeerProcess* peer : {&objectService, &mapService}) {
        for (const auto& line : removed) {
            EXPECT_TRUE(peer->waitForLine(line)) << line << "\n" << ::testing::PrintToString(peer->lines());
        }
    }
}

namespace {

// The vertical position is fixed at 0 and the height at 480. composerRegion(-5, 320u) gives the
// position {-5, 0} and the size {320, 480}, which also sends a negative coordinate.
M_Common::PixelRegionType composerRegion(int32_t x, uint32_t width)
{
    return M_Common::PixelRegionType({x, 0}, {width, 480u});
}

class ComposerProvider : public M_ImageComposer::IService {
public:
    explicit ComposerProvider(Out& out) : m_out(out) {}
    // An empty list makes the composer withdraw the status of its left channel.
    void ConfigViewports(const M_ImageComposer::ViewportListType& ViewportList) override
    {
        m_out.add(say("ConfigViewports", ViewportList.size(), ViewportList));
        if (ViewportList.empty()) {
            reports->ReportImageComposerChannelStatus("left", {}, true);
        }
    }
    // Borrowed from the service and null until the role sets it. An empty viewport list
    // dereferences it, so a client must not send one before the role has printed ready.
    M_ImageComposer::IClient* reports = nullptr;

private:
    Out& m_out;
};

// Collects what the client receives. It adds origin() within the callback, which gives the lines
// the form that delivered builds for the expectation.
class ComposerRecorder : public M_ImageComposer::IClient {
public:
    void ReportImageComposerChannelStatus(const std::string& KeySourceChannel,
                                          const M_ImageComposer::ImageComposerChannelStatusType& Status,
                                          bool IsRemoved) override
    {
        lines.add(say("ReportImageComposerChannelStatus", KeySourceChannel, Status, IsRemoved) + origin());
    }
    void ReportViewports(const M_ImageComposer::ViewportListType& ViewportList) override
    {
        lines.add(say("ReportViewports", ViewportList.size(), ViewportList) + origin());
    }
    Lines lines;
};

const M_ImageComposer::ImageComposerChannelStatusType composerLeft(M_Common::PixelRectSizeType(640u, 480u));
const M_ImageComposer::ImageComposerChannelStatusType composerRight(M_Common::PixelRectSizeType(320u, 240u));

}  // namespace

// Serves the image composer under args[0]: reports no viewports and the status of two channels.
PELMO_PEER_ROLE(composerService)
{
    auto session = testSession();
    Out out(Out::Kind::PeerOutput);
    ComposerProvider provider(out);
    M_ImageComposer::Service service = M_ImageComposer::Service::createCustom(session, args.at(0), provider);
    // The service needs the provider to be created and the provider needs the service to report
    // through, so the pointer is filled in afterwards. It stays usable because service remains in
    // scope while serveForever runs.
    provider.reports = service.operator->().get();
    // The reports are written before the ready line, and so before the test has a client. They are
    // kept for late joiners, hence the client still gets them, the empty list included.
    provider.reports->ReportViewports({});
    provider.reports->ReportImageComposerChannelStatus("left", composerLeft, false);
    provider.reports->ReportImageComposerChannelStatus("right", composerRight, false);
    std::cout << "ready " << actorIdOf(session, args.at(0), true, "M_ImageComposer") << std::endl;
    serveForever();
}

// Viewport lists arrive as sent, in order and empty; removing one channel's status names that
// channel, with a default status, and leaves the other channel's.
TEST(ImageComposerEndToEnd, ViewportListsArriveAsSentAndChannelStatusIsRemovedPerChannel)
{
    const std::string name = "composer";
    auto session = testSession();
    PeerProcess composer("composerService", {name});
    const std::string service = lineAfter(composer, "ready ");
    ASSERT_FALSE(service.empty());
    // Declared before the client, so it is destroyed after it and outlives the object that calls
    // into it.
    ComposerRecorder recorder;
    M_ImageComposer::Client client = M_ImageComposer::Client::createCustom(session, name, recorder);
    const std::string me = actorIdOf(session, name, false, "M_ImageComposer");
    ASSERT_FALSE(me.empty());

    const M_ImageComposer::ViewportListType none;
    for (const auto& line : {say("ReportViewports", 0u, none),
                             say("ReportImageComposerChannelStatus", "left", composerLeft, false),
                             say("ReportImageComposerChannelStatus", "right", composerRight, false)}) {
        EXPECT_TRUE(recorder.lines.waitFor(delivered(line, service)))
            << line << "\n" << ::testing::PrintToString(recorder.lines.all());
    }

    // Right comes before left and carries the higher number, so a sort by name or by that number
    // would be noticed. One entry fills its last member, the other leaves it empty.
    const M_ImageComposer::ViewportListType two = {
        M_ImageComposer::ViewportType("right", composerRegion(0, 320u), composerRegion(-5, 320u), 2u, {0.25}),
        M_ImageComposer::ViewportType("left", composerRegion(7, 640u), composerRegion(0, 640u), 1u, {})};
    client->ConfigViewports(two);
    EXPECT_TRUE(composer.waitForLine(delivered(say("ConfigViewports", 2u, two), me)))
        << ::testing::PrintToString(composer.lines());
    // Besides sending an empty list, this triggers the removal of the left channel's status that
    // is checked below.
    client->ConfigViewports(none);
    EXPECT_TRUE(composer.waitForLine(delivered(say("ConfigViewports", 0u, none), me)))
        << ::testing::PrintToString(composer.lines());

    EXPECT_TRUE(recorder.lines.waitFor(delivered(
        say("ReportImageComposerChannelStatus", "left", M_ImageComposer::ImageComposerChannelStatusType(), true),
        service)))
        << ::testing::PrintToString(recorder.lines.all());
    // The prefix matches whatever the status and the flag are, so one match means that right was
    // neither withdrawn nor repeated by the time left's removal had arrived.
    EXPECT_EQ(recorder.lines.countStarting("ReportImageComposerChannelStatus right"), 1u)
        << ::testing::PrintToString(recorder.lines.all());
}
