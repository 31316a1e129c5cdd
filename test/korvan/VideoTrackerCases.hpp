/*
 * Gives four modules with different interfaces one common shape, so that the ModuleCase template
 * can drive any of them. Each struct pairs functions that send fixed values with classes that
 * receive them: commands go out through an IService and are printed by a Provider, reports go out
 * through an IClient and are printed by a Recorder. The first command a Provider receives also
 * triggers the withdrawal of the keyed reports, so reports have to be sent before commands for the
 * withdrawal to have something to remove. Both receivers write to an Out that they borrow and that
 * must outlive them.
 */
#pragma once

// The four video tracker modules as the end-to-end tests drive them: every operation once with
// values, and printing implementations of both sides (see ModuleCase.hpp). The common tracker
// is a sensor, so its sides build on the sensor's printing implementations.

#include "SensorCases.hpp"

#include "korvan/api/VideoTrackerAtr.hpp"
#include "korvan/api/VideoTrackerCommon.hpp"
#include "korvan/api/VideoTrackerLosCtrl.hpp"
#include "korvan/api/VideoTrackerLot.hpp"
#include "korvan/dds/vendor/VideoTrackerAtrTraits.hpp"
#include "korvan/dds/vendor/VideoTrackerCommonTraits.hpp"
#include "korvan/dds/vendor/VideoTrackerLosCtrlTraits.hpp"
#include "korvan/dds/vendor/VideoTrackerLotTraits.hpp"

#include <cstdint>
#include <string>

namespace korvan::test::videotracker {

using namespace korvan::test::aux;
using korvan::test::sensor::Sensor;
using pelmo::actors::SimpleActorPtr;

// An IService that prints what it receives and, on the first operation, withdraws the keyed
// reports that `withdraw` names through the sender of its own service.
template <typename Side, typename Reports, void (*withdraw)(Reports&)>
struct WithdrawingProvider : Side {
    // The module providers inherit this constructor, so they are built from an Out alone and start
    // with no reports to withdraw.
    explicit WithdrawingProvider(Out& o) : out(o) {}
    // The line is added before the withdrawal, so the output shows the command first. Every
    // override in the derived providers has to end here rather than write to `out` directly, or a
    // command arriving first would not trigger the withdrawal.
    void received(const std::string& line)
    {
        out.add(line);
        if (reports) {
            withdraw(*reports);
            // Clearing the pointer makes the withdrawal happen once; later commands are only
            // printed.
            reports = nullptr;
        }
    }
    Out& out;
    // Borrowed, not owned. Null means there is nothing to withdraw, either because no sender has
    // been set yet or because the withdrawal is done.
    Reports* reports = nullptr;
};

// ---- common: the sensor's operations and the tracker's own ----

struct VideoTrackerCommon {
    // The tests pass this name to the peer process to choose the module it serves, and to the
    // lookup of the client's actor, so it has to match the module exactly.
    static constexpr const char* name = "M_VideoTrackerCommon";
    using Service = M_VideoTrackerCommon::Service;
    using Client = M_VideoTrackerCommon::Client;
    // The processing chains at both ends of the key's range.
    static constexpr std::uint32_t firstChain = 0u;
    // The largest unsigned 32-bit number: a conversion through a signed type would turn it into -1
    // and change the printed line.
    static constexpr std::uint32_t lastChain = 4294967295u;

    // The time is a constant and not the clock, because the test process builds the same record
    // again to work out the line it expects from the peer.
    static M_VideoTracker::VtProcessingStatType statistics(double seconds, std::uint32_t drops)
    {
        return M_VideoTracker::VtProcessingStatType(seconds, drops, M_Common::TimeType(1700000000, 999999999));
    }

    static void reports(M_VideoTrackerCommon::IClient& c)
    {
        Sensor::reports(c);
        // The statistics test repeats the arguments of these two calls, 0.1 with 0 drops and a
        // third with 4294967295, to recognise each chain's line. Change them in both places.
        c.ReportVtProcessingStat(firstChain, statistics(0.1, 0u), false);
        c.ReportVtProcessingStat(lastChain, statistics(1.0 / 3.0, 4294967295u), false);
    }
    // One chain's statistics withdrawn: the other chain's stand.
    static void withdraw(M_VideoTrackerCommon::IClient& c)
    {
        Sensor::withdraw(c);
        // The key says which chain goes and the flag says that it goes; the record between them is
        // a default one, and the test expects exactly that default in the printed line.
        c.ReportVtProcessingStat(lastChain, M_VideoTracker::VtProcessingStatType(), true);
    }
    static void commands(M_VideoTrackerCommon::IService& s)
    {
        Sensor::commands(s);
        s.CmdLoadParameterSet("night");
        // Braces around a value make an optional that holds it, and empty braces make one that
        // holds none. This call fills all three, the next leaves all three out, so both forms
        // cross the wire.
        s.CmdSelectObject({M_Common::HorizontalDirection::Right}, {M_Common::VerticalDirection::Down},
                          {M_Common::SphericalPositionType(10.5, -2.25, {1200.0})});
        s.CmdSelectObject({}, {}, {});
        s.ConfigVtTrackInfo("t2", sensor::detection(4u), false);
        // Uses the key configured just above, so this is the removal of an existing entry and not
        // of an unknown one.
        s.ConfigVtTrackInfo("t2", M_Sensor::SensorDetectionType(), true);
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_VideoTrackerCommon::IService;
        // The sensor's readers are waited for first, and if that fails the tracker's own are not
        // tried. The Config operation is not waited for, a pattern the other modules follow too:
        // their lists name Cmd and Notify operations.
        return Sensor::commandReaders(actor) && waitForReaders<v::CmdLoadParameterSet, v::CmdSelectObject>(actor);
    }

    // The sensor's operations are printed by the base, instantiated with the tracker's interfaces,
    // so only the tracker's own three need overriding here.
    struct Provider : Sensor::ProviderOf<M_VideoTrackerCommon::IService, M_VideoTrackerCommon::IClient> {
        using ProviderOf::ProviderOf;
        void CmdLoadParameterSet(const M_Common::BoundedStringType& ParameterSetName) override
        {
            // The tests build their expected lines with the same `say` call, so the operation name
            // and the order of the arguments must agree on both sides.
            received(say("CmdLoadParameterSet", ParameterSetName));
        }
        void CmdSelectObject(const M_Common::HorizontalDirectionOptionalType& Horizontal,
                             const M_Common::VerticalDirectionOptionalType& Vertical,
                             const M_Common::SphericalPositionOptionalType& Position) override
        {
            received(say("CmdSelectObject", Horizontal, Vertical, Position));
        }
        void ConfigVtTrackInfo(const M_Common::ObjectIdType& KeyId, const M_Sensor::SensorDetectionType& Detection,
                               bool IsRemoved) override
        {
            received(say("ConfigVtTrackInfo", KeyId, Detection, IsRemoved));
        }
        // Here a virtual function does what the template argument of WithdrawingProvider does for
        // the other modules. The override calls the tracker's version, which withdraws the
        // sensor's reports and then the last chain.
        void withdrawAll(M_VideoTrackerCommon::IClient& c) override { VideoTrackerCommon::withdraw(c); }
    };

    struct Recorder : Sensor::RecorderOf<M_VideoTrackerCommon::IClient> {
        using RecorderOf::RecorderOf;
        void ReportVtProcessingStat(std::uint32_t KeyProcChainId, const M_VideoTracker::VtProcessingStatType& Statistics,
                                    bool IsRemoved) override
        {
            // A withdrawal arrives through this same method, with IsRemoved set, so printing the
            // flag is what separates it from an ordinary report.
            out.add(say("ReportVtProcessingStat", KeyProcChainId, Statistics, IsRemoved));
        }
    };
};

// ---- line-of-sight control ----

struct VideoTrackerLosCtrl {
    static constexpr const char* name = "M_VideoTrackerLosCtrl";
    using Service = M_VideoTrackerLosCtrl::Service;
    using Client = M_VideoTrackerLosCtrl::Client;

    // Sets a text, an optional and an enumeration and leaves the other members at their defaults.
    // Two reports and the help rate notification all send this value.
    static M_Common::AngularVelocityType rate()
    {
        M_Common::AngularVelocityType v;
        v.CoordinateFrame = "mount";
        v.Timestamp = {M_Common::TimeType(12, 34)};
        v.StorageMode = M_Common::StorageKind::Persistent;
        return v;
    }
    static M_Common::PositionType position()
    {
        M_Common::PositionType p;
        // The third member is left empty here, while CmdApdAbsolute below sends one that is
        // filled.
        p.Spherical = {M_Common::SphericalPositionType(-0.125, 3.5, {})};
        p.CoordinateFrame = "image";
        return p;
    }

    static void reports(M_VideoTrackerLosCtrl::IClient& c)
    {
        c.ReportLosCtrlStatus(M_VideoTracker::LosCtrlStatusType("joystick1", M_Common::GeneralStatus::Enabled), false);
        // The flag before IsRemoved is data: true travels and removes nothing.
        c.ReportRate(rate(), true, false);
        // Together with the rate above, this sends the flag before IsRemoved once as true and once
        // as false.
        c.ReportPosError(position(), false, false);
        c.ReportMaxCenteringRate(rate());
        c.ReportApd(position());
    }
    // Covers the three reports that have an IsRemoved parameter. The centering rate and the offset
    // have none, so there is no call that could withdraw them.
    static void withdraw(M_VideoTrackerLosCtrl::IClient& c)
    {
        c.ReportLosCtrlStatus(M_VideoTracker::LosCtrlStatusType(), true);
        // The last flag is the one that removes. With the two swapped, the call would send a
        // default rate as a new value instead.
        c.ReportRate(M_Common::AngularVelocityType(), false, true);
        c.ReportPosError(M_Common::PositionType(), false, true);
    }
    static void commands(M_VideoTrackerLosCtrl::IService& s)
    {
        s.ConfigHelpRateInputSource("joystick1");
        s.CmdLeadOn({"T7"});
        s.CmdLeadOn({});
        s.CmdApdAbsolute(M_Common::SphericalPositionType(359.5, -89.75, {250.0}));
        // Different magnitudes and opposite signs make swapped arguments or a lost sign visible in
        // the printed line.
        s.CmdApdByStep(-3, 2);
        s.CmdApdByCenterOffset(M_Common::SphericalPositionType(0.5, 0.25, {}));
        s.ConfigAutoLeadOn(true);
        s.NotifyMountTrackingState(M_VideoTracker::MountTrackingState::Memory_Track_Mount);
        s.NotifyHelpRate(rate());
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_VideoTrackerLosCtrl::IService;
        return waitForReaders<v::CmdLeadOn, v::CmdApdAbsolute, v::CmdApdByStep, v::CmdApdByCenterOffset,
                              v::NotifyMountTrackingState, v::NotifyHelpRate>(actor);
    }

    // `&withdraw` is the static function of the enclosing struct. A base class list sees only what
    // is declared before it, so `withdraw` has to stay above this type.
    struct Provider : WithdrawingProvider<M_VideoTrackerLosCtrl::IService, M_VideoTrackerLosCtrl::IClient, &withdraw> {
        using WithdrawingProvider::WithdrawingProvider;
        void ConfigHelpRateInputSource(const std::string& ClientId) override
        {
            received(say("ConfigHelpRateInputSource", ClientId));
        }
        void CmdLeadOn(const M_Common::ObjectIdOptionalType& ObjId) override { received(say("CmdLeadOn", ObjId)); }
        void CmdApdAbsolute(const M_Common::SphericalPositionType& Pos) override { received(say("CmdApdAbsolute", Pos)); }
        void CmdApdByStep(std::int32_t StepsAzimuth, std::int32_t StepsElevation) override
        {
            received(say("CmdApdByStep", StepsAzimuth, StepsElevation));
        }
        void CmdApdByCenterOffset(const M_Common::SphericalPositionType& Pos) override
        {
            received(say("CmdApdByCenterOffset", Pos));
        }
        void ConfigAutoLeadOn(bool Enable) override { received(say("ConfigAutoLeadOn", Enable)); }
        void NotifyMountTrackingState(M_VideoTracker::MountTrackingState::Type State) override
        {
            received(say("NotifyMountTrackingState", State));
        }
        void NotifyHelpRate(const M_Common::AngularVelocityType& HelpRate) override
        {
            received(say("NotifyHelpRate", HelpRate));
        }
    };

    struct Recorder : M_VideoTrackerLosCtrl::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportLosCtrlStatus(const M_VideoTracker::LosCtrlStatusType& LosCtrlStatus, bool IsRemoved) override
        {
            out.add(say("ReportLosCtrlStatus", LosCtrlStatus, IsRemoved));
        }
        void ReportRate(const M_Common::AngularVelocityType& AngularVelocity, bool IsCoasting, bool IsRemoved) override
        {
            // Both flags are plain bools, so the compiler would accept them in either order;
            // printing them in the order of the signature lets the comparison catch a swap.
            out.add(say("ReportRate", AngularVelocity, IsCoasting, IsRemoved));
        }
        void ReportPosError(const M_Common::PositionType& PosError, bool IsCoasting, bool IsRemoved) override
        {
            out.add(say("ReportPosError", PosError, IsCoasting, IsRemoved));
        }
        void ReportMaxCenteringRate(const M_Common::AngularVelocityType& AngularVelocity) override
        {
            out.add(say("ReportMaxCenteringRate", AngularVelocity));
        }
        void ReportApd(const M_Common::PositionType& ApdOffset) override { out.add(say("ReportApd", ApdOffset)); }
        Out& out;
    };
};

// ---- lock-on-track ----

struct VideoTrackerLot {
    static constexpr const char* name = "M_VideoTrackerLot";
    using Service = M_VideoTrackerLot::Service;
    using Client = M_VideoTrackerLot::Client;

    static M_VideoTracker::LotStatusType status()
    {
        M_VideoTracker::LotStatusType s;
        // The region is an optional inside a nested record, so this checks that a value two levels
        // down survives the trip.
        s.ImageDimensions.RegionPixels = {M_Common::PixelRegionType({0, 0}, {1920u, 1080u})};
        s.LotDefaultInitGate = {M_Common::PixelRectSizeType(32u, 24u)};
        return s;
    }

    static void reports(M_VideoTrackerLot::IClient& c) { c.ReportLotStatus(status(), false); }
    static void withdraw(M_VideoTrackerLot::IClient& c) { c.ReportLotStatus(M_VideoTracker::LotStatusType(), true); }
    static void commands(M_VideoTrackerLot::IService& s)
    {
        // Only the first of two optionals of the same type is filled, so a mix-up between them
        // would show.
        s.ConfigDefaultGateSizes({M_Common::PixelRectSizeType(32u, 24u)}, {});
        // The corner is negative in x while the size is unsigned: -5 must arrive as -5 and not as
        // a large positive number.
        s.CmdLockOnAtPos(M_Common::PixelRegionType({-5, 7}, {64u, 48u}), {M_Common::PixelRectSizeType(128u, 96u)},
                         {M_VideoTracker::LotMode::Scene}, true);
        s.CmdLockOnTrack({"T1"}, true);
        // No object is named here, while the automatic gate command below names one. The steps
        // differ in sign and size, so x and y cannot be confused.
        s.CmdManualGateControl({}, -1, 4);
        s.CmdAutoGateControl({"T2"});
        s.CmdForceCoasting({"T1"}, false);
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_VideoTrackerLot::IService;
        return waitForReaders<v::CmdLockOnAtPos, v::CmdLockOnTrack, v::CmdManualGateControl, v::CmdAutoGateControl,
                              v::CmdForceCoasting>(actor);
    }

    // The one keyed report of this module is withdrawn on the first command, through the
    // `withdraw` of this struct.
    struct Provider : WithdrawingProvider<M_VideoTrackerLot::IService, M_VideoTrackerLot::IClient, &withdraw> {
        using WithdrawingProvider::WithdrawingProvider;
        void ConfigDefaultGateSizes(const M_Common::PixelRectSizeOptionalType& InitGate,
                                    const M_Common::PixelRectSizeOptionalType& SearchArea) override
        {
            received(say("ConfigDefaultGateSizes", InitGate, SearchArea));
        }
        void CmdLockOnAtPos(const M_Common::PixelRegionType& LockOnArea, const M_Common::PixelRectSizeOptionalType& SearchArea,
                            const M_VideoTracker::LotModeOptionalType& Mode, bool LeadOn) override
        {
            received(say("CmdLockOnAtPos", LockOnArea, SearchArea, Mode, LeadOn));
        }
        void CmdLockOnTrack(const M_Common::ObjectIdOptionalType& ObjId, bool LeadOn) override
        {
            received(say("CmdLockOnTrack", ObjId, LeadOn));
        }
        void CmdManualGateControl(const M_Common::ObjectIdOptionalType& ObjId, std::int32_t StepX,
                                  std::int32_t StepY) override
        {
            received(say("CmdManualGateControl", ObjId, StepX, StepY));
        }
        void CmdAutoGateControl(const M_Common::ObjectIdOptionalType& ObjId) override
        {
            received(say("CmdAutoGateControl", ObjId));
        }
        void CmdForceCoasting(const M_Common::ObjectIdOptionalType& ObjId, bool Enable) override
        {
            received(say("CmdForceCoasting", ObjId, Enable));
        }
    };

    struct Recorder : M_VideoTrackerLot::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportLotStatus(const M_VideoTracker::LotStatusType& Status, bool IsRemoved) override
        {
            out.add(say("ReportLotStatus", Status, IsRemoved));
        }
        Out& out;
    };
};

// ---- automatic track recognition ----

struct VideoTrackerAtr {
    static constexpr const char* name = "M_VideoTrackerAtr";
    using Service = M_VideoTrackerAtr::Service;
    using Client = M_VideoTrackerAtr::Client;

    static M_VideoTracker::AtrStatusType status()
    {
        M_VideoTracker::AtrStatusType s;
        s.AtrActive = true;
        s.AtrState = M_Common::GeneralStatus::Disabled;
        s.AtrMaxObjectSize = {M_Common::PixelRectSizeType(640u, 480u)};
        // An optional that holds false is not an empty optional. A conversion that tested the
        // value instead of its presence would drop it.
        s.IsAtrTeachInActive = {false};
        return s;
    }

    static void reports(M_VideoTrackerAtr::IClient& c)
    {
        // The settings report has no IsRemoved parameter, so only the status below is withdrawn
        // later. Its two leading flags differ, which exposes a swap.
        c.ReportAtrSettings(M_VideoTracker::AtrSettingsType(
            true, false, {M_Common::PropertyType("model", "v3", {}, {}, M_Common::PropertyAccessKind::Undefined)}));
        c.ReportAtrStatus(status(), false);
    }
    static void withdraw(M_VideoTrackerAtr::IClient& c) { c.ReportAtrStatus(M_VideoTracker::AtrStatusType(), true); }
    static void commands(M_VideoTrackerAtr::IService& s)
    {
        // Both parameters have the same type, so the sizes are chosen far apart to make an
        // exchange of minimum and maximum visible.
        s.ConfigMinMaxObjectSize(M_Common::PixelRectSizeType(2u, 2u), M_Common::PixelRectSizeType(640u, 480u));
        s.ConfigEnable(true);
        s.CmdTeachIn(true, false);
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        // The teach-in command is the only one waited for; the two Config operations are left out,
        // as in the other modules.
        return waitForReaders<VendorData::M_VideoTrackerAtr::IService::CmdTeachIn>(actor);
    }

    struct Provider : WithdrawingProvider<M_VideoTrackerAtr::IService, M_VideoTrackerAtr::IClient, &withdraw> {
        using WithdrawingProvider::WithdrawingProvider;
        void ConfigMinMaxObjectSize(const M_Common::PixelRectSizeType& Min, const M_Common::PixelRectSizeType& Max) override
        {
            received(say("ConfigMinMaxObjectSize", Min, Max));
        }
        void ConfigEnable(bool Enable) override { received(say("ConfigEnable", Enable)); }
        void CmdTeachIn(bool Activate, bool Reset) override { received(say("CmdTeachIn", Activate, Reset)); }
    };

    struct Recorder : M_VideoTrackerAtr::IClient {
        explicit Recorder(Out& o) : out(o) {}
        void ReportAtrSettings(const M_VideoTracker::AtrSettingsType& Settings) override
        {
            out.add(say("ReportAtrSettings", Settings));
        }
        void ReportAtrStatus(const M_VideoTracker::AtrStatusType& Status, bool IsRemoved) override
        {
            out.add(say("ReportAtrStatus", Status, IsRemoved));
        }
        // Borrowed from whoever builds the recorder: the Out has to be declared before it and live
        // longer, as the tests do with their local pair.
        Out& out;
    };
};

}  // namespace korvan::test::videotracker
