// The connection strings that the ODBC backend hands to SQLDriverConnect.
#include <gtest/gtest.h>

#include <string>

#include "odbc/odbc_backend.h"

namespace quillmar::sqlapi {
namespace {

// Feeds connect texts and logins to odbcConnectionString and compares the complete result, so
// attribute order, bracing and left-out parts all count. Each table row becomes its own
// parameterized test, and a separate test covers input that must be refused. The tests use nothing
// else of the backend and share no state.
struct ConnectionStringCase {
  const char* label;
  SAClient_t flavour;
  // A data source name or a ready connection string for SA_ODBC_Client; a database with an
  // optional host and port before the @ for the other two flavours.
  const char* dbString;
  const char* user;
  // Empty leaves PWD out entirely, as an empty user does with UID.
  const char* password;
  const char* expected;
};

class OdbcConnectionString : public ::testing::TestWithParam<ConnectionStringCase> {};

TEST_P(OdbcConnectionString, IsBuiltFromTheConnectText) {
  const ConnectionStringCase& c = GetParam();
  EXPECT_EQ(odbcConnectionString(c.flavour, c.dbString, c.user, c.password), c.expected);
}

// A value is braced when it holds a semicolon or a brace, or starts or ends with a blank, and each
// closing brace inside is doubled: a}b;c becomes {a}}b;c}. An equals sign alone needs no braces in
// a password, but in an ODBC connect text it marks a ready string: My;Data is still a name, while
// DSN=Pg;Port=5432 is kept and the login appended.
const ConnectionStringCase kCases[] = {
    {"DsnAlone", SA_ODBC_Client, "Sample", "", "", "DSN=Sample"},
    {"DsnWithLogin", SA_ODBC_Client, "Sample", "ann", "secret", "DSN=Sample;UID=ann;PWD=secret"},
    {"DsnWithUserOnly", SA_ODBC_Client, "Sample", "ann", "", "DSN=Sample;UID=ann"},
    {"DsnNameWithSemicolon", SA_ODBC_Client, "My;Data", "", "", "DSN={My;Data}"},
    {"PasswordCannotAddAttributes", SA_ODBC_Client, "Sample", "ann", "x;DATABASE=other",
     "DSN=Sample;UID=ann;PWD={x;DATABASE=other}"},
    {"ClosingBraceDoubled", SA_ODBC_Client, "Sample", "ann", "a}b;c", "DSN=Sample;UID=ann;PWD={a}}b;c}"},
    {"BraceBreakoutAttempt", SA_ODBC_Client, "Sample", "ann", "}};UID=root",
     "DSN=Sample;UID=ann;PWD={}}}};UID=root}"},
    {"OpeningBraceBraced", SA_ODBC_Client, "Sample", "ann", "{pw", "DSN=Sample;UID=ann;PWD={{pw}"},
    {"OuterBlanksKept", SA_ODBC_Client, "Sample", " ann", "pw ", "DSN=Sample;UID={ ann};PWD={pw }"},
    {"UserWithSemicolon", SA_ODBC_Client, "Sample", "a;b", "pw", "DSN=Sample;UID={a;b};PWD=pw"},
    {"EqualsSignNeedsNoBraces", SA_ODBC_Client, "Sample", "ann", "a=b", "DSN=Sample;UID=ann;PWD=a=b"},
    {"ConnectionStringAsGiven", SA_ODBC_Client, "Driver=SQLite3;Database=/tmp/a.db", "", "",
     "Driver=SQLite3;Database=/tmp/a.db"},
    {"ConnectionStringWithLogin", SA_ODBC_Client, "DSN=Pg;Port=5432", "ann", "p;w",
     "DSN=Pg;Port=5432;UID=ann;PWD={p;w}"},
    {"ConnectionStringEndingInSemicolon", SA_ODBC_Client, "DSN=Pg;", "ann", "pw", "DSN=Pg;UID=ann;PWD=pw"},
    {"SqlServer", SA_SQLServer_Client, "db1.example.com:1433@Sales", "sa", "pw",
     "Driver=FreeTDS;Server=db1.example.com;Port=1433;Database=Sales;TDS_Version=7.4;ClientCharset="
     "UTF-8;UID=sa;PWD=pw"},
    {"SqlServerWithoutPort", SA_SQLServer_Client, "db1@Sales", "sa", "pw",
     "Driver=FreeTDS;Server=db1;Database=Sales;TDS_Version=7.4;ClientCharset=UTF-8;UID=sa;PWD=pw"},
    {"SqlServerWithoutHost", SA_SQLServer_Client, "Sales", "", "",
     "Driver=FreeTDS;Server=localhost;Database=Sales;TDS_Version=7.4;ClientCharset=UTF-8"},
    {"SqlServerBracedValues", SA_SQLServer_Client, "db1@Sa;les", "sa", "p}w",
     "Driver=FreeTDS;Server=db1;Database={Sa;les};TDS_Version=7.4;ClientCharset=UTF-8;UID=sa;PWD={"
     "p}}w}"},
    {"SqlServerIpv6", SA_SQLServer_Client, "[::1]:1433@Sales", "", "",
     "Driver=FreeTDS;Server=::1;Port=1433;Database=Sales;TDS_Version=7.4;ClientCharset=UTF-8"},
    {"Sybase", SA_Sybase_Client, "ase.local:5000@pubs2", "sa", "",
     "Driver=FreeTDS;Server=ase.local;Port=5000;Database=pubs2;TDS_Version=5.0;ClientCharset=UTF-8;"
     "UID=sa"},
};

// The label becomes part of the test name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, OdbcConnectionString, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The port here is the word http, which must raise SAException instead of ending up in the string.
TEST(OdbcConnectionStringErrors, BadPortThrows) {
  EXPECT_THROW(odbcConnectionString(SA_SQLServer_Client, "db1:http@Sales", "", ""), SAException);
}

}  // namespace
}  // namespace quillmar::sqlapi
