// PostgreSQL backend over libpq.
//
// Results are fetched whole (PQexecParams): the callers read every
// row of a result into their own records anyway, a whole result leaves the
// connection free at once (a second command on the same connection and the
// NOT NULL look-up below need it), Close needs no cancel or drain, and it is
// the fastest way libpq offers to read rows. The cost is memory for very
// large results, and a server that goes away after the result arrived is
// only noticed by the next statement.
//
// Native error codes: the five-character SQLSTATE packed six bits per
// character, as the server packs it internally (MAKE_SQLSTATE of the server
// sources). Failures that carry no SQLSTATE: 08001 for a failed connect,
// 08006 for a lost connection, XX000 for anything else.
#include <libpq-fe.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "backend.h"

namespace quillmar::sqlapi {

namespace {

// Type OIDs of the built-in types (pg_type.dat).
constexpr Oid kBoolOid = 16;
constexpr Oid kByteaOid = 17;
constexpr Oid kCharOid = 18;
constexpr Oid kNameOid = 19;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;
constexpr Oid kTextOid = 25;
constexpr Oid kOidOid = 26;
constexpr Oid kFloat4Oid = 700;
constexpr Oid kFloat8Oid = 701;
constexpr Oid kBpcharOid = 1042;
constexpr Oid kVarcharOid = 1043;
constexpr Oid kDateOid = 1082;
constexpr Oid kTimeOid = 1083;
constexpr Oid kTimestampOid = 1114;
constexpr Oid kTimestampTzOid = 1184;
constexpr Oid kTimeTzOid = 1266;
constexpr Oid kNumericOid = 1700;

constexpr int kTypmodHeader = 4;  // VARHDRSZ, added to declared lengths

int packSqlState(const char* state) {
  if (!state || std::strlen(state) != 5) return 0;
  int code = 0;
  for (int i = 0; i < 5; ++i) code += ((state[i] - '0') & 0x3F) << (6 * i);
  return code;
}

const int kConnectFailedCode = packSqlState("08001");
const int kConnectionLostCode = packSqlState("08006");
const int kInternalErrorCode = packSqlState("XX000");
const int kFailedTransactionCode = packSqlState("25P02");
const int kUntranslatableCode = packSqlState("22021");  // character_not_in_repertoire

// libpq's messages may span lines ("...failed: Connection refused\n\tIs the
// server running..."); the client layer's texts are one line.
std::string oneLine(const char* message) {
  std::string result;
  if (!message) return result;
  bool pendingBlank = false;
  for (const char* p = message; *p; ++p) {
    const char c = *p;
    if (c == '\n' || c == '\r' || c == '\t') {
      pendingBlank = !result.empty();
      continue;
    }
    if (pendingBlank) {
      if (result.back() != ' ') result.push_back(' ');
      pendingBlank = false;
    }
    result.push_back(c);
  }
  while (!result.empty() && result.back() == ' ') result.pop_back();
  return result;
}

void ignoreNotice(void*, const char*) {}

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

enum class ColumnKind { Bool, Integer, Double, Numeric, Text, DateTime, Bytea };

struct ColumnDescription {
  ColumnKind kind;
  SADataType_t type;
};

ColumnDescription describeOid(Oid type) {
  switch (type) {
    case kBoolOid:
      return {ColumnKind::Bool, SA_dtBool};
    case kInt2Oid:
      return {ColumnKind::Integer, SA_dtShort};
    case kInt4Oid:
      return {ColumnKind::Integer, SA_dtLong};
    case kInt8Oid:
    case kOidOid:
      return {ColumnKind::Integer, SA_dtInt64};
    case kFloat4Oid:
    case kFloat8Oid:
      return {ColumnKind::Double, SA_dtDouble};
    case kNumericOid:
      return {ColumnKind::Numeric, SA_dtNumeric};
    case kDateOid:
    case kTimeOid:
    case kTimestampOid:
    case kTimestampTzOid:
    case kTimeTzOid:
      return {ColumnKind::DateTime, SA_dtDateTime};
    case kByteaOid:
      return {ColumnKind::Bytea, SA_dtBLob};
    case kTextOid:
    case kVarcharOid:
    case kBpcharOid:
    case kNameOid:
    case kCharOid:
      return {ColumnKind::Text, SA_dtString};
    default:
      return {ColumnKind::Text, SA_dtString};  // any other type in its text form
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class PostgresConnection;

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
  void readValue(SAField& field, ColumnKind kind, const char* text, int length);

  PostgresConnection& m_connection;
  ResultPtr m_result;
  std::shared_ptr<NotNullLookup> m_details;  // of the current result
  std::vector<ColumnKind> m_kinds;
  int m_row = 0;  // the next row to read
  int m_rowCount = 0;
  long m_rowsAffected = -1;
  // Parameter texts kept alive for the duration of the call.
  std::vector<std::string> m_texts;
  std::vector<const char*> m_paramValues;
  std::vector<int> m_paramLengths;
  std::vector<int> m_paramFormats;
  std::vector<Oid> m_paramTypes;
};

class PostgresConnection final : public ConnectionBackend {
 public:
  ~PostgresConnection() override { disconnect(); }

  void connect(const std::string& dbString, const std::string& user, const std::string& password,
               int timeoutSeconds) override;
  void disconnect() override {
    if (m_conn) PQfinish(m_conn);  // the server rolls back an open transaction
    m_conn = nullptr;
  }
  bool isConnected() const override { return m_conn && PQstatus(m_conn) == CONNECTION_OK; }
  void commit() override;
  void rollback() override;
  void setAutoCommit(bool on) override;
  MarkerStyle markerStyle() const override { return MarkerStyle::Dollar; }
  std::unique_ptr<StatementBackend> createStatement() override {
    return std::make_unique<PostgresStatement>(*this);
  }

  PGconn* requireHandle() const {
    if (!m_conn) throw SAException(SAString("Not connected"), kConnectionLostCode);
    return m_conn;
  }

  // With autocommit off and no transaction open, opens one; answers whether
  // it did.
  bool beginIfNeeded() {
    PGconn* conn = requireHandle();
    if (m_autoCommit || PQtransactionStatus(conn) != PQTRANS_IDLE) return false;
    runCommand("BEGIN");
    return true;
  }

  // Runs a statement without result rows; throws on failure.
  void runCommand(const char* sql) {
    ResultPtr result(PQexec(requireHandle(), sql));
    checkResult(result.get());
  }

  // Throws when the result is missing or an error; answers its status.
  ExecStatusType checkResult(const PGresult* result) const {
    if (!result) throwConnectionError();
    const ExecStatusType status = PQresultStatus(result);
    switch (status) {
      case PGRES_COMMAND_OK:
      case PGRES_TUPLES_OK:
      case PGRES_EMPTY_QUERY:
        return status;
      case PGRES_COPY_IN:
      case PGRES_COPY_OUT:
      case PGRES_COPY_BOTH:
        throw SAException(SAString("COPY through this client is not supported"), kInternalErrorCode);
      default:
        throwResultError(result);
    }
  }

  [[noreturn]] void throwResultError(const PGresult* result) const {
    std::string text = oneLine(PQresultErrorMessage(result));
    if (text.empty()) text = oneLine(PQerrorMessage(m_conn));
    if (const char* detail = PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL)) {
      text += " DETAIL:  ";
      text += oneLine(detail);
    }
    int code = packSqlState(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    if (code == 0) code = PQstatus(m_conn) == CONNECTION_OK ? kInternalErrorCode : kConnectionLostCode;
    throw SAException(SAString(std::move(text)), code);
  }

  [[noreturn]] void throwConnectionError() const {
    std::string text = oneLine(PQerrorMessage(m_conn));
    if (text.empty()) text = "no connection to the server";
    throw SAException(SAString(std::move(text)),
                      PQstatus(m_conn) == CONNECTION_OK ? kInternalErrorCode : kConnectionLostCode);
  }

  // After a failed statement: when the transaction was opened for it alone,
  // roll it back so the connection is usable again (nothing else is lost).
  void abandonTransactionOpenedFor() {
    if (m_conn && PQtransactionStatus(m_conn) == PQTRANS_INERROR) {
      ResultPtr ignored(PQexec(m_conn, "ROLLBACK"));
    }
  }

 private:
  PGconn* m_conn = nullptr;
  bool m_autoCommit = false;
};

void PostgresConnection::connect(const std::string& dbString, const std::string& user,
                                 const std::string& password, int timeoutSeconds) {
  disconnect();
  const HostDatabase target = splitHostDatabase(dbString);
  const std::string port = target.port ? std::to_string(target.port) : std::string();
  const std::string timeout = std::to_string(timeoutSeconds > 0 ? timeoutSeconds : 10);

  std::vector<const char*> keys;
  std::vector<const char*> values;
  auto add = [&](const char* key, const std::string& value) {
    if (value.empty()) return;
    keys.push_back(key);
    values.push_back(value.c_str());
  };
  add("host", target.host);
  add("port", port);
  // An empty database: PGDATABASE when set (libpq reads it), otherwise the
  // "postgres" database every server is created with.
  static const std::string kDefaultDatabase = "postgres";
  if (!target.database.empty()) add("dbname", target.database);
  else if (!std::getenv("PGDATABASE")) add("dbname", kDefaultDatabase);
  add("user", user);
  add("password", password);
  add("connect_timeout", timeout);
  static const std::string kEncoding = "UTF8";
  add("client_encoding", kEncoding);
  // Dates and doubles are read from their text forms: ISO dates and
  // round-trip precision, whatever the server or PGOPTIONS would choose
  // (later settings win, so PGOPTIONS is kept and overridden).
  std::string options;
  if (const char* environment = std::getenv("PGOPTIONS")) options = environment;
  options += " -c DateStyle=ISO,MDY -c extra_float_digits=3";
  // A backslash in a string literal is an ordinary character, whatever the
  // server, the database (ALTER DATABASE ... SET) or the role would choose:
  // texts this system writes into SQL double the single quote and nothing
  // else, which reads as meant only under this rule. Options sent at
  // connect win over database and role settings.
  options += " -c standard_conforming_strings=on";
  add("options", options);
  keys.push_back(nullptr);
  values.push_back(nullptr);

  // expand_dbname 0: the database name is never read as a connection string.
  PGconn* conn = PQconnectdbParams(keys.data(), values.data(), 0);
  if (!conn) throw SAException(SAString("Out of memory while connecting"), kConnectFailedCode);
  if (PQstatus(conn) != CONNECTION_OK) {
    std::string text = oneLine(PQerrorMessage(conn));
    PQfinish(conn);
    if (text.empty()) text = "Could not connect to the server";
    throw SAException(SAString(std::move(text)), kConnectFailedCode);
  }
  PQsetErrorVerbosity(conn, PQERRORS_TERSE);
  PQsetNoticeProcessor(conn, ignoreNotice, nullptr);
  m_conn = conn;
  m_autoCommit = false;
}

void PostgresConnection::commit() {
  PGconn* conn = requireHandle();
  const PGTransactionStatusType status = PQtransactionStatus(conn);
  if (status == PQTRANS_IDLE) return;
  if (status == PQTRANS_INERROR) {
    // The server would answer COMMIT with a silent rollback; report it.
    ResultPtr ignored(PQexec(conn, "ROLLBACK"));
    throw SAException(SAString("The transaction was rolled back because a statement in it failed"),
                      kFailedTransactionCode);
  }
  runCommand("COMMIT");
}

void PostgresConnection::rollback() {
  PGconn* conn = requireHandle();
  if (PQtransactionStatus(conn) == PQTRANS_IDLE) return;
  runCommand("ROLLBACK");
}

void PostgresConnection::setAutoCommit(bool on) {
  if (on && !m_autoCommit && m_conn && PQtransactionStatus(m_conn) != PQTRANS_IDLE) commit();
  m_autoCommit = on;
}

bool PostgresStatement::execute(const std::string& nativeSql, const std::vector<const SAValue*>& values,
                                std::vector<SAField>& fields) {
  close();
  m_rowsAffected = -1;
  PGconn* conn = m_connection.requireHandle();

  const std::size_t count = values.size();
  m_texts.assign(count, std::string());
  m_paramValues.assign(count, nullptr);
  m_paramLengths.assign(count, 0);
  m_paramFormats.assign(count, 0);
  m_paramTypes.assign(count, 0);  // 0: the server infers the type from the statement
  for (std::size_t i = 0; i < count; ++i) {
    const SAValue& value = *values[i];
    if (value.isNull()) continue;
    std::string& text = m_texts[i];
    switch (value.DataType()) {
      case SA_dtBool:
        // "1"/"0" are valid input for both boolean and integer columns.
        text.assign(1, ValueAccess::integer(value) != 0 ? '1' : '0');
        break;
      case SA_dtShort:
      case SA_dtLong:
      case SA_dtInt64:
        text = std::to_string(ValueAccess::integer(value));
        break;
      case SA_dtDouble: {
        const double number = ValueAccess::doubleValue(value);
        if (std::isnan(number)) text = "NaN";
        else if (std::isinf(number)) text = number > 0 ? "Infinity" : "-Infinity";
        else text = value.asString().str();
        break;
      }
      case SA_dtDateTime:
        text = ValueAccess::dateTime(value).toString().str();
        break;
      case SA_dtBLob:
      case SA_dtBytes: {
        const std::string& bytes = ValueAccess::bytes(value);
        m_paramValues[i] = bytes.data();
        m_paramLengths[i] = static_cast<int>(bytes.size());
        m_paramFormats[i] = 1;
        m_paramTypes[i] = kByteaOid;
        continue;
      }
      default:
        text = ValueAccess::bytes(value);
        // A text parameter ends at its first NUL for libpq; refuse rather
        // than store a shortened text.
        if (text.find('\0') != std::string::npos)
          throw SAException(SAString("Parameter " + std::to_string(i + 1) +
                                     " holds a NUL character, which a PostgreSQL text cannot"),
                            kUntranslatableCode);
        break;
    }
    m_paramValues[i] = text.c_str();
    m_paramLengths[i] = static_cast<int>(text.size());
  }

  // Always the extended query protocol, also without parameters: it takes
  // exactly one statement, so a text that holds a second one (a name that
  // broke out of its literal, say) fails whole instead of running it.
  const bool opened = m_connection.beginIfNeeded();
  ResultPtr result(PQexecParams(conn, nativeSql.c_str(), static_cast<int>(count), m_paramTypes.data(),
                                m_paramValues.data(), m_paramLengths.data(), m_paramFormats.data(), 0));
  ExecStatusType status = PGRES_FATAL_ERROR;
  try {
    status = m_connection.checkResult(result.get());
  } catch (...) {
    if (opened) m_connection.abandonTransactionOpenedFor();
    throw;
  }
  m_texts.clear();
  if (status != PGRES_TUPLES_OK) {
    const char* tuples = PQcmdTuples(result.get());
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
    const int modifier = PQfmod(result, i);
    int size = PQfsize(result, i) > 0 ? PQfsize(result, i) : 0;
    int precision = 0;
    int scale = 0;
    switch (type) {
      case kVarcharOid:
      case kBpcharOid:
        size = modifier >= kTypmodHeader ? modifier - kTypmodHeader : 0;
        break;
      case kNumericOid:
        if (modifier >= kTypmodHeader) {
          const int packed = modifier - kTypmodHeader;
          precision = (packed >> 16) & 0xFFFF;
          scale = ((packed & 0x7FF) ^ 1024) - 1024;
          size = precision;
        }
        break;
      default:
        break;
    }
    SAField& field = fields[static_cast<std::size_t>(i)];
    ValueAccess::describe(field, i + 1, SAString(PQfname(result, i)), description.type,
                          static_cast<int>(type), false, size, precision, scale);
    if (details) ValueAccess::setDetails(field, details);
    ValueAccess::setNull(field, description.type);
  }
}

bool NotNullLookup::required(int position) {
  if (position < 1 || static_cast<std::size_t>(position) > m_sources.size()) return false;
  if (m_required.empty()) {
    if (!m_connection) return false;
    std::string tables;
    for (const Source& source : m_sources) {
      if (source.table == InvalidOid) continue;
      const std::string id = std::to_string(source.table);
      if (("," + tables + ",").find("," + id + ",") != std::string::npos) continue;
      if (!tables.empty()) tables += ',';
      tables += id;
    }
    const std::string array = "{" + tables + "}";
    const char* params[] = {array.c_str()};
    ResultPtr lookup(PQexecParams(m_connection->requireHandle(),
                                  "SELECT attrelid, attnum FROM pg_catalog.pg_attribute "
                                  "WHERE attnotnull AND attnum > 0 AND attrelid = ANY($1::oid[])",
                                  1, nullptr, params, nullptr, nullptr, 0));
    m_connection->checkResult(lookup.get());
    std::vector<char> required(m_sources.size(), 0);
    const int rows = PQntuples(lookup.get());
    for (int r = 0; r < rows; ++r) {
      const Oid table = static_cast<Oid>(std::strtoul(PQgetvalue(lookup.get(), r, 0), nullptr, 10));
      const int column = std::atoi(PQgetvalue(lookup.get(), r, 1));
      for (std::size_t i = 0; i < m_sources.size(); ++i)
        if (m_sources[i].table == table && m_sources[i].column == column) required[i] = 1;
    }
    m_required = std::move(required);
  }
  return m_required[static_cast<std::size_t>(position - 1)] != 0;
}

void PostgresStatement::readValue(SAField& field, ColumnKind kind, const char* text, int length) {
  const SADataType_t type = field.FieldType();
  switch (kind) {
    case ColumnKind::Bool:
      ValueAccess::setInteger(field, type, text[0] == 't' ? 1 : 0);
      return;
    case ColumnKind::Integer: {
      std::int64_t number = 0;
      const auto [end, error] = std::from_chars(text, text + length, number);
      if (error != std::errc() || end != text + length)
        throw SAException(SAString("Cannot read integer value \"" + std::string(text, length) + "\""),
                          kInternalErrorCode);
      ValueAccess::setInteger(field, type, number);
      return;
    }
    case ColumnKind::Double: {
      double number = 0;
      const auto [end, error] = std::from_chars(text, text + length, number);
      if (error != std::errc() || end != text + length) {
        const std::string_view word(text, static_cast<std::size_t>(length));
        if (word == "NaN") number = std::numeric_limits<double>::quiet_NaN();
        else if (word == "Infinity") number = std::numeric_limits<double>::infinity();
        else if (word == "-Infinity") number = -std::numeric_limits<double>::infinity();
        else
          throw SAException(SAString("Cannot read floating-point value \"" + std::string(word) + "\""),
                            kInternalErrorCode);
      }
      ValueAccess::setDouble(field, number);
      return;
    }
    case ColumnKind::DateTime:
      ValueAccess::setDateTime(field,
                               SADateTime::parse(std::string_view(text, static_cast<std::size_t>(length))));
      return;
    case ColumnKind::Bytea: {
      if (length >= 2 && text[0] == '\\' && text[1] == 'x') {
        ValueAccess::setBytes(field, type, "", 0);
        std::string& bytes = ValueAccess::bytes(field);
        const std::size_t count = static_cast<std::size_t>(length - 2) / 2;
        bytes.resize(count);
        const char* hex = text + 2;
        for (std::size_t k = 0; k < count; ++k) {
          const int high = hexDigit(hex[2 * k]);
          const int low = hexDigit(hex[2 * k + 1]);
          if (high < 0 || low < 0) throw SAException(SAString("Cannot read bytea value"), kInternalErrorCode);
          bytes[k] = static_cast<char>((high << 4) | low);
        }
      } else {
        // The older escape format (bytea_output = escape).
        std::size_t count = 0;
        unsigned char* decoded = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &count);
        if (!decoded) throw SAException(SAString("Cannot read bytea value"), kInternalErrorCode);
        ValueAccess::setBytes(field, type, reinterpret_cast<const char*>(decoded), count);
        PQfreemem(decoded);
      }
      return;
    }
    case ColumnKind::Numeric:
    case ColumnKind::Text:
      ValueAccess::setBytes(field, type, text, static_cast<std::size_t>(length));
      return;
  }
}

bool PostgresStatement::fetchNext(std::vector<SAField>& fields) {
  if (!m_result || m_row >= m_rowCount) return false;
  PGresult* result = m_result.get();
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

}  // namespace

std::unique_ptr<ConnectionBackend> makePostgresBackend() { return std::make_unique<PostgresConnection>(); }

}  // namespace quillmar::sqlapi
