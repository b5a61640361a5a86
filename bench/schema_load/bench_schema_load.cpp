// Benchmark of schema reading: the full data model (tables, views and the
// columns of each) of a 1,000-table database, read the way the generator
// loads it, against the server's own schema dump of the same database
// (mysqldump --no-data, pg_dump --schema-only; output discarded). Prints the
// ratio per server at the end; the goal is no slower than the dump tool.
//
// Needs the test servers (source the database environment script); a server
// that is not configured is left out. The benchmark database is created at
// start and dropped at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db_env.h"
#include "schema/metadata_connection.h"
#include "schema/schema_reader.h"
#include "sqlapi/sqlapi.h"

extern char** environ;

namespace {

using namespace quillmar::schema;
using quillmar::testing::ServerLogin;
using quillmar::testing::TestServer;

constexpr int kTables = 1000;
constexpr int kViews = 10;
const std::string kDatabase = "quillmar_schema_bench_" + std::to_string(getpid());

std::pair<std::string, std::string> splitHost(const std::string& hostAndPort) {
  const std::size_t colon = hostAndPort.find(':');
  if (colon == std::string::npos) return {hostAndPort, ""};
  return {hostAndPort.substr(0, colon), hostAndPort.substr(colon + 1)};
}

std::string hostOf(const ServerLogin& login) { return login.dbString.substr(0, login.dbString.find('@')); }

void execute(SAConnection& connection, const std::string& sql) {
  SACommand command(&connection, sql);
  command.Execute();
}

void createDatabase(const ServerLogin& login) {
  const bool mysql = login.server == TestServer::MySql;
  SAConnection admin;
  admin.Connect(login.dbString, login.user, login.password, static_cast<SAClient_t>(login.client));
  admin.setAutoCommit(true);
  execute(admin, "DROP DATABASE IF EXISTS " + kDatabase);
  execute(admin, "CREATE DATABASE " + kDatabase);
  admin.Disconnect();
  SAConnection db;
  db.Connect(hostOf(login) + "@" + kDatabase, login.user, login.password, static_cast<SAClient_t>(login.client));
  db.setAutoCommit(true);
  const std::string identity = mysql ? "int AUTO_INCREMENT PRIMARY KEY" : "serial PRIMARY KEY";
  for (int i = 0; i < kTables; ++i) {
    execute(db, "CREATE TABLE bench_" + std::to_string(i) + " (id " + identity +
                    ", name varchar(40), amount decimal(10,2), created " + (mysql ? "datetime" : "timestamp") +
                    ", active smallint, note varchar(200))");
  }
  for (int i = 0; i < kViews; ++i) {
    execute(db, "CREATE VIEW bench_view_" + std::to_string(i) + " AS SELECT id, name FROM bench_" + std::to_string(i));
  }
}

void dropDatabase(const ServerLogin& login) {
  SAConnection admin;
  admin.Connect(login.dbString, login.user, login.password, static_cast<SAClient_t>(login.client));
  admin.setAutoCommit(true);
  execute(admin, "DROP DATABASE IF EXISTS " + kDatabase);
}

int runDiscardingOutput(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment(extraEnvironment);
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Tables, views and every object's columns, as the generator's loader reads
// them; answers the number of fields read.
std::size_t loadModel(SchemaReader& reader) {
  ArrayOfTables model;
  reader.GetTablesAndViews(kDatabase, model);
  std::size_t fields = 0;
  for (TableView_record& object : model) {
    reader.GetTableFields(kDatabase, object.ObjName, object.ObjType == 'U', object.Fields);
    fields += object.Fields.size();
  }
  return fields;
}

void BM_LoadModel(benchmark::State& state, ServerLogin login) {
  const std::filesystem::path folder(QUILLMAR_SOURCE_DATA_DIR);
  MetadataConnection connection(folder);
  SchemaReader reader(connection);
  connection.ConnectMetadata(login.user, login.password, login.client, 0, hostOf(login), "");
  for (auto _ : state) {
    const std::size_t fields = loadModel(reader);
    if (fields != static_cast<std::size_t>(kTables * 6 + kViews * 2)) {
      state.SkipWithError("the model is incomplete");
      break;
    }
  }
}

void BM_DumpSchema(benchmark::State& state, ServerLogin login) {
  const auto [host, port] = splitHost(hostOf(login));
  std::vector<std::string> command;
  std::vector<std::string> environment;
  if (login.server == TestServer::MySql) {
    command = {"mysqldump", "--no-data", "-h", host, "-P", port, "-u", login.user, kDatabase};
    environment = {"MYSQL_PWD=" + login.password};
  } else {
    command = {"pg_dump", "--schema-only", "-h", host, "-p", port, "-U", login.user, kDatabase};
    environment = {"PGPASSWORD=" + login.password};
  }
  for (auto _ : state) {
    if (runDiscardingOutput(command, environment) != 0) {
      state.SkipWithError("the dump tool is not available or failed");
      break;
    }
  }
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.iterations > 0 && !run.error_occurred) times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<ServerLogin> servers;
  for (TestServer server : {TestServer::MySql, TestServer::Postgres}) {
    if (auto login = quillmar::testing::serverLogin(server)) servers.push_back(*login);
  }
  if (servers.empty()) {
    std::fprintf(stderr, "bench_schema_load: no test server configured (source the database environment)\n");
    return 1;
  }
  for (const ServerLogin& login : servers) {
    createDatabase(login);
    benchmark::RegisterBenchmark(("BM_LoadModel/" + login.name).c_str(), BM_LoadModel, login)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("BM_DumpSchema/" + login.name).c_str(), BM_DumpSchema, login)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2)
        ->UseRealTime();
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const ServerLogin& login : servers) {
    dropDatabase(login);
    const auto ours = reporter.times.find("BM_LoadModel/" + login.name);
    const auto peer = reporter.times.find("BM_DumpSchema/" + login.name);
    if (ours != reporter.times.end() && peer != reporter.times.end() && peer->second > 0) {
      std::printf("%s: load model / %s = %.2f (goal: at most 1.00)\n", login.name.c_str(),
                  login.server == TestServer::MySql ? "mysqldump --no-data" : "pg_dump --schema-only",
                  ours->second / peer->second);
    }
  }
  return 0;
}
