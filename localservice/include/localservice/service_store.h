#pragma once

// The service's own database: accounts, sessions and projects, kept through
// the service data-access library KestrinLib20 (CAccounts, CSession,
// CProject). Statement texts built here hold only numbers and session ids
// this service issued itself (hexadecimal digits); every value that comes
// from a client (a user id, a project's session id) is bound as a parameter
// through the client layer.
//
// The tables are created when missing on PostgreSQL, MySQL and SQLite (an
// ODBC source whose driver answers sqlite_version()); on other ODBC sources
// they must exist.
//
// Every member locks one mutex: the store's connections are used by one
// request at a time. Failures of the database throw StoreError.

#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pq7/pq7_kestrin.h"
#include "sqlapi/sqlapi.h"

namespace quillmar::localservice {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DatabaseLogin {
  int client = PQ7_CLIENT_ODBC;  // client number of the connection record
  std::string connectText;
  std::string user;
  std::string password;
};

class ServiceStore {
 public:
  // Connects (one connection per table class and one for the bound
  // statements) and creates the tables when missing.
  explicit ServiceStore(const DatabaseLogin& login);
  ~ServiceStore();
  ServiceStore(const ServiceStore&) = delete;
  ServiceStore& operator=(const ServiceStore&) = delete;

  struct Account {
    std::int32_t uid = 0;
    std::string passwordHash;
  };
  // The account of a user id, compared exactly.
  std::optional<Account> findAccount(std::string_view userId);
  // Adds an account stamped now and answers its UID. Throws StoreError when
  // the user id is taken or the insert fails.
  std::int32_t createAccount(std::string_view userId, std::string_view passwordHash);

  // Adds a live session of the user with the given creation time.
  void createSession(std::int32_t uid, std::string_view sessionId, const pq7_date_t& created);
  // The session of that user and id; nullopt when there is none or when the
  // id holds anything but hexadecimal digits (this service issues no other).
  std::optional<session_t> findSession(std::int32_t uid, std::string_view sessionId);

  // The user's projects, oldest first, from the first-th (counting from 1)
  // for at most count records.
  std::vector<project_t> projects(std::int32_t uid, std::uint32_t first, std::uint32_t count);
  void insertProject(const project_t& project);
  // Deletes the user's projects with that session id; answers how many.
  long deleteProjects(std::int32_t uid, std::string_view sessionId);

  // What names a project for its build: owner, session id, database name.
  struct ProjectKey {
    std::int32_t uid = 0;
    std::string sessionId;
    std::string databaseName;
  };
  // Marks the projects of that key built: Status 1, DateProcessed the current
  // local time (as the library stamps DateCreated). Answers how many rows
  // changed: 0 when the project was deleted meanwhile.
  long markProjectBuilt(const ProjectKey& project);
  // The projects not built yet (Status 0), oldest first, at most maxCount.
  std::vector<ProjectKey> unbuiltProjects(std::size_t maxCount);

 private:
  void createTablesWhenMissing();

  std::mutex m_mutex;
  pq7_connection_t m_connection{};
  SAConnection m_bound;  // bound-parameter statements, autocommit on
  pq7_handle_t m_accounts = 0;
  pq7_handle_t m_sessions = 0;
  pq7_handle_t m_projects = 0;
};

}  // namespace quillmar::localservice
