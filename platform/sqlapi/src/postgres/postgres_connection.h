// PostgreSQL connection over libpq: connect, transactions, and the failures
// its statements report.
//
// Native error codes: the packed SQLSTATE (postgres_types.h). Failures that carry
// no SQLSTATE: 08001 for a failed connect, 08006 for a lost connection,
// XX000 for anything else.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <string>

#include "backend.h"

namespace quillmar::sqlapi::postgres_backend {

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

class PostgresConnection final : public ConnectionBackend {
 public:
  ~PostgresConnection() override { disconnect(); }

  void connect(const std::string& dbString, const std::string& user, const std::string& password,
               int timeoutSeconds) override;
  void disconnect() override {
    if (m_conn) PQfinish(m_conn);  // the server rolls back an open transaction
    m_conn = nullptr;
  }
  bool isConnected() const override { return m_conn && PQstatus(m_conn) == CONNECTION_OK; }
  void commit() override;
  void rollback() override;
  void setAutoCommit(bool on) override;
  MarkerStyle markerStyle() const override { return MarkerStyle::Dollar; }
  std::unique_ptr<StatementBackend> createStatement() override;

  PGconn* requireHandle() const;

  // With autocommit off and no transaction open, opens one; answers whether
  // it did.
  bool beginIfNeeded();

  // Runs a statement without result rows; throws on failure.
  void runCommand(const char* sql);

  // Throws when the result is missing or an error; answers its status.
  ExecStatusType checkResult(const PGresult* result) const;

  [[noreturn]] void throwResultError(const PGresult* result) const;
  [[noreturn]] void throwConnectionError() const;

  // After a failed statement: when the transaction was opened for it alone,
  // roll it back so the connection is usable again (nothing else is lost).
  void abandonTransactionOpenedFor();

 private:
  PGconn* m_conn = nullptr;
  bool m_autoCommit = false;
};

}  // namespace quillmar::sqlapi::postgres_backend
