#include "startup.h"

#include <QApplication>
#include <cstdio>

#include "cipher/cipher_key_setting.h"
#include "first_paint.h"
#include "frm_vantrel_main.h"
#include "web_app_data_module.h"

namespace quillmar::ui {

void warnWhenSettingsExposed(const std::filesystem::path& programFolder) {
  const auto warning = cipher::settingsFileExposure(programFolder / cipher::kSettingsFileName);
  if (!warning) return;
  TWebAppDataModule::LogMessage(*warning);
  std::fprintf(stderr, "%s\n", warning->c_str());
  std::fflush(stderr);
}

Startup::Startup(ProgramPaths paths) : m_context(std::move(paths)) {
  QCoreApplication::setApplicationName(
      QString::fromLatin1(kApplicationTitle.data(), static_cast<qsizetype>(kApplicationTitle.size())));
  warnWhenSettingsExposed(m_context.paths().folder);
}

int Startup::Run() {
  TfrmVantrelMain* main = m_context.mainWindow();
  if (main == nullptr) return 1;
  whenFirstPainted(*main, [this, main] {
    if (exitAfterFirstPaintRequested()) {
      // For start-up measurements: say what was painted, then end as the
      // program ends when its main window closes, without the closing's work.
      std::printf("first paint: %s\n", main->windowTitle().toUtf8().constData());
      std::fflush(stdout);
      QCoreApplication::exit(0);
      return;
    }
    CreateObjects();
  });
  main->show();
  return QApplication::exec();
}

int runProgram() {
  Startup startup(ProgramPaths::ofRunningProgram());
  startup.CreateFirstPaintObjects();
  return startup.Run();
}

}  // namespace quillmar::ui
