// Reads a 100,000-row table through SACommand and through each server's own
// C client, several times each, and prints the median times and their ratio.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "read_peer.h"
#include "sqlapi/sqlapi.h"

namespace quillmar::bench {

namespace {

std::vector<ReadPeer>& peers() {
  static std::vector<ReadPeer> list;
  return list;
}

constexpr int kRounds = 5;

std::string withTable(std::string sql, const std::string& table) {
  for (std::size_t at = sql.find("{table}"); at != std::string::npos; at = sql.find("{table}"))
    sql.replace(at, 7, table);
  return sql;
}

void connect(SAConnection& connection, const testing::ServerLogin& login) {
  connection.Connect(SAString(login.dbString), SAString(login.user), SAString(login.password),
                     static_cast<SAClient_t>(login.client));
}

ReadTotals readWithSACommand(const testing::ServerLogin& login, const std::string& table) {
  SAConnection connection;
  connect(connection, login);
  SACommand command(&connection,
                    SAString("SELECT id, name, created, amount, flag FROM " + table));
  command.Execute();
  ReadTotals totals;
  while (command.FetchNext()) {
    const long id = command.Field(1).asLong();
    const SAString name = command.Field(2).asString();
    const SADateTime created = command.Field(3).asDateTime();
    const double amount = command.Field(4).asDouble();
    const bool flag = command.Field(5).asBool();

    ++totals.rows;
    totals.idSum += id;
    totals.textBytes += static_cast<long long>(name.GetLength());
    totals.dateSum += created.GetDay() * 86400LL + created.GetHour() * 3600 +
                      created.GetMinute() * 60 + created.GetSecond();
    totals.amountSum += amount;
    totals.trueCount += flag ? 1 : 0;
  }
  connection.Commit();
  return totals;
}

template <typename Read>
double medianMilliseconds(std::vector<double>& times, ReadTotals& totals, Read read) {
  const auto start = std::chrono::steady_clock::now();
  totals = read();
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  times.push_back(elapsed.count());
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  return sorted[sorted.size() / 2];
}

// Answers false when the two readers disagree or a statement fails.
bool runPeer(const ReadPeer& peer) {
  const auto login = testing::serverLogin(peer.server);
  if (!login) {
    std::printf("%-12s not configured; skipped\n", peer.backendName.c_str());
    return true;
  }
  const std::string table = "qsa_bench" + std::to_string(::getpid());
  SAConnection setup;
  try {
    connect(setup, *login);
    for (const std::string& sql : peer.setupSql) {
      SACommand command(&setup, SAString(withTable(sql, table)));
      command.Execute();
    }
    setup.Commit();
  } catch (const SAException& e) {
    std::fprintf(stderr, "%s: setting up the table failed: %s\n", peer.backendName.c_str(),
                 e.ErrText().c_str());
    return false;
  }

  bool ok = true;
  std::vector<double> clientTimes;
  std::vector<double> directTimes;
  double clientMedian = 0;
  double directMedian = 0;
  try {
    for (int round = 0; round < kRounds; ++round) {
      ReadTotals viaClient;
      ReadTotals direct;
      clientMedian = medianMilliseconds(clientTimes, viaClient,
                                        [&] { return readWithSACommand(*login, table); });
      directMedian = medianMilliseconds(directTimes, direct,
                                        [&] { return peer.readDirect(*login, table); });
      if (!(viaClient == direct) || viaClient.rows != kBenchRows) {
        std::fprintf(stderr, "%s: the readers disagree (rows %lld / %lld)\n",
                     peer.backendName.c_str(), viaClient.rows, direct.rows);
        ok = false;
        break;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: reading failed: %s\n", peer.backendName.c_str(), e.what());
    ok = false;
  }
  if (ok) {
    std::printf("%-12s %d rows x 5 columns, median of %d: SACommand %.1f ms, %s %.1f ms, "
                "ratio %.2f (goal <= 1.30)\n",
                peer.backendName.c_str(), kBenchRows, kRounds, clientMedian,
                peer.clientName.c_str(), directMedian, clientMedian / directMedian);
  }
  try {
    setup.Rollback();
    SACommand drop(&setup, SAString("DROP TABLE " + table));
    drop.Execute();
    setup.Commit();
  } catch (const SAException& e) {
    std::fprintf(stderr, "%s: dropping %s failed: %s\n", peer.backendName.c_str(), table.c_str(),
                 e.ErrText().c_str());
  }
  return ok;
}

}  // namespace

bool registerReadPeer(ReadPeer peer) {
  peers().push_back(std::move(peer));
  return true;
}

}  // namespace quillmar::bench

int main() {
  auto& list = quillmar::bench::peers();
  std::sort(list.begin(), list.end(),
            [](const auto& a, const auto& b) { return a.backendName < b.backendName; });
  bool ok = true;
  for (const auto& peer : list) ok = quillmar::bench::runPeer(peer) && ok;
  return ok ? 0 : 1;
}
