#include "frame_projects.h"

#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <chrono>
#include <system_error>

#include "app_context.h"
#include "frm_vantrel_main.h"
#include "service/date_conversion.h"
#include "service/service_errors.h"
#include "service/service_session.h"
#include "service_failure.h"
#include "web_app_data_module.h"
#include "widget_switched_off.h"

namespace quillmar::ui {
namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

QString codeOptionText(int codeType) {
  switch (codeType) {
    case 0:
      return QStringLiteral("Free");
    case 1:
      return QStringLiteral("Full");
    case 2:
      return QStringLiteral("Professional");
    default:
      return {};
  }
}

QString submittedText(const std::optional<service::date_t>& date) {
  if (!date) return {};
  const auto value = service::DateTToDateTime(*date);
  if (!value) return {};
  const auto days = std::chrono::floor<std::chrono::days>(*value);
  const std::chrono::year_month_day ymd{days};
  const std::chrono::hh_mm_ss<std::chrono::seconds> time{*value - days};
  const QDateTime shown(
      QDate(static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))),
      QTime(static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
            static_cast<int>(time.seconds().count())));
  return QLocale::system().toString(shown, QLocale::ShortFormat);
}

TframeProjects::TframeProjects(const std::filesystem::path& programFolder, TfrmVantrelMain* mainWindow,
                               QWidget* parent)
    : QWidget(parent),
      m_programFolder(programFolder),
      m_mainWindow(mainWindow),
      m_pageControl(new QTabWidget(this)),
      m_lvProjects(new QTreeWidget),
      m_welcome(new QTextBrowser) {
  setObjectName(QStringLiteral("frameProjects"));
  m_pageControl->setObjectName(QStringLiteral("pgcProjects"));
  m_pageControl->setTabPosition(QTabWidget::South);
  // On the tab bar alone: a style sheet on the tab widget would also put
  // every page's widgets under the style-sheet style, which the first paint
  // pays for, while the tabs look the same either way.
  m_pageControl->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { width: 96px; }"));
  m_lvProjects->setObjectName(QStringLiteral("lvProjects"));
  m_welcome->setObjectName(QStringLiteral("wbWelcome"));
  // Links to other local pages open in the tab; any other address goes to
  // the desktop, and one it cannot open is explained.
  m_welcome->setOpenLinks(false);
  connect(m_welcome, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
    if (link.isLocalFile() || link.isRelative()) {
      m_welcome->setSource(link);
    } else {
      OpenUrlOrExplain("the link of the welcome page", link, context().gui());
    }
  });

  auto* projectsTab = new QWidget;
  projectsTab->setObjectName(QStringLiteral("tsProjects"));
  auto* projectsLayout = new QVBoxLayout(projectsTab);
  projectsLayout->setContentsMargins(0, 0, 0, 0);
  projectsLayout->addWidget(m_lvProjects);
  auto* helpTab = new QWidget;
  helpTab->setObjectName(QStringLiteral("tsHelp"));
  auto* helpLayout = new QVBoxLayout(helpTab);
  helpLayout->setContentsMargins(0, 0, 0, 0);
  helpLayout->addWidget(m_welcome);
  m_pageControl->addTab(projectsTab, QStringLiteral("Projects"));
  m_pageControl->addTab(helpTab, QStringLiteral("Welcome"));

  // Report view: read-only, whole rows, one selection that stays visible when
  // the list loses focus, grid lines, header clicks doing nothing.
  m_lvProjects->setColumnCount(kProjectColumnCount);
  m_lvProjects->setHeaderLabels({QString(), QStringLiteral("Database"), QStringLiteral("Date Submitted"),
                                 QStringLiteral("Code Option"), QStringLiteral("Comments"), QString(),
                                 QString()});
  const int widths[] = {32, 200, 200, 200, 196};
  for (int column = 0; column < 5; ++column) m_lvProjects->setColumnWidth(column, widths[column]);
  // Before the columns are hidden: a header that stretched its last section
  // when it was hidden keeps counting that section's width, and the list
  // then scrolls sideways although its columns fit.
  m_lvProjects->header()->setStretchLastSection(false);
  m_lvProjects->setColumnHidden(kColumnSessionId, true);
  m_lvProjects->setColumnHidden(kColumnStatus, true);
  m_lvProjects->setRootIsDecorated(false);
  m_lvProjects->setItemsExpandable(false);
  m_lvProjects->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_lvProjects->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_lvProjects->setSelectionMode(QAbstractItemView::SingleSelection);
  m_lvProjects->setSortingEnabled(false);
  m_lvProjects->header()->setSectionsClickable(false);
  m_lvProjects->header()->setSectionsMovable(false);
  m_lvProjects->setIconSize(QSize(16, 16));
  QPalette palette = m_lvProjects->palette();
  for (const auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  }
  m_lvProjects->setPalette(palette);
  // Grid lines come from a style sheet, set when the list is first shown
  // (eventFilter): the window opens on the Welcome page, and a style sheet
  // costs the list's polish at once.
  m_lvProjects->installEventFilter(this);

  connect(m_lvProjects, &QTreeWidget::itemSelectionChanged, this, [this] { lvProjectsSelectItem(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_pageControl);
}

bool TframeProjects::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_lvProjects && event->type() == QEvent::Show) {
    m_lvProjects->removeEventFilter(this);
    // Before the list's first paint. An item rule of a style sheet replaces
    // the style's own item drawing, the selected state's background
    // included: the selected state gets its own rule, or the highlighted
    // text would stand on the plain background.
    m_lvProjects->setStyleSheet(
        QStringLiteral("QTreeView::item { border-right: 1px solid palette(midlight); "
                       "border-bottom: 1px solid palette(midlight); }"
                       "QTreeView::item:selected { background: palette(highlight); "
                       "color: palette(highlighted-text); }"));
  }
  return QWidget::eventFilter(watched, event);
}

void TframeProjects::ShowWelcomePage() {
  const auto page = m_programFolder / "AppHelp" / "index.html";
  m_welcomeProblem.reset();
  std::error_code error;
  if (!std::filesystem::is_regular_file(page, error)) {
    m_welcomeProblem = MissingFileMessage("the welcome page", page);
    return;
  }
  QFile file(QString::fromStdString(page.string()));
  if (!file.open(QIODevice::ReadOnly)) {
    m_welcomeProblem = UnreadableFileMessage("the welcome page", page, file.errorString().toStdString());
    return;
  }
  m_welcome->setSource(QUrl::fromLocalFile(QString::fromStdString(page.string())));
}

const QIcon& TframeProjects::statusImage(int status) {
  static constexpr QStyle::StandardPixmap kImages[3] = {
      QStyle::SP_FileDialogInfoView, QStyle::SP_DialogApplyButton, QStyle::SP_MessageBoxWarning};
  QIcon& image = m_statusImages[status];
  if (image.isNull()) image = style()->standardIcon(kImages[status]);
  return image;
}

void TframeProjects::AddProjectRows(const service::ArrayOfproject_t& projects) {
  for (const service::project_t& project : projects) {
    const QString submitted = submittedText(project.d_DateCreated);
    auto* row = new QTreeWidgetItem;
    row->setText(kColumnDatabase, text(project.sz_DatabaseName));
    row->setText(kColumnDateSubmitted, submitted);
    row->setText(kColumnCodeOption, codeOptionText(project.i_CodeType));
    row->setText(kColumnComments, QString());
    row->setText(kColumnSessionId, text(project.sz_SID));
    row->setText(kColumnStatus, QString::number(project.i_Status));
    if (project.i_Status >= 0 && project.i_Status <= 2)
      row->setIcon(kColumnImage, statusImage(project.i_Status));
    m_lvProjects->addTopLevelItem(row);
  }
}

void TframeProjects::ClearProjects() { m_lvProjects->clear(); }

void TframeProjects::RefreshProjects() {
  std::optional<std::string> failure;
  {
    UpdatesLocked locked(*m_lvProjects);
    m_lvProjects->clear();
    TWebAppDataModule* const dataModule = context().dataModule();
    if (dataModule == nullptr) return;
    service::ArrayOfproject_t projects;
    try {
      projects =
          service::GetProjects(dataModule->session(), dataModule->CipherKey(), dataModule->ServiceOptions());
    } catch (const service::ServiceCallError& error) {
      failure = ServiceFailureText(error, dataModule->ServiceAddress());  // the list stays empty
    }
    if (!failure) AddProjectRows(projects);
  }
  // Shown once the list repaints again.
  if (failure) ShowServiceFailure(context().gui(), *failure, this);
}

AppContext& TframeProjects::context() const {
  return m_mainWindow != nullptr ? m_mainWindow->context() : AppContext::detached();
}

void TframeProjects::lvProjectsSelectItem() {
  if (m_mainWindow == nullptr) return;
  const auto selected = selectedProject();
  m_mainWindow->SetDownloadEnabled(selected && selected->status == "1");
  m_mainWindow->SetDeleteEnabled(selected.has_value());
}

std::optional<SelectedProject> TframeProjects::selectedProject() const {
  const QList<QTreeWidgetItem*> rows = m_lvProjects->selectedItems();
  if (rows.isEmpty()) return std::nullopt;
  const QTreeWidgetItem* row = rows.front();
  return SelectedProject{row->text(kColumnDatabase).toStdString(), row->text(kColumnSessionId).toStdString(),
                         row->text(kColumnStatus).toStdString()};
}

void TframeProjects::showProjectsTab() { m_pageControl->setCurrentIndex(0); }

void TframeProjects::showWelcomeTab() { m_pageControl->setCurrentIndex(1); }

}  // namespace quillmar::ui
