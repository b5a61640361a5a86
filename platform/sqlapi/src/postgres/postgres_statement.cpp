/*
 * Runs SQL through libpq and hands the result to the client layer field by field. execute converts
 * the parameters, opens a transaction if the connection needs one, sends the statement and either
 * records an affected-row count or keeps the whole result. describeColumns then sets up the fields
 * and one ColumnKind per column, which fetchNext uses to convert each row. The NOT NULL look-up is
 * shared by the fields and outlives the result, so the statement detaches it before moving on.
 */
#include "postgres_statement.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace quillmar::sqlapi::postgres_backend {

// Answers true when the statement produced a result set, even one with zero rows, and false for a
// plain command, whose count is then in rowsAffected.
bool PostgresStatement::execute(const std::string& nativeSql, const std::vector<const SAValue*>& values,
                                std::vector<SAField>& fields) {
  close();
  m_rowsAffected = -1;
  PGconn* conn = m_connection.requireHandle();
  // Conversion comes before beginIfNeeded, so a refused parameter throws without leaving a freshly
  // opened transaction behind.
  m_params.assign(values);

  // Always the extended query protocol, also without parameters: it takes
  // exactly one statement, so a text that holds a second one (a name that
  // broke out of its literal, say) fails whole instead of running it.
  const bool opened = m_connection.beginIfNeeded();
  ResultPtr result(PQexecParams(conn, nativeSql.c_str(), static_cast<int>(values.size()),
                                m_params.types.data(), m_params.values.data(), m_params.lengths.data(),
                                m_params.formats.data(), 0));
  ExecStatusType status = PGRES_FATAL_ERROR;
  try {
    status = m_connection.checkResult(result.get());
  } catch (...) {
    // A transaction that was already open is left in its failed state, because it may hold earlier
    // work that the caller has to roll back itself.
    if (opened) m_connection.abandonTransactionOpenedFor();
    throw;
  }
  // m_params.values still holds pointers into these texts, so it must not be read again before the
  // next assign.
  m_params.texts.clear();
  if (status != PGRES_TUPLES_OK) {
    const char* tuples = PQcmdTuples(result.get());
    // Commands that affect no rows by nature, such as CREATE TABLE, give an empty string here and
    // m_rowsAffected stays -1.
    if (tuples && *tuples) m_rowsAffected = std::strtol(tuples, nullptr, 10);
    return false;
  }
  m_result = std::move(result);
  m_rowCount = PQntuples(m_result.get());
  m_row = 0;
  describeColumns(fields);
  return true;
}

void PostgresStatement::describeColumns(std::vector<SAField>& fields) {
  PGresult* result = m_result.get();
  const int columns = PQnfields(result);
  fields.resize(static_cast<std::size_t>(columns));
  m_kinds.resize(static_cast<std::size_t>(columns));

  // NOT NULL is looked up in the catalog only when a field is asked for it
  // (few callers ever are); a result without table columns needs no look-up.
  std::shared_ptr<NotNullLookup> details;
  for (int i = 0; i < columns; ++i) {
    // Expressions have no source table and system columns have a number below 1. For "SELECT id,
    // id + 1" only position 1 gets a source, and position 2 keeps InvalidOid and answers false.
    if (PQftable(result, i) == InvalidOid || PQftablecol(result, i) <= 0) continue;
    if (!details) details = std::make_shared<NotNullLookup>(m_connection, columns);
    details->setSource(i + 1, PQftable(result, i), PQftablecol(result, i));
  }
  if (m_details) m_details->detach();
  m_details = details;

  for (int i = 0; i < columns; ++i) {
    const Oid type = PQftype(result, i);
    const ColumnDescription description = describeOid(type);
    m_kinds[static_cast<std::size_t>(i)] = description.kind;
    // libpq reports a negative size for variable-width types; it becomes 0 here, and
    // describeModifier may replace it with the declared length.
    int size = PQfsize(result, i) > 0 ? PQfsize(result, i) : 0;
    int precision = 0;
    int scale = 0;
    describeModifier(type, PQfmod(result, i), size, precision, scale);
    SAField& field = fields[static_cast<std::size_t>(i)];
    ValueAccess::describe(field, i + 1, SAString(PQfname(result, i)), description.type,
                          static_cast<int>(type), false, size, precision, scale);
    if (details) ValueAccess::setDetails(field, details);
    ValueAccess::setNull(field, description.type);
  }
}

// Positions count from 1. The first question fills m_required for all columns, so later ones need
// no connection and are still answered after detach.
bool NotNullLookup::required(int position) {
  if (position < 1 || static_cast<std::size_t>(position) > m_sources.size()) return false;
  if (m_required.empty()) {
    if (!m_connection) return false;
    std::string tables;
    for (const Source& source : m_sources) {
      if (source.table == InvalidOid) continue;
      const std::string id = std::to_string(source.table);
      // The commas on both sides make this a match on whole ids: with "116" in the list, a search
      // for "16" alone would wrongly succeed, while ",16," is not found in ",116,".
      if (("," + tables + ",").find("," + id + ",") != std::string::npos) continue;
      if (!tables.empty()) tables += ',';
      tables += id;
    }
    const std::string array = "{" + tables + "}";
    const char* params[] = {array.c_str()};
    ResultPtr lookup(PQexecParams(m_connection->requireHandle(),
                                  "SELECT attrelid, attnum FROM pg_catalog.pg_attribute "
                                  "WHERE attnotnull AND attnum OPERATOR(pg_catalog.>) 0 "
                                  "AND attrelid OPERATOR(pg_catalog.=) ANY($1::pg_catalog.oid[])",
                                  1, nullptr, params, nullptr, nullptr, 0));
    // A failure throws while m_required is still empty, so the next question runs the look-up
    // again.
    m_connection->checkResult(lookup.get());
    std::vector<char> required(m_sources.size(), 0);
    const int rows = PQntuples(lookup.get());
    for (int r = 0; r < rows; ++r) {
      const Oid table = static_cast<Oid>(std::strtoul(PQgetvalue(lookup.get(), r, 0), nullptr, 10));
      const int column = std::atoi(PQgetvalue(lookup.get(), r, 1));
      // The loop goes on after a match because one table column can appear several times in a
      // result.
      for (std::size_t i = 0; i < m_sources.size(); ++i)
        if (m_sources[i].table == table && m_sources[i].column == column) required[i] = 1;
    }
    m_required = std::move(required);
  }
  return m_required[static_cast<std::size_t>(position - 1)] != 0;
}

bool PostgresStatement::fetchNext(std::vector<SAField>& fields) {
  if (!m_result || m_row >= m_rowCount) return false;
  PGresult* result = m_result.get();
  // The row counts as read before its values are converted, so after a conversion error the next
  // call continues with the following row.
  const int row = m_row++;
  const int columns = static_cast<int>(m_kinds.size());
  for (int i = 0; i < columns; ++i) {
    SAField& field = fields[static_cast<std::size_t>(i)];
    if (PQgetisnull(result, row, i)) {
      ValueAccess::setNull(field, field.FieldType());
      continue;
    }
    readValue(field, m_kinds[static_cast<std::size_t>(i)], PQgetvalue(result, row, i),
              PQgetlength(result, row, i));
  }
  return true;
}

}  // namespace quillmar::sqlapi::postgres_backend
