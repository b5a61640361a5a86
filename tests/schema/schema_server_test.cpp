// The schema reader against a real server (built once for PostgreSQL and once
// for MariaDB): a fixture database with 40 tables (identity columns, hostile
// names), three views, the fixer's items, the structures of "UDS.dat", the
// query wrappers and the failure cases; and the generator's model load with
// the database-wide columns query against the one-object-at-a-time reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "codegen/web_service_code_gen.h"
#include "db_env.h"
#include "schema/database_fixer.h"
#include "schema/grid_file.h"
#include "schema/md_queries.h"
#include "schema/metadata_connection.h"
#include "schema/metadata_document.h"
#include "schema/model_loader.h"
#include "schema/schema_reader.h"
#include "schema_test_support.h"
#include "sqlapi/sqlapi.h"

#define QUILLMAR_STRINGIFY2(x) #x
#define QUILLMAR_STRINGIFY(x) QUILLMAR_STRINGIFY2(x)

namespace quillmar::schema {
namespace {

using namespace quillmar::testing;
using testing::TempProgramFolder;
using testing::writeFile;

constexpr TestServer kServer = TestServer::QUILLMAR_SCHEMA_SERVER;
constexpr bool kMySql = kServer == TestServer::MySql;
// Per process, so that runs of this suite from several build folders at once
// do not share (and drop) each other's databases.
const std::string kDatabase = "quillmar_schema_fx_" + std::to_string(getpid());
const std::string kCleanDatabase = kDatabase + "_clean";
// Names that the library's rows trim or cut, and letter-case twins.
const std::string kOddDatabase = kDatabase + "_odd";
const std::string kLongName = "zz_" + std::string(60, 'n');  // 63 characters, the longest both servers take

// The server's host (with port) and the database of the login.
std::pair<std::string, std::string> splitDbString(const std::string& dbString) {
  const std::size_t at = dbString.find('@');
  return {dbString.substr(0, at), dbString.substr(at + 1)};
}

std::string quoted(const std::string& name) {
  const char q = kMySql ? '`' : '"';
  std::string text(1, q);
  for (char c : name) {
    if (c == q) text += q;
    text += c;
  }
  return text + q;
}

void execute(SAConnection& connection, const std::string& sql) {
  SACommand command(&connection, sql);
  command.Execute();
}

// Creates the fixture databases once for the whole suite and drops them at
// the end.
class SchemaServerEnvironment {
 public:
  static void create(const ServerLogin& login) {
    const auto [host, database] = splitDbString(login.dbString);
    SAConnection admin;
    admin.Connect(login.dbString, login.user, login.password, static_cast<SAClient_t>(login.client));
    admin.setAutoCommit(true);
    for (const std::string& name : {kDatabase, kCleanDatabase, kOddDatabase}) {
      execute(admin, "DROP DATABASE IF EXISTS " + quoted(name));
      execute(admin, "CREATE DATABASE " + quoted(name) + (kMySql ? " CHARACTER SET utf8mb4" : ""));
    }
    admin.Disconnect();

    SAConnection db;
    db.Connect(host + "@" + kDatabase, login.user, login.password, static_cast<SAClient_t>(login.client));
    db.setAutoCommit(true);
    const std::string identity =
        kMySql ? "int AUTO_INCREMENT PRIMARY KEY" : "integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY";
    const std::string dateTime = kMySql ? "datetime" : "timestamp";
    execute(db, "CREATE TABLE " + quoted("Customers") + " (" + quoted("CustomerID") + " " + identity + ", " +
                    quoted("CompanyName") + " varchar(40) NOT NULL, " + quoted("City") + " varchar(15), " +
                    quoted("Created") + " " + dateTime + ", " + quoted("Code") + " char(5)" +
                    (kMySql ? ", `Stamp` timestamp NULL DEFAULT NULL" : "") + ")");
    execute(db, "CREATE TABLE " + quoted("Order Details") + " (" + quoted("OrderID") + " integer NOT NULL, " +
                    quoted("Quantity") + " smallint)");
    execute(db, "CREATE TABLE " + quoted("back\\slash'quote") + " (id " +
                    (kMySql ? "bigint AUTO_INCREMENT PRIMARY KEY" : "bigserial PRIMARY KEY") + ")");
    execute(db, "CREATE TABLE " + quoted("dollar$dot.name") + " (" + quoted("col.1") + " integer, " +
                    quoted("O'Brien \"q\"") + " varchar(10))");
    execute(db, "CREATE TABLE " + quoted("select") + " (" + quoted("from") + " integer)");
    execute(db, "CREATE TABLE " + quoted("unicode_Ünï_表") + " (" + quoted("名前") + " varchar(20))");
    execute(db, "CREATE TABLE " + quoted(kLongName) + " (x integer)");
    for (int i = 1; i <= 33; ++i) {
      execute(db, "CREATE TABLE " + quoted((i < 10 ? "t0" : "t") + std::to_string(i)) + " (id " +
                      (kMySql ? "int AUTO_INCREMENT PRIMARY KEY" : "serial PRIMARY KEY") +
                      ", name varchar(10))");
    }
    execute(db, "CREATE VIEW " + quoted("Sales Report") + " AS SELECT " + quoted("CompanyName") + " FROM " +
                    quoted("Customers"));
    execute(db,
            "CREATE VIEW " + quoted("Order_Details_alias") + " AS SELECT * FROM " + quoted("Order Details"));
    execute(db, "CREATE VIEW " + quoted("CustomerView") + " AS SELECT " + quoted("CustomerID") + ", " +
                    quoted("CompanyName") + " FROM " + quoted("Customers"));
    // A view named like a table, in other letters' case.
    execute(db, "CREATE VIEW " + quoted("customers") + " AS SELECT " + quoted("City") + " FROM " +
                    quoted("Customers"));
    db.Disconnect();

    SAConnection clean;
    clean.Connect(host + "@" + kCleanDatabase, login.user, login.password,
                  static_cast<SAClient_t>(login.client));
    clean.setAutoCommit(true);
    execute(clean, "CREATE TABLE plain_table (id integer)");
    clean.Disconnect();

    SAConnection odd;
    odd.Connect(host + "@" + kOddDatabase, login.user, login.password, static_cast<SAClient_t>(login.client));
    odd.setAutoCommit(true);
    const std::string serial = kMySql ? "int AUTO_INCREMENT PRIMARY KEY" : "serial PRIMARY KEY";
    // " y" and "\tz" reach the program as "y" and "z"; "y" exists, "z" not.
    execute(odd, "CREATE TABLE y (g " + serial + ", h varchar(3))");
    execute(odd, "CREATE TABLE " + quoted(" y") + " (f integer)");
    execute(odd, "CREATE TABLE " + quoted("\tz") + " (e " + serial + ")");
    // Letter-case twins with different columns; the identity in the second.
    execute(odd, "CREATE TABLE " + quoted("Mixed") + " (a integer, b varchar(7))");
    execute(odd, "CREATE TABLE " + quoted("mixed") + " (c varchar(9), d " + serial + ")");
    execute(odd, "CREATE VIEW " + quoted("MIXED") + " AS SELECT b FROM " + quoted("Mixed"));
    if (kMySql) {
      // 64 two-byte letters (128 bytes) come through whole; 43 three-byte
      // ones (129 bytes) are cut.
      std::string wholeName, cutName;
      for (int i = 0; i < 64; ++i) wholeName += "\xc3\xa9";
      for (int i = 0; i < 43; ++i) cutName += "\xe8\xa1\xa8";
      const std::string& whole = wholeName;
      const std::string& cut = cutName;
      execute(odd, "CREATE TABLE " + quoted(whole) + " (w integer)");
      execute(odd, "CREATE TABLE " + quoted(cut) + " (k " + serial + ")");
    } else {
      execute(odd, "CREATE TABLE no_columns ()");
      execute(odd, "CREATE TABLE " + quoted("trailing\t") + " (t integer)");
    }
    odd.Disconnect();
  }

  static void drop(const ServerLogin& login) {
    SAConnection admin;
    admin.Connect(login.dbString, login.user, login.password, static_cast<SAClient_t>(login.client));
    admin.setAutoCommit(true);
    for (const std::string& name : {kDatabase, kCleanDatabase, kOddDatabase}) {
      execute(admin, (kMySql ? "DROP DATABASE IF EXISTS " : "DROP DATABASE IF EXISTS ") + quoted(name) +
                         (kMySql ? "" : " WITH (FORCE)"));
    }
  }
};

class SchemaServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto login = quillmar::testing::serverLogin(kServer);
    if (!login) return;
    s_login = std::make_unique<ServerLogin>(*login);
    SchemaServerEnvironment::create(*s_login);
  }
  static void TearDownTestSuite() {
    if (s_login) SchemaServerEnvironment::drop(*s_login);
    s_login.reset();
  }

  void SetUp() override {
    QUILLMAR_REQUIRE_LOGIN(s_login);
    folder.copyShippedScripts();
    connection = std::make_unique<MetadataConnection>(folder.path());
    reader = std::make_unique<SchemaReader>(*connection);
    login(s_login->password);
  }

  void login(const std::string& password) {
    connection->ConnectMetadata(s_login->user, password, s_login->client, 0, host(), "");
  }
  static std::string host() { return splitDbString(s_login->dbString).first; }
  std::string scriptFolderName() const { return kMySql ? "MySQL" : "Postgres"; }

  static std::unique_ptr<ServerLogin> s_login;
  TempProgramFolder folder;
  std::unique_ptr<MetadataConnection> connection;
  std::unique_ptr<SchemaReader> reader;
};

std::unique_ptr<ServerLogin> SchemaServerTest::s_login;

std::vector<std::string> expectedTableOrder() {
  // MariaDB's catalog sorts names without regard to case, PostgreSQL's in
  // byte order.
  std::vector<std::string> names =
      kMySql ? std::vector<std::string>{"back\\slash'quote", "Customers", "dollar$dot.name", "Order Details",
                                        "select"}
             : std::vector<std::string>{"Customers", "Order Details", "back\\slash'quote", "dollar$dot.name",
                                        "select"};
  for (int i = 1; i <= 33; ++i) names.push_back((i < 10 ? "t0" : "t") + std::to_string(i));
  names.push_back("unicode_Ünï_表");
  names.push_back(kLongName);
  return names;
}

TEST_F(SchemaServerTest, ListsTheFixtureDatabases) {
  DatabasesArray databases;
  reader->GetDatabases(databases);
  EXPECT_NE(std::find(databases.begin(), databases.end(), kDatabase), databases.end());
  EXPECT_NE(std::find(databases.begin(), databases.end(), kCleanDatabase), databases.end());
  EXPECT_TRUE(std::is_sorted(databases.begin(), databases.end()) || kMySql);
}

TEST_F(SchemaServerTest, LoadsTablesThenViewsInQueryOrder) {
  ArrayOfTables model;
  reader->GetTablesAndViews(kDatabase, model);
  EXPECT_EQ(reader->LastTableCount, 40);
  EXPECT_EQ(reader->LastViewCount, 4);
  std::vector<std::string> names;
  for (const TableView_record& object : model) names.push_back(object.ObjName);
  std::vector<std::string> expected = expectedTableOrder();
  if (kMySql) {
    expected.insert(expected.end(), {"customers", "CustomerView", "Order_Details_alias", "Sales Report"});
  } else {
    expected.insert(expected.end(), {"CustomerView", "Order_Details_alias", "Sales Report", "customers"});
  }
  EXPECT_EQ(names, expected);
  for (std::size_t i = 0; i < model.size(); ++i) {
    const bool view = i >= 40;
    EXPECT_EQ(model[i].ObjType, view ? 'V' : 'T') << i;
    EXPECT_EQ(model[i].ReadOnly, view) << i;
    EXPECT_FALSE(model[i].Selected);
    EXPECT_TRUE(model[i].Fields.empty());
  }
  // The reconnection names host and database.
  EXPECT_EQ(connection->ClientCode(), s_login->client);
  EXPECT_EQ(connection->DbHost(), host());
}

TEST_F(SchemaServerTest, StructuresOfUdsDatFollowTheViews) {
  writeFile(folder.path() / "Data" / "UDS" / "UDS.dat", "Address\r\n\r\nPhone Book\r\n");
  ArrayOfTables model;
  reader->GetTablesAndViews(kDatabase, model);
  ASSERT_EQ(model.size(), 47u);
  EXPECT_EQ(model[44].ObjName, "Address");
  EXPECT_EQ(model[44].ObjType, 'U');
  EXPECT_EQ(model[45], TableView_record{});
  EXPECT_EQ(model[46].ObjName, "Phone Book");
  EXPECT_EQ(model[46].ObjType, 'U');
}

TEST_F(SchemaServerTest, ReadsColumnsWithTypesLengthsAndIdentity) {
  ArrayOfFields fields;
  reader->GetTableFields(kDatabase, "Customers", false, fields);
  ArrayOfFields expected;
  if (kMySql) {
    expected = {{"CustomerID", "int", 0, false, true, ""}, {"CompanyName", "varchar", 40, false, false, ""},
                {"City", "varchar", 15, false, false, ""}, {"Created", "datetime", 0, false, false, ""},
                {"Code", "char", 5, false, false, ""},     {"Stamp", "timestamp", 8, false, false, ""}};
  } else {
    // PostgreSQL: no identity query, so no field is an identity.
    expected = {{"CustomerID", "integer", 0, false, false, ""},
                {"CompanyName", "character varying", 40, false, false, ""},
                {"City", "character varying", 15, false, false, ""},
                {"Created", "timestamp without time zone", 0, false, false, ""},
                {"Code", "character", 5, false, false, ""}};
  }
  EXPECT_EQ(fields, expected);

  reader->GetColumnsMD(kDatabase, "Sales Report", fields);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].FieldName, "CompanyName");
  EXPECT_FALSE(fields[0].FieldIdentity);

  // The view named like the table reads its own column.
  reader->GetColumnsMD(kDatabase, "customers", fields);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].FieldName, "City");
}

TEST_F(SchemaServerTest, HostileNamesReadTheirOwnColumns) {
  struct Case {
    std::string table;
    std::vector<std::string> columns;
    bool identity;  // the first column (MariaDB only)
  };
  const Case cases[] = {
      {"back\\slash'quote", {"id"}, kMySql},
      {"dollar$dot.name", {"col.1", "O'Brien \"q\""}, false},
      {"select", {"from"}, false},
      {"unicode_Ünï_表", {"名前"}, false},
      {kLongName, {"x"}, false},
      {"Order Details", {"OrderID", "Quantity"}, false},
      {"t07", {"id", "name"}, kMySql},
  };
  for (const Case& c : cases) {
    ArrayOfFields fields;
    reader->GetColumnsMD(kDatabase, c.table, fields);
    std::vector<std::string> names;
    for (const Field_record& field : fields) names.push_back(field.FieldName);
    EXPECT_EQ(names, c.columns) << c.table;
    if (!fields.empty()) {
      EXPECT_EQ(fields[0].FieldIdentity, c.identity) << c.table;
    }
  }
}

TEST_F(SchemaServerTest, NamesCannotChangeWhatAScriptDoes) {
  for (const std::string& table : {std::string("t01' or '1'='1"), std::string("t01\\' or 1=1 -- "),
                                   std::string("t01'; drop table t02; --")}) {
    ArrayOfFields fields{{"stale", "int", 1, false, false, ""}};
    reader->GetColumnsMD(kDatabase, table, fields);
    EXPECT_TRUE(fields.empty()) << table;
  }
  ArrayOfTables model;
  reader->GetTablesAndViews(kDatabase, model);
  EXPECT_EQ(reader->LastTableCount, 40);
}

TEST_F(SchemaServerTest, FixedLengthsForUniqueidentifierAndTimestampOnlyInLowerCase) {
  writeFile(folder.path() / "Metadata" / scriptFolderName() / "Columns.sql",
            "select 'u1' as COLUMN_NAME, 'uniqueidentifier' as DATA_TYPE, 36 as CHARACTER_MAXIMUM_LENGTH, "
            "1 as ORDINAL_POSITION\n"
            "union all select 'U2', 'UNIQUEIDENTIFIER', 36, 2\n"
            "union all select 't1', 'timestamp', 0, 3\n"
            "union all select 'T2', 'TIMESTAMP', 3, 4\n"
            "union all select 'v', 'varchar', 9, 5\n"
            "order by 4\n");
  ArrayOfFields fields;
  reader->GetColumnsMD(kDatabase, "Customers", fields);
  const ArrayOfFields expected{{"u1", "uniqueidentifier", 64, false, false, ""},
                               {"U2", "UNIQUEIDENTIFIER", 36, false, false, ""},
                               {"t1", "timestamp", 8, false, false, ""},
                               {"T2", "TIMESTAMP", 3, false, false, ""},
                               {"v", "varchar", 9, false, false, ""}};
  EXPECT_EQ(fields, expected);
}

TEST_F(SchemaServerTest, FixerFindsTheBlankNamesAndCountsTheirTargets) {
  writeFile(folder.path() / "Data" / "UDS" / "UDS.dat", "My Struct\r\n");
  TDatabaseFixer fixer(*reader, kDatabase);
  ASSERT_EQ(fixer.Count(), 3);
  const TableViewScriptArray& items = fixer.Items();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].OldName, "");

  EXPECT_EQ(items[1].OldName, "Order Details");
  EXPECT_EQ(items[1].ItemIndex, 1);
  EXPECT_FALSE(items[1].IsView);
  EXPECT_EQ(items[1].NewName, "Order_Details");
  EXPECT_EQ(items[1].NewNameCount, 1);  // Order_Details_alias exists

  EXPECT_EQ(items[2].OldName, "Sales Report");
  EXPECT_TRUE(items[2].IsView);
  EXPECT_EQ(items[2].NewName, "Sales_Report");
  EXPECT_EQ(items[2].NewNameCount, 0);

  EXPECT_EQ(items[3].OldName, "My Struct");
  EXPECT_FALSE(items[3].IsView);
  EXPECT_EQ(items[3].NewNameCount, 0);
  EXPECT_TRUE(fixer.NeedsFix());

  if (kMySql) {
    EXPECT_EQ(
        items[1].Script,
        "-- Makes the table reachable, for reading and writing, under a name without blanks.\r\n"
        "CREATE VIEW `Order_Details_alias` AS\r\nSELECT * FROM `Order Details`\r\nWITH CHECK OPTION;\r\n");
    EXPECT_EQ(items[2].Script,
              "-- Makes the view reachable under a name without blanks.\r\n"
              "CREATE VIEW `Sales_Report` AS\r\nSELECT * FROM `Sales Report`;\r\n");
  } else {
    EXPECT_EQ(items[1].Script,
              "-- Makes the table reachable, for reading and writing, under a name without blanks.\r\n"
              "CREATE VIEW \"Order_Details_alias\" AS\r\nSELECT * FROM \"Order Details\"\r\nWITH CHECK "
              "OPTION;\r\n");
    EXPECT_EQ(items[2].Script,
              "-- Makes the view reachable under a name without blanks.\r\n"
              "CREATE VIEW \"Sales_Report\" AS\r\nSELECT * FROM \"Sales Report\";\r\n");
  }
  EXPECT_EQ(fixer.CountObjects("Customers"), 1);
  EXPECT_EQ(fixer.CountObjects("customers"), 1);  // the view
  EXPECT_EQ(fixer.CountObjects("CUSTOMERS"), 0);
}

TEST_F(SchemaServerTest, FixerOfADatabaseWithoutBlankNamesReadsNoTemplate) {
  std::filesystem::remove_all(folder.path() / "FixScripts");
  TDatabaseFixer fixer(*reader, kCleanDatabase);
  EXPECT_EQ(fixer.Count(), 0);
  EXPECT_EQ(fixer.Items().size(), 1u);  // the empty entry 0 beside the one table
  EXPECT_FALSE(fixer.NeedsFix());
}

TEST_F(SchemaServerTest, FixerWithAMissingTemplateRaisesTheFileError) {
  std::filesystem::remove(folder.path() / "FixScripts" / scriptFolderName() / "CreateView.sql");
  try {
    TDatabaseFixer fixer(*reader, kDatabase);
    ADD_FAILURE();
  } catch (const FixScriptError& error) {
    EXPECT_NE(std::string(error.what()).find("CreateView.sql"), std::string::npos);
  }
}

// The lists stay empty and keep why; the columns of an object are not read
// as empty but fail.
TEST_F(SchemaServerTest, WrongPasswordGivesEmptyListsAndFailsTheColumns) {
  login("not-the-password");
  DatabasesArray databases{"stale"};
  reader->GetDatabases(databases);
  EXPECT_TRUE(databases.empty());
  ArrayOfTables model(3);
  reader->GetTablesAndViews(kDatabase, model);
  EXPECT_TRUE(model.empty());
  EXPECT_EQ(reader->LastTableCount, 0);
  EXPECT_NE(reader->LastListingFailure().find(kMySql ? "Access denied" : "password authentication failed"),
            std::string::npos)
      << reader->LastListingFailure();
  ArrayOfFields fields{{"stale", "int", 1, false, false, ""}};
  EXPECT_THROW(reader->GetColumnsMD(kDatabase, "Customers", fields), SchemaReadError);
  EXPECT_TRUE(fields.empty());
  TDatabaseFixer fixer(*reader, kDatabase);
  EXPECT_FALSE(fixer.NeedsFix());
}

TEST_F(SchemaServerTest, MissingScriptReachesTheCallerWithItsText) {
  const auto missing = folder.path() / "Metadata" / scriptFolderName() / "Views.sql";
  std::filesystem::remove(missing);
  ArrayOfTables model;
  try {
    reader->GetTablesAndViews(kDatabase, model);
    ADD_FAILURE();
  } catch (const MetadataScriptError& error) {
    EXPECT_NE(std::string(error.what()).find(missing.string()), std::string::npos) << error.what();
  }
}

TEST_F(SchemaServerTest, QueryRowsAreTrimmedAndCountedOnce) {
  TMDTables tables;
  ASSERT_NE(tables.Handle(), 0);
  EXPECT_EQ(tables.Run("select '  padded\t' as TABLE_NAME, 'BASE TABLE' as TABLE_TYPE"), 1);
  EXPECT_EQ(tables.RecordCount(), 1);
  const TMDTables_Record* row = tables.GetRow(0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->TABLE_NAME, "padded");
  EXPECT_EQ(row->TABLE_TYPE, "BASE TABLE");
  EXPECT_EQ(tables.GetRow(1), nullptr);
  EXPECT_EQ(tables.GetRow(-1), nullptr);
}

TEST_F(SchemaServerTest, QueryTextIsCutTo4096Characters) {
  TMDTables tables;
  const std::string head = "select 'cut' as TABLE_NAME";
  const std::string text = head + std::string(4096 - head.size(), ' ') + " this would be a syntax error";
  EXPECT_EQ(tables.Run(text), 1);
  ASSERT_NE(tables.GetRow(0), nullptr);
  EXPECT_EQ(tables.GetRow(0)->TABLE_NAME, "cut");
  EXPECT_EQ(std::string(tables.CallBlock().sql, 4096), text.substr(0, 4096));
}

TEST_F(SchemaServerTest, AtMost32766RowsReachTheProgram) {
  std::string digits = "(select 0 as n";
  for (int i = 1; i <= 9; ++i) digits += " union all select " + std::to_string(i);
  digits += ")";
  TMDDatabases databases;
  databases.Run(
      "select a.n + 10 * b.n + 100 * c.n + 1000 * d.n + 10000 * e.n + 1 as DATABASE_NAME "
      "from " +
      digits + " a, " + digits + " b, " + digits + " c, " + digits + " d, " + digits + " e order by 1");
  EXPECT_EQ(databases.RecordCount(), 32766);
  ASSERT_NE(databases.GetRow(32765), nullptr);
  EXPECT_EQ(databases.GetRow(32765)->DATABASE_NAME, "32766");
}

TEST_F(SchemaServerTest, FailedQueryGivesMinusOneAndTheServerText) {
  TMDColumns columns;
  EXPECT_EQ(columns.Run("select COLUMN_NAME from no_such_table_quillmar"), -1);
  EXPECT_EQ(columns.RecordCount(), -1);
  EXPECT_FALSE(columns.GetErrorText().empty());
  EXPECT_EQ(columns.GetRow(0), nullptr);

  login("not-the-password");
  TMDViews views;
  EXPECT_EQ(views.Run("select 1 as TABLE_NAME"), -1);
  EXPECT_FALSE(views.GetErrorText().empty());
}

}  // namespace

// Readable fields in failure messages (found by argument-dependent lookup,
// so outside the unnamed namespace).
void PrintTo(const Field_record& field, std::ostream* out);
void PrintTo(const Field_record& field, std::ostream* out) {
  *out << "{" << field.FieldName << ", " << field.FieldType << ", " << field.FieldLength
       << (field.FieldIdentity ? ", identity" : "") << "}";
}

namespace {

// The generator's model load, its columns read with the database-wide script
// of the type or, with that script removed, one object at a time.
class ModelLoadTest : public SchemaServerTest {
 protected:
  void SetUp() override {
    SchemaServerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::filesystem::path typeMap =
        std::filesystem::path(QUILLMAR_SOURCE_DATA_DIR) / "Data" / "Yvor_SQLTypes.txt";
    writeFile(folder.path() / "Data" / "Yvor_SQLTypes.txt", testing::readFile(typeMap));
    m_script = folder.path() / "Metadata" / scriptFolderName() / "DatabaseColumns.sql";
    m_scriptText = testing::readFile(m_script);
    ASSERT_FALSE(m_scriptText.empty());
  }

  ArrayOfTables load(const std::string& database, bool databaseWide) {
    if (databaseWide) {
      writeFile(m_script, m_scriptText);
    } else {
      std::filesystem::remove(m_script);
    }
    const codegen::TWebServiceCodeGen gen(database, folder.path() / "vordex", reader.get(),
                                          LoadModelMD(*reader, database));
    return gen.Model.Tables;
  }

  static std::string document(const std::string& database, const ArrayOfTables& model) {
    MetadataDocumentValues values;
    values.DatabaseName = database;
    values.ServerType = kMySql ? 2 : 0;
    values.UserID = "quillmar";
    values.ServiceName = "Service";
    values.ServicePort = "80";
    int illegalNames = 0;
    return MetadataDocumentText(values, model, illegalNames);
  }

  // Loads the database both ways and compares the documents and the models.
  void expectSameModelBothWays(const std::string& database) {
    const ArrayOfTables perObject = load(database, false);
    const ArrayOfTables perDatabase = load(database, true);
    EXPECT_EQ(document(database, perDatabase), document(database, perObject)) << database;
    EXPECT_TRUE(perDatabase == perObject) << database;
  }

  std::filesystem::path m_script;
  std::string m_scriptText;
};

TEST_F(ModelLoadTest, FixtureDatabasesGiveTheSameDocumentBothWays) {
  // A structure named like a table keeps its own members.
  Grid grid = MakeStructureGrid(1);
  grid.SetCell(1, 1, "Member1");
  grid.SetCell(2, 1, "String");
  grid.SetCell(3, 1, "12");
  std::filesystem::create_directories(folder.path() / "Data" / "UDS");
  SaveGridFile(folder.path() / "Data" / "UDS" / "Mixed.dat", grid);
  writeFile(folder.path() / "Data" / "UDS" / "UDS.dat", "Mixed\r\n");

  // The script reads every object the listing names, except those whose
  // names the library's rows trim or cut (read one at a time).
  const std::pair<std::string, std::size_t> databases[] = {
      {kDatabase, 44u}, {kCleanDatabase, 1u}, {kOddDatabase, kMySql ? 5u : 4u}};
  for (const auto& [database, objects] : databases) {
    DatabaseColumns columns;
    ASSERT_TRUE(reader->GetDatabaseColumnsMD(database, columns)) << database;
    EXPECT_EQ(columns.ObjectCount(), objects) << database;
    expectSameModelBothWays(database);
  }

  const ArrayOfTables odd = load(kOddDatabase, true);
  ASSERT_FALSE(odd.empty());
  const TableView_record& structure = odd.back();
  EXPECT_EQ(structure.ObjName, "Mixed");
  EXPECT_EQ(structure.ObjType, 'U');
  EXPECT_EQ(structure.Fields, (ArrayOfFields{{"Member1", "varchar", 12, false, false, ""}}));
}

TEST_F(ModelLoadTest, ThousandTableDatabaseGivesTheSameDocumentBothWays) {
  const std::string database = kDatabase + "_1000";
  const std::string host = splitDbString(s_login->dbString).first;
  {
    SAConnection admin;
    admin.Connect(s_login->dbString, s_login->user, s_login->password,
                  static_cast<SAClient_t>(s_login->client));
    admin.setAutoCommit(true);
    execute(admin, "DROP DATABASE IF EXISTS " + database);
    execute(admin, "CREATE DATABASE " + database);
  }
  {
    SAConnection db;
    db.Connect(host + "@" + database, s_login->user, s_login->password,
               static_cast<SAClient_t>(s_login->client));
    db.setAutoCommit(true);
    const std::string serial = kMySql ? "int AUTO_INCREMENT PRIMARY KEY" : "serial PRIMARY KEY";
    // Three shapes: the identity first, the identity last, no identity.
    for (int i = 0; i < 1000; ++i) {
      const std::string n = std::to_string(i);
      switch (i % 3) {
        case 0:
          execute(db, "CREATE TABLE t_" + n + " (id " + serial + ", name varchar(" +
                          std::to_string(10 + i % 50) + "), amount decimal(10,2), created " +
                          (kMySql ? "datetime" : "timestamp") + ")");
          break;
        case 1:
          execute(db, "CREATE TABLE T_" + n + " (code char(4), note text, id_" + n + " " + serial + ")");
          break;
        default:
          execute(db, "CREATE TABLE t_" + n + " (a smallint, b varchar(30), c double precision, d integer)");
      }
    }
    // Ten views over tables of the first shape.
    for (int i = 0; i < 990; i += 99) {
      execute(db, "CREATE VIEW v_" + std::to_string(i) + " AS SELECT id, name FROM t_" + std::to_string(i));
    }
  }
  const ArrayOfTables model = load(database, true);
  EXPECT_EQ(model.size(), 1010u);
  expectSameModelBothWays(database);

  SAConnection admin;
  admin.Connect(s_login->dbString, s_login->user, s_login->password,
                static_cast<SAClient_t>(s_login->client));
  admin.setAutoCommit(true);
  execute(admin, "DROP DATABASE IF EXISTS " + database + (kMySql ? "" : " WITH (FORCE)"));
}

TEST_F(ModelLoadTest, DatabaseWideColumnsKeepNamesApartAndMarkTheIdentity) {
  DatabaseColumns columns;
  ASSERT_TRUE(reader->GetDatabaseColumnsMD(kOddDatabase, columns));
  const auto fieldsOf = [&](const std::string& name) {
    const ArrayOfFields* fields = columns.Find(name);
    return fields ? *fields : ArrayOfFields{{"<none>", "", 0, false, false, ""}};
  };
  const std::string varchar = kMySql ? "varchar" : "character varying";
  const std::string integer = kMySql ? "int" : "integer";
  EXPECT_EQ(fieldsOf("Mixed"),
            (ArrayOfFields{{"a", integer, 0, false, false, ""}, {"b", varchar, 7, false, false, ""}}));
  EXPECT_EQ(fieldsOf("mixed"),
            (ArrayOfFields{{"c", varchar, 9, false, false, ""}, {"d", integer, 0, false, kMySql, ""}}));
  EXPECT_EQ(fieldsOf("MIXED"), (ArrayOfFields{{"b", varchar, 7, false, false, ""}}));
  // "y" holds its own columns only, not those of " y".
  EXPECT_EQ(fieldsOf("y"),
            (ArrayOfFields{{"g", integer, 0, false, kMySql, ""}, {"h", varchar, 3, false, false, ""}}));
  EXPECT_EQ(columns.Find(" y"), nullptr);
  EXPECT_EQ(columns.Find("z"), nullptr);
  EXPECT_EQ(columns.Find("\tz"), nullptr);

  // Through the generator: " y" is listed as "y" and reads what "y" holds,
  // "\tz" is listed as "z" and reads nothing.
  const ArrayOfTables model = load(kOddDatabase, true);
  std::size_t namedY = 0;
  for (const TableView_record& object : model) {
    if (object.ObjName == "y") {
      ++namedY;
      EXPECT_EQ(object.Fields, fieldsOf("y"));
    }
    if (object.ObjName == "z") {
      EXPECT_TRUE(object.Fields.empty());
    }
  }
  EXPECT_EQ(namedY, 2u);
}

TEST_F(ModelLoadTest, WithoutTheScriptOrWithAFailedQueryNothingIsTaken) {
  std::filesystem::remove(m_script);
  DatabaseColumns columns;
  EXPECT_FALSE(reader->GetDatabaseColumnsMD(kDatabase, columns));
  EXPECT_EQ(columns.ObjectCount(), 0u);

  writeFile(m_script, m_scriptText);
  ASSERT_TRUE(reader->GetDatabaseColumnsMD(kDatabase, columns));
  EXPECT_EQ(columns.ObjectCount(), 44u);
  login("not-the-password");
  EXPECT_FALSE(reader->GetDatabaseColumnsMD(kDatabase, columns));
  EXPECT_EQ(columns.ObjectCount(), 0u);
}

// The columns of one object: a query that ran gives its rows (none for a
// name without columns); a query that failed, or a database that cannot be
// connected, is an error that names the object, the database and the
// server's text on one line, never an empty list.
TEST_F(SchemaServerTest, ColumnsReadGivesTheRowsNoRowsOrAnError) {
  struct Case {
    const char* what;
    std::string database;
    std::string table;
    const char* columnsScript;  // replaces "Columns.sql"; null: as shipped
    bool wrongPassword;
    std::size_t fields;   // read without an error
    std::string failure;  // the start of the error; empty: none
    std::string reason;   // a part of the error's reason
  };
  const std::string missingTable = "quillmar_no_such_columns";
  const std::string nulDatabase = kDatabase + std::string("\0x", 2);
  std::vector<Case> cases = {
      {"read", kDatabase, "Customers", nullptr, false, kMySql ? 6u : 5u, "", ""},
      {"no such object", kDatabase, "quillmar_no_such_object", nullptr, false, 0, "", ""},
      {"query ran without rows", kDatabase, "Customers",
       "select COLUMN_NAME from (select 'x' as COLUMN_NAME) t where '{{__TABLE_NAME__}}' = ''\r\n", false, 0,
       "", ""},
      {"server error", kDatabase, "dollar$dot.name",
       "select COLUMN_NAME from quillmar_no_such_columns where '{{__TABLE_NAME__}}' <> ''\r\n", false, 0,
       "The columns of \"dollar$dot.name\" in the database \"" + kDatabase + "\" could not be read: ",
       missingTable},
      {"login refused", kDatabase, "Customers", nullptr, true, 0,
       "The columns of \"Customers\" in the database \"" + kDatabase + "\" could not be read: ",
       kMySql ? "Access denied" : "password authentication failed"},
      {"database name refused", nulDatabase, "Customers", nullptr, false, 0,
       "The columns of \"Customers\" in the database \"" + kDatabase + "?x\" could not be read: ",
       "the database name cannot be put into a query: it holds a NUL character"},
  };
  if (!kMySql)
    cases.push_back({"table without columns", kOddDatabase, "no_columns", nullptr, false, 0, "", ""});
  const std::filesystem::path script = folder.path() / "Metadata" / scriptFolderName() / "Columns.sql";
  const std::string shipped = testing::readFile(script);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(script, c.columnsScript ? c.columnsScript : shipped);
    login(c.wrongPassword ? "not-the-password" : s_login->password);
    ArrayOfFields fields{{"stale", "int", 1, false, false, ""}};
    try {
      reader->GetColumnsMD(c.database, c.table, fields);
      EXPECT_EQ(c.failure, "") << "no error";
      EXPECT_EQ(fields.size(), c.fields);
    } catch (const SchemaReadError& error) {
      const std::string text = error.what();
      EXPECT_EQ(text.rfind(c.failure, 0), 0u) << text;
      EXPECT_FALSE(c.failure.empty()) << text;
      EXPECT_NE(text.find(c.reason), std::string::npos) << text;
      EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
      EXPECT_TRUE(fields.empty());
    }
  }
}

// A model load whose columns reads fail after its lists were read: the load
// fails with the error of the first object that could not be read; the
// objects before it were read. The load runs as a login of its own on a
// database of its own, of five tables with an identity column each.
// PostgreSQL: the login may list the tables but not run the function the
// columns queries call, so every columns query fails (the database-wide one
// too, and then each object's). MariaDB: the login may open a given number
// of connections; each query opens one, the lists two, and each object's
// columns and identity queries one each, so the load is cut at the third
// object.
TEST_F(ModelLoadTest, FailedColumnsReadFailsTheLoadInsteadOfAnEmptyObject) {
  const std::string pid = std::to_string(getpid());
  const std::string database = kDatabase + "_cut";
  const std::string dbHost = host();
  SAConnection admin;
  admin.Connect(s_login->dbString, s_login->user, s_login->password,
                static_cast<SAClient_t>(s_login->client));
  admin.setAutoCommit(true);
  std::vector<std::string> cleanUp;
  struct CleanUp {
    SAConnection& admin;
    std::vector<std::string>& statements;
    ~CleanUp() {
      for (const std::string& statement : statements) {
        try {
          execute(admin, statement);
        } catch (const SAException&) {
          ADD_FAILURE() << "clean-up failed: " << statement;
        }
      }
    }
  } cleaner{admin, cleanUp};
  execute(admin, "DROP DATABASE IF EXISTS " + quoted(database));
  execute(admin, "CREATE DATABASE " + quoted(database));
  cleanUp.push_back("DROP DATABASE IF EXISTS " + quoted(database) + (kMySql ? "" : " WITH (FORCE)"));
  {
    SAConnection db;
    db.Connect(dbHost + "@" + database, s_login->user, s_login->password,
               static_cast<SAClient_t>(s_login->client));
    db.setAutoCommit(true);
    const std::string serial = kMySql ? "int AUTO_INCREMENT PRIMARY KEY" : "serial PRIMARY KEY";
    for (int i = 1; i <= 5; ++i)
      execute(db, "CREATE TABLE a" + std::to_string(i) + " (id " + serial + ", v varchar(5))");
    if (!kMySql) {
      execute(db,
              "REVOKE EXECUTE ON FUNCTION information_schema._pg_truetypid(pg_catalog.pg_attribute, "
              "pg_catalog.pg_type) FROM PUBLIC");
    }
  }

  struct Case {
    const char* what;
    bool databaseWide;
    int connections;  // MariaDB: the connections the login may open
    std::string failure;
    std::string reason;
  };
  const auto columnsOf = [&database](const char* what, const char* table) {
    return std::string(what) + " of \"" + table + "\" in the database \"" + database +
           "\" could not be read: ";
  };
  std::vector<Case> cases;
  if (kMySql) {
    const std::string limit = "has exceeded the 'max_connections_per_hour' resource";
    cases = {{"columns query refused", false, 6, columnsOf("The columns", "a3"), limit},
             {"identity query refused", false, 7, columnsOf("The identity column", "a3"), limit}};
  } else {
    const std::string denied = "permission denied for function _pg_truetypid";
    cases = {{"one object at a time", false, 0, columnsOf("The columns", "a1"), denied},
             {"database-wide query fails first", true, 0, columnsOf("The columns", "a1"), denied}};
  }
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string user = "qcut" + pid + "_" + std::to_string(++n);
    const std::string password = "cut-pw";
    if (kMySql) {
      for (const char* from : {"127.0.0.1", "localhost"}) {
        const std::string account = "'" + user + "'@'" + from + "'";
        execute(admin, "CREATE USER " + account + " IDENTIFIED BY '" + password +
                           "' WITH MAX_CONNECTIONS_PER_HOUR " + std::to_string(c.connections));
        cleanUp.push_back("DROP USER IF EXISTS " + account);
        execute(admin, "GRANT SELECT ON " + quoted(database) + ".* TO " + account);
      }
    } else {
      execute(admin, "CREATE ROLE " + user + " LOGIN PASSWORD '" + password + "'");
      // After the database's drop, which takes the role's rights with it.
      cleanUp.push_back("DROP ROLE IF EXISTS " + user);
      SAConnection db;
      db.Connect(dbHost + "@" + database, s_login->user, s_login->password,
                 static_cast<SAClient_t>(s_login->client));
      db.setAutoCommit(true);
      execute(db, "GRANT SELECT ON ALL TABLES IN SCHEMA public TO " + user);
    }
    if (c.databaseWide) {
      writeFile(m_script, m_scriptText);
    } else {
      std::filesystem::remove(m_script);
    }
    connection->ConnectMetadata(user, password, s_login->client, 0, dbHost, "");
    try {
      const ArrayOfTables model = LoadModelMD(*reader, database);
      ADD_FAILURE() << "the load answered " << model.size() << " objects";
    } catch (const SchemaReadError& error) {
      const std::string text = error.what();
      EXPECT_EQ(text.rfind(c.failure, 0), 0u) << text;
      EXPECT_NE(text.find(c.reason), std::string::npos) << text;
      EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    }
    // The lists were read: the failure is the columns', not the listing's.
    EXPECT_EQ(reader->LastListingFailure(), "");
    EXPECT_EQ(reader->LastTableCount, 5);
  }
}

// The overlapped load (listings on connections of their own while the bulk
// columns query runs) against the two reads in turn: the same model, in the
// same order, with the same columns, on databases of hostile names, letter-
// case twins and names the library trims, with a structure after them.
TEST_F(ModelLoadTest, OverlappedLoadEqualsTheTwoReadsInTurn) {
  std::filesystem::create_directories(folder.path() / "Data" / "UDS");
  writeFile(folder.path() / "Data" / "UDS" / "UDS.dat", "Mixed\r\n");
  for (const std::string& database : {kDatabase, kOddDatabase, kCleanDatabase}) {
    ArrayOfTables inTurn;
    reader->GetTablesAndViews(database, inTurn);
    const int tables = reader->LastTableCount;
    const int views = reader->LastViewCount;
    DatabaseColumns inTurnColumns;
    const bool inTurnRead = reader->GetDatabaseColumnsMD(database, inTurnColumns);

    ArrayOfTables overlapped{TableView_record{}};
    DatabaseColumns columns;
    reader->LastTableCount = reader->LastViewCount = -1;
    EXPECT_EQ(reader->GetTablesViewsAndColumnsMD(database, overlapped, columns), inTurnRead) << database;
    EXPECT_TRUE(inTurnRead) << database;
    EXPECT_EQ(reader->LastTableCount, tables) << database;
    EXPECT_EQ(reader->LastViewCount, views) << database;
    EXPECT_EQ(overlapped, inTurn) << database;
    ASSERT_FALSE(overlapped.empty()) << database;
    EXPECT_EQ(overlapped.back().ObjName, "Mixed") << database;
    EXPECT_EQ(columns.ObjectCount(), inTurnColumns.ObjectCount()) << database;
    for (const TableView_record& object : inTurn) {
      const ArrayOfFields* want = inTurnColumns.Find(object.ObjName);
      const ArrayOfFields* got = columns.Find(object.ObjName);
      ASSERT_EQ(got == nullptr, want == nullptr) << database << ": " << object.ObjName;
      if (want) {
        EXPECT_EQ(*got, *want) << database << ": " << object.ObjName;
      }
    }
  }
  // The main listing is the fixture's own, in the catalog's order.
  ArrayOfTables model;
  DatabaseColumns columns;
  ASSERT_TRUE(reader->GetTablesViewsAndColumnsMD(kDatabase, model, columns));
  std::vector<std::string> names;
  for (std::size_t i = 0; i < 40 && i < model.size(); ++i) names.push_back(model[i].ObjName);
  EXPECT_EQ(names, expectedTableOrder());
}

// The library's error lines of the debug log, without their times, sorted
// (the overlapped listings may log in either order).
std::vector<std::string> errorLines(const std::filesystem::path& log) {
  std::vector<std::string> lines;
  std::error_code error;
  if (!std::filesystem::exists(log, error)) return lines;
  const std::string text = testing::readFile(log);
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // "[" + the time in 26 columns + ":" + the place + "]<E> ..."
    const std::string line = text.substr(start, end - start);
    if (line.size() > 28 && line.find("]<E>") != std::string::npos) lines.push_back(line.substr(28));
    start = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Runs in a folder of its own, so that the library's debug log
// (Pq7Metadata.dbg, relative to the current folder) is this test's alone.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder) : m_previous(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() {
    std::error_code error;
    std::filesystem::current_path(m_previous, error);
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path m_previous;
};

// A listing that fails on its own connection while the columns query works,
// and a login that every connection refuses: the overlapped load answers
// what the two reads in turn answer (the failed part empty, the rest read),
// and the library logs the same failures with the server's text.
TEST_F(ModelLoadTest, FailuresOnTheListingConnectionsAreAnsweredAndLoggedAsInTurn) {
  struct Case {
    const char* what;
    const char* brokenScript;  // replaced by a query of a missing table; null: none
    bool wrongPassword;
    int tables;
    int views;
    const char* logged;      // a part of the server's text in the debug log
    const char* failedList;  // the start of the listing's failure
  };
  const Case cases[] = {
      {"table listing fails", "Tables.sql", false, 0, 4, "quillmar_no_such_listing", "The list of tables of"},
      {"view listing fails", "Views.sql", false, 40, 0, "quillmar_no_such_listing", "The list of views of"},
      {"login refused", nullptr, true, 0, 0, kMySql ? "Access denied" : "password authentication failed",
       "The list of tables of"},
  };
  const std::filesystem::path scripts = folder.path() / "Metadata" / scriptFolderName();
  const std::filesystem::path runFolder = folder.path() / "run";
  std::filesystem::create_directories(runFolder);
  const CurrentFolder current(runFolder);
  const std::filesystem::path log = runFolder / std::string(MetadataConnection::kDebugLogFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(scripts);
    std::filesystem::copy(std::filesystem::path(QUILLMAR_SOURCE_DATA_DIR) / "Metadata" / scriptFolderName(),
                          scripts, std::filesystem::copy_options::recursive);
    if (c.brokenScript) {
      writeFile(scripts / c.brokenScript,
                "select TABLE_NAME from quillmar_no_such_listing where '{{__DB_NAME__}}' <> ''\r\n");
    }
    login(c.wrongPassword ? "not-the-password" : s_login->password);

    std::filesystem::remove(log);
    ArrayOfTables inTurn;
    reader->GetTablesAndViews(kDatabase, inTurn);
    DatabaseColumns inTurnColumns;
    const bool inTurnRead = reader->GetDatabaseColumnsMD(kDatabase, inTurnColumns);
    const std::vector<std::string> inTurnLog = errorLines(log);

    std::filesystem::remove(log);
    ArrayOfTables overlapped;
    DatabaseColumns columns;
    const bool read = reader->GetTablesViewsAndColumnsMD(kDatabase, overlapped, columns);
    const std::vector<std::string> overlappedLog = errorLines(log);

    EXPECT_EQ(read, !c.wrongPassword);
    EXPECT_EQ(read, inTurnRead);
    EXPECT_EQ(reader->LastTableCount, c.tables);
    EXPECT_EQ(reader->LastViewCount, c.views);
    EXPECT_EQ(overlapped, inTurn);
    EXPECT_EQ(overlapped.size(), static_cast<std::size_t>(c.tables + c.views));
    EXPECT_EQ(columns.ObjectCount(), c.wrongPassword ? 0u : 44u);
    for (const TableView_record& object : overlapped) {
      const ArrayOfFields* fields = columns.Find(object.ObjName);
      EXPECT_TRUE(fields && !fields->empty()) << object.ObjName;
    }
    ASSERT_FALSE(overlappedLog.empty());
    EXPECT_EQ(overlappedLog, inTurnLog);
    const bool named = std::any_of(overlappedLog.begin(), overlappedLog.end(), [&](const std::string& line) {
      return line.find(c.logged) != std::string::npos;
    });
    EXPECT_TRUE(named) << "no logged error holds \"" << c.logged << "\"";

    // The failed list is kept the same way by both, and the model load
    // refuses it: a list that could not be read is no empty part.
    const std::string failure = reader->LastListingFailure();
    EXPECT_EQ(failure.rfind(c.failedList, 0), 0u) << failure;
    EXPECT_NE(failure.find("of the database \"" + kDatabase + "\""), std::string::npos) << failure;
    EXPECT_NE(failure.find(c.logged), std::string::npos) << failure;
    EXPECT_EQ(failure.find('\n'), std::string::npos) << failure;
    reader->GetTablesAndViews(kDatabase, inTurn);
    EXPECT_EQ(reader->LastListingFailure(), failure);
    try {
      LoadModelMD(*reader, kDatabase);
      ADD_FAILURE() << "the load answered a model";
    } catch (const SchemaReadError& error) {
      EXPECT_EQ(std::string(error.what()), failure);
    }
  }
  // A listing that reads both lists keeps no failure.
  login(s_login->password);
  std::filesystem::remove_all(scripts);
  std::filesystem::copy(std::filesystem::path(QUILLMAR_SOURCE_DATA_DIR) / "Metadata" / scriptFolderName(),
                        scripts, std::filesystem::copy_options::recursive);
  ArrayOfTables model;
  reader->GetTablesAndViews(kDatabase, model);
  EXPECT_EQ(reader->LastListingFailure(), "");
  DatabaseColumns columns;
  EXPECT_TRUE(reader->GetTablesViewsAndColumnsMD(kDatabase, model, columns));
  EXPECT_EQ(reader->LastListingFailure(), "");
}

}  // namespace
}  // namespace quillmar::schema
