// A table class generated at build time from the test template
// (fixtures/table_class.*.tpl) for the table cg_accept_items, compiled
// against the data-access runtime and run against PostgreSQL and MariaDB.
// It must create, read, update and delete rows as the hand-written classes
// of the service library do: the reference class below is written the
// hand-written way (a record layout over the runtime's shared bodies) for
// the same record, and both read the same rows into the same bytes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cg_accept_items.h"
#include "db_env.h"
#include "pq7/record_layout.h"
#include "sqlapi/sqlapi.h"

namespace {

using quillmar::testing::ServerLogin;
using quillmar::testing::TestServer;

// ---- the hand-written form over the same record ------------------------------

constexpr quillmar::runtime::ColumnSpec kColumns[] = {
    PQ7_IDENTITY_COLUMN(cg_accept_items_t, i_item_id, "item_id", Long),
    PQ7_COLUMN(cg_accept_items_t, sz_name, "name", Text),
    PQ7_COLUMN(cg_accept_items_t, i_qty, "qty", Long),
    PQ7_COLUMN(cg_accept_items_t, d_created, "created", Date),
    PQ7_COLUMN(cg_accept_items_t, b_active, "active", Bool),
};
constexpr quillmar::runtime::RecordLayout kLayout{"cg_accept_items", sizeof(cg_accept_items_t), kColumns};

class CReferenceItems : public CPq7TableBase {
 public:
  CReferenceItems(const pq7_connection_t* connection, const char* sql)
      : CPq7TableBase("cg_accept_items", connection, sql) {}
  pq7_handle_t Create(const char*, const pq7_connection_t*, const char*) override { return 0; }
  int32_t Free(pq7_handle_t) override { return 0; }
  int32_t GetRecordSet(cg_accept_items_t** out, uint32_t first, uint32_t last, char* err, int32_t errlen) {
    return fetchInto(kLayout, m_RecordSet, out, first, last, err, errlen, "CReferenceItems::GetRecordSet");
  }
  int32_t CreateRecord(const cg_accept_items_t* record, char* err, int32_t errlen) {
    return writeRecord(kLayout, quillmar::runtime::insertStatement(kLayout), record, err, errlen,
                       "CReferenceItems::CreateRecord");
  }
  void release() { releaseInto(m_RecordSet, m_RecordSet); }
  cg_accept_items_t* m_RecordSet = nullptr;
};

// ---- servers -------------------------------------------------------------------

std::string runName() { return "h_codegen_" + std::to_string(::getpid()); }

void run(const ServerLogin& login, const std::vector<std::string>& statements) {
  SAConnection connection;
  connection.Connect(login.dbString.c_str(), login.user.c_str(), login.password.c_str(),
                     static_cast<SAClient_t>(login.client));
  connection.setAutoCommit(true);
  SACommand command(&connection);
  for (const std::string& sql : statements) {
    command.setCommandText(sql.c_str());
    command.Execute();
  }
  command.Close();
  connection.Disconnect();
}

std::map<TestServer, std::pair<ServerLogin, ServerLogin>>& databases() {
  static std::map<TestServer, std::pair<ServerLogin, ServerLogin>> created;  // admin, test database
  return created;
}

ServerLogin databaseFor(const ServerLogin& admin) {
  const auto found = databases().find(admin.server);
  if (found != databases().end()) return found->second.second;
  run(admin, {"CREATE DATABASE " + runName()});
  ServerLogin login = admin;
  login.dbString = admin.dbString.substr(0, admin.dbString.find('@')) + "@" + runName();
  databases().emplace(admin.server, std::make_pair(admin, login));
  return login;
}

class DropDatabases : public ::testing::Environment {
 public:
  void TearDown() override {
    for (const auto& [server, logins] : databases()) {
      try {
        run(logins.first, {server == TestServer::Postgres ? "DROP DATABASE IF EXISTS " + runName() + " WITH (FORCE)"
                                                          : "DROP DATABASE IF EXISTS " + runName()});
      } catch (const SAException& error) {
        ADD_FAILURE() << "dropping " << runName() << ": " << error.ErrText().c_str();
      }
    }
  }
};
const auto* const kDropDatabases = ::testing::AddGlobalTestEnvironment(new DropDatabases);

cg_accept_items_t item(const char* name, int qty, float price, int year, int month, int day, bool active) {
  cg_accept_items_t r{};
  std::strncpy(r.sz_name, name, sizeof r.sz_name - 1);
  r.i_qty = qty;
  r.f_price = price;
  r.d_created.valid = PQ7_DATE_SET;
  r.d_created.date_time.tm_year = year;
  r.d_created.date_time.tm_mon = month;
  r.d_created.date_time.tm_mday = day;
  r.d_created.date_time.tm_hour = 10;
  r.d_created.date_time.tm_min = 20;
  r.d_created.date_time.tm_sec = 30;
  r.b_active = active;
  return r;
}

class GeneratedClass : public ::testing::TestWithParam<TestServer> {
 protected:
  void SetUp() override {
    QUILLMAR_REQUIRE_SERVER(GetParam(), admin);
    const bool pg = GetParam() == TestServer::Postgres;
    login = databaseFor(admin);
    run(login, {"DROP TABLE IF EXISTS cg_accept_items",
                std::string("CREATE TABLE cg_accept_items (") +
                    (pg ? "item_id INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"
                        : "item_id INTEGER AUTO_INCREMENT PRIMARY KEY") +
                    ", name VARCHAR(40), qty INTEGER, photo " + (pg ? "BYTEA" : "VARBINARY(100)") +
                    ", price DOUBLE PRECISION, created " + (pg ? "TIMESTAMP" : "DATETIME") +
                    " NULL, active BOOLEAN, notes TEXT NOT NULL DEFAULT 'none')"});
    std::memset(&connection, 0, sizeof connection);
    std::strncpy(connection.db_string, login.dbString.c_str(), sizeof connection.db_string - 1);
    std::strncpy(connection.user_id, login.user.c_str(), sizeof connection.user_id - 1);
    std::strncpy(connection.password, login.password.c_str(), sizeof connection.password - 1);
    connection.client = login.client;
  }

  std::string scalar(const std::string& sql) {
    SAConnection c;
    c.Connect(login.dbString.c_str(), login.user.c_str(), login.password.c_str(), static_cast<SAClient_t>(login.client));
    SACommand command(&c, sql.c_str());
    command.Execute();
    command.FetchNext();
    const std::string value = command.Field(1).isNull() ? "NULL" : command.Field(1).asString().str();
    command.Close();
    c.Disconnect();
    return value;
  }

  ServerLogin login;
  pq7_connection_t connection{};
  char err[512] = {};
};

TEST_P(GeneratedClass, TheGeneratedRecordFollowsThePattern) {
  EXPECT_EQ(sizeof cg_accept_items_t::sz_name, 41u);
  EXPECT_EQ(offsetof(cg_accept_items_t, i_item_id), 0u);
  EXPECT_EQ(offsetof(cg_accept_items_t, sz_name), 4u);
  EXPECT_STREQ(CG_ACCEPT_ITEMS_PHOTO, "photo");
  EXPECT_EQ(CG_ACCEPT_ITEMS_LAST_COLUMN, 7);
  EXPECT_EQ(cg_accept_items_columns[3].type, -3);
  EXPECT_STREQ(cg_accept_items_columns[5].name, "created");
  EXPECT_EQ(cg_accept_items_columns[7].type, -1);
}

TEST_P(GeneratedClass, CreateReadUpdateDelete) {
  Ccg_accept_items items("cg_accept_items", &connection, "SELECT * FROM cg_accept_items ORDER BY item_id");
  ASSERT_EQ(items.IsConnected(), 1);

  // Create: the identity column is not written, nor are the binary and long
  // text columns that the record has no member for (they get their defaults,
  // so the NOT NULL text column takes no NULL); a date with valid 0 is the
  // current time, -1 is NULL.
  cg_accept_items_t first = item("Widget", 5, 2.5f, 2009, 3, 5, true);
  first.i_item_id = 999;
  ASSERT_EQ(items.CreateRecord(&first, err, sizeof err), 0) << err;
  cg_accept_items_t second = item("Gadget & <Co>", -7, 0.25f, 1999, 12, 31, false);
  second.d_created.valid = PQ7_DATE_NULL;
  ASSERT_EQ(create_cg_accept_items_record(reinterpret_cast<pq7_handle_t>(&items), &second, err, sizeof err), 0) << err;
  cg_accept_items_t third = item(std::string(40, 'x').c_str(), 3, 1.0f, 2000, 1, 1, true);
  third.d_created.valid = PQ7_DATE_NOW;
  ASSERT_EQ(items.CreateRecord(&third, err, sizeof err), 0) << err;
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cg_accept_items WHERE photo IS NULL"), "3");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cg_accept_items WHERE notes = 'none'"), "3");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cg_accept_items WHERE item_id = 999"), "0");

  // Read every row through the call block.
  pq7_lib_call_t call{};
  std::strcpy(call.sql, "SELECT * FROM cg_accept_items ORDER BY item_id");
  call.op = PQ7_OP_FETCH;
  ASSERT_EQ(Executecg_accept_itemsCall(reinterpret_cast<pq7_handle_t>(&items), &call), 3) << call.error;
  auto* rows = static_cast<cg_accept_items_t*>(call.records);
  EXPECT_STREQ(rows[0].sz_name, "Widget");
  EXPECT_EQ(rows[0].i_qty, 5);
  EXPECT_FLOAT_EQ(rows[0].f_price, 2.5f);
  EXPECT_TRUE(rows[0].b_active);
  EXPECT_EQ(rows[0].d_created.valid, 1);
  EXPECT_EQ(rows[0].d_created.date_time.tm_year, 2009);
  EXPECT_EQ(rows[0].d_created.date_time.tm_mon, 3);
  EXPECT_EQ(rows[0].d_created.date_time.tm_mday, 5);
  EXPECT_EQ(rows[0].d_created.date_time.tm_hour, 10);
  EXPECT_EQ(rows[0].d_created.date_time.tm_min, 20);
  EXPECT_EQ(rows[0].d_created.date_time.tm_sec, 30);
  EXPECT_STREQ(rows[1].sz_name, "Gadget & <Co>");
  EXPECT_EQ(rows[1].i_qty, -7);
  EXPECT_FLOAT_EQ(rows[1].f_price, 0.25f);
  EXPECT_FALSE(rows[1].b_active);
  EXPECT_EQ(rows[1].d_created.valid, -1);
  EXPECT_EQ(std::string(rows[2].sz_name), std::string(40, 'x'));
  EXPECT_EQ(rows[2].d_created.valid, 1);
  EXPECT_GE(rows[2].d_created.date_time.tm_year, 2024);
  EXPECT_LT(rows[0].i_item_id, rows[1].i_item_id);
  EXPECT_LT(rows[1].i_item_id, rows[2].i_item_id);

  // The hand-written form reads the same rows into the same bytes (its
  // layout has no float column, so the price is left out of the comparison).
  CReferenceItems reference(&connection, "SELECT * FROM cg_accept_items ORDER BY item_id");
  cg_accept_items_t* referenceRows = nullptr;
  ASSERT_EQ(reference.GetRecordSet(&referenceRows, 1, 100, err, sizeof err), 3) << err;
  for (int i = 0; i < 3; ++i) {
    cg_accept_items_t generated = rows[i];
    generated.f_price = 0;
    EXPECT_EQ(std::memcmp(&generated, &referenceRows[i], sizeof generated), 0) << "row " << i;
  }
  reference.release();
  const int firstId = rows[0].i_item_id;

  // Row ranges and a single record.
  call.op = PQ7_OP_RELEASE;
  EXPECT_EQ(Executecg_accept_itemsCall(reinterpret_cast<pq7_handle_t>(&items), &call), 0);
  EXPECT_EQ(items.m_RecordSet, nullptr);
  items.SetSQL("SELECT * FROM cg_accept_items ORDER BY item_id");
  cg_accept_items_t* range = nullptr;
  ASSERT_EQ(items.GetRecordSet(&range, 2, 3, err, sizeof err), 1) << err;
  EXPECT_STREQ(range[0].sz_name, "Gadget & <Co>");
  ASSERT_EQ(items.GetRecordSet(&range, 3, 1, err, sizeof err), 1) << err;
  EXPECT_EQ(range[0].i_qty, 3);
  EXPECT_EQ(items.GetRecordSet(&range, 5, 9, err, sizeof err), 0);
  EXPECT_EQ(range, nullptr);
  cg_accept_items_t one{};
  ASSERT_EQ(get_cg_accept_items_record(reinterpret_cast<pq7_handle_t>(&items), &one,
                                       "SELECT * FROM cg_accept_items WHERE qty = -7", err, sizeof err),
            0)
      << err;
  EXPECT_STREQ(one.sz_name, "Gadget & <Co>");
  EXPECT_EQ(one.d_created.valid, -1);
  EXPECT_EQ(items.GetRecord(&one, err, sizeof err), 0) << err;

  // Update: every written column, the caller's WHERE phrase. The binary and
  // long text columns, set here directly, are not in the record and keep
  // their values through the update.
  const std::string where = "WHERE item_id = " + std::to_string(firstId);
  const std::string photo = GetParam() == TestServer::Postgres ? "decode('00ff7f0a', 'hex')" : "X'00FF7F0A'";
  run(login, {"UPDATE cg_accept_items SET photo = " + photo + ", notes = 'kept notes' " + where});
  const std::string photoAndNotesKept = "SELECT COUNT(*) FROM cg_accept_items " + where + " AND photo = " + photo +
                                        " AND notes = 'kept notes'";
  ASSERT_EQ(scalar(photoAndNotesKept), "1");
  cg_accept_items_t changed = item("Renamed", 42, 9.75f, 2012, 2, 29, false);
  ASSERT_EQ(items.UpdateRecord(&changed, where.c_str(), err, sizeof err), 0) << err;
  EXPECT_EQ(scalar(photoAndNotesKept), "1");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cg_accept_items WHERE photo IS NULL AND notes = 'none'"), "2");
  items.SetSQL(("SELECT * FROM cg_accept_items " + where).c_str());
  ASSERT_EQ(items.GetRecord(&one, err, sizeof err), 0) << err;
  EXPECT_STREQ(one.sz_name, "Renamed");
  EXPECT_EQ(one.i_qty, 42);
  EXPECT_FLOAT_EQ(one.f_price, 9.75f);
  EXPECT_FALSE(one.b_active);
  EXPECT_EQ(one.d_created.date_time.tm_year, 2012);
  EXPECT_EQ(one.d_created.date_time.tm_mon, 2);
  EXPECT_EQ(one.d_created.date_time.tm_mday, 29);
  EXPECT_EQ(one.i_item_id, firstId);

  // A row written by the hand-written form reads back the same through the
  // generated class.
  cg_accept_items_t byHand = item("ByHand", 8, 0, 2020, 6, 15, true);
  ASSERT_EQ(reference.CreateRecord(&byHand, err, sizeof err), 0) << err;
  items.Commit();  // ends the read snapshot that MariaDB keeps per transaction
  items.SetSQL("SELECT * FROM cg_accept_items WHERE name = 'ByHand'");
  ASSERT_EQ(items.GetRecord(&one, err, sizeof err), 0) << err;
  EXPECT_EQ(one.i_qty, 8);
  EXPECT_EQ(one.d_created.date_time.tm_mon, 6);

  // Delete answers the rows affected.
  EXPECT_EQ(items.DeleteRecords("DELETE FROM cg_accept_items WHERE qty < 10", err, sizeof err), 3) << err;
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cg_accept_items"), "1");
  EXPECT_EQ(delete_cg_accept_items_records(reinterpret_cast<pq7_handle_t>(&items), "DELETE FROM cg_accept_items", err,
                                           sizeof err),
            1);
  items.SetSQL("SELECT * FROM cg_accept_items");
  EXPECT_EQ(items.GetRecord(&one, err, sizeof err), -1);
}

TEST_P(GeneratedClass, ClientErrorsAndFailedConnections) {
  Ccg_accept_items items("cg_accept_items", &connection, "SELECT * FROM no_such_table_h_codegen");
  cg_accept_items_t one{};
  EXPECT_EQ(items.GetRecord(&one, err, sizeof err), -1);
  EXPECT_STRNE(err, "");
  cg_accept_items_t tooLong = item("x", 1, 1, 2000, 1, 1, true);
  EXPECT_EQ(items.UpdateRecord(&tooLong, "WHERE no_such_column = 1", err, sizeof err), -1);
  EXPECT_STRNE(err, "");

  pq7_connection_t bad = connection;
  std::strcpy(bad.password, "wrong-password-h-codegen");
  const pq7_handle_t handle = Createcg_accept_itemsClass("cg_accept_items", &bad, nullptr);
  ASSERT_NE(handle, 0);
  err[0] = '\0';
  EXPECT_EQ(create_cg_accept_items_record(handle, &tooLong, err, sizeof err), -1);
  EXPECT_STRNE(err, "");
  EXPECT_EQ(Freecg_accept_itemsClass(handle), 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, GeneratedClass, ::testing::Values(TestServer::Postgres, TestServer::MySql),
                         [](const auto& info) { return info.param == TestServer::Postgres ? "Postgres" : "MySql"; });

}  // namespace
