// The Access path on an ODBC data source that names a database file: the
// SQLite source QuillmarSample of the test set-up (ODBCINI names its
// odbc.ini).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db_env.h"
#include "db_statements.h"
#include "own_odbc_ini.h"
#include "schema/metadata_connection.h"
#include "schema/model_loader.h"
#include "schema/schema_reader.h"
#include "schema_test_support.h"

namespace quillmar::schema {
namespace {

using namespace quillmar::testing;
using testing::TempProgramFolder;
using testing::writeFile;

// The fields of the sample's Employees table as the Access path reads them:
// the auto-number an identity of 64 characters, the blob-free types mapped.
ArrayOfFields employeesFields() {
  return {{"EmployeeID", "uniqueidentifier", 64, false, true, ""},
          {"LastName", "varchar", 20, false, false, ""},
          {"FirstName", "varchar", 10, false, false, ""},
          {"BirthDate", "datetime", 0, false, false, ""},
          {"Salary", "float", 0, false, false, ""},
          {"Active", "bit", 0, false, false, ""}};
}

class SchemaOdbcTest : public ::testing::Test {
 protected:
  SchemaOdbcTest() : connection(folder.path()), reader(connection) {}

  TempProgramFolder folder;
  MetadataConnection connection;
  SchemaReader reader;
};

TEST_F(SchemaOdbcTest, ConnectionStringNamesTheDataSourceAndItsFile) {
  QUILLMAR_REQUIRE_SERVER(TestServer::OdbcSqlite, login);
  const std::string file = quillmar::testing::envOr("QUILLMAR_SAMPLE_DB");
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(reader.GetAccessConnectionString(login.dbString), "DSN=" + login.dbString + ";Database=" + file);
  EXPECT_EQ(reader.GetAccessConnectionString("NoSuchSourceQuillmar"), "DSN=NoSuchSourceQuillmar");
  EXPECT_EQ(reader.GetAccessConnectionString("a;b}"), "DSN={a;b}}}");
}

TEST_F(SchemaOdbcTest, TablesOfTheFileAreListedWithoutSystemTables) {
  QUILLMAR_REQUIRE_SERVER(TestServer::OdbcSqlite, login);
  writeFile(folder.path() / "Data" / "UDS" / "UDS.dat", "Address\r\n");
  std::string database;
  reader.ConnectAccessDsn(login.dbString, "ignored", "ignored", database);
  EXPECT_EQ(database, login.dbString);
  ArrayOfTables model;
  reader.GetTablesAdo(model);
  // Other suites add tables of their own to the sample file while this one
  // runs; the sample's objects keep their order among them.
  const std::vector<std::string> sample{"TCustomers",     "TEmployees",    "TProducts",       "TOrders",
                                        "TOrder Details", "TSales Report", "TCustomerCities", "UAddress"};
  std::vector<std::string> names;
  for (const TableView_record& object : model) {
    EXPECT_FALSE(object.ObjName.starts_with("sqlite_")) << object.ObjName;
    const std::string name = std::string(1, object.ObjType) + object.ObjName;
    if (std::find(sample.begin(), sample.end(), name) != sample.end()) names.push_back(name);
  }
  EXPECT_EQ(names, sample);
  ASSERT_FALSE(model.empty());
  EXPECT_EQ(model.back().ObjName, "Address");
  EXPECT_EQ(reader.LastTableCount, static_cast<int>(model.size()) - 1);
  EXPECT_EQ(reader.LastViewCount, 0);
}

TEST_F(SchemaOdbcTest, ColumnsAreMappedToSqlTypesAndAutoNumbersBecomeIdentities) {
  QUILLMAR_REQUIRE_SERVER(TestServer::OdbcSqlite, login);
  std::string database;
  reader.ConnectAccessDsn(login.dbString, "", "", database);
  ArrayOfFields fields;
  reader.GetTableFieldsAdo(database, "Employees", false, fields);
  EXPECT_EQ(fields, employeesFields());

  // The picture (a blob) has no SQL name and is left out.
  reader.GetColumnsAdo(database, "Products", fields);
  std::vector<std::string> names;
  for (const Field_record& field : fields) names.push_back(field.FieldName);
  EXPECT_EQ(names, (std::vector<std::string>{"ProductID", "ProductName", "UnitPrice", "UnitsInStock",
                                             "Discontinued"}));
  EXPECT_TRUE(reader.ADOTable.Active());

  // A name with a blank and a pattern character is taken literally.
  reader.GetColumnsAdo(database, "Order Details", fields);
  ASSERT_EQ(fields.size(), 5u);
  EXPECT_EQ(fields[0].FieldName, "OrderID");
  EXPECT_FALSE(fields[0].FieldIdentity);
}

TEST_F(SchemaOdbcTest, ModelLoaderGivesEveryObjectItsOwnFields) {
  QUILLMAR_REQUIRE_SERVER(TestServer::OdbcSqlite, login);
  const std::filesystem::path uds = folder.path() / "Data" / "UDS";
  writeFile(uds / "UDS.dat", "Address\r\n");
  writeFile(uds / "Address.dat",
            "5,2\r\ncw 0,20\r\ncw 1,160\r\ncw 2,72\r\ncw 3,44\r\ncw 4,160\r\n"
            "1,0,Name\r\n2,0,Type\r\n3,0,Length\r\n4,0,Comment\r\n1,1,Street\r\n2,1,String\r\n3,1,60\r\n");
  // A snapshot of the sample of its own: other suites create and drop tables
  // in the shared file while this one reads every table it lists.
  const std::filesystem::path copy = folder.path() / "sample-copy.db";
  quillmar::testing::runStatements(login, {"VACUUM INTO '" + copy.string() + "'"});
  const std::string driver = OdbcDataSourceValue(login.dbString, "Driver");
  ASSERT_FALSE(driver.empty());
  OwnOdbcIni ini(folder.path() / "odbc.ini",
                 "[QuillmarSampleCopy]\nDriver = " + driver + "\nDatabase = " + copy.string() + "\n");
  std::string database;
  reader.ConnectAccessDsn("QuillmarSampleCopy", "", "", database);
  const ArrayOfTables model = LoadModelAdo(reader, database);
  const auto find = [&](const std::string& name) -> const TableView_record* {
    const auto found = std::find_if(model.begin(), model.end(),
                                    [&](const TableView_record& object) { return object.ObjName == name; });
    return found == model.end() ? nullptr : &*found;
  };
  const TableView_record* employees = find("Employees");
  ASSERT_NE(employees, nullptr);
  EXPECT_EQ(employees->Fields, employeesFields());
  const TableView_record* details = find("Order Details");
  ASSERT_NE(details, nullptr);
  ASSERT_EQ(details->Fields.size(), 5u);
  EXPECT_EQ(details->Fields[0].FieldName, "OrderID");
  // The structure comes last, with the members of its grid file.
  ASSERT_EQ(model.back().ObjName, "Address");
  EXPECT_EQ(model.back().ObjType, 'U');
  ASSERT_EQ(model.back().Fields.size(), 1u);
  EXPECT_EQ(model.back().Fields[0].FieldName, "Street");
  EXPECT_EQ(model.back().Fields[0].FieldType, "varchar");
  EXPECT_EQ(model.back().Fields[0].FieldLength, 60);
  // Naming, numbering and selecting are the generator's loading rule.
  for (const TableView_record& object : model) {
    EXPECT_TRUE(object.ObjClassName.empty()) << object.ObjName;
    EXPECT_FALSE(object.Selected) << object.ObjName;
  }
}

TEST_F(SchemaOdbcTest, UnknownSourceOrTableRaisesTheDriverError) {
  QUILLMAR_REQUIRE_SERVER(TestServer::OdbcSqlite, login);
  std::string database = "unchanged";
  EXPECT_THROW(reader.ConnectAccessDsn("NoSuchSourceQuillmar", "", "", database), AdoError);
  EXPECT_EQ(database, "unchanged");
  EXPECT_THROW(reader.GetTablesAdo(*std::make_unique<ArrayOfTables>()), AdoError);
  reader.ConnectAccessDsn(login.dbString, "", "", database);
  ArrayOfFields fields;
  EXPECT_THROW(reader.GetColumnsAdo(database, "No_Such_Table", fields), AdoError);
}

TEST_F(SchemaOdbcTest, DataSourceWhoseFileHasGoneIsReportedAndNotCreated) {
  QUILLMAR_REQUIRE_SERVER(TestServer::OdbcSqlite, login);
  const std::string driver = OdbcDataSourceValue(login.dbString, "Driver");
  ASSERT_FALSE(driver.empty());
  const auto gone = folder.path() / "gone.db";
  const auto goneAccess = folder.path() / "gone.mdb";
  // The data sources of the test set-up stay, these two are added.
  OwnOdbcIni ini(folder.path() / "odbc.ini", testing::readFile(quillmar::testing::envOr("ODBCINI")) +
                                                 "\n[QuillmarGone]\nDriver = " + driver +
                                                 "\nDatabase = " + gone.string() +
                                                 "\n\n[QuillmarGoneAccess]\nDriver = " + driver +
                                                 "\nDBQ = " + goneAccess.string() + "\n");
  ASSERT_EQ(OdbcDataSourceValue("QuillmarGone", "Database"), gone.string());

  // Connected to the sample first: a failed connect leaves nothing open.
  std::string database;
  reader.ConnectAccessDsn(login.dbString, "", "", database);
  database = "unchanged";
  struct Case {
    std::string dataSource;
    std::filesystem::path file;
  };
  for (const Case& c : {Case{"QuillmarGone", gone}, Case{"QuillmarGoneAccess", goneAccess}}) {
    try {
      reader.ConnectAccessDsn(c.dataSource, "", "", database);
      ADD_FAILURE() << c.dataSource << " connected";
    } catch (const AdoError& error) {
      EXPECT_EQ(std::string(error.what()), "The database file \"" + c.file.string() +
                                               "\" of the data source \"" + c.dataSource +
                                               "\" does not exist");
    }
    EXPECT_FALSE(std::filesystem::exists(c.file)) << c.dataSource;
    EXPECT_EQ(database, "unchanged");
    EXPECT_FALSE(reader.ADOConn.Connected());
    EXPECT_THROW(reader.GetTablesAdo(*std::make_unique<ArrayOfTables>()), AdoError);
  }
}

}  // namespace
}  // namespace quillmar::schema
