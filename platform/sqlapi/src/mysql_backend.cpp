// MySQL and MariaDB backend of the client layer, over libmariadb (MariaDB
// Connector/C).
//
// Wire protocol. Every statement is a server-side prepared statement
// (mysql_stmt_*): parameter values are bound, never pasted into the text, and
// rows arrive in the binary protocol. Statements without parameters are
// prepared too: the server sends numbers and dates in binary form much faster
// than it formats them as text (100,000 rows of an INT, a VARCHAR, a DOUBLE, a
// DATETIME and a DECIMAL over loopback: about 65 ms binary against 115 ms
// text), which outweighs the extra prepare round trip. A statement the server
// cannot prepare (ER_UNSUPPORTED_PS) and that has no parameters is sent in the
// text protocol instead; its result is stored whole and typed from the same
// field descriptions.
//
// Rows are streamed (unbuffered fetch): the client never holds the whole
// result, and fetching starts with the first row. A streamed result occupies
// the connection, so before anything else needs the connection (another
// statement, commit, rollback, autocommit) the statement that streams reads
// the rest of its rows into memory of its own and goes on from there. A
// result that was closed early is discarded (read off the wire) only when the
// connection is next needed, and not at all when the connection is closed.
//
// Result column types (SADataType_t):
//   TINYINT (also TINYINT(1), MySQL's BOOLEAN), SMALLINT, YEAR   SA_dtShort
//   SMALLINT UNSIGNED, MEDIUMINT, INT                            SA_dtLong
//   INT UNSIGNED, BIGINT, BIT(2..64)                             SA_dtInt64
//   BIGINT UNSIGNED                                              SA_dtNumeric (text: above
//                                                                2^63 - 1 it fits no int64)
//   BIT(1)                                                       SA_dtBool
//   FLOAT, DOUBLE                                                SA_dtDouble
//   DECIMAL                                                      SA_dtNumeric (text)
//   DATE, DATETIME, TIMESTAMP, TIME                              SA_dtDateTime
//   CHAR, VARCHAR, TEXT, ENUM, SET, JSON                         SA_dtString
//   BINARY, VARBINARY (binary character set)                     SA_dtBytes
//   BLOB types (binary character set), GEOMETRY                  SA_dtBLob
// TINYINT(1) stays a short: the column holds any value from -128 to 127, a
// bool would lose all but 0 and 1, and asBool() reads a short as well.
// A TIME is the time of day on 1900-01-01; hours beyond a day (TIME runs from
// -838:59:59 to 838:59:59) move the date by whole days from there. A date
// with a zero month or day (the "zero date" 0000-00-00 of permissive SQL
// modes) is no calendar date and reads as NULL.
// Field descriptions: size is the length in characters for texts (the
// server's length in bytes divided by the character set's longest character),
// the display width otherwise; precision is the number of decimal digits for
// numbers (the text length for dates), scale the digits after the point (the
// fraction digits for dates and times).
#include "mysql_backend.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::sqlapi {

namespace {

// A network read or write waits at most this long for a server that stopped
// answering; no statement of this system runs anywhere near as long.
constexpr unsigned kReadWriteTimeoutSeconds = 600;
constexpr unsigned kDefaultConnectTimeoutSeconds = 10;
// First buffer for a text or bytes column; a longer value grows it.
constexpr std::size_t kInitialTextBuffer = 4096;
constexpr std::size_t kDecimalBuffer = 80;  // 65 digits, sign and point
constexpr unsigned kBinaryCharset = 63;
constexpr unsigned kNotFixedDecimals = 31;  // FLOAT/DOUBLE without a fixed scale

void initLibraryOnce() {
  static std::once_flag once;
  std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

// The text of a libmariadb error on one line, without trailing line breaks.
std::string oneLine(const char* text) {
  std::string line = text ? text : "";
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

SAException makeError(const char* text, unsigned code, const char* fallbackText) {
  std::string line = oneLine(text);
  if (line.empty()) line = fallbackText;
  return SAException(SAString(std::move(line)), code != 0 ? static_cast<int>(code) : CR_UNKNOWN_ERROR);
}

// Codes after which the connection is gone for good.
bool connectionLost(int code) {
  return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == CR_SERVER_LOST_EXTENDED ||
         code == ER_CONNECTION_KILLED || code == ER_SERVER_SHUTDOWN;
}

// ---- dates ---------------------------------------------------------------

long long daysFromCivil(long long year, unsigned month, unsigned day) {
  year -= month <= 2 ? 1 : 0;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

void civilFromDays(long long days, int& year, int& month, int& day) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  year = static_cast<int>(static_cast<long long>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0));
}

void setTemporal(SAValueRead& value, const MYSQL_TIME& time, bool isTimeOfDay) {
  if (isTimeOfDay || time.time_type == MYSQL_TIMESTAMP_TIME) {
    constexpr long long kMicrosPerDay = 86400LL * 1000000LL;
    long long micros =
        (((static_cast<long long>(time.day) * 24 + time.hour) * 60 + time.minute) * 60 + time.second) *
            1000000LL +
        static_cast<long long>(time.second_part);
    if (time.neg) micros = -micros;
    long long dayShift = micros / kMicrosPerDay;
    long long rest = micros % kMicrosPerDay;
    if (rest < 0) {
      rest += kMicrosPerDay;
      --dayShift;
    }
    int year = 0, month = 0, day = 0;
    civilFromDays(daysFromCivil(1900, 1, 1) + dayShift, year, month, day);
    const long long seconds = rest / 1000000LL;
    ValueAccess::setDateTime(
        value,
        SADateTime(year, month, day, static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                   static_cast<int>(seconds % 60), static_cast<unsigned>(rest % 1000000LL) * 1000U));
    return;
  }
  if (time.month == 0 || time.day == 0) {
    ValueAccess::setNull(value, SA_dtDateTime);
    return;
  }
  ValueAccess::setDateTime(
      value, SADateTime(static_cast<int>(time.year), static_cast<int>(time.month), static_cast<int>(time.day),
                        static_cast<int>(time.hour), static_cast<int>(time.minute),
                        static_cast<int>(time.second), static_cast<unsigned>(time.second_part) * 1000U));
}

// Reads the text form the server sends for DATE ("YYYY-MM-DD"), DATETIME and
// TIMESTAMP ("YYYY-MM-DD HH:MM:SS[.ffffff]") and TIME ("[-]H...H:MM:SS[.ffffff]").
class TemporalText {
 public:
  explicit TemporalText(std::string_view text) : m_text(text) {}

  bool read(enum_field_types type, MYSQL_TIME& time) {
    std::memset(&time, 0, sizeof time);
    if (type == MYSQL_TYPE_TIME) {
      time.time_type = MYSQL_TIMESTAMP_TIME;
      time.neg = accept('-');
      return number(1, 4, time.hour) && accept(':') && number(2, 2, time.minute) && accept(':') &&
             number(2, 2, time.second) && fraction(time.second_part) && atEnd();
    }
    time.time_type = MYSQL_TIMESTAMP_DATE;
    if (!number(4, 4, time.year) || !accept('-') || !number(2, 2, time.month) || !accept('-') ||
        !number(2, 2, time.day))
      return false;
    if (atEnd()) return true;
    time.time_type = MYSQL_TIMESTAMP_DATETIME;
    return accept(' ') && number(2, 2, time.hour) && accept(':') && number(2, 2, time.minute) &&
           accept(':') && number(2, 2, time.second) && fraction(time.second_part) && atEnd();
  }

 private:
  bool atEnd() const { return m_pos == m_text.size(); }
  bool accept(char c) {
    if (m_pos < m_text.size() && m_text[m_pos] == c) {
      ++m_pos;
      return true;
    }
    return false;
  }
  template <typename Number>
  bool number(int minDigits, int maxDigits, Number& value) {
    unsigned long result = 0;
    int digits = 0;
    while (digits < maxDigits && m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
      result = result * 10 + static_cast<unsigned long>(m_text[m_pos++] - '0');
      ++digits;
    }
    value = static_cast<Number>(result);
    return digits >= minDigits;
  }
  bool fraction(unsigned long& micros) {
    micros = 0;
    if (!accept('.')) return true;
    int digits = 0;
    while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
      if (digits < 6) {
        micros = micros * 10 + static_cast<unsigned long>(m_text[m_pos] - '0');
        ++digits;
      }
      ++m_pos;
    }
    if (digits == 0) return false;
    for (; digits < 6; ++digits) micros *= 10;
    return true;
  }

  std::string_view m_text;
  std::size_t m_pos = 0;
};

// ---- result columns --------------------------------------------------------

// How the values of a column are read.
enum class ValueKind : std::uint8_t {
  Null,     // MYSQL_TYPE_NULL: always NULL
  Integer,  // to SA_dtShort/Long/Int64 (or numeric text for BIGINT UNSIGNED)
  Float,    // FLOAT, to double
  Double,
  Decimal,   // numeric text
  Temporal,  // DATE, DATETIME, TIMESTAMP, TIME
  Bit,       // big-endian bits, to bool or int64
  Bytes,     // text or bytes, as they are
};

struct ColumnType {
  ValueKind kind;
  SADataType_t type;
};

ColumnType columnType(const MYSQL_FIELD& field) {
  const bool isUnsigned = (field.flags & UNSIGNED_FLAG) != 0;
  const bool isBinary = field.charsetnr == kBinaryCharset;
  switch (field.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_YEAR:
      return {ValueKind::Integer, SA_dtShort};
    case MYSQL_TYPE_SHORT:
      return {ValueKind::Integer, isUnsigned ? SA_dtLong : SA_dtShort};
    case MYSQL_TYPE_INT24:
      return {ValueKind::Integer, SA_dtLong};
    case MYSQL_TYPE_LONG:
      return {ValueKind::Integer, isUnsigned ? SA_dtInt64 : SA_dtLong};
    case MYSQL_TYPE_LONGLONG:
      return {ValueKind::Integer, isUnsigned ? SA_dtNumeric : SA_dtInt64};
    case MYSQL_TYPE_FLOAT:
      return {ValueKind::Float, SA_dtDouble};
    case MYSQL_TYPE_DOUBLE:
      return {ValueKind::Double, SA_dtDouble};
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
      return {ValueKind::Decimal, SA_dtNumeric};
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
      return {ValueKind::Temporal, SA_dtDateTime};
    case MYSQL_TYPE_BIT:
      return {ValueKind::Bit, field.length == 1 ? SA_dtBool : SA_dtInt64};
    case MYSQL_TYPE_NULL:
      return {ValueKind::Null, SA_dtString};
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
      return {ValueKind::Bytes, isBinary ? SA_dtBLob : SA_dtString};
    case MYSQL_TYPE_GEOMETRY:
      return {ValueKind::Bytes, SA_dtBLob};
    case MYSQL_TYPE_JSON:
      return {ValueKind::Bytes, SA_dtString};
    default:
      return {ValueKind::Bytes, isBinary ? SA_dtBytes : SA_dtString};
  }
}

int clampToInt(unsigned long long value) {
  return value > static_cast<unsigned long long>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

int integerDigits(const MYSQL_FIELD& field) {
  const bool isUnsigned = (field.flags & UNSIGNED_FLAG) != 0;
  switch (field.type) {
    case MYSQL_TYPE_TINY:
      return 3;
    case MYSQL_TYPE_SHORT:
      return 5;
    case MYSQL_TYPE_YEAR:
      return 4;
    case MYSQL_TYPE_INT24:
      return isUnsigned ? 8 : 7;
    case MYSQL_TYPE_LONG:
      return 10;
    case MYSQL_TYPE_LONGLONG:
      return isUnsigned ? 20 : 19;
    default:
      return clampToInt(field.length);
  }
}

void describeField(SAField& field, int position, const MYSQL_FIELD& source, ColumnType type) {
  int size = clampToInt(source.length);
  int precision = 0;
  int scale = 0;
  switch (type.kind) {
    case ValueKind::Integer:
      precision = integerDigits(source);
      break;
    case ValueKind::Float:
    case ValueKind::Double:
      precision = type.kind == ValueKind::Float ? 7 : 15;
      scale = source.decimals < kNotFixedDecimals ? static_cast<int>(source.decimals) : 0;
      break;
    case ValueKind::Decimal:
      scale = static_cast<int>(source.decimals);
      precision = size - ((source.flags & UNSIGNED_FLAG) ? 0 : 1) - (scale > 0 ? 1 : 0);
      if (precision < 0) precision = 0;
      break;
    case ValueKind::Temporal:
      precision = size;
      scale = source.decimals < kNotFixedDecimals ? static_cast<int>(source.decimals) : 0;
      break;
    case ValueKind::Bit:
      precision = size;
      break;
    case ValueKind::Null:
      size = 0;
      break;
    case ValueKind::Bytes: {
      unsigned longest = 1;
      if (source.charsetnr != kBinaryCharset) {
        if (const MARIADB_CHARSET_INFO* charset = mariadb_get_charset_by_nr(source.charsetnr))
          longest = std::max(1U, charset->char_maxlen);
      }
      size = clampToInt(source.length / longest);
      break;
    }
  }
  ValueAccess::describe(field, position, SAString(std::string(source.name, source.name_length)), type.type,
                        static_cast<int>(source.type), (source.flags & NOT_NULL_FLAG) != 0, size, precision,
                        scale);
  ValueAccess::setNull(field, type.type);
}

std::int64_t bitValue(const char* data, std::size_t length) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < length; ++i) value = (value << 8) | static_cast<unsigned char>(data[i]);
  return static_cast<std::int64_t>(value);
}

void setInteger(SAValueRead& value, SADataType_t type, std::int64_t number, bool isUnsigned) {
  if (type == SA_dtNumeric) {  // BIGINT UNSIGNED
    char text[24];
    const auto end = isUnsigned ? std::to_chars(text, text + sizeof text, static_cast<std::uint64_t>(number))
                                : std::to_chars(text, text + sizeof text, number);
    ValueAccess::setBytes(value, SA_dtNumeric, text, static_cast<std::size_t>(end.ptr - text));
    return;
  }
  ValueAccess::setInteger(value, type, number);
}

[[noreturn]] void throwUnreadable(const SAField& field, std::string_view text) {
  throw SAException(SAString("Unexpected value \"" + std::string(text.substr(0, 64)) + "\" in column \"" +
                             field.Name().str() + "\""),
                    CR_UNKNOWN_ERROR);
}

// Reads off and drops what a statement still has on the wire: the rest of
// its rows and any further results (of a procedure call). Answers the error
// code that stopped it, or 0.
int discardPendingResults(MYSQL* mysql, MYSQL_STMT* handle) {
  // A failed read while discarding shows on the connection only.
  mysql_stmt_free_result(handle);
  if (mysql_errno(mysql) != 0) return static_cast<int>(mysql_errno(mysql));
  while (mysql_stmt_more_results(handle)) {
    const int status = mysql_stmt_next_result(handle);
    if (status > 0) return static_cast<int>(mysql_stmt_errno(handle));
    if (status < 0) break;
    if (mysql_stmt_field_count(handle) > 0) {
      mysql_stmt_free_result(handle);
      if (mysql_errno(mysql) != 0) return static_cast<int>(mysql_errno(mysql));
    }
  }
  return 0;
}

class MySqlStatement;

// ---- connection ------------------------------------------------------------

class MySqlConnection final : public ConnectionBackend {
 public:
  explicit MySqlConnection(MySqlPlainStatements plainStatements) : m_plainStatements(plainStatements) {}
  ~MySqlConnection() override;

  void connect(const std::string& dbString, const std::string& user, const std::string& password,
               int timeoutSeconds) override;
  void disconnect() override;
  bool isConnected() const override { return m_mysql != nullptr && !m_lost; }
  void commit() override;
  void rollback() override;
  void setAutoCommit(bool on) override;
  MarkerStyle markerStyle() const override { return MarkerStyle::Question; }
  std::unique_ptr<StatementBackend> createStatement() override;

  // For the statements.
  MySqlPlainStatements plainStatements() const { return m_plainStatements; }
  MYSQL* handle() const { return m_mysql; }
  // The connection, ready for a new command: a result still on the wire is
  // read into its statement's memory or discarded. Throws when not connected.
  MYSQL* takeForCommand();
  void startStreaming(MySqlStatement* statement) { m_streaming = statement; }
  void stopStreaming(MySqlStatement* statement) {
    if (m_streaming == statement) m_streaming = nullptr;
  }
  bool isStreaming(const MySqlStatement* statement) const { return m_streaming == statement; }
  // A statement that goes away leaves its handle here, to be closed when the
  // connection is next free (closing sends a command); a handle whose result
  // is still on the wire first reads that rest off. A closed connection just
  // frees them.
  void closeLater(MYSQL_STMT* handle, bool holdsWire);
  void noteError(int code) {
    if (connectionLost(code)) m_lost = true;
  }
  void add(MySqlStatement* statement) { m_statements.push_back(statement); }
  void remove(MySqlStatement* statement) {
    m_statements.erase(std::remove(m_statements.begin(), m_statements.end(), statement), m_statements.end());
  }

 private:
  [[noreturn]] void throwConnectionError();
  void closeLeftHandles();

  MySqlPlainStatements m_plainStatements;
  MYSQL* m_mysql = nullptr;
  bool m_lost = false;
  MySqlStatement* m_streaming = nullptr;
  MYSQL_STMT* m_abandoned = nullptr;  // left handle whose result is on the wire
  std::vector<MYSQL_STMT*> m_leftHandles;
  std::vector<MySqlStatement*> m_statements;
};

// ---- statement -------------------------------------------------------------

class MySqlStatement final : public StatementBackend {
 public:
  explicit MySqlStatement(MySqlConnection& connection) : m_connection(&connection) {
    m_connection->add(this);
  }
  ~MySqlStatement() override;

  bool execute(const std::string& nativeSql, const std::vector<const SAValue*>& values,
               std::vector<SAField>& fields) override;
  bool fetchNext(std::vector<SAField>& fields) override;
  long rowsAffected() override { return m_rowsAffected; }
  void close() override;

  // Called by the connection.
  void giveUpWire();         // the connection is needed by another command
  void connectionClosing();  // before mysql_close: drop what uses the handle
  void connectionClosed();   // after mysql_close: the handle is invalid
  void connectionDestroyed() { m_connection = nullptr; }

 private:
  // Where the rows of the current result come from.
  enum class Source { None, Wire, Text, Cache };

  // How a binary value is read, fixed per column when the result is bound:
  // one dispatch per value.
  enum class BinaryReader : std::uint8_t {
    Null,
    Int8,
    UInt8,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64Text,
    Float,
    Double,
    DateTime,
    TimeOfDay,
    Bytes,
    Bits,
  };

  struct Column {
    BinaryReader reader = BinaryReader::Bytes;
    ValueKind kind = ValueKind::Bytes;
    SADataType_t type = SA_dtString;
    enum_field_types nativeType = MYSQL_TYPE_NULL;
    bool isUnsigned = false;
    union {
      signed char tiny;
      short small;
      int medium;
      long long big;
      float single;
      double real;
    } fixed{};
    MYSQL_TIME time{};
    std::vector<char> buffer;
    unsigned long length = 0;
    my_bool isNull = 0;
    my_bool truncated = 0;
  };

  struct ParamSlot {
    long long integer = 0;
    double real = 0.0;
    signed char tiny = 0;
    MYSQL_TIME time{};
  };

  MySqlConnection& connection();
  bool executeText(MYSQL* mysql, const std::string& sql, std::vector<SAField>& fields);
  bool prepare(MYSQL* mysql, const std::string& sql);
  void bindParameters(const std::vector<const SAValue*>& values);
  bool executePrepared(const std::vector<const SAValue*>& values);
  void bindResult(std::vector<SAField>& fields);
  bool fetchFromWire(std::vector<SAField>& fields);
  template <typename ValueAt>
  void readBinaryRow(ValueAt valueAt);
  void readTextRow(MYSQL_ROW row, const unsigned long* lengths, std::vector<SAField>& fields);
  void fetchWholeColumn(unsigned index);
  void finishWire();
  void drainTrailingResults();
  void resetResult();
  void closeHandle();
  [[noreturn]] void throwStatementError();
  [[noreturn]] void throwConnectionError(MYSQL* mysql);

  MySqlConnection* m_connection;
  MYSQL_STMT* m_stmt = nullptr;
  std::string m_preparedSql;
  bool m_prepared = false;
  long m_rowsAffected = -1;

  Source m_source = Source::None;
  std::vector<Column> m_columns;
  std::vector<MYSQL_BIND> m_resultBinds;
  bool m_rebind = false;
  std::vector<MYSQL_BIND> m_paramBinds;
  std::vector<ParamSlot> m_paramSlots;
  MYSQL_RES* m_textResult = nullptr;
  // Rows read off the wire ahead of the caller, row after row.
  std::vector<SAValueRead> m_cache;
  std::size_t m_cacheRow = 0;
  std::size_t m_cacheRows = 0;
  // An error met while reading ahead, given after the rows read before it.
  bool m_hasPendingError = false;
  SAException m_pendingError{SAString(), 0};
};

// ---- connection implementation ---------------------------------------------

MySqlConnection::~MySqlConnection() {
  disconnect();
  for (MySqlStatement* statement : m_statements) statement->connectionDestroyed();
}

// Run by the client library in every new session, before anything else:
// takes the modes that change how a string literal is read out of the
// session's sql_mode, so that a literal reads the same whatever the server
// gives new sessions. NO_BACKSLASH_ESCAPES would make a backslash an ordinary
// character (texts this system writes into SQL double both the single quote
// and the backslash); ANSI_QUOTES would make a double-quoted text a name. The
// combination modes that imply ANSI_QUOTES go too, or setting the rest would
// bring it back. The statement itself holds no backslash and no double quote,
// so it reads the same under any mode.
constexpr const char* kLiteralModes =
    "SET SESSION sql_mode = TRIM(BOTH ',' FROM "
    "REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE("
    "CONCAT(',', @@SESSION.sql_mode, ','), "
    "',NO_BACKSLASH_ESCAPES,', ','), ',ANSI_QUOTES,', ','), ',ANSI,', ','), ',DB2,', ','), "
    "',MAXDB,', ','), ',MSSQL,', ','), ',ORACLE,', ','), ',POSTGRESQL,', ','))";

// The authentication plugins a session may use. Left out: mysql_clear_password
// and dialog, which send the password as it is. This backend never encrypts
// the connection, so a server (or a program listening in its place) that
// asked for either would read the password.
constexpr const char* kAllowedAuthPlugins =
    "mysql_native_password,client_ed25519,caching_sha2_password,sha256_password,auth_gssapi_client";

void MySqlConnection::connect(const std::string& dbString, const std::string& user,
                              const std::string& password, int timeoutSeconds) {
  disconnect();
  const HostDatabase where = splitHostDatabase(dbString);
  initLibraryOnce();
  MYSQL* mysql = mysql_init(nullptr);
  if (!mysql) throw SAException(SAString("Out of memory for a MySQL connection"), CR_OUT_OF_MEMORY);

  const unsigned connectTimeout =
      timeoutSeconds > 0 ? static_cast<unsigned>(timeoutSeconds) : kDefaultConnectTimeoutSeconds;
  const unsigned readWriteTimeout = kReadWriteTimeoutSeconds;
  const unsigned noLocalFiles = 0;  // the server may not read files of this machine
  const my_bool noReconnect = 0;    // a silent reconnect would lose the transaction
  mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
  mysql_options(mysql, MYSQL_OPT_READ_TIMEOUT, &readWriteTimeout);
  mysql_options(mysql, MYSQL_OPT_WRITE_TIMEOUT, &readWriteTimeout);
  mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  mysql_options(mysql, MYSQL_OPT_LOCAL_INFILE, &noLocalFiles);
  mysql_options(mysql, MYSQL_OPT_RECONNECT, &noReconnect);
  mysql_options(mysql, MYSQL_INIT_COMMAND, kLiteralModes);
  mysql_options(mysql, MARIADB_OPT_RESTRICTED_AUTH, kAllowedAuthPlugins);
  if (where.port != 0) {
    // A port means TCP, also for "localhost" (which would otherwise be the
    // local socket, where a port means nothing).
    const unsigned tcp = MYSQL_PROTOCOL_TCP;
    mysql_options(mysql, MYSQL_OPT_PROTOCOL, &tcp);
  }
  const char* host = where.host.empty() ? "localhost" : where.host.c_str();
  const char* database = where.database.empty() ? nullptr : where.database.c_str();
  // CLIENT_FOUND_ROWS: an UPDATE counts the rows it matched, as the other
  // backends do, not only those whose values changed. CLIENT_MULTI_STATEMENTS
  // stays off: a text holds one statement, and one that holds a second fails
  // whole (prepared statements take only one anyway; the text protocol would
  // otherwise run both).
  if (!mysql_real_connect(mysql, host, user.c_str(), password.c_str(), database, where.port, nullptr,
                          CLIENT_FOUND_ROWS)) {
    SAException error =
        makeError(mysql_error(mysql), mysql_errno(mysql), "Cannot connect to the MySQL server");
    mysql_close(mysql);
    throw error;
  }
  if (mysql_autocommit(mysql, 0)) {
    SAException error = makeError(mysql_error(mysql), mysql_errno(mysql),
                                  "Cannot turn autocommit off on the MySQL connection");
    mysql_close(mysql);
    throw error;
  }
  m_mysql = mysql;
  m_lost = false;
}

void MySqlConnection::disconnect() {
  if (!m_mysql) return;
  for (MySqlStatement* statement : m_statements) statement->connectionClosing();
  // Rows still on the wire block every command; closing the session makes
  // the server roll back what was not committed just the same.
  if (!m_streaming && !m_abandoned && !m_lost) mysql_rollback(m_mysql);
  mysql_close(m_mysql);  // also marks every statement handle as closed
  m_mysql = nullptr;
  m_streaming = nullptr;
  // The handles are marked closed now: closing them frees them, sends nothing.
  if (m_abandoned) mysql_stmt_close(m_abandoned);
  m_abandoned = nullptr;
  for (MYSQL_STMT* handle : m_leftHandles) mysql_stmt_close(handle);
  m_leftHandles.clear();
  for (MySqlStatement* statement : m_statements) statement->connectionClosed();
  m_lost = false;
}

void MySqlConnection::throwConnectionError() {
  const int code = static_cast<int>(mysql_errno(m_mysql));
  noteError(code);
  throw makeError(mysql_error(m_mysql), static_cast<unsigned>(code), "MySQL command failed");
}

MYSQL* MySqlConnection::takeForCommand() {
  if (m_mysql && m_lost) {
    // The session is gone: the handles are released without a word to the
    // server (a dead socket never ends libmariadb's wait for more results).
    disconnect();
    throw SAException(SAString("The connection to the MySQL server was lost"), CR_SERVER_LOST);
  }
  if (!m_mysql) throw SAException(SAString("Not connected to a MySQL server"), CR_SERVER_GONE_ERROR);
  if (m_streaming) {
    MySqlStatement* streaming = m_streaming;
    m_streaming = nullptr;
    streaming->giveUpWire();
  }
  closeLeftHandles();
  if (m_lost) {
    disconnect();
    throw SAException(SAString("The connection to the MySQL server was lost"), CR_SERVER_LOST);
  }
  return m_mysql;
}

void MySqlConnection::closeLater(MYSQL_STMT* handle, bool holdsWire) {
  if (holdsWire) {
    m_streaming = nullptr;
    m_abandoned = handle;
  } else {
    m_leftHandles.push_back(handle);
  }
}

void MySqlConnection::closeLeftHandles() {
  if (m_abandoned) {
    MYSQL_STMT* handle = m_abandoned;
    m_abandoned = nullptr;
    noteError(discardPendingResults(m_mysql, handle));
    m_leftHandles.push_back(handle);
  }
  if (m_lost) return;  // the handles are freed when the connection is closed
  for (MYSQL_STMT* handle : m_leftHandles) mysql_stmt_close(handle);
  m_leftHandles.clear();
}

void MySqlConnection::commit() {
  MYSQL* mysql = takeForCommand();
  if (mysql_commit(mysql)) throwConnectionError();
}

void MySqlConnection::rollback() {
  MYSQL* mysql = takeForCommand();
  if (mysql_rollback(mysql)) throwConnectionError();
}

void MySqlConnection::setAutoCommit(bool on) {
  MYSQL* mysql = takeForCommand();
  if (mysql_autocommit(mysql, on ? 1 : 0)) throwConnectionError();
}

std::unique_ptr<StatementBackend> MySqlConnection::createStatement() {
  return std::make_unique<MySqlStatement>(*this);
}

// ---- statement implementation ----------------------------------------------

MySqlStatement::~MySqlStatement() {
  if (m_textResult) mysql_free_result(m_textResult);
  if (m_connection) {
    if (m_stmt) m_connection->closeLater(m_stmt, m_connection->isStreaming(this));
    m_stmt = nullptr;
    m_connection->remove(this);
  }
  closeHandle();
}

MySqlConnection& MySqlStatement::connection() {
  if (!m_connection)
    throw SAException(SAString("The MySQL connection of this statement is gone"), CR_SERVER_GONE_ERROR);
  return *m_connection;
}

void MySqlStatement::closeHandle() {
  if (m_stmt) mysql_stmt_close(m_stmt);
  m_stmt = nullptr;
  m_prepared = false;
  m_preparedSql.clear();
}

void MySqlStatement::throwStatementError() {
  // A failed read leaves its error on the connection rather than on the
  // statement.
  unsigned code = mysql_stmt_errno(m_stmt);
  const char* text = mysql_stmt_error(m_stmt);
  MYSQL* mysql = m_connection ? m_connection->handle() : nullptr;
  if (code == 0 && mysql) {
    code = mysql_errno(mysql);
    text = mysql_error(mysql);
  }
  if (m_connection) m_connection->noteError(static_cast<int>(code));
  throw makeError(text, code, "MySQL statement failed");
}

void MySqlStatement::throwConnectionError(MYSQL* mysql) {
  const unsigned code = mysql_errno(mysql);
  if (m_connection) m_connection->noteError(static_cast<int>(code));
  throw makeError(mysql_error(mysql), code, "MySQL statement failed");
}

void MySqlStatement::resetResult() {
  if (m_textResult) {
    mysql_free_result(m_textResult);
    m_textResult = nullptr;
  }
  m_source = Source::None;
  m_cache.clear();
  m_cacheRow = m_cacheRows = 0;
  m_hasPendingError = false;
}

void MySqlStatement::close() {
  // A result still on the wire stays there until the connection is needed:
  // then it is read off (giveUpWire), or dropped with the connection.
  resetResult();
}

bool MySqlStatement::execute(const std::string& nativeSql, const std::vector<const SAValue*>& values,
                             std::vector<SAField>& fields) {
  MYSQL* mysql = connection().takeForCommand();
  resetResult();
  m_rowsAffected = -1;
  if (values.empty() && connection().plainStatements() == MySqlPlainStatements::TextProtocol)
    return executeText(mysql, nativeSql, fields);
  if (!prepare(mysql, nativeSql)) {
    if (!values.empty()) throwStatementError();  // values go only through binding
    return executeText(mysql, nativeSql, fields);
  }
  if (!executePrepared(values)) {
    // The table changed shape since the statement was prepared (the server
    // prepares again by itself, but the client's column count is stale): the
    // rows were not read; prepare and run the query once more.
    closeHandle();
    if (!prepare(mysql, nativeSql)) return executeText(mysql, nativeSql, fields);
    if (!executePrepared(values)) throwStatementError();
  }
  if (mysql_stmt_field_count(m_stmt) == 0) {
    const my_ulonglong affected = mysql_stmt_affected_rows(m_stmt);
    m_rowsAffected = affected == static_cast<my_ulonglong>(-1) ? -1 : static_cast<long>(affected);
    drainTrailingResults();
    return false;
  }
  bindResult(fields);
  m_source = Source::Wire;
  connection().startStreaming(this);
  return true;
}

// Prepares nativeSql unless it is the statement prepared last; false when
// the server cannot prepare such a statement.
bool MySqlStatement::prepare(MYSQL* mysql, const std::string& sql) {
  if (m_prepared && m_preparedSql == sql) return true;
  if (!m_stmt) {
    m_stmt = mysql_stmt_init(mysql);
    if (!m_stmt) throwConnectionError(mysql);
  }
  m_prepared = false;
  m_preparedSql.clear();
  if (mysql_stmt_prepare(m_stmt, sql.data(), static_cast<unsigned long>(sql.size()))) {
    if (mysql_stmt_errno(m_stmt) == ER_UNSUPPORTED_PS) return false;
    throwStatementError();
  }
  m_prepared = true;
  m_preparedSql = sql;
  return true;
}

// Runs the prepared statement; false when it must be prepared again.
bool MySqlStatement::executePrepared(const std::vector<const SAValue*>& values) {
  const unsigned long markers = mysql_stmt_param_count(m_stmt);
  if (markers != values.size())
    throw SAException(SAString("The statement has " + std::to_string(markers) + " parameter markers but " +
                               std::to_string(values.size()) + " values were given"),
                      CR_INVALID_PARAMETER_NO);
  bindParameters(values);
  if (mysql_stmt_execute(m_stmt)) {
    if (mysql_stmt_errno(m_stmt) == CR_NEW_STMT_METADATA) return false;
    throwStatementError();
  }
  return true;
}

void MySqlStatement::bindParameters(const std::vector<const SAValue*>& values) {
  if (values.empty()) return;
  m_paramBinds.assign(values.size(), MYSQL_BIND{});
  m_paramSlots.assign(values.size(), ParamSlot{});
  for (std::size_t i = 0; i < values.size(); ++i) {
    const SAValue& value = *values[i];
    MYSQL_BIND& bind = m_paramBinds[i];
    ParamSlot& slot = m_paramSlots[i];
    if (value.isNull()) {
      bind.buffer_type = MYSQL_TYPE_NULL;
      continue;
    }
    const std::string& bytes = ValueAccess::bytes(value);
    switch (value.DataType()) {
      case SA_dtBool:
        slot.tiny = ValueAccess::integer(value) != 0 ? 1 : 0;
        bind.buffer_type = MYSQL_TYPE_TINY;
        bind.buffer = &slot.tiny;
        break;
      case SA_dtShort:
      case SA_dtLong:
      case SA_dtInt64:
        slot.integer = ValueAccess::integer(value);
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        bind.buffer = &slot.integer;
        break;
      case SA_dtDouble:
        slot.real = ValueAccess::doubleValue(value);
        bind.buffer_type = MYSQL_TYPE_DOUBLE;
        bind.buffer = &slot.real;
        break;
      case SA_dtDateTime: {
        const SADateTime& date = ValueAccess::dateTime(value);
        slot.time.year = static_cast<unsigned>(date.GetYear());
        slot.time.month = static_cast<unsigned>(date.GetMonth());
        slot.time.day = static_cast<unsigned>(date.GetDay());
        slot.time.hour = static_cast<unsigned>(date.GetHour());
        slot.time.minute = static_cast<unsigned>(date.GetMinute());
        slot.time.second = static_cast<unsigned>(date.GetSecond());
        slot.time.second_part = date.Fraction() / 1000;
        slot.time.time_type = MYSQL_TIMESTAMP_DATETIME;
        bind.buffer_type = MYSQL_TYPE_DATETIME;
        bind.buffer = &slot.time;
        break;
      }
      case SA_dtNumeric:
        bind.buffer_type = MYSQL_TYPE_NEWDECIMAL;
        break;
      case SA_dtBytes:
      case SA_dtBLob:
        bind.buffer_type = MYSQL_TYPE_BLOB;
        break;
      default:  // texts
        bind.buffer_type = MYSQL_TYPE_STRING;
        break;
    }
    if (bind.buffer == nullptr) {
      bind.buffer = const_cast<char*>(bytes.data());
      bind.buffer_length = static_cast<unsigned long>(bytes.size());
    }
  }
  if (mysql_stmt_bind_param(m_stmt, m_paramBinds.data())) throwStatementError();
}

void MySqlStatement::bindResult(std::vector<SAField>& fields) {
  const unsigned count = mysql_stmt_field_count(m_stmt);
  const MYSQL_FIELD* described = mariadb_stmt_fetch_fields(m_stmt);
  fields.resize(count);
  m_columns.resize(count);
  m_resultBinds.assign(count, MYSQL_BIND{});
  for (unsigned i = 0; i < count; ++i) {
    const MYSQL_FIELD& source = described[i];
    const ColumnType type = columnType(source);
    describeField(fields[i], static_cast<int>(i) + 1, source, type);
    Column& column = m_columns[i];
    column.kind = type.kind;
    column.type = type.type;
    column.nativeType = source.type;
    column.isUnsigned = (source.flags & UNSIGNED_FLAG) != 0;
    MYSQL_BIND& bind = m_resultBinds[i];
    bind.is_null = &column.isNull;
    bind.length = &column.length;
    bind.error = &column.truncated;
    bind.is_unsigned = column.isUnsigned;
    switch (type.kind) {
      case ValueKind::Null:
        column.reader = BinaryReader::Null;
        bind.buffer_type = MYSQL_TYPE_NULL;
        break;
      case ValueKind::Integer:
        switch (source.type) {
          case MYSQL_TYPE_TINY:
            column.reader = column.isUnsigned ? BinaryReader::UInt8 : BinaryReader::Int8;
            break;
          case MYSQL_TYPE_SHORT:
          case MYSQL_TYPE_YEAR:
            column.reader = column.isUnsigned ? BinaryReader::UInt16 : BinaryReader::Int16;
            break;
          case MYSQL_TYPE_INT24:
          case MYSQL_TYPE_LONG:
            column.reader = column.isUnsigned ? BinaryReader::UInt32 : BinaryReader::Int32;
            break;
          default:
            column.reader = column.isUnsigned ? BinaryReader::UInt64Text : BinaryReader::Int64;
            break;
        }
        bind.buffer_type = source.type == MYSQL_TYPE_INT24 ? MYSQL_TYPE_LONG : source.type;
        bind.buffer = &column.fixed;
        break;
      case ValueKind::Float:
      case ValueKind::Double:
        column.reader = type.kind == ValueKind::Float ? BinaryReader::Float : BinaryReader::Double;
        bind.buffer_type = source.type;
        bind.buffer = &column.fixed;
        break;
      case ValueKind::Temporal:
        column.reader = source.type == MYSQL_TYPE_TIME ? BinaryReader::TimeOfDay : BinaryReader::DateTime;
        bind.buffer_type = source.type == MYSQL_TYPE_NEWDATE ? MYSQL_TYPE_DATE : source.type;
        bind.buffer = &column.time;
        break;
      case ValueKind::Decimal:
      case ValueKind::Bit:
      case ValueKind::Bytes: {
        std::size_t size = kInitialTextBuffer;
        if (type.kind == ValueKind::Decimal) size = kDecimalBuffer;
        else if (type.kind == ValueKind::Bit) size = 8;
        else if (source.length > 0 && source.length < size) size = source.length;
        if (column.buffer.size() < size) column.buffer.resize(size);
        column.reader = type.kind == ValueKind::Bit ? BinaryReader::Bits : BinaryReader::Bytes;
        bind.buffer_type = type.kind == ValueKind::Decimal ? MYSQL_TYPE_STRING : MYSQL_TYPE_BLOB;
        bind.buffer = column.buffer.data();
        bind.buffer_length = static_cast<unsigned long>(column.buffer.size());
        break;
      }
    }
  }
  if (mysql_stmt_bind_result(m_stmt, m_resultBinds.data())) throwStatementError();
}

bool MySqlStatement::executeText(MYSQL* mysql, const std::string& sql, std::vector<SAField>& fields) {
  if (mysql_real_query(mysql, sql.data(), static_cast<unsigned long>(sql.size())))
    throwConnectionError(mysql);
  if (mysql_field_count(mysql) == 0) {
    const my_ulonglong affected = mysql_affected_rows(mysql);
    m_rowsAffected = affected == static_cast<my_ulonglong>(-1) ? -1 : static_cast<long>(affected);
  } else {
    m_textResult = mysql_store_result(mysql);
    if (!m_textResult) throwConnectionError(mysql);
  }
  // Further results (of a procedure call) are read off now: the connection
  // must be free for the next command.
  while (mysql_more_results(mysql)) {
    if (mysql_next_result(mysql) > 0) {
      resetResult();
      throwConnectionError(mysql);
    }
    if (MYSQL_RES* extra = mysql_store_result(mysql)) mysql_free_result(extra);
  }
  if (!m_textResult) return false;

  const unsigned count = mysql_num_fields(m_textResult);
  const MYSQL_FIELD* described = mysql_fetch_fields(m_textResult);
  fields.resize(count);
  m_columns.resize(count);
  for (unsigned i = 0; i < count; ++i) {
    const ColumnType type = columnType(described[i]);
    describeField(fields[i], static_cast<int>(i) + 1, described[i], type);
    m_columns[i].kind = type.kind;
    m_columns[i].type = type.type;
    m_columns[i].nativeType = described[i].type;
    m_columns[i].isUnsigned = (described[i].flags & UNSIGNED_FLAG) != 0;
  }
  m_source = Source::Text;
  return true;
}

bool MySqlStatement::fetchNext(std::vector<SAField>& fields) {
  switch (m_source) {
    case Source::None:
      return false;
    case Source::Wire:
      return fetchFromWire(fields);
    case Source::Text: {
      MYSQL_ROW row = mysql_fetch_row(m_textResult);
      if (!row) {
        resetResult();
        return false;
      }
      readTextRow(row, mysql_fetch_lengths(m_textResult), fields);
      return true;
    }
    case Source::Cache: {
      if (m_cacheRow < m_cacheRows) {
        const std::size_t width = m_columns.size();
        for (std::size_t i = 0; i < width; ++i)
          static_cast<SAValueRead&>(fields[i]) = std::move(m_cache[m_cacheRow * width + i]);
        ++m_cacheRow;
        return true;
      }
      const bool failed = m_hasPendingError;
      SAException error = m_pendingError;
      resetResult();
      if (failed) throw error;
      return false;
    }
  }
  return false;
}

bool MySqlStatement::fetchFromWire(std::vector<SAField>& fields) {
  const int status = mysql_stmt_fetch(m_stmt);
  if (status == 1) {
    connection().stopStreaming(this);
    m_source = Source::None;
    throwStatementError();
  }
  if (status == MYSQL_NO_DATA) {
    m_source = Source::None;
    finishWire();
    return false;
  }
  readBinaryRow([&fields](std::size_t i) -> SAValueRead& { return fields[i]; });
  return true;
}

// The result's rows are all read: what follows on the wire (the status of a
// procedure call) is read off and the connection is free again.
void MySqlStatement::finishWire() {
  if (!m_connection || !m_connection->isStreaming(this)) return;
  m_connection->stopStreaming(this);
  drainTrailingResults();
}

void MySqlStatement::drainTrailingResults() {
  while (mysql_stmt_more_results(m_stmt)) {
    const int status = mysql_stmt_next_result(m_stmt);
    if (status > 0) throwStatementError();
    if (status < 0) break;
    if (mysql_stmt_field_count(m_stmt) > 0) mysql_stmt_free_result(m_stmt);
  }
}

// Reads the current row of the wire into valueAt(0), valueAt(1), ...
template <typename ValueAt>
void MySqlStatement::readBinaryRow(ValueAt valueAt) {
  const std::size_t count = m_columns.size();
  for (std::size_t i = 0; i < count; ++i) {
    Column& column = m_columns[i];
    SAValueRead& value = valueAt(i);
    if (column.isNull) {
      ValueAccess::setNull(value, column.type);
      continue;
    }
    switch (column.reader) {
      case BinaryReader::Null:
        ValueAccess::setNull(value, column.type);
        break;
      case BinaryReader::Int8:
        ValueAccess::setInteger(value, column.type, column.fixed.tiny);
        break;
      case BinaryReader::UInt8:
        ValueAccess::setInteger(value, column.type, static_cast<unsigned char>(column.fixed.tiny));
        break;
      case BinaryReader::Int16:
        ValueAccess::setInteger(value, column.type, column.fixed.small);
        break;
      case BinaryReader::UInt16:
        ValueAccess::setInteger(value, column.type, static_cast<unsigned short>(column.fixed.small));
        break;
      case BinaryReader::Int32:
        ValueAccess::setInteger(value, column.type, column.fixed.medium);
        break;
      case BinaryReader::UInt32:
        ValueAccess::setInteger(value, column.type, static_cast<unsigned>(column.fixed.medium));
        break;
      case BinaryReader::Int64:
        ValueAccess::setInteger(value, column.type, column.fixed.big);
        break;
      case BinaryReader::UInt64Text:
        setInteger(value, SA_dtNumeric, column.fixed.big, true);
        break;
      case BinaryReader::Float: {
        // The shortest decimal form of the float, read as a double: FLOAT 1.1
        // reads 1.1, not 1.100000023841858.
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, column.fixed.single);
        double number = 0.0;
        std::from_chars(text, end.ptr, number);
        ValueAccess::setDouble(value, number);
        break;
      }
      case BinaryReader::Double:
        ValueAccess::setDouble(value, column.fixed.real);
        break;
      case BinaryReader::DateTime:
        setTemporal(value, column.time, false);
        break;
      case BinaryReader::TimeOfDay:
        setTemporal(value, column.time, true);
        break;
      case BinaryReader::Bytes:
        if (column.length > column.buffer.size()) fetchWholeColumn(static_cast<unsigned>(i));
        ValueAccess::setBytes(value, column.type, column.buffer.data(), column.length);
        break;
      case BinaryReader::Bits: {
        if (column.length > column.buffer.size()) fetchWholeColumn(static_cast<unsigned>(i));
        const std::int64_t bits = bitValue(column.buffer.data(), column.length);
        ValueAccess::setInteger(value, column.type, column.type == SA_dtBool ? bits != 0 : bits);
        break;
      }
    }
  }
  // Buffers that grew for this row are bound for the next rows.
  if (m_rebind) {
    m_rebind = false;
    if (mysql_stmt_bind_result(m_stmt, m_resultBinds.data())) throwStatementError();
  }
}

// A value longer than its column's buffer: the buffer grows to it and the
// value is read again, whole; later rows use the larger buffer.
void MySqlStatement::fetchWholeColumn(unsigned index) {
  Column& column = m_columns[index];
  column.buffer.resize(column.length);
  MYSQL_BIND& bind = m_resultBinds[index];
  bind.buffer = column.buffer.data();
  bind.buffer_length = static_cast<unsigned long>(column.buffer.size());
  MYSQL_BIND whole = bind;
  if (mysql_stmt_fetch_column(m_stmt, &whole, index, 0)) throwStatementError();
  m_rebind = true;
}

void MySqlStatement::readTextRow(MYSQL_ROW row, const unsigned long* lengths, std::vector<SAField>& fields) {
  const std::size_t count = m_columns.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Column& column = m_columns[i];
    SAField& field = fields[i];
    const char* data = row[i];
    if (!data || column.kind == ValueKind::Null) {
      ValueAccess::setNull(field, column.type);
      continue;
    }
    const std::string_view text(data, lengths[i]);
    switch (column.kind) {
      case ValueKind::Integer: {
        if (column.type == SA_dtNumeric) {
          ValueAccess::setBytes(field, SA_dtNumeric, text.data(), text.size());
          break;
        }
        std::int64_t number = 0;
        const auto end = std::from_chars(text.data(), text.data() + text.size(), number);
        if (end.ec != std::errc() || end.ptr != text.data() + text.size()) throwUnreadable(field, text);
        ValueAccess::setInteger(field, column.type, number);
        break;
      }
      case ValueKind::Float:
      case ValueKind::Double: {
        double number = 0.0;
        const auto end = std::from_chars(text.data(), text.data() + text.size(), number);
        if (end.ec != std::errc() || end.ptr != text.data() + text.size()) throwUnreadable(field, text);
        ValueAccess::setDouble(field, number);
        break;
      }
      case ValueKind::Temporal: {
        MYSQL_TIME time;
        if (!TemporalText(text).read(column.nativeType, time)) throwUnreadable(field, text);
        setTemporal(field, time, column.nativeType == MYSQL_TYPE_TIME);
        break;
      }
      case ValueKind::Bit: {
        const std::int64_t bits = bitValue(text.data(), text.size());
        ValueAccess::setInteger(field, column.type, column.type == SA_dtBool ? bits != 0 : bits);
        break;
      }
      case ValueKind::Decimal:
      case ValueKind::Bytes:
        ValueAccess::setBytes(field, column.type, text.data(), text.size());
        break;
      case ValueKind::Null:
        break;
    }
  }
}

// Another command needs the connection: the rows still on the wire are read
// into the cache (or discarded when the result was closed), and so is what
// follows them.
void MySqlStatement::giveUpWire() {
  if (m_source != Source::Wire) {
    // Closed early: read off and drop the rest.
    if (m_connection) m_connection->noteError(discardPendingResults(m_connection->handle(), m_stmt));
    return;
  }
  const std::size_t width = m_columns.size();
  m_cache.clear();
  m_cacheRow = m_cacheRows = 0;
  m_source = Source::Cache;
  try {
    for (;;) {
      const int status = mysql_stmt_fetch(m_stmt);
      if (status == 1) throwStatementError();
      if (status == MYSQL_NO_DATA) break;
      m_cache.resize(m_cache.size() + width);
      SAValueRead* row = m_cache.data() + m_cacheRows * width;
      readBinaryRow([row](std::size_t i) -> SAValueRead& { return row[i]; });
      ++m_cacheRows;
    }
    drainTrailingResults();
  } catch (const SAException& error) {
    m_hasPendingError = true;
    m_pendingError = error;
  }
}

void MySqlStatement::connectionClosing() {
  if (m_textResult) {
    mysql_free_result(m_textResult);
    m_textResult = nullptr;
  }
  if (m_source == Source::Wire || m_source == Source::Text) {
    // The rest of the result is lost with the connection.
    m_source = Source::Cache;
    m_cache.clear();
    m_cacheRow = m_cacheRows = 0;
    m_hasPendingError = true;
    m_pendingError =
        SAException(SAString("The MySQL connection was closed while rows were read"), CR_SERVER_GONE_ERROR);
  }
}

void MySqlStatement::connectionClosed() { closeHandle(); }

}  // namespace

std::unique_ptr<ConnectionBackend> makeMySqlBackend(MySqlPlainStatements plainStatements) {
  return std::make_unique<MySqlConnection>(plainStatements);
}

std::unique_ptr<ConnectionBackend> makeMySqlBackend() {
  return makeMySqlBackend(MySqlPlainStatements::Prepared);
}

}  // namespace quillmar::sqlapi
