// Runs set-up and tear-down statements of database tests on a connection of
// their own, each committed at once.
#pragma once

#include <string>
#include <vector>

#include "db_env.h"
#include "sqlapi/sqlapi.h"

namespace quillmar::testing {

inline void runStatements(const ServerLogin& login, const std::vector<std::string>& statements) {
  SAConnection connection;
  connection.Connect(login.dbString.c_str(), login.user.c_str(), login.password.c_str(),
                     static_cast<SAClient_t>(login.client));
  connection.setAutoCommit(true);
  SACommand command(&connection);
  for (const std::string& sql : statements) {
    command.setCommandText(sql.c_str());
    command.Execute();
  }
  command.Close();
  connection.Disconnect();
}

// Runs one statement on the connection.
inline void runStatement(SAConnection& connection, const std::string& sql) {
  SACommand command(&connection, SAString(sql));
  command.Execute();
}

// The first column of the first row as text; "<none>" without rows.
inline std::string firstValue(SAConnection& connection, const std::string& sql) {
  SACommand command(&connection, SAString(sql));
  command.Execute();
  if (!command.FetchNext()) return "<none>";
  return command.Field(1).asString().str();
}

}  // namespace quillmar::testing
