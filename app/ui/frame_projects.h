// The frame inside the main window: a page control with the tabs "Projects"
// (the user's projects on the online service) and "Welcome" (the local page
// "AppHelp/index.html" of the program folder).
#pragma once

#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>

#include "open_or_explain.h"
#include "service/kestrin_records.h"

class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace quillmar::ui {

class AppContext;
class TfrmVantrelMain;

// Columns of the project list. The caption column shows the status image;
// sub-item n is column n + 1. The session id and the status are sub-items
// without a column of their own (hidden columns).
enum ProjectColumn {
  kColumnImage = 0,
  kColumnDatabase = 1,
  kColumnDateSubmitted = 2,
  kColumnCodeOption = 3,
  kColumnComments = 4,
  kColumnSessionId = 5,
  kColumnStatus = 6,
  kProjectColumnCount = 7,
};

// The text of the "Code Option" cell: "Free", "Full", "Professional" for 0 to
// 2, empty for any other code type.
QString codeOptionText(int codeType);

// The text of the "Date Submitted" cell: the date and time in the user's
// regional short format; empty for a record without a date (absent, or
// valid not 1). Throws service::DateConversionError when the members form
// no date and time.
QString submittedText(const std::optional<service::date_t>& date);

// The row of the selected project, as the project list holds it.
struct SelectedProject {
  std::string databaseName;  // sub-item 0
  std::string sessionId;     // sub-item 4
  std::string status;        // sub-item 5
};

class TframeProjects : public QWidget {
 public:
  TframeProjects(const std::filesystem::path& programFolder, TfrmVantrelMain* mainWindow,
                 QWidget* parent = nullptr);

  // Loads the Welcome page. A page that is missing or cannot be read leaves
  // the tab empty; WelcomePageProblem() then holds the message that says so
  // (the main window shows it once it is up).
  void ShowWelcomePage();
  const std::optional<NotOpenedMessage>& WelcomePageProblem() const noexcept { return m_welcomeProblem; }

  // Refills the list from the online service: every project of the session
  // (at most 512). A service fault, a transport or a conversion failure ends
  // the refresh with the list empty and shows the communication-failure
  // message with what failed, once; any other failure (a date that forms no
  // date, no cipher key) goes to the caller after the rows added before it.
  // The list is repainted again on every way out.
  void RefreshProjects();

  // Adds one row per record, in order, with the cells and status image of the
  // list. Throws service::DateConversionError at a record whose date forms no
  // date; the rows before it stay.
  void AddProjectRows(const service::ArrayOfproject_t& projects);

  // Removes every row (the list of a start, before any refresh).
  void ClearProjects();

  // Selection changes: a selected row enables Download when its status is
  // "1" and Delete always; no selection disables both.
  void lvProjectsSelectItem();

  // The selected row, or nothing.
  std::optional<SelectedProject> selectedProject() const;

  void showProjectsTab();
  void showWelcomeTab();

  QTabWidget* pageControl() const noexcept { return m_pageControl; }
  QTreeWidget* projectList() const noexcept { return m_lvProjects; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The image of status 0 (submitted), 1 (built, ready to download) or 2,
  // made when the first row needs it: the first picture of the window shows
  // no rows.
  const QIcon& statusImage(int status);
  // The main window's context; without a main window, the detached one.
  AppContext& context() const;

  std::filesystem::path m_programFolder;
  TfrmVantrelMain* m_mainWindow;
  QTabWidget* m_pageControl;
  QTreeWidget* m_lvProjects;
  QTextBrowser* m_welcome;
  std::optional<NotOpenedMessage> m_welcomeProblem;
  QIcon m_statusImages[3];
};

}  // namespace quillmar::ui
