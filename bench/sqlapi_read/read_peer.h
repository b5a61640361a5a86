// One backend's part of the read benchmark: how to build the table and how
// to read it with the server's own C client, doing the same work as the
// SACommand reader (every value converted to a C++ value).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "db_env.h"

namespace quillmar::bench {

constexpr int kBenchRows = 100000;

// What a reader saw; both readers of a backend must agree.
struct ReadTotals {
  long long rows = 0;
  long long idSum = 0;
  long long textBytes = 0;
  long long dateSum = 0;  // day of month * 86400 + seconds of the day, summed
  double amountSum = 0.0;
  long long trueCount = 0;

  bool operator==(const ReadTotals&) const = default;
};

// What both readers must see in the table the set-up statements make: ids 1
// to kBenchRows, name 'name number <id>', created 2001-01-01 00:00:00 plus
// id * 97 seconds, amount id * 0.25, flag true where id is a multiple of 3.
ReadTotals expectedTotals();

struct ReadPeer {
  std::string backendName;  // "PostgreSQL"
  std::string clientName;   // "libpq"
  testing::TestServer server;
  // Statements (through SACommand) that create and fill the table; "{table}"
  // stands for its name. Columns: id, name, created, amount, flag; ids 1 to
  // kBenchRows.
  std::vector<std::string> setupSql;
  // Reads "SELECT id, name, created, amount, flag FROM {table}" directly.
  std::function<ReadTotals(const testing::ServerLogin& login, const std::string& table)> readDirect;
};

// Adds a peer; call it from a static initialiser in the peer's file.
bool registerReadPeer(ReadPeer peer);

}  // namespace quillmar::bench
