// Choosing a database in the new-service wizard: the selection handler
// builds the generator (the whole model load) and fills the table and
// structure lists. The peer is the same model load alone, through the same
// data module: what the lists add is the ratio minus one. Goal: at most 1.1
// times the load alone, judged on the median of the paired rounds' ratios.
//
// Checked after every run: the wizard's table list holds one checked row per
// table and view, named as the database's objects, and its generator's model
// as well as the model of the load alone hold every table and view with its
// columns, types, lengths and identity marks as the database was made.
//
// Needs the MariaDB test server (source build/db/env.sh) and runs on the
// offscreen platform. The database quillmar_wizard_bench_<pid> (1,000 tables,
// 10 views) is made for the run and dropped after it, also when the run
// fails. The program folder is the folder of this executable (the build
// copies Metadata/ and Data/ beside it).
//
//   bench_wizard_lists [--rounds=N]   (N at least 10; 21 by default)
#include <unistd.h>

#include <QApplication>
#include <QListWidget>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "bench_schema.h"
#include "codegen/web_service_code_gen.h"
#include "db_env.h"
#include "paired_report.h"
#include "paired_rounds.h"
#include "scratch_database.h"
#include "schema/model_loader.h"
#include "ui/app_context.h"
#include "ui/frm_app_wiz.h"
#include "ui/startup.h"
#include "ui/web_app_data_module.h"

namespace {

namespace ui = quillmar::ui;
using namespace quillmar::bench;
using quillmar::testing::TestServer;

constexpr int kTables = 1000;

// The first way the wizard's table list differs from the database's objects.
std::string listDifference(const QTreeWidget& list, int checked) {
  const int objects = kTables + viewCount(kTables);
  if (list.topLevelItemCount() != objects || checked != objects)
    return std::to_string(list.topLevelItemCount()) + " rows, " + std::to_string(checked) +
           " checked, expected " + std::to_string(objects);
  std::set<std::string> names;
  for (int row = 0; row < list.topLevelItemCount(); ++row)
    names.insert(list.topLevelItem(row)->text(1).toStdString());
  for (int i = 0; i < objects; ++i) {
    if (!names.contains(objectName(i, kTables))) return "no row for " + objectName(i, kTables);
  }
  return "";
}

int run(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  const int rounds = roundsFromArguments(argc, argv, 21);
  const auto login = quillmar::testing::serverLogin(TestServer::MySql);
  if (!login) throw BenchFailure("the MariaDB test server is not configured (source build/db/env.sh)");
  ScratchDatabase database(*login, "quillmar_wizard_bench_" + std::to_string(::getpid()));
  std::printf("making %s (%d tables, %d views)\n", database.name().c_str(), kTables, viewCount(kTables));
  std::fflush(stdout);
  database.create(databaseStatements(true, kTables));

  const std::filesystem::path programFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  ui::Startup startup(ui::ProgramPaths::inFolder(programFolder));
  startup.CreateObjects();
  // The data module's login, as the database login dialog would hand it over.
  startup.context().dataModule()->ConnectMetadata(login->user, login->password, login->client, 0,
                                                  database.host(), "");
  ui::TfrmAppWiz* wizard = startup.context().appWiz();
  auto* databases = wizard->findChild<QListWidget*>("lvDatabases");
  auto* tables = wizard->findChild<QTreeWidget*>("lvTables");
  if (!databases || !tables) throw BenchFailure("the wizard has no lvDatabases or lvTables list");
  databases->addItem(QString::fromStdString(database.name()));

  Side ours;
  ours.name = "choosing the database in the wizard (load + lists), 1,000 tables";
  ours.prepare = [&] {
    databases->clearSelection();
    tables->clear();
  };
  ours.run = [&] { databases->setCurrentRow(0); };
  ours.check = [&] {
    if (wizard->CodeGen() == nullptr) throw BenchFailure("the wizard built no generator");
    std::string difference = modelDifference(wizard->CodeGen()->Model.Tables, true, kTables);
    if (!difference.empty())
      throw BenchFailure("the wizard's model differs from the database: " + difference);
    difference = listDifference(*tables, wizard->CountCheckedObjects());
    if (!difference.empty())
      throw BenchFailure("the wizard's table list differs from the database: " + difference);
  };

  // Like the wizard, which lets go of the previous round's generator while it
  // handles the choice, the peer's timed run frees the generator it made
  // before (the assignment), so both sides free one model per round.
  std::unique_ptr<quillmar::codegen::TWebServiceCodeGen> gen;
  Side peer;
  peer.name = "model load alone through the same data module";
  peer.run = [&] {
    quillmar::schema::SchemaReader& reader = startup.context().dataModule()->schema();
    gen = std::make_unique<quillmar::codegen::TWebServiceCodeGen>(
        database.name(), programFolder / "vordex", &reader,
        quillmar::schema::LoadModelMD(reader, database.name()));
  };
  peer.check = [&] {
    const std::string difference = modelDifference(gen->Model.Tables, true, kTables);
    if (!difference.empty()) throw BenchFailure("the model differs from the database: " + difference);
  };

  const auto times = runPairedRounds(ours, {peer}, rounds);
  printReport(comparisonOf(times, 0, "wizard_lists_mariadb_1000", 1.1));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return quillmar::bench::benchMain("bench_wizard_lists", [&] { return run(argc, argv); });
}
