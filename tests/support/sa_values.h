// One SAValue of each kind, for the tests of the client layer that hand
// values to statements or read them back.
#pragma once

#include <string>

#include "sqlapi/sqlapi.h"

namespace quillmar::testing {

inline SAValue textValue(const std::string& text) {
  SAValue v;
  v.setAsString(SAString(text));
  return v;
}

inline SAValue longValue(long value) {
  SAValue v;
  v.setAsLong(value);
  return v;
}

inline SAValue doubleValue(double value) {
  SAValue v;
  v.setAsDouble(value);
  return v;
}

inline SAValue boolValue(bool value) {
  SAValue v;
  v.setAsBool(value);
  return v;
}

inline SAValue dateValue(const SADateTime& value) {
  SAValue v;
  v.setAsDateTime(value);
  return v;
}

inline SAValue blobValue(const std::string& bytes) {
  SAValue v;
  v.setAsBLob(SAString(bytes));
  return v;
}

// A NULL that keeps the type of the value given.
inline SAValue nullValue(SAValue typed) {
  typed.setAsNull();
  return typed;
}

}  // namespace quillmar::testing
