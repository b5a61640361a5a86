// The program's long-lived windows and data modules, one instance of each,
// held by one context object that start-up makes (tests make their own) and
// hands to each window by its constructor. The objects are made in a fixed
// order (see CreateAll); each accessor makes its object when it is first
// asked for and not made yet. The context destroys them, in the reverse
// order of their making, when it goes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "program_paths.h"

namespace quillmar::ui {

class TfrmVantrelMain;
class TfrmLogin;
class TfrmAppWiz;
class TfrmUserDefData;
class TWebAppDataModule;
class TfrmReplace;
class TfrmVantrelLogin;
class TfrmProjOptions;
class TOrvix;
class TGUI;
class TfrmTolleryMain;
class TfrmQueryBuilder;
class TPellmorDM;
class TLayoutDM;
class TfrmBrenvale;
class TfrmCodeParams;

struct CreationStep {
  std::string_view name;
  std::function<void()> create;
};

// Runs the steps in order. A step that throws is reported with the failure's
// own text (the default report) and the next step runs. Answers the names of
// the steps that succeeded, in order.
std::vector<std::string> createInOrder(const std::vector<CreationStep>& steps);

class AppContext {
 public:
  // A context for the program in the given folder; it makes nothing yet.
  explicit AppContext(ProgramPaths paths);
  ~AppContext();
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  // The context of a window made alone (as tests make single windows): it
  // holds no object and makes none, so every accessor answers null.
  static AppContext& detached();

  const ProgramPaths& paths() const noexcept { return m_paths; }

  // Makes the sixteen objects that are not made yet, each once, in the
  // fixed order: TfrmVantrelMain, TfrmLogin, TfrmAppWiz, TfrmUserDefData,
  // TWebAppDataModule, TfrmReplace, TfrmVantrelLogin, TfrmProjOptions,
  // TOrvix, TGUI, TfrmTolleryMain, TfrmQueryBuilder, TPellmorDM, TLayoutDM,
  // TfrmBrenvale, TfrmCodeParams. A creation that fails is reported and not
  // tried again. Answers the names of the objects made so far, in the order
  // they were made.
  const std::vector<std::string>& CreateAll();

  // What the main window's first picture needs: the main window, the data
  // module (its show handler loads the service's address into it) and the
  // message module (which reports what that loading finds). The objects
  // between them in the fixed order do not use either at creation, so
  // making these two early changes nothing they see.
  const std::vector<std::string>& CreateForFirstPaint();

  // The names of the objects made so far, in the order they were made.
  const std::vector<std::string>& created() const noexcept { return m_created; }

  // Each answers its object, making it first when it is not made yet. A
  // creation handler finds the objects before its own in the fixed order
  // (those not made yet are made then) and none after it, as if every object
  // were made in that order. Null when the object's creation failed, for an
  // object after the one being created, and in the detached context.
  TfrmVantrelMain* mainWindow();
  TfrmLogin* login();
  TfrmAppWiz* appWiz();
  TfrmUserDefData* userDefData();
  TWebAppDataModule* dataModule();
  TfrmReplace* replace();
  TfrmVantrelLogin* vantrelLogin();
  TfrmProjOptions* projOptions();
  TOrvix* orvix();
  TGUI* gui();
  TfrmTolleryMain* tolleryMain();
  TfrmQueryBuilder* queryBuilder();
  TPellmorDM* pellmor();
  TLayoutDM* layout();
  TfrmBrenvale* brenvale();
  TfrmCodeParams* codeParams();

 private:
  struct Objects;
  struct Detached {};
  explicit AppContext(Detached);

  // Runs the steps of the given indices that have not run yet, in order.
  void createSteps(const std::vector<std::size_t>& indices);
  // Whether the object of the step may be answered; makes it when needed
  // (see the accessors).
  bool reachable(std::size_t index);

  ProgramPaths m_paths;
  bool m_detached = false;
  std::unique_ptr<Objects> m_objects;
  std::vector<CreationStep> m_steps;
  std::vector<bool> m_stepRan;
  std::vector<std::size_t> m_madeOrder;  // step indices, in the order made
  std::vector<std::string> m_created;
  bool m_creating = false;
  std::size_t m_creatingStep = 0;
};

}  // namespace quillmar::ui
