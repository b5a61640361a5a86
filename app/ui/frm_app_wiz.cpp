/*
 * Runs a four-page wizard dialog that leads from a database login to a chosen set of tables, views
 * and structures, then to the service and submit pages. Showing the dialog starts the login and
 * fills the database list; selecting a database loads its model into a new generator, m_codeGen,
 * which the later steps share. The generator holds the names and the selection, and the object
 * rows are a view of it: a rename passes the ticked boxes to it, then makes the rows anew. Leaving
 * the database page writes the project document as a check and needs a count of no illegal names.
 */
#include "frm_app_wiz.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "codegen/wizard_names.h"
#include "form_layout.h"
#include "frm_login.h"
#include "frm_replace.h"
#include "frm_user_def_data.h"
#include "gui.h"
#include "schema/login_settings.h"
#include "schema/database_fixer.h"
#include "schema/model_loader.h"
#include "wait_cursor.h"
#include "widget_switched_off.h"
#include "web_app_data_module.h"
#include "window_owner.h"

namespace quillmar::ui {
namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

// The one-letter type cell ("T", "V", "U"); empty for an empty object.
QString typeText(char type) { return type == '\0' ? QString() : QString(QLatin1Char(type)); }

// The tool tip of a database entry: the whole name, which the list may cut,
// and for a database that needs fixing what that means. Written as rich
// text with the name escaped, so that a name holding markup shows as typed.
QString databaseToolTip(const QString& name, bool needsFix) {
  QString tip = QStringLiteral("<qt>") + name.toHtmlEscaped();
  if (needsFix) {
    tip += QStringLiteral(
        "<br>Some tables or views of this database have blanks in their names: they are not "
        "offered.");
  }
  return tip + QStringLiteral("</qt>");
}

// The image index of a list entry is kept beside its icon, so that the
// entry says which of the list's images it shows.
constexpr int kImageIndexRole = Qt::UserRole + 1;

// Both positions must agree with the column order given to objectList() and with the cell order of
// the rows made in fillObjectRows(): ID is 0, Name 1, Class 2, Module 3, Type 4. The caption cell
// also carries the check box, the icon and the object's ID as text.
constexpr int kCaptionColumn = 0;
constexpr int kTypeColumn = 4;

// Hints stay up for a fixed time, however long their text.
class HintHidePause : public QObject {
 public:
  HintHidePause(int milliseconds, QObject* parent) : QObject(parent), m_milliseconds(milliseconds) {}

 protected:
  // Installed on the application, so it sees the events of other objects too and must let
  // everything but a tool tip request pass. A widget without a tip of its own, such as the
  // viewport of a list whose hints come from its entries, also passes and gets the normal
  // handling.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->toolTip().isEmpty()) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), m_milliseconds);
    // The event ends here; passed on, the widget would show its tip a second time with the default
    // duration.
    return true;
  }

 private:
  int m_milliseconds;
};

// Draws each cell with a line on its right and bottom edges.
class GridLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The cell is painted first, so that its background does not cover the lines. The pen is
    // restored afterwards because the view uses the same painter for the cells that follow.
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(option.palette.color(QPalette::Mid));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
  }
};

void setImage(QListWidgetItem& item, const QIcon& icon, int index) {
  item.setIcon(icon);
  item.setData(kImageIndexRole, index);
}

// On a row that is already in a tree, both calls change the caption column and so raise
// itemChanged, the signal that also reports a ticked box. Callers block the tree's signals or set
// the image before the row is added.
void setImage(QTreeWidgetItem& item, const QIcon& icon, int index) {
  item.setIcon(kCaptionColumn, icon);
  item.setData(kCaptionColumn, kImageIndexRole, index);
}

// Makes a list with one header per pair, the number being the column width in pixels. Uniform row
// heights let the view measure one row instead of all of them, which holds as long as no row is
// made taller than the rest. The delegate gets the list as parent, since a view does not take
// ownership of its delegate.
QTreeWidget* objectList(const char* name, const std::initializer_list<std::pair<const char*, int>>& columns) {
  auto* list = named(new QTreeWidget, name);
  QStringList headers;
  for (const auto& column : columns) headers << QString::fromLatin1(column.first);
  list->setHeaderLabels(headers);
  int index = 0;
  for (const auto& column : columns) list->setColumnWidth(index++, column.second);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setAllColumnsShowFocus(true);
  // Grid lines between the cells (a delegate rather than a style sheet,
  // which would slow down filling a long list).
  list->setItemDelegate(new GridLineDelegate(list));

  return list;
}

QAction* menuEntry(QMenu& menu, const char* name, const char* caption) {
  QAction* action = menu.addAction(QString::fromLatin1(caption));
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

QToolButton* menuButton(const char* name, const char* caption, QMenu* menu) {
  auto* button = named(new QToolButton, name);
  button->setText(QString::fromLatin1(caption));
  button->setMenu(menu);
  // The button has no action of its own: a press opens the menu at once.
  button->setPopupMode(QToolButton::InstantPopup);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

// A list that neither repaints nor signals while it is refilled.
class ListRefill {
 public:
  // Blocking the signals keeps clear() and the new rows from running the selection and check-box
  // handlers in the middle of a refill. The view itself still follows its model, because only the
  // signals of the list widget are blocked.
  explicit ListRefill(QWidget& list) : m_list(list), m_signals(&list) { m_list.setUpdatesEnabled(false); }
  // Runs when the scope is left, also by an exception, so a failed refill does not leave the list
  // frozen. Repainting comes back first; the signals follow when m_signals is destroyed after this
  // body.
  ~ListRefill() { m_list.setUpdatesEnabled(true); }
  ListRefill(const ListRefill&) = delete;
  ListRefill& operator=(const ListRefill&) = delete;

 private:
  QWidget& m_list;
  QSignalBlocker m_signals;
};

}  // namespace

TfrmAppWiz::TfrmAppWiz(const ProgramPaths& paths, QWidget* parent, AppContext& context)
    : QDialog(parent), m_paths(paths), m_context(context) {
  setObjectName(QStringLiteral("frmAppWiz"));
  setWindowTitle(QStringLiteral("Dunmere"));
  // Fixed dialog border with the system menu and the minimize button,
  // always on top.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  buildWindow();
  FormCreate();
}

TfrmAppWiz::~TfrmAppWiz() = default;

// The filter is a child of the dialog and goes away with it, and Qt then drops it from the
// application. Until then hints stay for 5000 ms, five seconds, in the program's other windows as
// well.
void TfrmAppWiz::FormCreate() { qApp->installEventFilter(new HintHidePause(5000, this)); }

// The three arrays share one order, and that order is also the index in the stack. The kPage
// constants are used both for m_pages and for showPage(), and the buttons move by adding or
// subtracting 1, so a new page has to be put at the same place in the arrays and the constants.
void TfrmAppWiz::buildWindow() {
  static constexpr const char* kPageNames[4] = {"tsDatabase", "tsObjects", "tsService", "tsSubmit"};
  static constexpr const char* kPageCaptions[4] = {"Select Database", "Select Tables && Views",
                                                   "Specify Service Parameters", "Submit"};
  static constexpr const char* kHeadings[4] = {
      "Select database", "Specify tables, views, and user defined data structures ",
      "Sepcify web service parameters", "You are couple of clicks away from creating your web application"};

  m_pageControl = named(new QStackedWidget, "pcWizard");
  for (int index = 0; index < 4; ++index) {
    auto* page = named(new QWidget, kPageNames[index]);
    // The page caption, as a tab would show it (one ampersand for two).
    QString caption = QString::fromLatin1(kPageCaptions[index]);
    caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
    page->setWindowTitle(caption);
    auto* layout = new QVBoxLayout(page);
    auto* heading = named(new QLabel(QString::fromLatin1(kHeadings[index])), "lblHeading");
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    heading->setFont(font);
    layout->addWidget(heading);
    m_pages[index] = page;
    m_headings[index] = heading;
    m_pageControl->addWidget(page);
  }
  // The pages are filled after the loop because the builders add their widgets to the layout that
  // the loop has given each page.
  buildDatabasePage(m_pages[kPageDatabase]);
  buildObjectsPage(m_pages[kPageObjects]);
  setupServicePage(m_pages[kPageService]);
  setupSubmitPage(m_pages[kPageSubmit]);

  m_btnBack = named(new QPushButton(QStringLiteral("&Back")), "btnBack");
  m_btnNext = named(new QPushButton(QStringLiteral("&Next")), "btnNext");
  // There is no page before the first, and Next has to wait until a database has been selected and
  // its model loaded.
  m_btnBack->setEnabled(false);
  m_btnNext->setEnabled(false);
  connect(m_btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
  connect(m_btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_btnBack);
  buttons->addWidget(m_btnNext);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pageControl);
  layout->addLayout(buttons);
  // The stack has a fixed size and the layout holds the dialog to its size hint, so the user
  // cannot resize the window and turning a page does not change its size.
  m_pageControl->setFixedSize(640, 420);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmAppWiz::buildDatabasePage(QWidget* page) {
  m_lvDatabases = named(new QListWidget, "lvDatabases");
  m_lvDatabases->setViewMode(QListView::IconMode);
  m_lvDatabases->setIconSize(QSize(32, 32));
  m_lvDatabases->setGridSize(QSize(110, 72));
  m_lvDatabases->setResizeMode(QListView::Adjust);
  m_lvDatabases->setMovement(QListView::Static);
  m_lvDatabases->setWordWrap(true);
  m_lvDatabases->setSelectionMode(QAbstractItemView::SingleSelection);
  m_lvDatabases->setUniformItemSizes(true);
  // The first press of a double click already selects the entry, so lvDatabasesSelectItem() has
  // run by the time lvDatabasesDblClick() asks for the next page.
  connect(m_lvDatabases, &QListWidget::itemSelectionChanged, this, [this] { lvDatabasesSelectItem(); });
  connect(m_lvDatabases, &QListWidget::itemDoubleClicked, this, [this] { lvDatabasesDblClick(); });
  page->layout()->addWidget(m_lvDatabases);
}

void TfrmAppWiz::buildObjectsPage(QWidget* page) {
  auto* tablesGroup = named(new QGroupBox(QStringLiteral("Tables and Views")), "grpTables");
  m_lvTables =
      objectList("lvTables", {{"ID", 56}, {"Name", 132}, {"Class", 132}, {"Module", 132}, {"Type", 48}});
  (new QVBoxLayout(tablesGroup))->addWidget(m_lvTables);
  connect(m_lvTables, &QTreeWidget::itemSelectionChanged, this, [this] { lvTablesClick(); });
  // itemChanged comes for a change in any cell, also for one made by code. The column test narrows
  // it to the caption cell, where the check box is.
  connect(m_lvTables, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (column == kCaptionColumn) lvTablesCheckboxClick(item);
  });

  m_grpUDDS = named(new QGroupBox(QStringLiteral("User Defined Data Structures")), "grpUDDS");
  m_lvUDDS = objectList("lvUDDS", {{"ID", 40}, {"Name", 140}, {"Class", 140}, {"Module", 140}, {"Type", 40}});
  m_btnEditUDDS = named(new QPushButton(QStringLiteral("&Edit ...")), "btnEditUDDS");
  connect(m_btnEditUDDS, &QPushButton::clicked, this, [this] { btnEditUDDSClick(); });
  auto* structuresLayout = new QHBoxLayout(m_grpUDDS);
  structuresLayout->addWidget(m_lvUDDS, 1);
  structuresLayout->addWidget(m_btnEditUDDS, 0, Qt::AlignTop);
  // Hidden until "Advanced" is ticked. The list is filled and its ticked rows are counted while
  // hidden, too.
  m_grpUDDS->setVisible(false);

  m_chkAdvanced = named(new QCheckBox(QStringLiteral("Advanced")), "chkAdvanced");
  connect(m_chkAdvanced, &QCheckBox::toggled, this, [this] { chkAdvancedClick(); });

  auto* readOnlyMenu = named(new QMenu(this), "pmReadOnly");
  connect(menuEntry(*readOnlyMenu, "ReadOnly1", "Read Only"), &QAction::triggered, this,
          [this] { ReadOnly1Click(); });
  connect(menuEntry(*readOnlyMenu, "ReadWrite1", "Read/Write"), &QAction::triggered, this,
          [this] { ReadWrite1Click(); });
  m_btnReadOnly = menuButton("btnReadOnly", "&Read Only", readOnlyMenu);
  // Stays off until a row of type "T" is selected; see lvTablesClick().
  m_btnReadOnly->setEnabled(false);

  auto* selectMenu = named(new QMenu(this), "pmSelect");
  connect(menuEntry(*selectMenu, "AllTablesandViews1", "All Tables, Views, and User Defined"),
          &QAction::triggered, this, [this] { AllTablesandViews1Click(); });
  connect(menuEntry(*selectMenu, "None1", "None"), &QAction::triggered, this, [this] { None1Click(); });
  selectMenu->addSeparator();
  connect(menuEntry(*selectMenu, "mnuNoUDS", "Deselect All User Defined "), &QAction::triggered, this,
          [this] { mnuNoUDSClick(); });
  m_btnSelect = menuButton("btnSelect", "&Select", selectMenu);

  auto* namingMenu = named(new QMenu(this), "pmNaming");
  const std::pair<const char*, const char*> namingEntries[] = {
      {"CapitalizeandRemove1", "Capitalize and Remove _"},
      {"UppercaseAll1", "Uppercase All"},
      {"LowercaseAll1", "Lowercase All"},
      {"CapitalizeFirstLetter1", "Capitalize First Letter"},
      {"CapitalizeAfter1", "Capitalize After _"},
      {"Remove1", "Remove _"},
      {"RemoveString1", "Remove String ..."},
      {"ReplaceString1", "Replace String ..."},
      {"ResetNames1", "Reset Names"},
  };
  // Entry n of namingEntries runs handler n of this array, so a command is added to or removed
  // from both at the same position. The loop takes its bound from namingEntries alone.
  void (TfrmAppWiz::*const namingHandlers[])() = {
      &TfrmAppWiz::CapitalizeandRemove1Click, &TfrmAppWiz::UppercaseAll1Click,
      &TfrmAppWiz::LowercaseAll1Click,        &TfrmAppWiz::CapitalizeFirstLetter1Click,
      &TfrmAppWiz::CapitalizeAfter1Click,     &TfrmAppWiz::Remove1Click,
      &TfrmAppWiz::RemoveString1Click,        &TfrmAppWiz::ReplaceString1Click,
      &TfrmAppWiz::ResetNames1Click,
  };
  for (std::size_t index = 0; index < std::size(namingEntries); ++index) {
    // Copied out of the local array, because the connected lambda runs long after this function
    // has returned.
    const auto handler = namingHandlers[index];
    connect(menuEntry(*namingMenu, namingEntries[index].first, namingEntries[index].second),
            &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  }
  // "Classes && Modules" shows one ampersand.
  m_btnNaming = menuButton("btnNaming", "Classes && Modules", namingMenu);

  auto* commands = new QHBoxLayout;
  commands->addWidget(m_chkAdvanced);
  commands->addStretch(1);
  commands->addWidget(m_btnReadOnly);
  commands->addWidget(m_btnSelect);
  commands->addWidget(m_btnNaming);

  // The cast holds because buildWindow() gives each page a QVBoxLayout. It is needed for the
  // stretch factors: spare height is shared 2 to 1 between the tables and the structures when both
  // groups are visible.
  auto* layout = static_cast<QVBoxLayout*>(page->layout());
  layout->addWidget(tablesGroup, 2);
  layout->addWidget(m_grpUDDS, 1);
  layout->addLayout(commands);
}

int TfrmAppWiz::currentPage() const { return m_pageControl->currentIndex(); }

void TfrmAppWiz::showPage(int index) { m_pageControl->setCurrentIndex(index); }

void TfrmAppWiz::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous event comes from the window system, for instance when a minimized window is
  // restored, and must not start a new login. m_showing covers the time in which FormShow() runs
  // the modal login: its event loop could deliver another show event and start a second login
  // inside the first.
  if (event->spontaneous() || m_showing) return;
  m_showing = true;
  FormShow();
  m_showing = false;
}

// Puts the wizard back to its start each time it is shown: first page, empty list, both buttons
// off. Without a login form it stays like that. Exceptions end here as a message, so that none
// leaves the event handler and m_showing is reset afterwards.
void TfrmAppWiz::FormShow() {
  try {
    showPage(kPageDatabase);
    m_lvDatabases->clear();
    m_btnNext->setEnabled(false);
    m_btnBack->setEnabled(false);
    if (m_context.login() == nullptr) return;
    // Queued, because the dialog is still handling its own show event; a direct reject() would
    // close it before showing it has finished.
    if (!LoginAndLoadDatabases()) QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    loadSubmitHelp();
  } catch (const std::exception& failure) {
    ShowException(failure.what());
  }
}

// Repeats login and listing until the databases are listed or the user gives up. False means that
// the wizard should close: the login was not accepted, or the failure message was answered with
// something other than Retry. The caller has checked that there is a login form.
bool TfrmAppWiz::LoginAndLoadDatabases() {
  for (;;) {
    if (execOwnedBy(*m_context.login(), this) != QDialog::Accepted) return false;
    // Done as soon as the login is accepted, so a listing that fails afterwards does not prevent
    // it.
    m_context.login()->SaveUserData();
    std::string failure;
    try {
      failure = LoadDatabases();
    } catch (const std::exception& error) {
      failure = error.what();  // a data source that cannot be opened
    }
    // An empty text means no failure, even if the list is empty too: a server that reports neither
    // databases nor an error leaves the wizard open.
    if (failure.empty()) return true;
    // Nobody can be asked without the message window, so the wizard stays open with the list as it
    // is.
    if (m_context.gui() == nullptr) return true;
    const std::string message = "The databases could not be listed:\r" + failure +
                                "\r\rRetry shows the database login again; Cancel closes the wizard.";
    if (m_context.gui()->ShowMessageDialog(message, mtError, mbRetry | mbCancel, 0, this) != mrRetry)
      return false;
  }
}

// Fills the list and returns an empty text, or returns the reason why it stayed empty. An Access
// source that cannot be opened throws instead; LoginAndLoadDatabases() treats both alike. A server
// type that neither branch handles gives an empty list without a reason.
std::string TfrmAppWiz::LoadDatabases() {
  m_lvDatabases->clear();
  if (m_context.login() == nullptr || m_context.dataModule() == nullptr) return {};
  const int serverType = m_context.login()->ServerTypeIndex();
  schema::SchemaReader& reader = m_context.dataModule()->schema();
  const QIcon databaseIcon = standardIcon(*style(), QStyle::SP_DriveHDIcon, 32);
  const QIcon needsFixIcon = standardIcon(*style(), QStyle::SP_MessageBoxWarning, 32);

  // Takes the server types from 0 up to and including kTypeDb2 as one range. This branch returns,
  // so kTypeAccessOdbc has to lie outside the range for the branch below to be reached.
  if (serverType >= 0 && serverType <= schema::kTypeDb2) {
    // Cleared before the first query, so that LastFailure() at the end tells of this attempt and
    // not of an earlier one.
    reader.ClearLastFailure();
    schema::DatabasesArray names;
    if (serverType == schema::kTypeDb2) {
      reader.GetDb2Databases(names);
    } else {
      reader.GetDatabases(names);
    }
    {
      ListRefill refill(*m_lvDatabases);
      for (const std::string& name : names) {
        schema::ArrayOfTables objects;
        reader.GetTablesAndViews(name, objects);
        // A database without tables or views gives the wizard nothing to offer and is left out.
        // One whose objects could not be read looks the same here and is left out as well; the
        // reason is returned only if no entry at all was added.
        if (objects.empty()) continue;
        auto* item = new QListWidgetItem(text(name));
        setImage(*item, databaseIcon, 0);
        m_lvDatabases->addItem(item);
        const schema::TDatabaseFixer fixer(reader, name);
        const bool needsFix = fixer.NeedsFix();
        // Replaces image 0, set above, by the warning image 1. The entry stays selectable.
        if (needsFix) setImage(*item, needsFixIcon, 1);
        item->setToolTip(databaseToolTip(item->text(), needsFix));
      }
    }
    // The reader answers a failure (a refused login, an unreachable server,
    // missing rights) with an empty answer; the reason goes to the caller.
    if (m_lvDatabases->count() == 0) return reader.LastFailure();
    return {};
  }
  if (serverType == schema::kTypeAccessOdbc) {
    const std::string entry = m_context.login()->OdbcSource();
    if (entry.empty()) return "No ODBC data source is selected.";
    std::string databaseName;
    // databaseName is filled by this call. It becomes the text of the single entry, and from there
    // m_databaseName once the entry is selected.
    reader.ConnectAccessDsn(codegen::AccessDataSourceName(entry), m_context.login()->LoginName(),
                            m_context.login()->Password(), databaseName);
    auto* item = new QListWidgetItem(text(databaseName));
    setImage(*item, databaseIcon, 0);
    item->setToolTip(databaseToolTip(item->text(), false));
    m_lvDatabases->addItem(item);
  }
  return {};
}

// Makes the generator for the selected database. clear() on the list can also lead here, with
// nothing selected, and then the present generator is kept.
void TfrmAppWiz::lvDatabasesSelectItem() {
  const QList<QListWidgetItem*> selected = m_lvDatabases->selectedItems();
  if (selected.isEmpty()) return;
  if (m_context.dataModule() == nullptr) return;
  try {
    // Both guards end before the catch block runs, so the message of a failure appears with the
    // normal cursor and the list in use again.
    WaitCursor busy;
    DisabledWhileBusy listDisabled(*m_lvDatabases);
    // Dropped before the new model is loaded. If loading throws, m_codeGen stays null and
    // btnNextClick() does nothing on the first page, rather than going on with the objects of the
    // previous database.
    m_codeGen.reset();
    m_databaseName = selected.front()->text().toStdString();
    const bool useAdo =
        m_context.login() != nullptr && m_context.login()->ServerTypeIndex() == schema::kTypeAccessOdbc;
    schema::SchemaReader& reader = m_context.dataModule()->schema();
    // The model is loaded by the route that fits the source: ADO for an Access data source, the
    // other loader for the remaining server types. It is then moved into the generator, so the
    // local array must not be used after that.
    schema::ArrayOfTables model =
        useAdo ? schema::LoadModelAdo(reader, m_databaseName) : schema::LoadModelMD(reader, m_databaseName);
    m_codeGen = std::make_unique<codegen::TWebServiceCodeGen>(m_databaseName, m_paths.folder / "vordex",
                                                              &reader, std::move(model));
    serviceDatabaseChosen();
    m_btnNext->setEnabled(true);
    // The rows still on show belong to the previous database: the new
    // generator's own selection is shown.
    fillObjectRows(false);
  } catch (const std::exception& failure) {
    ShowException(failure.what());
  }
}

void TfrmAppWiz::lvDatabasesDblClick() {
  if (!m_lvDatabases->selectedItems().isEmpty()) btnNextClick();
}

// The first page has a condition for going on, the check of BuildCheckXml(); if it fails, the
// wizard stays there and shows the message. The two middle pages simply advance by one.
void TfrmAppWiz::btnNextClick() {
  switch (currentPage()) {
    case kPageDatabase:
      if (m_codeGen == nullptr) return;
      try {
        if (BuildCheckXml()) {
          showPage(kPageObjects);
          m_btnBack->setEnabled(true);
        } else if (m_context.gui() != nullptr) {
          const std::string structures = codegen::IllegalStructureNames(
              m_codeGen->Model.Tables, schema::StructureFolder::OfProgram(m_paths.folder));
          m_context.gui()->ShowMessageDialog(std::string(codegen::kIllegalNameMessage) + structures, mtError,
                                             mbOK, 0, this);
        }
      } catch (const std::exception& failure) {
        ShowException(failure.what());
      }
      return;
    case kPageObjects:
    case kPageService:
      showPage(currentPage() + 1);
      m_btnBack->setEnabled(true);
      // Asked again after showPage(), so this is the page just reached. Next goes off on the last
      // one.
      if (currentPage() == kPageSubmit) m_btnNext->setEnabled(false);
      return;
    default:
      return;
  }
}

void TfrmAppWiz::btnBackClick() {
  const int page = currentPage();
  if (page == kPageDatabase) return;
  showPage(page - 1);
  if (page - 1 == kPageDatabase) m_btnBack->setEnabled(false);
  // Needed when coming back from the submit page, where Next was switched off.
  m_btnNext->setEnabled(true);
}

QTreeWidgetItem* TfrmAppWiz::selectedTableRow() const {
  const QList<QTreeWidgetItem*> selected = m_lvTables->selectedItems();
  return selected.isEmpty() ? nullptr : selected.front();
}

// Only a table, type "T", can be switched between read-only and read/write. A view is shown as
// read-only whatever its flag says, so the button is off for it.
void TfrmAppWiz::lvTablesClick() {
  const QTreeWidgetItem* row = selectedTableRow();
  if (row == nullptr) return;
  m_btnReadOnly->setEnabled(row->text(kTypeColumn) == QLatin1String("T"));
}

// Changes the mark in the generator first and then just the icon of this row. No refill is needed,
// so the selected row and the scroll position stay as they are.
void TfrmAppWiz::setRowReadOnly(bool readOnly) {
  QTreeWidgetItem* row = selectedTableRow();
  if (row == nullptr || m_codeGen == nullptr) return;
  const auto id = codegen::ObjectIdOfCaption(row->text(kCaptionColumn).toStdString());
  if (!id) return;
  m_codeGen->Model.SetReadOnly(*id, readOnly);
  // Setting the image changes the caption cell, which would otherwise run lvTablesCheckboxClick()
  // as if a box had been ticked.
  const QSignalBlocker quiet(m_lvTables);
  setImage(*row, objectIcon(readOnly), readOnly ? 1 : 0);
}

// Makes the icon at its first use and keeps it, so that a long list shares two icons instead of
// asking the style for each row. Index 1 is read-only, 0 writable, the same numbers that
// setImage() stores in the row.
const QIcon& TfrmAppWiz::objectIcon(bool readOnly) {
  QIcon& icon = m_objectIcons[readOnly ? 1 : 0];
  if (icon.isNull())
    icon = standardIcon(*style(), readOnly ? QStyle::SP_FileDialogInfoView : QStyle::SP_FileIcon, 16);
  return icon;
}

void TfrmAppWiz::changeEvent(QEvent* event) {
  if (event->type() == QEvent::StyleChange) {
    // A null icon makes objectIcon() fetch it again from the new style. Rows already in the list
    // hold their own copies.
    for (QIcon& icon : m_objectIcons) icon = QIcon();
  }
  QDialog::changeEvent(event);
}

void TfrmAppWiz::ReadOnly1Click() { setRowReadOnly(true); }

void TfrmAppWiz::ReadWrite1Click() { setRowReadOnly(false); }

// Next follows the number of ticked rows in both lists: with one box ticked, clearing it turns
// Next off. The count walks through all rows, one more reason why bulk changes block the signals
// and do not come through here row by row.
void TfrmAppWiz::lvTablesCheckboxClick(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  m_btnNext->setEnabled(CountCheckedObjects() > 0);
  if (m_codeGen == nullptr) return;
  if (const auto id = codegen::ObjectIdOfCaption(item->text(kCaptionColumn).toStdString())) {
    m_codeGen->Model.SetSelected(*id, item->checkState(kCaptionColumn) == Qt::Checked);
  }
}

void TfrmAppWiz::chkAdvancedClick() { m_grpUDDS->setVisible(m_chkAdvanced->isChecked()); }

void TfrmAppWiz::btnEditUDDSClick() {
  if (m_context.userDefData() != nullptr) execOwnedBy(*m_context.userDefData(), this);
  try {
    // Runs whatever the result of the dialog was, or without one. The argument true limits the
    // refill to the structures; the table rows are not touched.
    FillObjectLists(true);
  } catch (const std::exception& failure) {
    ShowException(failure.what());
  }
}

// Sets the boxes with the list's signals blocked, then hands the whole list to the generator in
// one step through SyncSelection(). With userDefinedOnly the boxes of the tables and views keep
// their state.
void TfrmAppWiz::CheckAllObjects(bool checked, bool userDefinedOnly) {
  const auto checkAll = [this, checked](QTreeWidget& list) {
    {
      const QSignalBlocker quiet(&list);
      for (int index = 0; index < list.topLevelItemCount(); ++index)
        list.topLevelItem(index)->setCheckState(kCaptionColumn, checked ? Qt::Checked : Qt::Unchecked);
    }
    SyncSelection(&list);
  };
  if (!userDefinedOnly) checkAll(*m_lvTables);
  checkAll(*m_lvUDDS);
}

void TfrmAppWiz::AllTablesandViews1Click() { CheckAllObjects(true, false); }

void TfrmAppWiz::None1Click() { CheckAllObjects(false, false); }

void TfrmAppWiz::mnuNoUDSClick() { CheckAllObjects(false, true); }

int TfrmAppWiz::CountCheckedObjects() const {
  int count = 0;
  for (const QTreeWidget* list : {m_lvTables, m_lvUDDS}) {
    for (int index = 0; index < list->topLevelItemCount(); ++index) {
      if (list->topLevelItem(index)->checkState(kCaptionColumn) == Qt::Checked) ++count;
    }
  }
  return count;
}

void TfrmAppWiz::FillObjectLists(bool userDefinedOnly) {
  if (m_codeGen == nullptr) return;
  // The rows are made anew from the generator's selection, so the boxes the
  // user ticked or cleared reach the generator first (the structure list
  // has no check-box handler that would have passed them on).
  if (!userDefinedOnly) SyncSelection(m_lvTables);
  SyncSelection(m_lvUDDS);
  fillObjectRows(userDefinedOnly);
}

// Makes the rows from the generator without reading the old boxes first. Callers that want to keep
// the user's ticks use FillObjectLists(), which syncs before it comes here. m_codeGen must not be
// null; both callers see to that.
void TfrmAppWiz::fillObjectRows(bool userDefinedOnly) {
  // Optional, because the table list is frozen and emptied only when it is refilled. Both guards
  // last until the rows have been added at the end.
  std::optional<ListRefill> tablesRefill;
  if (!userDefinedOnly) {
    tablesRefill.emplace(*m_lvTables);
    m_lvTables->clear();
  }
  ListRefill structuresRefill(*m_lvUDDS);
  m_lvUDDS->clear();

  schema::ArrayOfTables refreshed;
  // After an edit of the structures the tables are fetched through GetTables() into a local array;
  // otherwise the generator's own array is read in place, without a copy.
  if (userDefinedOnly) m_codeGen->Model.GetTables(refreshed);
  const schema::ArrayOfTables& model = userDefinedOnly ? refreshed : m_codeGen->Model.Tables;

  const std::unordered_map<std::int32_t, bool> selection = m_codeGen->Model.SelectionById();
  // Rows are gathered first and added with one call per list, which spares the view an insertion
  // for each row.
  QList<QTreeWidgetItem*> tableRows;
  QList<QTreeWidgetItem*> structureRows;
  for (const schema::TableView_record& entry : model) {
    if (schema::SchemaReader::IsSystemObject(entry.ObjName)) continue;
    const bool structure = entry.ObjType == 'U';
    // Type 'U' goes to the structure list, other types to the table list. That list is not being
    // refilled here, so its entries are passed over.
    if (!structure && userDefinedOnly) continue;
    auto* row = new QTreeWidgetItem(QStringList{QString::number(entry.ObjID), text(entry.ObjName),
                                                text(entry.ObjClassName), text(entry.ObjModuleName),
                                                typeText(entry.ObjType)});
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    const auto selected = selection.find(entry.ObjID);
    // An ID that the selection map does not hold counts as not selected: for a map of {3: true, 5:
    // false}, rows 5 and 8 are both left unticked.
    row->setCheckState(kCaptionColumn,
                       selected != selection.end() && selected->second ? Qt::Checked : Qt::Unchecked);
    if (structure) {
      structureRows.append(row);
    } else {
      // A view gets the read-only image even if its flag is off: type 'V' with ReadOnly false
      // gives image 1, type 'T' with the same flag gives image 0.
      const bool readOnly = entry.ReadOnly || entry.ObjType == 'V';
      setImage(*row, objectIcon(readOnly), readOnly ? 1 : 0);
      tableRows.append(row);
    }
  }
  if (!userDefinedOnly) m_lvTables->addTopLevelItems(tableRows);
  m_lvUDDS->addTopLevelItems(structureRows);
}

// Passes the boxes of one list to the generator. Rows are matched by the ID in the caption, not by
// name, which is why ticks survive a rename. A row whose caption yields no ID is skipped.
void TfrmAppWiz::SyncSelection(QTreeWidget* list) {
  if (list == nullptr || m_codeGen == nullptr) return;
  std::unordered_map<std::int32_t, bool> selection;  // a later row of one ObjID wins, as row by row
  for (int index = 0; index < list->topLevelItemCount(); ++index) {
    const QTreeWidgetItem* row = list->topLevelItem(index);
    if (const auto id = codegen::ObjectIdOfCaption(row->text(kCaptionColumn).toStdString()))
      selection[*id] = row->checkState(kCaptionColumn) == Qt::Checked;
  }
  m_codeGen->Model.SetSelection(selection);
}

// Collects what the document says about the connection and the service. Without a login form the
// connection members keep their defaults. Of the login, the name is taken here but not the
// password.
schema::MetadataDocumentValues TfrmAppWiz::documentValues() const {
  schema::MetadataDocumentValues values;
  values.DatabaseName = m_databaseName;
  if (m_context.login() != nullptr) {
    values.ServerIP = m_context.login()->ServerText();
    values.OracleSID = m_context.login()->OracleSID();
    values.ServerType = m_context.login()->ServerTypeIndex();
    values.UserID = m_context.login()->LoginName();
  }
  addServiceValues(values);
  return values;
}

// Creates the folder first, since the document is the first thing written to it. Both lists are
// synced so that the document shows the boxes as they are now. The last argument brings back the
// number of illegal names, which BuildCheckXml() reads next. Without a generator nothing is
// written and that number keeps its old value.
void TfrmAppWiz::WriteMetadataXml(const std::filesystem::path& path) {
  if (m_codeGen == nullptr) return;
  std::filesystem::create_directories(path.parent_path());
  SyncSelection(m_lvTables);
  SyncSelection(m_lvUDDS);
  schema::WriteMetadataXml(path, documentValues(), m_codeGen->Model.Tables, m_illegalNameCount);
}

std::filesystem::path TfrmAppWiz::ProjectsFolder() const { return m_paths.folder / "vntlProjects"; }

std::filesystem::path TfrmAppWiz::CheckXmlPath() const {
  return codegen::ProjectDocumentPath(ProjectsFolder(), m_databaseName);
}

// The check is made by writing the real document and looking at the count it yields. With a count
// of 0 the document stays on disk and the result is true; with 2 it is deleted again and the
// result is false.
bool TfrmAppWiz::BuildCheckXml() {
  // A database name that cannot be a file name fails the check without a
  // document.
  if (!codegen::UsableAsFileName(m_databaseName)) return false;
  const std::filesystem::path path = CheckXmlPath();
  WriteMetadataXml(path);
  if (m_illegalNameCount < 1) return true;
  // The error code keeps a file that cannot be deleted from throwing; the check has failed either
  // way.
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  return false;
}

int TfrmAppWiz::CountIllegalChars(std::string_view name) { return codegen::CountIllegalChars(name); }

// Common path of the naming commands: change the names in the model, then refill both lists to
// show them. The operation runs before this returns, so a lambda may capture local variables of
// its caller by reference.
template <class Operation>
void TfrmAppWiz::rename(Operation operation) {
  if (m_codeGen == nullptr) return;
  operation(m_codeGen->Model);
  FillObjectLists(false);
}

// This handler and the other naming handlers are called through the member pointers in
// buildObjectsPage(), so each has to stay a void function without parameters.
void TfrmAppWiz::CapitalizeandRemove1Click() {
  rename([](auto& model) {
    codegen::ApplyNaming(model, codegen::NamingCommand::CapitalizeAndRemoveUnderscores);
  });
}

void TfrmAppWiz::UppercaseAll1Click() {
  rename([](auto& model) { codegen::ApplyNaming(model, codegen::NamingCommand::UppercaseAll); });
}

void TfrmAppWiz::LowercaseAll1Click() {
  rename([](auto& model) { codegen::ApplyNaming(model, codegen::NamingCommand::LowercaseAll); });
}

void TfrmAppWiz::CapitalizeFirstLetter1Click() {
  rename([](auto& model) { codegen::ApplyNaming(model, codegen::NamingCommand::CapitalizeFirstLetter); });
}

void TfrmAppWiz::CapitalizeAfter1Click() {
  rename([](auto& model) { codegen::ApplyNaming(model, codegen::NamingCommand::CapitalizeAfterUnderscore); });
}

void TfrmAppWiz::Remove1Click() {
  rename([](auto& model) { codegen::ApplyNaming(model, codegen::NamingCommand::RemoveUnderscores); });
}

void TfrmAppWiz::ResetNames1Click() {
  rename([](auto& model) { codegen::ApplyNaming(model, codegen::NamingCommand::ResetNames); });
}

void TfrmAppWiz::RemoveString1Click() {
  // Tested before the dialog opens, so that the user is not asked for a text that nothing could
  // use. Cancel and an empty answer both leave the names unchanged.
  if (m_codeGen == nullptr) return;
  QInputDialog input(this);
  input.setWindowTitle(QStringLiteral("Remove String"));
  input.setLabelText(QStringLiteral("Remove String"));
  input.setTextEchoMode(QLineEdit::Normal);
  if (execHandingBack(input, this) != QDialog::Accepted) return;
  const QString answer = input.textValue();
  if (answer.isEmpty()) return;
  const std::string removed = answer.toStdString();
  rename([&removed](auto& model) { model.RemoveString(removed); });
}

void TfrmAppWiz::ReplaceString1Click() {
  // As for removing a string, nothing is asked when there is no generator to rename in or no
  // dialog to ask with. Both texts are copied out of the dialog once it is accepted.
  if (m_codeGen == nullptr || m_context.replace() == nullptr) return;
  if (execOwnedBy(*m_context.replace(), this) != QDialog::Accepted) return;
  const std::string find = m_context.replace()->FindText().toStdString();
  const std::string replacement = m_context.replace()->ReplaceText().toStdString();
  rename([&find, &replacement](auto& model) { model.ReplaceString(find, replacement); });
}

}  // namespace quillmar::ui
