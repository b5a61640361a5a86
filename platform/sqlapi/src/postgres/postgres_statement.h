// PostgreSQL statements over libpq.
//
// Results are fetched whole (PQexecParams): the callers read every
// row of a result into their own records anyway, a whole result leaves the
// connection free at once (a second command on the same connection and the
// NOT NULL look-up below need it), Close needs no cancel or drain, and it is
// the fastest way libpq offers to read rows. The cost is memory for very
// large results, and a server that goes away after the result arrived is
// only noticed by the next statement.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "postgres_connection.h"
#include "postgres_types.h"

namespace quillmar::sqlapi::postgres_backend {

// NOT NULL of a result's columns that come straight from a table, read from
// pg_attribute in one look-up for all of them the first time a field is
// asked. It runs on the statement's connection as it stands: inside the
// caller's transaction when one is open, in a transaction of its own
// otherwise (it opens none that outlasts it). Once the statement has moved on
// (closed, executed again, destroyed), an unanswered question answers false.
class NotNullLookup final : public ColumnDetails {
 public:
  NotNullLookup(PostgresConnection& connection, int columns)
      : m_connection(&connection), m_sources(static_cast<std::size_t>(columns)) {}

  void setSource(int position, Oid table, int column) {
    m_sources[static_cast<std::size_t>(position - 1)] = Source{table, column};
  }
  void detach() { m_connection = nullptr; }
  bool required(int position) override;

 private:
  struct Source {
    Oid table = InvalidOid;
    int column = 0;
  };
  PostgresConnection* m_connection;
  std::vector<Source> m_sources;  // per result column
  std::vector<char> m_required;   // filled by the look-up
};

class PostgresStatement final : public StatementBackend {
 public:
  explicit PostgresStatement(PostgresConnection& connection) : m_connection(connection) {}

  bool execute(const std::string& nativeSql, const std::vector<const SAValue*>& values,
               std::vector<SAField>& fields) override;
  bool fetchNext(std::vector<SAField>& fields) override;
  long rowsAffected() override { return m_rowsAffected; }
  ~PostgresStatement() override {
    if (m_details) m_details->detach();
  }
  void close() override {
    if (m_details) m_details->detach();
    m_details.reset();
    m_result.reset();
    m_kinds.clear();
    m_row = 0;
    m_rowCount = 0;
  }

 private:
  void describeColumns(std::vector<SAField>& fields);

  PostgresConnection& m_connection;
  ResultPtr m_result;
  std::shared_ptr<NotNullLookup> m_details;  // of the current result
  std::vector<ColumnKind> m_kinds;
  int m_row = 0;  // the next row to read
  int m_rowCount = 0;
  long m_rowsAffected = -1;
  ParameterSet m_params;  // kept alive for the duration of the call
};

}  // namespace quillmar::sqlapi::postgres_backend
