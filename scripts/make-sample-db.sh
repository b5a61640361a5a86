#!/usr/bin/env bash
# Creates the sample SQLite database from data/Sample/quillmar_sample.sql.
# Usage: scripts/make-sample-db.sh <database-file>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
target=${1:?usage: make-sample-db.sh <database-file>}
rm -f "$target"
sqlite3 "$target" < "$here/../data/Sample/quillmar_sample.sql"
