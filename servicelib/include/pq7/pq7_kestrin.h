/*
 * KestrinLib20: the data-access library of the online service's database
 * (tables Accounts, Session, Project and the user-project query). Each class
 * reaches its table through plain functions over an opaque handle; the
 * records are read from the result columns of the same names (without the
 * type prefix) and written through parameters :1, :2 ... in member order.
 *
 * Ownership: the caller owns every record, text and call block it passes; a
 * record array returned by a fetch belongs to the object and stays valid until
 * the object's next fetch or until the caller releases it (op 5 or
 * free_..._record_set); freeing the object does NOT release it. Objects
 * belong to the caller from Create...Class to Free...Class. No function lets
 * an exception escape; failures answer -1.
 *
 * Transactions: with autocommit on (after creation) every write commits
 * itself. After set_..._autocommit(handle, false) the writes stay in one
 * transaction that commit_... or rollback_... ends (a failed write rolls it
 * back); reads in between see them. Otherwise a read leaves no transaction
 * open: it keeps no snapshot, holds no lock against other sessions once it
 * has answered, and a failed read does not spoil the next one.
 *
 * Error texts: err receives the client's whole text, cut only to errlen
 * (511 characters in a call block's error).
 */
#ifndef PQ7_KESTRIN_H
#define PQ7_KESTRIN_H

#include "pq7/pq7_runtime.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A row of Accounts (224 bytes). UID is an identity column: read, never written. */
typedef struct accounts_t {
  int32_t i_UID;
  char sz_UserID[33];
  char sz_Password[65];
  pq7_date_t d_DateCreated;
  int32_t i_Status;
  char sz_EMail[33];
  bool b_Confirmed;
  char sz_GUID[41];
} accounts_t;

/* A row of Session (92 bytes). */
typedef struct session_t {
  int32_t i_UID;
  char sz_SID[41];
  pq7_date_t d_DateCreated;
  bool b_Expired;
} session_t;

/* A row of Project (272 bytes). i_Status: 0 submitted, 1 built;
 * i_CodeType: 0 Free, 1 Full, 2 Professional. */
typedef struct project_t {
  int32_t i_UID;
  char sz_SID[41];
  char sz_DatabaseName[65];
  char sz_ServiceName[65];
  char sz_CodeVersion[9];
  int32_t i_Status;
  int32_t i_CodeType;
  pq7_date_t d_DateCreated;
  pq7_date_t d_DateProcessed;
} project_t;

/* A row of the user-project query: a project and its owner's user id
 * (268 bytes, read only). */
typedef struct userproject_t {
  int32_t i_UID;
  char sz_SID[33];
  char sz_DatabaseName[33];
  char sz_ServiceName[65];
  char sz_CodeVersion[9];
  int32_t i_Status;
  int32_t i_CodeType;
  pq7_date_t d_DateCreated;
  pq7_date_t d_DateProcessed;
  char sz_UserID[33];
} userproject_t;

/* ---- CAccounts: records of accounts_t ---- */

/* Creates a Accounts object and connects it (with *connection, or with the
 * library's default connection when connection is null). sql: the query,
 * or null for "SELECT * FROM <table_name>"; table_name null gives "CAccounts".
 * Answers the handle, or 0 when the object cannot be made. A failed
 * connection still yields a handle: its data calls then answer -1 with the
 * connect error. The caller owns the object until FreeAccountsClass. */
PQ7_API pq7_handle_t CreateAccountsClass(const char* table_name, const pq7_connection_t* connection,
                                         const char* sql) PQ7_NOEXCEPT;

/* Makes call->sql the object's SQL, then runs call->op: ops 0 (fetch), 1 (update), 2 (delete), 3 (create) and
 * 5 (release). Op 0 answers the number of records (0 when none lies in the range, -1 on failure with the text
 * in call->error); call->records then points to call->record_count records of accounts_t, owned by the
 * object: valid until the next fetch on the object or until released (op 5 or free_accounts_record_set).
 * Answers -1 for a null handle or call block. */
PQ7_API int32_t ExecuteAccountsCall(pq7_handle_t handle, pq7_lib_call_t* call) PQ7_NOEXCEPT;

/* Destroys the object and disconnects it; 0 (also for a null handle), -1 on
 * failure. A record array the object still holds is NOT released: release
 * it first with free_accounts_record_set. */
PQ7_API int32_t FreeAccountsClass(pq7_handle_t handle) PQ7_NOEXCEPT;

/* Makes sql the object's SQL and reads the first row of its result into
 * *record (zero-filled first). Answers 0, or -1 (no row, client error with
 * the text in err, or a failed connection with its text in err). */
PQ7_API int32_t get_accounts_record(pq7_handle_t handle, accounts_t* record, const char* sql, char* err,
                                    int32_t errlen) PQ7_NOEXCEPT;

/* Fetches rows first to last - 1 (counting from 1, unsigned: last equal to
 * first gives row first only, last below first every row from first on) of
 * the object's current command. *out receives the array (null when no row is
 * returned); the object owns it as with ExecuteAccountsCall. unused is not read.
 * Answers the number of records, or -1. */
PQ7_API int32_t get_accounts_record_set(pq7_handle_t handle, accounts_t** out, void* unused, uint32_t first,
                                        uint32_t last, char* err, int32_t errlen) PQ7_NOEXCEPT;

/* Inserts *record (an identity column is left out). Commits when autocommit
 * is on (the default). Answers 0, or -1 with the text in err (rolled back). */
PQ7_API int32_t create_accounts_record(pq7_handle_t handle, const accounts_t* record, char* err,
                                       int32_t errlen) PQ7_NOEXCEPT;

/* Writes *record into the rows that where_phrase selects (it carries its own
 * WHERE keyword; empty updates every row). Answers 0, or -1 (rolled back). */
PQ7_API int32_t update_accounts_record(pq7_handle_t handle, const accounts_t* record,
                                       const char* where_phrase, char* err, int32_t errlen) PQ7_NOEXCEPT;

/* Executes sql unchanged; answers the rows affected, or -1 (rolled back). */
PQ7_API int32_t delete_accounts_records(pq7_handle_t handle, const char* sql, char* err,
                                        int32_t errlen) PQ7_NOEXCEPT;

/* Releases a record array returned by a fetch on this object (the object
 * forgets it). Answers 0 (-1 for a null handle). */
PQ7_API int32_t free_accounts_record_set(pq7_handle_t handle, accounts_t* records) PQ7_NOEXCEPT;

/* Describes the columns of the object's current command in a new array of
 * count + 1 entries, owned by the caller until free_accounts_metadata.
 * Answers the number of columns, or -1. */
PQ7_API int32_t get_accounts_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                      int32_t errlen) PQ7_NOEXCEPT;

/* Releases an array from get_accounts_metadata; 0. */
PQ7_API int32_t free_accounts_metadata(pq7_handle_t handle, pq7_field_metadata_t* metadata) PQ7_NOEXCEPT;

/* Whether the write calls commit after executing (on after creation); 0. */
PQ7_API int32_t set_accounts_autocommit(pq7_handle_t handle, bool on) PQ7_NOEXCEPT;

/* Commits or rolls back the object's connection; 0 (also when not
 * connected), -1 when the client fails. */
PQ7_API int32_t commit_accounts(pq7_handle_t handle) PQ7_NOEXCEPT;
PQ7_API int32_t rollback_accounts(pq7_handle_t handle) PQ7_NOEXCEPT;

/* ---- CSession: records of session_t ---- */

/* Creates a Session object and connects it (with *connection, or with the
 * library's default connection when connection is null). sql: the query,
 * or null for "SELECT * FROM <table_name>"; table_name null gives "CSession".
 * Answers the handle, or 0 when the object cannot be made. A failed
 * connection still yields a handle: its data calls then answer -1 with the
 * connect error. The caller owns the object until FreeSessionClass. */
PQ7_API pq7_handle_t CreateSessionClass(const char* table_name, const pq7_connection_t* connection,
                                        const char* sql) PQ7_NOEXCEPT;

/* Makes call->sql the object's SQL, then runs call->op: ops 0 (fetch), 1 (update), 2 (delete), 3 (create) and
 * 5 (release). Op 0 answers the number of records (0 when none lies in the range, -1 on failure with the text
 * in call->error); call->records then points to call->record_count records of session_t, owned by the object:
 * valid until the next fetch on the object or until released (op 5 or free_session_record_set). Answers -1
 * for a null handle or call block. */
PQ7_API int32_t ExecuteSessionCall(pq7_handle_t handle, pq7_lib_call_t* call) PQ7_NOEXCEPT;

/* Destroys the object and disconnects it; 0 (also for a null handle), -1 on
 * failure. A record array the object still holds is NOT released: release
 * it first with free_session_record_set. */
PQ7_API int32_t FreeSessionClass(pq7_handle_t handle) PQ7_NOEXCEPT;

/* Makes sql the object's SQL and reads the first row of its result into
 * *record (zero-filled first). Answers 0, or -1 (no row, client error with
 * the text in err, or a failed connection with its text in err). */
PQ7_API int32_t get_session_record(pq7_handle_t handle, session_t* record, const char* sql, char* err,
                                   int32_t errlen) PQ7_NOEXCEPT;

/* Fetches rows first to last - 1 (counting from 1, unsigned: last equal to
 * first gives row first only, last below first every row from first on) of
 * the object's current command. *out receives the array (null when no row is
 * returned); the object owns it as with ExecuteSessionCall. unused is not read.
 * Answers the number of records, or -1. */
PQ7_API int32_t get_session_record_set(pq7_handle_t handle, session_t** out, void* unused, uint32_t first,
                                       uint32_t last, char* err, int32_t errlen) PQ7_NOEXCEPT;

/* Inserts *record (an identity column is left out). Commits when autocommit
 * is on (the default). Answers 0, or -1 with the text in err (rolled back). */
PQ7_API int32_t create_session_record(pq7_handle_t handle, const session_t* record, char* err,
                                      int32_t errlen) PQ7_NOEXCEPT;

/* Writes *record into the rows that where_phrase selects (it carries its own
 * WHERE keyword; empty updates every row). Answers 0, or -1 (rolled back). */
PQ7_API int32_t update_session_record(pq7_handle_t handle, const session_t* record, const char* where_phrase,
                                      char* err, int32_t errlen) PQ7_NOEXCEPT;

/* Executes sql unchanged; answers the rows affected, or -1 (rolled back). */
PQ7_API int32_t delete_session_records(pq7_handle_t handle, const char* sql, char* err,
                                       int32_t errlen) PQ7_NOEXCEPT;

/* Releases a record array returned by a fetch on this object (the object
 * forgets it). Answers 0 (-1 for a null handle). */
PQ7_API int32_t free_session_record_set(pq7_handle_t handle, session_t* records) PQ7_NOEXCEPT;

/* Describes the columns of the object's current command in a new array of
 * count + 1 entries, owned by the caller until free_session_metadata.
 * Answers the number of columns, or -1. */
PQ7_API int32_t get_session_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                     int32_t errlen) PQ7_NOEXCEPT;

/* Releases an array from get_session_metadata; 0. */
PQ7_API int32_t free_session_metadata(pq7_handle_t handle, pq7_field_metadata_t* metadata) PQ7_NOEXCEPT;

/* Whether the write calls commit after executing (on after creation); 0. */
PQ7_API int32_t set_session_autocommit(pq7_handle_t handle, bool on) PQ7_NOEXCEPT;

/* Commits or rolls back the object's connection; 0 (also when not
 * connected), -1 when the client fails. */
PQ7_API int32_t commit_session(pq7_handle_t handle) PQ7_NOEXCEPT;
PQ7_API int32_t rollback_session(pq7_handle_t handle) PQ7_NOEXCEPT;

/* ---- CProject: records of project_t ---- */

/* Creates a Project object and connects it (with *connection, or with the
 * library's default connection when connection is null). sql: the query,
 * or null for "SELECT * FROM <table_name>"; table_name null gives "CProject".
 * Answers the handle, or 0 when the object cannot be made. A failed
 * connection still yields a handle: its data calls then answer -1 with the
 * connect error. The caller owns the object until FreeProjectClass. */
PQ7_API pq7_handle_t CreateProjectClass(const char* table_name, const pq7_connection_t* connection,
                                        const char* sql) PQ7_NOEXCEPT;

/* Makes call->sql the object's SQL, then runs call->op: ops 0 (fetch), 1 (update), 2 (delete), 3 (create) and
 * 5 (release). Op 0 answers the number of records (0 when none lies in the range, -1 on failure with the text
 * in call->error); call->records then points to call->record_count records of project_t, owned by the object:
 * valid until the next fetch on the object or until released (op 5 or free_project_record_set). Answers -1
 * for a null handle or call block. */
PQ7_API int32_t ExecuteProjectCall(pq7_handle_t handle, pq7_lib_call_t* call) PQ7_NOEXCEPT;

/* Destroys the object and disconnects it; 0 (also for a null handle), -1 on
 * failure. A record array the object still holds is NOT released: release
 * it first with free_project_record_set. */
PQ7_API int32_t FreeProjectClass(pq7_handle_t handle) PQ7_NOEXCEPT;

/* Makes sql the object's SQL and reads the first row of its result into
 * *record (zero-filled first). Answers 0, or -1 (no row, client error with
 * the text in err, or a failed connection with its text in err). */
PQ7_API int32_t get_project_record(pq7_handle_t handle, project_t* record, const char* sql, char* err,
                                   int32_t errlen) PQ7_NOEXCEPT;

/* Fetches rows first to last - 1 (counting from 1, unsigned: last equal to
 * first gives row first only, last below first every row from first on) of
 * the object's current command. *out receives the array (null when no row is
 * returned); the object owns it as with ExecuteProjectCall. unused is not read.
 * Answers the number of records, or -1. */
PQ7_API int32_t get_project_record_set(pq7_handle_t handle, project_t** out, void* unused, uint32_t first,
                                       uint32_t last, char* err, int32_t errlen) PQ7_NOEXCEPT;

/* Inserts *record (an identity column is left out). Commits when autocommit
 * is on (the default). Answers 0, or -1 with the text in err (rolled back). */
PQ7_API int32_t create_project_record(pq7_handle_t handle, const project_t* record, char* err,
                                      int32_t errlen) PQ7_NOEXCEPT;

/* Writes *record into the rows that where_phrase selects (it carries its own
 * WHERE keyword; empty updates every row). Answers 0, or -1 (rolled back). */
PQ7_API int32_t update_project_record(pq7_handle_t handle, const project_t* record, const char* where_phrase,
                                      char* err, int32_t errlen) PQ7_NOEXCEPT;

/* Executes sql unchanged; answers the rows affected, or -1 (rolled back). */
PQ7_API int32_t delete_project_records(pq7_handle_t handle, const char* sql, char* err,
                                       int32_t errlen) PQ7_NOEXCEPT;

/* Releases a record array returned by a fetch on this object (the object
 * forgets it). Answers 0 (-1 for a null handle). */
PQ7_API int32_t free_project_record_set(pq7_handle_t handle, project_t* records) PQ7_NOEXCEPT;

/* Describes the columns of the object's current command in a new array of
 * count + 1 entries, owned by the caller until free_project_metadata.
 * Answers the number of columns, or -1. */
PQ7_API int32_t get_project_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                     int32_t errlen) PQ7_NOEXCEPT;

/* Releases an array from get_project_metadata; 0. */
PQ7_API int32_t free_project_metadata(pq7_handle_t handle, pq7_field_metadata_t* metadata) PQ7_NOEXCEPT;

/* Whether the write calls commit after executing (on after creation); 0. */
PQ7_API int32_t set_project_autocommit(pq7_handle_t handle, bool on) PQ7_NOEXCEPT;

/* Commits or rolls back the object's connection; 0 (also when not
 * connected), -1 when the client fails. */
PQ7_API int32_t commit_project(pq7_handle_t handle) PQ7_NOEXCEPT;
PQ7_API int32_t rollback_project(pq7_handle_t handle) PQ7_NOEXCEPT;

/* ---- CUserProject: records of userproject_t ---- */

/* Creates a UserProject object and connects it (with *connection, or with the
 * library's default connection when connection is null). sql: the query,
 * or null for "SELECT * FROM <table_name>"; table_name null gives "CUserProject".
 * Answers the handle, or 0 when the object cannot be made. A failed
 * connection still yields a handle: its data calls then answer -1 with the
 * connect error. The caller owns the object until FreeUserProjectClass. */
PQ7_API pq7_handle_t CreateUserProjectClass(const char* table_name, const pq7_connection_t* connection,
                                            const char* sql) PQ7_NOEXCEPT;

/* Makes call->sql the object's SQL, then runs call->op: ops 0 (fetch) and 5 (release); every other op answers
 * 0 and does nothing. Op 0 answers the number of records (0 when none lies in the range, -1 on failure with
 * the text in call->error); call->records then points to call->record_count records of userproject_t, owned
 * by the object: valid until the next fetch on the object or until released (op 5 or
 * free_userproject_record_set). Answers -1 for a null handle or call block. */
PQ7_API int32_t ExecuteUserProjectCall(pq7_handle_t handle, pq7_lib_call_t* call) PQ7_NOEXCEPT;

/* Destroys the object and disconnects it; 0 (also for a null handle), -1 on
 * failure. A record array the object still holds is NOT released: release
 * it first with free_userproject_record_set. */
PQ7_API int32_t FreeUserProjectClass(pq7_handle_t handle) PQ7_NOEXCEPT;

/* Makes sql the object's SQL and reads the first row of its result into
 * *record (zero-filled first). Answers 0, or -1 (no row, client error with
 * the text in err, or a failed connection with its text in err). */
PQ7_API int32_t get_userproject_record(pq7_handle_t handle, userproject_t* record, const char* sql, char* err,
                                       int32_t errlen) PQ7_NOEXCEPT;

/* Fetches rows first to last - 1 (counting from 1, unsigned: last equal to
 * first gives row first only, last below first every row from first on) of
 * the object's current command. *out receives the array (null when no row is
 * returned); the object owns it as with ExecuteUserProjectCall. unused is not read.
 * Answers the number of records, or -1. */
PQ7_API int32_t get_userproject_record_set(pq7_handle_t handle, userproject_t** out, void* unused,
                                           uint32_t first, uint32_t last, char* err,
                                           int32_t errlen) PQ7_NOEXCEPT;

/* Releases a record array returned by a fetch on this object (the object
 * forgets it). Answers 0 (-1 for a null handle). */
PQ7_API int32_t free_userproject_record_set(pq7_handle_t handle, userproject_t* records) PQ7_NOEXCEPT;

/* Describes the columns of the object's current command in a new array of
 * count + 1 entries, owned by the caller until free_userproject_metadata.
 * Answers the number of columns, or -1. */
PQ7_API int32_t get_userproject_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                         int32_t errlen) PQ7_NOEXCEPT;

/* Releases an array from get_userproject_metadata; 0. */
PQ7_API int32_t free_userproject_metadata(pq7_handle_t handle, pq7_field_metadata_t* metadata) PQ7_NOEXCEPT;

/* Whether the write calls commit after executing (on after creation); 0. */
PQ7_API int32_t set_userproject_autocommit(pq7_handle_t handle, bool on) PQ7_NOEXCEPT;

/* Commits or rolls back the object's connection; 0 (also when not
 * connected), -1 when the client fails. */
PQ7_API int32_t commit_userproject(pq7_handle_t handle) PQ7_NOEXCEPT;
PQ7_API int32_t rollback_userproject(pq7_handle_t handle) PQ7_NOEXCEPT;

#ifdef __cplusplus
} /* extern "C" */
#endif

PQ7_CHECK_SIZE(accounts_t, 224);
PQ7_CHECK_OFFSET(accounts_t, sz_UserID, 4);
PQ7_CHECK_OFFSET(accounts_t, sz_Password, 37);
PQ7_CHECK_OFFSET(accounts_t, d_DateCreated, 104);
PQ7_CHECK_OFFSET(accounts_t, i_Status, 144);
PQ7_CHECK_OFFSET(accounts_t, sz_EMail, 148);
PQ7_CHECK_OFFSET(accounts_t, b_Confirmed, 181);
PQ7_CHECK_OFFSET(accounts_t, sz_GUID, 182);
PQ7_CHECK_SIZE(session_t, 92);
PQ7_CHECK_OFFSET(session_t, sz_SID, 4);
PQ7_CHECK_OFFSET(session_t, d_DateCreated, 48);
PQ7_CHECK_OFFSET(session_t, b_Expired, 88);
PQ7_CHECK_SIZE(project_t, 272);
PQ7_CHECK_OFFSET(project_t, sz_SID, 4);
PQ7_CHECK_OFFSET(project_t, sz_DatabaseName, 45);
PQ7_CHECK_OFFSET(project_t, sz_ServiceName, 110);
PQ7_CHECK_OFFSET(project_t, sz_CodeVersion, 175);
PQ7_CHECK_OFFSET(project_t, i_Status, 184);
PQ7_CHECK_OFFSET(project_t, i_CodeType, 188);
PQ7_CHECK_OFFSET(project_t, d_DateCreated, 192);
PQ7_CHECK_OFFSET(project_t, d_DateProcessed, 232);
PQ7_CHECK_SIZE(userproject_t, 268);
PQ7_CHECK_OFFSET(userproject_t, sz_SID, 4);
PQ7_CHECK_OFFSET(userproject_t, sz_DatabaseName, 37);
PQ7_CHECK_OFFSET(userproject_t, sz_ServiceName, 70);
PQ7_CHECK_OFFSET(userproject_t, sz_CodeVersion, 135);
PQ7_CHECK_OFFSET(userproject_t, i_Status, 144);
PQ7_CHECK_OFFSET(userproject_t, i_CodeType, 148);
PQ7_CHECK_OFFSET(userproject_t, d_DateCreated, 152);
PQ7_CHECK_OFFSET(userproject_t, d_DateProcessed, 192);
PQ7_CHECK_OFFSET(userproject_t, sz_UserID, 232);

#endif /* PQ7_KESTRIN_H */
