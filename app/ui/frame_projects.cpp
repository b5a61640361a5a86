#include "frame_projects.h"

#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <system_error>

namespace quillmar::ui {

TframeProjects::TframeProjects(const std::filesystem::path& programFolder, QWidget* parent)
    : QWidget(parent),
      m_programFolder(programFolder),
      m_pageControl(new QTabWidget(this)),
      m_projectsTab(new QWidget),
      m_welcome(new QTextBrowser) {
  setObjectName(QStringLiteral("frameProjects"));
  m_pageControl->setObjectName(QStringLiteral("pgcProjects"));
  m_projectsTab->setObjectName(QStringLiteral("tsProjects"));
  m_welcome->setObjectName(QStringLiteral("wbWelcome"));
  m_welcome->setOpenExternalLinks(true);
  m_pageControl->addTab(m_projectsTab, QStringLiteral("Projects"));
  m_pageControl->addTab(m_welcome, QStringLiteral("Welcome"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_pageControl);
}

void TframeProjects::ShowWelcomePage() {
  const auto page = m_programFolder / "AppHelp" / "index.html";
  std::error_code error;
  if (!std::filesystem::is_regular_file(page, error)) return;
  m_welcome->setSource(QUrl::fromLocalFile(QString::fromStdString(page.string())));
}

void TframeProjects::showProjectsTab() { m_pageControl->setCurrentIndex(0); }

void TframeProjects::showWelcomeTab() { m_pageControl->setCurrentIndex(1); }

}  // namespace quillmar::ui
