// The build that kestrin-local stands in for: a submitted project becomes a
// zip archive of its uploaded document under its download address, and the
// project is marked built. Names from the record and the upload are hostile.
#include <fstream>
#include <sstream>
#include <thread>

#include "service_fixture.h"
#include "zip_reader.h"

namespace quillmar::localservice::testing {
namespace {

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

class ProjectBuildFixture : public ServiceTest {
 protected:
  // Uploads the bytes as the desktop program does, under that file name.
  void upload(const std::string& fileName, const std::string& bytes) {
    const std::string boundary = std::string(27, '-') + "030310140509007";
    const std::string body =
        "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"File1\"; filename=\"" + fileName +
        "\"\r\nContent-Type: application/zip\r\n\r\n" + bytes + "\r\n--" + boundary + "--\r\n";
    httplib::Client client("127.0.0.1", m_port);
    const auto result =
        client.Post("/ASPUpload/Upload-Base.ASP", body, "multipart/form-data; boundary=" + boundary);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->body, "SUCCESS") << fileName;
  }

  // The status of the project as stored; waits (at most a minute) while it is
  // still 0 when a change is awaited.
  std::string statusOf(const std::string& sid, const std::string& database, bool awaitBuild) {
    const std::string sql =
        "SELECT Status FROM Project WHERE SID='" + sid + "' AND DatabaseName='" + database + "'";
    std::string status = scalar(sql);
    for (int tries = 0; awaitBuild && status == "0" && tries < 1200; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      status = scalar(sql);
    }
    return status;
  }

  std::vector<std::string> zipFilesUnder(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.path().extension() == ".zip") found.push_back(fs::relative(entry.path(), folder).string());
    std::sort(found.begin(), found.end());
    return found;
  }
};

using ProjectBuildTest = ProjectBuildFixture;

TEST_P(ProjectBuildTest, NamesThatLeaveTheFolderAreNotBuilt) {
  const std::string alice = registerUser("alice");
  const std::string token = tokenFor(alice);
  const long uid = uidOf(alice);
  const std::string sid = sidOf(alice);
  // Documents under the names the hostile records would want; the upload
  // page keeps only the last part of a name.
  upload("../../evil" + sid + ".Xml", "evil");
  upload(".hidden" + sid + ".Xml", "hidden");
  struct Hostile {
    std::string database;
    std::string sid;
  };
  const Hostile hostile[] = {
      {"../../evil", sid},   {"..", sid}, {"sub/dir", sid}, {"a\\b", sid}, {".hidden", sid},
      {"shop", "x/../../y"}, {"", ""},    {"missing", sid},  // a plain name, but nothing was uploaded under
                                                             // it
  };
  for (const Hostile& record : hostile)
    ASSERT_EQ(insertProject(token, projectRecord(uid, record.sid, record.database)).returned(), "0")
        << record.database;

  // An honest project after them: once it is built, they have been looked at.
  upload("C:\\Users\\me\\vordex\\vntlProjects\\shop" + sid + ".Xml", "<Database/>");
  ASSERT_EQ(insertProject(token, projectRecord(uid, sid, "shop")).returned(), "0");
  ASSERT_EQ(statusOf(sid, "shop", true), "1");

  for (const Hostile& record : hostile)
    EXPECT_EQ(scalar("SELECT Status FROM Project WHERE SID='" + record.sid + "' AND DatabaseName='" +
                     record.database + "'"),
              "0")
        << record.database << record.sid;
  EXPECT_EQ(zipFilesUnder(m_folder), (std::vector<std::string>{"kestrinProjects/shop" + sid + ".zip"}));
  EXPECT_FALSE(fs::exists(m_folder.parent_path() / ("evil" + sid + ".zip")));
  const std::vector<std::string> log = builderLog();
  ASSERT_EQ(log.size(), std::size(hostile));
  EXPECT_EQ(log[0], "the project ../../evil" + sid + " of user " + std::to_string(uid) +
                        " was not built: its database name and session id make no plain file name");
  EXPECT_EQ(log.back(), "the project missing" + sid + " of user " + std::to_string(uid) +
                            " was not built: no document missing" + sid + ".Xml was uploaded");
}

TEST_P(ProjectBuildTest, ProjectsLeftFromAnEarlierRunAreBuiltAtStart) {
  const std::string alice = registerUser("alice");
  const std::string uid = std::to_string(uidOf(alice));
  upload("left.Xml", "<left/>");
  upload("done.Xml", "<done/>");
  stopService();
  runSql(
      {"INSERT INTO Project (UID, SID, DatabaseName, ServiceName, CodeVersion, Status, CodeType) VALUES (" +
           uid + ", '', 'left', 'svc', '1.0', 0, 0)",
       "INSERT INTO Project (UID, SID, DatabaseName, ServiceName, CodeVersion, Status, CodeType) VALUES (" +
           uid + ", '', 'done', 'svc', '1.0', 1, 0)"});
  startService();
  ASSERT_EQ(statusOf("", "left", true), "1");
  EXPECT_EQ(readZip(readFile(m_folder / "kestrinProjects" / "left.zip")).entries.at(0).content, "<left/>");
  // A project built before is left alone.
  EXPECT_FALSE(fs::exists(m_folder / "kestrinProjects" / "done.zip"));
}

TEST_P(ProjectBuildTest, AProjectDeletedBeforeItsBuildLeavesNoArchive) {
  const std::string alice = registerUser("alice");
  upload("goneABC.Xml", "<gone/>");
  const auto problem = m_builder->build({static_cast<std::int32_t>(uidOf(alice)), "ABC", "gone"});
  EXPECT_EQ(problem, "the project was deleted before it was built");
  EXPECT_FALSE(fs::exists(m_folder / "kestrinProjects" / "goneABC.zip"));
}

INSTANTIATE_TEST_SUITE_P(Servers, ProjectBuildTest, ::testing::Values(TestServer::OdbcSqlite),
                         quillmar::testing::ServerParamName());

}  // namespace
}  // namespace quillmar::localservice::testing
