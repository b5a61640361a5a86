// One SAValue of each kind, for the tests of the client layer that hand
// values to statements or read them back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "sqlapi/sqlapi.h"

namespace quillmar::testing {

// A NULL value or field reads as the empty value of every kind.
inline void expectEmptyOfEveryKind(const SAValueRead& value) {
  EXPECT_TRUE(value.isNull());
  EXPECT_EQ(value.asLong(), 0);
  EXPECT_EQ(value.asDouble(), 0.0);
  EXPECT_FALSE(value.asBool());
  EXPECT_EQ(value.asString().str(), "");
  EXPECT_EQ(value.asBLob().str(), "");
  EXPECT_EQ(value.asDateTime(), SADateTime());
}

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
