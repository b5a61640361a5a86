// Reads a 100,000-row table through SACommand and through each server's own
// C client (libpq, libmariadb) in paired rounds, the order alternating, and
// reports the median and spread of the ratios SACommand / client. Goal: at
// most 1.1 times the client, judged on the median. Each read opens its own
// connection, sets its session up the same way and reads inside a
// transaction.
//
// Checked after every read: what the reader saw (rows, sums of the ids, of
// the names' lengths, of the dates, of the amounts, and the count of true
// flags) equals what the set-up statements put into the table.
//
// Needs the test servers (source build/db/env.sh); a server that is not
// configured is left out. The table qsa_bench<pid> is dropped at the end,
// also when the run fails.
//
//   sqlapi_read_bench [--rounds=N]   (N at least 10; 21 by default)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "paired_report.h"
#include "paired_rounds.h"
#include "read_peer.h"
#include "scratch.h"
#include "sqlapi/sqlapi.h"

namespace quillmar::bench {

namespace {

std::vector<ReadPeer>& peers() {
  static std::vector<ReadPeer> list;
  return list;
}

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

std::string describe(const ReadTotals& t) {
  char text[256];
  std::snprintf(text, sizeof text,
                "rows %lld, id sum %lld, name bytes %lld, date sum %lld, amount sum %.2f, true %lld", t.rows,
                t.idSum, t.textBytes, t.dateSum, t.amountSum, t.trueCount);
  return text;
}

void checkTotals(const ReadTotals& got, const char* reader) {
  static const ReadTotals expected = expectedTotals();
  if (!(got == expected))
    throw BenchFailure(std::string(reader) + " read " + describe(got) + "; the table holds " +
                       describe(expected));
}

// Measures one backend; throws BenchFailure when a reader reads wrong values
// or a statement fails.
void runPeer(const ReadPeer& peer, int rounds) {
  const auto login = testing::serverLogin(peer.server);
  if (!login) {
    std::printf("%-12s not configured; skipped\n", peer.backendName.c_str());
    return;
  }
  const std::string table = "qsa_bench" + std::to_string(::getpid());
  SAConnection setup;
  connect(setup, *login);
  const ScopeGuard dropTable(peer.backendName + ": dropping " + table, [&] {
    setup.Rollback();
    SACommand drop(&setup, SAString("DROP TABLE IF EXISTS " + table));
    drop.Execute();
    setup.Commit();
  });
  for (const std::string& sql : peer.setupSql) {
    SACommand command(&setup, SAString(withTable(sql, table)));
    command.Execute();
  }
  setup.Commit();

  ReadTotals viaClient;
  ReadTotals direct;
  Side ours;
  ours.name = peer.backendName + ": SACommand, 100,000 rows x 5 columns";
  ours.run = [&] { viaClient = readWithSACommand(*login, table); };
  ours.check = [&] { checkTotals(viaClient, "SACommand"); };
  Side native;
  native.name = peer.clientName + " directly";
  native.run = [&] { direct = peer.readDirect(*login, table); };
  native.check = [&] { checkTotals(direct, peer.clientName.c_str()); };

  const PairedTimes times = runPairedRounds(ours, {native}, rounds);
  printReport(comparisonOf(times, 0, "sqlapi_read_" + peer.clientName, 1.1));
}

}  // namespace

ReadTotals expectedTotals() {
  using namespace std::chrono;
  ReadTotals totals;
  const sys_days start = year{2001} / January / 1;
  for (long long id = 1; id <= kBenchRows; ++id) {
    ++totals.rows;
    totals.idSum += id;
    totals.textBytes += static_cast<long long>(("name number " + std::to_string(id)).size());
    const long long seconds = id * 97;
    const year_month_day date{start + days{seconds / 86400}};
    totals.dateSum += static_cast<long long>(static_cast<unsigned>(date.day())) * 86400 + seconds % 86400;
    totals.amountSum += static_cast<double>(id) * 0.25;
    totals.trueCount += id % 3 == 0 ? 1 : 0;
  }
  return totals;
}

bool registerReadPeer(ReadPeer peer) {
  peers().push_back(std::move(peer));
  return true;
}

}  // namespace quillmar::bench

int main(int argc, char** argv) {
  return quillmar::bench::benchMain("sqlapi_read_bench", [&] {
    const int rounds = quillmar::bench::roundsFromArguments(argc, argv, 21);
    auto& list = quillmar::bench::peers();
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a.backendName < b.backendName; });
    // Every backend is measured, also after one failed; the run fails if any did.
    bool ok = true;
    for (const auto& peer : list) {
      ok = quillmar::bench::benchMain("sqlapi_read_bench",
                                      [&] {
                                        quillmar::bench::runPeer(peer, rounds);
                                        return 0;
                                      }) == 0 &&
           ok;
    }
    return ok ? 0 : 1;
  });
}
