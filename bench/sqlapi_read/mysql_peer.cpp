// MySQL/MariaDB half of the read benchmark: the same rows read with
// libmariadb directly. The direct reader uses the fastest plain way to read
// typed rows with libmariadb: a prepared statement with bound result buffers,
// fetched unbuffered (the server sends numbers and dates in binary form,
// which it does markedly faster than formatting them as text).
#include <mysql.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "read_peer.h"

namespace quillmar::bench {
namespace {

[[noreturn]] void fail(const std::string& what, const char* error) {
  throw std::runtime_error(what + ": " + (error ? error : ""));
}

ReadTotals readWithLibmariadb(const testing::ServerLogin& login, const std::string& table) {
  // login.dbString is "host:port@database".
  const std::string server = login.dbString.substr(0, login.dbString.find('@'));
  const std::string host = server.substr(0, server.find(':'));
  const unsigned port = static_cast<unsigned>(std::stoul(server.substr(server.find(':') + 1)));
  const std::string database = login.dbString.substr(login.dbString.find('@') + 1);

  MYSQL* mysql = mysql_init(nullptr);
  if (!mysql) throw std::runtime_error("mysql_init failed");
  // The session the client layer opens: the same session statement at
  // connect (its sql_mode set-up) and autocommit off, with a commit at the end.
  mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  mysql_options(mysql, MYSQL_INIT_COMMAND,
                "SET SESSION sql_mode = TRIM(BOTH ',' FROM "
                "REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE("
                "CONCAT(',', @@SESSION.sql_mode, ','), "
                "',NO_BACKSLASH_ESCAPES,', ','), ',ANSI_QUOTES,', ','), ',ANSI,', ','), ',DB2,', ','), "
                "',MAXDB,', ','), ',MSSQL,', ','), ',ORACLE,', ','), ',POSTGRESQL,', ','))");
  if (!mysql_real_connect(mysql, host.c_str(), login.user.c_str(), login.password.c_str(), database.c_str(),
                          port, nullptr, CLIENT_FOUND_ROWS) ||
      mysql_autocommit(mysql, 0)) {
    const std::string message = mysql_error(mysql);
    mysql_close(mysql);
    throw std::runtime_error(message);
  }
  MYSQL_STMT* statement = mysql_stmt_init(mysql);
  const std::string sql = "SELECT id, name, created, amount, flag FROM " + table;
  if (!statement || mysql_stmt_prepare(statement, sql.data(), sql.size()) || mysql_stmt_execute(statement)) {
    const std::string message = statement ? mysql_stmt_error(statement) : mysql_error(mysql);
    if (statement) mysql_stmt_close(statement);
    mysql_close(mysql);
    fail("reading " + table, message.c_str());
  }

  int id = 0;
  char name[4 * 40];
  MYSQL_TIME created{};
  double amount = 0;
  signed char flag = 0;
  unsigned long lengths[5] = {};
  my_bool nulls[5] = {};
  MYSQL_BIND binds[5];
  std::memset(binds, 0, sizeof binds);
  binds[0].buffer_type = MYSQL_TYPE_LONG;
  binds[0].buffer = &id;
  binds[1].buffer_type = MYSQL_TYPE_STRING;
  binds[1].buffer = name;
  binds[1].buffer_length = sizeof name;
  binds[2].buffer_type = MYSQL_TYPE_DATETIME;
  binds[2].buffer = &created;
  binds[3].buffer_type = MYSQL_TYPE_DOUBLE;
  binds[3].buffer = &amount;
  binds[4].buffer_type = MYSQL_TYPE_TINY;
  binds[4].buffer = &flag;
  for (int i = 0; i < 5; ++i) {
    binds[i].length = &lengths[i];
    binds[i].is_null = &nulls[i];
  }
  if (mysql_stmt_bind_result(statement, binds)) fail("binding", mysql_stmt_error(statement));

  ReadTotals totals;
  int status = 0;
  while ((status = mysql_stmt_fetch(statement)) == 0) {
    const std::string text(name, lengths[1]);
    ++totals.rows;
    totals.idSum += id;
    totals.textBytes += static_cast<long long>(text.size());
    totals.dateSum += created.day * 86400LL + created.hour * 3600LL + created.minute * 60LL + created.second;
    totals.amountSum += amount;
    totals.trueCount += flag != 0 ? 1 : 0;
  }
  const std::string error = status == MYSQL_NO_DATA ? "" : mysql_stmt_error(statement);
  mysql_stmt_close(statement);
  mysql_commit(mysql);
  mysql_close(mysql);
  if (!error.empty()) fail("fetching", error.c_str());
  return totals;
}

constexpr const char* kDigits =
    "(SELECT 0 AS d UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL "
    "SELECT 4 UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 "
    "UNION ALL SELECT 9)";

const bool kRegistered = registerReadPeer(
    {"MySQL",
     "libmariadb",
     testing::TestServer::MySql,
     {"CREATE TABLE {table} (id INT NOT NULL PRIMARY KEY, name VARCHAR(40), created DATETIME, "
      "amount DOUBLE, flag BOOLEAN)",
      // Ids 1 to 100,000 from five digit tables (a recursive query would hit
      // the server's iteration limit).
      "INSERT INTO {table} SELECT g, CONCAT('name number ', g), "
      "TIMESTAMP '2001-01-01 00:00:00' + INTERVAL g * 97 SECOND, g * 0.25, g % 3 = 0 "
      "FROM (SELECT 1 + a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 10000 * f.d AS g FROM " +
          std::string(kDigits) + " a, " + kDigits + " b, " + kDigits + " c, " + kDigits + " e, " + kDigits +
          " f) AS generated"},
     readWithLibmariadb});

}  // namespace
}  // namespace quillmar::bench
