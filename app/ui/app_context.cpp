/*
 * Makes the program's long-lived objects from a table of named steps and keeps them in one Objects
 * struct. An accessor asks reachable(), which runs the step through createSteps() and
 * createInOrder() if it has not run, and the step's lambda stores the object for the accessor to
 * return. CreateAll() and CreateForFirstPaint() feed the same path with lists of steps. A step may
 * call accessors itself, so creations can nest, and m_creatingStep tells how far down the fixed
 * order the innermost one may look. The order of making is recorded as it happens, because
 * on-demand creation can differ from the fixed order and destruction has to mirror the real one.
 */
#include "app_context.h"

#include <QWidget>
#include <stdexcept>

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
#include "orvix.h"
#include "pellmor_dm.h"
#include "web_app_data_module.h"

namespace quillmar::ui {

std::vector<std::string> createInOrder(const std::vector<CreationStep>& steps) {
  std::vector<std::string> created;
  for (const CreationStep& step : steps) {
    try {
      step.create();
      // Reached only when create() returned, so a step that threw leaves no name in the answer.
      created.emplace_back(step.name);
    } catch (const std::exception& e) {
      ShowException(e.what());
    } catch (...) {
      // Something thrown that is no std::exception carries no text to show, so the step's name
      // stands in for it.
      ShowException("Unknown failure while creating " + std::string(step.name) + ".");
    }
  }
  return created;
}

namespace {

// Indices into the fixed order.
enum Step : std::size_t {
  // The values are positions in m_steps, and reachable() compares them as ranks. A step added or
  // moved here must move in the constructor's table and in Objects::destroy() too.
  kMainWindow,
  kLogin,
  kAppWiz,
  kUserDefData,
  kDataModule,
  kReplace,
  kVantrelLogin,
  kProjOptions,
  kOrvix,
  kGui,
  kTolleryMain,
  kQueryBuilder,
  kPellmor,
  kLayout,
  kBrenvale,
  kCodeParams,
  kStepCount
};

}  // namespace

// A null pointer here stands for an object not made yet, one whose creation threw, or one already
// destroyed.
struct AppContext::Objects {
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

  // The main window follows the data module's session: when the session
  // ends, the window shows the state of a start without one. Wired as soon
  // as both exist, whichever of them is made last.
  void followSession() {
    // The step that runs first finds the other pointer null and leaves; the second one does the
    // wiring. In CreateForFirstPaint() that is the data module's step.
    if (!main || !dataModule) return;
    // The handler holds a plain pointer to the window, so it must be taken back before the window
    // goes; destroy() does that.
    TfrmVantrelMain* const window = main.get();
    dataModule->OnSessionEnded([window] { window->SessionEnded(); });
  }

  void destroy(std::size_t step) {
    switch (step) {
      case kMainWindow:
        // When the data module was made first it outlives the window, and its handler would point
        // to a destroyed window. When it was made after the window it is already gone here.
        if (dataModule) dataModule->OnSessionEnded({});
        main.reset();
        break;
      case kLogin:
        login.reset();
        break;
      case kAppWiz:
        appWiz.reset();
        break;
      case kUserDefData:
        userDefData.reset();
        break;
      case kDataModule:
        dataModule.reset();
        break;
      case kReplace:
        replace.reset();
        break;
      case kVantrelLogin:
        vantrelLogin.reset();
        break;
      case kProjOptions:
        projOptions.reset();
        break;
      case kOrvix:
        orvix.reset();
        break;
      case kGui:
        gui.reset();
        break;
      case kTolleryMain:
        tolleryMain.reset();
        break;
      case kQueryBuilder:
        queryBuilder.reset();
        break;
      case kPellmor:
        pellmor.reset();
        break;
      case kLayout:
        layout.reset();
        break;
      case kBrenvale:
        brenvale.reset();
        break;
      case kCodeParams:
        codeParams.reset();
        break;
      default:
        break;
    }
  }
};

AppContext::AppContext(ProgramPaths paths)
    : m_paths(std::move(paths)), m_objects(std::make_unique<Objects>()) {
  // The step lambdas keep these references for the life of the context. They stay valid because
  // the context can be neither copied nor moved and m_objects is never replaced.
  Objects& o = *m_objects;
  const ProgramPaths& p = m_paths;
  AppContext& c = *this;
  // Dialogs belong to the main window so that they are shown over it.
  const auto owner = [&c]() -> QWidget* { return c.mainWindow(); };
  // The Silverlight windows work on the page of the layout module.
  const auto layoutModule = [&c]() -> TLayoutDM& {
    TLayoutDM* const layout = c.layout();
    // Thrown inside a step, this is caught and reported by createInOrder(), and the window that
    // needed the page stays null.
    if (layout == nullptr) throw std::runtime_error("The Silverlight page module was not created.");
    return *layout;
  };
  // The entries must stand in the order of Step. owner() is called when a step runs, not here, so
  // the main window is made by then if need be, and the owner is null if its creation failed.
  m_steps = {
      {"TfrmVantrelMain",
       [&o, &c] {
         o.main = std::make_unique<TfrmVantrelMain>(c);
         o.followSession();
       }},
      {"TfrmLogin", [&o, &p, &c, owner] { o.login = std::make_unique<TfrmLogin>(p, owner(), c); }},
      {"TfrmAppWiz", [&o, &p, &c, owner] { o.appWiz = std::make_unique<TfrmAppWiz>(p, owner(), c); }},
      {"TfrmUserDefData",
       [&o, &p, &c, owner] { o.userDefData = std::make_unique<TfrmUserDefData>(p.folder, owner(), c); }},
      {"TWebAppDataModule",
       [&o, &p] {
         o.dataModule = std::make_unique<TWebAppDataModule>(p);
         o.followSession();
       }},
      {"TfrmReplace", [&o, owner] { o.replace = std::make_unique<TfrmReplace>(owner()); }},
      {"TfrmVantrelLogin",
       [&o, &p, &c, owner] { o.vantrelLogin = std::make_unique<TfrmVantrelLogin>(p, owner(), c); }},
      {"TfrmProjOptions",
       [&o, &p, owner] { o.projOptions = std::make_unique<TfrmProjOptions>(p.folder, owner()); }},
      {"TOrvix", [&o, &p, &c, owner] { o.orvix = std::make_unique<TOrvix>(p.folder, owner(), c); }},
      {"TGUI", [&o, owner] { o.gui = std::make_unique<TGUI>(owner()); }},
      {"TfrmTolleryMain",
       [&o, &p, &c, owner] { o.tolleryMain = std::make_unique<TfrmTolleryMain>(p.folder, owner(), c); }},
      {"TfrmQueryBuilder",
       [&o, &c, owner] { o.queryBuilder = std::make_unique<TfrmQueryBuilder>(owner(), c); }},
      {"TPellmorDM", [&o, &p] { o.pellmor = std::make_unique<TPellmorDM>(p.folder); }},
      {"TLayoutDM", [&o] { o.layout = std::make_unique<TLayoutDM>(); }},
      {"TfrmBrenvale",
       [&o, &p, &c, owner, layoutModule] {
         o.brenvale = std::make_unique<TfrmBrenvale>(p.folder, layoutModule(), owner(), c);
       }},
      {"TfrmCodeParams",
       [&o, &p, owner, layoutModule] {
         o.codeParams = std::make_unique<TfrmCodeParams>(p.folder, layoutModule(), owner());
       }},
  };
  m_stepRan.assign(m_steps.size(), false);
}

// The step tables stay empty here, so createSteps() and reachable() must test m_detached before
// they index them.
AppContext::AppContext(Detached) : m_detached(true), m_objects(std::make_unique<Objects>()) {}

AppContext::~AppContext() {
  // If login() is the first call on a new context, its step makes the main window on the way, so
  // m_madeOrder is 0, 1 and the login dialog is destroyed before its owner.
  for (auto step = m_madeOrder.rbegin(); step != m_madeOrder.rend(); ++step) m_objects->destroy(*step);
}

AppContext& AppContext::detached() {
  static AppContext context{Detached{}};
  return context;
}

void AppContext::createSteps(const std::vector<std::size_t>& indices) {
  if (m_detached) return;
  for (const std::size_t index : indices) {
    if (m_stepRan[index]) continue;
    // Each once: a creation that failed is not tried again.
    m_stepRan[index] = true;
    // A creation may ask for an object before its own: that one is made in
    // between, and then this creation goes on.
    const bool outerCreating = m_creating;
    const std::size_t outerStep = m_creatingStep;
    m_creating = true;
    m_creatingStep = index;
    // createInOrder() catches what the step throws, so the outer state is put back after a failure
    // too. The result holds one name or none.
    std::vector<std::string> made = createInOrder({m_steps[index]});
    m_creating = outerCreating;
    m_creatingStep = outerStep;
    for (std::string& name : made) {
      m_created.push_back(std::move(name));
      // Recorded after the step has finished, so objects made in between stand before the one that
      // asked for them.
      m_madeOrder.push_back(index);
    }
  }
}

const std::vector<std::string>& AppContext::CreateAll() {
  std::vector<std::size_t> all(m_steps.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  // After CreateForFirstPaint() this runs the other thirteen steps, and the names start with the
  // main window, the data module and the message module.
  createSteps(all);
  return m_created;
}

const std::vector<std::string>& AppContext::CreateForFirstPaint() {
  createSteps({kMainWindow, kDataModule, kGui});
  return m_created;
}

// True means only that the step has run; the pointer may still be null after a failure. While
// TfrmBrenvale (14) is being made, layout (13) is allowed and made if needed, but codeParams (15)
// is refused, and so is brenvale itself.
bool AppContext::reachable(std::size_t index) {
  if (m_detached) return false;
  // A creation handler finds only the objects before its own in the fixed
  // order, as if every object were made in that order.
  if (m_creating && index >= m_creatingStep) return false;
  if (!m_stepRan[index]) createSteps({index});
  return true;
}

// In each accessor reachable() has to come before the pointer is read, since that call may be what
// fills it.
TfrmVantrelMain* AppContext::mainWindow() { return reachable(kMainWindow) ? m_objects->main.get() : nullptr; }
TfrmLogin* AppContext::login() { return reachable(kLogin) ? m_objects->login.get() : nullptr; }
TfrmAppWiz* AppContext::appWiz() { return reachable(kAppWiz) ? m_objects->appWiz.get() : nullptr; }
TfrmUserDefData* AppContext::userDefData() {
  return reachable(kUserDefData) ? m_objects->userDefData.get() : nullptr;
}
TWebAppDataModule* AppContext::dataModule() {
  return reachable(kDataModule) ? m_objects->dataModule.get() : nullptr;
}
TfrmReplace* AppContext::replace() { return reachable(kReplace) ? m_objects->replace.get() : nullptr; }
TfrmVantrelLogin* AppContext::vantrelLogin() {
  return reachable(kVantrelLogin) ? m_objects->vantrelLogin.get() : nullptr;
}
TfrmProjOptions* AppContext::projOptions() {
  return reachable(kProjOptions) ? m_objects->projOptions.get() : nullptr;
}
TOrvix* AppContext::orvix() { return reachable(kOrvix) ? m_objects->orvix.get() : nullptr; }
TGUI* AppContext::gui() { return reachable(kGui) ? m_objects->gui.get() : nullptr; }
TfrmTolleryMain* AppContext::tolleryMain() {
  return reachable(kTolleryMain) ? m_objects->tolleryMain.get() : nullptr;
}
TfrmQueryBuilder* AppContext::queryBuilder() {
  return reachable(kQueryBuilder) ? m_objects->queryBuilder.get() : nullptr;
}
TPellmorDM* AppContext::pellmor() { return reachable(kPellmor) ? m_objects->pellmor.get() : nullptr; }
TLayoutDM* AppContext::layout() { return reachable(kLayout) ? m_objects->layout.get() : nullptr; }
// Null as well when the layout module could not be made, because this step throws without it; the
// same holds for codeParams().
TfrmBrenvale* AppContext::brenvale() { return reachable(kBrenvale) ? m_objects->brenvale.get() : nullptr; }
TfrmCodeParams* AppContext::codeParams() {
  return reachable(kCodeParams) ? m_objects->codeParams.get() : nullptr;
}

}  // namespace quillmar::ui
