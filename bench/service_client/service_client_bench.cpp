// GetProjectRecordSet of 512 projects over loopback against the local
// stand-in of the online service: the client's whole call (envelope, HTTP
// exchange, reading the reply into records) against the command-line peer
// doing the exchange and a parse of the same envelope: curl posting it and
// xmllint --noout reading the reply (the processes included). Goal: below
// the peer's time (at most 1.0 times), judged on the median of the paired
// rounds' ratios.
//
// Checked after every run: the client's list, and the list read from the
// reply curl received (xmllint having succeeded), are the 512 projects that
// were stored, with their names, versions and types.
//
//   bench_service_client [--rounds=N]   (N at least 10; 21 by default)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "local_service.h"
#include "paired_report.h"
#include "paired_rounds.h"
#include "scratch.h"
#include "service/kestrin_service.h"
#include "service/service_session.h"
#include "service/soap_message.h"
#include "service/transfers.h"

namespace {

using namespace quillmar::service;
using quillmar::bench::BenchFailure;

std::string databaseName(int i) { return "Database" + std::to_string(i); }
std::string serviceName(int i) { return "Service & <" + std::to_string(i) + ">"; }

// The first way the list differs from the stored projects; empty when it
// does not.
std::string listDifference(const ArrayOfproject_t& projects, int uid, const std::string& sid) {
  if (projects.size() != static_cast<std::size_t>(kProjectListLimit))
    return std::to_string(projects.size()) + " projects, not " + std::to_string(kProjectListLimit);
  std::map<std::string, const quillmar::service::project_t*> byDatabase;
  for (const quillmar::service::project_t& project : projects) byDatabase[project.sz_DatabaseName] = &project;
  for (int i = 0; i < kProjectListLimit; ++i) {
    const auto found = byDatabase.find(databaseName(i));
    if (found == byDatabase.end()) return "no project " + databaseName(i);
    const quillmar::service::project_t& p = *found->second;
    if (p.i_UID != uid || p.sz_SID != sid || p.sz_ServiceName != serviceName(i) ||
        p.sz_CodeVersion != "1.0" || p.i_CodeType != i % 3)
      return "project " + databaseName(i) + " reads as service '" + p.sz_ServiceName + "', version '" +
             p.sz_CodeVersion + "', type " + std::to_string(p.i_CodeType) + ", user " +
             std::to_string(p.i_UID);
  }
  return "";
}

int run(int argc, char** argv) {
  const int rounds = quillmar::bench::roundsFromArguments(argc, argv, 21);
  ::setenv("no_proxy", "127.0.0.1,localhost", 1);

  test::LocalService local;
  ServiceSession session;
  const char* key = test::kLocalServiceKey;
  LoadServerAddress(session, local.url("/ServerUrl.txt"), local.folder(), key, "vordex");
  Logon(session, "bench@example.com", "pw", true, key);
  if (!session.HasSession()) throw BenchFailure("the logon to the local service failed");
  const std::string token = session.GetSessionToken(key);
  const int uid = std::stoi(session.UID());
  {
    auto service = GetPortType(session.ServiceAddress());
    for (int i = 0; i < kProjectListLimit; ++i) {
      quillmar::service::project_t project;
      project.i_UID = uid;
      project.sz_SID = session.SID();
      project.sz_DatabaseName = databaseName(i);
      project.sz_ServiceName = serviceName(i);
      project.sz_CodeVersion = "1.0";
      project.i_CodeType = i % 3;
      project.d_DateCreated = date_t{0, std::nullopt};
      if (service->InsertProjectRecord(token, project) != 0)
        throw BenchFailure("storing project " + std::to_string(i) + " failed");
    }
  }

  // The local service's folder goes with it.
  const std::filesystem::path requestFile = local.folder() / "request.xml";
  const std::filesystem::path replyFile = local.folder() / "reply.xml";
  quillmar::bench::writeFile(requestFile,
                             soap::BuildRequest("GetProjectRecordSet", {{"session_token", token},
                                                                        {"sz_sql_stmt", std::string()},
                                                                        {"start", 1},
                                                                        {"max_rec", kProjectListLimit}}));
  quillmar::bench::Program curl;
  curl.arguments = {"curl",
                    "-s",
                    "-f",
                    "-X",
                    "POST",
                    "-H",
                    "Content-Type: text/xml; charset=\"utf-8\"",
                    "-H",
                    "SOAPAction: \"\"",
                    "--data-binary",
                    "@" + requestFile.string(),
                    "-o",
                    replyFile.string(),
                    session.ServiceAddress()};
  quillmar::bench::Program xmllint;
  xmllint.arguments = {"xmllint", "--noout", replyFile.string()};

  ArrayOfproject_t projects;
  quillmar::bench::Side client;
  client.name = "GetProjects, 512 projects";
  client.run = [&] { projects = GetProjects(session, key); };
  client.check = [&] {
    const std::string difference = listDifference(projects, uid, session.SID());
    if (!difference.empty()) throw BenchFailure("the client's list differs: " + difference);
    projects.clear();
  };
  int curlStatus = 0;
  int lintStatus = 0;
  quillmar::bench::Side peer;
  peer.name = "curl posting the envelope + xmllint --noout on the reply";
  peer.prepare = [&] { std::filesystem::remove(replyFile); };
  peer.run = [&] {
    curlStatus = quillmar::bench::runProgram(curl);
    lintStatus = curlStatus == 0 ? quillmar::bench::runProgram(xmllint) : -1;
  };
  peer.check = [&] {
    if (curlStatus != 0) throw BenchFailure(quillmar::bench::describeExit(curl, curlStatus));
    if (lintStatus != 0) throw BenchFailure(quillmar::bench::describeExit(xmllint, lintStatus));
    const std::string difference = listDifference(
        soap::ReadResult<ArrayOfproject_t>(quillmar::bench::readFile(replyFile)), uid, session.SID());
    if (!difference.empty()) throw BenchFailure("the list in curl's reply differs: " + difference);
  };

  const auto times = quillmar::bench::runPairedRounds(client, {peer}, rounds);
  printReport(quillmar::bench::comparisonOf(times, 0, "project_list_512", 1.0));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return quillmar::bench::benchMain("bench_service_client", [&] { return run(argc, argv); });
}
