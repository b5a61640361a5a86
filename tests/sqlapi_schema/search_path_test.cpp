// A PostgreSQL database owner can put a schema of their own before
// pg_catalog in the database's search path and define functions and
// operators there with the same signatures as the built-in ones. Unqualified
// calls in the metadata scripts would then run the owner's code with the
// rights of whoever reads the schema. The scripts name every function and
// operator through pg_catalog, and so does the client layer's own catalog
// query, so the owner's code never runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "admin_fixture.h"
#include "db_env.h"
#include "db_statements.h"
#include "schema/metadata_connection.h"
#include "schema/schema_reader.h"
#include "schema_test_support.h"
#include "sqlapi/sqlapi.h"

namespace quillmar::schema {
namespace {

using namespace quillmar::testing;
using testing::TempProgramFolder;

// Each shadow records its name in public.hits and then answers what the
// built-in would, so that a script that calls it still reads correct rows.
struct Shadow {
  std::string signature;  // what is created, after "CREATE "
  std::string function;   // the function an operator calls ("" for a function shadow)
  std::string body;       // the answer after the hit is recorded
  std::string arguments;  // the function's argument list
  std::string result;
};

const std::vector<Shadow> kShadows = {
    {"FUNCTION public.current_database()", "", "SELECT 'shadowed'::pg_catalog.name", "", "name"},
    {"FUNCTION public.current_schema()", "", "SELECT 'shadowed'::pg_catalog.name", "", "name"},
    {"OPERATOR public.= (LEFTARG = oid, RIGHTARG = oid, FUNCTION = public.hit_oid_eq)", "hit_oid_eq",
     "SELECT $1 OPERATOR(pg_catalog.=) $2", "oid, oid", "boolean"},
    {"OPERATOR public.= (LEFTARG = name, RIGHTARG = name, FUNCTION = public.hit_name_eq)", "hit_name_eq",
     "SELECT $1 OPERATOR(pg_catalog.=) $2", "name, name", "boolean"},
    {"OPERATOR public.= (LEFTARG = name, RIGHTARG = text, FUNCTION = public.hit_name_text_eq)",
     "hit_name_text_eq", "SELECT $1 OPERATOR(pg_catalog.=) $2", "name, text", "boolean"},
    {"OPERATOR public.|| (LEFTARG = text, RIGHTARG = text, FUNCTION = public.hit_concat)", "hit_concat",
     "SELECT $1 OPERATOR(pg_catalog.||) $2", "text, text", "text"},
    {"OPERATOR public.> (LEFTARG = smallint, RIGHTARG = integer, FUNCTION = public.hit_int2_gt)",
     "hit_int2_gt", "SELECT $1 OPERATOR(pg_catalog.>) $2", "smallint, integer", "boolean"},
    {"OPERATOR public.<> (LEFTARG = oid, RIGHTARG = oid, FUNCTION = public.hit_oid_ne)", "hit_oid_ne",
     "SELECT $1 OPERATOR(pg_catalog.<>) $2", "oid, oid", "boolean"},
};

class SearchPathTest : public quillmar::testing::AdminFixture<::testing::Test> {
 protected:
  void SetUp() override {
    QUILLMAR_REQUIRE_SERVER(TestServer::Postgres, found);
    login = found;
    server = login.dbString.substr(0, login.dbString.find('@'));
    connectAdmin(login);
  }
  ServerLogin login;
  std::string server;
};

TEST_F(SearchPathTest, OwnerFunctionsAndOperatorsNeverRunForTheReader) {
  const std::string pid = std::to_string(getpid());
  const std::string role = "qsp" + pid;
  const std::string database = "qsp_path_" + pid;
  runStatement(admin, "DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
  runStatement(admin, "DROP ROLE IF EXISTS " + role);
  runStatement(admin, "CREATE ROLE " + role + " LOGIN NOSUPERUSER PASSWORD 'owner-pw'");
  cleanUp.push_back("DROP ROLE IF EXISTS " + role);
  runStatement(admin, "CREATE DATABASE " + database + " OWNER " + role);
  cleanUp.insert(cleanUp.begin(), "DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");

  {
    SAConnection owner;
    owner.Connect(SAString(server + "@" + database), SAString(role), SAString("owner-pw"),
                  SA_PostgreSQL_Client);
    owner.setAutoCommit(true);
    runStatement(owner, "CREATE TABLE shop (id integer PRIMARY KEY, title text)");
    runStatement(owner, "CREATE VIEW shop_titles AS SELECT title FROM shop");
    runStatement(owner, "CREATE TABLE public.hits (what text)");
    runStatement(owner, "GRANT INSERT, SELECT ON public.hits TO PUBLIC");
    for (const Shadow& shadow : kShadows) {
      const std::string name = shadow.function.empty()
                                   ? shadow.signature.substr(std::string("FUNCTION ").size())
                                   : shadow.function;
      const std::string head = shadow.function.empty()
                                   ? shadow.signature
                                   : "FUNCTION public." + shadow.function + "(" + shadow.arguments + ")";
      runStatement(owner, "CREATE " + head + " RETURNS " + shadow.result +
                              " LANGUAGE sql AS $body$ INSERT INTO public.hits VALUES ('" + name + "'); " +
                              shadow.body + " $body$");
      if (!shadow.function.empty()) runStatement(owner, "CREATE " + shadow.signature);
    }
    runStatement(owner, "ALTER DATABASE " + database + " SET search_path = public, pg_catalog");
    owner.Disconnect();
  }

  TempProgramFolder folder;
  folder.copyShippedScripts();
  MetadataConnection connection(folder.path());
  SchemaReader reader(connection);
  connection.ConnectMetadata(login.user, login.password, login.client, 0, server, "");

  ArrayOfTables model;
  reader.GetTablesAndViews(database, model);
  std::vector<std::string> names;
  for (const TableView_record& object : model) names.push_back(object.ObjName);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"hits", "shop", "shop_titles"}));

  ArrayOfFields fields;
  reader.GetColumnsMD(database, "shop", fields);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].FieldName, "id");
  EXPECT_EQ(fields[1].FieldName, "title");

  DatabaseColumns columns;
  ASSERT_TRUE(reader.GetDatabaseColumnsMD(database, columns));
  const ArrayOfFields* shop = columns.Find("shop");
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->size(), 2u);
  ASSERT_NE(columns.Find("shop_titles"), nullptr);

  SAConnection check;
  check.Connect(SAString(server + "@" + database), SAString(login.user), SAString(login.password),
                SA_PostgreSQL_Client);
  // The primary-key script, with plain names put in its places.
  std::string keys = connection.PKScript();
  for (const auto& [marker, value] :
       {std::pair<std::string, std::string>{"{{__DB_NAME__}}", database}, {"{{__TABLE_NAME__}}", "shop"}})
    for (std::size_t at = keys.find(marker); at != std::string::npos; at = keys.find(marker, at))
      keys.replace(at, marker.size(), value);
  {
    SACommand command(&check, SAString(keys));
    command.Execute();
    ASSERT_TRUE(command.FetchNext());
    EXPECT_EQ(command.Field("COLUMN_NAME").asString().str(), "id");
    EXPECT_FALSE(command.FetchNext());
  }

  // The client layer's own look-up of NOT NULL columns, on a session of
  // the caller's.
  {
    SACommand command(&check, SAString("SELECT id, title FROM public.shop"));
    command.Execute();
    EXPECT_TRUE(command.Field(1).isFieldRequired());
    EXPECT_FALSE(command.Field(2).isFieldRequired());
  }

  // Nothing of the owner's ran.
  EXPECT_EQ(firstValue(check, "SELECT pg_catalog.string_agg(DISTINCT what, ', ') FROM public.hits"), "");
  check.Disconnect();
}

}  // namespace
}  // namespace quillmar::schema
