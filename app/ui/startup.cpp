#include "startup.h"

#include <QApplication>
#include <cstdio>
#include <stdexcept>

#include "cipher/cipher_key_setting.h"

#include "first_paint.h"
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

  Objects& o = *m_objects;
  // Dialogs belong to the main window so that they are shown over it.
  const auto owner = [&o]() -> QWidget* { return o.main.get(); };
  // The Silverlight windows work on the page of the layout module.
  const auto layoutModule = []() -> TLayoutDM& {
    if (LayoutDM == nullptr) throw std::runtime_error("The Silverlight page module was not created.");
    return *LayoutDM;
  };
  const ProgramPaths& p = m_paths;
  m_steps = {
      {"TfrmVantrelMain", [&o, &p] { createInto(o.main, frmVantrelMain, p); }},
      {"TfrmLogin", [&o, &p, owner] { createInto(o.login, frmLogin, p, owner()); }},
      {"TfrmAppWiz", [&o, &p, owner] { createInto(o.appWiz, frmAppWiz, p, owner()); }},
      {"TfrmUserDefData", [&o, &p, owner] { createInto(o.userDefData, frmUserDefData, p.folder, owner()); }},
      {"TWebAppDataModule", [&o, &p] { createInto(o.dataModule, WebAppDataModule, p); }},
      {"TfrmReplace", [&o, owner] { createInto(o.replace, frmReplace, owner()); }},
      {"TfrmVantrelLogin", [&o, &p, owner] { createInto(o.vantrelLogin, frmVantrelLogin, p, owner()); }},
      {"TfrmProjOptions", [&o, &p, owner] { createInto(o.projOptions, frmProjOptions, p.folder, owner()); }},
      {"TOrvix", [&o, &p, owner] { createInto(o.orvix, Orvix, p.folder, owner()); }},
      {"TGUI", [&o, owner] { createInto(o.gui, GUI, owner()); }},
      {"TfrmTolleryMain", [&o, &p, owner] { createInto(o.tolleryMain, frmTolleryMain, p.folder, owner()); }},
      {"TfrmQueryBuilder", [&o, owner] { createInto(o.queryBuilder, frmQueryBuilder, owner()); }},
      {"TPellmorDM", [&o, &p] { createInto(o.pellmor, PellmorDM, p.folder); }},
      {"TLayoutDM", [&o] { createInto(o.layout, LayoutDM); }},
      {"TfrmBrenvale",
       [&o, &p, owner, layoutModule] {
         createInto(o.brenvale, frmBrenvale, p.folder, layoutModule(), owner());
       }},
      {"TfrmCodeParams",
       [&o, &p, owner, layoutModule] {
         createInto(o.codeParams, frmCodeParams, p.folder, layoutModule(), owner());
       }},
  };
  m_stepRan.assign(m_steps.size(), false);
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

namespace {

// Indices into the fixed order.
constexpr std::size_t kMainWindowStep = 0;
constexpr std::size_t kDataModuleStep = 4;
constexpr std::size_t kMessageModuleStep = 9;

}  // namespace

void Startup::createSteps(const std::vector<std::size_t>& indices) {
  for (const std::size_t index : indices) {
    if (m_stepRan[index]) continue;
    // Each once: a step that failed is not tried again.
    m_stepRan[index] = true;
    for (std::string& name : createInOrder({m_steps[index]})) m_created.push_back(std::move(name));
  }
}

const std::vector<std::string>& Startup::CreateObjects() {
  std::vector<std::size_t> all(m_steps.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  createSteps(all);
  return m_created;
}

const std::vector<std::string>& Startup::CreateFirstPaintObjects() {
  createSteps({kMainWindowStep, kDataModuleStep, kMessageModuleStep});
  return m_created;
}

int Startup::Run() {
  if (frmVantrelMain == nullptr) return 1;
  whenFirstPainted(*frmVantrelMain, [this] {
    if (exitAfterFirstPaintRequested()) {
      // For start-up measurements: say what was painted, then end as the
      // program ends when its main window closes, without the closing's work.
      std::printf("first paint: %s\n", frmVantrelMain->windowTitle().toUtf8().constData());
      std::fflush(stdout);
      QCoreApplication::exit(0);
      return;
    }
    CreateObjects();
  });
  frmVantrelMain->show();
  return QApplication::exec();
}

int runProgram() {
  Startup startup(ProgramPaths::ofRunningProgram());
  startup.CreateFirstPaintObjects();
  return startup.Run();
}

}  // namespace quillmar::ui
