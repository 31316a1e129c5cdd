// The mount and the scan control between two processes on loopback: a mount client drives
// modes, angles and rates and follows the status and position the mount reports back; a
// client's last command outlives its endpoint; scan patterns of positions and of grids come
// back from a scan controller equal to what was stored.

#include "AuxCase.hpp"

#include "korvan/api/Mount.hpp"
#include "korvan/api/MountMaintenance.hpp"
#include "korvan/api/ScanCtrl.hpp"
#include "korvan/dds/vendor/MountTraits.hpp"
#include "korvan/dds/vendor/ScanCtrlTraits.hpp"

#include "pelmo/actors/IComponent.hpp"
#include "pelmo/utils/system.hpp"

#include <PeerProcess.hpp>
#include <WaitUntil.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

using namespace korvan::test::aux;
using korvan::test::lineAfter;
using pelmo::test::PeerProcess;

namespace {

// ---- the mount: a model of what its commands do, run by the peer and by the test alike ----

// The sender a peer's implementation reports through, set once the endpoint exists: the
// dispatcher may deliver a sample before.
template <typename Sender>
class ReportsTo {
public:
    void set(Sender sender)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sender = std::move(sender);
    }
    Sender get()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_sender;
    }

private:
    std::mutex m_mutex;
    Sender m_sender;
};

// A peer's end: serves `implementation` under `serviceName`, hands it its report sender, lets
// it report what it starts with, prints "ready <actor id>" and serves until it is killed.
template <typename Service, typename Implementation>
[[noreturn]] void serveReporting(const std::string& serviceName, const char* module, Implementation& implementation)
{
    auto session = testSession();
    auto service = Service::createCustom(session, serviceName, implementation);
    implementation.reports.set(service.operator->());
    implementation.started();
    std::cout << "ready " << actorOf(session, serviceName, true, module)->actorId() << std::endl;
    for (;;) {
        pelmo::utils::system::sleep(1);
    }
}

// What a mount makes of its commands: the status and the position it reports after each.
struct MountModel : M_Mount::IService {
    MountModel() { status.OperationStageName = "operational"; }

    M_Mount::MountStatusType status;
    M_Mount::MountPositionType position;
    double maximumAzimuthRate = 60.0;
    double maximumElevationRate = 30.0;

    virtual void changed() {}

    void CmdMode(M_Mount::ModeCommand::Type Mode) override
    {
        using namespace M_Mount;
        switch (Mode) {
        case ModeCommand::Target_Assignment: status.CtrlState = {ControlState::Target_Assignment}; break;
        case ModeCommand::Slaved_To_Leading_Device: status.CtrlState = {ControlState::Slaved_To_Leading_Device}; break;
        case ModeCommand::Wide_Area_Scan: status.CtrlState = {ControlState::Wide_Area_Scan}; break;
        case ModeCommand::Select: status.StabState = {StabState::Selecting}; break;
        case ModeCommand::Deselect: status.StabState = {StabState::Deselecting}; break;
        case ModeCommand::Locked: status.StabState = {StabState::Locked}; break;
        case ModeCommand::Unstab: status.StabState = {StabState::Unstab}; break;
        case ModeCommand::Stab: status.StabState = {StabState::Stab}; break;
        case ModeCommand::Horizontal_Stab: status.StabState = {StabState::Horizontal_Stab}; break;
        case ModeCommand::Vertical_Stab: status.StabState = {StabState::Vertical_Stab}; break;
        case ModeCommand::Motor_Off: status.StabState = {StabState::Motor_Off}; break;
        // A mode it does not know leaves the mount without a stabilisation state.
        default: status.StabState = {}; break;
        }
        changed();
    }
    void NotifyAngle(const std::string& InputSourceClientId, double Azimuth, double Elevation,
                     const M_Mount::MountAngleParamsType& AngleParams) override
    {
        const bool relative = AngleParams.RelativeTo == M_Mount::RelativeToCoordSystem::Current_Position;
        position.Azimuth = {Azimuth + (relative && !position.Azimuth.empty() ? position.Azimuth[0] : 0.0)};
        position.Elevation = {Elevation + (relative && !position.Elevation.empty() ? position.Elevation[0] : 0.0)};
        position.AzimuthRate = {};
        position.ElevationRate = {};
        status.InputSourceClientId = InputSourceClientId;
        status.CtrlState = {M_Mount::ControlState::Controlled_By_Angle};
        status.PositionState = {AngleParams.TimeToPosition.empty() ? M_Mount::MovementState::Position_Reached
                                                                   : M_Mount::MovementState::Position_Not_Reached};
        changed();
    }
    void NotifyRateAbsolute(const std::string& InputSourceClientId, double AzimuthRate, double ElevationRate) override
    {
        rates(InputSourceClientId, {AzimuthRate}, {ElevationRate});
    }
    void NotifyRateRelative(const std::string& InputSourceClientId, double AzimuthRate, double ElevationRate) override
    {
        const auto now = [](const std::vector<double>& rate) { return rate.empty() ? 0.0 : rate[0]; };
        rates(InputSourceClientId, {now(position.AzimuthRate) + AzimuthRate},
              {now(position.ElevationRate) + ElevationRate});
    }
    void NotifyRateScaled(const std::string& InputSourceClientId, const M_Mount::ScaledRateOptionalType& ScaledRate) override
    {
        if (ScaledRate.empty()) {
            rates(InputSourceClientId, {}, {});
            return;
        }
        rates(InputSourceClientId, {ScaledRate[0].AzimuthScaledRate * maximumAzimuthRate},
              {ScaledRate[0].ElevationScaledRate * maximumElevationRate});
    }
    void ConfigMaximumRate(const std::vector<double>& AzimuthRate, const std::vector<double>& ElevationRate) override
    {
        maximumAzimuthRate = AzimuthRate.empty() ? 60.0 : AzimuthRate[0];
        maximumElevationRate = ElevationRate.empty() ? 30.0 : ElevationRate[0];
        status.MaximumAzimuthRate = AzimuthRate;
        status.MaximumElevationRate = ElevationRate;
        changed();
    }
    void CmdManualDriftCompensation(double OffsetAzimuthRate, double OffsetElevationRate, bool IsRelative) override
    {
        const auto base = [&](const std::vector<double>& offset) {
            return IsRelative && !offset.empty() ? offset[0] : 0.0;
        };
        status.DriftCompensationOffsetAzimuthRate = {base(status.DriftCompensationOffsetAzimuthRate) + OffsetAzimuthRate};
        status.DriftCompensationOffsetElevationRate = {base(status.DriftCompensationOffsetElevationRate) +
                                                       OffsetElevationRate};
        status.DriftCompensationMode = {M_Mount::DriftCompensationKind::Manual};
        changed();
    }
    void CmdTgtAssignmentSearchAction(M_Mount::TgtAssignmentSearchCmdKind::Type Action) override
    {
        using namespace M_Mount;
        status.TgtAssignmentSearchState = Action == TgtAssignmentSearchCmdKind::Automatic_Search
                                              ? TgtAssignmentSearchStateKind::Automatic_Search
                                          : Action == TgtAssignmentSearchCmdKind::Manual_Search
                                              ? TgtAssignmentSearchStateKind::Manual_Search
                                              : TgtAssignmentSearchStateKind::No_Search;
        changed();
    }

private:
    void rates(const std::string& source, std::vector<double> azimuth, std::vector<double> elevation)
    {
        position.AzimuthRate = std::move(azimuth);
        position.ElevationRate = std::move(elevation);
        status.InputSourceClientId = source;
        status.CtrlState = {M_Mount::ControlState::Controlled_By_Rate};
        changed();
    }
};

// The mount of the peer: reports its status and position after every command.
struct ReportingMount : MountModel {
    ReportsTo<M_Mount::IClientPtr> reports;
    void started() { changed(); }
    void changed() override
    {
        if (const auto sender = reports.get()) {
            sender->ReportMountStatus(status, false);
            sender->ReportMountPosition(position);
        }
    }
};

// What a mount client last received.
struct MountFollower : M_Mount::IClient {
    void ReportMountStatus(const M_Mount::MountStatusType& Status, bool IsRemoved) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!IsRemoved) {
            status = Status;
        }
    }
    void ReportMountPosition(const M_Mount::MountPositionType& Pos) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        position = Pos;
    }
    bool shows(const MountModel& model)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return status == model.status && position == model.position;
    }
    std::string text()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return say("status", status) + "\n" + say("position", position);
    }
    std::mutex mutex;
    M_Mount::MountStatusType status;
    M_Mount::MountPositionType position;
};

M_Mount::MountAngleParamsType angleParams(M_Mount::RelativeToCoordSystem::Type relativeTo,
                                          std::vector<double> timeToPosition)
{
    return M_Mount::MountAngleParamsType(relativeTo, {M_Common::HorizontalDirection::Right},
                                         {M_Common::VerticalDirection::Down}, std::move(timeToPosition));
}

struct MountStep {
    const char* what;
    std::function<void(M_Mount::IService&)> send;
    // What the mount must have received; the same as `send` unless the wire changes it.
    std::function<void(M_Mount::IService&)> received;
};

const std::vector<MountStep>& mountSteps()
{
    using namespace M_Mount;
    static const std::vector<MountStep> steps = {
        {"mode stab", [](IService& m) { m.CmdMode(ModeCommand::Stab); }, nullptr},
        {"mode horizontal stab", [](IService& m) { m.CmdMode(ModeCommand::Horizontal_Stab); }, nullptr},
        {"mode select", [](IService& m) { m.CmdMode(ModeCommand::Select); }, nullptr},
        // A number without an enumerator arrives as the enumerator of value 0.
        {"mode outside the enumeration", [](IService& m) { m.CmdMode(static_cast<ModeCommand::Type>(11)); },
         [](IService& m) { m.CmdMode(ModeCommand::Motor_Off); }},
        {"mode wide-area scan", [](IService& m) { m.CmdMode(ModeCommand::Wide_Area_Scan); }, nullptr},
        {"angle relative to the vehicle",
         [](IService& m) { m.NotifyAngle("grip", 10.5, -2.25, angleParams(RelativeToCoordSystem::Vehicle, {1.5})); },
         nullptr},
        {"angle relative to the current position",
         [](IService& m) {
             m.NotifyAngle("grip", 0.1, 1e-9, angleParams(RelativeToCoordSystem::Current_Position, {}));
         },
         nullptr},
        {"maximum rate", [](IService& m) { m.ConfigMaximumRate({40.0}, {20.0}); }, nullptr},
        {"absolute rate", [](IService& m) { m.NotifyRateAbsolute("stick", 12.5, -3.0); }, nullptr},
        {"relative rate", [](IService& m) { m.NotifyRateRelative("stick", -0.5, 0.25); }, nullptr},
        {"scaled rate", [](IService& m) { m.NotifyRateScaled("grip", {ScaledRateType(0.5, -0.25)}); }, nullptr},
        {"no scaled rate", [](IService& m) { m.NotifyRateScaled("grip", {}); }, nullptr},
        {"manual drift", [](IService& m) { m.CmdManualDriftCompensation(0.125, -0.0625, false); }, nullptr},
        // The trailing bool of the drift command is a parameter, no removal.
        {"relative manual drift", [](IService& m) { m.CmdManualDriftCompensation(0.125, 0.0, true); }, nullptr},
        {"automatic search", [](IService& m) { m.CmdTgtAssignmentSearchAction(TgtAssignmentSearchCmdKind::Automatic_Search); },
         nullptr},
        {"manual search", [](IService& m) { m.CmdTgtAssignmentSearchAction(TgtAssignmentSearchCmdKind::Manual_Search); },
         nullptr},
        {"reset search", [](IService& m) { m.CmdTgtAssignmentSearchAction(TgtAssignmentSearchCmdKind::Reset_Search); },
         nullptr},
    };
    return steps;
}

}  // namespace

// Serves a mount under the service name args[0], prints "ready <actor id>" and serves until
// it is killed.
PELMO_PEER_ROLE(mountService)
{
    ReportingMount mount;
    serveReporting<M_Mount::Service>(args.at(0), "M_Mount", mount);
}

// Each command reaches the mount once the client's writers have met the mount's readers, and
// the status and position reported after it are what the same command does to a local model.
TEST(MountEndToEnd, StatusAndPositionFollowModeAngleAndRateCommands)
{
    PeerProcess peer("mountService", {"mountFollow"});
    ASSERT_FALSE(lineAfter(peer, "ready ").empty());

    auto session = testSession();
    MountFollower follower;
    auto client = M_Mount::Client::createCustom(session, "mountFollow", follower);
    MountModel expected;
    ASSERT_TRUE(pelmo::test::waitUntil([&] { return follower.shows(expected); }, std::chrono::seconds(30)))
        << follower.text();
    namespace topics = VendorData::M_Mount::IService;
    ASSERT_TRUE((waitForReaders<topics::CmdMode, topics::NotifyAngle, topics::ConfigMaximumRate,
                                topics::NotifyRateAbsolute, topics::NotifyRateRelative, topics::NotifyRateScaled,
                                topics::CmdManualDriftCompensation, topics::CmdTgtAssignmentSearchAction>(
        actorOf(session, "mountFollow", false, "M_Mount"))));

    for (const auto& step : mountSteps()) {
        SCOPED_TRACE(step.what);
        step.send(*client.operator->());
        (step.received ? step.received : step.send)(expected);
        EXPECT_TRUE(pelmo::test::waitUntil([&] { return follower.shows(expected); }, std::chrono::seconds(30)))
            << "expected\n" << say("status", expected.status) << "\n" << say("position", expected.position)
            << "\nreceived\n" << follower.text();
    }
}

namespace {

constexpr int anglesBeforeTheLastCommand = 100;

}  // namespace

// A mount client on the service name args[0]: once its writers meet the mount, notifies
// angles 0 to 99 and then the mode Vertical_Stab, prints "client <actor id>", ends its
// endpoint at once and returns.
PELMO_PEER_ROLE(mountLastCommand)
{
    auto session = testSession();
    std::string actorId;
    {
        auto client = M_Mount::Client::createWriteOnly(session, args.at(0));
        const auto actor = actorOf(session, args.at(0), false, "M_Mount");
        if (!waitForReaders<VendorData::M_Mount::IService::NotifyAngle, VendorData::M_Mount::IService::CmdMode>(actor)) {
            return 1;
        }
        actorId = actor->actorId();
        for (int i = 0; i < anglesBeforeTheLastCommand; ++i) {
            client->NotifyAngle("grip", i, 0.0, {});
        }
        client->CmdMode(M_Mount::ModeCommand::Vertical_Stab);
    }
    std::cout << "client " << actorId << std::endl;
    return 0;
}

namespace {

// Prints the mount commands that the last-command peer sends.
struct MountCommandLog : M_Mount::IService {
    explicit MountCommandLog(Out& o) : out(o) {}
    void NotifyAngle(const std::string& InputSourceClientId, double Azimuth, double Elevation,
                     const M_Mount::MountAngleParamsType&) override
    {
        out.add(say("NotifyAngle", InputSourceClientId, Azimuth, Elevation));
    }
    void CmdMode(M_Mount::ModeCommand::Type Mode) override { out.add(say("CmdMode", Mode)); }
    Out& out;
};

}  // namespace

// The endpoint ends right after its last write, and the process with it: every sample the
// client wrote, the last one included, reaches the mount, in order.
TEST(MountEndToEnd, LastCommandBeforeTheClientEndsStillReachesTheMount)
{
    Out received(Out::Kind::Delivered);
    MountCommandLog log(received);
    auto service = M_Mount::Service::createCustom(testSession(), "mountLast", log);

    PeerProcess peer("mountLastCommand", {"mountLast"});
    const std::string client = lineAfter(peer, "client ");
    ASSERT_FALSE(client.empty());
    EXPECT_EQ(peer.waitForExit(), 0);

    const std::string last = delivered(say("CmdMode", M_Mount::ModeCommand::Vertical_Stab), client);
    EXPECT_TRUE(received.lines.waitFor(last)) << ::testing::PrintToString(received.lines.all());
    std::vector<std::string> angles;
    for (const auto& line : received.lines.all()) {
        if (line.rfind("NotifyAngle ", 0) == 0) {
            angles.push_back(line);
        }
    }
    ASSERT_EQ(angles.size(), static_cast<std::size_t>(anglesBeforeTheLastCommand));
    for (int i = 0; i < anglesBeforeTheLastCommand; ++i) {
        EXPECT_EQ(angles[i], delivered(say("NotifyAngle", "grip", i, 0.0), client));
    }
}

// ---- identity through the kit's base ----

// Through the kit's base the private answers are the module's: the sender of a client belongs
// to the client side.
TEST(MountEndToEnd, SendersAnswerTheirModuleThroughTheKitsBase)
{
    auto session = testSession();
    auto mount = M_Mount::Client::createWriteOnly(session, "mountIdentity");
    auto maintenance = M_MountMaintenance::Service::createWriteOnly(session, "mountIdentity");
    const auto mountSender = std::dynamic_pointer_cast<pelmo::actors::IComponent>(mount.operator->());
    const auto maintenanceSender = std::dynamic_pointer_cast<pelmo::actors::IComponent>(maintenance.operator->());
    ASSERT_TRUE(mountSender && maintenanceSender);
    EXPECT_EQ(mountSender->module(), "Mount");
    EXPECT_FALSE(mountSender->isService());
    EXPECT_EQ(maintenanceSender->module(), "MountMaintenance");
    EXPECT_TRUE(maintenanceSender->isService());
}

// ---- scan patterns ----

namespace {

M_Common::PositionType cartesian(double x, double y, double z, const std::string& frame)
{
    M_Common::PositionType position;
    position.Cartesian = {M_Common::CartesianPositionType(x, y, z)};
    position.CoordinateFrame = frame;
    return position;
}

M_ScanCtrl::ScanParameterType scanParameter()
{
    M_Common::LinearVelocityType velocity;
    velocity.SphericalPositionRate = {M_Common::SphericalPositionRateType(1.5, -0.5, {})};
    velocity.CoordinateFrame = "hull";
    return M_ScanCtrl::ScanParameterType({velocity}, {0.25}, {cartesian(0.0, 0.0, 1.75, "hull")});
}

M_ScanCtrl::ScanPatternType positionsPattern()
{
    M_Common::MultiPositionType positions;
    positions.Spherical = {M_Common::SphericalPositionType(10.0, 2.5, {}),
                           M_Common::SphericalPositionType(-10.0, 2.5, {1500.0}),
                           M_Common::SphericalPositionType(0.0, -1e-9, {})};
    positions.CoordinateFrame = "turret";
    return M_ScanCtrl::ScanPatternType({positions}, {}, {30.0}, scanParameter());
}

M_ScanCtrl::GridType grid()
{
    using namespace M_ScanCtrl;
    return GridType(cartesian(100.0, -50.0, 0.0, "ground"), {cartesian(5.0, 5.0, 0.0, "ground")},
                    {ScanDirectionKind::Both_Step}, M_Common::HorizontalDirection::Left,
                    M_Common::VerticalDirection::Down);
}

M_ScanCtrl::ScanPatternType gridPattern()
{
    return M_ScanCtrl::ScanPatternType({}, {grid()}, {}, M_ScanCtrl::ScanParameterType());
}

M_ScanCtrl::ScanPatternType positionsAndGridPattern()
{
    auto pattern = positionsPattern();
    pattern.GridMotion = {grid()};
    return pattern;
}

struct PatternCase {
    std::string name;
    M_ScanCtrl::ScanPatternType pattern;
};

const std::vector<PatternCase>& patternCases()
{
    static const std::vector<PatternCase> cases = {
        {"positions", positionsPattern()},
        {"grid", gridPattern()},
        {"positions and grid", positionsAndGridPattern()},
        {"empty", M_ScanCtrl::ScanPatternType()},
    };
    return cases;
}

// A scan controller that reports every pattern stored with it back under its name, withdraws
// the report of a pattern whose store was removed, and runs a commanded pattern.
struct EchoingScanCtrl : M_ScanCtrl::IService {
    ReportsTo<M_ScanCtrl::IClientPtr> reports;
    void started() {}
    void ConfigStoreScanPattern(const std::string& KeyPatternName, const M_ScanCtrl::ScanPatternType& ScanPattern,
                                bool IsRemoved) override
    {
        reports.get()->ReportStoredScanPattern(KeyPatternName, ScanPattern, IsRemoved);
    }
    void CmdScanPattern(const std::string& PatternName, const M_ScanCtrl::ScanPatternOptionalType& ScanPattern) override
    {
        const auto count = static_cast<std::uint32_t>(ScanPattern.size());
        reports.get()->ReportScanCtrlStatus(
            M_ScanCtrl::ScanCtrlStatusType(M_ScanCtrl::ScanCtrlMode::Run_Auto, PatternName,
                                           ScanPattern.empty() ? M_ScanCtrl::ScanPatternType() : ScanPattern[0], {1u},
                                           {count}),
            false);
    }
};

// What a scan control client received, by pattern name.
struct PatternCollector : M_ScanCtrl::IClient {
    void ReportStoredScanPattern(const std::string& KeyPatternName, const M_ScanCtrl::ScanPatternType& ScanPattern,
                                 bool IsRemoved) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        stored.emplace_back(KeyPatternName, ScanPattern);
        removed.push_back(IsRemoved);
    }
    void ReportScanCtrlStatus(const M_ScanCtrl::ScanCtrlStatusType& Status, bool) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        statuses.push_back(Status);
    }
    bool hasStored(const std::string& name, const M_ScanCtrl::ScanPatternType& pattern, bool isRemoved)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (std::size_t i = 0; i < stored.size(); ++i) {
            if (stored[i].first == name && stored[i].second == pattern && removed[i] == isRemoved) {
                return true;
            }
        }
        return false;
    }
    bool hasStatus(const M_ScanCtrl::ScanCtrlStatusType& status)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& s : statuses) {
            if (s == status) {
                return true;
            }
        }
        return false;
    }
    std::string text()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::string all;
        for (std::size_t i = 0; i < stored.size(); ++i) {
            all += say(stored[i].first, stored[i].second, removed[i]) + "\n";
        }
        for (const auto& s : statuses) {
            all += say("status", s) + "\n";
        }
        return all;
    }
    std::mutex mutex;
    std::vector<std::pair<std::string, M_ScanCtrl::ScanPatternType>> stored;
    std::vector<bool> removed;
    std::vector<M_ScanCtrl::ScanCtrlStatusType> statuses;
};

bool eventually(const std::function<bool()>& condition)
{
    return pelmo::test::waitUntil(condition, std::chrono::seconds(30));
}

}  // namespace

// Serves a scan controller under the service name args[0], prints "ready <actor id>" and
// serves until it is killed.
PELMO_PEER_ROLE(scanCtrlService)
{
    EchoingScanCtrl scanCtrl;
    serveReporting<M_ScanCtrl::Service>(args.at(0), "M_ScanCtrl", scanCtrl);
}

// Each pattern goes to the scan controller as a stored configuration and as a command, and
// comes back in its report equal to the one sent; removing a store withdraws that pattern's
// report only, which arrives under its name with the pattern's defaults.
TEST(MountEndToEnd, ScanPatternsOfPositionsAndGridsRoundTrip)
{
    PeerProcess peer("scanCtrlService", {"scanPatterns"});
    ASSERT_FALSE(lineAfter(peer, "ready ").empty());
    auto session = testSession();
    PatternCollector collector;
    auto client = M_ScanCtrl::Client::createCustom(session, "scanPatterns", collector);
    ASSERT_TRUE(waitForReaders<VendorData::M_ScanCtrl::IService::CmdScanPattern>(
        actorOf(session, "scanPatterns", false, "M_ScanCtrl")));

    for (const auto& c : patternCases()) {
        SCOPED_TRACE(c.name);
        client->ConfigStoreScanPattern(c.name, c.pattern, false);
        EXPECT_TRUE(eventually([&] { return collector.hasStored(c.name, c.pattern, false); })) << collector.text();
        client->CmdScanPattern(c.name, {c.pattern});
        const M_ScanCtrl::ScanCtrlStatusType running(M_ScanCtrl::ScanCtrlMode::Run_Auto, c.name, c.pattern, {1u}, {1u});
        EXPECT_TRUE(eventually([&] { return collector.hasStatus(running); })) << collector.text();
    }
    client->CmdScanPattern("none", {});
    EXPECT_TRUE(eventually([&] {
        return collector.hasStatus(M_ScanCtrl::ScanCtrlStatusType(M_ScanCtrl::ScanCtrlMode::Run_Auto, "none", {}, {1u},
                                                                  {0u}));
    })) << collector.text();

    client->ConfigStoreScanPattern("grid", gridPattern(), true);
    EXPECT_TRUE(eventually([&] { return collector.hasStored("grid", M_ScanCtrl::ScanPatternType(), true); }))
        << collector.text();
    EXPECT_FALSE(collector.hasStored("positions", M_ScanCtrl::ScanPatternType(), true)) << collector.text();
}
