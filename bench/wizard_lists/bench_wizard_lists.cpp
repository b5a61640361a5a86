// Benchmark of choosing a database in the new-service wizard: the selection
// handler builds the generator (the whole model load) and fills the table and
// structure lists. The peer is the same model load alone, through the same
// data module, in the same run: what the lists add is the ratio minus one.
//
// The two sides run interleaved, pair by pair (the order alternating); each
// pair gives one ratio wizard/load, and the median and spread of the ratios
// are printed. Each side's output is checked: the wizard's table list must
// hold one row per table and view, the generator's model every object.
//
// Needs the MariaDB test server (source build/db/env.sh) and runs on the
// offscreen platform. The database quillmar_wizard_bench is created on first
// use and kept. The program folder is the folder of this executable (the
// build copies Metadata/ and Data/ beside it).
#include <QApplication>
#include <QListWidget>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "codegen/web_service_code_gen.h"
#include "db_env.h"
#include "ratio_spread.h"
#include "sqlapi/sqlapi.h"
#include "ui/frm_app_wiz.h"
#include "ui/long_lived.h"
#include "ui/startup.h"
#include "ui/web_app_data_module.h"

namespace {

using quillmar::bench::quantile;

namespace ui = quillmar::ui;
using quillmar::testing::ServerLogin;
using quillmar::testing::TestServer;
using Clock = std::chrono::steady_clock;

constexpr int kPairs = 21;
constexpr int kTables = 1000;
constexpr int kViews = 10;
const std::string kDatabase = "quillmar_wizard_bench";

std::string hostOf(const ServerLogin& login) { return login.dbString.substr(0, login.dbString.find('@')); }

void execute(SAConnection& connection, const std::string& sql) {
  SACommand command(&connection, sql);
  command.Execute();
}

// Makes the database unless a complete one (its last view) is there.
void ensureDatabase(const ServerLogin& login) {
  SAConnection admin;
  admin.Connect(login.dbString, login.user, login.password, static_cast<SAClient_t>(login.client));
  admin.setAutoCommit(true);
  SACommand probe(&admin, "select count(*) from information_schema.views where table_schema = '" + kDatabase +
                              "' and table_name = 'view_" + std::to_string(kViews - 1) + "'");
  probe.Execute();
  if (probe.FetchNext() && probe.Field(1).asLong() == 1) return;
  probe.Close();
  std::printf("creating %s (%d tables, %d views), once\n", kDatabase.c_str(), kTables, kViews);
  std::fflush(stdout);
  execute(admin, "DROP DATABASE IF EXISTS " + kDatabase);
  execute(admin, "CREATE DATABASE " + kDatabase);
  SAConnection db;
  db.Connect(hostOf(login) + "@" + kDatabase, login.user, login.password, static_cast<SAClient_t>(login.client));
  db.setAutoCommit(true);
  for (int i = 0; i < kTables; ++i) {
    execute(db, "CREATE TABLE table_" + std::to_string(i) +
                    " (id int AUTO_INCREMENT PRIMARY KEY, name varchar(40), amount decimal(10,2), created datetime)");
  }
  for (int i = 0; i < kViews; ++i) {
    execute(db, "CREATE VIEW view_" + std::to_string(i) + " AS SELECT id, name FROM table_" + std::to_string(i));
  }
}

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class Sides {
 public:
  explicit Sides(const std::filesystem::path& programFolder) : m_programFolder(programFolder) {
    m_wizard = ui::frmAppWiz;
    m_databases = m_wizard->findChild<QListWidget*>("lvDatabases");
    m_tables = m_wizard->findChild<QTreeWidget*>("lvTables");
    m_databases->addItem(QString::fromStdString(kDatabase));
  }

  // The wizard's selection handler: generator and lists.
  bool timeWizard(double& ms) {
    m_databases->clearSelection();
    m_tables->clear();
    const Clock::time_point start = Clock::now();
    m_databases->setCurrentRow(0);
    ms = millisecondsSince(start);
    const int rows = m_tables->topLevelItemCount();
    if (m_wizard->CodeGen() == nullptr || rows != kTables + kViews ||
        m_wizard->CountCheckedObjects() != kTables + kViews) {
      std::fprintf(stderr, "wizard: %d rows in the table list, expected %d\n", rows, kTables + kViews);
      return false;
    }
    return true;
  }

  // Both lists refilled from the generator's model, alone.
  bool timeFill(double& ms) const {
    const Clock::time_point start = Clock::now();
    m_wizard->FillObjectLists(false);
    ms = millisecondsSince(start);
    return m_tables->topLevelItemCount() == kTables + kViews;
  }

  // The model load alone, through the same data module.
  bool timeLoad(double& ms) const {
    const Clock::time_point start = Clock::now();
    const quillmar::codegen::TWebServiceCodeGen gen(kDatabase, m_programFolder / "vordex",
                                                    &ui::WebAppDataModule->schema(), false, "");
    ms = millisecondsSince(start);
    if (gen.CountTables() != kTables || gen.CountViews() != kViews) {
      std::fprintf(stderr, "load: %d tables and %d views, expected %d and %d\n", gen.CountTables(),
                   gen.CountViews(), kTables, kViews);
      return false;
    }
    return true;
  }

 private:
  std::filesystem::path m_programFolder;
  ui::TfrmAppWiz* m_wizard;
  QListWidget* m_databases;
  QTreeWidget* m_tables;
};

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  const auto login = quillmar::testing::serverLogin(TestServer::MySql);
  if (!login) {
    std::fprintf(stderr, "bench_wizard_lists: the MariaDB test server is not configured (source build/db/env.sh)\n");
    return 1;
  }
  try {
    ensureDatabase(*login);
  } catch (const SAException& e) {
    std::fprintf(stderr, "bench_wizard_lists: %s\n", e.ErrText().c_str());
    return 1;
  }
  const std::filesystem::path programFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  ui::Startup startup(ui::ProgramPaths::inFolder(programFolder));
  startup.CreateObjects();
  // The data module's login, as the database login dialog would hand it over.
  ui::WebAppDataModule->ConnectMetadata(login->user, login->password, login->client, 0, hostOf(*login), "");
  Sides sides(programFolder);

  double wizard = 0;
  double load = 0;
  // One unmeasured pair to warm the server's caches.
  if (!sides.timeWizard(wizard) || !sides.timeLoad(load)) return 1;
  std::vector<double> wizards, loads, ratios;
  for (int pair = 0; pair < kPairs; ++pair) {
    const bool wizardFirst = pair % 2 == 0;
    if (wizardFirst && !sides.timeWizard(wizard)) return 1;
    if (!sides.timeLoad(load)) return 1;
    if (!wizardFirst && !sides.timeWizard(wizard)) return 1;
    wizards.push_back(wizard);
    loads.push_back(load);
    ratios.push_back(wizard / load);
  }
  // The lists' share, measured on its own (less exposed to the server's
  // noise than the difference of the two sides).
  std::vector<double> fills;
  for (int i = 0; i < kPairs; ++i) {
    double fill = 0;
    if (!sides.timeFill(fill)) return 1;
    fills.push_back(fill);
  }
  std::sort(fills.begin(), fills.end());
  std::sort(wizards.begin(), wizards.end());
  std::sort(loads.begin(), loads.end());
  std::sort(ratios.begin(), ratios.end());
  std::printf(
      "MySql %d tables + %d views: choose database (load + lists) %.1f ms, model load alone %.1f ms (medians); "
      "ratio median %.3f, quartiles %.3f-%.3f, range %.3f-%.3f over %d pairs (goal: below 1.10)\n",
      kTables, kViews, quantile(wizards, 0.5), quantile(loads, 0.5), quantile(ratios, 0.5), quantile(ratios, 0.25),
      quantile(ratios, 0.75), ratios.front(), ratios.back(), kPairs);
  std::printf("filling both lists alone: median %.1f ms, range %.1f-%.1f ms over %d runs (%.1f %% of the load)\n",
              quantile(fills, 0.5), fills.front(), fills.back(), kPairs,
              100.0 * quantile(fills, 0.5) / quantile(loads, 0.5));
  return 0;
}
