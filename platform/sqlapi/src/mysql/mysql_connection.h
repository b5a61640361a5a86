// MySQL and MariaDB connection over libmariadb: connect, transactions, the
// failures of the connection and its statements, and the hand-over of the
// connection between statements whose results stream (mysql_statement.h).
#pragma once

#include <mysql.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mysql_backend.h"

namespace quillmar::sqlapi::mysql_backend {

SAException makeError(const char* text, unsigned code, const char* fallbackText);

// Codes after which the connection is gone for good.
bool connectionLost(int code);

// Reads off and drops what a statement still has on the wire: the rest of
// its rows and any further results (of a procedure call). Answers the error
// code that stopped it, or 0.
int discardPendingResults(MYSQL* mysql, MYSQL_STMT* handle);

class MySqlStatement;

class MySqlConnection final : public ConnectionBackend {
 public:
  explicit MySqlConnection(MySqlPlainStatements plainStatements) : m_plainStatements(plainStatements) {}
  ~MySqlConnection() override;

  void connect(const std::string& dbString, const std::string& user, const std::string& password,
               int timeoutSeconds) override;
  void disconnect() override;
  bool isConnected() const override { return m_mysql != nullptr && !m_lost; }
  void commit() override;
  void rollback() override;
  void setAutoCommit(bool on) override;
  MarkerStyle markerStyle() const override { return MarkerStyle::Question; }
  std::unique_ptr<StatementBackend> createStatement() override;

  // For the statements.
  MySqlPlainStatements plainStatements() const { return m_plainStatements; }
  MYSQL* handle() const { return m_mysql; }
  // The connection, ready for a new command: a result still on the wire is
  // read into its statement's memory or discarded. Throws when not connected.
  MYSQL* takeForCommand();
  void startStreaming(MySqlStatement* statement) { m_streaming = statement; }
  void stopStreaming(MySqlStatement* statement) {
    if (m_streaming == statement) m_streaming = nullptr;
  }
  bool isStreaming(const MySqlStatement* statement) const { return m_streaming == statement; }
  // A statement that goes away leaves its handle here, to be closed when the
  // connection is next free (closing sends a command); a handle whose result
  // is still on the wire first reads that rest off. A closed connection just
  // frees them.
  void closeLater(MYSQL_STMT* handle, bool holdsWire);
  void noteError(int code) {
    if (connectionLost(code)) m_lost = true;
  }
  void add(MySqlStatement* statement) { m_statements.push_back(statement); }
  void remove(MySqlStatement* statement) {
    m_statements.erase(std::remove(m_statements.begin(), m_statements.end(), statement), m_statements.end());
  }

 private:
  [[noreturn]] void throwConnectionError();
  void closeLeftHandles();

  MySqlPlainStatements m_plainStatements;
  MYSQL* m_mysql = nullptr;
  bool m_lost = false;
  MySqlStatement* m_streaming = nullptr;
  MYSQL_STMT* m_abandoned = nullptr;  // left handle whose result is on the wire
  std::vector<MYSQL_STMT*> m_leftHandles;
  std::vector<MySqlStatement*> m_statements;
};

}  // namespace quillmar::sqlapi::mysql_backend
