// The layout frames of the Silverlight tool window: one frame class per
// layout, each a mock-up of the page with the main caption edit across the
// top and one panel per table. A panel shows the table's grid caption, a
// mock-up of its sort selector, its grid (columns and widths as configured),
// its page selector, navigation buttons and filter box, and the link "Click
// to configure" that opens the table-parameter dialog.
//
// The controls of table n (grid index n - 1) are named CaptionN, SortN,
// TableN, PagerN, FirstN, PrevN, NextN, LastN, FilterN and ConfigN (the link
// of table 2 in the master/details frames is HTMLabel1); each carries its
// grid index in its "tag" property.
#pragma once

#include <QFrame>
#include <array>
#include <initializer_list>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace quillmar::silver {
class TLayoutDM;
}

namespace quillmar::ui {

class TfrmBrenvale;

// What the four frames share; each frame class only arranges the panels.
class TLayoutFrame : public QFrame {
 public:
  static inline const char* const kDefaultMainCaption = "Harnwick";
  static constexpr int kGridRows = 30;  // the header row included

  // The frame of layout (0 to 3) in the tool window owner.
  TLayoutFrame(TfrmBrenvale& owner, silver::TLayoutDM& layout, int layoutNumber, QWidget* parent);

  int LayoutNumber() const { return m_layoutNumber; }
  int TableCount() const { return m_tableCount; }

  // Shows the configured tables and the main caption ("Harnwick" when the
  // page has none yet, stored as the page's caption).
  void LoadLayout();
  // Applies the table's settings to its panel, then tells the page and the
  // window whether every table of the frame is configured.
  void ShowGrid(int gridIndex);
  // Configures the table of the clicked link in the table-parameter dialog.
  void Config1AnchorClick(int gridIndex);
  // A grid caption edit changed: the page's grid caption of its table.
  void CaptionChange(const QLineEdit& edit);
  void MainCaptionChange();

 protected:
  struct TablePanel {
    QWidget* panel = nullptr;
    QLineEdit* caption = nullptr;
    QComboBox* sort = nullptr;
    QTableWidget* table = nullptr;
    QComboBox* pager = nullptr;
    std::array<QPushButton*, 4> navigation{};
    QLineEdit* filter = nullptr;
    QLabel* config = nullptr;
  };

  // The panels of the frame's tables; linkName: the object name of the
  // table's "Click to configure" link.
  QWidget* panel(int gridIndex, const char* linkName);
  // Where a table's panel sits in the grid under the main caption edit.
  struct PanelPlace {
    const char* linkName;
    int row;
    int column;
    int rowSpan = 1;
  };
  // Names the frame and places the panels of its tables, table n at
  // places[n - 1].
  void placePanels(const char* frameName, std::initializer_list<PanelPlace> places);

 private:
  TfrmBrenvale& m_owner;
  silver::TLayoutDM& m_layout;
  int m_layoutNumber;
  int m_tableCount;
  QLineEdit* m_mainCaption = nullptr;
  QGridLayout* m_pageGrid = nullptr;
  std::array<TablePanel, 3> m_panels{};
};

// Layout 0: table 1 on the left over the full height, tables 2 and 3 stacked
// on the right.
class TframeThreeTables : public TLayoutFrame {
 public:
  TframeThreeTables(TfrmBrenvale& owner, silver::TLayoutDM& layout, QWidget* parent);
};

// Layout 1: master above details, full width.
class TframeMasterDetails : public TLayoutFrame {
 public:
  TframeMasterDetails(TfrmBrenvale& owner, silver::TLayoutDM& layout, QWidget* parent);
};

// Layout 2: master on the left, details on the right, full height.
class TframeMatsreDetailsV : public TLayoutFrame {
 public:
  TframeMatsreDetailsV(TfrmBrenvale& owner, silver::TLayoutDM& layout, QWidget* parent);
};

// Layout 3: a single table.
class TframeMaster : public TLayoutFrame {
 public:
  TframeMaster(TfrmBrenvale& owner, silver::TLayoutDM& layout, QWidget* parent);
};

}  // namespace quillmar::ui
