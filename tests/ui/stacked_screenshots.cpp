// The pictures of the wizard's dialogs over the wizard. They are taken from
// the screen (the X server's root window) while the windows are up, so they
// show what the window manager stacks on top, as a person sees it; a picture
// of one window alone could not show that. The windows are worked by a
// sequence of steps, each waiting for a window to become the active modal
// window, because each dialog is modal and holds the caller until it closes.
#include "stacked_screenshots.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "screenshot_files.h"
#include "test_program.h"
#include "ui/frm_app_wiz.h"
#include "ui/frm_login.h"
#include "ui/frm_vantrel_login.h"
#include "ui/frm_vantrel_main.h"
#include "ui/web_app_data_module.h"
#include "codegen/wizard_names.h"

namespace quillmar::screenshots {
namespace {

namespace ui = quillmar::ui;

// The session id the service logon is taken to have given.
constexpr const char* kSession = "SCREENSHOT";

// One step: the window it waits for, the picture taken of the screen while
// that window is up (none: no picture), and what is done with the window
// then (which may open further windows).
struct Step {
  std::function<bool(const QWidget&)> is;
  QString picture;
  std::function<void(QWidget&)> then;
};

std::function<bool(const QWidget&)> named(const char* name) {
  return [name = QString::fromLatin1(name)](const QWidget& window) { return window.objectName() == name; };
}

template <typename T>
T* control(const QWidget& window, const char* name) {
  T* widget = window.findChild<T*>(QString::fromLatin1(name));
  if (widget == nullptr) std::fprintf(stderr, "vordex_screenshots: no control %s\n", name);
  return widget;
}

void click(const QWidget& window, const char* button) {
  if (auto* found = control<QPushButton>(window, button)) found->click();
}

void reject(QWidget& window) {
  if (auto* dialog = qobject_cast<QDialog*>(&window)) dialog->reject();
}

// Lets the window manager map, frame and stack the window and the program
// draw it.
void settle(const QWidget& window) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 5000 &&
         (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  QEventLoop pause;
  QTimer::singleShot(500, &pause, &QEventLoop::quit);
  pause.exec();
}

// The screen around the main window, which the wizard and its dialogs lie
// over.
bool saveScreen(const QDir& out, const QString& name) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = quillmar::testing::program().mainWindow()->frameGeometry().adjusted(-12, -12, 12, 12) &
                     screen->geometry();
  return writePng(screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()), out, name);
}

// Runs the steps as their windows come up. A window that no step waits for
// is reported and closed, so that the program never waits for a person.
class Sequence {
 public:
  Sequence(std::vector<Step> steps, QDir out) : m_steps(steps.begin(), steps.end()), m_out(std::move(out)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start(20);
  }

  bool succeeded() const { return m_steps.empty() && m_ok; }

 private:
  void poll() {
    if (m_busy) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    if (m_steps.empty() || !m_steps.front().is(*modal)) {
      if (++m_waited < 500) return;
      std::fprintf(stderr, "vordex_screenshots: unexpected window %s (%s)\n", qPrintable(modal->objectName()),
                   qPrintable(modal->windowTitle()));
      m_ok = false;
      m_waited = 0;
      run(modal, {nullptr, {}, reject});
      return;
    }
    m_waited = 0;
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    run(modal, std::move(step));
  }

  // Outside the timer's own call: a step may open a modal window.
  void run(QWidget* modal, Step step) {
    m_busy = true;
    QTimer::singleShot(0, [this, window = QPointer<QWidget>(modal), step = std::move(step)] {
      if (window != nullptr && !step.picture.isEmpty()) {
        settle(*window);
        m_ok = saveScreen(m_out, step.picture) && m_ok;
      }
      m_busy = false;
      if (window != nullptr && step.then) step.then(*window);
    });
  }

  std::deque<Step> m_steps;
  QDir m_out;
  QTimer m_timer;
  bool m_busy = false;
  bool m_ok = true;
  int m_waited = 0;
};

}  // namespace

bool saveDialogsOverWizard(const QDir& out) {
  if (quillmar::testing::program().mainWindow() == nullptr ||
      quillmar::testing::program().appWiz() == nullptr ||
      quillmar::testing::program().dataModule() == nullptr)
    return false;
  quillmar::testing::program().mainWindow()->move(40, 40);
  quillmar::testing::program().mainWindow()->show();
  settle(*quillmar::testing::program().mainWindow());
  // A service that cannot be reached: the logon fails with its message.
  quillmar::testing::program().dataModule()->SetServerHost("127.0.0.1");
  quillmar::testing::program().dataModule()->SetServerPort("1");
  ui::TfrmAppWiz& wizard = *quillmar::testing::program().appWiz();
  bool listed = false;
  const std::vector<Step> steps = {
      {named("frmLogin"),
       {},
       [](QWidget& login) {
         control<QComboBox>(login, "cbServerType")->setCurrentIndex(5);
         auto* sources = control<QComboBox>(login, "cbODBC");
         sources->setCurrentIndex(sources->findText(QStringLiteral("QuillmarSample")));
         click(login, "btnOK");
       }},
      {named("frmAppWiz"),
       {},
       [&](QWidget&) {
         auto* databases = control<QListWidget>(wizard, "lvDatabases");
         listed = databases->count() > 0;
         if (!listed) {
           std::fprintf(stderr,
                        "vordex_screenshots: the data source "
                        "QuillmarSample lists no database\n");
           wizard.reject();
           return;
         }
         databases->setCurrentRow(0);
         wizard.btnNextClick();
         wizard.btnEditUDDSClick();
       }},
      {named("frmUserDefData"), QStringLiteral("over_wizard_structure_editor.png"),
       [](QWidget& editor) { click(editor, "btnCancel"); }},
      {named("frmAppWiz"), {}, [&](QWidget&) { wizard.ReplaceString1Click(); }},
      {named("frmReplace"), QStringLiteral("over_wizard_replace.png"), reject},
      {named("frmAppWiz"), {}, [&](QWidget&) { wizard.RemoveString1Click(); }},
      {[](const QWidget& window) { return qobject_cast<const QInputDialog*>(&window) != nullptr; },
       QStringLiteral("over_wizard_remove_string.png"), reject},
      {named("frmAppWiz"), {}, [&](QWidget&) { wizard.btnSubmitClick(); }},
      {named("frmVantrelLogin"), QStringLiteral("over_wizard_service_logon.png"),
       [](QWidget& logon) {
         control<QLineEdit>(logon, "edtUserID")->setText(QStringLiteral("newcomer@example.com"));
         control<QLineEdit>(logon, "edtPassword")->setText(QStringLiteral("secret"));
         click(logon, "btnOK");
       }},
      {named("MessageDialog"), QStringLiteral("over_wizard_service_logon_failure.png"),
       [](QWidget& box) { qobject_cast<QMessageBox*>(&box)->buttons().value(0)->click(); }},
      {named("frmVantrelLogin"),
       {},
       [](QWidget& logon) {
         // As if the logon had succeeded: the submission goes on.
         quillmar::testing::program().dataModule()->SetUID("1");
         quillmar::testing::program().dataModule()->SetSID(kSession);
         reject(logon);
       }},
      {named("frmProjOptions"), QStringLiteral("over_wizard_project_options.png"),
       [](QWidget& options) { click(options, "btnCancel"); }},
      {named("frmAppWiz"),
       {},
       [&](QWidget&) {
         // The submission's document is not left in the program folder.
         std::error_code ignored;
         std::filesystem::remove(quillmar::codegen::ProjectDocumentPath(wizard.ProjectsFolder(),
                                                                        wizard.DatabaseName() + kSession),
                                 ignored);
         quillmar::testing::program().dataModule()->SetSID("");
         wizard.reject();
       }},
      // After the wizard the main window asks for a logon to list the
      // projects.
      {named("frmVantrelLogin"), {}, reject},
  };
  Sequence sequence(steps, out);
  quillmar::testing::program().mainWindow()->actNewAppExecute();
  quillmar::testing::program().mainWindow()->hide();
  return listed && sequence.succeeded();
}

}  // namespace quillmar::screenshots
