// The generator's whole model load: building a generator from a live
// database (tables, views, the columns of each), the way the wizard does when
// a database is chosen, in paired rounds against a command-line peer on the
// same database (its output discarded):
//
//   MariaDB, 1,000 and 5,000 tables: the mysql client running the project's
//     own bulk columns script (the loader's DatabaseColumns script, marker
//     filled) alone; goal at most 1.2 times its time;
//   PostgreSQL, 100, 1,000 and 5,000 tables: pg_dump --schema-only; goal at
//     most 0.5 times its time.
//
// Goals are judged on the median of the per-round ratios. Checked after
// every load: the model holds exactly the database's tables and views, each
// with its columns in order, their types, lengths and identity marks as the
// database was made; after every peer run its exit status; once per size,
// before the rounds, the peer's output (every table's and view's column in
// the mysql client's rows; every table and view in pg_dump's).
//
// Needs the test servers (source build/db/env.sh); a server that is not
// configured is left out. Each size's database quillmar_load_bench_<pid>_<n>
// is made for the run and dropped after it, also when the run fails. The
// program folder is the folder of this executable (the build copies
// Metadata/ and Data/ beside it).
//
//   bench_schema_load [--rounds=N]   (N at least 10; 15 by default)
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_schema.h"
#include "codegen/web_service_code_gen.h"
#include "db_env.h"
#include "paired_report.h"
#include "paired_rounds.h"
#include "program_side.h"
#include "schema/metadata_connection.h"
#include "schema/model_loader.h"
#include "schema/schema_reader.h"
#include "scratch.h"
#include "scratch_database.h"

namespace {

using namespace quillmar::bench;
using quillmar::codegen::TWebServiceCodeGen;
using quillmar::testing::ServerLogin;
using quillmar::testing::TestServer;

constexpr int kMySqlSizes[] = {1000, 5000};
constexpr int kPostgresSizes[] = {100, 1000, 5000};

// The mysql client's rows (tab-separated) must hold each table's and view's
// columns exactly once, as an object name followed by the column's name.
std::string mysqlOutputDifference(const std::string& output, int tables) {
  std::map<std::string, int> seen;
  std::size_t lines = 0;
  for (std::size_t start = 0; start < output.size();) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::vector<std::string> values;
    for (std::size_t at = start; at <= end;) {
      std::size_t tab = output.find('\t', at);
      if (tab == std::string::npos || tab > end) tab = end;
      values.push_back(output.substr(at, tab - at));
      at = tab + 1;
    }
    for (std::size_t v = 0; v + 1 < values.size(); ++v) {
      if (values[v].starts_with("bench_")) ++seen[values[v] + "." + values[v + 1]];
    }
    ++lines;
    start = end + 1;
  }
  const int views = viewCount(tables);
  const std::size_t rows = static_cast<std::size_t>(tables) * std::size(kColumns) + views * kViewColumns;
  if (lines != rows) return std::to_string(lines) + " rows, expected " + std::to_string(rows);
  for (int i = 0; i < tables + views; ++i) {
    const bool view = i >= tables;
    const std::string name = objectName(i, tables);
    for (std::size_t c = 0; c < (view ? kViewColumns : std::size(kColumns)); ++c) {
      const auto found = seen.find(name + "." + kColumns[c].name);
      if (found == seen.end() || found->second != 1)
        return "no single row for " + name + "." + kColumns[c].name;
    }
  }
  return "";
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

void runSize(const std::filesystem::path& programFolder, const ServerLogin& login, int tables, int rounds,
             const quillmar::bench::TempFolder& folder) {
  const bool mysql = login.server == TestServer::MySql;
  ScratchDatabase database(
      login, "quillmar_load_bench_" + std::to_string(::getpid()) + "_" + std::to_string(tables));
  std::printf("%s: making %s (%d tables, %d views)\n", login.name.c_str(), database.name().c_str(), tables,
              viewCount(tables));
  std::fflush(stdout);
  database.create(databaseStatements(mysql, tables));
  const auto [host, port] = [&] {
    const std::string server = database.host();
    const std::size_t colon = server.find(':');
    return colon == std::string::npos ? std::pair{server, std::string()}
                                      : std::pair{server.substr(0, colon), server.substr(colon + 1)};
  }();

  std::unique_ptr<quillmar::schema::MetadataConnection> connection;
  std::unique_ptr<quillmar::schema::SchemaReader> reader;
  std::unique_ptr<TWebServiceCodeGen> gen;
  const auto connect = [&] {
    gen.reset();
    reader.reset();
    connection = std::make_unique<quillmar::schema::MetadataConnection>(programFolder);
    reader = std::make_unique<quillmar::schema::SchemaReader>(*connection);
    connection->ConnectMetadata(login.user, login.password, login.client, 0, database.host(), "");
  };
  connect();

  quillmar::bench::Program peerProgram;
  std::string peerName;
  if (mysql) {
    // The loader's own script, as it fills it in for this database.
    const std::string script =
        quillmar::schema::ReplaceMarker(connection->DatabaseColumnsScript(), "{{__DB_NAME__}}",
                                        quillmar::schema::SqlStringContent(database.name(), login.client));
    if (script.empty()) throw BenchFailure("the MariaDB scripts have no DatabaseColumns script");
    peerProgram.arguments = {
        "mysql", "--no-defaults", "--batch", "--skip-column-names", "-h", host,  "-P", port,
        "-u",    login.user,      "-D",      database.name(),       "-e", script};
    peerProgram.environment = {"MYSQL_PWD=" + login.password};
    peerName = "mysql client running the bulk columns script";
  } else {
    peerProgram.arguments = {"pg_dump", "--schema-only", "-h",           host, "-p", port,
                             "-U",      login.user,      database.name()};
    peerProgram.environment = {"PGPASSWORD=" + login.password};
    peerName = "pg_dump --schema-only";
  }
  {
    quillmar::bench::Program captured = peerProgram;
    captured.output = folder.path() / "peer.out";
    const int status = quillmar::bench::runProgram(captured);
    if (status != 0) throw BenchFailure(quillmar::bench::describeExit(captured, status));
    const std::string output = quillmar::bench::readFile(captured.output);
    std::string difference;
    if (mysql) {
      difference = mysqlOutputDifference(output, tables);
    } else {
      const std::size_t tablesDumped = occurrences(output, "CREATE TABLE public.bench_");
      const std::size_t viewsDumped = occurrences(output, "CREATE VIEW public.bench_view_");
      if (tablesDumped != static_cast<std::size_t>(tables) ||
          viewsDumped != static_cast<std::size_t>(viewCount(tables)))
        difference =
            std::to_string(tablesDumped) + " tables and " + std::to_string(viewsDumped) + " views dumped";
    }
    if (!difference.empty())
      throw BenchFailure(peerName + ": its output differs from the database: " + difference);
    std::filesystem::remove(captured.output);
  }

  quillmar::bench::Side ours;
  ours.name = login.name + ", " + std::to_string(tables) + " tables: model load";
  ours.prepare = connect;
  ours.run = [&] {
    gen = std::make_unique<TWebServiceCodeGen>(database.name(), programFolder / "vordex", reader.get(),
                                               quillmar::schema::LoadModelMD(*reader, database.name()));
  };
  ours.check = [&] {
    const std::string difference = modelDifference(gen->Model.Tables, mysql, tables);
    gen.reset();
    if (!difference.empty()) throw BenchFailure("the model differs from the database: " + difference);
  };
  const Side peer = programSide(peerName, peerProgram);

  const auto times = quillmar::bench::runPairedRounds(ours, {peer}, rounds);
  quillmar::bench::printReport(quillmar::bench::comparisonOf(
      times, 0, std::string("schema_load_") + (mysql ? "mariadb_" : "postgres_") + std::to_string(tables),
      mysql ? 1.2 : 0.5));
}

int run(int argc, char** argv) {
  const int rounds = quillmar::bench::roundsFromArguments(argc, argv, 15);
  std::vector<ServerLogin> servers;
  for (TestServer server : {TestServer::Postgres, TestServer::MySql}) {
    if (auto login = quillmar::testing::serverLogin(server)) servers.push_back(*login);
  }
  if (servers.empty()) throw BenchFailure("no test server configured (source build/db/env.sh)");
  const std::filesystem::path programFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  const quillmar::bench::TempFolder folder("quillmar_bench_schema_load_");
  // Every size is measured, also after one failed; the run fails if any did.
  bool ok = true;
  for (const ServerLogin& login : servers) {
    const bool mysql = login.server == TestServer::MySql;
    const std::vector<int> sizes =
        mysql ? std::vector<int>(std::begin(kMySqlSizes), std::end(kMySqlSizes))
              : std::vector<int>(std::begin(kPostgresSizes), std::end(kPostgresSizes));
    for (const int tables : sizes) {
      ok = quillmar::bench::benchMain("bench_schema_load",
                                      [&] {
                                        runSize(programFolder, login, tables, rounds, folder);
                                        return 0;
                                      }) == 0 &&
           ok;
      quillmar::bench::throwIfStopRequested();
    }
  }
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  return quillmar::bench::benchMain("bench_schema_load", [&] { return run(argc, argv); });
}
