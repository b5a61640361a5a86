// GetProjectRecordSet of 512 projects over loopback against the local
// stand-in of the online service: the client's whole call (envelope, HTTP
// exchange, reading the reply into records) against the command-line peer
// doing the exchange and a parse of the same envelope: curl posting it and
// xmllint --noout reading the reply. Paired rounds, the two sides taking
// turns at going first; prints the median and spread of the per-round time
// ratios (goal: below 1, the client's reading adding less than the peer's
// round trip costs). Every round checks both sides' results: the client's
// list and the list read from curl's reply must be the same 512 projects.
//
// Run: bench_service_client [--rounds=N]   (N >= 10, default 21)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "local_service.h"
#include "ratio_spread.h"
#include "service/kestrin_service.h"
#include "service/service_session.h"
#include "service/soap_message.h"
#include "service/transfers.h"

extern char** environ;

namespace {

using quillmar::bench::quantile;

using Clock = std::chrono::steady_clock;
using namespace quillmar::service;

// Runs a program without a shell and answers its exit status (-1 when it
// could not be started).
int run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 21;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]).rfind("--rounds=", 0) == 0) rounds = std::max(10, std::atoi(argv[i] + 9));
  }
  ::setenv("no_proxy", "127.0.0.1,localhost", 1);

  test::LocalService local;
  ServiceSession session;
  const char* key = test::kLocalServiceKey;
  LoadServerAddress(session, local.url("/ServerUrl.txt"), local.folder(), key, "vordex");
  Logon(session, "bench@example.com", "pw", true, key);
  if (!session.HasSession()) {
    std::fprintf(stderr, "logon failed\n");
    return 1;
  }
  const std::string token = session.GetSessionToken(key);
  {
    auto service = GetPortType(session.ServiceAddress());
    for (int i = 0; i < kProjectListLimit; ++i) {
      quillmar::service::project_t project;
      project.i_UID = std::stoi(session.UID());
      project.sz_SID = session.SID();
      project.sz_DatabaseName = "Database" + std::to_string(i);
      project.sz_ServiceName = "Service & <" + std::to_string(i) + ">";
      project.sz_CodeVersion = "1.0";
      project.i_CodeType = i % 3;
      project.d_DateCreated = quillmar::service::date_t{0, std::nullopt};
      if (service->InsertProjectRecord(token, project) != 0) {
        std::fprintf(stderr, "insert %d failed\n", i);
        return 1;
      }
    }
  }

  const std::string requestFile = (local.folder() / "request.xml").string();
  const std::string replyFile = (local.folder() / "reply.xml").string();
  std::ofstream(requestFile, std::ios::binary)
      << soap::BuildRequest("GetProjectRecordSet", {{"session_token", token},
                                                    {"sz_sql_stmt", std::string()},
                                                    {"start", 1},
                                                    {"max_rec", kProjectListLimit}});
  const std::vector<std::string> curl = {"curl",
                                         "-s",
                                         "-f",
                                         "-X",
                                         "POST",
                                         "-H",
                                         "Content-Type: text/xml; charset=\"utf-8\"",
                                         "-H",
                                         "SOAPAction: \"\"",
                                         "--data-binary",
                                         "@" + requestFile,
                                         "-o",
                                         replyFile,
                                         session.ServiceAddress()};
  const std::vector<std::string> xmllint = {"xmllint", "--noout", replyFile};

  const ArrayOfproject_t reference = GetProjects(session, key);  // warm-up, untimed
  if (reference.size() != static_cast<std::size_t>(kProjectListLimit)) {
    std::fprintf(stderr, "the client read %zu projects, not %d\n", reference.size(), kProjectListLimit);
    return 1;
  }

  std::vector<double> ratios, parseRatios, clientTimes, peerTimes, curlTimes, parseTimes;
  for (int round = 0; round < rounds; ++round) {
    double clientSeconds = 0;
    ArrayOfproject_t projects;
    auto timeClient = [&] {
      const auto start = Clock::now();
      projects = GetProjects(session, key);
      clientSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    };
    const bool clientFirst = round % 2 == 0;
    if (clientFirst) timeClient();
    std::filesystem::remove(replyFile);
    const auto peerStart = Clock::now();
    const int curlStatus = run(curl);
    const auto curlEnd = Clock::now();
    const int lintStatus = run(xmllint);
    const auto peerEnd = Clock::now();
    if (!clientFirst) timeClient();
    if (curlStatus != 0 || lintStatus != 0) {
      std::fprintf(stderr, "round %d: curl answered %d, xmllint %d\n", round, curlStatus, lintStatus);
      return 1;
    }
    // Both sides delivered the same list: the client's, and the one in
    // the reply curl received.
    const std::string reply = readFile(replyFile);
    const auto parseStart = Clock::now();
    const auto fromCurl = soap::ReadResult<ArrayOfproject_t>(reply);
    parseTimes.push_back(std::chrono::duration<double>(Clock::now() - parseStart).count());
    if (projects != reference || fromCurl != reference) {
      std::fprintf(stderr, "round %d: the lists differ\n", round);
      return 1;
    }
    const double peerSeconds = std::chrono::duration<double>(peerEnd - peerStart).count();
    clientTimes.push_back(clientSeconds);
    peerTimes.push_back(peerSeconds);
    curlTimes.push_back(std::chrono::duration<double>(curlEnd - peerStart).count());
    ratios.push_back(clientSeconds / peerSeconds);
    parseRatios.push_back(parseTimes.back() / curlTimes.back());
  }

  std::printf("GetProjectRecordSet, %d projects, reply %zu bytes; %d paired rounds, lists agree\n",
              kProjectListLimit, readFile(replyFile).size(), rounds);
  std::printf(
      "client whole call: median %.3f ms   curl + xmllint (processes included): median %.3f ms "
      "(curl alone %.3f ms)\n",
      quantile(clientTimes, 0.5) * 1e3, quantile(peerTimes, 0.5) * 1e3, quantile(curlTimes, 0.5) * 1e3);
  std::printf("client reading the reply alone: median %.3f ms\n", quantile(parseTimes, 0.5) * 1e3);
  std::printf(
      "client / (curl + xmllint) time ratio: median %.3f, quartiles %.3f .. %.3f, range %.3f .. %.3f "
      "(goal: below 1)\n",
      quantile(ratios, 0.5), quantile(ratios, 0.25), quantile(ratios, 0.75), quantile(ratios, 0.0),
      quantile(ratios, 1.0));
  std::printf(
      "client reading / curl round trip ratio: median %.3f, quartiles %.3f .. %.3f, range %.3f .. %.3f "
      "(goal: below 1)\n",
      quantile(parseRatios, 0.5), quantile(parseRatios, 0.25), quantile(parseRatios, 0.75),
      quantile(parseRatios, 0.0), quantile(parseRatios, 1.0));
  return 0;
}
