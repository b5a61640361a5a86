#pragma once

// The results and options of a closed table-parameter dialog as plain
// values, for the layout module's tests without a window.

#include <cstdint>
#include <string>

#include "silver/layout_dm.h"

namespace quillmar::silver::testing {

struct TableParamsValues : TableParamsDialog {
  std::string fieldNames, captions, widths, formats, tableName;
  bool showFilter = true;
  bool showAllNavigation = true;
  bool showPageSelectorOnly = false;
  std::int32_t serverType = -1;
  std::string selectedTable = "(never selected)";

  std::string GetFieldNames() const override { return fieldNames; }
  std::string GetCaptions() const override { return captions; }
  std::string GetWidths() const override { return widths; }
  std::string GetFormats() const override { return formats; }
  std::string TableName() const override { return tableName; }
  std::int32_t ServerType() const override { return serverType; }
  bool ShowFilterBox() const override { return showFilter; }
  void SetShowFilterBox(bool checked) override { showFilter = checked; }
  bool ShowAllNavigation() const override { return showAllNavigation; }
  void SetShowAllNavigation(bool checked) override { showAllNavigation = checked; }
  void SetShowPageSelectorOnly(bool checked) override { showPageSelectorOnly = checked; }
  void SelectTable(const std::string& name) override { selectedTable = name; }
};

}  // namespace quillmar::silver::testing
