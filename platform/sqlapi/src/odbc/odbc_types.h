// ODBC type mapping and value conversion: result column types to the client
// layer's types and the way each is read, and parameter values to the C and
// SQL types, sizes and storage SQLBindParameter takes.
#pragma once

#include <string>

#include "backend.h"
#include "odbc/handles.h"

namespace quillmar::sqlapi::odbc_backend {

// How one result column is read.
enum class ReadAs { Integer, UnsignedText, Double, Timestamp, Time, Text, Binary };

struct ColumnPlan {
  ReadAs readAs = ReadAs::Text;
  SADataType_t type = SA_dtString;
};

ColumnPlan planColumn(SQLSMALLINT sqlType, bool isUnsigned);

// Storage for one bound parameter; texts and blobs are bound in place from
// the caller's values, which live until execute returns.
struct ParameterSlot {
  SQLLEN indicator = 0;
  SQLBIGINT integer = 0;
  SQLINTEGER integer32 = 0;
  SQLDOUBLE number = 0.0;
  unsigned char bit = 0;
  SQL_TIMESTAMP_STRUCT timestamp{};
};

// The arguments of SQLBindParameter for one value (indicator: &slot.indicator).
struct ParameterBinding {
  SQLSMALLINT cType = SQL_C_CHAR;
  SQLSMALLINT sqlType = SQL_VARCHAR;
  SQLULEN columnSize = 1;
  SQLSMALLINT decimalDigits = 0;
  SQLPOINTER data = nullptr;
  SQLLEN bufferLength = 0;
};

// Fills slot from value and answers how it is bound.
ParameterBinding bindingFor(const SAValue& value, ParameterSlot& slot);

}  // namespace quillmar::sqlapi::odbc_backend
