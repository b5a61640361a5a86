/*
 * Holds the record of the page being designed and the grid cells of the four layouts, which lie
 * one after another in a flat array. Setters and the parameter dialog fill the record piece by
 * piece; GetPageData then adds the table count and cells of one layout and copies the whole out.
 * Grid, table and relation indices are checked before use, and a bad one throws std::out_of_range.
 */
#include "silver/layout_dm.h"

#include <stdexcept>

namespace quillmar::silver {

namespace {

// Index of a layout's first table in LayoutPositions.
constexpr std::array<int, TLayoutDM::kLayoutCount> kFirstCell = {0, 3, 5, 7};

// Each entry is row, column, row span, column span. The order must agree with kFirstCell: layout 2
// starts at 5, so its second table is entry 6, {1, 2, 2, 1}.
constexpr std::array<GridCell, 8> kLayoutCells = {{
    {1, 1, 2, 1},  // layout 0, table 1: left, full height
    {1, 2, 1, 1},  // layout 0, table 2: right, top
    {2, 2, 1, 1},  // layout 0, table 3: right, bottom
    {1, 2, 1, 1},  // layout 1, master above
    {2, 2, 1, 1},  // layout 1, details below
    {1, 1, 2, 1},  // layout 2, master left
    {1, 2, 2, 1},  // layout 2, details right
    {1, 2, 2, 1},  // layout 3, the single table sits in column 2
}};

// The test comes before the conversion, because a negative index would turn into a huge unsigned
// one.
std::size_t checkedIndex(int index, int count, const char* what) {
  if (index < 0 || index >= count)
    throw std::out_of_range(std::string(what) + " " + std::to_string(index) + " is out of range");
  return static_cast<std::size_t>(index);
}

std::size_t grid(int gridIndex) { return checkedIndex(gridIndex, TLayoutDM::kGridCount, "Grid index"); }

}  // namespace

// Zero doubles as the sign for an unknown layout: GetPageData and the code generator both test for
// it.
int LayoutTableCount(int layout) noexcept {
  switch (layout) {
    case 0:
      return 3;
    case 1:
    case 2:
      return 2;
    case 3:
      return 1;
    default:
      return 0;
  }
}

TLayoutDM::TLayoutDM() { DataModuleCreate(); }

void TLayoutDM::DataModuleCreate() {
  // A second call would reset the cells and both flags of each table but keep the names, captions
  // and relations.
  m_layoutPositions = kLayoutCells;
  m_pageData.ShowFilter.fill(true);
  m_pageData.ShowAllNav.fill(true);
}

GridCell TLayoutDM::layoutCell(int layout, int gridIndex) const {
  const std::size_t first = static_cast<std::size_t>(kFirstCell.at(static_cast<std::size_t>(layout)));
  // The limit is the layout's own table count, not 3: index 2 in layout 1 would give 3 + 2 = 5,
  // which is the first cell of layout 2.
  return m_layoutPositions[first + checkedIndex(gridIndex, LayoutTableCount(layout), "Table index")];
}

void TLayoutDM::GetPageData(std::uint8_t layout, XamlPageData& pageData) {
  const int tables = LayoutTableCount(layout);
  if (tables == 0) return;
  // Readers must go by this count: after layout 0 and then layout 3, GridPos entries 1 and 2 still
  // hold the cells of layout 0.
  m_pageData.TableCount = tables;
  for (int i = 0; i < tables; ++i) m_pageData.GridPos[static_cast<std::size_t>(i)] = layoutCell(layout, i);
  pageData = m_pageData;
}

void TLayoutDM::StoreTableParams(const TableParamsDialog& dialog, int gridIndex) {
  // Checked once before the first assignment, so a bad index leaves the record as it was.
  const std::size_t i = grid(gridIndex);
  m_pageData.FieldNames[i] = dialog.GetFieldNames();
  m_pageData.Captions[i] = dialog.GetCaptions();
  m_pageData.Widths[i] = dialog.GetWidths();
  m_pageData.Formats[i] = dialog.GetFormats();
  m_pageData.ShowFilter[i] = dialog.ShowFilterBox();
  m_pageData.ShowAllNav[i] = dialog.ShowAllNavigation();
  m_pageData.TableNames[i] = dialog.TableName();
  m_pageData.ServerTypes[i] = dialog.ServerType();
}

void TLayoutDM::PresetTableParams(TableParamsDialog& dialog, int gridIndex) const {
  const std::size_t i = grid(gridIndex);
  dialog.SetShowFilterBox(m_pageData.ShowFilter[i]);
  dialog.SetShowAllNavigation(m_pageData.ShowAllNav[i]);
  // One stored flag drives both radio buttons, so they are set to opposite values.
  dialog.SetShowPageSelectorOnly(!m_pageData.ShowAllNav[i]);
  dialog.SelectTable(m_pageData.TableNames[i]);
}

const std::string& TLayoutDM::GetCaptions(int gridIndex) const {
  return m_pageData.Captions[grid(gridIndex)];
}

const std::string& TLayoutDM::GetWidths(int gridIndex) const { return m_pageData.Widths[grid(gridIndex)]; }

bool TLayoutDM::GetShowFilter(int gridIndex) const { return m_pageData.ShowFilter[grid(gridIndex)]; }

bool TLayoutDM::GetShowAllNav(int gridIndex) const { return m_pageData.ShowAllNav[grid(gridIndex)]; }

const std::string& TLayoutDM::GetTableName(int gridIndex) const {
  return m_pageData.TableNames[grid(gridIndex)];
}

void TLayoutDM::SetGridCaption(int gridIndex, const std::string& text) {
  m_pageData.GridCaptions[grid(gridIndex)] = text;
}

bool TLayoutDM::IsConfigured(int gridIndex) const { return m_pageData.Configured[grid(gridIndex)]; }

void TLayoutDM::SetConfigured(int gridIndex, bool flag) { m_pageData.Configured[grid(gridIndex)] = flag; }

GridCell TLayoutDM::GetGridPosThree(int gridIndex) const { return layoutCell(0, gridIndex); }

GridCell TLayoutDM::GetGridPosHorizontal(int gridIndex) const { return layoutCell(1, gridIndex); }

GridCell TLayoutDM::GetGridPosVertical(int gridIndex) const { return layoutCell(2, gridIndex); }

// This layout has one table, so an index other than 0 throws.
GridCell TLayoutDM::GetGridPosSingle(int gridIndex) const { return layoutCell(3, gridIndex); }

void TLayoutDM::SetRelationField(int relationIndex, const std::string& fieldName) {
  // There are four relation fields against three grids, so grid() would refuse the last one.
  m_pageData.RelationFields[checkedIndex(relationIndex, kRelationCount, "Relation index")] = fieldName;
}

void TLayoutDM::SetMainCaption(const std::string& text) { m_pageData.MainCaption = text; }

void TLayoutDM::SetNamespace(const std::string& text) { m_pageData.Namespace = text; }

void TLayoutDM::SetServiceName(const std::string& text) { m_pageData.ServiceName = text; }

void TLayoutDM::SetPageSize(int gridIndex, std::int32_t size) {
  m_pageData.PageSizes[grid(gridIndex)] = size;
}

}  // namespace quillmar::silver
