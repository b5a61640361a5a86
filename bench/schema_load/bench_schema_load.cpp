// Benchmark of the generator's whole model load: building a generator from a
// live database (tables, views, the columns of each), the way the wizard
// does when a database is chosen, against the server's own schema dump of the
// same database (pg_dump --schema-only, mysqldump --no-data; output
// discarded), at 100, 1,000 and 5,000 tables.
//
// The two sides run interleaved, pair by pair (the order alternating), and
// each pair gives one ratio load/dump; the median and the spread of the
// ratios are printed per server and size. Each load is checked: the number of
// objects, of fields and of identity fields must match the database.
//
// Needs the test servers (source build/db/env.sh); a server that is not
// configured is left out. The databases quillmar_load_bench_<tables> are
// created on first use and kept, so later runs reuse them; one that is
// incomplete is made again. The program folder is the folder of this
// executable (the build copies Metadata/ and Data/ beside it).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "codegen/web_service_code_gen.h"
#include "db_env.h"
#include "ratio_spread.h"
#include "schema/metadata_connection.h"
#include "schema/schema_reader.h"
#include "sqlapi/sqlapi.h"

extern char** environ;

namespace {

using quillmar::bench::quantile;

using quillmar::codegen::TWebServiceCodeGen;
using quillmar::testing::ServerLogin;
using quillmar::testing::TestServer;

constexpr int kPairs = 11;
constexpr int kSizes[] = {100, 1000, 5000};
constexpr int kColumnsPerTable = 6;
constexpr int kColumnsPerView = 2;

int viewCount(int tables) { return tables / 100; }
std::string databaseName(int tables) { return "quillmar_load_bench_" + std::to_string(tables); }

bool isMySql(const ServerLogin& login) { return login.server == TestServer::MySql; }
std::string hostOf(const ServerLogin& login) { return login.dbString.substr(0, login.dbString.find('@')); }

std::pair<std::string, std::string> splitHost(const std::string& hostAndPort) {
  const std::size_t colon = hostAndPort.find(':');
  if (colon == std::string::npos) return {hostAndPort, ""};
  return {hostAndPort.substr(0, colon), hostAndPort.substr(colon + 1)};
}

void connect(SAConnection& connection, const ServerLogin& login, const std::string& dbString) {
  connection.Connect(dbString, login.user, login.password, static_cast<SAClient_t>(login.client));
  connection.setAutoCommit(true);
}

void execute(SAConnection& connection, const std::string& sql) {
  SACommand command(&connection, sql);
  command.Execute();
}

long long countOf(SAConnection& connection, const std::string& sql) {
  SACommand command(&connection, sql);
  command.Execute();
  long long count = -1;
  if (command.FetchNext()) count = command.Field(1).asLong();
  command.Close();
  return count;
}

// The number of base tables and of views of the connected database.
std::pair<long long, long long> objectCounts(SAConnection& db, const ServerLogin& login) {
  const std::string where = isMySql(login) ? "table_schema = database()" : "table_schema = current_schema()";
  return {countOf(db, "select count(*) from information_schema.tables where " + where +
                          " and table_type = 'BASE TABLE'"),
          countOf(db, "select count(*) from information_schema.views where " + where)};
}

// Makes the benchmark database of that size unless a complete one is there.
void ensureDatabase(const ServerLogin& login, int tables) {
  const std::string name = databaseName(tables);
  const std::string dbString = hostOf(login) + "@" + name;
  const int views = viewCount(tables);
  try {
    SAConnection db;
    connect(db, login, dbString);
    if (objectCounts(db, login) == std::pair<long long, long long>(tables, views)) return;
  } catch (const SAException&) {
    // Not there yet.
  }
  std::printf("%s: creating %s (%d tables, %d views), once\n", login.name.c_str(), name.c_str(), tables,
              views);
  std::fflush(stdout);
  {
    SAConnection admin;
    connect(admin, login, login.dbString);
    execute(admin, "DROP DATABASE IF EXISTS " + name + (isMySql(login) ? "" : " WITH (FORCE)"));
    execute(admin, "CREATE DATABASE " + name);
  }
  SAConnection db;
  connect(db, login, dbString);
  const bool mysql = isMySql(login);
  const std::string identity = mysql ? "int AUTO_INCREMENT PRIMARY KEY" : "serial PRIMARY KEY";
  const std::string dateTime = mysql ? "datetime" : "timestamp";
  for (int i = 0; i < tables; ++i) {
    execute(db, "CREATE TABLE bench_" + std::to_string(i) + " (id " + identity +
                    ", name varchar(40), amount decimal(10,2), created " + dateTime +
                    ", active smallint, note varchar(200))");
  }
  // The views last: their number marks the database as complete.
  for (int i = 0; i < views; ++i) {
    execute(db, "CREATE VIEW bench_view_" + std::to_string(i) + " AS SELECT id, name FROM bench_" +
                    std::to_string(i));
  }
}

int runDiscardingOutput(const std::vector<std::string>& arguments,
                        const std::vector<std::string>& extraEnvironment) {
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

using Clock = std::chrono::steady_clock;
double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One whole model load, timed; false (with a message) when the model does not
// match the database.
bool timeLoad(const std::filesystem::path& programFolder, const ServerLogin& login, int tables, double& ms) {
  quillmar::schema::MetadataConnection connection(programFolder);
  quillmar::schema::SchemaReader reader(connection);
  connection.ConnectMetadata(login.user, login.password, login.client, 0, hostOf(login), "");
  const Clock::time_point start = Clock::now();
  const TWebServiceCodeGen gen(databaseName(tables), programFolder / "vordex", &reader, false, "");
  ms = millisecondsSince(start);

  std::size_t fields = 0;
  std::size_t identities = 0;
  for (const auto& object : gen.Tables) {
    fields += object.Fields.size();
    identities += static_cast<std::size_t>(std::count_if(object.Fields.begin(), object.Fields.end(),
                                                         [](const auto& f) { return f.FieldIdentity; }));
  }
  const int views = viewCount(tables);
  const std::size_t expectedFields =
      static_cast<std::size_t>(tables * kColumnsPerTable + views * kColumnsPerView);
  // MariaDB marks every table's AUTO_INCREMENT column; PostgreSQL has no
  // identity query.
  const std::size_t expectedIdentities = isMySql(login) ? static_cast<std::size_t>(tables) : 0;
  if (gen.Tables.size() != static_cast<std::size_t>(tables + views) || gen.CountViews() != views ||
      fields != expectedFields || identities != expectedIdentities) {
    std::fprintf(stderr, "%s, %d tables: the model is wrong: %zu objects, %zu fields, %zu identities\n",
                 login.name.c_str(), tables, gen.Tables.size(), fields, identities);
    return false;
  }
  return true;
}

bool timeDump(const ServerLogin& login, int tables, double& ms) {
  const auto [host, port] = splitHost(hostOf(login));
  std::vector<std::string> command;
  std::vector<std::string> environment;
  if (isMySql(login)) {
    command = {"mysqldump", "--no-data", "-h", host, "-P", port, "-u", login.user, databaseName(tables)};
    environment = {"MYSQL_PWD=" + login.password};
  } else {
    command = {"pg_dump", "--schema-only", "-h", host, "-p", port, "-U", login.user, databaseName(tables)};
    environment = {"PGPASSWORD=" + login.password};
  }
  const Clock::time_point start = Clock::now();
  const int status = runDiscardingOutput(command, environment);
  ms = millisecondsSince(start);
  if (status != 0) {
    std::fprintf(stderr, "%s: %s failed (status %d)\n", login.name.c_str(), command[0].c_str(), status);
    return false;
  }
  return true;
}

bool runSize(const std::filesystem::path& programFolder, const ServerLogin& login, int tables) {
  ensureDatabase(login, tables);
  const char* peer = isMySql(login) ? "mysqldump --no-data" : "pg_dump --schema-only";
  double load = 0;
  double dump = 0;
  // One unmeasured pair to warm the server's caches.
  if (!timeLoad(programFolder, login, tables, load) || !timeDump(login, tables, dump)) return false;
  std::vector<double> loads, dumps, ratios;
  for (int pair = 0; pair < kPairs; ++pair) {
    const bool loadFirst = pair % 2 == 0;
    if (loadFirst && !timeLoad(programFolder, login, tables, load)) return false;
    if (!timeDump(login, tables, dump)) return false;
    if (!loadFirst && !timeLoad(programFolder, login, tables, load)) return false;
    loads.push_back(load);
    dumps.push_back(dump);
    ratios.push_back(load / dump);
  }
  std::sort(loads.begin(), loads.end());
  std::sort(dumps.begin(), dumps.end());
  std::sort(ratios.begin(), ratios.end());
  std::printf(
      "%-8s %5d tables: load model %8.1f ms, %s %8.1f ms (medians); ratio median %.2f, "
      "quartiles %.2f-%.2f, range %.2f-%.2f over %d pairs (goal: at most 0.50)\n",
      login.name.c_str(), tables, quantile(loads, 0.5), peer, quantile(dumps, 0.5), quantile(ratios, 0.5),
      quantile(ratios, 0.25), quantile(ratios, 0.75), ratios.front(), ratios.back(), kPairs);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main() {
  std::vector<ServerLogin> servers;
  for (TestServer server : {TestServer::Postgres, TestServer::MySql}) {
    if (auto login = quillmar::testing::serverLogin(server)) servers.push_back(*login);
  }
  if (servers.empty()) {
    std::fprintf(stderr, "bench_schema_load: no test server configured (source build/db/env.sh)\n");
    return 1;
  }
  const std::filesystem::path programFolder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  bool ok = true;
  for (const ServerLogin& login : servers) {
    for (int tables : kSizes) {
      try {
        ok = runSize(programFolder, login, tables) && ok;
      } catch (const SAException& e) {
        std::fprintf(stderr, "%s, %d tables: %s\n", login.name.c_str(), tables, e.ErrText().c_str());
        ok = false;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s, %d tables: %s\n", login.name.c_str(), tables, e.what());
        ok = false;
      }
    }
  }
  return ok ? 0 : 1;
}
