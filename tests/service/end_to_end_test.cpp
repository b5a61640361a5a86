// The client against the project's local stand-in of the online service:
// server-address file, logon of a new user, project lists of 0 and more than
// 512 projects, deletion and upload, as the program runs them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "local_service.h"
#include "service/kestrin_service.h"
#include "service/http_options.h"
#include "service/service_errors.h"
#include "service/service_session.h"
#include "service/transfers.h"

namespace quillmar::service {
namespace {

using test::kLocalServiceKey;

class EndToEndTest : public ::testing::Test {
 protected:
  // Start-up and logon as the program does them: the server address from
  // the service's own file, then the logon of a new user.
  void logOnNewUser(const std::string& userId) {
    LoadServerAddress(m_session, m_service.url("/ServerUrl.txt"), m_service.folder(), kLocalServiceKey,
                      "vordex");
    ASSERT_EQ("127.0.0.1", m_session.ServerHost());
    ASSERT_EQ(std::to_string(m_service.port()), m_session.ServerPort());
    // A new account's password hash takes 210,000 rounds: under the
    // sanitizer build, which unwinds the stack on every allocation, that
    // alone can pass the default 30 s of a busy machine.
    HttpOptions patient;
    patient.totalTimeout = std::chrono::minutes(5);
    Logon(m_session, userId, "pw 1", true, kLocalServiceKey, patient);
    ASSERT_TRUE(m_session.HasSession());
    ASSERT_FALSE(m_session.UID().empty());
    ASSERT_EQ(std::string::npos, m_session.UID().find_first_not_of("0123456789")) << m_session.UID();
  }

  project_t newProject(const std::string& database) const {
    project_t project;
    project.i_UID = std::stoi(m_session.UID());
    project.sz_SID = m_session.SID();
    project.sz_DatabaseName = database;
    project.sz_ServiceName = "ShopService";
    project.sz_CodeVersion = "1.0";
    project.i_CodeType = 1;
    project.d_DateCreated = date_t{0, std::nullopt};
    return project;
  }

  test::LocalService m_service;
  ServiceSession m_session;
};

TEST_F(EndToEndTest, NewUserSubmitsListsAndDeletes) {
  logOnNewUser("e2e-user@example.com");
  EXPECT_TRUE(GetProjects(m_session, kLocalServiceKey).empty());

  auto service = GetPortType(m_session.ServiceAddress());
  EXPECT_EQ(0, service->InsertProjectRecord(m_session.GetSessionToken(kLocalServiceKey),
                                            newProject("Shop O'Brien <&>")));
  const auto projects = GetProjects(m_session, kLocalServiceKey);
  ASSERT_EQ(1u, projects.size());
  EXPECT_EQ("Shop O'Brien <&>", projects[0].sz_DatabaseName);
  EXPECT_EQ(m_session.SID(), projects[0].sz_SID);
  EXPECT_EQ(1, projects[0].i_CodeType);
  EXPECT_EQ(0, projects[0].i_Status);
  ASSERT_TRUE(projects[0].d_DateCreated.has_value());
  EXPECT_EQ(1, projects[0].d_DateCreated->valid);  // stamped by the service

  service->DeleteProjectRecords(m_session.GetSessionToken(kLocalServiceKey),
                                DeleteProjectStatement(projects[0].sz_SID));
  EXPECT_TRUE(GetProjects(m_session, kLocalServiceKey).empty());
}

TEST_F(EndToEndTest, ListStopsAt512Projects) {
  logOnNewUser("many@example.com");
  auto service = GetPortType(m_session.ServiceAddress());
  const std::string token = m_session.GetSessionToken(kLocalServiceKey);
  for (int i = 0; i < 530; ++i) {
    ASSERT_EQ(0, service->InsertProjectRecord(token, newProject("db" + std::to_string(i))));
  }
  const auto projects = GetProjects(m_session, kLocalServiceKey);
  ASSERT_EQ(512u, projects.size());
  for (const auto& project : projects) {
    EXPECT_EQ(m_session.SID(), project.sz_SID);
    EXPECT_EQ("ShopService", project.sz_ServiceName);
    EXPECT_EQ(0u, project.sz_DatabaseName.rfind("db", 0));
  }
}

TEST_F(EndToEndTest, ATokenOfAnotherKeyIsAServiceFault) {
  logOnNewUser("key@example.com");
  EXPECT_THROW(GetProjects(m_session, "FFEEDDCCBBAA99887766554433221100"), ServiceFault);
  m_session.SetSID("");
  EXPECT_THROW(GetProjects(m_session, kLocalServiceKey), ServiceFault);
}

TEST_F(EndToEndTest, UploadIsStoredAndConfirmed) {
  logOnNewUser("upload@example.com");
  const auto file = m_service.folder() / "ShopService.xml";
  const std::string content =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<VntlClient>\r\n</VntlClient>\r\n";
  std::ofstream(file, std::ios::binary) << content;
  // The program posts to the host's default HTTP port; the stand-in serves
  // the page on its own port.
  EXPECT_TRUE(UploadZip(m_service.url("/ASPUpload/Upload-Base.ASP"), file));
  std::ifstream stored(m_service.folder() / "uploads" / "ShopService.xml", std::ios::binary);
  ASSERT_TRUE(stored.good());
  std::ostringstream storedContent;
  storedContent << stored.rdbuf();
  EXPECT_EQ(content, storedContent.str());
}

}  // namespace
}  // namespace quillmar::service
