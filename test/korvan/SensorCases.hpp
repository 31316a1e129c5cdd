/*
 * Supplies test data and printing endpoints for a sensor and for the range finder built on it.
 * Each of the two structs offers fixed values, functions that make a known series of calls on a
 * client or service interface, and a Provider and a Recorder that turn received calls into text
 * lines. Running a series on a local printer gives the lines to expect, which are then looked for
 * among those delivered between processes. The range finder's functions run the sensor's first and
 * add their own.
 */
#pragma once

// The sensor and laser range finder modules as the end-to-end tests drive them: every
// operation once with values, and printing implementations of both sides (see ModuleCase.hpp).
// The sensor's operations are listed apart, so that a plain sensor endpoint can be checked
// against what a range finder sends and receives of them.

#include "ModuleCase.hpp"

#include "korvan/api/LaserRangeFinder.hpp"
#include "korvan/api/Sensor.hpp"
#include "korvan/dds/vendor/LaserRangeFinderTraits.hpp"
#include "korvan/dds/vendor/SensorTraits.hpp"

#include <string>
#include <vector>

namespace korvan::test::sensor {

using namespace korvan::test::aux;
using pelmo::actors::SimpleActorPtr;

// A detection holding a part of every kind at once, numbers outside the named kinds included.
inline M_Sensor::SensorDetectionType detection(M_Common::IdentityType identity)
{
    // Nothing but `identity` varies between calls, so the detections reported for t1 and t2 differ
    // in that member alone.
    M_Sensor::WaveType mach;
    mach.Azimuth = 12.5;
    mach.Elevation = {-0.25};
    mach.DetectionTime = {M_Common::TimeType(1700000000, 5)};
    M_Sensor::AcousticDetectionType acoustic;
    acoustic.WaveDetection = M_Sensor::WaveDetectionKind::MachWave_No_SourceWave;
    acoustic.MachWave = {mach};
    acoustic.NumberOfDetections = {3u};
    M_Sensor::FlashDetectionType flash;
    flash.Position.X = 640u;
    flash.FrameIndex = {4294967295u};
    flash.ScaledIntensity = 99.5;
    flash.FlashType = -7;
    M_VideoTracker::VtObjectType tracked;
    tracked.State = M_VideoTracker::TrackingState::Coasting;
    tracked.CurrentOrientation = {M_VideoTracker::CameraOrientationType("pan", 45.0, -1.5)};
    // This is 2^64 - 1, which a double cannot hold exactly; a detour through one would give 2^64.
    tracked.FrameNumber = 18446744073709551615u;

    M_Sensor::SensorDetectionType d;
    // Above 2147483647, so a signed 32-bit step on the way would make it -294967296.
    d.TypeOfDetection = 4000000000u;
    d.Identity = identity;
    // One measurement has a strength and one has none, so a set and an unset optional stand side
    // by side in one list.
    d.RangeMeasurementList = {M_LaserRangeFinder::RangeMeasurementType(812.5, {M_LaserRangeFinder::MeasurementStrength::Weak}),
                              M_LaserRangeFinder::RangeMeasurementType(1500.0, {})};
    d.AcousticDetection = {acoustic};
    d.FlashDetection = {flash};
    d.LwsClassification = {M_Sensor::LwsClassification::Beam_Rider};
    d.VideoTrackedObject = {tracked};
    d.AdditionalInfo = {M_Common::PropertyType("band", "L", {}, {}, M_Common::PropertyAccessKind::Undefined)};
    return d;
}

// The lines that `calls` makes on a local printing implementation.
template <typename Printer, typename Side>
std::vector<std::string> linesOf(void (*calls)(Side&))
{
    Out out(Out::Kind::Local);
    Printer printer(out);
    calls(printer);
    return out.lines.all();
}

// ---- sensor: the operations a range finder inherits ----

struct Sensor {
    static constexpr const char* name = "M_Sensor";
    using Service = M_Sensor::Service;
    using Client = M_Sensor::Client;

    static M_Sensor::SensorStatusType status()
    {
        M_Sensor::SensorStatusType s;
        s.IsDeactivated = true;
        return s;
    }
    static M_Sensor::SensorSettingsType settings()
    {
        M_Sensor::SensorSettingsType s;
        s.TypeOfSensor = 7u;
        s.SensorName = "lrf front";
        s.IsDeleteSupported = true;
        s.MaximumRange = {20000.0};
        return s;
    }

    // The detection event is left out: it is not kept for late readers, and its own test repeats a
    // probe until the clients have met the writer.
    static void reports(M_Sensor::IClient& c)
    {
        c.ReportSensorSettings(settings());
        c.ReportSensorStatus(status(), false);
        c.ReportSensorTrack("t1", detection(1u), false);
        c.ReportSensorTrack("t2", detection(2u), false);
    }
    // A withdrawn track arrives with its key and every other parameter at its default.
    static void withdraw(M_Sensor::IClient& c) { c.ReportSensorTrack("t1", M_Sensor::SensorDetectionType(), true); }
    // The provider only prints the ids and never looks them up, so t9 needs no report behind it.
    static void commands(M_Sensor::IService& s)
    {
        s.CmdIsSensorAlive();
        s.CmdDeleteTracks({"t1", "t9"});
        s.CmdDeleteAllTracks();
        s.CmdDeactivateSensor(true);
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_Sensor::IService;
        return waitForReaders<v::CmdIsSensorAlive, v::CmdDeleteTracks, v::CmdDeleteAllTracks, v::CmdDeactivateSensor>(
            actor);
    }

    // What a sensor receives; `Side` is M_Sensor::IService or an interface derived from it,
    // `Reports` the client side of the same module.
    template <typename Side, typename Reports>
    struct ProviderOf : Side {
        explicit ProviderOf(Out& o) : out(o) {}
        void CmdIsSensorAlive() override { received(say("CmdIsSensorAlive")); }
        void CmdDeleteTracks(const M_Common::ObjectIdListType& KeyIdList) override
        {
            received(say("CmdDeleteTracks", KeyIdList));
        }
        void CmdDeleteAllTracks() override { received(say("CmdDeleteAllTracks")); }
        void CmdDeactivateSensor(bool Deactivate) override { received(say("CmdDeactivateSensor", Deactivate)); }

        // The first operation makes the sensor withdraw its keyed reports.
        void received(const std::string& line)
        {
            out.add(line);
            // When all four sensor commands are sent, the first to arrive withdraws and clears the
            // pointer; the other three find it null and are only recorded. Without the reset each
            // command would withdraw again.
            if (reports) {
                withdrawAll(*reports);
                reports = nullptr;
            }
        }
        // A hook, because a derived module has reports of its own to withdraw; the default covers
        // the sensor's track t1.
        virtual void withdrawAll(Reports& c) { Sensor::withdraw(c); }
        Out& out;
        // Not owned. Left null, the provider only records, as in the inhibition test; when set, it
        // must stay valid until the first command.
        Reports* reports = nullptr;
    };

    template <typename Side>
    struct RecorderOf : Side {
        explicit RecorderOf(Out& o) : out(o) {}
        void ReportSensorSettings(const M_Sensor::SensorSettingsType& Settings) override
        {
            out.add(say("ReportSensorSettings", Settings));
        }
        void ReportSensorStatus(const M_Sensor::SensorStatusType& Status, bool IsRemoved) override
        {
            out.add(say("ReportSensorStatus", Status, IsRemoved));
        }
        void EventSensorDetection(const M_Common::ObjectIdType& DetectionId,
                                  const M_Sensor::SensorDetectionType& Detection) override
        {
            out.add(say("EventSensorDetection", DetectionId, Detection));
        }
        void ReportSensorTrack(const M_Common::ObjectIdType& KeyId, const M_Sensor::SensorDetectionType& Track,
                               bool IsRemoved) override
        {
            out.add(say("ReportSensorTrack", KeyId, Track, IsRemoved));
        }
        Out& out;
    };

    using Provider = ProviderOf<M_Sensor::IService, M_Sensor::IClient>;
    using Recorder = RecorderOf<M_Sensor::IClient>;
};

// A plain sensor client on `serviceName` of `service`, a peer that serves a module derived from
// the sensor: it gets the inherited reports and none whose line holds `ownMark` (the derived
// module's own), and its command reaches the peer, which then withdraws its track.
inline void expectPlainSensorClientMeets(const SessionPtr& session, const std::string& serviceName,
                                         pelmo::test::PeerProcess& peer, const std::string& service,
                                         const std::string& ownMark)
{
    // Destruction runs in reverse order, so the client goes before the recorder it was given, and
    // the recorder before its Out.
    Out received(Out::Kind::Delivered);
    Sensor::Recorder recorder(received);
    auto client = M_Sensor::Client::createCustom(session, serviceName, recorder);
    const auto actor = korvan::test::actorOf(session, serviceName, false, Sensor::name);
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(actor);
    // Each line is waited for by itself, so the reports may arrive in any order. The expected text
    // is the local line combined with the service's id.
    for (const auto& line : linesOf<Sensor::Recorder>(&Sensor::reports)) {
        EXPECT_TRUE(received.lines.waitFor(delivered(line, service)))
            << delivered(line, service) << "\n" << ::testing::PrintToString(received.lines.all());
    }

    // The command is sent just once, so its reader on the peer has to be met beforehand.
    ASSERT_TRUE(waitForReader<VendorData::M_Sensor::IService::CmdIsSensorAlive>(actor));
    client->CmdIsSensorAlive();
    EXPECT_TRUE(peer.waitForLine(delivered(say("CmdIsSensorAlive"), actor->actorId())))
        << ::testing::PrintToString(peer.lines());
    // The command made the peer withdraw its track: key and default track arrive.
    EXPECT_TRUE(received.lines.waitFor(delivered(say("ReportSensorTrack", "t1", M_Sensor::SensorDetectionType(), true),
                                                 service)))
        << ::testing::PrintToString(received.lines.all());
    // Absence cannot be waited for, so this runs last, over what has arrived by the time the
    // withdrawal was waited for. With the mark Lrf it rejects both ReportLrfSettings and
    // ReportLrfStatus.
    for (const auto& line : received.lines.all()) {
        EXPECT_EQ(line.find(ownMark), std::string::npos) << line;
    }
}

// ---- laser range finder: the sensor's operations and its own ----

struct LaserRangeFinder {
    static constexpr const char* name = "M_LaserRangeFinder";
    using Service = M_LaserRangeFinder::Service;
    using Client = M_LaserRangeFinder::Client;

    static M_LaserRangeFinder::LrfStatusType status()
    {
        M_LaserRangeFinder::LrfStatusType s;
        s.State = M_LaserRangeFinder::LrfState::Firing_Inhibited_Multi_Pulse_Mode;
        s.UserDefinedMinimumRange = {50.0};
        s.StrongestMeasurement = M_LaserRangeFinder::FirstOrLast::Last;
        // 0.1 has no exact binary form, so a step through a narrower floating-point type would
        // alter it, which 50.0 would survive.
        s.MultiFireFrequency = {0.1};
        s.LaserFireCountTotal = {18446744073709551615u};
        s.FiringInhibitingComponentIds = {"cover", "heat"};
        return s;
    }
    static M_LaserRangeFinder::LrfSettingsType settings()
    {
        M_LaserRangeFinder::LrfSettingsType s;
        s.MaximumRange = {20000.0};
        s.IsInhibitLaserFiringSupported = true;
        s.IsUserMaximumRangeSupported = true;
        s.RangeUncertainty.StandardDeviation = {2.5};
        s.MaximumDetectionsPerMeasurement = 3u;
        return s;
    }

    static void reports(M_LaserRangeFinder::IClient& c)
    {
        // Accepted because the range finder's client interface derives from the sensor's. Six
        // lines result: four from this call and one from each of the two below.
        Sensor::reports(c);
        c.ReportLrfSettings(settings());
        c.ReportLrfStatus(status(), false);
    }
    static void withdraw(M_LaserRangeFinder::IClient& c)
    {
        Sensor::withdraw(c);
        // The status report has a removal flag and the settings report has none, so of the range
        // finder's own reports only the status is withdrawn.
        c.ReportLrfStatus(M_LaserRangeFinder::LrfStatusType(), true);
    }
    static void commands(M_LaserRangeFinder::IService& s)
    {
        Sensor::commands(s);
        s.CmdMultiFireLaser(true);
        s.CmdSingleFireLaser();
        s.ConfigSetFirstOrLastMeasurement(M_LaserRangeFinder::FirstOrLast::First);
        // A minimum without a maximum, so exchanged parameters would change the printed line.
        s.ConfigSetUserRange({10.0}, {});
        s.ConfigInhibitLaserFiring("cover", false);
        s.ConfigMultiFireFrequency(0.5);
    }
    static bool commandReaders(const SimpleActorPtr& actor)
    {
        namespace v = VendorData::M_LaserRangeFinder::IService;
        // && stops at a failure, so the range finder's own readers are waited for only once the
        // inherited four have been met.
        return Sensor::commandReaders(actor) && waitForReaders<v::CmdMultiFireLaser, v::CmdSingleFireLaser>(actor);
    }

    // Instantiated with the range finder's interfaces, so inherited and own commands pass through
    // the same received(), and whichever arrives first sets off the withdrawal.
    struct Provider : Sensor::ProviderOf<M_LaserRangeFinder::IService, M_LaserRangeFinder::IClient> {
        using ProviderOf::ProviderOf;
        void CmdMultiFireLaser(bool IsActivated) override { received(say("CmdMultiFireLaser", IsActivated)); }
        void CmdSingleFireLaser() override { received(say("CmdSingleFireLaser")); }
        void ConfigSetFirstOrLastMeasurement(M_LaserRangeFinder::FirstOrLast::Type StrongestMeasurement) override
        {
            received(say("ConfigSetFirstOrLastMeasurement", StrongestMeasurement));
        }
        void ConfigSetUserRange(const M_Common::DistanceMetersOptionalType& MinimumRange,
                                const M_Common::DistanceMetersOptionalType& MaximumRange) override
        {
            received(say("ConfigSetUserRange", MinimumRange, MaximumRange));
        }
        // Arrives with IsRemoved true both when a client lifts an inhibition and when it ends
        // without doing so; the printed line is the same.
        void ConfigInhibitLaserFiring(const M_Common::ObjectIdType& KeyComponentId, bool IsRemoved) override
        {
            received(say("ConfigInhibitLaserFiring", KeyComponentId, IsRemoved));
        }
        void ConfigMultiFireFrequency(M_Common::FrequencyHertzType Frequency) override
        {
            received(say("ConfigMultiFireFrequency", Frequency));
        }
        // Without this override the sensor's version would run and leave the Lrf status standing.
        void withdrawAll(M_LaserRangeFinder::IClient& c) override { LaserRangeFinder::withdraw(c); }
    };

    struct Recorder : Sensor::RecorderOf<M_LaserRangeFinder::IClient> {
        using RecorderOf::RecorderOf;
        void ReportLrfSettings(const M_LaserRangeFinder::LrfSettingsType& Settings) override
        {
            out.add(say("ReportLrfSettings", Settings));
        }
        void ReportLrfStatus(const M_LaserRangeFinder::LrfStatusType& Status, bool IsRemoved) override
        {
            out.add(say("ReportLrfStatus", Status, IsRemoved));
        }
    };
};

}  // namespace korvan::test::sensor
