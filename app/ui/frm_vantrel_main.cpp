/*
 * Builds the main window around the projects frame and turns its commands into calls on that
 * frame, on windows taken from the context, or on the online service. Menus, toolbar buttons and
 * the download drop-down share one set of actions, so enabling an action changes them together.
 * The first show restores the placement and loads the service address. The commands meet in the
 * data module's session id: the logon dialog obtains it, and the project list is refreshed when it
 * is not empty.
 */
#include "frm_vantrel_main.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "frame_projects.h"
#include "frm_app_wiz.h"
#include "frm_brenvale.h"
#include "frm_tollery_main.h"
#include "frm_vantrel_login.h"
#include "app_context.h"
#include "gui.h"
#include "ini/program_files.h"
#include "ini/settings.h"
#include "open_or_explain.h"
#include "orvix.h"
#include "service/service_errors.h"
#include "service/service_session.h"
#include "service/transfers.h"
#include "service_failure.h"
#include "style_icons.h"
#include "wait_cursor.h"
#include "web_app_data_module.h"
#include "window_owner.h"

namespace quillmar::ui {
namespace {

// The dynamic property of an action that holds its hint.
constexpr const char* kHintProperty = "hint";

}  // namespace

// m_formState is built from m_paths, so m_paths has to stay declared before it in the class. The
// actions come first because the menus and the toolbar take their pointers. The size set here is a
// starting one, which FormShow may replace with the stored placement.
TfrmVantrelMain::TfrmVantrelMain(AppContext& context)
    : m_context(context), m_paths(context.paths()), m_formState(m_paths.iniFile, "GUI") {
  setObjectName(QStringLiteral("frmVantrelMain"));
  setWindowTitle(QStringLiteral("Quillmar"));
  resize(kDesignWidth, kDesignHeight);
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  createActions();
  createMenus();
  createToolBar();
  createStatusBar();
  FormCreate();
}

void TfrmVantrelMain::createActions() {
  auto make = [this](const char* name, const QString& caption, const QString& hint,
                     QStyle::StandardPixmap icon, void (TfrmVantrelMain::*handler)()) {
    auto* action = new QAction(standardIcon(*style(), icon, 32), caption, this);
    action->setObjectName(QString::fromLatin1(name));
    // The hint is shown as a balloon over the toolbar button. It is no
    // status tip: a status tip would take the status bar's place while the
    // pointer rests on the menu entry and hide the fixed note.
    action->setProperty(kHintProperty, hint);
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return action;
  };
  m_actNewApp =
      make("actNewApp", QStringLiteral("New ..."), QStringLiteral("Create new service from database schema"),
           QStyle::SP_FileDialogNewFolder, &TfrmVantrelMain::actNewAppExecute);
  m_actLogon = make("actLogon", QStringLiteral("Logon ..."), QStringLiteral("Logon to Quillmar server"),
                    QStyle::SP_ComputerIcon, &TfrmVantrelMain::actLogonExecute);
  m_actProjList = make("actProjList", QStringLiteral("Projects"), QStringLiteral("Refresh projects list"),
                       QStyle::SP_BrowserReload, &TfrmVantrelMain::actProjListExecute);
  m_actDownloadProj =
      make("actDownloadProj", QStringLiteral("Download Project"), QStringLiteral("Download project"),
           QStyle::SP_ArrowDown, &TfrmVantrelMain::actDownloadProjExecute);
  m_mnuCopyUrl = make("mnuCopyUrl", QStringLiteral("Copy Download URL to Clipboard"), {},
                      QStyle::SP_FileLinkIcon, &TfrmVantrelMain::mnuCopyUrlClick);
  m_actDelProject =
      make("actDelProject", QStringLiteral("Delete Project"), QStringLiteral("Delete selected project"),
           QStyle::SP_TrashIcon, &TfrmVantrelMain::actDelProjectExecute);
  m_acTollery = make("acTollery", QStringLiteral("Tollery ..."), {}, QStyle::SP_FileDialogDetailedView,
                     &TfrmVantrelMain::acTolleryExecute);
  m_acSilver = make("acSilver", QStringLiteral("Silverlight ..."), {}, QStyle::SP_DesktopIcon,
                    &TfrmVantrelMain::acSilverExecute);
  // Both commands work on the selected project, and there is none at the start. The copy command
  // stays enabled and tests for a selection itself.
  m_actDownloadProj->setEnabled(false);
  m_actDelProject->setEnabled(false);
}

void TfrmVantrelMain::createMenus() {
  auto item = [this](QMenu* menu, const char* name, const QString& caption,
                     void (TfrmVantrelMain::*handler)()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("File1"));
  item(file, "Exit1", QStringLiteral("E&xit"), &TfrmVantrelMain::Exit1Click);

  QMenu* project = menuBar()->addMenu(QStringLiteral("Project"));
  project->setObjectName(QStringLiteral("Project1"));
  project->addAction(m_actNewApp);
  project->addAction(m_actLogon);
  project->addAction(m_actProjList);
  project->addSeparator();
  project->addAction(m_actDownloadProj);
  project->addAction(m_actDelProject);

  QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
  tools->setObjectName(QStringLiteral("Tools1"));
  tools->addAction(m_acTollery);
  tools->addAction(m_acSilver);

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("Help1"));
  item(help, "UsersGuide1", QStringLiteral("User's Guide"), &TfrmVantrelMain::UsersGuide1Click);
  help->addSeparator();
  item(help, "WebSite1", QStringLiteral("Web Site ..."), &TfrmVantrelMain::WebSite1Click);
  item(help, "EmailSupport1", QStringLiteral("Email Support ..."), &TfrmVantrelMain::EmailSupport1Click);
  item(help, "VideoTutorials1", QStringLiteral("Video Tutorials ..."),
       &TfrmVantrelMain::VideoTutorials1Click);
  help->addSeparator();
  item(help, "About1", QStringLiteral("&About ..."), &TfrmVantrelMain::About1Click);
}

// Makes a button that mirrors an action, so its caption may be shorter than the menu's, such as
// Download for Download Project. The icon, hint and enabled state are copied once here; after that
// the enabled state alone follows the action.
QToolButton* TfrmVantrelMain::addToolButton(QAction* action, const QString& caption,
                                            const QString& objectName) {
  auto* button = new QToolButton;
  button->setObjectName(objectName);
  button->setIcon(action->icon());
  button->setText(caption);
  // Actions without a hint show none.
  button->setToolTip(action->property(kHintProperty).toString());
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setIconSize(QSize(32, 32));
  button->setFixedWidth(124);
  button->setEnabled(action->isEnabled());
  connect(button, &QToolButton::clicked, action, &QAction::trigger);
  connect(action, &QAction::enabledChanged, button, &QToolButton::setEnabled);
  // Finds the toolbar by its object name, so createToolBar has to name it before adding the first
  // button. The toolbar takes ownership of the button.
  findChild<QToolBar*>(QStringLiteral("ToolBar1"))->addWidget(button);
  return button;
}

void TfrmVantrelMain::createToolBar() {
  auto* toolBar = addToolBar(QStringLiteral("Toolbar"));
  toolBar->setObjectName(QStringLiteral("ToolBar1"));
  toolBar->setMovable(false);
  toolBar->setIconSize(QSize(32, 32));
  addToolButton(m_actNewApp, m_actNewApp->text(), QStringLiteral("tbNew"));
  addToolButton(m_actLogon, m_actLogon->text(), QStringLiteral("tbLogon"));
  addToolButton(m_actProjList, m_actProjList->text(), QStringLiteral("tbProjects"));
  QToolButton* download =
      addToolButton(m_actDownloadProj, QStringLiteral("Download"), QStringLiteral("tbDownload"));
  auto* dropDown = new QMenu(download);
  dropDown->setObjectName(QStringLiteral("pmDownload"));
  dropDown->addAction(m_actDownloadProj);
  dropDown->addAction(m_mnuCopyUrl);
  download->setMenu(dropDown);
  // The button itself starts the download and its arrow opens the menu. Both are out of reach
  // while the download action is disabled, since the whole button is disabled with it.
  download->setPopupMode(QToolButton::MenuButtonPopup);
  addToolButton(m_actDelProject, QStringLiteral("Delete"), QStringLiteral("tbDelete"));
  addToolButton(m_acTollery, m_acTollery->text(), QStringLiteral("tbTollery"));
  addToolButton(m_acSilver, m_acSilver->text(), QStringLiteral("tbSilver"));
}

void TfrmVantrelMain::createStatusBar() {
  auto* note =
      new QLabel(QStringLiteral("Vista and Windows 7 users must run this application as Administrator. "));
  note->setObjectName(QStringLiteral("lblStatusNote"));
  note->setStyleSheet(QStringLiteral("color: maroon;"));
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  statusBar()->addWidget(note);
  auto* pane = new QLabel;
  pane->setObjectName(QStringLiteral("lblStatusPane"));
  statusBar()->addWidget(pane, 1);
}

// Creates the frame during construction, so m_frame is set before a command can run. The layout
// hands it to pnlMain, and pnlMain goes to the window as its central widget.
void TfrmVantrelMain::FormCreate() {
  auto* pnlMain = new QWidget;
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  auto* layout = new QVBoxLayout(pnlMain);
  layout->setContentsMargins(0, 0, 0, 0);
  m_frame = new TframeProjects(m_paths.folder, this);
  layout->addWidget(m_frame);
  setCentralWidget(pnlMain);
  // A failure to show the page is kept by the frame and picked up in FormShow, when there is a
  // window to show a message over.
  m_frame->ShowWelcomePage();
}

void TfrmVantrelMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Runs FormShow once: a restore from the taskbar is spontaneous, and a later show by the program
  // would otherwise move the window back to its stored placement and load the server address
  // again.
  if (event->spontaneous() || m_shownOnce) return;
  m_shownOnce = true;
  FormShow();
}

void TfrmVantrelMain::closeEvent(QCloseEvent* event) {
  // The placement is saved while the window is still open; the base handler accepts the event, and
  // Qt then hides the window.
  FormClose();
  QMainWindow::closeEvent(event);
}

void TfrmVantrelMain::FormShow() {
  m_formState.restore(*this);
  LoadServerAddress();
  m_frame->showWelcomeTab();
  // A welcome page that could not be shown is explained once the window is
  // up.
  if (const auto& problem = m_frame->WelcomePageProblem()) {
    // A zero timer fires from the event loop, after this show event has been dealt with. The text
    // is copied into the lambda because this method has returned by then.
    QTimer::singleShot(0, this, [this, message = *problem] { ExplainNotOpened(message, m_context.gui()); });
  }
}

// Runs at the first show, so the service address is looked up before the user can give a command.
// A non-empty report from the service layer is shown as an error; an empty one means there is
// nothing to tell.
void TfrmVantrelMain::LoadServerAddress() {
  TWebAppDataModule* const dataModule = m_context.dataModule();
  if (dataModule == nullptr) return;
  std::string key;
  try {
    key = dataModule->CipherKey();
  } catch (const std::exception&) {
    // Without a key the file's texts cannot be decrypted (an empty key text
    // would act as a key of zero bytes and give garbage): no service address.
    dataModule->SetServerHost({});
    dataModule->SetServerPort({});
    return;
  }
  std::string report;
  {
    WaitCursor busy;
    const std::string bootstrap = ini::Settings(m_paths.folder).serverUrlBootstrap();
    report = service::LoadServerAddress(dataModule->session(), bootstrap, m_paths.folder, key,
                                        ini::programFile().filename().string(), dataModule->ServiceOptions());
  }
  if (TGUI* gui = m_context.gui(); !report.empty() && gui != nullptr)
    gui->ShowMessageDialog(report, mtError, mbOK);
}

void TfrmVantrelMain::FormClose() { m_formState.save(*this); }

// Setting the action is enough: the menu entry is the same action and the toolbar button follows
// its enabledChanged signal.
void TfrmVantrelMain::SetDownloadEnabled(bool enabled) { m_actDownloadProj->setEnabled(enabled); }

void TfrmVantrelMain::SetDeleteEnabled(bool enabled) { m_actDelProject->setEnabled(enabled); }

void TfrmVantrelMain::SessionEnded() {
  m_frame->ClearProjects();
  SetDownloadEnabled(false);
  SetDeleteEnabled(false);
}

// Looks at the session id, not at how the logon dialog was closed. If the user cancels while an
// earlier session is still held, the list is refreshed with that session; without one nothing
// happens and the tab stays.
void TfrmVantrelMain::refreshProjectsWhenSession() {
  TWebAppDataModule* const dataModule = m_context.dataModule();
  if (dataModule == nullptr || dataModule->SessionID().empty()) return;
  try {
    WaitCursor busy;
    m_frame->RefreshProjects();
  } catch (const std::exception& e) {
    // Failures other than the service's (those the refresh swallows).
    ShowException(e.what());
    // Keeps the current tab after a reported failure. Failures that RefreshProjects swallows go on
    // to the projects tab.
    return;
  }
  m_frame->showProjectsTab();
}

void TfrmVantrelMain::actNewAppExecute() {
  if (TfrmAppWiz* wizard = m_context.appWiz()) execOwnedBy(*wizard, this);
  // Done however the wizard was closed, and even without one. The tab is switched first, so it is
  // in front even if the refresh below finds no session.
  m_frame->showProjectsTab();
  actProjListExecute();
}

// Opens the dialog even when there is a session, so the user can log on again under another id;
// actProjListExecute asks for a logon only without one.
void TfrmVantrelMain::actLogonExecute() {
  if (TfrmVantrelLogin* logon = m_context.vantrelLogin()) execOwnedBy(*logon, this);
  refreshProjectsWhenSession();
}

void TfrmVantrelMain::actProjListExecute() {
  TWebAppDataModule* const dataModule = m_context.dataModule();
  const bool hasSession = dataModule != nullptr && !dataModule->SessionID().empty();
  TfrmVantrelLogin* const logon = m_context.vantrelLogin();
  if (!hasSession && logon != nullptr) execOwnedBy(*logon, this);
  refreshProjectsWhenSession();
}

// The session id in the address is the one held with the selected project, not the data module's
// current one.
std::optional<std::string> TfrmVantrelMain::selectedDownloadUrl() const {
  if (m_frame == nullptr) return std::nullopt;
  const auto selected = m_frame->selectedProject();
  if (!selected) return std::nullopt;
  return service::ProjectDownloadUrl(ini::Settings(m_paths.folder).downloadBase(), selected->databaseName,
                                     selected->sessionId);
}

void TfrmVantrelMain::actDownloadProjExecute() {
  // This test is also what allows the dereference below: selectedDownloadUrl returns nothing just
  // when the frame or the selection is missing.
  if (m_frame == nullptr || !m_frame->selectedProject()) return;
  const ini::Settings settings(m_paths.folder);
  // Without a download base the address would be a bare path.
  const std::string address = settings.downloadBase().empty() ? std::string() : *selectedDownloadUrl();
  OpenAddressOrExplain("the project download", address, {"DownloadBase", settings.FileName()},
                       m_context.gui());
}

void TfrmVantrelMain::mnuCopyUrlClick() {
  if (const auto url = selectedDownloadUrl())
    QApplication::clipboard()->setText(QString::fromStdString(*url));
}

void TfrmVantrelMain::actDelProjectExecute() {
  if (m_frame == nullptr) return;
  const auto selected = m_frame->selectedProject();
  if (!selected) return;
  TGUI* const gui = m_context.gui();
  // Anything but Yes leaves the project alone, and so does a missing message module, since nobody
  // can then confirm.
  if (gui == nullptr || gui->ShowMessageDialog("Are you sure you want to delete the selected project?",
                                               mtConfirmation, mbYesNo, 0, this) != mrYes) {
    return;
  }
  TWebAppDataModule* const dataModule = m_context.dataModule();
  if (dataModule == nullptr) return;
  try {
    WaitCursor busy;
    service::DeleteProject(dataModule->session(), dataModule->CipherKey(), selected->sessionId,
                           dataModule->ServiceOptions());
  } catch (const service::ServiceCallError& failure) {
    // There is no return here: after a failed service call the list is still read again, so it
    // shows what the service holds. Other failures return below and leave the list as it is.
    ShowServiceFailure(gui, ServiceFailureText(failure, dataModule->ServiceAddress()), this);
  } catch (const std::exception& e) {
    ShowException(e.what());
    return;
  }
  actProjListExecute();
  // Comes after the refresh, so both commands end up disabled whatever the refresh left behind.
  SetDownloadEnabled(false);
  SetDeleteEnabled(false);
}

void TfrmVantrelMain::acTolleryExecute() {
  // A context without this window makes the command do nothing.
  if (TfrmTolleryMain* tool = m_context.tolleryMain()) execOwnedBy(*tool, this);
}

void TfrmVantrelMain::acSilverExecute() {
  if (TfrmBrenvale* tool = m_context.brenvale()) execOwnedBy(*tool, this);
}

// close runs closeEvent, so leaving by the menu saves the placement just as the title bar button
// does.
void TfrmVantrelMain::Exit1Click() { close(); }

void TfrmVantrelMain::UsersGuide1Click() {
  OpenFileOrExplain("the User's Guide", m_paths.folder / "Help" / "vordex_guide.chm", m_context.gui());
}

void TfrmVantrelMain::WebSite1Click() {
  const ini::Settings settings(m_paths.folder);
  OpenAddressOrExplain("the web site", settings.makerWebUrl(), {"MakerWebUrl", settings.FileName()},
                       m_context.gui());
}

void TfrmVantrelMain::EmailSupport1Click() {
  const ini::Settings settings(m_paths.folder);
  const std::string mail = settings.makerMailUrl();
  // An empty setting stays empty; with the prefix it would become the text mailto: and no longer
  // count as a missing address.
  OpenAddressOrExplain("the support mail address", mail.empty() ? mail : "mailto:" + mail,
                       {"MakerMailUrl", settings.FileName()}, m_context.gui());
}

void TfrmVantrelMain::VideoTutorials1Click() {
  const ini::Settings settings(m_paths.folder);
  OpenAddressOrExplain("the video tutorials", settings.makerVideoUrl(),
                       {"MakerVideoUrl", settings.FileName()}, m_context.gui());
}

void TfrmVantrelMain::About1Click() {
  if (TOrvix* about = m_context.orvix()) execOwnedBy(*about, this);
}

}  // namespace quillmar::ui
