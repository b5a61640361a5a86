// PostgreSQL half of the read benchmark: the same rows read with libpq.
#include <libpq-fe.h>

#include <charconv>
#include <stdexcept>
#include <string>

#include "read_peer.h"

namespace quillmar::bench {
namespace {

// Reads exactly length characters, so a field can be taken from the middle of a longer string:
// "08" gives 8. Text without a leading number leaves the initial 0.
int number(const char* text, int length) {
  int value = 0;
  std::from_chars(text, text + length, value);
  return value;
}

// Fetches the whole result into memory, then converts and sums it row by row. A failed connection
// or SELECT throws with libpq's message, after releasing what was opened.
ReadTotals readWithLibpq(const testing::ServerLogin& login, const std::string& table) {
  // dbString has the form host:port@database: "localhost:5432@bench" splits into "localhost",
  // "5432" and "bench".
  const std::string server = login.dbString.substr(0, login.dbString.find('@'));
  const std::string host = server.substr(0, server.find(':'));
  const std::string port = server.substr(server.find(':') + 1);
  const std::string database = login.dbString.substr(login.dbString.find('@') + 1);
  // The session the client layer opens: the same start-up settings, the
  // read inside a transaction, the extended query protocol.
  const char* keys[] = {"host", "port", "dbname", "user", "password", "client_encoding", "options", nullptr};
  // Matched to keys by position, both ending in nullptr. The pointers borrow from the strings
  // above, which must outlive the connect call.
  const char* values[] = {host.c_str(),
                          port.c_str(),
                          database.c_str(),
                          login.user.c_str(),
                          login.password.c_str(),
                          "UTF8",
                          "-c DateStyle=ISO,MDY -c extra_float_digits=3 -c standard_conforming_strings=on",
                          nullptr};
  PGconn* conn = PQconnectdbParams(keys, values, 0);
  if (PQstatus(conn) != CONNECTION_OK) {
    // The message belongs to conn, so it is copied before PQfinish frees it.
    const std::string message = PQerrorMessage(conn);
    PQfinish(conn);
    throw std::runtime_error(message);
  }
  const std::string sql = "SELECT id, name, created, amount, flag FROM " + table;
  PQclear(PQexec(conn, "BEGIN"));
  // The final 0 asks for results as text, which the conversions below rely on.
  PGresult* result = PQexecParams(conn, sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
  if (PQresultStatus(result) != PGRES_TUPLES_OK) {
    const std::string message = PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(conn);
    throw std::runtime_error(message);
  }
  ReadTotals totals;
  const int rows = PQntuples(result);
  for (int row = 0; row < rows; ++row) {
    long id = 0;
    const char* idText = PQgetvalue(result, row, 0);
    std::from_chars(idText, idText + PQgetlength(result, row, 0), id);
    const std::string name(PQgetvalue(result, row, 1), PQgetlength(result, row, 1));
    // "YYYY-MM-DD HH:MM:SS"
    const char* date = PQgetvalue(result, row, 2);
    // The fixed offsets depend on the ISO DateStyle set at connection.
    const int day = number(date + 8, 2);
    const int seconds = number(date + 11, 2) * 3600 + number(date + 14, 2) * 60 + number(date + 17, 2);
    (void)number(date, 4);
    (void)number(date + 5, 2);
    double amount = 0;
    const char* amountText = PQgetvalue(result, row, 3);
    std::from_chars(amountText, amountText + PQgetlength(result, row, 3), amount);
    const bool flag = PQgetvalue(result, row, 4)[0] == 't';

    ++totals.rows;
    totals.idSum += id;
    totals.textBytes += static_cast<long long>(name.size());
    // For id 1, created is 2001-01-01 00:01:37, which adds 1 * 86400 + 97 = 86497. The sum over
    // all rows outgrows 32 bits, hence LL.
    totals.dateSum += day * 86400LL + seconds;
    totals.amountSum += amount;
    totals.trueCount += flag ? 1 : 0;
  }
  // PQgetvalue's pointers lead into result, so it is cleared only after the last row.
  PQclear(result);
  PQclear(PQexec(conn, "COMMIT"));
  PQfinish(conn);
  return totals;
}

// Initialising this constant performs the registration. The INSERT's formulas must stay in step
// with expectedTotals(): g = 3 gives amount 0.75 and a true flag.
const bool kRegistered = registerReadPeer(
    {"PostgreSQL",
     "libpq",
     testing::TestServer::Postgres,
     {"CREATE TABLE {table} (id INT NOT NULL PRIMARY KEY, name VARCHAR(40), created TIMESTAMP, "
      "amount DOUBLE PRECISION, flag BOOLEAN)",
      "INSERT INTO {table} SELECT g, 'name number ' || g, "
      "TIMESTAMP '2001-01-01 00:00:00' + g * INTERVAL '97 seconds', g * 0.25, g % 3 = 0 "
      "FROM generate_series(1, 100000) g"},
     readWithLibpq});

}  // namespace
}  // namespace quillmar::bench
