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

/*
 * The functions below exist once per class, with the class's name in their
 * own names: CMDDatabases (rows of mddatabases_t), CMDTables (mdtables_t),
 * CMDViews (mdviews_t), CMDColumns (mdcolumns_t) and CMDPKeys (mdpkeys_t).
 * Each family is described once, with "<Class>" for the class name as in
 * CreateMDTablesClass and "<class>" for its lower-case stem as in
 * get_mdtables_record.
 *
 * Handles: a handle is the object's address as answered by
 * Create<Class>Class. Every function that takes one answers -1 for a null
 * handle, except Free<Class>Class, which answers 0.
 *
 * Transactions: a read (a fetch, a record, a column description) leaves no
 * transaction open on the object's connection: it neither keeps a snapshot
 * nor holds locks against other sessions once it has answered, and a failed
 * read does not spoil the next one.
 */

/* Create<Class>Class: makes an object and connects it (with *connection, or
 * with the library's default connection when connection is null). sql: the
 * query, or null for "SELECT * FROM <table_name>"; a null table_name gives
 * "C<Class>" (for example "CMDTables"). Answers the handle, or 0 when the
 * object cannot be made. A failed connection still yields a handle: its data
 * calls then answer -1 with the connect error. The caller owns the object
 * until Free<Class>Class. */
PQ7_API pq7_handle_t CreateMDDatabasesClass(const char* table_name, const pq7_connection_t* connection,
                                            const char* sql) PQ7_NOEXCEPT;
PQ7_API pq7_handle_t CreateMDTablesClass(const char* table_name, const pq7_connection_t* connection,
                                         const char* sql) PQ7_NOEXCEPT;
PQ7_API pq7_handle_t CreateMDViewsClass(const char* table_name, const pq7_connection_t* connection,
                                        const char* sql) PQ7_NOEXCEPT;
PQ7_API pq7_handle_t CreateMDColumnsClass(const char* table_name, const pq7_connection_t* connection,
                                          const char* sql) PQ7_NOEXCEPT;
PQ7_API pq7_handle_t CreateMDPKeysClass(const char* table_name, const pq7_connection_t* connection,
                                        const char* sql) PQ7_NOEXCEPT;

/* Execute<Class>Call: makes call->sql the object's SQL, then runs call->op:
 * ops 0 (fetch) and 5 (release); every other op answers 0 and does nothing.
 * Op 0 answers the number of records (0 when none lies in the range, -1 on
 * failure with the text in call->error, cut to its 511 characters);
 * call->records then points to call->record_count rows, owned by the object:
 * valid until the object's next fetch or until released (op 5 or
 * free_<class>_record_set). Answers -1 for a null call block. */
PQ7_API int32_t ExecuteMDDatabasesCall(pq7_handle_t handle, pq7_lib_call_t* call) PQ7_NOEXCEPT;
PQ7_API int32_t ExecuteMDTablesCall(pq7_handle_t handle, pq7_lib_call_t* call) PQ7_NOEXCEPT;
PQ7_API int32_t ExecuteMDViewsCall(pq7_handle_t handle, pq7_lib_call_t* call) PQ7_NOEXCEPT;
PQ7_API int32_t ExecuteMDColumnsCall(pq7_handle_t handle, pq7_lib_call_t* call) PQ7_NOEXCEPT;
PQ7_API int32_t ExecuteMDPKeysCall(pq7_handle_t handle, pq7_lib_call_t* call) PQ7_NOEXCEPT;

/* Free<Class>Class: destroys the object and disconnects it; 0 (also for a
 * null handle), -1 on failure. A record array the object still holds is NOT
 * released: release it first with free_<class>_record_set. */
PQ7_API int32_t FreeMDDatabasesClass(pq7_handle_t handle) PQ7_NOEXCEPT;
PQ7_API int32_t FreeMDTablesClass(pq7_handle_t handle) PQ7_NOEXCEPT;
PQ7_API int32_t FreeMDViewsClass(pq7_handle_t handle) PQ7_NOEXCEPT;
PQ7_API int32_t FreeMDColumnsClass(pq7_handle_t handle) PQ7_NOEXCEPT;
PQ7_API int32_t FreeMDPKeysClass(pq7_handle_t handle) PQ7_NOEXCEPT;

/* get_<class>_record: makes sql the object's SQL and reads the first row of
 * its result into *record (zero-filled first). Answers 0, or -1: no row
 * (nothing in err), a client error (its text in err, cut only to errlen) or
 * a failed connection (the connect's text in err). */
PQ7_API int32_t get_mddatabases_record(pq7_handle_t handle, mddatabases_t* record, const char* sql, char* err,
                                       int32_t errlen) PQ7_NOEXCEPT;
PQ7_API int32_t get_mdtables_record(pq7_handle_t handle, mdtables_t* record, const char* sql, char* err,
                                    int32_t errlen) PQ7_NOEXCEPT;
PQ7_API int32_t get_mdviews_record(pq7_handle_t handle, mdviews_t* record, const char* sql, char* err,
                                   int32_t errlen) PQ7_NOEXCEPT;
PQ7_API int32_t get_mdcolumns_record(pq7_handle_t handle, mdcolumns_t* record, const char* sql, char* err,
                                     int32_t errlen) PQ7_NOEXCEPT;
PQ7_API int32_t get_mdpkeys_record(pq7_handle_t handle, mdpkeys_t* record, const char* sql, char* err,
                                   int32_t errlen) PQ7_NOEXCEPT;

/* get_<class>_record_set: fetches rows first to last - 1 (counting from 1,
 * unsigned: last equal to first gives row first only, last below first every
 * row from first on) of the object's current command. *out receives the
 * array (null when no row is returned); the object owns it as with
 * Execute<Class>Call. unused is not read. Answers the number of records, or
 * -1 with the text in err as for get_<class>_record. */
PQ7_API int32_t get_mddatabases_record_set(pq7_handle_t handle, mddatabases_t** out, void* unused,
                                           uint32_t first, uint32_t last, char* err,
                                           int32_t errlen) PQ7_NOEXCEPT;
PQ7_API int32_t get_mdtables_record_set(pq7_handle_t handle, mdtables_t** out, void* unused, uint32_t first,
                                        uint32_t last, char* err, int32_t errlen) PQ7_NOEXCEPT;
PQ7_API int32_t get_mdviews_record_set(pq7_handle_t handle, mdviews_t** out, void* unused, uint32_t first,
                                       uint32_t last, char* err, int32_t errlen) PQ7_NOEXCEPT;
PQ7_API int32_t get_mdcolumns_record_set(pq7_handle_t handle, mdcolumns_t** out, void* unused, uint32_t first,
                                         uint32_t last, char* err, int32_t errlen) PQ7_NOEXCEPT;
PQ7_API int32_t get_mdpkeys_record_set(pq7_handle_t handle, mdpkeys_t** out, void* unused, uint32_t first,
                                       uint32_t last, char* err, int32_t errlen) PQ7_NOEXCEPT;

/* free_<class>_record_set: releases a record array returned by a fetch on
 * this object (the object forgets it). Answers 0. */
PQ7_API int32_t free_mddatabases_record_set(pq7_handle_t handle, mddatabases_t* records) PQ7_NOEXCEPT;
PQ7_API int32_t free_mdtables_record_set(pq7_handle_t handle, mdtables_t* records) PQ7_NOEXCEPT;
PQ7_API int32_t free_mdviews_record_set(pq7_handle_t handle, mdviews_t* records) PQ7_NOEXCEPT;
PQ7_API int32_t free_mdcolumns_record_set(pq7_handle_t handle, mdcolumns_t* records) PQ7_NOEXCEPT;
PQ7_API int32_t free_mdpkeys_record_set(pq7_handle_t handle, mdpkeys_t* records) PQ7_NOEXCEPT;

/* get_<class>_metadata: describes the columns of the object's current
 * command in a new array of count + 1 entries, owned by the caller until
 * free_<class>_metadata. Answers the number of columns, or -1 with the text
 * in err as for get_<class>_record. */
PQ7_API int32_t get_mddatabases_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                         int32_t errlen) PQ7_NOEXCEPT;
PQ7_API int32_t get_mdtables_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                      int32_t errlen) PQ7_NOEXCEPT;
PQ7_API int32_t get_mdviews_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                     int32_t errlen) PQ7_NOEXCEPT;
PQ7_API int32_t get_mdcolumns_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                       int32_t errlen) PQ7_NOEXCEPT;
PQ7_API int32_t get_mdpkeys_metadata(pq7_handle_t handle, pq7_field_metadata_t** out, char* err,
                                     int32_t errlen) PQ7_NOEXCEPT;

/* free_<class>_metadata: releases an array from get_<class>_metadata; 0. */
PQ7_API int32_t free_mddatabases_metadata(pq7_handle_t handle, pq7_field_metadata_t* metadata) PQ7_NOEXCEPT;
PQ7_API int32_t free_mdtables_metadata(pq7_handle_t handle, pq7_field_metadata_t* metadata) PQ7_NOEXCEPT;
PQ7_API int32_t free_mdviews_metadata(pq7_handle_t handle, pq7_field_metadata_t* metadata) PQ7_NOEXCEPT;
PQ7_API int32_t free_mdcolumns_metadata(pq7_handle_t handle, pq7_field_metadata_t* metadata) PQ7_NOEXCEPT;
PQ7_API int32_t free_mdpkeys_metadata(pq7_handle_t handle, pq7_field_metadata_t* metadata) PQ7_NOEXCEPT;

/* set_<class>_autocommit: stores whether write calls commit after executing
 * (on after creation); the metadata classes make no write calls. 0. */
PQ7_API int32_t set_mddatabases_autocommit(pq7_handle_t handle, bool on) PQ7_NOEXCEPT;
PQ7_API int32_t set_mdtables_autocommit(pq7_handle_t handle, bool on) PQ7_NOEXCEPT;
PQ7_API int32_t set_mdviews_autocommit(pq7_handle_t handle, bool on) PQ7_NOEXCEPT;
PQ7_API int32_t set_mdcolumns_autocommit(pq7_handle_t handle, bool on) PQ7_NOEXCEPT;
PQ7_API int32_t set_mdpkeys_autocommit(pq7_handle_t handle, bool on) PQ7_NOEXCEPT;

/* commit_<class>, rollback_<class>: commit or roll back the object's
 * connection; 0 (also when not connected), -1 when the client fails. */
PQ7_API int32_t commit_mddatabases(pq7_handle_t handle) PQ7_NOEXCEPT;
PQ7_API int32_t rollback_mddatabases(pq7_handle_t handle) PQ7_NOEXCEPT;
PQ7_API int32_t commit_mdtables(pq7_handle_t handle) PQ7_NOEXCEPT;
PQ7_API int32_t rollback_mdtables(pq7_handle_t handle) PQ7_NOEXCEPT;
PQ7_API int32_t commit_mdviews(pq7_handle_t handle) PQ7_NOEXCEPT;
PQ7_API int32_t rollback_mdviews(pq7_handle_t handle) PQ7_NOEXCEPT;
PQ7_API int32_t commit_mdcolumns(pq7_handle_t handle) PQ7_NOEXCEPT;
PQ7_API int32_t rollback_mdcolumns(pq7_handle_t handle) PQ7_NOEXCEPT;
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
