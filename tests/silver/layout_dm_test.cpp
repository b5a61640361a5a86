/*
 * Exercises TLayoutDM, which keeps the settings of up to three tables and copies them into a
 * caller's XamlPageData on GetPageData. A request for a layout also writes that layout's cells
 * into the module, so the order of requests shows in later records. Settings stored for a table
 * index hold whatever layout is requested next. The comma texts the dialog values carry are built
 * and read back with CommaText and SplitCommaText.
 */
#include "silver/layout_dm.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "silver/comma_text.h"
#include "table_params_values.h"

namespace quillmar::silver {
namespace {

using testing::TableParamsValues;

constexpr GridCell kThree1{1, 1, 2, 1}, kThree2{1, 2, 1, 1}, kThree3{2, 2, 1, 1};
constexpr GridCell kHorizontal1{1, 2, 1, 1}, kHorizontal2{2, 2, 1, 1};
constexpr GridCell kVertical1{1, 1, 2, 1}, kVertical2{1, 2, 2, 1};
constexpr GridCell kSingle1{1, 2, 2, 1};

TEST(LayoutDMTest, AFreshModuleGivesTheThreeTableLayoutWithDefaults) {
  TLayoutDM dm;
  XamlPageData page;
  dm.GetPageData(0, page);

  // The record is compared with a default one in which only the layout's own values are set. Page
  // sizes and configured flags are then checked by value, because the comparison alone would not
  // show what their defaults are.
  XamlPageData expected;
  expected.TableCount = 3;
  expected.GridPos = {kThree1, kThree2, kThree3};
  expected.ShowFilter = {true, true, true};
  expected.ShowAllNav = {true, true, true};
  EXPECT_EQ(page, expected);
  EXPECT_EQ(page.PageSizes, (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(page.Configured, (std::array<bool, 3>{false, false, false}));
  EXPECT_FALSE(dm.LayoutComplete());
}

struct LayoutCase {
  std::uint8_t layout;
  std::int32_t tableCount;
  std::array<GridCell, 3> gridPos;  // after layout 0 was requested first
};

TEST(LayoutDMTest, EachLayoutSetsItsCellsAndKeepsTheOthers) {
  const std::vector<LayoutCase> cases = {
      {0, 3, {kThree1, kThree2, kThree3}},
      {1, 2, {kHorizontal1, kHorizontal2, kThree3}},
      {2, 2, {kVertical1, kVertical2, kThree3}},
      {3, 1, {kSingle1, kThree2, kThree3}},
  };
  // Layout 0 goes first so that all three cells hold a known value. A layout with fewer tables
  // overwrites only its leading cells: layout 3 has one table, so kThree2 and kThree3 stay behind
  // its kSingle1.
  for (const LayoutCase& c : cases) {
    TLayoutDM dm;
    XamlPageData page;
    dm.GetPageData(0, page);
    dm.GetPageData(c.layout, page);
    EXPECT_EQ(page.TableCount, c.tableCount) << int{c.layout};
    EXPECT_EQ(page.GridPos, c.gridPos) << int{c.layout};
  }
}

TEST(LayoutDMTest, CellsOfEarlierLayoutsStayBeyondTheTableCount) {
  TLayoutDM dm;
  XamlPageData page;
  // Layout 2 fills the first two cells and layout 3 replaces the first, which leaves kVertical2
  // second. No request here has three tables, so the third cell is still a default GridCell.
  dm.GetPageData(2, page);
  dm.GetPageData(3, page);
  EXPECT_EQ(page.GridPos, (std::array<GridCell, 3>{kSingle1, kVertical2, GridCell{}}));
}

TEST(LayoutDMTest, AnUnknownLayoutChangesNeitherTheModuleNorTheRecord) {
  for (const std::uint8_t layout : {std::uint8_t{4}, std::uint8_t{255}}) {
    TLayoutDM dm;
    XamlPageData page;
    dm.GetPageData(1, page);

    // The values are ones no layout produces, so a single field written by the unknown layout
    // would make the record differ from its copy.
    XamlPageData caller;
    caller.TableCount = 77;
    caller.MainCaption = "kept";
    caller.GridPos[0] = {9, 9, 9, 9};
    const XamlPageData before = caller;
    dm.GetPageData(layout, caller);
    EXPECT_EQ(caller, before);

    // The module's cells were not touched: the single-table layout after
    // it still finds the cells of layout 1 beyond its own table.
    XamlPageData after;
    dm.GetPageData(3, after);
    EXPECT_EQ(after.GridPos, (std::array<GridCell, 3>{kSingle1, kHorizontal2, GridCell{}}));
  }
}

TEST(LayoutDMTest, GridCellsOfEveryLayout) {
  const TLayoutDM dm;
  EXPECT_EQ(dm.GetGridPosThree(0), kThree1);
  EXPECT_EQ(dm.GetGridPosThree(1), kThree2);
  EXPECT_EQ(dm.GetGridPosThree(2), kThree3);
  EXPECT_EQ(dm.GetGridPosHorizontal(0), kHorizontal1);
  EXPECT_EQ(dm.GetGridPosHorizontal(1), kHorizontal2);
  EXPECT_EQ(dm.GetGridPosVertical(0), kVertical1);
  EXPECT_EQ(dm.GetGridPosVertical(1), kVertical2);
  EXPECT_EQ(dm.GetGridPosSingle(0), kSingle1);
  // The eight cells come in layout order: three for layout 0, two each for layouts 1 and 2, and
  // one for layout 3.
  EXPECT_EQ(dm.LayoutPositions(), (std::array<GridCell, 8>{kThree1, kThree2, kThree3, kHorizontal1,
                                                           kHorizontal2, kVertical1, kVertical2, kSingle1}));
  // Tables a layout does not have, grid and relation indices out of range.
  EXPECT_THROW(dm.GetGridPosHorizontal(2), std::out_of_range);
  EXPECT_THROW(dm.GetGridPosSingle(1), std::out_of_range);
  EXPECT_THROW(dm.GetGridPosThree(-1), std::out_of_range);
  EXPECT_THROW(dm.GetCaptions(3), std::out_of_range);
  // The setters need a module that is not const. Relation indices run from 0 to 3, so 4 is the
  // first one refused.
  TLayoutDM writable;
  EXPECT_THROW(writable.SetRelationField(4, "x"), std::out_of_range);
  EXPECT_THROW(writable.SetPageSize(-1, 10), std::out_of_range);
}

TEST(LayoutDMTest, ATableConfiguredInOneLayoutIsConfiguredInEveryLayout) {
  TLayoutDM dm;
  // The lists travel as comma texts. The caption with a comma and the one with quotes must come
  // back as single entries, and the empty formats must keep their places so that the third format
  // still belongs to the third field.
  TableParamsValues dialog;
  dialog.fieldNames = CommaText({"ID", "First Name", "Born"});
  dialog.captions = CommaText({"Number", "Name, first", "Born \"on\""});
  dialog.widths = CommaText({"40", "120", "80"});
  dialog.formats = CommaText({"", "", "{0:d}"});
  dialog.tableName = "Persons";
  dialog.showFilter = false;
  dialog.showAllNavigation = false;
  dialog.serverType = 2;

  XamlPageData page;
  dm.GetPageData(0, page);
  dm.StoreTableParams(dialog, 0);
  dm.SetConfigured(0, true);
  dm.SetGridCaption(0, "People");

  // The table was stored while layout 0 was current. Asking for layout 3 now shows that name,
  // caption and server type belong to the table index and not to the layout.
  dm.GetPageData(3, page);
  EXPECT_TRUE(dm.IsConfigured(0));
  EXPECT_FALSE(dm.IsConfigured(1));
  EXPECT_EQ(page.TableNames[0], "Persons");
  EXPECT_EQ(page.ServerTypes, (std::array<std::int32_t, 3>{2, 0, 0}));
  EXPECT_EQ(page.GridCaptions[0], "People");
  EXPECT_EQ(dm.GetTableName(0), "Persons");
  EXPECT_FALSE(dm.GetShowFilter(0));
  EXPECT_FALSE(dm.GetShowAllNav(0));
  EXPECT_TRUE(dm.GetShowFilter(1));
  EXPECT_EQ(SplitCommaText(dm.GetCaptions(0)),
            (std::vector<std::string>{"Number", "Name, first", "Born \"on\""}));
  EXPECT_EQ(SplitCommaText(dm.GetWidths(0)), (std::vector<std::string>{"40", "120", "80"}));
  EXPECT_EQ(SplitCommaText(page.FieldNames[0]), (std::vector<std::string>{"ID", "First Name", "Born"}));
  EXPECT_EQ(SplitCommaText(page.Formats[0]), (std::vector<std::string>{"", "", "{0:d}"}));
}

TEST(LayoutDMTest, PresetTableParamsPreparesTheDialogFromTheTable) {
  TLayoutDM dm;
  TableParamsValues fresh;
  dm.PresetTableParams(fresh, 1);
  EXPECT_TRUE(fresh.showFilter);
  EXPECT_TRUE(fresh.showAllNavigation);
  EXPECT_FALSE(fresh.showPageSelectorOnly);
  EXPECT_EQ(fresh.selectedTable, "");

  TableParamsValues stored;
  stored.tableName = "Orders";
  stored.showFilter = false;
  stored.showAllNavigation = false;
  dm.StoreTableParams(stored, 1);

  // A second dialog record is used so that what it shows can only have come from the module, not
  // from the record that was stored.
  TableParamsValues again;
  dm.PresetTableParams(again, 1);
  EXPECT_FALSE(again.showFilter);
  EXPECT_FALSE(again.showAllNavigation);
  EXPECT_TRUE(again.showPageSelectorOnly);
  EXPECT_EQ(again.selectedTable, "Orders");
}

TEST(LayoutDMTest, SettersReachThePageRecord) {
  TLayoutDM dm;
  dm.SetMainCaption("Harnwick");
  dm.SetNamespace("SilverlightApplication1");
  dm.SetServiceName("VeskSampleService");
  dm.SetPageSize(0, 40);
  // Index 1 is skipped on purpose: its size must stay 0, which shows that each size lands in its
  // own slot.
  dm.SetPageSize(2, 20);
  for (int i = 0; i < TLayoutDM::kRelationCount; ++i) dm.SetRelationField(i, "F" + std::to_string(i));
  dm.SetLayoutComplete(true);

  XamlPageData page;
  dm.GetPageData(1, page);
  EXPECT_EQ(dm.GetMainCaption(), "Harnwick");
  EXPECT_EQ(page.MainCaption, "Harnwick");
  EXPECT_EQ(page.Namespace, "SilverlightApplication1");
  EXPECT_EQ(page.ServiceName, "VeskSampleService");
  EXPECT_EQ(page.PageSizes, (std::array<std::int32_t, 3>{40, 0, 20}));
  EXPECT_EQ(page.RelationFields, (std::array<std::string, 4>{"F0", "F1", "F2", "F3"}));
  EXPECT_TRUE(dm.LayoutComplete());
  dm.SetLayoutComplete(false);
  EXPECT_FALSE(dm.LayoutComplete());
}

}  // namespace
}  // namespace quillmar::silver
