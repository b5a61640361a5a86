// The desktop program's own SOAP client (app/service) against kestrin-local:
// the calls the program makes, in the order it makes them, with hostile
// texts, and the refusals it must see as service faults.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "service/kestrin_service.h"
#include "service/service_errors.h"
#include "service/transfers.h"
#include "service_fixture.h"
#include "zip_reader.h"

namespace quillmar::localservice::testing {
namespace {

using ProgramClientTest = ServiceTest;

// The steps build on each other and cannot be reordered: the insert leaves one project, the
// refused calls must leave it in place, and the deletion then empties the list.
TEST_P(ProgramClientTest, LogonSubmitListAndDeleteAsTheProgramDoes) {
  const auto port = service::GetPortType("http://127.0.0.1:" + std::to_string(m_port));
  // The apostrophe and the markup characters in the user id must survive the XML envelope and the
  // store. The leading 1 or 0 of the password text is not part of the password: the later logon
  // sends "0 secret " and must get the same user id.
  const std::string reply = port->Login("o'neil <&>", encrypted("1 secret "));
  // An accepted logon answers with user id, colon and session id, such as "1:" and 32 hexadecimal
  // digits. Stopping here keeps tokenFor, uidOf and sidOf from working on a refusal.
  ASSERT_NE(reply.find(':'), std::string::npos) << reply;
  const std::string token = tokenFor(reply);

  service::project_t project;
  project.i_UID = static_cast<int>(uidOf(reply));
  project.sz_SID = sidOf(reply);
  // Holds the end mark of a CDATA section, both kinds of quote, angle brackets and an ampersand,
  // so a layer that forgets to escape changes the name or breaks the message.
  project.sz_DatabaseName = "db ']]> <x> & \"q\"";
  project.sz_ServiceName = "ShopService";
  project.sz_CodeVersion = "1.0";
  project.i_CodeType = 2;
  // Sent with valid 0 and no time. The list below must still show valid 1 with a time, so the
  // stored creation date cannot come from this record.
  project.d_DateCreated = service::date_t{0, std::nullopt};
  EXPECT_EQ(port->InsertProjectRecord(token, project), 0);

  // The statement text stays empty here; a SELECT in the same place is refused further down.
  const service::ArrayOfproject_t listed = port->GetProjectRecordSet(token, "", 1, 512);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].i_UID, project.i_UID);
  EXPECT_EQ(listed[0].sz_SID, project.sz_SID);
  EXPECT_EQ(listed[0].sz_DatabaseName, project.sz_DatabaseName);
  EXPECT_EQ(listed[0].sz_ServiceName, "ShopService");
  EXPECT_EQ(listed[0].sz_CodeVersion, "1.0");
  // Stays 0 however soon the builder looks at the project, because no document was uploaded for
  // it. For the same reason the processing date below has valid -1, where a built project has 1.
  EXPECT_EQ(listed[0].i_Status, 0);
  EXPECT_EQ(listed[0].i_CodeType, 2);
  ASSERT_TRUE(listed[0].d_DateCreated.has_value());
  EXPECT_EQ(listed[0].d_DateCreated->valid, 1);
  ASSERT_TRUE(listed[0].d_DateCreated->date_time.has_value());
  ASSERT_TRUE(listed[0].d_DateProcessed.has_value());
  EXPECT_EQ(listed[0].d_DateProcessed->valid, -1);

  // The same logon again; a wrong password gives a reply without a colon.
  EXPECT_EQ(uidOf(port->Login("o'neil <&>", encrypted("0 secret "))), uidOf(reply));
  EXPECT_EQ(port->Login("o'neil <&>", encrypted("0 wrong")), KestrinService::kRefusedLogon);

  EXPECT_THROW(port->ExecuteSQL(token, "DELETE FROM Project"), service::ServiceFault);
  EXPECT_THROW(port->DeleteProjectRecords(token, "DELETE FROM Project"), service::ServiceFault);
  EXPECT_THROW(port->GetProjectRecordSet(token, "SELECT * FROM Project", 1, 512), service::ServiceFault);
  // This token has the right form, a user id and 32 hexadecimal digits, but its session id was not
  // issued by a logon.
  EXPECT_THROW(port->GetProjectRecordSet(encrypted("1:" + std::string(32, 'A')), "", 1, 512),
               service::ServiceFault);
  // The count shows that neither refused DELETE took effect before its fault was sent.
  EXPECT_EQ(port->GetProjectRecordSet(token, "", 1, 512).size(), 1u);

  EXPECT_EQ(port->DeleteProjectRecords(token, deleteText(project.sz_SID)), 1);
  EXPECT_TRUE(port->GetProjectRecordSet(token, "", 1, 512).empty());
}

// The upload comes before the record because a project whose document is not there when the
// builder looks at it stays unbuilt.
TEST_P(ProgramClientTest, SubmitBuildAndDownloadAsTheProgramDoes) {
  const std::string base = "http://127.0.0.1:" + std::to_string(m_port);
  const auto port = service::GetPortType(base);
  const std::string reply = port->Login("builder", encrypted("1secret"));
  ASSERT_NE(reply.find(':'), std::string::npos) << reply;
  const std::string token = tokenFor(reply);
  const std::string sid = sidOf(reply);
  const std::string database = "Ventes \xC3\xA9t\xC3\xA9";

  // The document as the submission writes it: "vntlProjects/" + database
  // name + session id + ".Xml"; over a megabyte and every byte value, so
  // that the upload goes out with "Expect: 100-continue".
  std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Database>";
  // The text starts at 50 bytes and grows by 256 a round, so the loop ends after 6144 rounds with
  // 1,572,914 bytes. The NUL bytes among them would expose a step that treats the document as a C
  // string.
  while (document.size() < 1536 * 1024)
    for (int value = 0; value < 256; ++value) document += static_cast<char>(value);
  document += "</Database>\r\n";
  const fs::path projects = m_folder / "vntlProjects";
  fs::create_directories(projects);
  // The builder finds the document by joining the record's database name and session id, so this
  // name must be made of the same two values as the record below.
  const fs::path file = projects / (database + sid + ".Xml");
  { std::ofstream(file, std::ios::binary) << document; }
  ASSERT_TRUE(service::UploadZip(base + "/ASPUpload/Upload-Base.ASP", file));

  service::project_t project;
  project.i_UID = static_cast<int>(uidOf(reply));
  project.sz_SID = sid;
  project.sz_DatabaseName = database;
  project.sz_ServiceName = "VentesService";
  project.sz_CodeVersion = "1.0";
  project.d_DateCreated = service::date_t{0, std::nullopt};
  ASSERT_EQ(port->InsertProjectRecord(token, project), 0);

  // Built once the delay (none here) has passed: the list shows state 1.
  service::ArrayOfproject_t listed = port->GetProjectRecordSet(token, "", 1, 512);
  // Waits for at least a minute in all, 1200 times 50 ms. A list of another length or another
  // status also ends the loop, and the assertions after it tell these cases apart.
  for (int tries = 0; tries < 1200 && listed.size() == 1 && listed[0].i_Status == 0; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    listed = port->GetProjectRecordSet(token, "", 1, 512);
  }
  ASSERT_EQ(listed.size(), 1u);
  ASSERT_EQ(listed[0].i_Status, 1) << "the project was not built";
  ASSERT_TRUE(listed[0].d_DateProcessed.has_value());
  EXPECT_EQ(listed[0].d_DateProcessed->valid, 1);
  EXPECT_EQ(listed[0].d_DateCreated->valid, 1);

  // The Download command's address, fetched as the program fetches files.
  const std::string address = service::ProjectDownloadUrl(base, database, sid);
  // The blank becomes %20 and each accented letter two escapes, one for each of its UTF-8 bytes;
  // the session id is appended as it is.
  EXPECT_EQ(address, base + "/kestrinProjects/Ventes%20%C3%A9t%C3%A9" + sid + ".zip");
  const fs::path archive = m_folder / "download.zip";
  ASSERT_TRUE(service::DownloadUrlToFile(address, archive, "vordex"));
  std::ifstream in(archive, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const ZipContents zip = readZip(bytes.str());
  ASSERT_EQ(zip.problem, "");
  ASSERT_EQ(zip.entries.size(), 1u);
  // Inside the archive the name has its plain UTF-8 bytes again, not the escapes of the address.
  EXPECT_EQ(zip.entries[0].name, database + sid + ".Xml");
  // Byte for byte: the length, and where the first byte differs (none).
  const std::string& content = zip.entries[0].content;
  ASSERT_EQ(content.size(), document.size());
  // This form of std::mismatch reads as many bytes from the document as the content has, so the
  // length must have been asserted first.
  EXPECT_EQ(std::mismatch(content.begin(), content.end(), document.begin()).first - content.begin(),
            static_cast<std::ptrdiff_t>(document.size()));
  bool ran = false;
  // No complaint alone does not prove that unzip looked at the archive; the flag tells whether it
  // ran.
  EXPECT_EQ(unzipCheck(bytes.str(), document, ran), std::nullopt);
  if (!ran) std::printf("unzip is not installed: the archive was checked by the test's reader only\n");
}

INSTANTIATE_TEST_SUITE_P(Servers, ProgramClientTest,
                         ::testing::Values(TestServer::Postgres, TestServer::OdbcSqlite),
                         quillmar::testing::ServerParamName());

}  // namespace
}  // namespace quillmar::localservice::testing
