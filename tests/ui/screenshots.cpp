// Renders the main window, the about box and the database login dialog of
// the program to PNG files: vordex_screenshots <output folder>. Run on the
// offscreen platform by scripts/screenshots.sh. The windows are created by
// the program's own start-up in this program's folder (the build's program
// folder with the data files), shown, drawn and saved; nothing is written to
// the ini file.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <cstdio>

#include "ui/frame_projects.h"
#include "ui/frm_login.h"
#include "ui/frm_vantrel_main.h"
#include "ui/long_lived.h"
#include "ui/orvix.h"
#include "ui/startup.h"

namespace {

bool save(QWidget& window, const QDir& folder, const QString& name) {
  window.show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const QString file = folder.filePath(name);
  if (!window.grab().save(file, "PNG")) {
    std::fprintf(stderr, "vordex_screenshots: cannot write %s\n", qPrintable(file));
    return false;
  }
  std::printf("%s\n", qPrintable(file));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: vordex_screenshots <output folder>\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(folder.path())) return 1;

  namespace ui = quillmar::ui;
  ui::Startup startup(ui::ProgramPaths::ofRunningProgram());
  startup.CreateObjects();
  if (ui::frmVantrelMain == nullptr || ui::Orvix == nullptr || ui::frmLogin == nullptr) return 1;
  bool ok = save(*ui::frmVantrelMain, folder, QStringLiteral("main_window.png"));
  ok = save(*ui::Orvix, folder, QStringLiteral("about_box.png")) && ok;
  ok = save(*ui::frmLogin, folder, QStringLiteral("login_dialog.png")) && ok;
  return ok ? 0 : 1;
}
