#!/usr/bin/env bash
# Creates the sample SQLite database in a folder and registers it as the ODBC
# data source "QuillmarSample" in an odbc.ini of the same folder.
#
# Usage: scripts/sample-data-source.sh <folder>
# Then: export ODBCINI=<folder>/odbc.ini
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sample=${1:?usage: sample-data-source.sh <folder>}
mkdir -p "$sample"
sample=$(cd "$sample" && pwd)
"$here/make-sample-db.sh" "$sample/quillmar_sample.db"
odbc_dir=/usr/lib/$(gcc -dumpmachine 2>/dev/null || echo x86_64-linux-gnu)/odbc
cat > "$sample/odbc.ini" <<INI
[QuillmarSample]
Description = Quillmar sample database (SQLite)
Driver = $odbc_dir/libsqlite3odbc.so
Database = $sample/quillmar_sample.db
Timeout = 2000
INI
