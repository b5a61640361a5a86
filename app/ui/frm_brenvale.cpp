/*
 * Lets the user pick a project and one of four table layouts, and shows the XAML and C# generated
 * for it. The constructor builds the widgets and then runs FormCreate, which lists the projects
 * and puts the first layout frame into the main panel. A layout button replaces that frame and
 * sets the layout number, which the generators receive together with the layout data module.
 * SetLayoutComplete and an accepted relations dialog decide when the code tabs appear, and both
 * fill them at once. The layout number and the relations flag are the state that ties these paths
 * together.
 */
#include "frm_brenvale.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

#include "form_layout.h"
#include "frm_code_params.h"
#include "frm_relations.h"
#include "gui.h"
#include "layout_frames.h"
#include "project_documents.h"
#include "silver/layout_dm.h"
#include "silver/silver_code_gen.h"
#include "stylers/code_styler.h"
#include "window_owner.h"

namespace quillmar::ui {
namespace fs = std::filesystem;
namespace {

// The same folder name as the wizard's; the two must agree, or documents written there would not
// be listed here.
constexpr const char* kProjectFolder = "vntlProjects";
constexpr int kTabWidth = 72;
constexpr int kButtonPicture = 40;

// The picture of a layout button: the page with its tables as boxes.
QIcon layoutPicture(int layout, const QPalette& palette) {
  QPixmap pixmap(kButtonPicture, kButtonPicture);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(palette.color(QPalette::WindowText));
  painter.setBrush(palette.color(QPalette::Base));
  const int m = 3;
  // The extra 1 makes room for the outline, which reaches one pixel past the rectangle. With 40 -
  // 6 - 1 = 33 a full box covers pixels 3 to 36 and leaves three free on either side.
  const int w = kButtonPicture - 2 * m - 1;
  const int h = kButtonPicture - 2 * m - 1;
  // Positions and sizes are fractions of the drawing area: box(0.5, 0, 0.5, 0.5) starts at 19.5, 3
  // and is 16.5 wide and high.
  const auto box = [&](double x, double y, double bw, double bh) {
    painter.drawRect(QRectF(m + x * w, m + y * h, bw * w, bh * h));
  };
  // The numbers are those LayoutButtonClick switches on, so a picture and the frame its button
  // brings up have to be changed together.
  switch (layout) {
    case 0:
      box(0, 0, 0.5, 1);
      box(0.5, 0, 0.5, 0.5);
      box(0.5, 0.5, 0.5, 0.5);
      break;
    case 1:
      box(0, 0, 1, 0.5);
      box(0, 0.5, 1, 0.5);
      break;
    case 2:
      box(0, 0, 0.5, 1);
      box(0.5, 0, 0.5, 1);
      break;
    default:
      box(0, 0, 1, 1);
      break;
  }
  return QIcon(pixmap);
}

// The tag is picture number, button group id and layout number in one. The button must be
// checkable for the exclusive group to show which layout is chosen.
QToolButton* layoutButton(const char* name, int tag, const char* hint, const QPalette& palette) {
  auto* button = named(new QToolButton, name);
  button->setProperty("tag", tag);
  button->setToolTip(QString::fromLatin1(hint));
  button->setCheckable(true);
  button->setIcon(layoutPicture(tag, palette));
  button->setIconSize(QSize(kButtonPicture, kButtonPicture));
  return button;
}

QPlainTextEdit* codeMemo(const char* name) {
  auto* memo = named(new QPlainTextEdit, name);
  QFont font(QStringLiteral("Monospace"));
  // Where no font called Monospace is installed, the hint makes Qt look for another
  // typewriter-like one, so the code keeps its columns.
  font.setStyleHint(QFont::TypeWriter);
  memo->setFont(font);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  return memo;
}

}  // namespace

TfrmBrenvale::TfrmBrenvale(const fs::path& programFolder, silver::TLayoutDM& layout, QWidget* parent,
                           AppContext& context)
    : QDialog(parent), m_programFolder(programFolder), m_layoutDM(layout), m_context(context) {
  setObjectName(QStringLiteral("frmBrenvale"));
  setWindowTitle(QStringLiteral("Brenvale"));
  // Naming the title bar parts one by one leaves out the maximize button, in keeping with the
  // fixed size set at the end.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);

  // The left strip: projects, the four layout buttons, relations, parameters.
  m_projects = named(new QComboBox, "cbProjects");
  m_projects->setEditable(false);
  // activated comes from the user's choice and not from setCurrentIndex, so code that sets the
  // index calls cbProjectsChange itself.
  connect(m_projects, &QComboBox::activated, this, [this](int) { cbProjectsChange(); });

  m_layoutButtons = new QButtonGroup(this);
  m_layoutButtons->setExclusive(true);
  const QPalette& colours = palette();
  QToolButton* buttons[4] = {layoutButton("btn3T", 0, "3 Tables Layout", colours),
                             layoutButton("btn2H", 1, "Master Details Layout", colours),
                             layoutButton("btn2V", 2, "Master Details Layout", colours),
                             layoutButton("btn1T", 3, "Single Table Layout", colours)};
  // The tag becomes the group's id, so idClicked hands LayoutButtonClick the layout number
  // directly.
  for (QToolButton* button : buttons) m_layoutButtons->addButton(button, button->property("tag").toInt());
  // Matches the three-table layout FormCreate shows. Checking a button from code does not emit
  // idClicked, so no layout is built here, before the main panel exists.
  buttons[0]->setChecked(true);
  connect(m_layoutButtons, &QButtonGroup::idClicked, this, [this](int tag) { LayoutButtonClick(tag); });

  m_btnRel = named(new QToolButton, "btnRel");
  m_btnRel->setToolTip(QStringLiteral("Tables Relationships"));
  m_btnRel->setIcon(standardIcon(*style(), QStyle::SP_CommandLink, kButtonPicture));
  m_btnRel->setIconSize(QSize(kButtonPicture, kButtonPicture));
  // Stays off until SetLayoutComplete reports a complete layout of several tables.
  m_btnRel->setEnabled(false);
  connect(m_btnRel, &QToolButton::clicked, this, [this] { btnRelClick(); });

  auto* params = named(new QPushButton(QStringLiteral("Parameters ...")), "btnParams");
  connect(params, &QPushButton::clicked, this, [this] { btnParamsClick(); });

  auto* strip = named(new QWidget, "pnlLeft");
  strip->setFixedWidth(150);
  auto* stripRows = new QVBoxLayout(strip);
  stripRows->setContentsMargins(4, 4, 4, 4);
  stripRows->addWidget(m_projects);
  auto* buttonGrid = new QGridLayout;
  // Fills two rows of two: button 2 lands in row 1, column 0. The relations button follows in row
  // 2.
  for (int i = 0; i < 4; ++i) buttonGrid->addWidget(buttons[i], i / 2, i % 2);
  buttonGrid->addWidget(m_btnRel, 2, 0);
  stripRows->addLayout(buttonGrid);
  stripRows->addWidget(params);
  stripRows->addStretch(1);

  // Holds the layout frame; showLayout adds the frame to this panel's layout, so the panel needs
  // one from the start.
  m_pnlMain = named(new QWidget, "pnlMain");
  auto* mainRows = new QVBoxLayout(m_pnlMain);
  mainRows->setContentsMargins(0, 0, 0, 0);

  m_tabLayout = named(new QWidget, "TabLayout");
  auto* layoutColumns = new QHBoxLayout(m_tabLayout);
  layoutColumns->setContentsMargins(0, 0, 0, 0);
  layoutColumns->addWidget(strip);
  layoutColumns->addWidget(m_pnlMain, 1);

  m_xamlMemo = codeMemo("XamlMemo");
  m_csharpMemo = codeMemo("CSharpMemo");
  // The stylers belong to the memos' documents.
  new CodeStyler(StylerLanguage::HtmlXml, m_xamlMemo->document());
  new CodeStyler(StylerLanguage::CSharp, m_csharpMemo->document());
  m_tabXaml = named(new QWidget, "TabXAML");
  (new QVBoxLayout(m_tabXaml))->addWidget(m_xamlMemo);
  m_tabCSharp = named(new QWidget, "TabCSharp");
  (new QVBoxLayout(m_tabCSharp))->addWidget(m_csharpMemo);

  m_pages = named(new QTabWidget, "PageControl");
  m_pages->setTabPosition(QTabWidget::South);
  m_pages->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; }").arg(kTabWidth));
  m_pages->addTab(m_tabLayout, QStringLiteral("Layout"));
  m_pages->addTab(m_tabXaml, QStringLiteral("XAML"));
  m_pages->addTab(m_tabCSharp, QStringLiteral("C#"));

  auto* menu = new QMenuBar(this);
  menu->setObjectName(QStringLiteral("MainMenu"));
  QMenu* file = menu->addMenu(QStringLiteral("&File"));
  named(file->addAction(QStringLiteral("Exit"), this, [this] { Exit1Click(); }), "Exit1");
  QMenu* project = menu->addMenu(QStringLiteral("&Project"));
  named(project->addAction(QStringLiteral("Parameters ..."), this, [this] { Parameters1Click(); }),
        "Parameters1");

  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setMenuBar(menu);
  rows->addWidget(m_pages);
  setFixedSize(kClientWidth, kClientHeight);

  // Has to be last: it uses the pages, the project list and the main panel built above.
  FormCreate();
}

TfrmBrenvale::~TfrmBrenvale() = default;

void TfrmBrenvale::FormCreate() {
  setCodeTabsVisible(false);
  m_pages->setCurrentWidget(m_tabLayout);
  LoadProjects();
  ShowThreeTablesLayout();
}

void TfrmBrenvale::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example when a minimized window is
  // restored; the list is read again just when the program itself shows the window.
  if (!event->spontaneous()) FormShow();
}

void TfrmBrenvale::FormShow() {
  // Documents the wizard wrote since the list was read show at once; the
  // chosen project stays chosen while its document is listed.
  if (RelistProjectDocuments(m_programFolder / kProjectFolder, *m_projects)) return;
  // A false answer means the choice may have moved to another entry, so the file and project names
  // are taken anew. An empty list has index -1 and nothing to take.
  if (m_projects->currentIndex() >= 0) cbProjectsChange();
}

void TfrmBrenvale::ListProjects(const fs::path& folder, QComboBox& combo) {
  ListProjectDocuments(folder, combo);
}

void TfrmBrenvale::LoadProjects() {
  m_projects->clear();
  ListProjects(m_programFolder / kProjectFolder, *m_projects);
  if (m_projects->count() > 0) {
    // The index is set from code, which emits no activated signal, hence the direct call after it.
    m_projects->setCurrentIndex(0);
    cbProjectsChange();
  }
}

void TfrmBrenvale::cbProjectsChange() {
  const int entry = m_projects->currentIndex();
  if (entry < 0) return;
  // The file name travels as the entry's data, independent of the caption on show.
  m_projectFileName = m_projects->itemData(entry).toByteArray().toStdString();
  // Cuts the last four characters, the length of an extension such as .xml: Orders.xml has ten,
  // and the first six, Orders, remain.
  m_projectName = m_projectFileName.substr(0, m_projectFileName.size() - 4);
}

fs::path TfrmBrenvale::ProjectFile() const {
  // Without this test the path would name the project folder itself, which a caller could take for
  // a document.
  if (m_projectFileName.empty()) return {};
  return m_programFolder / kProjectFolder / m_projectFileName;
}

// Runs the work of a slot and shows the message of a standard exception, which must not pass from
// a slot into Qt's event loop.
template <typename Action>
void TfrmBrenvale::guarded(Action&& action) {
  try {
    action();
  } catch (const std::exception& failure) {
    ShowException(failure.what());
  }
}

void TfrmBrenvale::LayoutButtonClick(int tag) {
  guarded([this, tag] {
    // A click on the layout already chosen keeps its frame and what was arranged in it; just the
    // code is refreshed.
    if (tag != m_layoutNumber) {
      // Set before the new frame is built, so that a SetLayoutComplete call during loading would
      // judge by the new layout.
      m_layoutNumber = tag;
      ClearLayout();
      switch (tag) {
        case 0:
          ShowThreeTablesLayout();
          break;
        case 1:
          ShowMasterDetailsLayout();
          break;
        case 2:
          ShowMasterDetailsVLayout();
          break;
        default:
          ShowMasterLayout();
          break;
      }
    }
    RefreshCode();
  });
}

// Deleting the frame also takes it out of the panel and its layout. The pointer is reset because
// this runs twice on a layout change, here and in showLayout, and deleting null does nothing.
void TfrmBrenvale::ClearLayout() {
  delete m_frame;
  m_frame = nullptr;
}

template <typename Frame>
void TfrmBrenvale::showLayout() {
  ClearLayout();
  // The panel is the frame's parent, so a frame still on show goes with the window. The pointer is
  // stored before LoadLayout; if loading throws, the next ClearLayout can still remove the frame.
  m_frame = new Frame(*this, m_layoutDM, m_pnlMain);
  m_pnlMain->layout()->addWidget(m_frame);
  m_frame->LoadLayout();
}

// The generators see a layout number and not the frame, so each of these classes must stay paired
// with its case in LayoutButtonClick.
void TfrmBrenvale::ShowThreeTablesLayout() { showLayout<TframeThreeTables>(); }
void TfrmBrenvale::ShowMasterDetailsLayout() { showLayout<TframeMasterDetails>(); }
void TfrmBrenvale::ShowMasterDetailsVLayout() { showLayout<TframeMatsreDetailsV>(); }
void TfrmBrenvale::ShowMasterLayout() { showLayout<TframeMaster>(); }

bool TfrmBrenvale::codeTabsVisible() const {
  return m_pages->isTabVisible(m_pages->indexOf(m_tabXaml)) &&
         m_pages->isTabVisible(m_pages->indexOf(m_tabCSharp));
}

// Looks the pages up by widget, so the order of the tabs can change without touching this.
void TfrmBrenvale::setCodeTabsVisible(bool visible) {
  m_pages->setTabVisible(m_pages->indexOf(m_tabXaml), visible);
  m_pages->setTabVisible(m_pages->indexOf(m_tabCSharp), visible);
}

// Does nothing before relations were accepted or while a code tab is hidden. Otherwise both texts
// are generated anew for the current layout number.
void TfrmBrenvale::RefreshCode() {
  if (!m_relationsSet || !codeTabsVisible()) return;
  GenerateCSharp(m_layoutNumber);
  GenerateXaml(m_layoutNumber);
}

void TfrmBrenvale::SetLayoutComplete(bool complete) {
  // Layouts 0 to 2 hold several tables and can have relations; 3 is the single table. A complete
  // layout 1 without relations enables this button but shows no code, while a complete layout 3
  // shows code and leaves the button off.
  m_btnRel->setEnabled(complete && m_layoutNumber < 3);
  // A complete single table needs no relations.
  const bool codeReady = complete && (m_relationsSet || m_layoutNumber == 3);
  // An incomplete layout hides the tabs but leaves the old text in the memos; it is replaced when
  // the layout is complete again.
  setCodeTabsVisible(codeReady);
  if (codeReady) {
    GenerateCSharp(m_layoutNumber);
    GenerateXaml(m_layoutNumber);
  }
}

void TfrmBrenvale::btnRelClick() {
  guarded([this] {
    TfrmRelations dialog(m_programFolder, m_layoutDM, this);
    dialog.Setup(ProjectFile(), m_layoutNumber);
    // Cancelling leaves the relations flag, the tabs and the code as they were.
    if (execHandingBack(dialog, this) != QDialog::Accepted) return;
    m_relationsSet = true;
    setCodeTabsVisible(true);
    GenerateCSharp(m_layoutNumber);
    GenerateXaml(m_layoutNumber);
  });
}

void TfrmBrenvale::Parameters1Click() {
  // Without a parameters dialog in the context the click has no effect. The code on show is not
  // generated anew here.
  if (TfrmCodeParams* options = m_context.codeParams()) execOwnedBy(*options, this);
}

void TfrmBrenvale::Exit1Click() { reject(); }

// Both languages share this path. The generated text replaces the whole memo, so anything typed
// into it is lost.
void TfrmBrenvale::generate(int layout, bool csharp) {
  const auto number = static_cast<std::uint8_t>(layout);
  QString shown = QString::fromStdString(csharp ? silver::GenerateCSharp(m_layoutDM, m_programFolder, number)
                                                : silver::GenerateXaml(m_layoutDM, m_programFolder, number));
  // Windows line ends are reduced to the single newline that Qt uses for text in memory.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  (csharp ? m_csharpMemo : m_xamlMemo)->setPlainText(shown);
}

void TfrmBrenvale::GenerateCSharp(int layout) { generate(layout, true); }
void TfrmBrenvale::GenerateXaml(int layout) { generate(layout, false); }

}  // namespace quillmar::ui
