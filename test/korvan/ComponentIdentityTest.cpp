// The identity of every generated sender and observer, one row per module: module() and
// isService() cannot be called on the concrete class, only through the kit's bases, and
// there they answer the module name without "M_", the side the part belongs to and whether
// it sends or observes.

#include "korvan/impl/ActuationCtrl.hpp"
#include "korvan/impl/AimingMark.hpp"
#include "korvan/impl/Alert.hpp"
#include "korvan/impl/Alignment.hpp"
#include "korvan/impl/AnalogueIo.hpp"
#include "korvan/impl/Auth.hpp"
#include "korvan/impl/BuiltInTest.hpp"
#include "korvan/impl/BuiltInTestCtrl.hpp"
#include "korvan/impl/Camera.hpp"
#include "korvan/impl/CameraManager.hpp"
#include "korvan/impl/CoordinateFrame.hpp"
#include "korvan/impl/Device.hpp"
#include "korvan/impl/Dialogue.hpp"
#include "korvan/impl/Effector.hpp"
#include "korvan/impl/ErrorMemory.hpp"
#include "korvan/impl/FileTransfer.hpp"
#include "korvan/impl/FireCtrl.hpp"
#include "korvan/impl/GenericInputOutput.hpp"
#include "korvan/impl/Gun.hpp"
#include "korvan/impl/HidCoordInput.hpp"
#include "korvan/impl/HidDisplay.hpp"
#include "korvan/impl/HidJoystick.hpp"
#include "korvan/impl/HidManager.hpp"
#include "korvan/impl/HmiAppCtrl.hpp"
#include "korvan/impl/ImageComposer.hpp"
#include "korvan/impl/ImageFusion.hpp"
#include "korvan/impl/ImageProcessing.hpp"
#include "korvan/impl/KelmSensor.hpp"
#include "korvan/impl/KinematicChain.hpp"
#include "korvan/impl/LanguageManager.hpp"
#include "korvan/impl/LaserRangeFinder.hpp"
#include "korvan/impl/Logging.hpp"
#include "korvan/impl/Manipulator.hpp"
#include "korvan/impl/MetSensor.hpp"
#include "korvan/impl/MissileLauncher.hpp"
#include "korvan/impl/MissionCtrl.hpp"
#include "korvan/impl/Mount.hpp"
#include "korvan/impl/MountMaintenance.hpp"
#include "korvan/impl/MultiMount.hpp"
#include "korvan/impl/ObjectManager.hpp"
#include "korvan/impl/OverlayCtrl.hpp"
#include "korvan/impl/RecordingCtrl.hpp"
#include "korvan/impl/ReplayCtrl.hpp"
#include "korvan/impl/SafetyUnit.hpp"
#include "korvan/impl/ScanCtrl.hpp"
#include "korvan/impl/SectorSelection.hpp"
#include "korvan/impl/Sensor.hpp"
#include "korvan/impl/SignalGenerator.hpp"
#include "korvan/impl/SignalProcessing.hpp"
#include "korvan/impl/Teleoperation.hpp"
#include "korvan/impl/TerminalCtrl.hpp"
#include "korvan/impl/TimeManager.hpp"
#include "korvan/impl/VideoManager.hpp"
#include "korvan/impl/VideoMetadata.hpp"
#include "korvan/impl/VideoObjectExport.hpp"
#include "korvan/impl/VideoTrackerAtr.hpp"
#include "korvan/impl/VideoTrackerCommon.hpp"
#include "korvan/impl/VideoTrackerLosCtrl.hpp"
#include "korvan/impl/VideoTrackerLot.hpp"
#include "korvan/impl/Watchdog.hpp"
#include "korvan/impl/WideAreaScanCtrl.hpp"

#include "pelmo/actors/IComponent.hpp"
#include "pelmo/actors/SessionFactory.hpp"
#include "pelmo/actors/SessionImpl.hpp"

#include <TestEnv.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Every module with senders and observers, by the name its parts answer.
#define KORVAN_EACH_MODULE(X)                                                                                   \
    X(ActuationCtrl) X(AimingMark) X(Alert) X(Alignment) X(AnalogueIo) X(Auth) X(BuiltInTest) X(BuiltInTestCtrl) \
    X(Camera) X(CameraManager) X(CoordinateFrame) X(Device) X(Dialogue) X(Effector) X(ErrorMemory)               \
    X(FileTransfer) X(FireCtrl) X(GenericInputOutput) X(Gun) X(HidCoordInput) X(HidDisplay) X(HidJoystick)        \
    X(HidManager) X(HmiAppCtrl) X(ImageComposer) X(ImageFusion) X(ImageProcessing) X(KelmSensor)                  \
    X(KinematicChain) X(LanguageManager) X(LaserRangeFinder) X(Logging) X(Manipulator) X(MetSensor)               \
    X(MissileLauncher) X(MissionCtrl) X(Mount) X(MountMaintenance) X(MultiMount) X(ObjectManager) X(OverlayCtrl)  \
    X(RecordingCtrl) X(ReplayCtrl) X(SafetyUnit) X(ScanCtrl) X(SectorSelection) X(Sensor) X(SignalGenerator)      \
    X(SignalProcessing) X(Teleoperation) X(TerminalCtrl) X(TimeManager) X(VideoManager) X(VideoMetadata)          \
    X(VideoObjectExport) X(VideoTrackerAtr) X(VideoTrackerCommon) X(VideoTrackerLosCtrl) X(VideoTrackerLot)       \
    X(Watchdog) X(WideAreaScanCtrl)

namespace {

// The fallback answer, taken when calling module() on a T does not compile. Access is checked
// during template substitution, so a private module() selects this version instead of stopping the
// build.
template <typename T, typename = void>
struct AnswersModule : std::false_type {};
// Preferred whenever the call compiles, because void_t then yields void and matches the default
// second argument. std::declval supplies a T& without constructing a part.
template <typename T>
struct AnswersModule<T, std::void_t<decltype(std::declval<T&>().module())>> : std::true_type {};
// A probe of its own, so that a class which hides one of the two functions but exposes the other
// is still noticed.
template <typename T, typename = void>
struct AnswersIsService : std::false_type {};
template <typename T>
struct AnswersIsService<T, std::void_t<decltype(std::declval<T&>().isService())>> : std::true_type {};

// The probes must see a public answer where there is one, or every row below would pass.
static_assert(AnswersModule<pelmo::actors::IComponent>::value && AnswersIsService<pelmo::actors::IComponent>::value);

// The base check is what gives the two negative ones their meaning: an unrelated type without
// these functions would otherwise pass too.
template <typename Part>
constexpr bool answersOnlyThroughTheBase()
{
    return std::is_base_of_v<pelmo::actors::IComponent, Part> && !AnswersModule<Part>::value &&
           !AnswersIsService<Part>::value;
}

// Checks the four parts of one module while compiling, so a violation stops the build with the
// module's name in the message. For Gun the names become M_Gun::SenderIService and so on.
#define KORVAN_IDENTITY_IS_PRIVATE(name)                                                              \
    static_assert(answersOnlyThroughTheBase<M_##name::SenderIService>() &&                            \
                      answersOnlyThroughTheBase<M_##name::SenderIClient>() &&                         \
                      answersOnlyThroughTheBase<M_##name::ObserverIService>() &&                      \
                      answersOnlyThroughTheBase<M_##name::ObserverIClient>(),                         \
                  "M_" #name ": module() and isService() answer through pelmo::actors::IComponent only");
// No semicolon follows, because the expansion for each module already ends with its own.
KORVAN_EACH_MODULE(KORVAN_IDENTITY_IS_PRIVATE)
#undef KORVAN_IDENTITY_IS_PRIVATE

struct Answer {
    // A label given by the caller to tell the four answers apart in a failure message; the
    // component is not asked for it.
    std::string part;
    std::string module;
    // The flags are stored as answered instead of deriving one from its opposite, so a part that
    // claims to be both service and client, or neither, shows up.
    bool isService;
    bool isClient;
    bool isObserver;
    bool isSender;
};

// Needed for comparing whole vectors of answers. A new field has to be added here, in the output
// below and in answerOf(), or a difference in it goes unseen.
bool operator==(const Answer& a, const Answer& b)
{
    return a.part == b.part && a.module == b.module && a.isService == b.isService && a.isClient == b.isClient &&
           a.isObserver == b.isObserver && a.isSender == b.isSender;
}

// GoogleTest uses this to print the answers when a comparison fails; the flags appear as 0 or 1.
std::ostream& operator<<(std::ostream& out, const Answer& a)
{
    return out << a.part << ": " << a.module << ", isService " << a.isService << ", isClient " << a.isClient
               << ", isObserver " << a.isObserver << ", isSender " << a.isSender;
}

// Takes the base by reference because the calls do not compile on the concrete classes. The values
// are filled in by position, and the four flags share a type, so swapping two of them would still
// compile.
Answer answerOf(const std::string& part, pelmo::actors::IComponent& component)
{
    return {part,
            component.module(),
            component.isService(),
            component.isClient(),
            component.isObserver(),
            component.isSender()};
}

// Installs the four parts of a module as its endpoints do, on one actor of each side, and asks
// each through the base the kit holds it by.
template <typename SenderIService, typename SenderIClient, typename ObserverIService, typename ObserverIClient>
std::vector<Answer> answersOf(const std::string& module)
{
    auto session = pelmo::actors::SessionFactory::instance().getSession(pelmo::test::testDomain());
    const auto impl = pelmo::actors::SessionImpl::getSessionImpl(*session);
    // Both actors bear the same name and module; the flag makes this one the service and the next
    // one the client.
    const auto service = impl->createActor("identity", true, module);
    const auto client = impl->createActor("identity", false, module);
    // A sender is named after the interface it sends to, so SenderIClient belongs to the service
    // and SenderIService to the client, while an observer bears the name of its own side. The
    // order must match the expected list in the last test, since vectors are compared element by
    // element. An answer keeps its own strings and does not refer back to the part.
    std::vector<Answer> answers = {
        answerOf("SenderIClient", *service->createSender<SenderIClient>({})),
        answerOf("ObserverIService", *service->createObserver<ObserverIService>(pelmo::actors::CallbackMap{}, {})),
        answerOf("SenderIService", *client->createSender<SenderIService>({})),
        answerOf("ObserverIClient", *client->createObserver<ObserverIClient>(pelmo::actors::CallbackMap{}, {})),
    };
    // The shutdown comes after the answers have been collected, so no part is questioned once its
    // actor is shut down.
    service->shutdown();
    client->shutdown();
    return answers;
}

// answersOf() has a separate instance for each module, but all of them share one signature, so a
// plain function pointer lets them stand in one table.
struct Row {
    std::string name;   // the module without "M_"
    std::vector<Answer> (*answers)(const std::string& module);
};

// Gun becomes Row{"Gun", &answersOf<M_Gun::SenderIService, ...>}. The comma at the end is part of
// the macro, so that the rows follow one another in the initialiser list.
#define KORVAN_IDENTITY_ROW(name)                                                                             \
    Row{#name, &answersOf<M_##name::SenderIService, M_##name::SenderIClient, M_##name::ObserverIService,     \
                          M_##name::ObserverIClient>},
// Filling the table stores names and function pointers; sessions and actors come into play when a
// row's function is called.
const std::vector<Row> rows = {KORVAN_EACH_MODULE(KORVAN_IDENTITY_ROW)};
#undef KORVAN_IDENTITY_ROW

// The modules whose definition gives them senders and observers: operations of their own or
// of a base.
std::set<std::string> definedModulesWithParts()
{
    // Captures the name without its prefix: "module M_Gun" gives "Gun". The whole line has to
    // match, so any other word after the name rules it out.
    const std::regex moduleLine(R"(^module\s+M_(\w+)\s*$)");
    // Matches an indented line whose first word is followed by an opening bracket, or an
    // unindented line starting with "base" and a blank. An indented line with two words before the
    // bracket does not match.
    const std::regex partsLine(R"(^(\s+\w+\s*\(|base\s))");
    std::set<std::string> modules;
    // Looks at the directory itself and not at its subdirectories. The order of the entries is
    // unspecified, which does not matter because the names go into a set. A missing directory
    // makes the iterator throw.
    for (const auto& entry : std::filesystem::directory_iterator(KORVAN_DEFINITIONS_DIR)) {
        if (entry.path().extension() != ".def") {
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        std::string name;
        bool hasParts = false;
        std::smatch match;
        while (std::getline(in, line)) {
            // Cuts off a comment before either pattern is tried, so that commented-out text does
            // not count. Without a '#', find() returns npos and substr() keeps the whole line.
            line = line.substr(0, line.find('#'));
            if (std::regex_match(line, match, moduleLine)) {
                // Copied at once, because the match refers to characters of line, which the next
                // getline() overwrites.
                name = match[1];
            }
            // Once set, it stays set for the rest of the file, and the search is then skipped.
            hasParts = hasParts || std::regex_search(line, partsLine);
        }
        if (hasParts) {
            // A file with parts but no module line would add an empty name, which has no row and
            // so makes the comparison fail.
            modules.insert(name);
        }
    }
    return modules;
}

}  // namespace

TEST(ComponentIdentity, EveryModuleWithSendersAndObserversHasARow)
{
    std::set<std::string> tabled;
    for (const Row& row : rows) {
        tabled.insert(row.name);
    }
    // Comparing the sets for equality works in both directions: a defined module without a row
    // fails, and so does a row without a definition.
    EXPECT_EQ(tabled, definedModulesWithParts());
}

TEST(ComponentIdentity, PartsAnswerTheirModuleSideAndKindThroughTheKitsBase)
{
    for (const Row& row : rows) {
        // part, module, isService, isClient, isObserver, isSender
        const std::vector<Answer> expected = {
            {"SenderIClient", row.name, true, false, false, true},
            {"ObserverIService", row.name, true, false, true, false},
            {"SenderIService", row.name, false, true, false, true},
            {"ObserverIClient", row.name, false, true, true, false},
        };
        // The prefix is put back for creating the actors, while the expected answers carry the
        // bare name: for "M_Gun" module() has to answer "Gun".
        EXPECT_EQ(row.answers("M_" + row.name), expected) << "M_" << row.name;
    }
}
