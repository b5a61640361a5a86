/*
 * Turns plain brace-initialized settings into the state of a layout module and gives tests a
 * throwaway template folder to generate from. The page function hands each table to the table
 * function, which fills a dialog value object and stores it under the grid's index, then sets what
 * belongs to the page as a whole. A test configures its module first and then passes it, with the
 * program folder's path, to the generator.
 */
#pragma once

// A page of three related tables as the tool window and the dialogs leave
// it in the layout module, and a program folder whose "Data/Silver/" holds a
// chosen set of templates.

#include <filesystem>
#include <string>
#include <vector>

#include "../ini/temp_folder.h"
#include "silver/comma_text.h"
#include "silver/layout_dm.h"
#include "table_params_values.h"

namespace quillmar::silver::testing {

// Filled by position in braces, so a new or moved member shifts the values of every initializer.
// The four lists run in parallel: entry i of each describes the same column, and nothing here
// checks that their lengths agree.
struct TableSetting {
  std::string table;
  std::vector<std::string> fields, captions, widths, formats;
  bool showFilter = true;
  bool showAllNavigation = true;
  std::string gridCaption;
  std::int32_t serverType = -1;
};

inline void configureTable(TLayoutDM& dm, int gridIndex, const TableSetting& setting) {
  TableParamsValues dialog;
  dialog.tableName = setting.table;
  // The lists stay vectors up to this point because an entry may itself hold a comma, as the
  // caption "Company, Inc." does.
  dialog.fieldNames = CommaText(setting.fields);
  dialog.captions = CommaText(setting.captions);
  dialog.widths = CommaText(setting.widths);
  dialog.formats = CommaText(setting.formats);
  dialog.showFilter = setting.showFilter;
  dialog.showAllNavigation = setting.showAllNavigation;
  dialog.serverType = setting.serverType;
  dm.StoreTableParams(dialog, gridIndex);
  dm.SetConfigured(gridIndex, true);
  dm.SetGridCaption(gridIndex, setting.gridCaption);
}

// A whole page: its three tables, four relation fields, captions, names and
// page sizes.
struct PageSetting {
  TableSetting tables[TLayoutDM::kGridCount];
  // Entries come in pairs, master field before detail field: 0 and 1 link the first table to the
  // second, 2 and 3 the second to the third.
  std::string relationFields[TLayoutDM::kRelationCount];
  std::string mainCaption;
  std::string codeNamespace;
  std::string serviceName;
  std::int32_t pageSizes[TLayoutDM::kGridCount] = {40, 20, 20};
};

inline void configurePage(TLayoutDM& dm, const PageSetting& page) {
  for (int grid = 0; grid < TLayoutDM::kGridCount; ++grid) configureTable(dm, grid, page.tables[grid]);
  for (int relation = 0; relation < TLayoutDM::kRelationCount; ++relation)
    dm.SetRelationField(relation, page.relationFields[relation]);
  dm.SetMainCaption(page.mainCaption);
  dm.SetNamespace(page.codeNamespace);
  dm.SetServiceName(page.serviceName);
  for (int grid = 0; grid < TLayoutDM::kGridCount; ++grid) dm.SetPageSize(grid, page.pageSizes[grid]);
}

// Customers, their orders and the orders' lines; the first table's formats
// are two empty entries.
inline void configureSamplePage(TLayoutDM& dm) {
  // The server types and page sizes are left out, so they keep their defaults: -1 for each table,
  // and 40, 20 and 20 rows.
  configurePage(dm, {{{"Customers",
                       {"CustomerID", "CompanyName"},
                       {"Customer", "Company, Inc."},
                       {"60", "150"},
                       {"", ""},
                       true,
                       true,
                       "Customers"},
                      {"Orders",
                       {"OrderID", "CustomerID", "OrderDate"},
                       {"Order", "Customer", "Ordered on"},
                       {"60", "80", "90"},
                       {"", "", "{0:d}"},
                       false,
                       false,
                       "Orders"},
                      {"OrderLines",
                       {"LineID", "OrderID", "Quantity"},
                       {"Line", "Order", "Qty"},
                       {"40", "60", "50"},
                       {"", "", ""},
                       true,
                       false,
                       "Lines"}},
                     {"CustomerID", "CustomerID", "OrderID", "OrderID"},
                     "Harnwick",
                     "SilverlightApplication1",
                     "VeskSampleService"});
}

// A program folder with the templates of the given folder in Data/Silver/.
class ProgramFolder {
 public:
  explicit ProgramFolder(const std::filesystem::path& templates) {
    // Must come before the copying, since copy_file creates no missing parent folder. The
    // temporary folder already exists here, as members are constructed before the body runs.
    std::filesystem::create_directories(templateFolder());
    // Not recursive: the source must hold plain files only, because copy_file throws on a
    // subfolder. A missing source folder throws too.
    for (const auto& entry : std::filesystem::directory_iterator(templates))
      std::filesystem::copy_file(entry.path(), templateFolder() / entry.path().filename());
  }
  // The reference points into this object and must not outlive it.
  const std::filesystem::path& path() const { return m_folder.path(); }
  std::filesystem::path templateFolder() const { return m_folder.path() / "Data" / "Silver"; }

 private:
  quillmar::testing::TempFolder m_folder;
};

// Has to stay above the two paths below, which are built from it during initialization.
inline const std::filesystem::path kSourceDir = QUILLMAR_SOURCE_DIR;
inline const std::filesystem::path kShippedTemplates = kSourceDir / "data" / "Data" / "Silver";
inline const std::filesystem::path kMarkerTemplates =
    kSourceDir / "tests" / "silver" / "fixtures" / "markers";

}  // namespace quillmar::silver::testing
