// A test fixture with an administrator's connection to a test server
// (autocommit) and the statements that undo what the test made: they run in
// their order when the test ends, each failure reported without stopping the
// others.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db_env.h"
#include "db_statements.h"
#include "sqlapi/sqlapi.h"

namespace quillmar::testing {

template <class Base>
class AdminFixture : public Base {
 protected:
  void connectAdmin(const ServerLogin& login) {
    admin.Connect(SAString(login.dbString), SAString(login.user), SAString(login.password),
                  static_cast<SAClient_t>(login.client));
    admin.setAutoCommit(true);
  }

  void TearDown() override {
    if (!admin.isConnected()) return;
    for (const std::string& statement : cleanUp) {
      try {
        runStatement(admin, statement);
      } catch (const SAException& e) {
        ADD_FAILURE() << statement << ": " << e.ErrText().str();
      }
    }
  }

  SAConnection admin;
  std::vector<std::string> cleanUp;
};

}  // namespace quillmar::testing
