// The values of the object manager and mission control modules in one process: text forms on
// both sides, and the surface map's cell matrix, a list of rows of any length, converted row
// by row.

#include "korvan/convert/MissionCtrl.hpp"
#include "korvan/convert/ObjectManager.hpp"
#include "TextForms.hpp"

#include <LogCapture.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using korvan::test::both;
using korvan::test::expectTextForms;
using korvan::test::text;
using korvan::test::TextCase;
using pelmo_intern_reader::vendor2rmodel;
using pelmo_intern_writer::rmodel2vendor;

namespace {

// Checks the conversions between interface values and their topic twins in memory, with no
// endpoint involved. The helpers build cells and maps with numbers derived from row and column, so
// a value that ends up elsewhere tends to show. The tests compare printed text on both sides, then
// convert a matrix there and back, and finally push numbers without an enumerator through the
// conversion.
M_MissionCtrl::CellType cell(std::uint32_t row, std::uint32_t column, std::uint32_t patches)
{
    M_MissionCtrl::SurfacePatchListType list;
    for (std::uint32_t i = 0; i < patches; ++i) {
        // With two patches, cell(0, 0, 2) holds ids 0 and 1 with heights 1.5 and 2.5. Ids can
        // repeat within a map: the patch of cell(0, 1, 1) has id 1 as well.
        list.push_back(M_MissionCtrl::SurfacePatchType(row * 10 + column + i, 1.5 + i, 0.25, -3.0));
    }
    return M_MissionCtrl::CellType(row, column, list);
}

M_MissionCtrl::MultiLevelSurfaceMapType mapOf(const M_MissionCtrl::CellMatrixType& cells)
{
    // Everything but the cells is fixed, so two maps made here can differ only in their matrix;
    // the inequality checks below rely on that.
    return M_MissionCtrl::MultiLevelSurfaceMapType("north", 0.5, cells, {});
}

// Rows of 2, 0 and 1 cells, the cells holding 2, 1 and 0 surface patches.
const M_MissionCtrl::CellMatrixType ragged = {{cell(0, 0, 2), cell(0, 1, 1)}, {}, {cell(2, 0, 0)}};

}  // namespace

TEST(StoreMissionValues, TextFormsOnBothSides)
{
    using namespace M_MissionCtrl;
    // Expected both for a task on its own and for the one nested in the default mission status.
    const std::string noTask = "[EnumeratedValue: [], IntegerValue: [], TextualValue: [], AdditionalInfo: []]";
    M_ObjectManager::ModifyObjectType modify;
    // Optional members are lists, so a set value prints as [-3] and an unset one as [], which
    // keeps unset apart from zero.
    modify.ThreatLevel = {-3};
    modify.OperatorAcknowledge = {M_ObjectManager::OperatorAcknowledgeKind::Escalate};
    // In the map cases the outer brackets are the matrix and the next ones its rows: [[]] is one
    // empty row, [] no row at all. The patch id 30 in the ragged case is 3 * 10 + 0 + 0.
    const std::vector<TextCase> cases = {
        both("default map", MultiLevelSurfaceMapType(),
             "[PartitionName: , CellWidth: 0, CellMatrix: [], ReferencePosition: []]"),
        both("one empty row", mapOf({{}}), "[PartitionName: north, CellWidth: 0.5, CellMatrix: [[]], ReferencePosition: []]"),
        both("ragged rows", mapOf({{cell(1, 2, 0), cell(1, 3, 0)}, {}, {cell(3, 0, 1)}}),
             "[PartitionName: north, CellWidth: 0.5, CellMatrix: [[[RowId: 1, ColumnId: 2, SurfacePatchList: []], "
             "[RowId: 1, ColumnId: 3, SurfacePatchList: []]], [], [[RowId: 3, ColumnId: 0, SurfacePatchList: "
             "[[Id: 30, Height: 1.5, HeightVariance: 0.25, Depth: -3]]]]], ReferencePosition: []]"),
        both("patch", SurfacePatchType(7, 1.5, 0.25, 3.0), "[Id: 7, Height: 1.5, HeightVariance: 0.25, Depth: 3]"),
        both("default task", TaskType(), noTask),
        both("takeoff", TaskType({TaskCategoryKind::Takeoff}, {3}, {}, {}),
             "[EnumeratedValue: [Type::Takeoff], IntegerValue: [3], TextualValue: [], AdditionalInfo: []]"),
        both("default status", MissionStatusType(),
             "[CurrentMissionName: , CurrentAction: [CurrentTask: " + noTask +
                 ", NextTask: [], CurrentWaypoint: [], NextWaypoint: []], CurrentlyAllowedTasks: [], Revision: 0]"),
        both("settings", MissionCtrlSettingsType(true, {}, {}),
             "[AreMissionsSupported: 1, AllowedMissionTasks: [], AdditionalInfo: []]"),
        both("modify", modify,
             "[Identity: [], Classification: [], ClearClassification: 0, TypeOfReportingInstance: [], "
             "ThreatLevel: [-3], Description: [], InvariantPositionCoordinateFrame: [], ReportingUnit: [], "
             "ClearReportingUnit: 0, AssignedTo: [], ClearAssignedTo: 0, AdditionalInfo: [], Snapshot: [], "
             "OperatorAcknowledge: [Type::Escalate]]"),
        both("difference", M_ObjectManager::ParameterDifferenceType(),
             "[OldData: [Identity: 0, Classification: [], ThreatLevel: 0, AssignedTo: []], "
             "NewData: [Identity: 0, Classification: [], ThreatLevel: 0, AssignedTo: []]]"),
    };
    expectTextForms(cases);
}

// Every row keeps its length, the empty one included, and every cell and patch its place; the
// same cells in other rows are another matrix.
TEST(StoreMissionValues, CellMatrixConvertsRowByRow)
{
    const auto sent = mapOf(ragged);
    const auto twin = rmodel2vendor(sent);
    // Has to be an ASSERT, because the lines below index rows 0 to 2.
    ASSERT_EQ(twin.CellMatrix().size(), 3u);
    EXPECT_EQ(twin.CellMatrix()[0].size(), 2u);
    EXPECT_EQ(twin.CellMatrix()[1].size(), 0u);
    EXPECT_EQ(twin.CellMatrix()[2].size(), 1u);
    EXPECT_EQ(twin.CellMatrix()[0][0].SurfacePatchList().size(), 2u);
    EXPECT_EQ(twin.CellMatrix()[0][1].ColumnId(), 1u);
    const auto back = vendor2rmodel(twin);
    EXPECT_EQ(back, sent);
    // The equality above covers the whole map; this loop adds which row differs. The size check
    // keeps its indexing within range.
    ASSERT_EQ(back.CellMatrix.size(), ragged.size());
    for (std::size_t row = 0; row < ragged.size(); ++row) {
        EXPECT_EQ(back.CellMatrix[row], ragged[row]) << "row " << row;
    }

    const M_MissionCtrl::CellMatrixType oneRowOfTwo = {{cell(0, 0, 0), cell(0, 1, 0)}};
    const M_MissionCtrl::CellMatrixType twoRowsOfOne = {{cell(0, 0, 0)}, {cell(0, 1, 0)}};
    // Both matrices hold the same two cells, so a comparison that ignored row boundaries would
    // call them equal. The next line asks the same of the topic side.
    EXPECT_NE(mapOf(oneRowOfTwo), mapOf(twoRowsOfOne));
    EXPECT_NE(rmodel2vendor(mapOf(oneRowOfTwo)), rmodel2vendor(mapOf(twoRowsOfOne)));
    EXPECT_NE(mapOf({{}}), mapOf({}));
}

// A task category without enumerator converts unchanged; the topic side prints nothing for it,
// the interface side refuses it.
TEST(StoreMissionValues, TaskCategoryWithoutEnumerator)
{
    // 18 is one past Resume (17), the last enumerator.
    const M_MissionCtrl::TaskType task({static_cast<M_MissionCtrl::TaskCategoryKind::Type>(18)}, {}, {}, {});
    const auto twin = rmodel2vendor(task);
    // The number is checked directly because the topic side's text, as expected below, looks just
    // like that of an empty list.
    EXPECT_EQ(static_cast<int>(twin.EnumeratedValue().at(0)), 18);
    EXPECT_EQ(vendor2rmodel(twin), task);
    EXPECT_EQ(text(twin), "[EnumeratedValue: [], IntegerValue: [], TextualValue: [], AdditionalInfo: []]");
    // The capture has to exist before the throwing call, whose log line is checked afterwards.
    pelmo::test::LogCapture log(pelmo::utils::log::Level::Fatal);
    EXPECT_THROW(text(task), std::logic_error);
    EXPECT_TRUE(log.hasLine("no such enum "));

    // All 32 bits are set, so the topic side's signed value reads -1; converting back must restore
    // 4294967295.
    const auto unsignedMax = static_cast<M_ObjectManager::OperatorAcknowledgeKind::Type>(4294967295u);
    M_ObjectManager::PointObjectType point;
    point.OperatorAcknowledge = unsignedMax;
    EXPECT_EQ(static_cast<int>(rmodel2vendor(point).OperatorAcknowledge()), -1);
    EXPECT_EQ(vendor2rmodel(rmodel2vendor(point)).OperatorAcknowledge, unsignedMax);
}
