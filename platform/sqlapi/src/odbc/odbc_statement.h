// ODBC statements: values are bound with SQLBindParameter and read with
// SQLGetData, so no value ever becomes part of the SQL text. Texts travel as
// UTF-8 char data.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "odbc_connection.h"
#include "odbc_types.h"

namespace quillmar::sqlapi::odbc_backend {

class OdbcStatement final : public StatementBackend {
 public:
  explicit OdbcStatement(std::shared_ptr<ConnectionLink> link);
  ~OdbcStatement() override;

  OdbcStatement(const OdbcStatement&) = delete;
  OdbcStatement& operator=(const OdbcStatement&) = delete;

  // Called by the connection before it closes.
  void releaseHandle() noexcept;

  bool execute(const std::string& nativeSql, const std::vector<const SAValue*>& values,
               std::vector<SAField>& fields) override;
  bool fetchNext(std::vector<SAField>& fields) override;
  long rowsAffected() override { return m_rowsAffected; }
  void close() override;

 private:
  void requireHandle() const;
  void bindParameters(const std::vector<const SAValue*>& values);
  void describeColumns(SQLSMALLINT columnCount, std::vector<SAField>& fields);
  void readColumn(SQLUSMALLINT column, const ColumnPlan& plan, SAField& field);
  void getData(SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER target, SQLLEN size, SQLLEN* indicator);
  bool readLong(SQLUSMALLINT column, SQLSMALLINT cType);

  std::shared_ptr<ConnectionLink> m_link;
  odbc::Handle m_statement{SQL_HANDLE_STMT};
  bool m_cursorOpen = false;
  long m_rowsAffected = -1;
  std::vector<ParameterSlot> m_slots;
  std::vector<ColumnPlan> m_columns;
  std::vector<char> m_piece;  // SQLGetData target, kept between rows
  std::string m_value;        // one text or binary value, kept between rows
};

}  // namespace quillmar::sqlapi::odbc_backend
