#include "startup.h"

#include <QApplication>
#include <cstdio>
#include <stdexcept>

#include "cipher/cipher_key_setting.h"

#include "frm_app_wiz.h"
#include "frm_brenvale.h"
#include "frm_code_params.h"
#include "frm_login.h"
#include "frm_proj_options.h"
#include "frm_query_builder.h"
#include "frm_replace.h"
#include "frm_tollery_main.h"
#include "frm_user_def_data.h"
#include "frm_vantrel_login.h"
#include "frm_vantrel_main.h"
#include "gui.h"
#include "layout_dm.h"
#include "long_lived.h"
#include "orvix.h"
#include "pellmor_dm.h"
#include "web_app_data_module.h"

namespace quillmar::ui {

std::vector<std::string> createInOrder(const std::vector<CreationStep>& steps) {
  std::vector<std::string> created;
  for (const CreationStep& step : steps) {
    try {
      step.create();
      created.emplace_back(step.name);
    } catch (const std::exception& e) {
      ShowException(e.what());
    } catch (...) {
      ShowException("Unknown failure while creating " + std::string(step.name) + ".");
    }
  }
  return created;
}

// Owns the objects; the global references point into it.
struct Startup::Objects {
  std::unique_ptr<TfrmVantrelMain> main;
  std::unique_ptr<TfrmLogin> login;
  std::unique_ptr<TfrmAppWiz> appWiz;
  std::unique_ptr<TfrmUserDefData> userDefData;
  std::unique_ptr<TWebAppDataModule> dataModule;
  std::unique_ptr<TfrmReplace> replace;
  std::unique_ptr<TfrmVantrelLogin> vantrelLogin;
  std::unique_ptr<TfrmProjOptions> projOptions;
  std::unique_ptr<TOrvix> orvix;
  std::unique_ptr<TGUI> gui;
  std::unique_ptr<TfrmTolleryMain> tolleryMain;
  std::unique_ptr<TfrmQueryBuilder> queryBuilder;
  std::unique_ptr<TPellmorDM> pellmor;
  std::unique_ptr<TLayoutDM> layout;
  std::unique_ptr<TfrmBrenvale> brenvale;
  std::unique_ptr<TfrmCodeParams> codeParams;
};

namespace {

// Creates one object, keeps it and sets its global reference.
template <typename T, typename... Args>
void createInto(std::unique_ptr<T>& holder, T*& reference, Args&&... args) {
  holder = std::make_unique<T>(std::forward<Args>(args)...);
  reference = holder.get();
}

template <typename T>
void destroy(std::unique_ptr<T>& holder, T*& reference) {
  reference = nullptr;
  holder.reset();
}

}  // namespace

void warnWhenSettingsExposed(const std::filesystem::path& programFolder) {
  const auto warning = cipher::settingsFileExposure(programFolder / cipher::kSettingsFileName);
  if (!warning) return;
  TWebAppDataModule::LogMessage(*warning);
  std::fprintf(stderr, "%s\n", warning->c_str());
  std::fflush(stderr);
}

Startup::Startup(ProgramPaths paths) : m_paths(std::move(paths)), m_objects(std::make_unique<Objects>()) {
  QCoreApplication::setApplicationName(
      QString::fromLatin1(kApplicationTitle.data(), static_cast<qsizetype>(kApplicationTitle.size())));
  warnWhenSettingsExposed(m_paths.folder);
}

Startup::~Startup() {
  Objects& o = *m_objects;
  destroy(o.codeParams, frmCodeParams);
  destroy(o.brenvale, frmBrenvale);
  destroy(o.layout, LayoutDM);
  destroy(o.pellmor, PellmorDM);
  destroy(o.queryBuilder, frmQueryBuilder);
  destroy(o.tolleryMain, frmTolleryMain);
  destroy(o.gui, GUI);
  destroy(o.orvix, Orvix);
  destroy(o.projOptions, frmProjOptions);
  destroy(o.vantrelLogin, frmVantrelLogin);
  destroy(o.replace, frmReplace);
  destroy(o.dataModule, WebAppDataModule);
  destroy(o.userDefData, frmUserDefData);
  destroy(o.appWiz, frmAppWiz);
  destroy(o.login, frmLogin);
  destroy(o.main, frmVantrelMain);
}

const std::vector<std::string>& Startup::CreateObjects() {
  Objects& o = *m_objects;
  // Dialogs belong to the main window so that they are shown over it.
  const auto owner = [&o]() -> QWidget* { return o.main.get(); };
  // The Silverlight windows work on the page of the layout module.
  const auto layoutModule = []() -> TLayoutDM& {
    if (LayoutDM == nullptr) throw std::runtime_error("The Silverlight page module was not created.");
    return *LayoutDM;
  };
  const std::vector<CreationStep> steps = {
      {"TfrmVantrelMain", [&] { createInto(o.main, frmVantrelMain, m_paths); }},
      {"TfrmLogin", [&] { createInto(o.login, frmLogin, m_paths, owner()); }},
      {"TfrmAppWiz", [&] { createInto(o.appWiz, frmAppWiz, m_paths, owner()); }},
      {"TfrmUserDefData", [&] { createInto(o.userDefData, frmUserDefData, m_paths.folder, owner()); }},
      {"TWebAppDataModule", [&] { createInto(o.dataModule, WebAppDataModule, m_paths); }},
      {"TfrmReplace", [&] { createInto(o.replace, frmReplace, owner()); }},
      {"TfrmVantrelLogin", [&] { createInto(o.vantrelLogin, frmVantrelLogin, m_paths, owner()); }},
      {"TfrmProjOptions", [&] { createInto(o.projOptions, frmProjOptions, m_paths.folder, owner()); }},
      {"TOrvix", [&] { createInto(o.orvix, Orvix, m_paths.folder, owner()); }},
      {"TGUI", [&] { createInto(o.gui, GUI, owner()); }},
      {"TfrmTolleryMain", [&] { createInto(o.tolleryMain, frmTolleryMain, m_paths.folder, owner()); }},
      {"TfrmQueryBuilder", [&] { createInto(o.queryBuilder, frmQueryBuilder, owner()); }},
      {"TPellmorDM", [&] { createInto(o.pellmor, PellmorDM, m_paths.folder); }},
      {"TLayoutDM", [&] { createInto(o.layout, LayoutDM); }},
      {"TfrmBrenvale", [&] { createInto(o.brenvale, frmBrenvale, m_paths.folder, layoutModule(), owner()); }},
      {"TfrmCodeParams", [&] { createInto(o.codeParams, frmCodeParams, m_paths.folder, layoutModule(), owner()); }},
  };
  m_created = createInOrder(steps);
  return m_created;
}

int Startup::Run() {
  if (frmVantrelMain == nullptr) return 1;
  frmVantrelMain->show();
  return QApplication::exec();
}

int runProgram() {
  Startup startup(ProgramPaths::ofRunningProgram());
  startup.CreateObjects();
  return startup.Run();
}

}  // namespace quillmar::ui
