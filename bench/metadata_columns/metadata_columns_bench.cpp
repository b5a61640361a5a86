// Reading 32,766 rows of a catalog query (the columns of a schema with 1,000
// tables in PostgreSQL) through ExecuteMDColumnsCall, against the same query
// through libpq directly (the rows copied into the same records) and through
// psql -At to /dev/null. Goals, judged on the median of the paired rounds'
// ratios: at most 1.5 times libpq, and no slower than psql.
//
// Checked after every run: each record of ExecuteMDColumnsCall and of the
// libpq reader equals the row the schema was made with (database, schema,
// table and column names, position, type and length); psql succeeded. Once,
// before the rounds, psql's output is read and compared line for line.
//
// Needs PostgreSQL (source build/db/env.sh). The schema h_rt_bench_<pid> is
// dropped at the end, also when the run fails.
//
//   metadata_columns_bench [--rounds=N]   (N at least 10; 15 by default)
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "paired_report.h"
#include "paired_rounds.h"
#include "program_side.h"
#include "pq7/pq7_metadata.h"
#include "scratch.h"

namespace {

using quillmar::bench::BenchFailure;

// The product, 33,000 rows, must stay at or above kRowsWanted: recordsDifference wants exactly
// 32,766 records and looks up an expected row for each. The remaining 234 rows appear only in
// psql's output, which is compared in full.
constexpr int kTables = 1000;
constexpr int kColumnsPerTable = 33;
constexpr int kRowsWanted = 32766;

// One column type in two spellings, since PostgreSQL reports a type under another name than it was
// declared with: varchar(40) comes back as "character varying" with the length 40 apart.
struct ColumnType {
  const char* declared;
  const char* dataType;  // as information_schema.columns names it
  int maximumLength;     // 0 for none (NULL)
};
// Table t gives its column c the entry (t + c) % 8, so neighbouring tables start at different
// types: column_0 is an integer in table_0 and a varchar(40) in table_1. The 8 is written out both
// in expectedRows() and where run() creates the tables; a change in the number of entries must
// reach both.
constexpr ColumnType kTypes[] = {{"integer", "integer", 0},
                                 {"varchar(40)", "character varying", 40},
                                 {"text", "text", 0},
                                 {"timestamp", "timestamp without time zone", 0},
                                 {"numeric(10,2)", "numeric", 0},
                                 {"boolean", "boolean", 0},
                                 {"char(8)", "character", 8},
                                 {"bigint", "bigint", 0}};

struct Settings {
  std::string host, port, database, user, password, schema, query;
};

// A variable that is set but empty counts as not set and gives the fallback too.
std::string env(const char* name, const char* fallback = "") {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

// Quotes a value for a libpq connection string, where a bare blank would end it and an empty value
// could not be written. A quote or backslash inside gets a backslash in front: it's becomes
// 'it\'s'.
std::string conninfoValue(const std::string& value) {
  std::string quoted = "'";
  for (const char c : value) {
    if (c == '\'' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "'";
}

std::string conninfo(const Settings& s) {
  return "host=" + conninfoValue(s.host) + " port=" + conninfoValue(s.port) +
         " dbname=" + conninfoValue(s.database) + " user=" + conninfoValue(s.user) +
         " password=" + conninfoValue(s.password);
}

// Owns one libpq connection from construction to destruction. It cannot be copied, as two owners
// would both finish the same connection.
class Connection {
 public:
  explicit Connection(const Settings& s) : m_connection(PQconnectdb(conninfo(s).c_str())) {
    if (PQstatus(m_connection) != CONNECTION_OK) {
      // The message is copied first, because PQfinish frees the memory it lies in. PQfinish is
      // called here by hand, since the destructor does not run for an object whose constructor
      // throws.
      const std::string message = PQerrorMessage(m_connection);
      PQfinish(m_connection);
      throw BenchFailure("connecting to PostgreSQL: " + message);
    }
    // The notices of the drop (one per table) are no news.
    PQsetNoticeProcessor(
        m_connection, [](void*, const char*) {}, nullptr);
  }
  ~Connection() { PQfinish(m_connection); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  PGconn* get() const noexcept { return m_connection; }

  // Runs one or more statements sent as one string. PQexec answers the result of the last one
  // executed and stops at the first that fails, so a single status covers the whole string. The
  // rows of a query are thrown away.
  void execute(const std::string& sql) {
    PGresult* result = PQexec(m_connection, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    // The status is already taken, and the error text read below belongs to the connection, so the
    // result can go before the throw.
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      throw BenchFailure("PostgreSQL: " + std::string(PQerrorMessage(m_connection)));
  }

 private:
  PGconn* m_connection;
};

// One expected row, in the query's order (table name, then position).
struct ExpectedRow {
  std::string table;
  std::string column;
  int position;
  // Points into kTypes, which lives as long as the program.
  const ColumnType* type;
};

// Works out, without asking the database, all 33,000 rows the query should give. Tables are
// ordered by name and not by number, so row 66 (counted from 0) is column_0 of table_10, not of
// table_2; its type is kTypes[(10 + 0) % 8], text.
std::vector<ExpectedRow> expectedRows() {
  std::vector<int> tables(kTables);
  for (int t = 0; t < kTables; ++t) tables[static_cast<std::size_t>(t)] = t;
  // Names sort byte by byte: table_0, table_1, table_10, table_100, ...
  std::sort(tables.begin(), tables.end(),
            [](int a, int b) { return "table_" + std::to_string(a) < "table_" + std::to_string(b); });
  std::vector<ExpectedRow> rows;
  for (const int t : tables) {
    // Positions in the catalog count from 1, the column names from 0: column_0 has position 1.
    for (int c = 0; c < kColumnsPerTable; ++c)
      rows.push_back(
          {"table_" + std::to_string(t), "column_" + std::to_string(c), c + 1, &kTypes[(t + c) % 8]});
  }
  return rows;
}

// The first record that differs from the expected rows; empty when all match.
std::string recordsDifference(const mdcolumns_t* records, int count, const Settings& s,
                              const std::vector<ExpectedRow>& expected) {
  // Checked before any record is touched: a null records pointer with a count of 0 ends here, and
  // the index into expected stays in range below.
  if (count != kRowsWanted) return std::to_string(count) + " rows, not " + std::to_string(kRowsWanted);
  for (int i = 0; i < count; ++i) {
    const mdcolumns_t& r = records[i];
    const ExpectedRow& e = expected[static_cast<std::size_t>(i)];
    // The names compare as std::string against character arrays; the data type has a plain C
    // string on both sides, where != would compare addresses, hence strcmp. A NULL length is
    // expected as 0.
    if (s.database != r.DATABASE_NAME || s.schema != r.OWNER || e.table != r.TABLE_NAME ||
        e.column != r.COLUMN_NAME || e.position != r.ORDINAL_POSITION ||
        std::strcmp(e.type->dataType, r.DATA_TYPE) || e.type->maximumLength != r.CHARACTER_MAXIMUM_LENGTH) {
      return "row " + std::to_string(i + 1) + " is " + r.DATABASE_NAME + "|" + r.OWNER + "|" + r.TABLE_NAME +
             "|" + r.COLUMN_NAME + "|" + std::to_string(r.ORDINAL_POSITION) + "|" + r.DATA_TYPE + "|" +
             std::to_string(r.CHARACTER_MAXIMUM_LENGTH) + ", expected " + s.database + "|" + s.schema + "|" +
             e.table + "|" + e.column + "|" + std::to_string(e.position) + "|" + e.type->dataType + "|" +
             std::to_string(e.type->maximumLength);
    }
  }
  return "";
}

// psql -At output: one line per row, values separated by "|", NULL empty.
std::string psqlDifference(const std::string& output, const Settings& s,
                           const std::vector<ExpectedRow>& expected) {
  std::size_t start = 0;
  std::size_t line = 0;
  for (; start < output.size(); ++line) {
    std::size_t end = output.find('\n', start);
    // A last line without a newline still counts. start then lands past the end of the output,
    // which ends the loop.
    if (end == std::string::npos) end = output.size();
    const std::string got = output.substr(start, end - start);
    start = end + 1;
    // Stands before the lookup, so that surplus output is reported instead of read past the end of
    // expected.
    if (line >= expected.size()) return "more than " + std::to_string(expected.size()) + " lines";
    const ExpectedRow& e = expected[line];
    // A length of 0 stands for NULL and is written as nothing: the line for column_0 of table_0
    // ends in "|1|integer|", that for column_1 in "|2|character varying|40".
    const std::string wanted = s.database + "|" + s.schema + "|" + e.table + "|" + e.column + "|" +
                               std::to_string(e.position) + "|" + e.type->dataType + "|" +
                               (e.type->maximumLength ? std::to_string(e.type->maximumLength) : "");
    if (got != wanted)
      return "line " + std::to_string(line + 1) + " is '" + got + "', expected '" + wanted + "'";
  }
  // The loop ends with the output, so missing lines at the end show up only in this count.
  if (line != expected.size()) return std::to_string(line) + " lines, not " + std::to_string(expected.size());
  return "";
}

// The metadata library's column object, freed with its records.
class MDColumns {
 public:
  explicit MDColumns(const Settings& s) {
    pq7_lib_init_t init{};
    // The server is named in one string as host:port@database. snprintf cuts a value that does not
    // fit its field and still ends it with a zero.
    std::snprintf(init.connection.db_string, sizeof init.connection.db_string, "%s:%s@%s", s.host.c_str(),
                  s.port.c_str(), s.database.c_str());
    std::snprintf(init.connection.user_id, sizeof init.connection.user_id, "%s", s.user.c_str());
    std::snprintf(init.connection.password, sizeof init.connection.password, "%s", s.password.c_str());
    init.connection.client = PQ7_CLIENT_POSTGRESQL;
    pq7_init_lib(&init);
    m_handle = CreateMDColumnsClass("MDColumns", nullptr, nullptr);
    if (m_handle == 0) throw BenchFailure("CreateMDColumnsClass failed");
  }
  ~MDColumns() {
    // The records go first, as freeing them needs the handle that is given up next.
    release();
    FreeMDColumnsClass(m_handle);
  }
  MDColumns(const MDColumns&) = delete;
  MDColumns& operator=(const MDColumns&) = delete;

  // Runs the query and keeps its records until the next fetch() or release(). A negative count
  // means failure, with the reason in error().
  void fetch(const std::string& query) {
    release();
    pq7_lib_call_t call{};
    std::snprintf(call.sql, sizeof call.sql, "%s", query.c_str());
    call.op = PQ7_OP_FETCH;
    call.first_row = 1;
    // 0x7fff is 32,767; the checks expect kRowsWanted, 32,766 records, from this range.
    call.last_row = 0x7fff;
    m_count = ExecuteMDColumnsCall(m_handle, &call);
    m_records = static_cast<mdcolumns_t*>(call.records);
    m_error = call.error;
  }
  // May be called repeatedly: the null pointer left behind makes a second call free nothing. The
  // error text is kept.
  void release() {
    if (m_records) free_mdcolumns_record_set(m_handle, m_records);
    m_records = nullptr;
    m_count = 0;
  }
  const mdcolumns_t* records() const noexcept { return m_records; }
  int count() const noexcept { return m_count; }
  const std::string& error() const noexcept { return m_error; }

 private:
  pq7_handle_t m_handle = 0;
  mdcolumns_t* m_records = nullptr;
  int m_count = 0;
  std::string m_error;
};

// The same rows read with libpq and copied into the same row records.
void readWithLibpq(Connection& connection, const std::string& query, std::vector<mdcolumns_t>& records) {
  PGresult* result = PQexec(connection.get(), query.c_str());
  if (PQresultStatus(result) != PGRES_TUPLES_OK) {
    PQclear(result);
    throw BenchFailure("libpq: " + std::string(PQerrorMessage(connection.get())));
  }
  // The query has no limit and libpq receives all 33,000 rows; the copy stops at 32,766 so that
  // both readers fill the same number of records.
  const int rows = std::min(PQntuples(result), kRowsWanted);
  records.assign(static_cast<std::size_t>(rows), mdcolumns_t{});
  // The column numbers are looked up once, ahead of the loop, and their order here is the order of
  // the indexes 0 to 6 used below.
  const int columns[] = {PQfnumber(result, "database_name"),
                         PQfnumber(result, "owner"),
                         PQfnumber(result, "table_name"),
                         PQfnumber(result, "column_name"),
                         PQfnumber(result, "ordinal_position"),
                         PQfnumber(result, "data_type"),
                         PQfnumber(result, "character_maximum_length")};
  for (int row = 0; row < rows; ++row) {
    mdcolumns_t& r = records[static_cast<std::size_t>(row)];
    std::snprintf(r.DATABASE_NAME, sizeof r.DATABASE_NAME, "%s", PQgetvalue(result, row, columns[0]));
    std::snprintf(r.OWNER, sizeof r.OWNER, "%s", PQgetvalue(result, row, columns[1]));
    std::snprintf(r.TABLE_NAME, sizeof r.TABLE_NAME, "%s", PQgetvalue(result, row, columns[2]));
    std::snprintf(r.COLUMN_NAME, sizeof r.COLUMN_NAME, "%s", PQgetvalue(result, row, columns[3]));
    r.ORDINAL_POSITION = std::atoi(PQgetvalue(result, row, columns[4]));
    std::snprintf(r.DATA_TYPE, sizeof r.DATA_TYPE, "%s", PQgetvalue(result, row, columns[5]));
    // libpq gives an empty string for NULL, which atoi turns into 0, the value ColumnType has for
    // no length.
    r.CHARACTER_MAXIMUM_LENGTH = std::atoi(PQgetvalue(result, row, columns[6]));
  }
  // Only after the copying, since PQgetvalue points into the result's own memory.
  PQclear(result);
}

// The order of the locals matters, as they are destroyed in reverse: the library object and the
// second connection go before the schema is dropped, and admin, which drops it, outlives the
// guard.
int run(int argc, char** argv) {
  const int rounds = quillmar::bench::roundsFromArguments(argc, argv, 15);
  Settings s;
  s.host = env("QUILLMAR_PG_HOST", "127.0.0.1");
  s.port = env("QUILLMAR_PG_PORT");
  s.database = env("QUILLMAR_PG_DB");
  s.user = env("QUILLMAR_PG_USER");
  s.password = env("QUILLMAR_PG_PASSWORD");
  // The port has no fallback, so an empty one shows that the environment was not set up.
  if (s.port.empty()) throw BenchFailure("PostgreSQL is not set up (source build/db/env.sh first)");
  // The process number keeps runs at the same time apart. The name holds just lower-case letters,
  // digits and underscores, so it needs no quoting in the SQL.
  s.schema = "h_rt_bench_" + std::to_string(::getpid());
  s.query =
      "SELECT table_catalog AS DATABASE_NAME, table_schema AS OWNER, table_name AS TABLE_NAME, "
      "column_name AS COLUMN_NAME, ordinal_position AS ORDINAL_POSITION, data_type AS DATA_TYPE, "
      "character_maximum_length AS CHARACTER_MAXIMUM_LENGTH FROM information_schema.columns "
      "WHERE table_schema = '" +
      s.schema + "' ORDER BY table_name, ordinal_position";

  Connection admin(s);
  // Set up before the schema is created, so that a failure while creating it is covered as well;
  // IF EXISTS allows for a schema that never came to be.
  const quillmar::bench::ScopeGuard dropSchema("dropping schema " + s.schema, [&] {
    admin.execute("DROP SCHEMA IF EXISTS " + s.schema + " CASCADE");
  });
  // Schema and tables go to the server as one string and one transaction, so the other connections
  // see either all the tables or none.
  std::string sql = "BEGIN; CREATE SCHEMA " + s.schema + ";";
  for (int table = 0; table < kTables; ++table) {
    sql += " CREATE TABLE " + s.schema + ".table_" + std::to_string(table) + " (";
    for (int column = 0; column < kColumnsPerTable; ++column) {
      if (column) sql += ", ";
      sql += "column_" + std::to_string(column) + " " + kTypes[(table + column) % 8].declared;
    }
    sql += ");";
  }
  sql += " COMMIT;";
  admin.execute(sql);
  const std::vector<ExpectedRow> expected = expectedRows();

  const quillmar::bench::TempFolder folder("quillmar_bench_columns_");
  quillmar::bench::Program psql;
  // -X keeps a user's psqlrc from changing the output that is compared.
  psql.arguments = {"psql", "-X", "-A",   "-t", "-h",       s.host, "-p",
                    s.port, "-U", s.user, "-d", s.database, "-c",   s.query};
  psql.environment = {"PGPASSWORD=" + s.password};
  {
    // Only this copy writes to a file; the program timed later keeps its own output setting.
    quillmar::bench::Program captured = psql;
    captured.output = folder.path() / "psql.out";
    const int status = quillmar::bench::runProgram(captured);
    if (status != 0) throw BenchFailure(quillmar::bench::describeExit(captured, status));
    const std::string difference = psqlDifference(quillmar::bench::readFile(captured.output), s, expected);
    if (!difference.empty()) throw BenchFailure("psql's output differs: " + difference);
  }

  MDColumns library(s);
  quillmar::bench::Side ours;
  ours.name = "ExecuteMDColumnsCall, 32,766 rows";
  ours.run = [&] { library.fetch(s.query); };
  ours.check = [&] {
    // The difference is built before release(), as it reads the records. On failure the count is
    // negative and the library's error text is reported instead.
    const std::string difference = library.count() < 0
                                       ? "it failed: " + library.error()
                                       : recordsDifference(library.records(), library.count(), s, expected);
    library.release();
    if (!difference.empty()) throw BenchFailure("ExecuteMDColumnsCall's records differ: " + difference);
  };

  // Connected here, outside the run function, so that the rounds do not include connecting.
  Connection native(s);
  std::vector<mdcolumns_t> nativeRecords;
  quillmar::bench::Side libpq;
  libpq.name = "libpq into the same records";
  libpq.run = [&] { readWithLibpq(native, s.query, nativeRecords); };
  libpq.check = [&] {
    const std::string difference =
        recordsDifference(nativeRecords.data(), static_cast<int>(nativeRecords.size()), s, expected);
    // clear() keeps the vector's memory, so later runs fill it without allocating again.
    nativeRecords.clear();
    if (!difference.empty()) throw BenchFailure("libpq's records differ: " + difference);
  };

  const quillmar::bench::Side psqlSide = quillmar::bench::programSide("psql -At to /dev/null", psql);

  const auto times = quillmar::bench::runPairedRounds(ours, {libpq, psqlSide}, rounds);
  // The index picks the peer by its place in the list above: 0 is libpq, 1 is psql. The last
  // argument is the goal for the ratio.
  quillmar::bench::printReport(quillmar::bench::comparisonOf(times, 0, "metadata_columns_libpq", 1.5));
  quillmar::bench::printReport(quillmar::bench::comparisonOf(times, 1, "metadata_columns_psql", 1.0));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return quillmar::bench::benchMain("metadata_columns_bench", [&] { return run(argc, argv); });
}
