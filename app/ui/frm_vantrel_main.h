// The main window: the Project, Tools and Help commands as menus and a
// toolbar, the project list frame, and a status bar with a fixed note. Its
// placement is kept in section "GUI" of the program ini file.
#pragma once

#include <QMainWindow>
#include <optional>
#include <string>

#include "form_state.h"
#include "program_paths.h"

class QAction;
class QToolButton;

namespace quillmar::ui {

class AppContext;
class TframeProjects;

class TfrmVantrelMain : public QMainWindow {
 public:
  static constexpr int kDesignWidth = 917;
  static constexpr int kDesignHeight = 700;
  static constexpr int kMinimumWidth = 900;
  static constexpr int kMinimumHeight = 700;

  // The windows and modules it uses come from the context.
  explicit TfrmVantrelMain(AppContext& context);

  AppContext& context() const noexcept { return m_context; }

  void SetDownloadEnabled(bool enabled);
  void SetDeleteEnabled(bool enabled);

  // The session with the online service has ended: the window shows what it
  // shows at a start without one, an empty project list with Download and
  // Delete disabled. The tab shown stays as it is.
  void SessionEnded();

  TframeProjects* frameProjects() const noexcept { return m_frame; }

  // Command handlers.
  void actNewAppExecute();
  void actLogonExecute();
  void actProjListExecute();
  void actDownloadProjExecute();
  void mnuCopyUrlClick();
  void actDelProjectExecute();
  void acTolleryExecute();
  void acSilverExecute();
  void Exit1Click();
  void UsersGuide1Click();
  void WebSite1Click();
  void EmailSupport1Click();
  void VideoTutorials1Click();
  void About1Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void FormClose();
  // Sets the online service's host and port from the server-address file
  // named by the bootstrap address setting; reports nothing whatever fails.
  void LoadServerAddress();
  // The download address of the selected project, or nothing without a
  // selection.
  std::optional<std::string> selectedDownloadUrl() const;
  void createActions();
  void createMenus();
  void createToolBar();
  void createStatusBar();
  QToolButton* addToolButton(QAction* action, const QString& caption, const QString& objectName);
  void refreshProjectsWhenSession();

  AppContext& m_context;
  ProgramPaths m_paths;
  FormState m_formState;
  TframeProjects* m_frame = nullptr;
  bool m_shownOnce = false;

  QAction* m_actNewApp = nullptr;
  QAction* m_actLogon = nullptr;
  QAction* m_actProjList = nullptr;
  QAction* m_actDownloadProj = nullptr;
  QAction* m_mnuCopyUrl = nullptr;
  QAction* m_actDelProject = nullptr;
  QAction* m_acTollery = nullptr;
  QAction* m_acSilver = nullptr;
};

}  // namespace quillmar::ui
