/*
 * The metadata library through its C header, with the calling protocol of
 * the desktop program: pq7_init_lib, create, execute (op 0), read rows at the
 * row stride, release, free. Runs real catalog queries against PostgreSQL,
 * MariaDB and the SQLite ODBC source (whichever the environment names; with
 * QUILLMAR_REQUIRE_DB=1 a missing one fails), on tables, a view and keys that
 * it creates under names unique to this run.
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "pq7/pq7_metadata.h"

/* Counts passed and failed checks and turns them into the exit code, so one failed check never
   stops the run. For each configured server, the fixture objects are created first, then the
   checks run one after another, and the objects are dropped at the end. A check builds catalog SQL
   for its server, puts it into a call block, runs the block through a handle and compares the rows
   with the known fixtures. The library's connection settings are shared by all checks, so the
   check that points them at a closed port runs last and the settings are restored before the
   cleanup. */
static int g_passed;
static int g_failed;
/* Label for the failure lines. run_server sets it before its first check, so a failure can be
   traced to one server although the same checks run for several. */
static const char* g_server = "";

/* Counts the result and returns in both cases. The callers go on after a failure, which is why
   they test pointers and counts again before they read rows. */
static void check(int ok, const char* text, int line) {
  if (ok) {
    ++g_passed;
  } else {
    ++g_failed;
    printf("FAILED [%s] line %d: %s\n", g_server, line, text);
  }
}
/* The comparison with 0 lets the condition be any scalar, and the stringized condition is what the
   failure line shows. */
#define CHECK(condition) check((condition) != 0, #condition, __LINE__)
/* Both arguments are evaluated once and kept in locals, so an argument with a call in it is not
   run again for the second message. The do-while makes the macro one statement, which the unbraced
   if lines further down rely on. */
#define CHECK_TEXT(actual, expected)                                 \
  do {                                                               \
    const char* a_ = (actual);                                       \
    const char* e_ = (expected);                                     \
    int same_ = strcmp(a_, e_) == 0;                                 \
    check(same_, #actual " == " #expected, __LINE__);                \
    if (!same_) printf("    got \"%s\", expected \"%s\"\n", a_, e_); \
  } while (0)

/* main prints the numeric value for a server that is not set up, so the order here decides the
   number shown: 0, 1 or 2. */
enum server_kind { POSTGRES, MARIADB, SQLITE };

/* Filled by server_from_env. The checks use kind to pick the SQL and the expected values, and
   database to compare with what the catalog answers. */
struct server {
  enum server_kind kind;
  const char* name;
  pq7_connection_t connection;
  char database[129]; /* the DATABASE_NAME the catalog gives */
};

/* Names of this run's fixture objects. */
static char g_t1[80], g_t2[80], g_v1[80], g_prefix[40];

/* An empty variable counts as unset, so callers need only a NULL test. */
static const char* env(const char* name) {
  const char* value = getenv(name);
  return value && *value ? value : NULL;
}

/* Answers 1 when the environment describes this server and 0 when it does not. The block is zeroed
   first, so members that a kind does not use, such as the ODBC user and password, stay empty. */
static int server_from_env(enum server_kind kind, struct server* out) {
  memset(out, 0, sizeof *out);
  out->kind = kind;
  if (kind == POSTGRES || kind == MARIADB) {
    const char* p = kind == POSTGRES ? "QUILLMAR_PG_" : "QUILLMAR_MYSQL_";
    char name[64];
    const char *host, *port, *db, *user, *password;
    snprintf(name, sizeof name, "%sPORT", p);
    port = env(name);
    /* The port alone decides whether a network server is configured. The host falls back to the
       local machine, while database, user and password fall back to empty text. */
    if (!port) return 0;
    snprintf(name, sizeof name, "%sHOST", p);
    host = env(name) ? env(name) : "127.0.0.1";
    snprintf(name, sizeof name, "%sDB", p);
    db = env(name) ? env(name) : "";
    snprintf(name, sizeof name, "%sUSER", p);
    user = env(name) ? env(name) : "";
    snprintf(name, sizeof name, "%sPASSWORD", p);
    password = env(name) ? env(name) : "";
    snprintf(out->connection.db_string, sizeof out->connection.db_string, "%s:%s@%s", host, port, db);
    snprintf(out->connection.user_id, sizeof out->connection.user_id, "%s", user);
    snprintf(out->connection.password, sizeof out->connection.password, "%s", password);
    out->connection.client = kind == POSTGRES ? PQ7_CLIENT_POSTGRESQL : PQ7_CLIENT_MYSQL;
    snprintf(out->database, sizeof out->database, "%s", db);
    out->name = kind == POSTGRES ? "PostgreSQL" : "MariaDB";
    return 1;
  }
  if (!env("QUILLMAR_ODBC_DSN")) return 0;
  snprintf(out->connection.db_string, sizeof out->connection.db_string, "%s", env("QUILLMAR_ODBC_DSN"));
  out->connection.client = PQ7_CLIENT_ODBC;
  /* SQLite calls its primary database main, and query_databases selects exactly that name. */
  snprintf(out->database, sizeof out->database, "main");
  out->name = "SQLite ODBC";
  return 1;
}

/* Replaces the library's connection settings, so it runs once per server, again for the closed
   port and again before the cleanup. Without a log file the log name and mask stay zero. */
static void init_library(const pq7_connection_t* connection, const char* log_file) {
  pq7_lib_init_t init;
  memset(&init, 0, sizeof init);
  init.connection = *connection;
  init.connection.reserved = 10;
  if (log_file) {
    snprintf(init.log_file, sizeof init.log_file, "%s", log_file);
    init.log_mask = 4;
  }
  pq7_init_lib(&init);
}

/* Passes on the library's answer: negative for a failure, otherwise a count such as the 1 that an
   INSERT of one row gives. A failure is printed but not counted, so a caller that depends on the
   statement wraps the call in CHECK. */
static int run_sql(const char* sql) {
  char err[512] = "";
  int32_t answer = pq7_execute_sql(sql, err, sizeof err);
  if (answer < 0) printf("    [%s] %s: %s\n", g_server, sql, err);
  return answer;
}

/* Prepares a block for one fetch. Zeroing it also drops the records pointer of an earlier fetch,
   after which only the handle still knows that array. Tests that fetch twice without a release
   rely on this. */
static void fetch_block(pq7_lib_call_t* call, const char* sql, int32_t first, int32_t last) {
  memset(call, 0, sizeof *call);
  snprintf(call->sql, sizeof call->sql, "%s", sql);
  call->op = PQ7_OP_FETCH;
  call->first_row = first;
  call->last_row = last;
}

/* The row `index` of an array, at the row stride of the class. */
#define ROW(type, call, index) ((const type*)((const char*)(call).records + (index) * sizeof(type)))

/* ---- catalog queries, per server ---- */

static void query_databases(const struct server* s, char* sql, size_t size) {
  /* Each query must yield exactly one row. PostgreSQL lists its catalog once per schema, hence the
     DISTINCT; the other two filter down to one name. The five-letter OWNER is there to be cut by
     the shorter member. */
  switch (s->kind) {
    case POSTGRES:
      snprintf(sql, size,
               "SELECT DISTINCT catalog_name AS DATABASE_NAME, 'abcde' AS OWNER "
               "FROM information_schema.schemata");
      break;
    case MARIADB:
      snprintf(sql, size,
               "SELECT SCHEMA_NAME AS DATABASE_NAME, 'abcde' AS OWNER "
               "FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = DATABASE()");
      break;
    case SQLITE:
      snprintf(sql, size,
               "SELECT name AS DATABASE_NAME, 'abcde' AS OWNER FROM pragma_database_list "
               "WHERE name = 'main'");
      break;
  }
}

/* The extra condition is appended after the LIKE, so it must be empty or begin with AND. Sorting
   by name fixes the order t1, t2, v1 that the range checks count on. SQLite's own type words are
   mapped to the information_schema ones, so one set of expected texts serves all servers. */
static void query_tables(const struct server* s, char* sql, size_t size, const char* extra_where) {
  if (s->kind == SQLITE)
    snprintf(sql, size,
             "SELECT name AS TABLE_NAME, CASE type WHEN 'table' THEN 'BASE TABLE' ELSE 'VIEW' END "
             "AS TABLE_TYPE FROM sqlite_master WHERE name LIKE '%s%%' %s ORDER BY name",
             g_prefix, extra_where);
  else
    snprintf(sql, size,
             "SELECT table_name AS TABLE_NAME, table_type AS TABLE_TYPE "
             "FROM information_schema.tables WHERE table_name LIKE '%s%%' %s ORDER BY table_name",
             g_prefix, extra_where);
}

/* SQLite has no information_schema, so constants stand in for the columns that sqlite_master
   lacks. The aliases are the same in both branches because the rows are matched to members by
   column name. */
static void query_views(const struct server* s, char* sql, size_t size) {
  if (s->kind == SQLITE)
    snprintf(sql, size,
             "SELECT 'main' AS DATABASE_NAME, '' AS OWNER, name AS TABLE_NAME, 'NONE' AS "
             "CHECK_OPTION, 'NO' AS IS_UPDATABLE FROM sqlite_master WHERE type = 'view' AND "
             "name = '%s'",
             g_v1);
  else
    snprintf(sql, size,
             "SELECT table_catalog AS DATABASE_NAME, table_schema AS OWNER, table_name AS "
             "TABLE_NAME, check_option AS CHECK_OPTION, is_updatable AS IS_UPDATABLE "
             "FROM information_schema.views WHERE table_name = '%s'",
             g_v1);
}

/* SQLite numbers columns from 0, so cid + 1 gives the ordinal 1 for the first column, as
   information_schema does. Its length column is a constant 0, since the declared length is part of
   the type text, as in VARCHAR(40). */
static void query_columns(const struct server* s, char* sql, size_t size) {
  if (s->kind == SQLITE)
    snprintf(sql, size,
             "SELECT 'main' AS DATABASE_NAME, '' AS OWNER, '%s' AS TABLE_NAME, name AS "
             "COLUMN_NAME, cid + 1 AS ORDINAL_POSITION, type AS DATA_TYPE, 0 AS "
             "CHARACTER_MAXIMUM_LENGTH FROM pragma_table_info('%s') ORDER BY cid",
             g_t1, g_t1);
  else
    snprintf(sql, size,
             "SELECT table_catalog AS DATABASE_NAME, table_schema AS OWNER, table_name AS "
             "TABLE_NAME, column_name AS COLUMN_NAME, ordinal_position AS ORDINAL_POSITION, "
             "data_type AS DATA_TYPE, character_maximum_length AS CHARACTER_MAXIMUM_LENGTH "
             "FROM information_schema.columns WHERE table_name = '%s'%s ORDER BY ordinal_position",
             g_t1, s->kind == MARIADB ? " AND table_schema = DATABASE()" : "");
}

/* The join needs schema and table as well as the constraint name: MariaDB calls every primary key
   PRIMARY, so the name alone would match the keys of other tables. In SQLite, pk is the column's
   place within the key and 0 for a column outside it, so it serves as both filter and order. */
static void query_pkeys(const struct server* s, char* sql, size_t size) {
  if (s->kind == SQLITE)
    snprintf(sql, size,
             "SELECT 'main' AS DATABASE_NAME, '' AS OWNER, '%s' AS TABLE_NAME, 'PRIMARY' AS "
             "KEY_NAME, name AS COLUMN_NAME FROM pragma_table_info('%s') WHERE pk > 0 ORDER BY pk",
             g_t2, g_t2);
  else
    snprintf(sql, size,
             "SELECT kcu.table_catalog AS DATABASE_NAME, kcu.table_schema AS OWNER, kcu.table_name "
             "AS TABLE_NAME, tc.constraint_name AS KEY_NAME, kcu.column_name AS COLUMN_NAME "
             "FROM information_schema.table_constraints tc JOIN "
             "information_schema.key_column_usage kcu ON kcu.constraint_name = "
             "tc.constraint_name AND kcu.table_schema = tc.table_schema AND kcu.table_name = "
             "tc.table_name WHERE tc.constraint_type = 'PRIMARY KEY' AND tc.table_name = '%s' "
             "ORDER BY kcu.ordinal_position",
             g_t2);
}

/* ---- the checks ---- */

static void check_databases(const struct server* s) {
  char sql[1024];
  pq7_lib_call_t call;
  pq7_handle_t h = CreateMDDatabasesClass("MDDatabases", NULL, NULL);
  CHECK(h != 0);
  query_databases(s, sql, sizeof sql);
  /* Rows count from 1, and 0x7fff is far above the size of these results, so the range covers
     every row. */
  fetch_block(&call, sql, 1, 0x7fff);
  CHECK(ExecuteMDDatabasesCall(h, &call) == 1);
  CHECK(call.record_count == 1);
  if (call.record_count == 1) {
    CHECK_TEXT(ROW(mddatabases_t, call, 0)->DATABASE_NAME, s->database);
    CHECK_TEXT(ROW(mddatabases_t, call, 0)->OWNER, "abc"); /* five letters cut to three */
  }
  /* Releases through the typed function; other checks release the same kind of array with op 5. */
  CHECK(free_mddatabases_record_set(h, (mddatabases_t*)call.records) == 0);
  CHECK(FreeMDDatabasesClass(h) == 0);
}

/* Runs the whole life of a result on the tables class: ranges, empty results, ignored ops, cut
   values and release. The fixture gives exactly three rows, and every expected count below follows
   from that. */
static void check_tables_and_ranges(const struct server* s) {
  char sql[1024];
  pq7_lib_call_t call, copy;
  pq7_handle_t h = CreateMDTablesClass("MDTables", NULL, NULL);
  CHECK(h != 0);
  query_tables(s, sql, sizeof sql, "");

  /* every row, in order: t1, t2 tables, v1 view */
  fetch_block(&call, sql, 1, 0x7fff);
  /* The call answers the row count, which must agree with record_count in the block. */
  CHECK(ExecuteMDTablesCall(h, &call) == 3);
  CHECK(call.current == 0 && call.records != NULL);
  if (call.record_count == 3) {
    CHECK_TEXT(ROW(mdtables_t, call, 0)->TABLE_NAME, g_t1);
    CHECK_TEXT(ROW(mdtables_t, call, 0)->TABLE_TYPE, "BASE TABLE");
    CHECK_TEXT(ROW(mdtables_t, call, 1)->TABLE_NAME, g_t2);
    CHECK_TEXT(ROW(mdtables_t, call, 2)->TABLE_NAME, g_v1);
    CHECK_TEXT(ROW(mdtables_t, call, 2)->TABLE_TYPE, "VIEW");
  }
  /* op 5 releases the held array; the next fetch does not release it again */
  call.op = PQ7_OP_RELEASE;
  CHECK(ExecuteMDTablesCall(h, &call) == 0);

  {
    /* Bounds are inclusive and count from 1 over three rows. A start past the end, such as 5,
       gives none. A last row below the first does not stop the read, so {3, 2} runs from row 3 to
       the end and gives one row. A last row of 0 selects everything whatever the first is, so {5,
       0} gives three. A first row of -1 gives none. */
    struct range {
      int32_t first, last, count;
      const char* first_name; /* name of the first row returned */
    } ranges[] = {
        {5, 0x7fff, 0, NULL}, {3, 3, 1, g_v1},      {3, 2, 1, g_v1}, {0, 0, 3, g_t1},
        {5, 0, 3, g_t1},      {2, 0x7fff, 2, g_t2}, {1, 2, 1, g_t1}, {-1, 5, 0, NULL},
    };
    size_t i;
    for (i = 0; i < sizeof ranges / sizeof ranges[0]; ++i) {
      fetch_block(&call, sql, ranges[i].first, ranges[i].last);
      CHECK(ExecuteMDTablesCall(h, &call) == ranges[i].count);
      CHECK(call.record_count == ranges[i].count);
      if (ranges[i].count == 0) {
        /* A range that misses all rows answers 0 with no array, unlike a query without rows, which
           answers -1 below. */
        CHECK(call.records == NULL);
      } else if (call.records) {
        CHECK_TEXT(ROW(mdtables_t, call, 0)->TABLE_NAME, ranges[i].first_name);
      }
      /* left unreleased: the next fetch releases it */
    }
  }

  /* the record-set function takes unsigned bounds and no defaults */
  {
    mdtables_t* rows = NULL;
    char err[64] = "";
    /* {0, 2} gives rows 1 and 2, and {2, 1} gives two rows because the end is already behind the
       start. 0xFFFFFFFF and 0xFFFFFFFE are huge row numbers here, not -1 and -2, so as a start
       they lie past the data. As an end, 0xFFFFFFFF sets no limit, and {3, 0xFFFFFFFF} gives the
       third row. */
    struct wrap {
      uint32_t first, last;
      int32_t count;
    } wraps[] = {{0, 2, 2}, {2, 1, 2}, {0xFFFFFFFFu, 0, 0}, {0xFFFFFFFEu, 1, 0}, {3, 0xFFFFFFFFu, 1}};
    size_t i;
    for (i = 0; i < sizeof wraps / sizeof wraps[0]; ++i) {
      CHECK(get_mdtables_record_set(h, &rows, NULL, wraps[i].first, wraps[i].last, err, sizeof err) ==
            wraps[i].count);
      /* The array pointer must be NULL exactly when no row was returned, also when it still held
         the array of the round before. */
      CHECK((rows == NULL) == (wraps[i].count == 0));
    }
    /* Only the array of the last round is released here; that round returned one row, so rows is
       not NULL. */
    CHECK(free_mdtables_record_set(h, rows) == 0);
  }

  /* no row: -1, no text, no array */
  {
    char empty_sql[1024];
    /* The condition is false for every row, so the statement is valid and its result empty. */
    query_tables(s, empty_sql, sizeof empty_sql, "AND 1 = 0");
    fetch_block(&call, empty_sql, 1, 0x7fff);
    CHECK(ExecuteMDTablesCall(h, &call) == -1);
    CHECK(call.record_count == -1 && call.records == NULL && call.error[0] == '\0');
  }

  /* ops other than 0 and 5 change nothing */
  {
    int32_t ops[] = {1, 2, 3, 4, 6, 99, -1};
    size_t i;
    for (i = 0; i < sizeof ops / sizeof ops[0]; ++i) {
      fetch_block(&call, sql, 1, 0x7fff);
      call.op = ops[i];
      call.records = &copy; /* must not be written to or released */
      /* The snapshot is taken after op and records are set, so the comparison after the call
         covers every byte of the block. records points at a local, which is not an array the
         library could release. */
      memcpy(&copy, &call, sizeof copy);
      CHECK(ExecuteMDTablesCall(h, &call) == 0);
      CHECK(memcmp(&copy, &call, sizeof call) == 0);
    }
    /* A release with nothing held is not an error and answers 0. */
    memset(&call, 0, sizeof call);
    call.op = PQ7_OP_RELEASE;
    CHECK(ExecuteMDTablesCall(h, &call) == 0);
  }

  /* one record through get_..._record */
  {
    mdtables_t row;
    char err[256] = "";
    /* The filler is not zero, so the NULs tested below must have been written by the call. "BASE
       TABLE" has exactly 10 characters, which puts its NUL at index 10, the last place of the
       member. */
    memset(&row, 'Z', sizeof row);
    CHECK(get_mdtables_record(h, &row, sql, err, sizeof err) == 0);
    CHECK_TEXT(row.TABLE_NAME, g_t1);
    CHECK(row.TABLE_TYPE[10] == '\0' && row.TABLE_NAME[128] == '\0');
  }

  /* long values are cut; extra columns and another column order change nothing */
  {
    char long_sql[1024];
    char name200[201];
    memset(name200, 'n', 200);
    name200[200] = '\0';
    /* The 200-character name keeps its first 128 characters and the 12-letter type its first 10.
       Two unknown columns and the swapped order show that values are placed by column name, not by
       position. */
    snprintf(long_sql, sizeof long_sql,
             "SELECT 42 AS EXTRA_ONE, 'ABCDEFGHIJKL' AS TABLE_TYPE, '%s' AS TABLE_NAME, 'x' AS "
             "EXTRA_TWO",
             name200);
    fetch_block(&call, long_sql, 0, 0);
    CHECK(ExecuteMDTablesCall(h, &call) == 1);
    if (call.records) {
      /* Cuts the expected text to the same 128 characters, so the comparison also proves where the
         NUL stands. */
      name200[128] = '\0';
      CHECK_TEXT(ROW(mdtables_t, call, 0)->TABLE_NAME, name200);
      CHECK_TEXT(ROW(mdtables_t, call, 0)->TABLE_TYPE, "ABCDEFGHIJ");
    }
    CHECK(free_mdtables_record_set(h, (mdtables_t*)call.records) == 0);
  }

  /* a second fetch without releasing, then release through the handle */
  fetch_block(&call, sql, 1, 0x7fff);
  CHECK(ExecuteMDTablesCall(h, &call) == 3);
  /* This clears records in the block while the handle still holds the first array; the second
     fetch has to cope with that. */
  fetch_block(&call, sql, 1, 0x7fff);
  CHECK(ExecuteMDTablesCall(h, &call) == 3);
  CHECK(free_mdtables_record_set(h, (mdtables_t*)call.records) == 0);
  /* Leaves a fresh array in the block for the ownership check that follows. */
  fetch_block(&call, sql, 1, 0x7fff);
  CHECK(ExecuteMDTablesCall(h, &call) == 3);

  /* freeing the object leaves its last array valid: the caller releases it */
  {
    pq7_handle_t other;
    /* The array outlives its object. It is read after the free and then released through a
       different handle, so a release is not tied to the object that made the rows. */
    CHECK(FreeMDTablesClass(h) == 0);
    if (call.records) CHECK_TEXT(ROW(mdtables_t, call, 2)->TABLE_NAME, g_v1);
    other = CreateMDTablesClass("MDTables", NULL, NULL);
    CHECK(free_mdtables_record_set(other, (mdtables_t*)call.records) == 0);
    CHECK(FreeMDTablesClass(other) == 0);
  }
}

static void check_views(const struct server* s) {
  char sql[1024];
  pq7_lib_call_t call;
  pq7_handle_t h = CreateMDViewsClass("MDViews", NULL, NULL);
  query_views(s, sql, sizeof sql);
  fetch_block(&call, sql, 1, 0x7fff);
  CHECK(ExecuteMDViewsCall(h, &call) == 1);
  if (call.records) {
    const mdviews_t* row = ROW(mdviews_t, call, 0);
    CHECK_TEXT(row->TABLE_NAME, g_v1);
    CHECK_TEXT(row->CHECK_OPTION, "NONE");
    /* "YES" arrives as its first two letters */
    CHECK_TEXT(row->IS_UPDATABLE, s->kind == SQLITE ? "NO" : "YE");
    /* PostgreSQL has the database name in the catalog column, while MariaDB has it in the schema
       column, which the query returns as OWNER. */
    if (s->kind == POSTGRES) CHECK_TEXT(row->DATABASE_NAME, s->database);
    if (s->kind == MARIADB) CHECK_TEXT(row->OWNER, s->database);
  }
  call.op = PQ7_OP_RELEASE;
  CHECK(ExecuteMDViewsCall(h, &call) == 0);
  CHECK(FreeMDViewsClass(h) == 0);
}

static void check_columns(const struct server* s) {
  char sql[1024];
  pq7_lib_call_t call;
  pq7_handle_t h = CreateMDColumnsClass("MDColumns", NULL, NULL);
  /* Expected values in the order of the CREATE TABLE in run_server; a change to that table must be
     repeated here. Each server spells the types in its own way. */
  const char* names[] = {"id", "name", "note"};
  const char* pg_types[] = {"integer", "character varying", "character varying"};
  const char* my_types[] = {"int", "varchar", "varchar"};
  const char* lite_types[] = {"INTEGER", "VARCHAR(40)", "VARCHAR(200)"};
  const int32_t lengths[] = {0, 40, 200};
  int i;
  /* ROW steps by this size and the zero test below counts its bytes from it, so a changed layout
     is caught first. */
  CHECK(sizeof(mdcolumns_t) == 656);
  query_columns(s, sql, sizeof sql);
  fetch_block(&call, sql, 1, 0x7fff);
  CHECK(ExecuteMDColumnsCall(h, &call) == 3);
  for (i = 0; call.records && i < 3 && i < call.record_count; ++i) {
    const mdcolumns_t* row = ROW(mdcolumns_t, call, i);
    const char* type = s->kind == POSTGRES ? pg_types[i] : s->kind == MARIADB ? my_types[i] : lite_types[i];
    CHECK_TEXT(row->TABLE_NAME, g_t1);
    CHECK_TEXT(row->COLUMN_NAME, names[i]);
    CHECK(row->ORDINAL_POSITION == i + 1);
    CHECK_TEXT(row->DATA_TYPE, type);
    /* The servers give NULL as the character length of the integer column, and it is expected to
       arrive as 0. */
    CHECK(row->CHARACTER_MAXIMUM_LENGTH == (s->kind == SQLITE ? 0 : lengths[i]));
  }
  CHECK(free_mdcolumns_record_set(h, (mdcolumns_t*)call.records) == 0);

  /* a result with only COLUMN_NAME: the rest stays empty and 0 */
  if (s->kind == SQLITE)
    snprintf(sql, sizeof sql, "SELECT name AS COLUMN_NAME FROM pragma_table_info('%s') ORDER BY cid", g_t1);
  else
    snprintf(sql, sizeof sql,
             "SELECT column_name AS COLUMN_NAME FROM information_schema.columns WHERE table_name "
             "= '%s' ORDER BY ordinal_position",
             g_t1);
  fetch_block(&call, sql, 1, 0x7fff);
  CHECK(ExecuteMDColumnsCall(h, &call) == 3);
  if (call.records) {
    const mdcolumns_t* row = ROW(mdcolumns_t, call, 1);
    /* Static storage makes this all zero. The comparison starts at byte 387 + 5, just behind
       "name" and its NUL, and covers the remaining 656 - 392 = 264 bytes, so leftovers in the
       unused members would show. */
    static const char zero[656];
    CHECK_TEXT(row->COLUMN_NAME, "name");
    CHECK(row->TABLE_NAME[0] == '\0' && row->DATA_TYPE[0] == '\0' && row->OWNER[0] == '\0');
    CHECK(row->ORDINAL_POSITION == 0 && row->CHARACTER_MAXIMUM_LENGTH == 0);
    /* everything after COLUMN_NAME, fill bytes included, is zero */
    CHECK(memcmp((const char*)row + 387 + 5, zero, 656 - 387 - 5) == 0);
  }
  call.op = PQ7_OP_RELEASE;
  CHECK(ExecuteMDColumnsCall(h, &call) == 0);

  /* column descriptions of the current command */
  {
    pq7_field_metadata_t* fields = NULL;
    char err[256] = "";
    query_columns(s, sql, sizeof sql);
    fetch_block(&call, sql, 1, 0x7fff);
    ExecuteMDColumnsCall(h, &call);
    call.op = PQ7_OP_RELEASE;
    ExecuteMDColumnsCall(h, &call);
    /* The descriptions are still available after the rows are released. Seven is the number of
       columns that query_columns selects, and index 3 is the fourth of them. */
    CHECK(get_mdcolumns_metadata(h, &fields, err, sizeof err) == 7);
    if (fields) {
      /* PostgreSQL folds unquoted aliases to lower case, so both spellings are accepted. */
      CHECK(strcmp(fields[3].name, "COLUMN_NAME") == 0 || strcmp(fields[3].name, "column_name") == 0);
      CHECK(fields[0].reserved_bytes[0] == 0 && fields[0].reserved_bytes[87] == 0);
      /* The description array belongs to the caller and has its own release function. */
      CHECK(free_mdcolumns_metadata(h, fields) == 0);
    }
  }
  /* a value that cannot be read as an integer: the single-record read skips
   * that member, the record-set fetch fails with the client's text */
  {
    /* Not initialized on purpose of the check: the 0 expected in ORDINAL_POSITION has to come from
       the call, not from this declaration. */
    mdcolumns_t row;
    char err[256] = "";
    const char* bad = "SELECT 'c1' AS COLUMN_NAME, 'abc' AS ORDINAL_POSITION, 'int' AS DATA_TYPE";
    CHECK(get_mdcolumns_record(h, &row, bad, err, sizeof err) == 0);
    CHECK_TEXT(row.COLUMN_NAME, "c1");
    CHECK(row.ORDINAL_POSITION == 0);
    CHECK_TEXT(row.DATA_TYPE, "int");
    CHECK_TEXT(err, "");
    fetch_block(&call, bad, 1, 0x7fff);
    /* The same statement fails as a whole here: no partial array is returned, and the block
       carries the error text. */
    CHECK(ExecuteMDColumnsCall(h, &call) == -1);
    CHECK(call.error[0] != '\0' && call.records == NULL && call.record_count == -1);
  }
  /* On a live handle these answer 0; check_bad_input expects -1 from a commit on handle 0. */
  CHECK(set_mdcolumns_autocommit(h, 0) == 0);
  CHECK(commit_mdcolumns(h) == 0);
  CHECK(rollback_mdcolumns(h) == 0);
  CHECK(FreeMDColumnsClass(h) == 0);
}

static void check_pkeys(const struct server* s) {
  char sql[2048];
  pq7_lib_call_t call;
  pq7_handle_t h = CreateMDPKeysClass("MDPKeys", NULL, NULL);
  query_pkeys(s, sql, sizeof sql);
  fetch_block(&call, sql, 1, 0x7fff);
  /* The fixture key is (a, b), so there is one row per key column, in key order. */
  CHECK(ExecuteMDPKeysCall(h, &call) == 2);
  if (call.records && call.record_count == 2) {
    CHECK_TEXT(ROW(mdpkeys_t, call, 0)->COLUMN_NAME, "a");
    CHECK_TEXT(ROW(mdpkeys_t, call, 1)->COLUMN_NAME, "b");
    CHECK_TEXT(ROW(mdpkeys_t, call, 1)->TABLE_NAME, g_t2);
    if (s->kind == MARIADB) CHECK_TEXT(ROW(mdpkeys_t, call, 0)->KEY_NAME, "PRIMARY");
    if (s->kind == POSTGRES) {
      char key[128];
      /* PostgreSQL names an unnamed primary key after its table, so h_rt_md_1234_t2 gives
         h_rt_md_1234_t2_pkey. */
      snprintf(key, sizeof key, "%s_pkey", g_t2);
      CHECK_TEXT(ROW(mdpkeys_t, call, 0)->KEY_NAME, key);
    }
  }
  call.op = PQ7_OP_RELEASE;
  call.extra_data = NULL;
  CHECK(ExecuteMDPKeysCall(h, &call) == 0);
  CHECK(FreeMDPKeysClass(h) == 0);
}

/* An object that has read holds nothing once the read has answered: another
 * session alters the table it read (waiting for locks at most five seconds),
 * and a failed read does not spoil the object's next one. */
static void check_reads_hold_nothing(const struct server* s) {
  char sql[512];
  pq7_lib_call_t call;
  pq7_handle_t h = CreateMDTablesClass("MDTables", NULL, NULL);
  snprintf(sql, sizeof sql, "INSERT INTO %s (a, b) VALUES (1, 2)", g_t2);
  /* With exactly one row in the table, the constant selects below return exactly one row too. */
  CHECK(run_sql(sql) == 1);
  snprintf(sql, sizeof sql, "SELECT 'x' AS TABLE_NAME FROM %s", g_t2);
  fetch_block(&call, sql, 1, 0x7fff);
  CHECK(ExecuteMDTablesCall(h, &call) == 1);
  /* A read transaction left open would keep a lock on the table and block the ALTER until the
     timeout. The third argument of set_config limits the timeout to this transaction, so later
     statements are not affected. */
  if (s->kind == POSTGRES) /* One statement: the client layer runs one statement per text. */
    snprintf(sql, sizeof sql,
             "DO $$BEGIN PERFORM set_config('lock_timeout', '5s', true); "
             "ALTER TABLE %s ADD COLUMN c INTEGER; END$$",
             g_t2);
  else if (s->kind == MARIADB) snprintf(sql, sizeof sql, "ALTER TABLE %s WAIT 5 ADD COLUMN c INTEGER", g_t2);
  /* SQLite is left out; there sql still holds the SELECT from above. */
  if (s->kind != SQLITE) CHECK(run_sql(sql) >= 0);

  snprintf(sql, sizeof sql, "SELECT 'x' AS TABLE_NAME FROM %s", g_t2);
  /* Repeats the statement after the table has gained a column, so nothing remembered from the
     first read may spoil it. */
  fetch_block(&call, sql, 1, 0x7fff);
  CHECK(ExecuteMDTablesCall(h, &call) == 1);
  fetch_block(&call, "SELECT * FROM h_rt_md_no_such_table", 1, 0x7fff);
  CHECK(ExecuteMDTablesCall(h, &call) == -1);
  /* The server's own text must reach the block, and the table name in it shows that. */
  CHECK(strstr(call.error, "h_rt_md_no_such_table") != NULL);
  fetch_block(&call, sql, 1, 0x7fff);
  CHECK(ExecuteMDTablesCall(h, &call) == 1);
  if (call.records) CHECK_TEXT(ROW(mdtables_t, call, 0)->TABLE_NAME, "x");
  call.op = PQ7_OP_RELEASE;
  CHECK(ExecuteMDTablesCall(h, &call) == 0);
  CHECK(FreeMDTablesClass(h) == 0);
}

static void check_bad_input(void) {
  pq7_lib_call_t call;
  pq7_handle_t h;
  fetch_block(&call, "SELECT 1 AS TABLE_NAME", 1, 0x7fff);
  /* Handle 0 is an error for calls that do work, while freeing an object with handle 0 answers 0. */
  CHECK(ExecuteMDTablesCall(0, &call) == -1);
  CHECK(FreeMDColumnsClass(0) == 0);
  CHECK(free_mdtables_record_set(0, NULL) == -1);
  CHECK(commit_mdviews(0) == -1);
  /* The names passed at creation may be NULL; the handle is usable all the same. */
  h = CreateMDTablesClass(NULL, NULL, NULL);
  CHECK(h != 0);
  CHECK(ExecuteMDTablesCall(h, NULL) == -1);
  /* a text that fills all 4096 bytes without a NUL is cut, not overrun */
  memset(call.sql, 'x', sizeof call.sql);
  call.op = PQ7_OP_FETCH;
  CHECK(ExecuteMDTablesCall(h, &call) == -1);
  /* The error text must end inside its buffer although the failing statement has no NUL of its
     own. */
  CHECK(call.error[0] != '\0' && memchr(call.error, '\0', sizeof call.error) != NULL);
  /* an error text longer than the buffer is cut with its NUL */
  {
    char err[6];
    mdtables_t row;
    memset(err, 'Z', sizeof err);
    /* The buffer has six bytes but only four are announced. Three characters and a NUL fill those,
       so the Z at index 4 must survive. */
    CHECK(get_mdtables_record(h, &row, "SELECT * FROM h_rt_md_no_such_table", err, 4) == -1);
    CHECK(strlen(err) == 3 && err[4] == 'Z');
    /* A caller may decline the error text with NULL and size 0 and still gets the -1. */
    CHECK(get_mdtables_record(h, &row, "SELECT * FROM h_rt_md_no_such_table", NULL, 0) == -1);
  }
  CHECK(FreeMDTablesClass(h) == 0);
}

/* Points the whole library at a port where no server is expected to listen. The settings stay that
   way on return, so the caller must initialize the library again before it runs more SQL. */
static void check_unreachable(const char* log_file) {
  pq7_connection_t closed;
  pq7_lib_call_t call;
  pq7_handle_t h;
  char line[512] = "";
  FILE* log;
  memset(&closed, 0, sizeof closed);
  snprintf(closed.db_string, sizeof closed.db_string, "127.0.0.1:1@nothing");
  closed.client = PQ7_CLIENT_POSTGRESQL;
  /* An old log would add its lines to the counts below. */
  remove(log_file);
  init_library(&closed, log_file);
  h = CreateMDTablesClass("MDTables", NULL, NULL);
  /* The object is created although no server can be reached; the failure shows in the fetch. */
  CHECK(h != 0);
  fetch_block(&call, "SELECT 1 AS TABLE_NAME", 1, 0x7fff);
  CHECK(ExecuteMDTablesCall(h, &call) == -1);
  CHECK(call.error[0] != '\0' && call.record_count == -1 && call.records == NULL);
  CHECK(FreeMDTablesClass(h) == 0);
  log = fopen(log_file, "r");
  CHECK(log != NULL);
  if (log) {
    int connect_lines = 0, not_connected = 0;
    /* fgets keeps the line end, which the second pattern includes. One failed fetch must leave
       exactly one line from the connect and one from the record-set read. */
    while (fgets(line, sizeof line, log)) {
      if (strstr(line, ":CPq7TableBase::Connect]<E> Error = ")) ++connect_lines;
      if (strstr(line, ":CMDTables::GetRecordSet]<E> Not Connected \n")) ++not_connected;
    }
    fclose(log);
    CHECK(connect_lines == 1);
    CHECK(not_connected == 1);
  }
  remove(log_file);
}

/* Answers 1 when the checks ran, whatever their results, and 0 when the server could not be
   reached; main adds these up as the number of servers. */
static int run_server(struct server* s, const char* log_file) {
  char sql[512];
  g_server = s->name;
  init_library(&s->connection, NULL);
  {
    char err[512] = "";
    /* A configured server that cannot be reached is a failure, not a skip. */
    if (pq7_connect_sql_server(&s->connection, err, sizeof err) != 0) {
      printf("FAILED [%s] cannot connect: %s\n", s->name, err);
      ++g_failed;
      return 0;
    }
  }
  /* Clears objects left under the same names by an earlier process with this id. The view goes
     first because it depends on the first table. */
  snprintf(sql, sizeof sql, "DROP VIEW IF EXISTS %s", g_v1);
  run_sql(sql);
  snprintf(sql, sizeof sql, "DROP TABLE IF EXISTS %s", g_t1);
  run_sql(sql);
  snprintf(sql, sizeof sql, "DROP TABLE IF EXISTS %s", g_t2);
  run_sql(sql);
  snprintf(sql, sizeof sql,
           "CREATE TABLE %s (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40), note VARCHAR(200))", g_t1);
  /* A statement that returns no rows may answer 0, so only a negative answer is a failure. */
  CHECK(run_sql(sql) >= 0);
  snprintf(sql, sizeof sql, "CREATE TABLE %s (a INTEGER NOT NULL, b INTEGER NOT NULL, PRIMARY KEY (a, b))",
           g_t2);
  CHECK(run_sql(sql) >= 0);
  snprintf(sql, sizeof sql, "CREATE VIEW %s AS SELECT id, name FROM %s", g_v1, g_t1);
  CHECK(run_sql(sql) >= 0);

  check_databases(s);
  check_tables_and_ranges(s);
  check_views(s);
  check_columns(s);
  check_pkeys(s);
  /* Adds a row and, except on SQLite, a column to the second table, so it runs after the checks
     that describe the fixtures. */
  check_reads_hold_nothing(s);
  check_bad_input();
  check_unreachable(log_file);

  /* The check before this left the library on the closed port; without this call the drops would
     not reach the server. */
  init_library(&s->connection, NULL);
  snprintf(sql, sizeof sql, "DROP VIEW %s", g_v1);
  run_sql(sql);
  snprintf(sql, sizeof sql, "DROP TABLE %s", g_t1);
  run_sql(sql);
  snprintf(sql, sizeof sql, "DROP TABLE %s", g_t2);
  run_sql(sql);
  return 1;
}

int main(void) {
  const enum server_kind kinds[] = {POSTGRES, MARIADB, SQLITE};
  /* Only the exact text 1 makes missing servers a failure; other values leave them as skips. */
  const int required = env("QUILLMAR_REQUIRE_DB") && strcmp(env("QUILLMAR_REQUIRE_DB"), "1") == 0;
  char log_file[128];
  size_t i;
  int ran = 0;
  /* The process id keeps parallel runs apart, giving for example h_rt_md_1234_t1. The names are
     all lower case, so PostgreSQL's folding of unquoted names leaves them equal to the literals in
     the catalog queries. */
  snprintf(g_prefix, sizeof g_prefix, "h_rt_md_%ld_", (long)getpid());
  snprintf(g_t1, sizeof g_t1, "%st1", g_prefix);
  snprintf(g_t2, sizeof g_t2, "%st2", g_prefix);
  snprintf(g_v1, sizeof g_v1, "%sv1", g_prefix);
  snprintf(log_file, sizeof log_file, "/tmp/h_rt_md_%ld.dbg", (long)getpid());

  for (i = 0; i < sizeof kinds / sizeof kinds[0]; ++i) {
    struct server s;
    if (!server_from_env(kinds[i], &s)) {
      printf("%s server %d not set up\n", required ? "FAILED:" : "skipped:", (int)kinds[i]);
      if (required) ++g_failed;
      continue;
    }
    ran += run_server(&s, log_file);
  }
  printf("%d passed, %d failed (%d servers)\n", g_passed, g_failed, ran);
  /* A run in which every server was skipped has no failures and so exits with 0. */
  return g_failed == 0 ? 0 : 1;
}
