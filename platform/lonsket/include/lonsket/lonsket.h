/*
 * Lonsket: reads a DB2 database directory and answers the names of the
 * databases catalogued in it.
 *
 * The directory is a plain-text listing: one database name per line (blanks
 * around a name are ignored); empty lines and lines whose first non-blank
 * character is "#" are skipped. Line ends may be LF or CR LF.
 */
#ifndef LONSKET_H
#define LONSKET_H

#if defined(__GNUC__)
#define LONSKET_API __attribute__((visibility("default")))
#else
#define LONSKET_API
#endif

#ifdef __cplusplus
#define LONSKET_NOEXCEPT noexcept
extern "C" {
#else
#define LONSKET_NOEXCEPT
#endif

/* path: the listing's path, NUL-terminated (null counts as a missing file).
 * Answers the names in listing order separated by commas, NUL-terminated; a
 * name that holds a comma, blank, double quote or control character is
 * enclosed in double quotes with its double quotes doubled. Answers the
 * empty text when the listing cannot be read or names no database, and on
 * any other failure. Never null.
 * The text stays owned by the library and is valid until the next call from
 * the same thread; copy it at once. */
LONSKET_API const char* pq7_get_db2_databases(const char* path) LONSKET_NOEXCEPT;

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* LONSKET_H */
