// Runs the generator on small definitions and checks what it refuses, and what it derives.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// Holds what one generator run left behind: its exit code, and its standard output and error
// output mixed in one text. A status of -1 means that no exit code was obtained, so it matches
// neither the 0 nor the 1 that the tests expect.
struct Result {
    int status;
    std::string output;
};

// Reads the whole file in one go, line ends included. A file that cannot be opened gives an empty
// string and no error, because the stream iterator then equals the end iterator from the start. A
// caller that checks for absent text must therefore first check that the result is not empty.
std::string readText(const fs::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test a private folder for its definition files and runs the generator as a child
// process on them. A test first calls define() for the modules it needs, then generate(), and
// judges the Result. Files written with "--output" go below the same folder, so TearDown() removes
// them too.
class Generator : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time apart, and the test name
        // keeps the tests of one process apart.
        dir_ = fs::temp_directory_path() / ("korvangen-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are used again in time, so a folder of this name may remain from a run that
        // was killed before TearDown(). Removing it first keeps old definitions and old output out
        // of this test.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }

    void TearDown() override { fs::remove_all(dir_); }

    void define(const std::string& module, const std::string& body)
    {
        // The stream is a temporary that closes at the end of this statement. The text is thus on
        // disk before a following generate() starts the child process that reads it.
        std::ofstream(dir_ / (module + ".def")) << "module " << module
                                                << "\nversion 1.0.0\ntopic-version 1.0.0\n" << body;
    }

    // Runs the generator for one module and waits for it to end. The mode is pasted into the
    // command line as it stands, so it may carry an option with its argument, as in "--output "
    // followed by a folder, as well as a single word such as "--list".
    Result generate(const std::string& module, const std::string& mode)
    {
        // Two definition folders are given: the one of this test, and the project's own, from
        // which M_Common and the real modules come. The closing "2>&1" is needed because popen()
        // hands over standard output only, while the tests also look for error messages.
        const std::string command = std::string(KORVAN_PYTHON) + " " + KORVAN_GENERATOR + " --definitions " +
                                    dir_.string() + " --definitions " + KORVAN_DEFINITIONS_DIR + " --module " +
                                    module + " " + mode + " 2>&1";
        Result run{-1, ""};
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return run;
        }
        char buffer[512];
        // The pipe is read to its end before pclose(), since a child with much output would
        // otherwise block on a full pipe or fail while writing. A line longer than the buffer
        // arrives in pieces of up to 511 characters, and appending them joins it again.
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            run.output += buffer;
        }
        const int status = ::pclose(pipe);
        // pclose() returns a wait status, not the exit code itself: on Linux an exit with 1
        // arrives as 256, and WEXITSTATUS turns it back into 1. An end without a normal exit
        // becomes -1, as does a pipe that could not be opened.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    fs::path dir_;
};

}  // namespace

// Feeds the generator one faulty definition after another, each under the name M_Bad, and expects
// a refusal with a message that leads to the place. A new rule of the generator gets a new row in
// the table; the loop below needs no change.
TEST_F(Generator, RefusesDefinitionsThatBreakTheRules)
{
    struct Case {
        const char* what;
        std::string body;
        std::string message;       // must appear in the error, which names module and item
    };
    // A message may be just the telling part of the full text. As an example of a derived refusal,
    // PickOptionalType is a list of at most one element by its name, PickType is another name for
    // it, and PicksType is then a vector of bounded rows. It must be refused like the matrix whose
    // rows have "max 3", although its own line shows no bound.
    const std::vector<Case> cases = {
        {"client prefix on the service side", "service\n  ReportSomething()\n",
         "M_Bad: IService operation 'ReportSomething': the name must begin with Cmd, Config, Notify or Request"},
        {"service prefix on the client side", "client\n  CmdSomething()\n",
         "M_Bad: IClient operation 'CmdSomething': the name must begin with Report, Event or Response"},
        {"lower-case prefix", "service\n  cmdSomething()\n", "IService operation 'cmdSomething'"},
        {"IsRemoved not last", "client\n  ReportState(IsRemoved: bool, Value: M_Common::TimeType)\n",
         "M_Bad: IClient operation 'ReportState': IsRemoved must be the last parameter"},
        {"IsRemoved not bool", "client\n  ReportState(IsRemoved: int32)\n", "IClient operation 'ReportState': IsRemoved"},
        {"IsRemoved on a command", "service\n  CmdState(Value: int32, IsRemoved: bool)\n",
         "IService operation 'CmdState': IsRemoved"},
        {"IsRemoved on an event", "client\n  EventState(IsRemoved: bool)\n", "IClient operation 'EventState': IsRemoved"},
        {"unknown member type", "struct ValueType\n  Speed  SpeedType\n",
         "M_Bad: struct 'ValueType' member 'Speed': unknown type 'SpeedType'"},
        {"unknown type of another module", "struct ValueType\n  Speed  M_Common::SpeedType\n",
         "struct 'ValueType' member 'Speed': unknown type 'M_Common::SpeedType'"},
        {"enumeration named without Type", "struct ValueType\n  Mode  M_Common::StorageKind\n",
         "unknown type 'M_Common::StorageKind'"},
        {"unknown parameter type", "service\n  CmdGo(Speed: Fast)\n", "IService operation 'CmdGo' parameter 'Speed': unknown type 'Fast'"},
        {"type used before it is declared", "alias ListType vector ValueType\nstruct ValueType\n  X  double\n",
         "alias 'ListType': unknown type 'ValueType'"},
        {"two operations of one name", "service\n  CmdGo()\n  CmdStop()\n  CmdGo(Speed: double)\n",
         "M_Bad: IService operation 'CmdGo' is declared twice"},
        {"enumerator values with a gap", "enum ModeKind\n  Off  0\n  On  2\n",
         "enumeration 'ModeKind': enumerator 'On' must have the value 1"},
        {"a default other than the rule's", "struct ValueType\n  Mode  M_Common::StorageKind::Type = Persistent\n",
         "member 'Mode': the default is always Undefined"},
        {"a member named like its structure", "struct ValueType\n  ValueType  double\n",
         "struct 'ValueType' member 'ValueType': a member cannot bear the name of its structure"},
        {"open enumeration named without Type", "enum ModeKind open\n  Off  0\nstruct ValueType\n  Mode  ModeKind\n",
         "struct 'ValueType' member 'Mode': unknown type 'ModeKind'"},
        {"open enumeration with a gap", "enum ModeKind open\n  Off  0\n  On  2\n",
         "enumeration 'ModeKind': enumerator 'On' must have the value 1"},
        {"a structure declared twice", "struct ValueType\n  X  double\nstruct ValueType\n  Y  double\n",
         "'ValueType' is declared twice"},
        {"a list of another module's structure that has no list conversion",
         "alias RegionListType vector M_Common::ImageRegionType\n",
         "alias 'RegionListType': M_Common has no list conversion of 'ImageRegionType'"},
        {"a structure marked other than listed", "struct ValueType hidden\n  X  double\n",
         "cannot read the line 'struct ValueType hidden'"},
        {"an appendable open enumeration, a number", "enum ModeKind open appendable\n  Off  0\n",
         "cannot read the line 'enum ModeKind open appendable'"},
        {"a vector of another module's rows of structures", "alias GridType vector M_Common::PositionListType\n",
         "alias 'GridType': a vector of vectors of structures or enumerations needs a row alias of M_Bad"},
        {"the retired identity switch", "identity private\nservice\n  CmdGo()\n",
         "cannot read the line 'identity private'"},
        {"a vector of optionals, one named through an alias",
         "alias PickOptionalType vector double\nalias PickType PickOptionalType\nalias PicksType vector PickType\n",
         "alias 'PicksType': the rows of a vector of bounded lists cannot be checked before a send"},
        {"a matrix of bounded rows", "alias RowType vector double max 3\nalias GridType vector RowType\n",
         "alias 'GridType': the rows of a vector of bounded lists cannot be checked before a send"},
    };
    for (const Case& c : cases) {
        define("M_Bad", c.body);
        const Result run = generate("M_Bad", "--list");
        // Exit code 1 alone does not prove a proper refusal, because Python also ends with 1 on an
        // uncaught exception. The message check that follows tells the two apart. Both are EXPECT,
        // so one failing row does not hide the results of the later rows.
        EXPECT_EQ(run.status, 1) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find("M_Bad.def:"), std::string::npos) << c.what << ": no file and line\n" << run.output;
    }
}

TEST_F(Generator, RefusesAnOperationThatABaseModuleDeclares)
{
    define("M_Base", "service\n  CmdGo()\nclient\n  ReportState(Value: int32, IsRemoved: bool)\n");
    // ReportState has other parameters here than in M_Base, and it is refused all the same: the
    // name alone decides, so a derived module cannot add an overload. ReportOther, which is new,
    // stands before it and draws no complaint.
    define("M_Derived", "base M_Base\nclient\n  ReportOther()\n  ReportState(Value: int32)\n");
    const Result run = generate("M_Derived", "--list");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("M_Derived: IClient operation 'ReportState' is already declared by the base module M_Base"),
              std::string::npos)
        << run.output;
}

// Compares the complete description text, so an additional line, a missing line or another order
// fails as well as a wrong property. A deliberate change to the format of "--describe" has to be
// made here too.
TEST_F(Generator, DerivesKindsKeysDurabilityTopicsAndMethodLists)
{
    define("M_Base", "service\n  CmdBase()\n");
    // The operations are chosen so that similar parameters lead to different keys. KeyId is a key
    // in NotifyChange, but not in CmdEnable or ResponseState. ConfigLimits is keyed by the sending
    // actor and KeyAxis. ReportStatus has the sending actor as key and is removable through
    // IsRemoved, while ReportSettings, without that parameter, has no key. Only Config and Report
    // come out transient-local.
    define("M_Scan", "base M_Base\n"
                     "struct StatusType\n  On  bool\n"
                     "service\n"
                     "  CmdEnable(KeyId: uint32, On: bool)\n"
                     "  ConfigLimits(KeyAxis: string, Limit: double, IsRemoved: bool)\n"
                     "  NotifyChange(KeyId: uint32)\n"
                     "  RequestState()\n"
                     "client\n"
                     "  ReportStatus(Status: StatusType, IsRemoved: bool)\n"
                     "  ReportSettings(Status: StatusType)\n"
                     "  EventAlarm(Text: string)\n"
                     "  ResponseState(KeyId: uint32)\n");
    const Result run = generate("M_Scan", "--describe");
    ASSERT_EQ(run.status, 0) << run.output;
    // CmdBase heads the method list of IService, since base operations come before the module's
    // own, yet it has no topic line here: its topic belongs to M_Base.
    EXPECT_EQ(run.output,
              "M_Scan_IService_CmdEnable: kind Cmd, keys none, volatile\n"
              "M_Scan_IService_ConfigLimits: kind Config, keys pelmo_sending_actor, KeyAxis, transient-local, removable\n"
              "M_Scan_IService_NotifyChange: kind Notify, keys KeyId, volatile\n"
              "M_Scan_IService_RequestState: kind Request, keys pelmo_sending_actor, volatile\n"
              "M_Scan_IClient_ReportStatus: kind Report, keys pelmo_sending_actor, transient-local, removable\n"
              "M_Scan_IClient_ReportSettings: kind Report, keys none, transient-local\n"
              "M_Scan_IClient_EventAlarm: kind Event, keys none, volatile\n"
              "M_Scan_IClient_ResponseState: kind Response, keys none, volatile\n"
              "getMethodsAllIService: CmdBase, CmdEnable, ConfigLimits, NotifyChange, RequestState\n"
              "getMethodsAllIClient: ReportStatus, ReportSettings, EventAlarm, ResponseState\n"
              "vector conversions: none\n");
}

TEST_F(Generator, CommonDefinitionIsAccepted)
{
    // Nothing is defined in the folder of this test, so the definition must be found through the
    // second "--definitions" folder.
    const Result run = generate("M_Common", "--list");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("intern/korvan/type/Common.hpp"), std::string::npos);
    EXPECT_NE(run.output.find("extern/korvan/dds/vendor/CommonTypes.idl"), std::string::npos);
}

// Only a module with interfaces gets interface, sender and observer, and endpoint files.
TEST_F(Generator, InterfaceFilesOnlyForModulesWithOperations)
{
    // The file names use the module name without its "M_" prefix. With "--list" the paths are
    // printed, so they can be checked in the output without reading a generated file.
    const std::vector<std::string> interfaceFiles = {
        "intern/korvan/msg/WideAreaScanCtrl.hpp", "intern/korvan/impl/WideAreaScanCtrl.cpp",
        "intern/korvan/api/WideAreaScanCtrl.hpp", "extern/korvan/dds/vendor/WideAreaScanCtrlTraits.hpp"};
    const Result scan = generate("M_WideAreaScanCtrl", "--list");
    ASSERT_EQ(scan.status, 0) << scan.output;
    for (const auto& file : interfaceFiles) {
        EXPECT_NE(scan.output.find(file), std::string::npos) << file;
    }
    const Result common = generate("M_Common", "--list");
    // "CommonTraits" stands for the endpoint file and does not match "CommonTypesTraits", the
    // type-level file that a module without operations may well have. Shortening it to "Traits"
    // would mix up the two.
    for (const char* folder : {"/msg/", "/impl/", "/api/", "CommonTraits"}) {
        EXPECT_EQ(common.output.find(folder), std::string::npos) << folder;
    }
}

// Only a list the module declares, or the keyword, gives a type its vector conversions.
TEST_F(Generator, VectorConversionsOnlyWhereTheModuleListsTheType)
{
    // Each type stands for one way into the list or past it. AlphaKind and AliasedType are
    // elements of a declared vector, BetaKind and MarkedType carry the keyword, and RenamedType is
    // reached through another name and an optional. GammaKind and PlainType have neither.
    // AliasedType is used by two aliases and must still appear once.
    const std::string types = "enum AlphaKind\n  Off  0\n"
                              "enum BetaKind listed\n  Off  0\n"
                              "enum GammaKind\n  Off  0\n"
                              "struct PlainType\n  X  double\n"
                              "struct AliasedType\n  X  double\n"
                              "struct MarkedType listed\n  X  double\n"
                              "struct RenamedType\n  X  double\n"
                              "alias RenamedAliasType  RenamedType\n"
                              "alias AlphaListType     vector AlphaKind::Type\n"
                              "alias AliasedListType   vector AliasedType\n"
                              "alias AliasedOptionalType vector AliasedType max 1\n"
                              "alias RenamedOptionalType vector RenamedAliasType\n"
                              "alias NumberListType    vector double\n"
                              // another module's listed structure converts through that module
                              "alias OffsetListType    vector M_Common::DegreeOffsetType\n";
    struct Case {
        const char* what;
        // Text placed before the types, directly after the header lines that define() writes;
        // empty where the module makes no such statement.
        std::string header;
        std::string conversions;
    };
    // The second row adds just PlainType, because "lists every struct" concerns structures:
    // GammaKind stays out. The names follow the order of declaration, and the closing line end in
    // each expectation makes sure that no further name follows, for instance one from M_Common.
    const std::vector<Case> cases = {
        {"declared lists and the keyword", "",
         "vector conversions: AlphaKind, BetaKind, AliasedType, MarkedType, RenamedType\n"},
        {"every structure of the module", "lists every struct\n",
         "vector conversions: AlphaKind, BetaKind, PlainType, AliasedType, MarkedType, RenamedType\n"},
    };
    for (const Case& c : cases) {
        define("M_Lists", c.header + types);
        const Result run = generate("M_Lists", "--describe");
        ASSERT_EQ(run.status, 0) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.conversions), std::string::npos) << c.what << "\n" << run.output;
    }
}

// Every M_Common structure converts as a list, except ImageRegionType.
TEST_F(Generator, CommonListsEveryStructureButTheImageRegion)
{
    const Result run = generate("M_Common", "--describe");
    ASSERT_EQ(run.status, 0) << run.output;
    // Cuts the text down to the part from the heading on. Otherwise a type name in a topic or
    // method line above could satisfy the checks.
    const auto line = run.output.substr(run.output.find("vector conversions: "));
    // The leading space and the comma mark a whole name, so " PositionType," is not satisfied by a
    // longer name that ends in PositionType. The entry without a comma also matches where the name
    // ends the list.
    for (const char* listed : {" DurationType,", " PixelPoint2DType,", " DegreeOffsetType,", " MagneticFluxDensityType",
                               " EulerAttitudeSelectionType,", " PositionType,"}) {
        EXPECT_NE(line.find(listed), std::string::npos) << listed << "\n" << line;
    }
    EXPECT_EQ(line.find("ImageRegionType"), std::string::npos) << line;
}

// A base module may carry types of a module derived from it: a type reference loads only the
// named module's types, and the type-level files include the modules whose types they name,
// never the bases. Either module may be loaded first; a cycle of types or of bases is refused.
TEST_F(Generator, BaseModuleUsesTypesOfItsDerivedModule)
{
    // The two modules refer to each other, but by different kinds of reference: M_Probe needs a
    // type of M_Ranger, and M_Ranger needs M_Probe as its base. Neither kind forms a ring by
    // itself, so both modules must be accepted.
    define("M_Probe", "struct ProbeType\n  Hit  M_Ranger::HitListType\n"
                      "client\n  ReportProbe(Probe: ProbeType)\n");
    define("M_Ranger", "base M_Probe\n"
                       "struct HitType\n  Range  double\n"
                       "alias HitListType  vector HitType\n"
                       "service\n  CmdRange(Hit: HitType)\n");
    struct Order {
        const char* first;
        std::string describe;
    };
    // M_Ranger lists ReportProbe among its client methods although it declares none itself, as it
    // inherits the operation from M_Probe. M_Probe gains nothing in return: using a type of
    // M_Ranger does not bring in CmdRange.
    const std::vector<Order> orders = {
        {"M_Probe", "getMethodsAllIClient: ReportProbe\n"},
        {"M_Ranger", "getMethodsAllIService: CmdRange\ngetMethodsAllIClient: ReportProbe\n"},
    };
    const auto read = [this](const std::string& path) { return readText(dir_ / "out" / path); };
    for (const Order& order : orders) {
        const Result described = generate(order.first, "--describe");
        ASSERT_EQ(described.status, 0) << order.first << "\n" << described.output;
        EXPECT_NE(described.output.find(order.describe), std::string::npos) << order.first << "\n" << described.output;
        // Both rounds write into the same folder. After the loop it holds the files of both
        // modules, which the comparisons below read.
        const Result written = generate(order.first, "--output " + (dir_ / "out").string());
        ASSERT_EQ(written.status, 0) << order.first << "\n" << written.output;
    }
    struct Include {
        const char* file;
        const char* derived;     // the derived module's file that the base's names
        const char* base;        // the base's file that the derived one's must not name
    };
    // The "%s" is a mark that is replaced by hand, not a printf format. The first pattern, for
    // example, becomes "intern/korvan/type/Probe.hpp" and "intern/korvan/type/Ranger.hpp".
    for (const Include& i : std::vector<Include>{
             {"intern/korvan/type/%s.hpp", "korvan/type/Ranger.hpp", "korvan/type/Probe.hpp"},
             {"intern/korvan/convert/%s.hpp", "korvan/convert/Ranger.hpp", "korvan/convert/Probe.hpp"},
             {"extern/korvan/dds/vendor/%sTypes.hpp", "korvan/dds/vendor/RangerTypes.hpp", "vendor/ProbeTypes.hpp"},
             {"extern/korvan/dds/vendor/%sTypesTraits.hpp", "vendor/RangerTypesTraits.hpp", "vendor/ProbeTypesTraits.hpp"},
             {"extern/korvan/dds/vendor/%sTypes.idl", "\"RangerTypes.idl\"", "\"ProbeTypes.idl\""}}) {
        const std::string pattern = i.file;
        const auto at = pattern.find("%s");
        // replace() changes the string it is called on, so each name is made from a fresh copy of
        // the pattern. The position found once is valid for both copies.
        const std::string probe = read(std::string(pattern).replace(at, 2, "Probe"));
        const std::string ranger = read(std::string(pattern).replace(at, 2, "Ranger"));
        // An unwritten file reads as an empty text, and the check that Ranger does not name the
        // base would then pass for no reason. This stops the test before that can happen.
        ASSERT_FALSE(probe.empty() || ranger.empty()) << i.file;
        EXPECT_NE(probe.find(i.derived), std::string::npos) << i.file << "\n" << probe;
        EXPECT_EQ(ranger.find(i.base), std::string::npos) << i.file << "\n" << ranger;
    }
    // The message header is the counterpart to the type-level files: there the derived module does
    // include its base.
    EXPECT_NE(read("intern/korvan/msg/Ranger.hpp").find("korvan/msg/Probe.hpp"), std::string::npos);

    struct Cycle {
        const char* what;
        std::string first;
        std::string second;
        std::string message;
    };
    const std::vector<Cycle> cycles = {
        {"types", "struct OneType\n  Other  M_Two::TwoType\n", "struct TwoType\n  Other  M_One::OneType\n",
         "M_One: module depends on itself through its types"},
        {"bases", "base M_Two\n", "base M_One\n", "M_One: module depends on itself through its bases"},
    };
    // Both files must be in place before the run, since loading M_One leads to M_Two and from
    // there back to M_One. The first row closes the ring through member types, the second through
    // bases, and each must be named as its own kind.
    for (const Cycle& c : cycles) {
        define("M_One", c.first);
        define("M_Two", c.second);
        const Result run = generate("M_One", "--list");
        EXPECT_EQ(run.status, 1) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << "\n" << run.output;
    }
}

// A vector of rows of a structure: the row alias of the module gets the vector overloads that
// convert row by row, returning and in place, the IDL names the row, and a member of the matrix
// type converts through them.
TEST_F(Generator, VectorOfRowsConvertsRowByRow)
{
    // CellType is the element, RowType a list of it and MatrixType a list of rows. MapType adds a
    // member of the matrix type next to a plain number, to show both ways of converting a member.
    define("M_Grid", "struct CellType\n  Id  uint32\n"
                     "alias RowType     vector CellType\n"
                     "alias MatrixType  vector RowType\n"
                     "struct MapType\n  Cells  MatrixType\n  Width  double\n");
    const Result run = generate("M_Grid", "--describe");
    ASSERT_EQ(run.status, 0) << run.output;
    // RowType is listed because MatrixType is a vector of it, just as CellType is listed because
    // of RowType. MatrixType and MapType are elements of no vector, and the line end shows that
    // neither follows.
    EXPECT_NE(run.output.find("vector conversions: CellType, RowType\n"), std::string::npos) << run.output;

    const fs::path out = dir_ / "out";
    const Result written = generate("M_Grid", "--output " + out.string());
    ASSERT_EQ(written.status, 0) << written.output;
    const std::string convert = readText(out / "intern/korvan/convert/Grid.cpp");
    // The first two texts are the returning overloads, one for each direction; the others fill an
    // existing object. Members of the own model are fields and those of the vendor type are
    // accessor functions, so "value.Cells, into.Cells()" belongs to one direction and
    // "value.Cells(), into.Cells" to the other. The number is simply assigned.
    for (const char* expected :
         {"std::vector<::VendorData::M_Grid::RowType> rmodel2vendor(const std::vector<::M_Grid::RowType>& value)",
          "std::vector<::M_Grid::RowType> vendor2rmodel(const std::vector<::VendorData::M_Grid::RowType>& value)",
          "void assign(const std::vector<::M_Grid::RowType>& value, std::vector<::VendorData::M_Grid::RowType>& into)",
          "::korvan::convert::assign(value.Cells, into.Cells());",
          "void assign(const std::vector<::VendorData::M_Grid::RowType>& value, std::vector<::M_Grid::RowType>& into)",
          "::korvan::convert::assign(value.Cells(), into.Cells);",
          "into.Width = value.Width();"}) {
        EXPECT_NE(convert.find(expected), std::string::npos) << expected << "\n" << convert;
    }
    const std::string idl = readText(out / "extern/korvan/dds/vendor/GridTypes.idl");
    for (const char* expected :
         {"typedef sequence<::VendorData::M_Grid::CellType> RowType;",
          "typedef sequence<::VendorData::M_Grid::RowType> MatrixType;"}) {
        EXPECT_NE(idl.find(expected), std::string::npos) << expected << "\n" << idl;
    }
}

// The conversion to the C sample checks every bounded member before it puts it, in the value
// twin that holds it and in the operation topic type: an optional, also of another module or
// through an alias of it, a list of "max <n>" and a bounded string; no unbounded one.
TEST_F(Generator, EveryBoundedMemberIsCheckedBeforeItIsPut)
{
    // PickType hides its bound of 1 behind a second alias, PageType has a list bound of 3 and
    // NameType a text bound of 8. NumberListType has no bound and is used in a structure and in
    // the command, so that a needless check would show up in either file.
    define("M_Bounds", "alias PickOptionalType  vector double\n"
                       "alias PickType          PickOptionalType\n"
                       "alias PageType          vector double max 3\n"
                       "alias NameType          string 8\n"
                       "alias NumberListType    vector double\n"
                       "struct InnerType\n  Pick  PickType\n  Numbers  NumberListType\n"
                       "struct OuterType\n  Inner  InnerType\n  Page  PageType\n  Name  NameType\n"
                       "service\n"
                       "  CmdSet(Pick: PickOptionalType, Outer: OuterType, Stamp: M_Common::TimeOptionalType, "
                       "Numbers: NumberListType, Name: NameType)\n");
    const fs::path out = dir_ / "out";
    const Result written = generate("M_Bounds", "--output " + out.string());
    ASSERT_EQ(written.status, 0) << written.output;
    // Builds the exact two generated lines for one member: the check, then directly the put. Since
    // they are searched for as one text, a check that comes after the put or is separated from it
    // is not found. For Page the first line passes value.Page().size(), the bound 3, the type
    // OuterType and the member name.
    const auto checkThenPut = [](const char* call, const char* member, int bound, const char* type) {
        return std::string("    ::korvan::csample::") + call + "(value." + member + "().size(), " +
               std::to_string(bound) + ", \"VendorData::M_Bounds::" + type + "\", \"" + member + "\");\n" +
               "    ::korvan::csample::put(value." + member + "(), sample." + member + ", scratch);\n";
    };
    struct File {
        const char* path;
        std::vector<std::string> checks;
    };
    // The parameter Outer has no row under CmdSet, because its own members Page and Name are
    // checked in the code of OuterType. Numbers has no row in either file.
    const std::vector<File> files = {
        {"extern/korvan/dds/vendor/BoundsTypesTraits.cpp",
         {checkThenPut("checkLength", "Pick", 1, "InnerType"), checkThenPut("checkLength", "Page", 3, "OuterType"),
          checkThenPut("checkTextLength", "Name", 8, "OuterType")}},
        {"extern/korvan/dds/vendor/BoundsTraits.cpp",
         {checkThenPut("checkLength", "Pick", 1, "IService::CmdSet"),
          checkThenPut("checkLength", "Stamp", 1, "IService::CmdSet"),
          checkThenPut("checkTextLength", "Name", 8, "IService::CmdSet")}},
    };
    for (const File& f : files) {
        const std::string text = readText(out / f.path);
        ASSERT_FALSE(text.empty()) << f.path;
        std::size_t count = 0;
        // The search text is the common beginning of checkLength and checkTextLength, so both are
        // counted. Searching for the expected lines alone would not notice an additional check on
        // an unbounded member; the count does.
        for (std::size_t at = text.find("::korvan::csample::check"); at != std::string::npos;
             at = text.find("::korvan::csample::check", at + 1)) {
            ++count;
        }
        EXPECT_EQ(count, f.checks.size()) << f.path << "\n" << text;
        for (const auto& check : f.checks) {
            EXPECT_NE(text.find(check), std::string::npos) << f.path << ": " << check << "\n" << text;
        }
    }
}

// Every sender and observer keeps module() and isService() private.
TEST_F(Generator, IdentityIsPrivateInEverySenderAndObserver)
{
    define("M_Hidden", "service\n  CmdGo()\n");
    const Result emitted = generate("M_Hidden", "--output " + (dir_ / "out").string());
    ASSERT_EQ(emitted.status, 0) << emitted.output;
    std::ifstream header(dir_ / "out" / "intern" / "korvan" / "impl" / "Hidden.hpp");
    const std::string text((std::istreambuf_iterator<char>(header)), std::istreambuf_iterator<char>());
    // Both senders and both observers, the client side too though it has no operation: each
    // declares the pair once, after its "private:".
    std::size_t classes = 0;
    for (std::size_t at = text.find("std::string module() override;"); at != std::string::npos;
         at = text.find("std::string module() override;", at + 1)) {
        // Both searches run backwards from the declaration and find the nearest "private:" and the
        // nearest class at the start of a line. The "private:" must be the later of the two, or it
        // would belong to the class before. If no class is found, npos is the largest value and
        // the comparison fails, as it should.
        const std::size_t privatePart = text.rfind("private:", at);
        const std::size_t classStart = text.rfind("\nclass ", at);
        EXPECT_TRUE(privatePart != std::string::npos && privatePart > classStart) << text;
        ++classes;
    }
    // Without a match the loop body never runs and reports nothing, so this count is also what
    // makes an empty or missing header fail.
    EXPECT_EQ(classes, 4u) << text;
}
