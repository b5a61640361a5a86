#!/usr/bin/env bash
# Starts throwaway PostgreSQL and MariaDB servers on loopback (no systemd),
# creates the test databases and users, registers the ODBC data sources in an
# odbc.ini of the state folder, and writes the connection settings to
# $QUILLMAR_DB_STATE/env.sh for the tests to source.
#
# Usage: scripts/start-databases.sh [state-folder]   (default: build/db)
# Stop with scripts/stop-databases.sh [state-folder].
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
state=${1:-${QUILLMAR_DB_STATE:-$root/build/db}}
mkdir -p "$state"
state=$(cd "$state" && pwd)

pg_port=${QUILLMAR_PG_PORT:-54329}
my_port=${QUILLMAR_MYSQL_PORT:-33069}
db_user=quillmar
db_password=${QUILLMAR_TEST_DB_PASSWORD:-quillmar-test}
db_name=quillmar_test

as_root=0
[ "$(id -u)" -eq 0 ] && as_root=1

# Servers refuse to run as root: as root they run as their own system users,
# so their data folders live in a place those users can reach.
run_as() {
  local user=$1; shift
  if [ "$as_root" -eq 1 ]; then runuser -u "$user" -- "$@"; else "$@"; fi
}

"$here/stop-databases.sh" "$state" >/dev/null 2>&1 || true

# ---------------------------------------------------------------- PostgreSQL
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$pg_bin/initdb" ] || { echo "start-databases: PostgreSQL server binaries not found" >&2; exit 1; }
pg_dir=$(mktemp -d /tmp/quillmar-pg.XXXXXX)
[ "$as_root" -eq 1 ] && chown postgres:postgres "$pg_dir"
pwfile=$(mktemp /tmp/quillmar-pgpw.XXXXXX)
printf '%s\n' "$db_password" > "$pwfile"
[ "$as_root" -eq 1 ] && chown postgres "$pwfile"
run_as postgres "$pg_bin/initdb" -D "$pg_dir/data" -U "$db_user" --pwfile="$pwfile" \
  --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$state/pg-initdb.log" 2>&1
rm -f "$pwfile"
run_as postgres "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/server.log" -w -t 60 \
  -o "-p $pg_port -k $pg_dir -c listen_addresses=127.0.0.1 -c max_connections=300 -c fsync=off" start >/dev/null
cat "$pg_dir/data/postmaster.pid" | head -n 1 > "$state/pg.pid"
echo "$pg_dir" > "$state/pg.dir"
export PGPASSWORD=$db_password
for _ in $(seq 1 60); do
  psql -h 127.0.0.1 -p "$pg_port" -U "$db_user" -d postgres -Atc 'select 1' >/dev/null 2>&1 && break
  sleep 0.5
done
psql -h 127.0.0.1 -p "$pg_port" -U "$db_user" -d postgres -qAtc "CREATE DATABASE $db_name" >/dev/null

# ------------------------------------------------------------------- MariaDB
my_dir=$(mktemp -d /tmp/quillmar-my.XXXXXX)
my_user_opt=()
if [ "$as_root" -eq 1 ]; then
  chown mysql:mysql "$my_dir"
  mkdir -p /run/mysqld && chown mysql:mysql /run/mysqld
  my_user_opt=(--user=mysql)
fi
install_db=$(command -v mariadb-install-db || command -v mysql_install_db)
"$install_db" --no-defaults "${my_user_opt[@]}" --datadir="$my_dir/data" \
  --auth-root-authentication-method=normal --skip-test-db >"$state/my-install.log" 2>&1
mariadbd_bin=$(command -v mariadbd || echo /usr/sbin/mariadbd)
# Large table caches: the schema tests open thousands of tables while other suites
# stream prepared statements, which the server would otherwise ask to re-prepare.
nohup "$mariadbd_bin" --no-defaults "${my_user_opt[@]}" --datadir="$my_dir/data" \
  --bind-address=127.0.0.1 --port="$my_port" --socket="$my_dir/mysqld.sock" \
  --pid-file="$my_dir/mysqld.pid" --log-error="$my_dir/error.log" \
  --innodb-flush-log-at-trx-commit=0 --skip-name-resolve --max-connections=300 \
  --table-definition-cache=8192 --table-open-cache=8192 \
  --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
  >/dev/null 2>&1 &
echo $! > "$state/my.pid"
echo "$my_dir" > "$state/my.dir"
my_ok=0
for _ in $(seq 1 120); do
  if mariadb --no-defaults -uroot --socket="$my_dir/mysqld.sock" -e 'select 1' >/dev/null 2>&1; then my_ok=1; break; fi
  sleep 0.5
done
if [ "$my_ok" -ne 1 ]; then
  echo "start-databases: MariaDB did not answer; its log:" >&2
  tail -n 30 "$my_dir/error.log" >&2 || true
  exit 1
fi
mariadb --no-defaults -uroot --socket="$my_dir/mysqld.sock" <<SQL
CREATE DATABASE IF NOT EXISTS $db_name CHARACTER SET utf8mb4;
CREATE USER IF NOT EXISTS '$db_user'@'127.0.0.1' IDENTIFIED BY '$db_password';
CREATE USER IF NOT EXISTS '$db_user'@'localhost' IDENTIFIED BY '$db_password';
GRANT ALL PRIVILEGES ON *.* TO '$db_user'@'127.0.0.1' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO '$db_user'@'localhost' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL

# ---------------------------------------------------------------------- ODBC
# The sample SQLite database with its data source, made as for a run of the
# program, then the data sources of the two test servers.
sample_db="$state/quillmar_sample.db"
"$here/sample-data-source.sh" "$state"
odbc_dir=/usr/lib/$(gcc -dumpmachine 2>/dev/null || echo x86_64-linux-gnu)/odbc
# odbc_source NAME DESCRIPTION DRIVER SERVER_KEY PORT: one data source on
# loopback (each driver names its server key differently).
odbc_source() {
  printf '\n[%s]\nDescription = %s\nDriver = %s\n%s = 127.0.0.1\nPort = %s\nDatabase = %s\n' \
    "$1" "$2" "$odbc_dir/$3" "$4" "$5" "$db_name"
}
{
  odbc_source QuillmarPg "Quillmar test database (PostgreSQL)" psqlodbcw.so Servername "$pg_port"
  odbc_source QuillmarMy "Quillmar test database (MariaDB)" libmaodbc.so Server "$my_port"
} >> "$state/odbc.ini"

cat > "$state/env.sh" <<ENV
export QUILLMAR_DB_STATE='$state'
export QUILLMAR_PG_HOST=127.0.0.1
export QUILLMAR_PG_PORT=$pg_port
export QUILLMAR_PG_DB=$db_name
export QUILLMAR_PG_USER=$db_user
export QUILLMAR_PG_PASSWORD='$db_password'
export QUILLMAR_MYSQL_HOST=127.0.0.1
export QUILLMAR_MYSQL_PORT=$my_port
export QUILLMAR_MYSQL_DB=$db_name
export QUILLMAR_MYSQL_USER=$db_user
export QUILLMAR_MYSQL_PASSWORD='$db_password'
export QUILLMAR_MYSQL_SOCKET='$my_dir/mysqld.sock'
export QUILLMAR_ODBC_DSN=QuillmarSample
export QUILLMAR_ODBC_PG_DSN=QuillmarPg
export QUILLMAR_ODBC_MYSQL_DSN=QuillmarMy
export QUILLMAR_SAMPLE_DB='$sample_db'
export ODBCINI='$state/odbc.ini'
ENV
echo "start-databases: PostgreSQL on 127.0.0.1:$pg_port, MariaDB on 127.0.0.1:$my_port; settings in $state/env.sh"
