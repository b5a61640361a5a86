// Reading 32,766 rows of a catalog query (the columns of a schema with 1,000
// tables in PostgreSQL) through ExecuteMDColumnsCall, against the same query
// through libpq directly and through psql -At to /dev/null. Prints the time
// ratios at the end (goal: at most 1.5 times libpq, faster than psql).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "pq7/pq7_metadata.h"

namespace {

constexpr int kTables = 1000;
constexpr int kColumnsPerTable = 33;
constexpr int kRowsWanted = 32766;

struct Settings {
  std::string host, port, database, user, password, schema, query;
  bool ready = false;
};

Settings& settings() {
  static Settings s;
  return s;
}

std::string env(const char* name, const char* fallback = "") {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

std::string conninfo(const Settings& s) {
  return "host=" + s.host + " port=" + s.port + " dbname=" + s.database + " user=" + s.user +
         " password=" + s.password;
}

bool execute(PGconn* connection, const std::string& sql) {
  PGresult* result = PQexec(connection, sql.c_str());
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
  if (!ok) std::fprintf(stderr, "%s\n", PQerrorMessage(connection));
  PQclear(result);
  return ok;
}

// Creates the schema with its 1,000 tables; false when PostgreSQL is not set up.
bool createSchema(Settings& s) {
  s.host = env("QUILLMAR_PG_HOST", "127.0.0.1");
  s.port = env("QUILLMAR_PG_PORT");
  s.database = env("QUILLMAR_PG_DB");
  s.user = env("QUILLMAR_PG_USER");
  s.password = env("QUILLMAR_PG_PASSWORD");
  if (s.port.empty()) return false;
  s.schema = "h_rt_bench_" + std::to_string(::getpid());
  PGconn* connection = PQconnectdb(conninfo(s).c_str());
  if (PQstatus(connection) != CONNECTION_OK) {
    std::fprintf(stderr, "%s\n", PQerrorMessage(connection));
    PQfinish(connection);
    return false;
  }
  static const char* const kTypes[] = {"integer",       "varchar(40)", "text",    "timestamp",
                                       "numeric(10,2)", "boolean",     "char(8)", "bigint"};
  std::string sql = "BEGIN; CREATE SCHEMA " + s.schema + ";";
  for (int table = 0; table < kTables; ++table) {
    sql += " CREATE TABLE " + s.schema + ".table_" + std::to_string(table) + " (";
    for (int column = 0; column < kColumnsPerTable; ++column) {
      if (column) sql += ", ";
      sql += "column_" + std::to_string(column) + " " + kTypes[(table + column) % 8];
    }
    sql += ");";
  }
  sql += " COMMIT;";
  const bool ok = execute(connection, sql);
  PQfinish(connection);
  s.query =
      "SELECT table_catalog AS DATABASE_NAME, table_schema AS OWNER, table_name AS TABLE_NAME, "
      "column_name AS COLUMN_NAME, ordinal_position AS ORDINAL_POSITION, data_type AS DATA_TYPE, "
      "character_maximum_length AS CHARACTER_MAXIMUM_LENGTH FROM information_schema.columns "
      "WHERE table_schema = '" +
      s.schema + "' ORDER BY table_name, ordinal_position";
  return ok;
}

void dropSchema(const Settings& s) {
  PGconn* connection = PQconnectdb(conninfo(s).c_str());
  if (PQstatus(connection) == CONNECTION_OK) execute(connection, "DROP SCHEMA " + s.schema + " CASCADE");
  PQfinish(connection);
}

void BM_ExecuteMDColumnsCall(benchmark::State& state) {
  const Settings& s = settings();
  pq7_lib_init_t init{};
  std::snprintf(init.connection.db_string, sizeof init.connection.db_string, "%s:%s@%s", s.host.c_str(),
                s.port.c_str(), s.database.c_str());
  std::snprintf(init.connection.user_id, sizeof init.connection.user_id, "%s", s.user.c_str());
  std::snprintf(init.connection.password, sizeof init.connection.password, "%s", s.password.c_str());
  init.connection.client = PQ7_CLIENT_POSTGRESQL;
  pq7_init_lib(&init);
  const pq7_handle_t handle = CreateMDColumnsClass("MDColumns", nullptr, nullptr);
  for (auto _ : state) {
    pq7_lib_call_t call{};
    std::snprintf(call.sql, sizeof call.sql, "%s", s.query.c_str());
    call.op = PQ7_OP_FETCH;
    call.first_row = 1;
    call.last_row = 0x7fff;
    const int32_t rows = ExecuteMDColumnsCall(handle, &call);
    if (rows != kRowsWanted) {
      state.SkipWithError(
          ("ExecuteMDColumnsCall answered " + std::to_string(rows) + ": " + call.error).c_str());
      break;
    }
    benchmark::DoNotOptimize(static_cast<mdcolumns_t*>(call.records)[rows - 1].ORDINAL_POSITION);
    free_mdcolumns_record_set(handle, static_cast<mdcolumns_t*>(call.records));
  }
  FreeMDColumnsClass(handle);
}

// The same rows read with libpq and copied into the same row records.
void BM_Libpq(benchmark::State& state) {
  const Settings& s = settings();
  PGconn* connection = PQconnectdb(conninfo(s).c_str());
  for (auto _ : state) {
    PGresult* result = PQexec(connection, s.query.c_str());
    const int total = PQntuples(result);
    const int rows = total < kRowsWanted ? total : kRowsWanted;
    if (rows != kRowsWanted) {
      state.SkipWithError(PQerrorMessage(connection));
      PQclear(result);
      break;
    }
    auto* records = static_cast<mdcolumns_t*>(std::calloc(rows, sizeof(mdcolumns_t)));
    const int columns[] = {PQfnumber(result, "database_name"),
                           PQfnumber(result, "owner"),
                           PQfnumber(result, "table_name"),
                           PQfnumber(result, "column_name"),
                           PQfnumber(result, "ordinal_position"),
                           PQfnumber(result, "data_type"),
                           PQfnumber(result, "character_maximum_length")};
    for (int row = 0; row < rows; ++row) {
      mdcolumns_t& r = records[row];
      std::snprintf(r.DATABASE_NAME, sizeof r.DATABASE_NAME, "%s", PQgetvalue(result, row, columns[0]));
      std::snprintf(r.OWNER, sizeof r.OWNER, "%s", PQgetvalue(result, row, columns[1]));
      std::snprintf(r.TABLE_NAME, sizeof r.TABLE_NAME, "%s", PQgetvalue(result, row, columns[2]));
      std::snprintf(r.COLUMN_NAME, sizeof r.COLUMN_NAME, "%s", PQgetvalue(result, row, columns[3]));
      r.ORDINAL_POSITION = std::atoi(PQgetvalue(result, row, columns[4]));
      std::snprintf(r.DATA_TYPE, sizeof r.DATA_TYPE, "%s", PQgetvalue(result, row, columns[5]));
      r.CHARACTER_MAXIMUM_LENGTH = std::atoi(PQgetvalue(result, row, columns[6]));
    }
    benchmark::DoNotOptimize(records[rows - 1].ORDINAL_POSITION);
    std::free(records);
    PQclear(result);
  }
  PQfinish(connection);
}

void BM_PsqlToDevNull(benchmark::State& state) {
  const Settings& s = settings();
  const std::string command = "PGPASSWORD='" + s.password + "' psql -X -At -h " + s.host + " -p " + s.port +
                              " -U " + s.user + " -d " + s.database + " -c \"" + s.query + "\" > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("psql failed");
      break;
    }
  }
}

BENCHMARK(BM_ExecuteMDColumnsCall)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Libpq)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_PsqlToDevNull)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Keeps each benchmark's mean real time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (!run.error_occurred && run.iterations > 0)
        m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!createSchema(settings())) {
    std::fprintf(stderr, "PostgreSQL is not set up (source the database environment first)\n");
    return 1;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  dropSchema(settings());
  const auto time = [&](const char* name) {
    for (const auto& [benchmark, seconds] : reporter.m_times)
      if (benchmark.rfind(name, 0) == 0) return seconds;
    return 0.0;
  };
  const double library = time("BM_ExecuteMDColumnsCall");
  const double native = time("BM_Libpq");
  const double psql = time("BM_PsqlToDevNull");
  if (library > 0 && native > 0 && psql > 0) {
    std::printf("ExecuteMDColumnsCall / libpq: %.2f (goal at most 1.50)\n", library / native);
    std::printf("ExecuteMDColumnsCall / psql -At: %.2f (goal below 1.00)\n", library / psql);
  }
  benchmark::Shutdown();
  return 0;
}
