// PostgreSQL type mapping and value conversion: the native codes made from
// SQLSTATEs, result column types (OIDs) to the client layer's types, result
// texts to values, and parameter values to what libpq sends.
#pragma once

#include <libpq-fe.h>

#include <string>
#include <vector>

#include "backend.h"

namespace quillmar::sqlapi::postgres_backend {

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

// Native error codes: the five-character SQLSTATE packed six bits per
// character, as the server packs it internally (MAKE_SQLSTATE of the server
// sources); 0 for anything that is not five characters.
int packSqlState(const char* state);

extern const int kConnectFailedCode;
extern const int kConnectionLostCode;
extern const int kInternalErrorCode;
extern const int kFailedTransactionCode;
extern const int kUntranslatableCode;  // character_not_in_repertoire

enum class ColumnKind { Bool, Integer, Double, Numeric, Text, DateTime, Bytea };

struct ColumnDescription {
  ColumnKind kind;
  SADataType_t type;
};

ColumnDescription describeOid(Oid type);

// Size, precision and scale of a column from its type and type modifier.
void describeModifier(Oid type, int modifier, int& size, int& precision, int& scale);

// Sets field to the value of its column's text form.
void readValue(SAField& field, ColumnKind kind, const char* text, int length);

// Parameter values in the form PQexecParams takes them; texts are kept here
// for the duration of the call.
struct ParameterSet {
  std::vector<std::string> texts;
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  std::vector<Oid> types;

  // Throws SAException for a text that holds a NUL character.
  void assign(const std::vector<const SAValue*>& parameters);
};

}  // namespace quillmar::sqlapi::postgres_backend
