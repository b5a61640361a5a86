// MySQL and MariaDB backend (libmariadb): the choice between the two wire
// protocols for statements without parameters.
#pragma once

#include <memory>

#include "backend.h"

namespace quillmar::sqlapi {

// How a statement without parameters is sent. makeMySqlBackend() prepares
// them (the faster way to read typed rows); the text protocol is what the
// backend falls back on for statements the server cannot prepare, and this
// choice lets both ways be run and compared. Statements with parameters are
// always prepared, whatever is chosen here. Results are typed the same way
// under both choices.
enum class MySqlPlainStatements {
  Prepared,      // prepared and executed; rows in the binary protocol (default)
  TextProtocol,  // sent as text (mysql_real_query); rows as text
};

std::unique_ptr<ConnectionBackend> makeMySqlBackend(MySqlPlainStatements plainStatements);

}  // namespace quillmar::sqlapi
