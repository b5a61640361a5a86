// Value conversions of SAValueRead / SAValue.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "backend.h"
#include "calendar_time.h"
#include "sa_values.h"
#include "sqlapi/sqlapi.h"

namespace {

using quillmar::sqlapi::ValueAccess;

// The caller picks the type apart from the bytes, so one helper makes strings, numerics and blobs.
// The size is passed along with the pointer, which lets a text with an embedded NUL arrive whole.
SAValue textValue(SADataType_t type, const std::string& text) {
  SAValue v;
  ValueAccess::setBytes(v, type, text.data(), text.size());
  return v;
}

using namespace quillmar::testing;

struct StringCase {
  const char* label;
  SAValue value;
  std::string asString;
};

TEST(ValueTest, AsStringOfEveryKind) {
  // The blob text is built with an explicit length of 3, because a plain literal "a\0b" would end
  // at its NUL and the test would compare only "a". The case for 0.1 expects the shortest text
  // that names the double, not a long run of digits.
  const std::vector<StringCase> cases = {
      {"long", longValue(-42), "-42"},
      {"int64",
       [] {
         SAValue v;
         // This is 2^53 + 1, the first positive integer a double cannot hold. A detour through
         // double would read back as 9007199254740992.
         ValueAccess::setInteger(v, SA_dtInt64, 9007199254740993LL);
         return v;
       }(),
       "9007199254740993"},
      {"double", doubleValue(2.5), "2.5"},
      {"double shortest", doubleValue(0.1), "0.1"},
      {"bool true", boolValue(true), "1"},
      {"bool false", boolValue(false), "0"},
      {"date", dateValue(SADateTime(2009, 3, 5, 10, 20, 30)), "2009-03-05 10:20:30"},
      {"text", textValue(SA_dtString, "it's"), "it's"},
      {"numeric", textValue(SA_dtNumeric, "12.50"), "12.50"},
      {"blob with NUL", textValue(SA_dtBLob, std::string("a\0b", 3)), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.value.asString().str(), c.asString);
  }
}

struct NumberCase {
  const char* label;
  SAValue value;
  long asLong;
  double asDouble;
  bool asBool;
};

TEST(ValueTest, NumbersAndBoolsFromEveryKind) {
  // asLong() drops the fraction instead of rounding down: -2.75 gives -2, not -3, and the numeric
  // text "123.45" gives 123. Text may have blanks around the number, and "1e3" is read as a
  // floating-point number even when a long is asked for.
  const std::vector<NumberCase> cases = {
      {"long", longValue(7), 7, 7.0, true},
      {"zero", longValue(0), 0, 0.0, false},
      {"double cut toward zero", doubleValue(-2.75), -2, -2.75, true},
      {"bool", boolValue(true), 1, 1.0, true},
      {"numeric text", textValue(SA_dtNumeric, "123.45"), 123, 123.45, true},
      {"integer text", textValue(SA_dtString, " 42 "), 42, 42.0, true},
      {"negative text", textValue(SA_dtString, "-17"), -17, -17.0, true},
      {"zero text", textValue(SA_dtString, "0"), 0, 0.0, false},
      {"exponent text", textValue(SA_dtString, "1e3"), 1000, 1000.0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.value.asLong(), c.asLong);
    EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
    EXPECT_EQ(c.value.asBool(), c.asBool);
  }
}

// Words are matched without regard to case, and single letters count as well. Text that is neither
// a number nor one of these words must throw, as "maybe" does in ImpossibleConversionsThrow.
TEST(ValueTest, BoolWords) {
  for (const char* yes : {"1", "t", "T", "true", "TRUE", "y", "Y"})
    EXPECT_TRUE(textValue(SA_dtString, yes).asBool()) << yes;
  for (const char* no : {"0", "f", "F", "false", "False", "n", "N"})
    EXPECT_FALSE(textValue(SA_dtString, no).asBool()) << no;
}

TEST(ValueTest, DatesFromTextAndDates) {
  EXPECT_EQ(textValue(SA_dtString, "2009-03-05 10:20:30").asDateTime(), SADateTime(2009, 3, 5, 10, 20, 30));
  EXPECT_EQ(dateValue(SADateTime(2001, 2, 3)).asDateTime(), SADateTime(2001, 2, 3));
}

TEST(ValueTest, NullReadsAsEmptyOfEveryKind) {
  SAValue v;
  // The value holds 5 before it becomes null, so a reader that ignored the null state and returned
  // the stored number would be caught.
  v.setAsLong(5);
  v.setAsNull();
  quillmar::testing::expectEmptyOfEveryKind(v);
}

TEST(ValueTest, ImpossibleConversionsThrow) {
  // Each conversion is wrapped in a lambda so that it runs inside the try block below and not
  // while the table is built. The blob holds "12", which would parse as text, so its refusal must
  // come from the type. 1e300 lies far outside the range of long, and NaN has no integer value at
  // all.
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"text to long", [] { textValue(SA_dtString, "abc").asLong(); }},
      {"text to double", [] { textValue(SA_dtString, "1.5x").asDouble(); }},
      {"text to bool", [] { textValue(SA_dtString, "maybe").asBool(); }},
      {"text to date", [] { textValue(SA_dtString, "yesterday").asDateTime(); }},
      {"date to long", [] { dateValue(SADateTime(2009, 1, 1)).asLong(); }},
      {"long to date", [] { longValue(3).asDateTime(); }},
      {"blob to long", [] { textValue(SA_dtBLob, "12").asLong(); }},
      {"huge double to long", [] { doubleValue(1e300).asLong(); }},
      {"nan to long", [] { doubleValue(std::nan("")).asLong(); }},
  };
  for (const auto& [label, convert] : cases) {
    SCOPED_TRACE(label);
    try {
      convert();
      ADD_FAILURE() << "no exception";
    } catch (const SAException& e) {
      // rfind with start position 0 can match only at the very beginning, so this checks the
      // prefix of the message.
      EXPECT_EQ(e.ErrText().str().rfind("Cannot convert ", 0), 0u) << e.ErrText().str();
      EXPECT_NE(e.ErrNativeCode(), 0);
    }
  }
}

TEST(ValueTest, SettersReplaceTheKind) {
  SAValue v;
  v.setAsString("abc");
  EXPECT_EQ(v.DataType(), SA_dtString);
  // The length is given because the middle byte is NUL; without it the blob would end after one
  // byte.
  v.setAsBLob(SAString("\x01\x00\x02", 3));
  EXPECT_EQ(v.DataType(), SA_dtBLob);
  EXPECT_EQ(v.asBLob().str(), std::string("\x01\x00\x02", 3));
  v.setAsLong(9);
  EXPECT_EQ(v.DataType(), SA_dtLong);
  EXPECT_FALSE(v.isNull());
  EXPECT_EQ(v.asString().str(), "9");
}

// Generated table classes write "Param(k).setAsString() = rec_ptr->sz_X;"
// with char arrays, int32 members, bools and dates.
TEST(ValueTest, AssignmentFormsStoreLikeTheSetters) {
  SAValue v;
  // The array is longer than its text: five letters, then NULs up to eight. The stored string must
  // stop at the first NUL and not take in the padding.
  const char name[8] = "Quill";
  v.setAsString() = name;
  EXPECT_EQ(v.DataType(), SA_dtString);
  EXPECT_EQ(v.asString().str(), "Quill");
  const int32_t count = -7;
  v.setAsLong() = count;
  EXPECT_EQ(v.DataType(), SA_dtLong);
  EXPECT_EQ(v.asLong(), -7);
  // 2.5 is exact in binary, so widening the float to double loses nothing and the exact comparison
  // below holds.
  v.setAsDouble() = 2.5f;
  EXPECT_EQ(v.asDouble(), 2.5);
  v.setAsBool() = true;
  EXPECT_EQ(v.DataType(), SA_dtBool);
  EXPECT_TRUE(v.asBool());
  v.setAsDateTime() = SADateTime(2009, 3, 5, 10, 20, 30);
  EXPECT_EQ(v.asDateTime(), SADateTime(2009, 3, 5, 10, 20, 30));
  v.setAsBLob() = SAString("\0\1", 2);
  EXPECT_EQ(v.DataType(), SA_dtBLob);
  EXPECT_EQ(v.asBLob().str(), std::string("\0\1", 2));
}

// A record's own broken-down time (nine int members) takes a date like a
// struct tm does: years from 1900, months from 0.
TEST(ValueTest, DateConvertsToAnyBrokenDownTimeRecord) {
  // The record is a type of its own, unrelated to struct tm, so the conversion cannot depend on
  // that name. The struct tm built from the same date serves as the reference for the derived
  // fields.
  struct RecordTime {
    int32_t tm_sec, tm_min, tm_hour, tm_mday, tm_mon, tm_year, tm_wday, tm_yday, tm_isdst;
  };
  const RecordTime t = SADateTime(2009, 3, 5, 10, 20, 30);
  const struct tm c = SADateTime(2009, 3, 5, 10, 20, 30);
  // The fields come as year, month, day, hour, minute, second: 2009 - 1900 = 109, and March is
  // month 2 when counting from 0.
  EXPECT_EQ(quillmar::testing::brokenDownFields(t), (std::array<int, 6>{109, 2, 5, 10, 20, 30}));
  EXPECT_EQ(t.tm_wday, c.tm_wday);
  EXPECT_EQ(t.tm_wday, 4);  // a Thursday
  EXPECT_EQ(t.tm_yday, c.tm_yday);
  EXPECT_EQ(t.tm_isdst, c.tm_isdst);
}

TEST(StringTest, BytesBufferAndAppend) {
  SAString s("abc");
  s += SAString("\0d", 2);
  EXPECT_EQ(s.GetLength(), 5u);
  EXPECT_EQ(s.str(), std::string("abc\0d", 5));
  // The cast selects the const char* constructor; a null pointer must give an empty string.
  SAString nothing(static_cast<const char*>(nullptr));
  EXPECT_TRUE(nothing.IsEmpty());
  SAString b;
  char* buffer = b.GetBuffer(10);
  std::snprintf(buffer, 10, "%s", "hey");
  // Without an argument, the new length is found by looking for the NUL that snprintf wrote, here
  // after 3 characters.
  b.ReleaseBuffer();
  EXPECT_EQ(b.str(), "hey");
  // Index 4 lies behind the terminator of "hey", so the write does not alter the text. The
  // explicit length 2 then cuts the string to "he" whatever follows in the buffer.
  b.GetBuffer(8)[4] = 'x';
  b.ReleaseBuffer(2);
  EXPECT_EQ(b.str(), "he");
  EXPECT_EQ((SAString("ab") + SAString("cd")).str(), "abcd");
}

}  // namespace
