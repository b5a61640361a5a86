#pragma once

// The page being designed in the Silverlight page generator: the fixed grid
// cells of the four layouts, the page record that the layout frames and the
// dialogs fill and the code generator reads, and whether the layout shown is
// complete. One long-lived instance (the program creates it at start-up).
//
// Layouts: 0 three tables (table 1 left over the full height, tables 2 and 3
// stacked on the right), 1 master above details, 2 master left of details,
// 3 a single table. Grid indices 0 to 2 address tables 1 to 3; per-table
// settings are shared by every layout that shows that grid index.

#include <array>
#include <cstdint>
#include <string>

namespace quillmar::silver {

// One cell of the page's grid (1-based rows and columns) and its spans.
struct GridCell {
  std::int32_t Row = 0;
  std::int32_t Col = 0;
  std::int32_t RowSpan = 0;
  std::int32_t ColSpan = 0;

  friend bool operator==(const GridCell&, const GridCell&) = default;
};

// The page record. The list members (FieldNames, Captions, Widths, Formats)
// hold one comma text per table (silver/comma_text.h) whose entries
// correspond by position: one per chosen field, in the dialog's field order.
struct XamlPageData {
  std::int32_t TableCount = 0;                // tables of the layout last requested
  std::string MainCaption;                    // page caption
  std::array<GridCell, 3> GridPos{};          // cell of each table
  std::array<std::string, 3> FieldNames{};    // chosen field names
  std::array<std::string, 3> Captions{};      // column captions
  std::array<std::string, 3> Widths{};        // column widths, decimal pixels
  std::array<std::string, 3> Formats{};       // "{0:d}" for a date field, else empty
  std::array<bool, 3> ShowFilter{};           // the table's filter box is shown
  std::array<bool, 3> ShowAllNav{};           // all navigation buttons, else the page selector only
  std::array<std::string, 3> GridCaptions{};  // caption above each grid
  std::array<std::string, 3> TableNames{};    // table or view shown
  // Key field of table 1, related field of table 2, key field of table 2,
  // related field of table 3.
  std::array<std::string, 4> RelationFields{};
  std::array<bool, 3> Configured{};         // the table's grid has been configured
  std::string Namespace;                    // namespace of the generated code
  std::string ServiceName;                  // web service the page calls
  std::array<std::int32_t, 3> PageSizes{};  // rows per page
  // Per table: the server type of the document it was chosen from, whose
  // quoting its names take in SQL text (codegen::SqlColumnName).
  std::array<std::int32_t, 3> ServerTypes{};

  friend bool operator==(const XamlPageData&, const XamlPageData&) = default;
};

// What the layout module reads from and sets on the table-parameter dialog
// (the dialog implements it). The four lists are comma texts.
class TableParamsDialog {
 public:
  virtual ~TableParamsDialog() = default;

  virtual std::string GetFieldNames() const = 0;
  virtual std::string GetCaptions() const = 0;
  virtual std::string GetWidths() const = 0;
  virtual std::string GetFormats() const = 0;
  // The table chosen in the dialog.
  virtual std::string TableName() const = 0;
  // The server type of the dialog's document (-1 when it names none).
  virtual std::int32_t ServerType() const = 0;
  // "Show Filter Box" check box.
  virtual bool ShowFilterBox() const = 0;
  virtual void SetShowFilterBox(bool checked) = 0;
  // "Show All Navigation Buttons" and "Show Page Selector Only" radio buttons.
  virtual bool ShowAllNavigation() const = 0;
  virtual void SetShowAllNavigation(bool checked) = 0;
  virtual void SetShowPageSelectorOnly(bool checked) = 0;
  // Chooses the table of that name; empty keeps the dialog's first table.
  virtual void SelectTable(const std::string& tableName) = 0;
};

class TLayoutDM {
 public:
  static constexpr int kLayoutCount = 4;
  static constexpr int kGridCount = 3;
  static constexpr int kRelationCount = 4;

  TLayoutDM();

  // Fills LayoutPositions and sets ShowFilter and ShowAllNav of every table.
  void DataModuleCreate();

  // For layouts 0 to 3: sets the module's TableCount and the GridPos of the
  // layout's tables (cells of further tables keep what they held), then
  // copies the whole record into pageData. Any other layout changes neither.
  void GetPageData(std::uint8_t layout, XamlPageData& pageData);

  // After the dialog closed with OK: its lists, options, table and server
  // type become the table's.
  void StoreTableParams(const TableParamsDialog& dialog, int gridIndex);
  // Before the dialog is shown: its options and table from the table's.
  void PresetTableParams(TableParamsDialog& dialog, int gridIndex) const;

  void SetLayoutComplete(bool flag) { m_layoutComplete = flag; }
  bool LayoutComplete() const { return m_layoutComplete; }

  const std::string& GetCaptions(int gridIndex) const;
  const std::string& GetWidths(int gridIndex) const;
  bool GetShowFilter(int gridIndex) const;
  bool GetShowAllNav(int gridIndex) const;
  const std::string& GetTableName(int gridIndex) const;
  void SetGridCaption(int gridIndex, const std::string& text);
  bool IsConfigured(int gridIndex) const;
  void SetConfigured(int gridIndex, bool flag);

  // The cell of a table in layout 0, 1, 2 and 3.
  GridCell GetGridPosThree(int gridIndex) const;
  GridCell GetGridPosHorizontal(int gridIndex) const;
  GridCell GetGridPosVertical(int gridIndex) const;
  GridCell GetGridPosSingle(int gridIndex) const;

  void SetRelationField(int relationIndex, const std::string& fieldName);
  void SetMainCaption(const std::string& text);
  const std::string& GetMainCaption() const { return m_pageData.MainCaption; }
  void SetNamespace(const std::string& text);
  void SetServiceName(const std::string& text);
  void SetPageSize(int gridIndex, std::int32_t size);

  // The eight cells: layout 0 tables 1-3, layout 1 tables 1-2, layout 2
  // tables 1-2, layout 3 table 1.
  const std::array<GridCell, 8>& LayoutPositions() const { return m_layoutPositions; }

 private:
  GridCell layoutCell(int layout, int gridIndex) const;

  std::array<GridCell, 8> m_layoutPositions{};
  XamlPageData m_pageData;
  bool m_layoutComplete = false;
};

// Tables of a layout: 3, 2, 2, 1 for layouts 0 to 3, 0 for any other number.
int LayoutTableCount(int layout) noexcept;

}  // namespace quillmar::silver
