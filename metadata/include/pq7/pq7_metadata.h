/*
 * Pq7Metadata: the metadata library. It runs a caller's catalog query on a
 * connection and returns every result row as a fixed-size record whose
 * members are filled from the result columns of the same names
 * (DATABASE_NAME, OWNER, TABLE_NAME, ...): columns the result lacks stay
 * empty (texts) or 0 (integers), extra columns are ignored, longer texts are
 * cut to their member's width minus 1.
 *
 * Calling protocol:
 *   1. pq7_init_lib with the connection to query (pq7_runtime.h);
 *   2. Create...Class(name, NULL, NULL): the object connects now;
 *   3. zero a pq7_lib_call_t, put the query into sql, op 0, first_row 1 and
 *      last_row 0x7fff (or 0 for every row);
 *   4. Execute...Call: the number of rows, records -> record_count rows;
 *      -1 with the text in error (empty when the query gave no row);
 *   5. read the rows at records, one row size apart;
 *   6. release the array with free_..._record_set (or op 5 on the block);
 *   7. Free...Class.
 *
 * Ownership: the caller owns every block it passes; a record array belongs to
 * the object that fetched it and stays valid until that object's next fetch
 * or until the caller releases it; freeing the object does NOT release it, so
 * release it before freeing the object. Objects belong to the caller from
 * Create...Class to Free...Class. No function lets an exception escape.
 */
#ifndef PQ7_METADATA_H
#define PQ7_METADATA_H

#include "pq7/pq7_runtime.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A database name and its owner (133 bytes). */
typedef struct mddatabases_t {
  char DATABASE_NAME[129];
  char OWNER[4]; /* at most 3 characters */
} mddatabases_t;

/* A table name and its table type (140 bytes). */
typedef struct mdtables_t {
  char TABLE_NAME[129];
  char TABLE_TYPE[11];
} mdtables_t;

/* A view (398 bytes). */
typedef struct mdviews_t {
  char DATABASE_NAME[129];
  char OWNER[129];
  char TABLE_NAME[129];
  char CHECK_OPTION[8];
  char IS_UPDATABLE[3]; /* at most 2 characters */
} mdviews_t;

/* A column of a table or view (656 bytes). */
typedef struct mdcolumns_t {
  char DATABASE_NAME[129];
  char OWNER[129];
  char TABLE_NAME[129];
  char COLUMN_NAME[129];
  int32_t ORDINAL_POSITION;
  char DATA_TYPE[129];
  /* 3 fill bytes, zero */
  int32_t CHARACTER_MAXIMUM_LENGTH;
} mdcolumns_t;

/* One column of a table's primary key (645 bytes). */
typedef struct mdpkeys_t {
  char DATABASE_NAME[129];
  char OWNER[129];
  char TABLE_NAME[129];
  char KEY_NAME[129];
  char COLUMN_NAME[129];
} mdpkeys_t;

/* ---- CMDDatabases: rows of mddatabases_t ---- */

/* Creates a MDDatabases object and connects it (with *connection, or with the
 * library's default connection when connection is null). sql: the query,
 * or null for "SELECT * FROM <table_name>"; table_name null gives "CMDDatabases".
 * Answers the handle, or 0 when the object cannot be made. A failed
 * connection still yields a handle: its data calls then answer -1 with the
 * connect error. The caller owns the object until FreeMDDatabasesClass. */
PQ7_API pq7_handle_t CreateMDDatabasesClass(const char* table_name, const pq7_connection_t* connection,
                                    const char* sql) PQ7_NOEXCEPT;

/* Makes call->sql the object's SQL, then runs call->op: ops 0 (fetch) and 5 (release); every other op answers 0 and does nothing.
 * Op 0 answers the number of records (0 when none lies in the range, -1 on
 * failure with the text in call->error); call->records then points to
 * call->record_count records of mddatabases_t, owned by the object: valid until
 * the next fetch on the object or until released (op 5 or
 * free_mddatabases_record_set). Answers -1 for a null handle or call block. */
PQ7_API int32_t ExecuteMDDatabasesCall(pq7_handle_t handle, pq7_lib_call_t* call) PQ7_NOEXCEPT;

/* Destroys the object and disconnects it; 0 (also for a null handle), -1 on
 * failure. A record array the object still holds is NOT released: release
 * it first with free_mddatabases_record_set. */
PQ7_API int32_t FreeMDDatabasesClass(pq7_handle_t handle) PQ7_NOEXCEPT;

/* Makes sql the object's SQL and reads the first row of its result into
 * *record (zero-filled first). Answers 0, or -1 (no row, client error with
 * the text in err, or a failed connection with its text in err). */
PQ7_API int32_t get_mddatabases_record(pq7_handle_t handle, mddatabases_t* record, const char* sql, char* err,
                                int32_t errlen) PQ7_NOEXCEPT;

/* Fetches rows first to last - 1 (counting from 1, unsigned: last equal to
 * first gives row first only, last below first every row from first on) of
 * the object's current command. *out receives the array (null when no row is
 * returned); the object owns it as with ExecuteMDDatabasesCall. unused is not read.
 * Answers the number of records, or -1. */
PQ7_API int32_t get_mddatabases_record_set(pq7_handle_t handle, mddatabases_t** out, void* unused,
                                    uint32_t first, uint32_t last, char* err,
                                    int32_t errlen) PQ7_NOEXCEPT;

/* Releases a record array returned by a fetch on this object (the object
 * forgets it). Answers 0 (-1 for a null handle). */
PQ7_API int32_t free_mddatabases_record_set(pq7_handle_t handle, mddatabases_t* records) PQ7_NOEXCEPT;

/* Describes the columns of the object's current command in a new array of
 * count + 1 entries, owned by the caller until free_mddatabases_metadata.
 * Answers the number of columns, or -1. */
PQ7_API int32_t get_mddatabases_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                  int32_t errlen) PQ7_NOEXCEPT;

/* Releases an array from get_mddatabases_metadata; 0. */
PQ7_API int32_t free_mddatabases_metadata(pq7_handle_t handle,
                                   pq7_field_metadata_t* metadata) PQ7_NOEXCEPT;

/* Whether the write calls commit after executing (on after creation); 0. */
PQ7_API int32_t set_mddatabases_autocommit(pq7_handle_t handle, bool on) PQ7_NOEXCEPT;

/* Commits or rolls back the object's connection; 0 (also when not
 * connected), -1 when the client fails. */
PQ7_API int32_t commit_mddatabases(pq7_handle_t handle) PQ7_NOEXCEPT;
PQ7_API int32_t rollback_mddatabases(pq7_handle_t handle) PQ7_NOEXCEPT;

/* ---- CMDTables: rows of mdtables_t ---- */

/* Creates a MDTables object and connects it (with *connection, or with the
 * library's default connection when connection is null). sql: the query,
 * or null for "SELECT * FROM <table_name>"; table_name null gives "CMDTables".
 * Answers the handle, or 0 when the object cannot be made. A failed
 * connection still yields a handle: its data calls then answer -1 with the
 * connect error. The caller owns the object until FreeMDTablesClass. */
PQ7_API pq7_handle_t CreateMDTablesClass(const char* table_name, const pq7_connection_t* connection,
                                    const char* sql) PQ7_NOEXCEPT;

/* Makes call->sql the object's SQL, then runs call->op: ops 0 (fetch) and 5 (release); every other op answers 0 and does nothing.
 * Op 0 answers the number of records (0 when none lies in the range, -1 on
 * failure with the text in call->error); call->records then points to
 * call->record_count records of mdtables_t, owned by the object: valid until
 * the next fetch on the object or until released (op 5 or
 * free_mdtables_record_set). Answers -1 for a null handle or call block. */
PQ7_API int32_t ExecuteMDTablesCall(pq7_handle_t handle, pq7_lib_call_t* call) PQ7_NOEXCEPT;

/* Destroys the object and disconnects it; 0 (also for a null handle), -1 on
 * failure. A record array the object still holds is NOT released: release
 * it first with free_mdtables_record_set. */
PQ7_API int32_t FreeMDTablesClass(pq7_handle_t handle) PQ7_NOEXCEPT;

/* Makes sql the object's SQL and reads the first row of its result into
 * *record (zero-filled first). Answers 0, or -1 (no row, client error with
 * the text in err, or a failed connection with its text in err). */
PQ7_API int32_t get_mdtables_record(pq7_handle_t handle, mdtables_t* record, const char* sql, char* err,
                                int32_t errlen) PQ7_NOEXCEPT;

/* Fetches rows first to last - 1 (counting from 1, unsigned: last equal to
 * first gives row first only, last below first every row from first on) of
 * the object's current command. *out receives the array (null when no row is
 * returned); the object owns it as with ExecuteMDTablesCall. unused is not read.
 * Answers the number of records, or -1. */
PQ7_API int32_t get_mdtables_record_set(pq7_handle_t handle, mdtables_t** out, void* unused,
                                    uint32_t first, uint32_t last, char* err,
                                    int32_t errlen) PQ7_NOEXCEPT;

/* Releases a record array returned by a fetch on this object (the object
 * forgets it). Answers 0 (-1 for a null handle). */
PQ7_API int32_t free_mdtables_record_set(pq7_handle_t handle, mdtables_t* records) PQ7_NOEXCEPT;

/* Describes the columns of the object's current command in a new array of
 * count + 1 entries, owned by the caller until free_mdtables_metadata.
 * Answers the number of columns, or -1. */
PQ7_API int32_t get_mdtables_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                  int32_t errlen) PQ7_NOEXCEPT;

/* Releases an array from get_mdtables_metadata; 0. */
PQ7_API int32_t free_mdtables_metadata(pq7_handle_t handle,
                                   pq7_field_metadata_t* metadata) PQ7_NOEXCEPT;

/* Whether the write calls commit after executing (on after creation); 0. */
PQ7_API int32_t set_mdtables_autocommit(pq7_handle_t handle, bool on) PQ7_NOEXCEPT;

/* Commits or rolls back the object's connection; 0 (also when not
 * connected), -1 when the client fails. */
PQ7_API int32_t commit_mdtables(pq7_handle_t handle) PQ7_NOEXCEPT;
PQ7_API int32_t rollback_mdtables(pq7_handle_t handle) PQ7_NOEXCEPT;

/* ---- CMDViews: rows of mdviews_t ---- */

/* Creates a MDViews object and connects it (with *connection, or with the
 * library's default connection when connection is null). sql: the query,
 * or null for "SELECT * FROM <table_name>"; table_name null gives "CMDViews".
 * Answers the handle, or 0 when the object cannot be made. A failed
 * connection still yields a handle: its data calls then answer -1 with the
 * connect error. The caller owns the object until FreeMDViewsClass. */
PQ7_API pq7_handle_t CreateMDViewsClass(const char* table_name, const pq7_connection_t* connection,
                                    const char* sql) PQ7_NOEXCEPT;

/* Makes call->sql the object's SQL, then runs call->op: ops 0 (fetch) and 5 (release); every other op answers 0 and does nothing.
 * Op 0 answers the number of records (0 when none lies in the range, -1 on
 * failure with the text in call->error); call->records then points to
 * call->record_count records of mdviews_t, owned by the object: valid until
 * the next fetch on the object or until released (op 5 or
 * free_mdviews_record_set). Answers -1 for a null handle or call block. */
PQ7_API int32_t ExecuteMDViewsCall(pq7_handle_t handle, pq7_lib_call_t* call) PQ7_NOEXCEPT;

/* Destroys the object and disconnects it; 0 (also for a null handle), -1 on
 * failure. A record array the object still holds is NOT released: release
 * it first with free_mdviews_record_set. */
PQ7_API int32_t FreeMDViewsClass(pq7_handle_t handle) PQ7_NOEXCEPT;

/* Makes sql the object's SQL and reads the first row of its result into
 * *record (zero-filled first). Answers 0, or -1 (no row, client error with
 * the text in err, or a failed connection with its text in err). */
PQ7_API int32_t get_mdviews_record(pq7_handle_t handle, mdviews_t* record, const char* sql, char* err,
                                int32_t errlen) PQ7_NOEXCEPT;

/* Fetches rows first to last - 1 (counting from 1, unsigned: last equal to
 * first gives row first only, last below first every row from first on) of
 * the object's current command. *out receives the array (null when no row is
 * returned); the object owns it as with ExecuteMDViewsCall. unused is not read.
 * Answers the number of records, or -1. */
PQ7_API int32_t get_mdviews_record_set(pq7_handle_t handle, mdviews_t** out, void* unused,
                                    uint32_t first, uint32_t last, char* err,
                                    int32_t errlen) PQ7_NOEXCEPT;

/* Releases a record array returned by a fetch on this object (the object
 * forgets it). Answers 0 (-1 for a null handle). */
PQ7_API int32_t free_mdviews_record_set(pq7_handle_t handle, mdviews_t* records) PQ7_NOEXCEPT;

/* Describes the columns of the object's current command in a new array of
 * count + 1 entries, owned by the caller until free_mdviews_metadata.
 * Answers the number of columns, or -1. */
PQ7_API int32_t get_mdviews_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                  int32_t errlen) PQ7_NOEXCEPT;

/* Releases an array from get_mdviews_metadata; 0. */
PQ7_API int32_t free_mdviews_metadata(pq7_handle_t handle,
                                   pq7_field_metadata_t* metadata) PQ7_NOEXCEPT;

/* Whether the write calls commit after executing (on after creation); 0. */
PQ7_API int32_t set_mdviews_autocommit(pq7_handle_t handle, bool on) PQ7_NOEXCEPT;

/* Commits or rolls back the object's connection; 0 (also when not
 * connected), -1 when the client fails. */
PQ7_API int32_t commit_mdviews(pq7_handle_t handle) PQ7_NOEXCEPT;
PQ7_API int32_t rollback_mdviews(pq7_handle_t handle) PQ7_NOEXCEPT;

/* ---- CMDColumns: rows of mdcolumns_t ---- */

/* Creates a MDColumns object and connects it (with *connection, or with the
 * library's default connection when connection is null). sql: the query,
 * or null for "SELECT * FROM <table_name>"; table_name null gives "CMDColumns".
 * Answers the handle, or 0 when the object cannot be made. A failed
 * connection still yields a handle: its data calls then answer -1 with the
 * connect error. The caller owns the object until FreeMDColumnsClass. */
PQ7_API pq7_handle_t CreateMDColumnsClass(const char* table_name, const pq7_connection_t* connection,
                                    const char* sql) PQ7_NOEXCEPT;

/* Makes call->sql the object's SQL, then runs call->op: ops 0 (fetch) and 5 (release); every other op answers 0 and does nothing.
 * Op 0 answers the number of records (0 when none lies in the range, -1 on
 * failure with the text in call->error); call->records then points to
 * call->record_count records of mdcolumns_t, owned by the object: valid until
 * the next fetch on the object or until released (op 5 or
 * free_mdcolumns_record_set). Answers -1 for a null handle or call block. */
PQ7_API int32_t ExecuteMDColumnsCall(pq7_handle_t handle, pq7_lib_call_t* call) PQ7_NOEXCEPT;

/* Destroys the object and disconnects it; 0 (also for a null handle), -1 on
 * failure. A record array the object still holds is NOT released: release
 * it first with free_mdcolumns_record_set. */
PQ7_API int32_t FreeMDColumnsClass(pq7_handle_t handle) PQ7_NOEXCEPT;

/* Makes sql the object's SQL and reads the first row of its result into
 * *record (zero-filled first). Answers 0, or -1 (no row, client error with
 * the text in err, or a failed connection with its text in err). */
PQ7_API int32_t get_mdcolumns_record(pq7_handle_t handle, mdcolumns_t* record, const char* sql, char* err,
                                int32_t errlen) PQ7_NOEXCEPT;

/* Fetches rows first to last - 1 (counting from 1, unsigned: last equal to
 * first gives row first only, last below first every row from first on) of
 * the object's current command. *out receives the array (null when no row is
 * returned); the object owns it as with ExecuteMDColumnsCall. unused is not read.
 * Answers the number of records, or -1. */
PQ7_API int32_t get_mdcolumns_record_set(pq7_handle_t handle, mdcolumns_t** out, void* unused,
                                    uint32_t first, uint32_t last, char* err,
                                    int32_t errlen) PQ7_NOEXCEPT;

/* Releases a record array returned by a fetch on this object (the object
 * forgets it). Answers 0 (-1 for a null handle). */
PQ7_API int32_t free_mdcolumns_record_set(pq7_handle_t handle, mdcolumns_t* records) PQ7_NOEXCEPT;

/* Describes the columns of the object's current command in a new array of
 * count + 1 entries, owned by the caller until free_mdcolumns_metadata.
 * Answers the number of columns, or -1. */
PQ7_API int32_t get_mdcolumns_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                  int32_t errlen) PQ7_NOEXCEPT;

/* Releases an array from get_mdcolumns_metadata; 0. */
PQ7_API int32_t free_mdcolumns_metadata(pq7_handle_t handle,
                                   pq7_field_metadata_t* metadata) PQ7_NOEXCEPT;

/* Whether the write calls commit after executing (on after creation); 0. */
PQ7_API int32_t set_mdcolumns_autocommit(pq7_handle_t handle, bool on) PQ7_NOEXCEPT;

/* Commits or rolls back the object's connection; 0 (also when not
 * connected), -1 when the client fails. */
PQ7_API int32_t commit_mdcolumns(pq7_handle_t handle) PQ7_NOEXCEPT;
PQ7_API int32_t rollback_mdcolumns(pq7_handle_t handle) PQ7_NOEXCEPT;

/* ---- CMDPKeys: rows of mdpkeys_t ---- */

/* Creates a MDPKeys object and connects it (with *connection, or with the
 * library's default connection when connection is null). sql: the query,
 * or null for "SELECT * FROM <table_name>"; table_name null gives "CMDPKeys".
 * Answers the handle, or 0 when the object cannot be made. A failed
 * connection still yields a handle: its data calls then answer -1 with the
 * connect error. The caller owns the object until FreeMDPKeysClass. */
PQ7_API pq7_handle_t CreateMDPKeysClass(const char* table_name, const pq7_connection_t* connection,
                                    const char* sql) PQ7_NOEXCEPT;

/* Makes call->sql the object's SQL, then runs call->op: ops 0 (fetch) and 5 (release); every other op answers 0 and does nothing.
 * Op 0 answers the number of records (0 when none lies in the range, -1 on
 * failure with the text in call->error); call->records then points to
 * call->record_count records of mdpkeys_t, owned by the object: valid until
 * the next fetch on the object or until released (op 5 or
 * free_mdpkeys_record_set). Answers -1 for a null handle or call block. */
PQ7_API int32_t ExecuteMDPKeysCall(pq7_handle_t handle, pq7_lib_call_t* call) PQ7_NOEXCEPT;

/* Destroys the object and disconnects it; 0 (also for a null handle), -1 on
 * failure. A record array the object still holds is NOT released: release
 * it first with free_mdpkeys_record_set. */
PQ7_API int32_t FreeMDPKeysClass(pq7_handle_t handle) PQ7_NOEXCEPT;

/* Makes sql the object's SQL and reads the first row of its result into
 * *record (zero-filled first). Answers 0, or -1 (no row, client error with
 * the text in err, or a failed connection with its text in err). */
PQ7_API int32_t get_mdpkeys_record(pq7_handle_t handle, mdpkeys_t* record, const char* sql, char* err,
                                int32_t errlen) PQ7_NOEXCEPT;

/* Fetches rows first to last - 1 (counting from 1, unsigned: last equal to
 * first gives row first only, last below first every row from first on) of
 * the object's current command. *out receives the array (null when no row is
 * returned); the object owns it as with ExecuteMDPKeysCall. unused is not read.
 * Answers the number of records, or -1. */
PQ7_API int32_t get_mdpkeys_record_set(pq7_handle_t handle, mdpkeys_t** out, void* unused,
                                    uint32_t first, uint32_t last, char* err,
                                    int32_t errlen) PQ7_NOEXCEPT;

/* Releases a record array returned by a fetch on this object (the object
 * forgets it). Answers 0 (-1 for a null handle). */
PQ7_API int32_t free_mdpkeys_record_set(pq7_handle_t handle, mdpkeys_t* records) PQ7_NOEXCEPT;

/* Describes the columns of the object's current command in a new array of
 * count + 1 entries, owned by the caller until free_mdpkeys_metadata.
 * Answers the number of columns, or -1. */
PQ7_API int32_t get_mdpkeys_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                  int32_t errlen) PQ7_NOEXCEPT;

/* Releases an array from get_mdpkeys_metadata; 0. */
PQ7_API int32_t free_mdpkeys_metadata(pq7_handle_t handle,
                                   pq7_field_metadata_t* metadata) PQ7_NOEXCEPT;

/* Whether the write calls commit after executing (on after creation); 0. */
PQ7_API int32_t set_mdpkeys_autocommit(pq7_handle_t handle, bool on) PQ7_NOEXCEPT;

/* Commits or rolls back the object's connection; 0 (also when not
 * connected), -1 when the client fails. */
PQ7_API int32_t commit_mdpkeys(pq7_handle_t handle) PQ7_NOEXCEPT;
PQ7_API int32_t rollback_mdpkeys(pq7_handle_t handle) PQ7_NOEXCEPT;

#ifdef __cplusplus
} /* extern "C" */
#endif

PQ7_CHECK_SIZE(mddatabases_t, 133);
PQ7_CHECK_OFFSET(mddatabases_t, OWNER, 129);
PQ7_CHECK_SIZE(mdtables_t, 140);
PQ7_CHECK_OFFSET(mdtables_t, TABLE_TYPE, 129);
PQ7_CHECK_SIZE(mdviews_t, 398);
PQ7_CHECK_OFFSET(mdviews_t, OWNER, 129);
PQ7_CHECK_OFFSET(mdviews_t, TABLE_NAME, 258);
PQ7_CHECK_OFFSET(mdviews_t, CHECK_OPTION, 387);
PQ7_CHECK_OFFSET(mdviews_t, IS_UPDATABLE, 395);
PQ7_CHECK_SIZE(mdcolumns_t, 656);
PQ7_CHECK_OFFSET(mdcolumns_t, OWNER, 129);
PQ7_CHECK_OFFSET(mdcolumns_t, TABLE_NAME, 258);
PQ7_CHECK_OFFSET(mdcolumns_t, COLUMN_NAME, 387);
PQ7_CHECK_OFFSET(mdcolumns_t, ORDINAL_POSITION, 516);
PQ7_CHECK_OFFSET(mdcolumns_t, DATA_TYPE, 520);
PQ7_CHECK_OFFSET(mdcolumns_t, CHARACTER_MAXIMUM_LENGTH, 652);
PQ7_CHECK_SIZE(mdpkeys_t, 645);
PQ7_CHECK_OFFSET(mdpkeys_t, OWNER, 129);
PQ7_CHECK_OFFSET(mdpkeys_t, TABLE_NAME, 258);
PQ7_CHECK_OFFSET(mdpkeys_t, KEY_NAME, 387);
PQ7_CHECK_OFFSET(mdpkeys_t, COLUMN_NAME, 516);

#endif /* PQ7_METADATA_H */
