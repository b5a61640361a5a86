// The desktop program's own SOAP client (app/service) against kestrin-local:
// the calls the program makes, in the order it makes them, with hostile
// texts, and the refusals it must see as service faults.
#include "service/kestrin_service.h"
#include "service/service_errors.h"
#include "service_fixture.h"

namespace quillmar::localservice::testing {
namespace {

using ProgramClientTest = ServiceTest;

TEST_P(ProgramClientTest, LogonSubmitListAndDeleteAsTheProgramDoes) {
  const auto port = service::GetPortType("http://127.0.0.1:" + std::to_string(m_port));
  const std::string reply = port->Login("o'neil <&>", encrypted("1 secret "));
  ASSERT_NE(reply.find(':'), std::string::npos) << reply;
  const std::string token = tokenFor(reply);

  service::project_t project;
  project.i_UID = static_cast<int>(uidOf(reply));
  project.sz_SID = sidOf(reply);
  project.sz_DatabaseName = "db ']]> <x> & \"q\"";
  project.sz_ServiceName = "ShopService";
  project.sz_CodeVersion = "1.0";
  project.i_CodeType = 2;
  project.d_DateCreated = service::date_t{0, std::nullopt};
  EXPECT_EQ(port->InsertProjectRecord(token, project), 0);

  const service::ArrayOfproject_t listed = port->GetProjectRecordSet(token, "", 1, 512);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].i_UID, project.i_UID);
  EXPECT_EQ(listed[0].sz_SID, project.sz_SID);
  EXPECT_EQ(listed[0].sz_DatabaseName, project.sz_DatabaseName);
  EXPECT_EQ(listed[0].sz_ServiceName, "ShopService");
  EXPECT_EQ(listed[0].sz_CodeVersion, "1.0");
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
  EXPECT_THROW(port->GetProjectRecordSet(encrypted("1:" + std::string(32, 'A')), "", 1, 512),
               service::ServiceFault);
  EXPECT_EQ(port->GetProjectRecordSet(token, "", 1, 512).size(), 1u);

  EXPECT_EQ(port->DeleteProjectRecords(token, deleteText(project.sz_SID)), 1);
  EXPECT_TRUE(port->GetProjectRecordSet(token, "", 1, 512).empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, ProgramClientTest,
                         ::testing::Values(TestServer::Postgres, TestServer::OdbcSqlite),
                         quillmar::testing::ServerParamName());

}  // namespace
}  // namespace quillmar::localservice::testing
