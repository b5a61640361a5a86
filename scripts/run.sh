#!/usr/bin/env bash
# The README's run command: builds the desktop program vordex, places its
# data files beside it, creates the sample SQLite database, registers it as
# the ODBC data source "QuillmarSample" in a user odbc.ini of the build
# (ODBCINI) and starts the program.
#
# On a fresh Debian machine it first installs the packages it needs
# (scripts/install-deps.sh, through apt-get, as root or with sudo).
#
# Environment:
#   QUILLMAR_SKIP_INSTALL=1   do not call apt-get (packages already there)
#   QUILLMAR_PRESET=name      configure/build preset: release (default) or dev
#   QUILLMAR_BUILD_DIR=path   build folder (default: build/<preset>)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
cd "$root"

preset=${QUILLMAR_PRESET:-release}
case "$preset" in
  release|dev) ;;
  *) echo "run: QUILLMAR_PRESET must be release or dev, not '$preset'" >&2; exit 2 ;;
esac

if [ "${QUILLMAR_SKIP_INSTALL:-0}" != "1" ]; then
  "$here/install-deps.sh"
fi

build=${QUILLMAR_BUILD_DIR:-$root/build/$preset}
cmake --preset "$preset" -B "$build"
# The program depends on the data target, which copies data/ beside it.
cmake --build "$build" --target vordex -j "$(nproc)"
bin="$build/bin"

# The sample database and its data source, kept in the build.
sample="$build/sample"
mkdir -p "$sample"
"$here/make-sample-db.sh" "$sample/quillmar_sample.db"
odbc_dir=/usr/lib/$(gcc -dumpmachine 2>/dev/null || echo x86_64-linux-gnu)/odbc
cat > "$sample/odbc.ini" <<INI
[QuillmarSample]
Description = Quillmar sample database (SQLite)
Driver = $odbc_dir/libsqlite3odbc.so
Database = $sample/quillmar_sample.db
Timeout = 2000
INI
export ODBCINI="$sample/odbc.ini"
echo "run: ODBC data source QuillmarSample -> $sample/quillmar_sample.db (ODBCINI=$ODBCINI)"

if [ ! -f "$bin/Quillmar.settings" ]; then
  echo "run: note: $bin/Quillmar.settings does not exist; settings without built-in values" \
       "(CipherKey, server and maker addresses) are empty, so stored passwords cannot be saved" \
       "until a CipherKey is configured there or in QUILLMAR_CIPHER_KEY."
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so vordex cannot show its window." >&2
  echo "run: start it under a virtual X server instead:" >&2
  echo "  ODBCINI='$ODBCINI' xvfb-run -a '$bin/vordex'" >&2
  exit 1
fi

echo "run: starting $bin/vordex"
exec "$bin/vordex"
