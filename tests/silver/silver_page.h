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

// Customers, their orders and the orders' lines; the first table's formats
// are two empty entries.
inline void configureSamplePage(TLayoutDM& dm) {
  configureTable(dm, 0,
                 {"Customers",
                  {"CustomerID", "CompanyName"},
                  {"Customer", "Company, Inc."},
                  {"60", "150"},
                  {"", ""},
                  true,
                  true,
                  "Customers"});
  configureTable(dm, 1,
                 {"Orders",
                  {"OrderID", "CustomerID", "OrderDate"},
                  {"Order", "Customer", "Ordered on"},
                  {"60", "80", "90"},
                  {"", "", "{0:d}"},
                  false,
                  false,
                  "Orders"});
  configureTable(dm, 2,
                 {"OrderLines",
                  {"LineID", "OrderID", "Quantity"},
                  {"Line", "Order", "Qty"},
                  {"40", "60", "50"},
                  {"", "", ""},
                  true,
                  false,
                  "Lines"});
  dm.SetRelationField(0, "CustomerID");
  dm.SetRelationField(1, "CustomerID");
  dm.SetRelationField(2, "OrderID");
  dm.SetRelationField(3, "OrderID");
  dm.SetMainCaption("Harnwick");
  dm.SetNamespace("SilverlightApplication1");
  dm.SetServiceName("VeskSampleService");
  dm.SetPageSize(0, 40);
  dm.SetPageSize(1, 20);
  dm.SetPageSize(2, 20);
}

// A program folder with the templates of the given folder in Data/Silver/.
class ProgramFolder {
 public:
  explicit ProgramFolder(const std::filesystem::path& templates) {
    std::filesystem::create_directories(templateFolder());
    for (const auto& entry : std::filesystem::directory_iterator(templates))
      std::filesystem::copy_file(entry.path(), templateFolder() / entry.path().filename());
  }
  const std::filesystem::path& path() const { return m_folder.path(); }
  std::filesystem::path templateFolder() const { return m_folder.path() / "Data" / "Silver"; }

 private:
  quillmar::testing::TempFolder m_folder;
};

inline const std::filesystem::path kSourceDir = QUILLMAR_SOURCE_DIR;
inline const std::filesystem::path kShippedTemplates = kSourceDir / "data" / "Data" / "Silver";
inline const std::filesystem::path kMarkerTemplates =
    kSourceDir / "tests" / "silver" / "fixtures" / "markers";

}  // namespace quillmar::silver::testing
