// A reference for the start-up benchmark: vordex's main window as it first
// shows (menus, the toolbar's seven buttons, the tab pages with the welcome
// page open, the status bar note), built with Qt alone: no settings, no data
// module, no other window. What it costs over the minimal program is what Qt
// takes to draw that picture; what vordex costs over it is the program's own.
// Like vordex under QUILLMAR_EXIT_AFTER_FIRST_PAINT=1 it prints
// "first paint: <title>" right after the window's first paint and ends.
//
//   startup_same_window <welcome page>
//
// Exits with status 1, printing why, when the welcome page shows no text:
// a window without it would be a cheaper picture than vordex's.
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>

#include "first_paint_exit.h"

namespace {

// The toolbar picture at 32 pixels: Qt's built-in 32-pixel image where the
// style has one, else the style's image scaled up, as vordex shows it.
QIcon toolIcon(const QStyle& style, QStyle::StandardPixmap which, const char* builtIn) {
  if (builtIn != nullptr) {
    const QString file = QStringLiteral(":/qt-project.org/styles/commonstyle/images/") +
                         QLatin1String(builtIn) + QStringLiteral("-32.png");
    if (QFile::exists(file)) return QIcon(file);
  }
  QPixmap pixmap = style.standardIcon(which).pixmap(32, 32);
  if (pixmap.width() < 32) pixmap = pixmap.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return QIcon(pixmap);
}

// The offscreen platform notes, once per run, that it keeps no size hints;
// the note would fill the benchmark's log. Every other message passes.
QtMessageHandler g_defaultHandler = nullptr;
void dropSizeHintNote(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message == QLatin1String("This plugin does not support propagateSizeHints()")) return;
  g_defaultHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  g_defaultHandler = qInstallMessageHandler(dropSizeHintNote);
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: startup_same_window <welcome page>\n");
    return 2;
  }
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Quillmar"));
  window.resize(917, 700);

  QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("E&xit"));
  QMenu* project = window.menuBar()->addMenu(QStringLiteral("Project"));
  project->addAction(QStringLiteral("New ..."));
  window.menuBar()->addMenu(QStringLiteral("&Tools"))->addAction(QStringLiteral("Tollery ..."));
  window.menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About ..."));

  QToolBar* toolBar = window.addToolBar(QStringLiteral("Toolbar"));
  toolBar->setMovable(false);
  toolBar->setIconSize(QSize(32, 32));
  struct Button {
    const char* text;
    QStyle::StandardPixmap icon;
    const char* builtIn;
    bool enabled;
  };
  const Button buttons[] = {
      {"New ...", QStyle::SP_FileDialogNewFolder, "newdirectory", true},
      {"Logon ...", QStyle::SP_ComputerIcon, nullptr, true},
      {"Projects", QStyle::SP_BrowserReload, nullptr, true},
      {"Download", QStyle::SP_ArrowDown, "down", false},
      {"Delete", QStyle::SP_TrashIcon, "trash", false},
      {"Tollery ...", QStyle::SP_FileDialogDetailedView, "viewdetailed", true},
      {"Silverlight ...", QStyle::SP_DesktopIcon, nullptr, true},
  };
  for (const Button& spec : buttons) {
    auto* button = new QToolButton;
    button->setIcon(toolIcon(*window.style(), spec.icon, spec.builtIn));
    button->setText(QString::fromLatin1(spec.text));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    button->setFixedWidth(124);
    button->setEnabled(spec.enabled);
    if (spec.icon == QStyle::SP_ArrowDown) {
      button->setMenu(new QMenu(button));
      button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    toolBar->addWidget(button);
  }

  auto* note =
      new QLabel(QStringLiteral("Vista and Windows 7 users must run this application as Administrator. "));
  note->setStyleSheet(QStringLiteral("color: maroon;"));
  window.statusBar()->addWidget(note);
  window.statusBar()->addWidget(new QLabel, 1);

  auto* tabs = new QTabWidget;
  tabs->setTabPosition(QTabWidget::South);
  tabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { width: 96px; }"));
  auto* list = new QTreeWidget;
  list->setColumnCount(7);
  list->setHeaderLabels({QString(), QStringLiteral("Database"), QStringLiteral("Date Submitted"),
                         QStringLiteral("Code Option"), QStringLiteral("Comments"), QString(), QString()});
  auto* welcome = new QTextBrowser;
  tabs->addTab(list, QStringLiteral("Projects"));
  tabs->addTab(welcome, QStringLiteral("Welcome"));
  welcome->setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
  if (welcome->toPlainText().trimmed().isEmpty()) {
    std::fprintf(stderr, "startup_same_window: the welcome page %s shows no text\n", argv[1]);
    return 1;
  }
  tabs->setCurrentIndex(1);
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tabs);
  window.setCentralWidget(central);

  window.installEventFilter(new FirstPaintExit(&window));
  window.show();
  return QApplication::exec();
}
