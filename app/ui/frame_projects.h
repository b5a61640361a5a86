// The frame inside the main window: a page control with the tabs "Projects"
// (the user's projects on the online service) and "Welcome" (the local page
// "AppHelp/index.html" of the program folder).
#pragma once

#include <QWidget>
#include <filesystem>

class QTabWidget;
class QTextBrowser;

namespace quillmar::ui {

class TframeProjects : public QWidget {
 public:
  TframeProjects(const std::filesystem::path& programFolder, QWidget* parent = nullptr);

  // Loads the Welcome page; a missing page leaves the tab empty, unreported.
  void ShowWelcomePage();

  // Fills the project list from the online service. The list and its
  // service calls come with the online-service client; until then the
  // Projects tab stays empty and there is nothing to refresh.
  void RefreshProjects() {}

  void showProjectsTab();
  void showWelcomeTab();

  QTabWidget* pageControl() const noexcept { return m_pageControl; }

 private:
  std::filesystem::path m_programFolder;
  QTabWidget* m_pageControl;
  QWidget* m_projectsTab;
  QTextBrowser* m_welcome;
};

}  // namespace quillmar::ui
