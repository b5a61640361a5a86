// The program kestrin-local as scripts/run.sh starts it: configured by an ini
// file, on its default store (an SQLite file through the SQLite ODBC driver),
// stopped by SIGTERM.
#include <fstream>
#include <regex>
#include <thread>

#include "kestrin_program.h"
#include "service_fixture.h"

namespace quillmar::localservice::testing {
namespace {

// Talks to the running program over plain HTTP with envelopes built by hand, so a failure here
// points at the program or its configuration and not at the desktop client.
TEST(KestrinLocalProgram, ServesFromAnIniFileOnItsDefaultStoreAndStopsOnSigterm) {
  // The process id keeps test runs at the same time apart. What an earlier run with the same id
  // left behind is removed, since an old store would change the user id expected below.
  const fs::path folder = fs::temp_directory_path() / ("kestrin_program_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  { std::ofstream(folder / "Quillmar.settings") << "[Settings]\r\nCipherKey=" << kCipherKey << "\r\n"; }
  {
    std::ofstream(folder / "kestrin.ini")
        << "[KestrinLocal]\r\nPort=0\r\nHost=localhost\r\nStorage=" << (folder / "data").string()
        << "\r\nSettings=" << (folder / "Quillmar.settings").string() << "\r\nBuildDelay=0\r\n";
  }
  Program program({"--config", (folder / "kestrin.ini").string()}, childEnvironment());
  const std::string line = program.firstLine();
  std::smatch match;
  ASSERT_TRUE(std::regex_match(line, match,
                               std::regex("kestrin-local: listening on http://127\\.0\\.0\\.1:([0-9]+)/")))
      << line;
  // With Port=0 the system picks a free port, and this line is where the test learns which one.
  const int port = std::stoi(match[1]);

  httplib::Client client("127.0.0.1", port);
  const auto address = client.Get("/ServerUrl.txt");
  ASSERT_TRUE(address);
  // The text must be made from the port really in use, not the 0 of the ini file, and with the
  // cipher key read from the settings file.
  EXPECT_EQ(address->body, serverAddressFileText("localhost", port, kCipherKey));

  const std::string logon = envelope(
      "Login", textParam("szUserID", "first-user") + textParam("szPassword", encrypted("1first password")));
  const auto reply = client.Post("/", logon, "text/xml; charset=utf-8");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  // The store is new, so the first logon opens the first account and its user id is 1. The record
  // and the token below rely on that.
  EXPECT_TRUE(
      std::regex_search(reply->body, std::regex("<return xsi:type=\"xsd:string\">1:[0-9A-F]{32}</return>")))
      << reply->body;
  EXPECT_TRUE(fs::exists(folder / "data" / "kestrin.db"));
  // The mask leaves the nine access bits, which must be 0700: nothing for the group or for others.
  EXPECT_EQ(fs::status(folder / "data").permissions() & fs::perms::all, fs::perms::owner_all);

  // Submitted with BuildDelay=0: built at once, and served under the
  // download address.
  std::smatch issued;
  ASSERT_TRUE(std::regex_search(reply->body, issued, std::regex("1:([0-9A-F]{32})")));
  const std::string sid = issued[1];
  const std::string boundary = "--------------------------boundary";
  // Goes in before the record, as the builder may look for shop + session id + ".Xml" as soon as
  // the record is stored.
  const auto uploaded = client.Post(
      "/ASPUpload/Upload-Base.ASP",
      "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"File1\"; filename=\"shop" + sid +
          ".Xml\"\r\nContent-Type: application/zip\r\n\r\n<Database/>\r\n--" + boundary + "--\r\n",
      "multipart/form-data; boundary=" + boundary);
  ASSERT_TRUE(uploaded);
  EXPECT_EQ(uploaded->body, "SUCCESS");
  const std::string token = textParam("session-token", encrypted("1:" + sid));
  const auto inserted =
      client.Post("/", envelope("InsertProjectRecord", token + projectRecord(1, sid, "shop")), "text/xml");
  ASSERT_TRUE(inserted);
  EXPECT_NE(inserted->body.find("<return xsi:type=\"xsd:int\">0</return>"), std::string::npos)
      << inserted->body;
  const std::string list =
      envelope("GetProjectRecordSet",
               token + textParam("sz-sql-stmt", "") + intParam("start", 1) + intParam("max-rec", 512));
  std::string listed;
  // The first question is asked without a pause, and the wait is at least a minute in all if the
  // status stays 0. A request without an answer leaves an empty text, which counts as not built
  // yet, so it is tried again.
  for (int tries = 0; tries < 1200 && listed.find("<i-Status xsi:type=\"xsd:int\">1<") == std::string::npos;
       ++tries) {
    if (tries > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto answer = client.Post("/", list, "text/xml");
    listed = answer ? answer->body : std::string();
  }
  EXPECT_NE(listed.find("<i-Status xsi:type=\"xsd:int\">1<"), std::string::npos) << listed;
  const auto archive = client.Get("/kestrinProjects/shop" + sid + ".zip");
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->status, 200);
  // These four bytes open a zip entry. An archive without entries would start with "PK\x05\x06",
  // so the check also shows that something was packed.
  EXPECT_EQ(archive->body.substr(0, 4), std::string("PK\x03\x04", 4));

  // A second port that cannot be bound (the first program holds it) is
  // reported; the service still runs on its own port.
  Program second({"--port", "0", "--web-port", std::to_string(port), "--storage", (folder / "data2").string(),
                  "--settings", (folder / "Quillmar.settings").string()},
                 childEnvironment());
  // It has a storage folder of its own, so the two programs share neither a store nor uploads,
  // only the settings file with the key.
  EXPECT_TRUE(std::regex_match(second.firstLine(),
                               std::regex("kestrin-local: listening on http://127\\.0\\.0\\.1:[0-9]+/")));
  EXPECT_EQ(second.stop(), 0);

  EXPECT_EQ(program.stop(), 0);
  fs::remove_all(folder);
}

// Status 2 is for options that are refused, status 1 for options that are accepted but leave the
// service without a key. In both cases nothing may be printed as a first line, since a caller
// would take it for the listening address.
TEST(KestrinLocalProgram, RefusesBadOptionsAndAMissingKey) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
  };
  const fs::path folder = fs::temp_directory_path() / ("kestrin_program_bad_" + std::to_string(::getpid()));
  // The folder is removed and not created again, so missing.ini and none.settings are sure not to
  // exist.
  fs::remove_all(folder);
  // The cases cover numbers outside their range, a fraction, an option without its value, an
  // unknown option, a host with a port attached, an unaccepted client name and a missing file.
  // 70000, for one, is above 65535, the highest TCP port.
  const Case cases[] = {
      {{"--port", "70000"}, 2},
      {{"--build-delay", "-1"}, 2},
      {{"--build-delay", "86401"}, 2},
      {{"--build-delay", "1.5"}, 2},
      {{"--port"}, 2},
      {{"--unknown"}, 2},
      {{"--host", "evil.example:81"}, 2},
      {{"--db-client", "postgresql"}, 2},
      {{"--config", (folder / "missing.ini").string()}, 2},
      // No cipher key: the settings file does not exist.
      {{"--port", "0", "--storage", folder.string(), "--settings", (folder / "none.settings").string()}, 1},
  };
  for (const Case& c : cases) {
    Program program(c.arguments, childEnvironment());
    EXPECT_EQ(program.firstLine(), "");
    EXPECT_EQ(program.stop(false), c.status) << c.arguments.front();
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace quillmar::localservice::testing
