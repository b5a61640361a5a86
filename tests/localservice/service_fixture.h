// A kestrin-local service on loopback for the tests: a store in a database
// of its own on the test server (PostgreSQL, or an SQLite file behind the
// SQLite ODBC driver), the SOAP operations and the HTTP pages on a free port,
// and helpers that speak the wire as the desktop program does.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <pugixml.hpp>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cipher/rc_codecs.h"
#include "cipher/rc_rndcrypt.h"
#include "db_env.h"
#include "db_statements.h"
#include "localservice/http_service.h"
#include "localservice/kestrin_service.h"
#include "localservice/project_builder.h"
#include "localservice/service_store.h"
#include "sqlapi/sqlapi.h"
#include "xml_escape.h"

namespace quillmar::localservice::testing {

namespace fs = std::filesystem;
using quillmar::testing::ServerLogin;
using quillmar::testing::TestServer;

// Given to the service in startService() and the default of encrypted(), so a test's passwords and
// tokens decrypt on the other side. A test that passes another key gets a text the service has to
// refuse.
inline constexpr const char* kCipherKey = "00112233445566778899AABBCCDDEEFF";

// The parameters and the trailer go in as raw XML, so the caller must have escaped them. The
// trailer lands beside the operation element inside the Body, where elements with an id stand that
// a parameter refers to by href.
inline std::string envelope(const std::string& operation, const std::string& parameters,
                            const std::string& trailer = std::string()) {
  return "<?xml version=\"1.0\"?>\r\n<SOAP-ENV:Envelope "
         "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><SOAP-ENV:Body "
         "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><NS1:" +
         operation + " xmlns:NS1=\"urn:KestrinService\">" + parameters + "</NS1:" + operation + ">" +
         trailer + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

using quillmar::testing::xmlEscaped;

// The value is escaped here, so callers pass it plain; a value escaped beforehand would reach the
// service with its entities as literal text.
inline std::string textParam(const std::string& name, const std::string& value) {
  return "<" + name + " xsi:type=\"xsd:string\">" + xmlEscaped(value) + "</" + name + ">";
}

inline std::string intParam(const std::string& name, long value) {
  return "<" + name + " xsi:type=\"xsd:int\">" + std::to_string(value) + "</" + name + ">";
}

// The order matters: the text is encrypted first and the result is then escaped. textParam() adds
// the XML escaping on top, so the service has to undo three layers in reverse.
inline std::string encrypted(const std::string& text, const std::string& key = kCipherKey) {
  return cipher::Escape(cipher::EncryptString(text, key));
}

// The session token the program sends for a logon reply "UID:SID".
inline std::string tokenFor(const std::string& loginReply, const std::string& key = kCipherKey) {
  return encrypted(loginReply, key);
}

// A project-t element as the program sends it on submission: d-DateCreated
// with valid 0 and no date-time, no d-DateProcessed.
inline std::string projectRecord(long uid, const std::string& sid, const std::string& database,
                                 const std::string& service = "ShopService",
                                 const std::string& version = "1.0", int codeType = 0) {
  // The id in i-UID is the caller's choice and independent of the token sent with it, which lets a
  // test submit a record for another user. The status is fixed at 0.
  return "<m-RecPtr xsi:type=\"NS1:project-t\">" + intParam("i-UID", uid) + textParam("sz-SID", sid) +
         textParam("sz-DatabaseName", database) + textParam("sz-ServiceName", service) +
         textParam("sz-CodeVersion", version) + intParam("i-Status", 0) + intParam("i-CodeType", codeType) +
         "<d-DateCreated xsi:type=\"NS1:date-t\">" + intParam("valid", 0) + "</d-DateCreated></m-RecPtr>";
}

// A reply: HTTP status and the parsed body, which must be well-formed.
struct Reply {
  // Stays 0 when no HTTP answer came, which no real reply has.
  int status = 0;
  std::string body;
  // Shared because a pugixml document cannot be copied while a Reply is passed by value. Nodes are
  // only handles into this tree, so a node from items() may be used only while some copy of its
  // Reply lives.
  std::shared_ptr<pugi::xml_document> document = std::make_shared<pugi::xml_document>();

  // A missing element gives pugixml's null node, whose name and child values are empty strings, so
  // the whole chain works on an empty document too. The prefix is compared literally, as pugixml
  // does not resolve namespaces.
  pugi::xml_node bodyChild() const {
    return document->document_element().child("SOAP-ENV:Body").first_child();
  }
  // Empty for a normal reply and also for a fault without text; isFault() tells these apart.
  std::string fault() const {
    const pugi::xml_node fault = bodyChild();
    return std::string(fault.name()) == "SOAP-ENV:Fault" ? fault.child_value("faultstring") : std::string();
  }
  bool isFault() const { return std::string(bodyChild().name()) == "SOAP-ENV:Fault"; }
  // Empty when there is no return element, so a comparison with an expected "0" or "1" also fails
  // on a reply that lacks one.
  std::string returned() const { return bodyChild().child_value("return"); }
  std::vector<pugi::xml_node> items() const {
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node item : bodyChild().child("return").children("item")) found.push_back(item);
    return found;
  }
};

struct ProjectRow {
  long uid;
  std::string sid;
  std::string database;
};

// Each test gets its own folder, database and running service from SetUp(), and TearDown() removes
// them again. The parameter picks the database server; the suites are aliases of this class.
class ServiceTest : public ::testing::TestWithParam<TestServer> {
 protected:
  void SetUp() override {
    QUILLMAR_REQUIRE_SERVER(GetParam(), admin);
    m_login = admin;
    // The process id keeps parallel runs apart and the counter keeps the tests of one run apart:
    // process 4711 gets kestrin_test_4711_1, then kestrin_test_4711_2. The database name below
    // reuses the same counter value.
    m_folder = fs::temp_directory_path() /
               ("kestrin_test_" + std::to_string(::getpid()) + "_" + std::to_string(++s_counter));
    // A process id can come round again, so a folder left by an earlier run is cleared before use.
    fs::remove_all(m_folder);
    fs::create_directories(m_folder / "uploads");
    fs::create_directories(m_folder / "kestrinProjects");
    if (GetParam() == TestServer::Postgres) {
      m_databaseName = "kestrin_local_" + std::to_string(::getpid()) + "_" + std::to_string(s_counter);
      quillmar::testing::runStatements(admin, {"CREATE DATABASE " + m_databaseName});
      // Keeps the part before the '@' and swaps the database behind it: "host@postgres" becomes
      // "host@kestrin_local_4711_1". Without an '@' the whole string counts as the server part.
      m_login.dbString = admin.dbString.substr(0, admin.dbString.find('@')) + "@" + m_databaseName;
    } else {
      // The file lies in the test's folder and goes with it. m_databaseName stays empty, which
      // tells TearDown() that there is no database to drop.
      m_login.dbString = "DRIVER=SQLite3;Database=" + (m_folder / "kestrin.db").string();
    }
    m_admin = admin;
    startService();
  }

  void TearDown() override {
    // Comes first so that the service has let go of the database and the folder before they are
    // removed.
    stopService();
    if (!m_databaseName.empty()) {
      // FORCE ends connections that are still open, which would otherwise block the drop. An error
      // is swallowed because a failed cleanup should not turn a passed test into a failed one.
      try {
        quillmar::testing::runStatements(m_admin,
                                         {"DROP DATABASE IF EXISTS " + m_databaseName + " WITH (FORCE)"});
      } catch (const SAException&) {}
    }
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
  }

  // The service with the HTTP limits of m_limits and a project builder
  // without delay whose log lines go to builderLog().
  void startService(std::chrono::seconds lifetime = std::chrono::hours(1)) {
    // SetUp() has already called this once. To run with another lifetime or other m_limits, a test
    // calls stopService(), sets them and calls this again; without the stop, replacing m_store
    // would destroy the store under the running service.
    DatabaseLogin database{m_login.client, m_login.dbString, m_login.user, m_login.password};
    m_store = std::make_unique<ServiceStore>(database);
    ProjectBuilderOptions building;
    building.uploadFolder = m_folder / "uploads";
    building.downloadFolder = m_folder / "kestrinProjects";
    building.delay = std::chrono::seconds(0);
    // The lock allows the builder to log from another thread while the test reads builderLog().
    building.log = [this](const std::string& line) {
      std::lock_guard lock(m_builderLogMutex);
      m_builderLog.push_back(line);
    };
    m_builder = std::make_unique<ProjectBuilder>(*m_store, building);
    m_service = std::make_unique<KestrinService>(*m_store, kCipherKey, lifetime, m_builder.get());
    HttpServiceOptions options;
    options.publicHost = "127.0.0.1";
    options.uploadFolder = m_folder / "uploads";
    options.downloadFolder = m_folder / "kestrinProjects";
    options.cipherKey = kCipherKey;
    options.limits = m_limits;
    m_http = std::make_unique<HttpService>(*m_service, options);
    // Port 0 lets the system pick a free one. The number is known only after listen(), so it is
    // handed on as the SOAP port before start() begins to serve.
    m_port = m_http->listen("127.0.0.1", 0);
    m_http->setSoapPort(m_port);
    m_http->start();
  }

  void stopService() {
    // The reverse of the order in startService(): each object goes before the one it was built on.
    // Calling this twice does no harm, as resetting an empty pointer does nothing.
    m_http.reset();
    m_service.reset();
    m_builder.reset();
    m_store.reset();
  }

  std::vector<std::string> builderLog() {
    std::lock_guard lock(m_builderLogMutex);
    return m_builderLog;
  }

  // Every call uses a new client. Besides returning the reply it checks what holds for all of
  // them: well-formed XML, and status 500 exactly when the body is a fault. A refused logon is no
  // fault and so must come with 200.
  Reply post(const std::string& body) {
    httplib::Client client("127.0.0.1", m_port);
    client.set_read_timeout(60, 0);
    httplib::Headers headers = {{"SOAPAction", "\"\""}};
    const auto result = client.Post("/", headers, body, "text/xml; charset=utf-8");
    Reply reply;
    // The test is marked as failed but runs on; the empty Reply answers every getter with an empty
    // value.
    if (!result) {
      ADD_FAILURE() << "no HTTP answer";
      return reply;
    }
    reply.status = result->status;
    reply.body = result->body;
    const pugi::xml_parse_result parsed = reply.document->load_buffer(reply.body.data(), reply.body.size());
    EXPECT_TRUE(parsed) << "reply is not well-formed: " << parsed.description() << "\n" << reply.body;
    EXPECT_EQ(reply.status, reply.isFault() ? 500 : 200) << reply.body;
    return reply;
  }

  // The first character inside the encrypted text is a flag, "1" to register and "0" to log on,
  // and the password follows unchanged: " pass word" for a new user is encrypted as "1 pass word".
  Reply login(const std::string& user, const std::string& password, bool newUser) {
    return post(envelope("Login", textParam("szUserID", user) +
                                      textParam("szPassword", encrypted((newUser ? "1" : "0") + password))));
  }

  // Registers a user and answers the logon reply "UID:SID".
  std::string registerUser(const std::string& user, const std::string& password = "pw-1") {
    const Reply reply = login(user, password, true);
    EXPECT_NE(reply.returned().find(':'), std::string::npos) << reply.body;
    return reply.returned();
  }

  // "17:AB12" gives 17. A refused logon has no number in front and makes std::stol throw, which
  // ends the test.
  static long uidOf(const std::string& loginReply) {
    return std::stol(loginReply.substr(0, loginReply.find(':')));
  }
  static std::string sidOf(const std::string& loginReply) {
    return loginReply.substr(loginReply.find(':') + 1);
  }

  // Records are counted from 1: with 600 projects, start 513 and max 512 give the last 88. The
  // defaults are the program's own call.
  Reply listProjects(const std::string& token, const std::string& selection = "", long start = 1,
                     long max = 512) {
    return post(envelope("GetProjectRecordSet", textParam("session-token", token) +
                                                    textParam("sz-sql-stmt", selection) +
                                                    intParam("start", start) + intParam("max-rec", max)));
  }

  Reply deleteProjects(const std::string& token, const std::string& statement) {
    return post(envelope("DeleteProjectRecords",
                         textParam("session-token", token) + textParam("sz-sql-stmt", statement)));
  }

  Reply insertProject(const std::string& token, const std::string& record) {
    return post(envelope("InsertProjectRecord", textParam("session-token", token) + record));
  }

  // The program's deletion text for a session id.
  static std::string deleteText(const std::string& sid) {
    // A quote is doubled as SQL requires, so O'Brien becomes Delete from Project where
    // SID='O''Brien'.
    std::string quoted;
    for (const char c : sid) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return "Delete from Project where SID='" + quoted + "'";
  }

  // Statements on the service database through a connection of the test's own.
  void runSql(const std::vector<std::string>& statements) {
    quillmar::testing::runStatements(m_login, statements);
  }

  // The rows of a query on the service database, every value as text.
  std::vector<std::vector<std::string>> rowsOf(const std::string& sql) {
    // A connection apart from the service's sees only what the service has committed. The rollback
    // loses nothing, as the queries passed here only read.
    SAConnection connection;
    connection.Connect(m_login.dbString.c_str(), m_login.user.c_str(), m_login.password.c_str(),
                       static_cast<SAClient_t>(m_login.client));
    SACommand query(&connection, sql.c_str());
    query.Execute();
    std::vector<std::vector<std::string>> rows;
    while (query.FetchNext()) {
      std::vector<std::string> row;
      // SQLAPI numbers fields from 1, while the row vector starts at 0.
      for (int column = 1; column <= query.FieldCount(); ++column)
        row.push_back(std::string(query.Field(column).asString()));
      rows.push_back(std::move(row));
    }
    query.Close();
    connection.Rollback();
    connection.Disconnect();
    return rows;
  }

  // Sorted by user id and then by SID, so that a test can rely on positions.
  std::vector<ProjectRow> projectRows() {
    std::vector<ProjectRow> rows;
    for (const auto& row : rowsOf("SELECT UID, SID, DatabaseName FROM Project ORDER BY UID, SID"))
      rows.push_back({std::stol(row[0]), row[1], row[2]});
    return rows;
  }

  // The marker for an empty result differs from an empty value. Counts are compared as text, such
  // as "2".
  std::string scalar(const std::string& sql) {
    const auto rows = rowsOf(sql);
    return rows.empty() ? std::string("<no row>") : rows[0][0];
  }

  ServerLogin m_admin;
  ServerLogin m_login;
  std::string m_databaseName;
  fs::path m_folder;
  int m_port = 0;
  HttpLimits m_limits;
  // stopService() has to run before the fixture is destroyed: the log and its mutex are declared
  // below and would be gone before the builder that writes to them.
  std::unique_ptr<ServiceStore> m_store;
  std::unique_ptr<ProjectBuilder> m_builder;
  std::unique_ptr<KestrinService> m_service;
  std::unique_ptr<HttpService> m_http;
  std::mutex m_builderLogMutex;
  std::vector<std::string> m_builderLog;
  // Static because GoogleTest creates a new fixture object for each test; a plain member would
  // start again at 0 and the names would repeat.
  static inline int s_counter = 0;
};

}  // namespace quillmar::localservice::testing
