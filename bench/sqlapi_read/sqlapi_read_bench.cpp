// Reads a 100,000-row table through SACommand and through each server's own
// C client, the two interleaved (client, SACommand, client, SACommand...), and
// prints the median of the paired ratios SACommand / client with their
// spread. Each read opens its own connection, sets its session up the same
// way, reads inside a transaction and checks what it read against the other.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ratio_spread.h"
#include "read_peer.h"
#include "sqlapi/sqlapi.h"

namespace quillmar::bench {

namespace {

std::vector<ReadPeer>& peers() {
  static std::vector<ReadPeer> list;
  return list;
}

constexpr int kRounds = 15;  // paired rounds; at least ten ratios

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
  SACommand command(&connection, SAString("SELECT id, name, created, amount, flag FROM " + table));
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
    totals.dateSum += created.GetDay() * 86400LL + created.GetHour() * 3600 + created.GetMinute() * 60 +
                      created.GetSecond();
    totals.amountSum += amount;
    totals.trueCount += flag ? 1 : 0;
  }
  connection.Commit();
  return totals;
}

template <typename Read>
double milliseconds(ReadTotals& totals, Read read) {
  const auto start = std::chrono::steady_clock::now();
  totals = read();
  const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count();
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
  std::vector<double> ratios;
  try {
    for (int round = 0; round < kRounds; ++round) {
      ReadTotals direct;
      ReadTotals viaClient;
      const double directTime = milliseconds(direct, [&] { return peer.readDirect(*login, table); });
      const double clientTime = milliseconds(viaClient, [&] { return readWithSACommand(*login, table); });
      if (!(viaClient == direct) || viaClient.rows != kBenchRows) {
        std::fprintf(stderr, "%s: the readers disagree (rows %lld / %lld)\n", peer.backendName.c_str(),
                     viaClient.rows, direct.rows);
        ok = false;
        break;
      }
      directTimes.push_back(directTime);
      clientTimes.push_back(clientTime);
      ratios.push_back(clientTime / directTime);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: reading failed: %s\n", peer.backendName.c_str(), e.what());
    ok = false;
  }
  if (ok) {
    std::printf(
        "%-12s %d rows x 5 columns, %d paired rounds: SACommand median %.1f ms, %s median "
        "%.1f ms\n",
        peer.backendName.c_str(), kBenchRows, kRounds, quantile(clientTimes, 0.5), peer.clientName.c_str(),
        quantile(directTimes, 0.5));
    std::printf(
        "%-12s ratio SACommand / %s: median %.3f, quartiles %.3f - %.3f, range %.3f - %.3f "
        "(goal <= 1.30)\n",
        peer.backendName.c_str(), peer.clientName.c_str(), quantile(ratios, 0.5), quantile(ratios, 0.25),
        quantile(ratios, 0.75), quantile(ratios, 0.0), quantile(ratios, 1.0));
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
