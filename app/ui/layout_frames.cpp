/*
 * Builds the on-screen mock-up of a page and keeps it in step with the page's data. The base
 * constructor makes the main caption edit and an empty grid; a derived constructor then calls
 * placePanels, which has panel() build one set of controls per table in m_panels. Later,
 * LoadLayout and ShowGrid copy settings from the layout module to the controls, while typed
 * captions flow back through the text-change handlers. A click on a configure link runs the
 * dialog, stores its result in the module and shows that table again. The window and the module
 * are held by reference, so both must outlive the frame.
 */
#include "layout_frames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "form_layout.h"
#include "frm_brenvale.h"
#include "frm_table_params.h"
#include "gui.h"
#include "silver/comma_text.h"
#include "silver/layout_dm.h"
#include "silver/vesk_grid_ini.h"
#include "window_owner.h"

namespace quillmar::ui {
namespace {

constexpr int kMockColumns = 4;
// Runs in parallel with the names below: entry i gives a button's text and the base of its object
// name, so the third button of table 2 shows ">" and is named Next2.
constexpr const char* kNavigationTexts[4] = {"<<", "<", ">", ">>"};
constexpr const char* kNavigationNames[4] = {"First", "Prev", "Next", "Last"};

// A control named after its role and table number, carrying its grid index.
template <typename Widget>
Widget* tagged(Widget* widget, const char* role, int gridIndex) {
  widget->setObjectName(QString::fromLatin1(role) + QString::number(gridIndex + 1));
  widget->setProperty("tag", gridIndex);
  return widget;
}

}  // namespace

TLayoutFrame::TLayoutFrame(TfrmBrenvale& owner, silver::TLayoutDM& layout, int layoutNumber, QWidget* parent)
    : QFrame(parent),
      m_owner(owner),
      m_layout(layout),
      m_layoutNumber(layoutNumber),
      m_tableCount(silver::LayoutTableCount(layoutNumber)) {
  setFrameShape(QFrame::NoFrame);
  // The default text goes in before textChanged is connected, so building a frame does not write
  // it over the page's own caption.
  m_mainCaption = named(new QLineEdit(QString::fromLatin1(kDefaultMainCaption)), "MainCaption");
  QFont font = m_mainCaption->font();
  font.setBold(true);
  font.setPointSize(font.pointSize() + 3);
  m_mainCaption->setFont(font);
  m_mainCaption->setAlignment(Qt::AlignCenter);
  connect(m_mainCaption, &QLineEdit::textChanged, this, [this] { MainCaptionChange(); });

  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(6, 6, 6, 6);
  rows->addWidget(m_mainCaption);
  // Must exist before a derived constructor calls placePanels, which adds the panels to it.
  m_pageGrid = new QGridLayout;
  m_pageGrid->setSpacing(8);
  rows->addLayout(m_pageGrid, 1);
}

// Fills slot gridIndex of m_panels, so the index must be below 3. The widgets are made without a
// parent: the layouts hand the controls to the panel, and placePanels hands the panel to the frame
// by adding it to the page grid.
QWidget* TLayoutFrame::panel(int gridIndex, const char* linkName) {
  TablePanel& p = m_panels[static_cast<std::size_t>(gridIndex)];
  p.panel = tagged(new QFrame, "pnlTable", gridIndex);
  static_cast<QFrame*>(p.panel)->setFrameShape(QFrame::StyledPanel);

  p.caption = tagged(new QLineEdit, "Caption", gridIndex);
  connect(p.caption, &QLineEdit::textChanged, this, [this, edit = p.caption] { CaptionChange(*edit); });
  p.sort = tagged(new QComboBox, "Sort", gridIndex);
  p.sort->addItem(QStringLiteral("Sort by"));
  // The link's name does not follow one pattern across the frames, so it comes from the caller and
  // the tag is set separately.
  p.config = named(new QLabel(QStringLiteral("<a href=\"configure\">Click to configure</a>")), linkName);
  p.config->setProperty("tag", gridIndex);
  p.config->setTextFormat(Qt::RichText);
  p.config->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  // QLabel does not open links itself unless told to, so the href is just a trigger; the captured
  // index picks the table.
  connect(p.config, &QLabel::linkActivated, this, [this, gridIndex] { Config1AnchorClick(gridIndex); });

  // Gives 29 rows, as kGridRows counts the header too. The four columns stand until ShowGrid sets
  // the configured ones.
  p.table = tagged(new QTableWidget(kGridRows - 1, kMockColumns), "Table", gridIndex);
  p.table->verticalHeader()->setDefaultSectionSize(18);
  p.table->verticalHeader()->hide();
  p.table->setEditTriggers(QAbstractItemView::NoEditTriggers);

  p.pager = tagged(new QComboBox, "Pager", gridIndex);
  p.pager->addItem(QStringLiteral("1"));
  p.filter = tagged(new QLineEdit, "Filter", gridIndex);
  p.filter->setPlaceholderText(QStringLiteral("Filter"));

  auto* top = new QHBoxLayout;
  top->addWidget(p.caption, 1);
  top->addWidget(p.sort);
  top->addWidget(p.config);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(p.pager);
  for (std::size_t i = 0; i < p.navigation.size(); ++i) {
    p.navigation[i] =
        tagged(new QPushButton(QString::fromLatin1(kNavigationTexts[i])), kNavigationNames[i], gridIndex);
    p.navigation[i]->setFixedWidth(32);
    bottom->addWidget(p.navigation[i]);
  }
  bottom->addStretch(1);
  bottom->addWidget(p.filter);

  auto* rows = new QVBoxLayout(p.panel);
  rows->setContentsMargins(4, 4, 4, 4);
  rows->addLayout(top);
  rows->addWidget(p.table, 1);
  rows->addLayout(bottom);
  return p.panel;
}

void TLayoutFrame::LoadLayout() {
  for (int i = 0; i < m_tableCount; ++i) {
    if (m_layout.IsConfigured(i)) ShowGrid(i);
  }
  m_mainCaption->setText(QString::fromStdString(m_layout.GetMainCaption()));
  // The edit starts with the default text, so setting the default directly could change nothing
  // and send no signal. Passing through the empty text makes textChanged fire, and
  // MainCaptionChange then stores the default in the page.
  if (m_mainCaption->text().isEmpty()) m_mainCaption->setText(QString::fromLatin1(kDefaultMainCaption));
}

void TLayoutFrame::ShowGrid(int gridIndex) {
  const TablePanel& p = m_panels[static_cast<std::size_t>(gridIndex)];
  // A slot stays null until panel() has built it, so a table without a place in this frame is
  // ignored.
  if (p.panel == nullptr) return;
  // A changed text fires CaptionChange, which writes it to the page as the grid caption.
  p.caption->setText(QString::fromStdString(m_layout.GetTableName(gridIndex)));

  const std::vector<std::string> captions = silver::SplitCommaText(m_layout.GetCaptions(gridIndex));
  const std::vector<std::string> widths = silver::SplitCommaText(m_layout.GetWidths(gridIndex));
  p.table->setColumnCount(static_cast<int>(captions.size()));
  QStringList headers;
  for (const std::string& caption : captions) headers << QString::fromStdString(caption);
  p.table->setHorizontalHeaderLabels(headers);
  for (int column = 0; column < p.table->columnCount(); ++column) {
    // The captions decide the number of columns; widths may be fewer. With three captions and the
    // widths 40 and x, column 0 becomes 40 pixels wide and columns 1 and 2 keep the width they
    // had.
    int width = 0;
    // A width that is not a whole number keeps the grid's own.
    if (static_cast<std::size_t>(column) < widths.size() &&
        silver::ParseWholeNumber(widths[static_cast<std::size_t>(column)], width) && width >= 0) {
      p.table->setColumnWidth(column, width);
    }
  }
  p.filter->setVisible(m_layout.GetShowFilter(gridIndex));
  for (QPushButton* button : p.navigation) button->setVisible(m_layout.GetShowAllNav(gridIndex));

  // A single unconfigured table makes the whole page incomplete, so all tables are checked again,
  // not just the one shown.
  bool complete = true;
  for (int i = 0; i < m_tableCount; ++i) complete = complete && m_layout.IsConfigured(i);
  m_layout.SetLayoutComplete(complete);
  m_owner.SetLayoutComplete(m_layout.LayoutComplete());
}

void TLayoutFrame::Config1AnchorClick(int gridIndex) {
  // Runs as a Qt slot, and exceptions must not escape into the event loop, so a failure is shown
  // as a message here.
  try {
    TfrmTableParams dialog(m_owner.ProgramFolder(), this);
    dialog.SetProjectFile(m_owner.ProjectFile());
    dialog.LoadProject();
    m_layout.PresetTableParams(dialog, gridIndex);
    // Any result but Accepted leaves before StoreTableParams, so the dialog's entries are dropped.
    if (execHandingBack(dialog, this) != QDialog::Accepted) return;
    // Storing comes first: if it throws, the table is not marked as configured. ShowGrid comes
    // last because it reads both the stored settings and the mark.
    m_layout.StoreTableParams(dialog, gridIndex);
    m_layout.SetConfigured(gridIndex, true);
    ShowGrid(gridIndex);
  } catch (const std::exception& failure) {
    ShowException(failure.what());
  }
}

void TLayoutFrame::CaptionChange(const QLineEdit& edit) {
  m_layout.SetGridCaption(edit.property("tag").toInt(), edit.text().toStdString());
}

void TLayoutFrame::MainCaptionChange() { m_layout.SetMainCaption(m_mainCaption->text().toStdString()); }

void TLayoutFrame::placePanels(const char* frameName, std::initializer_list<PanelPlace> places) {
  setObjectName(QString::fromLatin1(frameName));
  // Counts along with the list, so the order of the places decides which table each panel and link
  // belongs to.
  int gridIndex = 0;
  for (const PanelPlace& place : places)
    m_pageGrid->addWidget(panel(gridIndex++, place.linkName), place.row, place.column, place.rowSpan, 1);
}

TframeThreeTables::TframeThreeTables(TfrmBrenvale& owner, silver::TLayoutDM& layout, QWidget* parent)
    : TLayoutFrame(owner, layout, 0, parent) {
  placePanels("frameThreeTables", {{"Config1", 0, 0, 2}, {"Config2", 0, 1}, {"Config3", 1, 1}});
}

TframeMasterDetails::TframeMasterDetails(TfrmBrenvale& owner, silver::TLayoutDM& layout, QWidget* parent)
    : TLayoutFrame(owner, layout, 1, parent) {
  placePanels("frameMasterDetails", {{"Config1", 0, 0}, {"HTMLabel1", 1, 0}});
}

TframeMatsreDetailsV::TframeMatsreDetailsV(TfrmBrenvale& owner, silver::TLayoutDM& layout, QWidget* parent)
    : TLayoutFrame(owner, layout, 2, parent) {
  placePanels("frameMatsreDetailsV", {{"Config1", 0, 0}, {"HTMLabel1", 0, 1}});
}

TframeMaster::TframeMaster(TfrmBrenvale& owner, silver::TLayoutDM& layout, QWidget* parent)
    : TLayoutFrame(owner, layout, 3, parent) {
  placePanels("frameMaster", {{"Config1", 0, 0}});
}

}  // namespace quillmar::ui
