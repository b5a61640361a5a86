#!/usr/bin/env bash
# Creates the sample SQLite database in a folder and registers it as the ODBC
# data source "QuillmarSample" in an odbc.ini of the same folder.
#
# Usage: scripts/sample-data-source.sh <folder>
#        Then: export ODBCINI=<folder>/odbc.ini
#        scripts/sample-data-source.sh --driver
#        Prints the path of the SQLite ODBC driver that the data source names
#        (scripts/run.sh gives the same driver to the local service).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# The SQLite ODBC driver of Debian's libsqliteodbc for this machine's
# architecture; fails with a message when it is not installed.
sqlite_driver() {
  local driver
  driver=/usr/lib/$(gcc -dumpmachine 2>/dev/null || echo x86_64-linux-gnu)/odbc/libsqlite3odbc.so
  if [ ! -f "$driver" ]; then
    echo "sample-data-source: the SQLite ODBC driver $driver is missing (package libsqliteodbc)" >&2
    return 1
  fi
  printf '%s\n' "$driver"
}

if [ "${1:-}" = "--driver" ]; then
  sqlite_driver
  exit 0
fi

sample=${1:?usage: sample-data-source.sh <folder> | --driver}
driver=$(sqlite_driver)
mkdir -p "$sample"
sample=$(cd "$sample" && pwd)
"$here/make-sample-db.sh" "$sample/quillmar_sample.db"
cat > "$sample/odbc.ini" <<INI
[QuillmarSample]
Description = Quillmar sample database (SQLite)
Driver = $driver
Database = $sample/quillmar_sample.db
Timeout = 2000
INI
