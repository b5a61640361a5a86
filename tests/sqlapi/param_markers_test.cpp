// Parameter markers: found where SQL allows them, skipped in literals,
// quoted names, comments, casts and dollar-quoted strings.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "param_markers.h"

namespace {

using quillmar::sqlapi::MarkerStyle;
using quillmar::sqlapi::nativeCommandText;
using quillmar::sqlapi::parseParameterMarkers;

// Runs a table of SQL texts through parseParameterMarkers and then rebuilds each text with
// nativeCommandText, once with numbered dollar markers and once with question marks. The parse
// yields the distinct names, one index per marker found, and the text pieces around the markers.
// The rebuild gets only pieces, indexes and style, so a case passes only if the parse kept all
// other text unchanged. Each table row becomes a test of its own, named after its label.
struct MarkerCase {
  const char* label;
  std::string text;
  std::string dollar;
  std::string question;
  std::vector<std::string> names;
  // One entry per marker in text order, each an index into names. For :key, :Key, :other the names
  // are key and other and the entries 0, 0, 1, which gives $1, $1, $2 but three separate question
  // marks.
  std::vector<int> occurrences;
};

// Digits count as names, so :2 before :1 becomes $1 and $2 in order of appearance. Backslashes are
// doubled for C++: in E'a\' :no' the backslash keeps the literal open, whereas in plain 'a\' the
// quote after it closes the literal and :yes is a marker. An unterminated literal or comment runs
// to the end of the text and hides any marker in it.
const std::vector<MarkerCase> kCases = {
    {"numbered",
     "UPDATE t SET a=:1, b=:2 WHERE c=:3",
     "UPDATE t SET a=$1, b=$2 WHERE c=$3",
     "UPDATE t SET a=?, b=? WHERE c=?",
     {"1", "2", "3"},
     {0, 1, 2}},
    {"numbers out of order",
     "WHERE a = :2 AND b = :1",
     "WHERE a = $1 AND b = $2",
     "WHERE a = ? AND b = ?",
     {"2", "1"},
     {0, 1}},
    {"repeated name, case ignored",
     "WHERE a = :key OR b = :Key OR c = :other",
     "WHERE a = $1 OR b = $1 OR c = $2",
     "WHERE a = ? OR b = ? OR c = ?",
     {"key", "other"},
     {0, 0, 1}},
    {"string literals",
     "SELECT ':1', 'it''s :no', :yes",
     "SELECT ':1', 'it''s :no', $1",
     "SELECT ':1', 'it''s :no', ?",
     {"yes"},
     {0}},
    {"escape string",
     "SELECT E'a\\' :no', :yes",
     "SELECT E'a\\' :no', $1",
     "SELECT E'a\\' :no', ?",
     {"yes"},
     {0}},
    {"backslash in plain literal", "SELECT 'a\\', :yes", "SELECT 'a\\', $1", "SELECT 'a\\', ?", {"yes"}, {0}},
    {"quoted names",
     "SELECT \":a\", `:b`, [:c], \"x\"\":d\" FROM t WHERE e = :e",
     "SELECT \":a\", `:b`, [:c], \"x\"\":d\" FROM t WHERE e = $1",
     "SELECT \":a\", `:b`, [:c], \"x\"\":d\" FROM t WHERE e = ?",
     {"e"},
     {0}},
    {"comments",
     "SELECT 1 -- :a\n, :b /* :c */ FROM t",
     "SELECT 1 -- :a\n, $1 /* :c */ FROM t",
     "SELECT 1 -- :a\n, ? /* :c */ FROM t",
     {"b"},
     {0}},
    {"casts",
     "SELECT :v::int, a::text FROM t",
     "SELECT $1::int, a::text FROM t",
     "SELECT ?::int, a::text FROM t",
     {"v"},
     {0}},
    {"dollar quotes",
     "SELECT $$ :a $$, $tag$ :b $$ :c $tag$, :d",
     "SELECT $$ :a $$, $tag$ :b $$ :c $tag$, $1",
     "SELECT $$ :a $$, $tag$ :b $$ :c $tag$, ?",
     {"d"},
     {0}},
    {"dollar inside a name is no quote",
     "SELECT a$b$ + :c",
     "SELECT a$b$ + $1",
     "SELECT a$b$ + ?",
     {"c"},
     {0}},
    {"positional dollar is no quote", "SELECT $1, :a", "SELECT $1, $1", "SELECT $1, ?", {"a"}, {0}},
    {"array slice in brackets",
     "SELECT arr[1:2] FROM t WHERE id = :id",
     "SELECT arr[1:2] FROM t WHERE id = $1",
     "SELECT arr[1:2] FROM t WHERE id = ?",
     {"id"},
     {0}},
    {"time literal",
     "WHERE t > '10:20:30' AND u < :limit",
     "WHERE t > '10:20:30' AND u < $1",
     "WHERE t > '10:20:30' AND u < ?",
     {"limit"},
     {0}},
    {"lone colon", "SELECT a : b, c :", "SELECT a : b, c :", "SELECT a : b, c :", {}, {}},
    {"unterminated literal", "SELECT 'abc :x", "SELECT 'abc :x", "SELECT 'abc :x", {}, {}},
    {"unterminated comment", "SELECT 1 /* :x", "SELECT 1 /* :x", "SELECT 1 /* :x", {}, {}},
    {"marker at the end", "VALUES(:1,:2)", "VALUES($1,$2)", "VALUES(?,?)", {"1", "2"}, {0, 1}},
    {"no markers", "SELECT 1", "SELECT 1", "SELECT 1", {}, {}},
    {"empty text", "", "", "", {}, {}},
};

class MarkerTest : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerTest, RewritesIntoEachStyle) {
  const MarkerCase& c = GetParam();
  const auto parse = parseParameterMarkers(c.text);
  EXPECT_EQ(parse.names, c.names);
  EXPECT_EQ(parse.occurrences, c.occurrences);
  // Two markers leave three pieces, and a text without markers, even an empty one, still has one.
  // Fatal, because the rebuild below relies on this ratio.
  ASSERT_EQ(parse.pieces.size(), parse.occurrences.size() + 1);
  EXPECT_EQ(nativeCommandText(parse.pieces, parse.occurrences, MarkerStyle::Dollar), c.dollar);
  EXPECT_EQ(nativeCommandText(parse.pieces, parse.occurrences, MarkerStyle::Question), c.question);
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkerTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MarkerCase>& info) {
                           std::string name;
                           // googletest accepts only letters, digits and underscores here, and
                           // names must be unique, so labels may not differ in punctuation alone.
                           // The cast keeps a negative char out of isalnum, where it would be
                           // undefined.
                           for (char ch : std::string(info.param.label))
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

}  // namespace
