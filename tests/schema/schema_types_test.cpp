// The schema reader against a real server (built once for PostgreSQL and once
// for MariaDB): every column type the server can hold is read through the
// shipped columns script and must be in the shipped SQL type map; lengths of
// character types without a declared length; the kinds of tables listed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "codegen/sql_type_map.h"
#include "db_env.h"
#include "db_statements.h"
#include "schema/grid_file.h"
#include "schema/metadata_connection.h"
#include "schema/schema_reader.h"
#include "schema_test_support.h"
#include "sqlapi/sqlapi.h"

namespace quillmar::schema {
namespace {

using namespace quillmar::testing;
using testing::TempProgramFolder;

// The server is fixed at compile time by the macro QUILLMAR_SCHEMA_SERVER, so one binary tests one
// server. The branches on kMySql are plain ifs, so the code for both servers has to compile in
// either build.
constexpr TestServer kServer = TestServer::QUILLMAR_SCHEMA_SERVER;
constexpr bool kMySql = kServer == TestServer::MySql;
// Per process, so that runs from several build folders at once do not share
// (and drop) each other's database.
const std::string kDatabase = "quillmar_schema_types_" + std::to_string(getpid());

// Keeps what stands before the first '@' of the connection string: "localhost@test" gives
// "localhost". Without an '@', find returns npos and substr gives back the whole string.
std::string hostOf(const ServerLogin& login) { return login.dbString.substr(0, login.dbString.find('@')); }

// Takes the login by value, so the shared s_login keeps its own database. With process id 4711,
// "localhost@test" becomes "localhost@quillmar_schema_types_4711"; user, password and client stay
// as they were.
ServerLogin databaseLogin(ServerLogin login) {
  login.dbString = hostOf(login) + "@" + kDatabase;
  return login;
}

// Every column type of MariaDB's type list, by the names its manual gives
// (synonyms included: the server reports them by their own name). The data
// type plugins the server has loaded are added at run time.
const std::vector<std::string> kMariaDbTypes = {"tinyint",
                                                "boolean",
                                                "smallint",
                                                "mediumint",
                                                "int",
                                                "integer",
                                                "bigint",
                                                "tinyint unsigned",
                                                "smallint unsigned",
                                                "mediumint unsigned",
                                                "int unsigned",
                                                "bigint unsigned",
                                                "decimal(10,2)",
                                                "dec(5)",
                                                "numeric(8,3)",
                                                "fixed(4)",
                                                "float",
                                                "double",
                                                "double precision",
                                                "real",
                                                "bit(3)",
                                                "char(4)",
                                                "varchar(20)",
                                                "national varchar(10)",
                                                "nchar(3)",
                                                "binary(4)",
                                                "varbinary(8)",
                                                "tinyblob",
                                                "blob",
                                                "mediumblob",
                                                "longblob",
                                                "tinytext",
                                                "text",
                                                "mediumtext",
                                                "longtext",
                                                "long",
                                                "long varchar",
                                                "long varbinary",
                                                "json",
                                                "enum('a','b')",
                                                "set('x','y')",
                                                "date",
                                                "time",
                                                "time(3)",
                                                "datetime",
                                                "datetime(6)",
                                                "timestamp null",
                                                "year",
                                                "geometry",
                                                "point",
                                                "linestring",
                                                "polygon",
                                                "multipoint",
                                                "multilinestring",
                                                "multipolygon",
                                                "geometrycollection",
                                                "serial"};

// The database is made once for the whole suite and the tests only read from it, so they can run
// in any order. The folder, connection, reader and type map are made anew for each test.
class SchemaTypesTest : public ::testing::Test {
 protected:
  // Without a login for this server s_login stays null and no database is made; SetUp then passes
  // that null to QUILLMAR_REQUIRE_LOGIN before anything else.
  static void SetUpTestSuite() {
    const auto login = quillmar::testing::serverLogin(kServer);
    if (!login) return;
    s_login = std::make_unique<ServerLogin>(*login);
    // Process ids are reused, so a run that was killed may have left a database of this name, and
    // CREATE DATABASE would then fail. s_login has to be set by now, because dropDatabase
    // dereferences it.
    dropDatabase();
    // Runs under the login's own database, since the new one can't be connected to yet. For
    // MariaDB the character set is named so that the text columns don't depend on the server's
    // default.
    runStatements(*s_login, {"CREATE DATABASE " + kDatabase + (kMySql ? " CHARACTER SET utf8mb4" : "")});
    if (kMySql) createMariaDbTables();
    else createPostgresTables();
  }
  // The drop needs the login, so the reset comes after it.
  static void TearDownTestSuite() {
    if (s_login) dropDatabase();
    s_login.reset();
  }

  // PostgreSQL refuses to drop a database that still has sessions; WITH (FORCE) ends them first.
  // It also can't drop the database a session is connected to, hence s_login and not
  // databaseLogin.
  static void dropDatabase() {
    runStatements(*s_login, {"DROP DATABASE IF EXISTS " + kDatabase + (kMySql ? "" : " WITH (FORCE)")});
  }

  // The six columns of user-made types come first in all_types, and
  // UserMadeAndCatalogRowTypesAreUserDefined reads them by position. The loop appends the catalog
  // types after them, each named "c" plus its type oid. Its inner BEGIN ... EXCEPTION block undoes
  // only the refused column, so the rest of the loop goes on.
  static void createPostgresTables() {
    // In PostgreSQL types and tables belong to the database of the session, so these statements
    // need a connection to the new one.
    const ServerLogin login = databaseLogin(*s_login);
    runStatements(
        login,
        {
            // Beside the built-in types, one of each kind a user makes.
            "CREATE TYPE mood AS ENUM ('sad', 'ok')",
            "CREATE TYPE pair AS (a integer, b text)",
            "CREATE TYPE floatrange AS RANGE (subtype = float8)",
            "CREATE DOMAIN short_text AS varchar(12)",
            "CREATE DOMAIN any_text AS varchar",
            "CREATE TABLE all_types (c_mood mood, c_pair pair, c_floatrange floatrange, c_short short_text, "
            "c_any any_text, c_mood_array mood[])",
            // One column of every type of the system catalog, arrays and row
            // types of the catalog's tables included; a type the server refuses
            // as a column type (a row type holding a pseudo-type) is left out.
            "DO $$ DECLARE t record; BEGIN "
            "FOR t IN SELECT oid FROM pg_catalog.pg_type WHERE typnamespace = 'pg_catalog'::regnamespace "
            "AND typtype IN ('b', 'c', 'd', 'e', 'r', 'm') AND typisdefined ORDER BY oid LOOP "
            "BEGIN EXECUTE format('ALTER TABLE all_types ADD COLUMN %I %s', 'c' || t.oid, "
            "pg_catalog.format_type(t.oid, NULL)); "
            "EXCEPTION WHEN others THEN NULL; END; END LOOP; END $$",
            "CREATE TABLE lengths (v varchar, b bpchar, v10 varchar(10), c char, c5 character(5), t text, "
            "d any_text, d12 short_text, va varchar[])",
        });
  }

  // Unlike the PostgreSQL loop, all columns go into a single CREATE TABLE, so one type the server
  // refuses makes the whole statement fail. "serial" stands for an auto-increment column, of which
  // a table can have only one; don't add a second to the list.
  static void createMariaDbTables() {
    const ServerLogin login = databaseLogin(*s_login);
    std::vector<std::string> types = kMariaDbTypes;
    {
      // The block ends the command and then its connection before the tables are made over another
      // one.
      SAConnection connection;
      connection.Connect(login.dbString, login.user, login.password, static_cast<SAClient_t>(login.client));
      // A plugin's name is used directly as the column type. The ordering keeps the column numbers
      // the same from run to run on one server.
      SACommand plugins(&connection,
                        "select PLUGIN_NAME from information_schema.PLUGINS "
                        "where PLUGIN_TYPE = 'DATA TYPE' and PLUGIN_STATUS = 'ACTIVE' order by 1");
      plugins.Execute();
      while (plugins.FetchNext()) types.push_back(plugins.Field(1).asString().str());
    }
    // Columns are named by position, so synonyms and repeated types don't clash: the text starts
    // "c0 tinyint, c1 boolean, c2 smallint".
    std::string columns;
    for (std::size_t i = 0; i < types.size(); ++i) {
      columns += (i ? ", c" : "c") + std::to_string(i) + " " + types[i];
    }
    runStatements(login, {
                             "CREATE TABLE all_types (" + columns + ")",
                             "CREATE TABLE plain (id int)",
                             "CREATE TABLE versioned (id int, note varchar(10)) WITH SYSTEM VERSIONING",
                             "CREATE VIEW plain_view AS SELECT id FROM plain",
                         });
  }

  // The scripts are copied before the connection and reader are built on the folder. The
  // connection gets only the host part of the login; the tests pass kDatabase with each call to
  // the reader.
  void SetUp() override {
    QUILLMAR_REQUIRE_LOGIN(s_login);
    folder.copyShippedScripts();
    connection = std::make_unique<MetadataConnection>(folder.path());
    reader = std::make_unique<SchemaReader>(*connection);
    connection->ConnectMetadata(s_login->user, s_login->password, s_login->client, 0, hostOf(*s_login), "");
    // Read from the source tree, because copyShippedScripts copies only Metadata and FixScripts.
    typeMap.LoadFromFile(std::filesystem::path(QUILLMAR_SOURCE_DATA_DIR) / "Data" / "Yvor_SQLTypes.txt");
  }

  // Number of columns of a table, as the server's catalog counts them.
  static long columnCount(const std::string& table) {
    // Counts over a connection and query of its own, not through the shipped columns script, so
    // that it can serve as a check on that script. The schema condition keeps out tables of the
    // same name elsewhere on the server.
    const ServerLogin login = databaseLogin(*s_login);
    SAConnection connection;
    connection.Connect(login.dbString, login.user, login.password, static_cast<SAClient_t>(login.client));
    SACommand count(&connection, "select count(*) from information_schema.columns where table_name = '" +
                                     table +
                                     "' and table_schema = " + (kMySql ? "database()" : "current_schema()"));
    count.Execute();
    // A count is never negative, so -1 can't match the size of a field list.
    return count.FetchNext() ? count.Field(1).asLong() : -1;
  }

  // Null when there is no login for the server; otherwise it lives from SetUpTestSuite to
  // TearDownTestSuite.
  static std::unique_ptr<ServerLogin> s_login;
  // Members are destroyed in reverse order: the reader goes before the connection it was built on,
  // and the folder is removed last.
  TempProgramFolder folder;
  std::unique_ptr<MetadataConnection> connection;
  std::unique_ptr<SchemaReader> reader;
  codegen::SqlTypeMap typeMap;
};

std::unique_ptr<ServerLogin> SchemaTypesTest::s_login;

TEST_F(SchemaTypesTest, EveryColumnTypeTheServerDeliversIsInTheTypeMap) {
  ArrayOfFields fields;
  reader->GetColumnsMD(kDatabase, "all_types", fields);
  // Every built-in type that can be a column (PostgreSQL: some 400 with the
  // arrays and catalog row types) made it into the table and the answer.
  const long columns = columnCount("all_types");
  // The PostgreSQL loop swallows refused types, so a table that came out nearly empty would
  // otherwise pass. The MariaDB list alone gives 57 columns, before any plugin types.
  EXPECT_GT(columns, kMySql ? 50 : 400);
  EXPECT_EQ(static_cast<long>(fields.size()), columns);

  // Gathers every type without a mapping, so that one failing run names them all and not just the
  // first.
  std::vector<std::string> missing;
  for (const Field_record& field : fields) {
    try {
      // The code itself isn't looked at; what counts is whether the lookup throws ConversionError.
      typeMap.Code(field.FieldType);
    } catch (const ConversionError&) {
      missing.push_back(field.FieldName + " " + field.FieldType);
    }
  }
  EXPECT_EQ(missing, std::vector<std::string>{});
}

TEST_F(SchemaTypesTest, UserMadeAndCatalogRowTypesAreUserDefined) {
  if (kMySql) GTEST_SKIP() << "MariaDB has no user-made column types";
  ArrayOfFields fields;
  reader->GetColumnsMD(kDatabase, "all_types", fields);
  // Guards the indexing of the first six fields below.
  ASSERT_GE(fields.size(), 6u);
  // In column order: the enum, the composite and the range are user-defined, the two domains are
  // reported by their base type varchar, and the array of the enum is plain ARRAY.
  const std::vector<std::string> expected = {"USER-DEFINED",      "USER-DEFINED",      "USER-DEFINED",
                                             "character varying", "character varying", "ARRAY"};
  std::vector<std::string> types;
  for (std::size_t i = 0; i < 6; ++i) types.push_back(fields[i].FieldType);
  EXPECT_EQ(types, expected);
  // The row type of a catalog table is a composite type like pair.
  const auto pgClass = std::find_if(fields.begin(), fields.end(),
                                    [](const Field_record& field) { return field.FieldName == "c83"; });
  // An assertion, because the iterator is dereferenced next. The column's name comes from the type
  // oid 83, that of the row type of pg_class.
  ASSERT_NE(pgClass, fields.end());
  EXPECT_EQ(pgClass->FieldType, "USER-DEFINED");
}

TEST_F(SchemaTypesTest, CharacterTypesWithoutALengthAreReportedAsUnlimited) {
  if (kMySql) GTEST_SKIP() << "MariaDB's character types always have a length";
  ArrayOfFields fields;
  reader->GetColumnsMD(kDatabase, "lengths", fields);
  std::vector<std::string> described;
  for (const Field_record& field : fields) {
    // One line per column, such as "v10 character varying 10". A " !" is added if the field is
    // marked as identity or primary key or has a comment, none of which the table lengths has.
    described.push_back(
        field.FieldName + " " + field.FieldType + " " + std::to_string(field.FieldLength) +
        (field.FieldIdentity || field.FieldPrimaryKey || !field.FieldComment.empty() ? " !" : ""));
  }
  // -1 means a character type without a limit, also when it comes through the domain any_text. A
  // bare char has length 1, while text and arrays give 0.
  const std::vector<std::string> expected = {
      "v character varying -1", "b character -1",           "v10 character varying 10",
      "c character 1",          "c5 character 5",           "t text 0",
      "d character varying -1", "d12 character varying 12", "va ARRAY 0",
  };
  EXPECT_EQ(described, expected);
}

TEST_F(SchemaTypesTest, SystemVersionedTablesAreListedAsTables) {
  if (!kMySql) GTEST_SKIP() << "system-versioned tables are MariaDB's";
  ArrayOfTables model;
  reader->GetTablesAndViews(kDatabase, model);
  std::vector<std::string> objects;
  // The object's type letter goes before its name, so "Tversioned" shows that the versioned table
  // is listed as a table and not as a view.
  for (const TableView_record& object : model)
    objects.push_back(std::string(1, object.ObjType) + object.ObjName);
  // The comparison covers order too, and an additional object in the database would fail it.
  EXPECT_EQ(objects, (std::vector<std::string>{"Tall_types", "Tplain", "Tversioned", "Vplain_view"}));

  ArrayOfFields fields;
  reader->GetColumnsMD(kDatabase, "versioned", fields);
  // Only the two declared columns are checked, so further columns after them would not fail the
  // test.
  ASSERT_GE(fields.size(), 2u);
  EXPECT_EQ(fields[0].FieldName, "id");
  EXPECT_EQ(fields[1].FieldName, "note");
}

// The database-wide columns script gives every object, over every column
// type, the fields the one-object script gives it.
TEST_F(SchemaTypesTest, DatabaseWideColumnsMatchTheObjectScriptForEveryType) {
  ArrayOfTables model;
  reader->GetTablesAndViews(kDatabase, model);
  // With an empty list the loop below would pass without comparing anything.
  ASSERT_FALSE(model.empty());
  DatabaseColumns columns;
  ASSERT_TRUE(reader->GetDatabaseColumnsMD(kDatabase, columns));
  // Equal counts, together with finding each listed object below, show that the database-wide
  // answer holds no object beyond the list.
  EXPECT_EQ(columns.ObjectCount(), model.size());
  for (const TableView_record& object : model) {
    ArrayOfFields expected;
    reader->GetColumnsMD(kDatabase, object.ObjName, expected);
    const ArrayOfFields* fields = columns.Find(object.ObjName);
    // Stops here for an object that wasn't found, since the pointer is dereferenced next.
    ASSERT_NE(fields, nullptr) << object.ObjName;
    // Checked apart from the contents, so that a missing or extra column shows up as two numbers.
    EXPECT_EQ(fields->size(), expected.size()) << object.ObjName;
    EXPECT_TRUE(*fields == expected) << object.ObjName;
  }
}

}  // namespace
}  // namespace quillmar::schema
