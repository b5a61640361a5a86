/*
 * Data-access runtime of the native libraries Pq7Metadata and KestrinLib20:
 * the records that cross the library boundary and the runtime's plain C
 * functions. Each library carries its own copy of the runtime, and so its own
 * library block; the functions below act on the block of the library they are
 * called in.
 *
 * Layout: the records are fixed blocks of 32-bit integers, one-byte booleans,
 * NUL-terminated character arrays and (in the call block only) pointers.
 * The member offsets are binding; in a 32-bit build they are the documented
 * ones, in a 64-bit build the pointers are 8 bytes wide and the members after
 * them move accordingly (checked by the static assertions at the end).
 *
 * Threads: none of these functions locks anything. The library block is one
 * unguarded global per library; do not call pq7_init_lib or
 * pq7_set_connection_param while another thread uses the library.
 */
#ifndef PQ7_RUNTIME_H
#define PQ7_RUNTIME_H

#include <stdint.h>

#ifdef __cplusplus
#include <cstddef>
#else
#include <stdbool.h>
#include <stddef.h>
#endif

#if defined(__GNUC__)
#define PQ7_API __attribute__((visibility("default")))
#else
#define PQ7_API
#endif

#ifdef __cplusplus
#define PQ7_NOEXCEPT noexcept
extern "C" {
#else
#define PQ7_NOEXCEPT
#endif

/* Client codes stored in pq7_connection_t.client. */
#define PQ7_CLIENT_ODBC 1
#define PQ7_CLIENT_ORACLE 2
#define PQ7_CLIENT_SQLSERVER 3
#define PQ7_CLIENT_DB2 6
#define PQ7_CLIENT_SYBASE 8
#define PQ7_CLIENT_MYSQL 9
#define PQ7_CLIENT_POSTGRESQL 10

/* Operation codes of pq7_lib_call_t.op. */
#define PQ7_OP_FETCH 0
#define PQ7_OP_UPDATE 1
#define PQ7_OP_DELETE 2
#define PQ7_OP_CREATE 3
#define PQ7_OP_NOTHING 4
#define PQ7_OP_RELEASE 5

/* Handle of a class object: the object's address. 0 is never a valid handle. */
typedef intptr_t pq7_handle_t;

/* What a connection needs (392 bytes). */
typedef struct pq7_connection_t {
  char db_string[256]; /* database or connection text, handed to the client unchanged */
  char user_id[64];
  char password[64];
  int32_t client;   /* client code, PQ7_CLIENT_... */
  int32_t reserved; /* not read */
} pq7_connection_t;

/* The argument of pq7_init_lib; the library block has the same layout (1376 bytes). */
typedef struct pq7_lib_init_t {
  pq7_connection_t connection; /* default connection of objects created without one */
  char spare_area[712];        /* not read */
  char log_file[260];          /* debug log path; empty turns the log off */
  int32_t log_mask;            /* debug log mask; 0 turns the log off */
  int32_t spare_tail[2];       /* not read */
} pq7_lib_init_t;

/* The call block of every Execute...Call function. Zero it, then set sql, op
 * and the op's inputs (4644 bytes in a 32-bit build, 4656 in a 64-bit one). */
typedef struct pq7_lib_call_t {
  int32_t reserved0;    /* not read */
  char sql[4096];       /* statement (ops 0, 2) or WHERE phrase (op 1) */
  int32_t op;           /* PQ7_OP_... */
  int32_t first_row;    /* op 0: first row to return, counting from 1 */
  int32_t last_row;     /* op 0: the row after the last one to return */
  void* records;        /* op 0 out: record array; ops 1, 3 in: the record; op 5 in: array to release */
  void* extra_data;     /* op 5 in: a second array to release */
  int32_t record_count; /* op 0 out: number of records, or -1 */
  int32_t current;      /* op 0 out: 0 */
  char error[512];      /* out: error text of a failed op */
  int32_t result;       /* ops 1, 2, 3 out: the op's answer */
} pq7_lib_call_t;

/* One result column as described by the client (176 bytes). */
typedef struct pq7_field_metadata_t {
  char reserved_bytes[88]; /* always zero */
  char name[64];           /* column name, cut to 63 characters */
  int32_t type;            /* client data type code */
  int32_t native_type;     /* server's native type code */
  bool required;           /* the column does not accept NULL; 3 fill bytes follow */
  int32_t size;
  int32_t precision;
  int32_t scale;
} pq7_field_metadata_t;

/* Broken-down time with the nine int32 members of a C struct tm, in its order.
 * In a pq7_date_t, tm_year is the calendar year and tm_mon runs 1 to 12. */
typedef struct pq7_tm_t {
  int32_t tm_sec;
  int32_t tm_min;
  int32_t tm_hour;
  int32_t tm_mday;
  int32_t tm_mon;
  int32_t tm_year;
  int32_t tm_wday;
  int32_t tm_yday;
  int32_t tm_isdst;
} pq7_tm_t;

/* State values of pq7_date_t.valid. */
#define PQ7_DATE_NULL (-1) /* read: the column is NULL; write: NULL is stored */
#define PQ7_DATE_NOW 0     /* read: not readable; write: the current date and time is stored */
#define PQ7_DATE_SET 1     /* date_time holds the value */

/* A date member of a record (40 bytes). */
typedef struct pq7_date_t {
  int32_t valid;
  pq7_tm_t date_time;
} pq7_date_t;

/* Copies all 1376 bytes of *init into this library's block. Answers 0.
 * init must be valid; the caller keeps ownership of it. */
PQ7_API int32_t pq7_init_lib(const pq7_lib_init_t* init) PQ7_NOEXCEPT;

/* Copies the default connection of this library's block into *connection.
 * Answers 0 (-1 when connection is null). */
PQ7_API int32_t pq7_get_connection_param(pq7_connection_t* connection) PQ7_NOEXCEPT;

/* Replaces the default connection (392 bytes); the log settings stay.
 * Answers 0 (-1 when connection is null). */
PQ7_API int32_t pq7_set_connection_param(const pq7_connection_t* connection) PQ7_NOEXCEPT;

/* Test connection: connects a new client connection with *connection,
 * disconnects and discards it. Answers 0, or -1 with the client's error text
 * copied into err (cut to errlen with its NUL; nothing copied when err is null
 * or errlen is not positive). The library block is not touched. */
PQ7_API int32_t pq7_connect_sql_server(const pq7_connection_t* connection, char* err,
                                       int32_t errlen) PQ7_NOEXCEPT;

/* Does nothing; answers 0. */
PQ7_API int32_t pq7_exit_lib(void) PQ7_NOEXCEPT;

/* Appends one line "[time:place]<E> event detail" to the debug log of this
 * library when flags shares a bit with the log mask ("<E>" for flag 4, "<W>"
 * for flag 2, nothing else). Null texts are written as empty texts.
 * Answers 0 (written, or log off by a zero mask), -2 (no bit of flags in the
 * mask), -3 (no log file name), -4 (the file cannot be opened for appending). */
PQ7_API int32_t pq7_write_debug_string(const char* place, const char* event, const char* detail,
                                       int32_t flags) PQ7_NOEXCEPT;

/* Runs one statement on a new connection made from the default connection and
 * commits it. Answers the rows affected (a negative count as 0), or -1 with
 * the client's error text (or the connect error) copied into err. */
PQ7_API int32_t pq7_execute_sql(const char* sql, char* err, int32_t errlen) PQ7_NOEXCEPT;

/* Writes the blob column `column` of the row of `table` that `condition`
 * selects into the file at path (created or emptied), on a new connection
 * made from the default connection. Answers 0 (also when no row matches: the
 * file is then left as it was), -1 client error, -2 file cannot be opened,
 * -3 file cannot be written. */
PQ7_API int32_t pq7_read_blob(const char* table, const char* column, const char* condition,
                              const char* path) PQ7_NOEXCEPT;

/* Stores the whole file at path into the blob column of the rows that
 * `condition` selects, and commits. Answers 0, -1 client error (rolled back),
 * -2 file cannot be opened or read (nothing is stored). */
PQ7_API int32_t pq7_write_blob(const char* table, const char* column, const char* condition,
                               const char* path) PQ7_NOEXCEPT;

#ifdef __cplusplus
} /* extern "C" */
#endif

/* Layout checks. */
#ifdef __cplusplus
#define PQ7_STATIC_ASSERT(condition, message) static_assert(condition, message)
#else
#define PQ7_STATIC_ASSERT(condition, message) _Static_assert(condition, message)
#endif

#define PQ7_CHECK_OFFSET(type, member, offset) \
  PQ7_STATIC_ASSERT(offsetof(type, member) == (offset), #type "." #member " offset")
#define PQ7_CHECK_SIZE(type, size) PQ7_STATIC_ASSERT(sizeof(type) == (size), #type " size")

PQ7_CHECK_SIZE(pq7_connection_t, 392);
PQ7_CHECK_OFFSET(pq7_connection_t, user_id, 256);
PQ7_CHECK_OFFSET(pq7_connection_t, password, 320);
PQ7_CHECK_OFFSET(pq7_connection_t, client, 384);
PQ7_CHECK_OFFSET(pq7_connection_t, reserved, 388);

PQ7_CHECK_SIZE(pq7_lib_init_t, 1376);
PQ7_CHECK_OFFSET(pq7_lib_init_t, spare_area, 392);
PQ7_CHECK_OFFSET(pq7_lib_init_t, log_file, 1104);
PQ7_CHECK_OFFSET(pq7_lib_init_t, log_mask, 1364);
PQ7_CHECK_OFFSET(pq7_lib_init_t, spare_tail, 1368);

PQ7_CHECK_OFFSET(pq7_lib_call_t, sql, 4);
PQ7_CHECK_OFFSET(pq7_lib_call_t, op, 4100);
PQ7_CHECK_OFFSET(pq7_lib_call_t, first_row, 4104);
PQ7_CHECK_OFFSET(pq7_lib_call_t, last_row, 4108);
PQ7_CHECK_OFFSET(pq7_lib_call_t, records, 4112);
#if UINTPTR_MAX == 0xffffffffu
PQ7_CHECK_OFFSET(pq7_lib_call_t, extra_data, 4116);
PQ7_CHECK_OFFSET(pq7_lib_call_t, record_count, 4120);
PQ7_CHECK_OFFSET(pq7_lib_call_t, current, 4124);
PQ7_CHECK_OFFSET(pq7_lib_call_t, error, 4128);
PQ7_CHECK_OFFSET(pq7_lib_call_t, result, 4640);
PQ7_CHECK_SIZE(pq7_lib_call_t, 4644);
#else
PQ7_CHECK_OFFSET(pq7_lib_call_t, extra_data, 4120);
PQ7_CHECK_OFFSET(pq7_lib_call_t, record_count, 4128);
PQ7_CHECK_OFFSET(pq7_lib_call_t, current, 4132);
PQ7_CHECK_OFFSET(pq7_lib_call_t, error, 4136);
PQ7_CHECK_OFFSET(pq7_lib_call_t, result, 4648);
PQ7_CHECK_SIZE(pq7_lib_call_t, 4656);
#endif

PQ7_CHECK_SIZE(pq7_field_metadata_t, 176);
PQ7_CHECK_OFFSET(pq7_field_metadata_t, name, 88);
PQ7_CHECK_OFFSET(pq7_field_metadata_t, type, 152);
PQ7_CHECK_OFFSET(pq7_field_metadata_t, native_type, 156);
PQ7_CHECK_OFFSET(pq7_field_metadata_t, required, 160);
PQ7_CHECK_OFFSET(pq7_field_metadata_t, size, 164);
PQ7_CHECK_OFFSET(pq7_field_metadata_t, precision, 168);
PQ7_CHECK_OFFSET(pq7_field_metadata_t, scale, 172);

PQ7_CHECK_SIZE(pq7_tm_t, 36);
PQ7_CHECK_SIZE(pq7_date_t, 40);
PQ7_CHECK_OFFSET(pq7_date_t, date_time, 4);

#endif /* PQ7_RUNTIME_H */
