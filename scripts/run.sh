#!/usr/bin/env bash
# The README's run command: builds the desktop program vordex, places its
# data files beside it, creates the sample SQLite database, registers it as
# the ODBC data source "QuillmarSample" in a user odbc.ini of the build
# (ODBCINI), starts the local stand-in of the online service (kestrin-local,
# on loopback, its data in the build's kestrin-data folder), points the
# program's settings at it and starts the program. The service is stopped
# when the program ends.
#
# On a fresh Debian machine it first installs the packages it needs
# (scripts/install-deps.sh, through apt-get, as root or with sudo).
#
# Environment:
#   QUILLMAR_SKIP_INSTALL=1   do not call apt-get (packages already there)
#   QUILLMAR_PRESET=name      configure/build preset: release (default) or dev
#   QUILLMAR_BUILD_DIR=path   build folder (default: build/<preset>)
#   QUILLMAR_SERVICE_PORT=n   port of the local service's SOAP endpoint (default 8086)
#   QUILLMAR_SERVICE_WEB_PORT=n  second port for its upload page (default 80 as
#                             root, else none: the program uploads to port 80)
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
cmake --build "$build" --target vordex kestrin-local -j "$(nproc)"
bin="$build/bin"

# The sample database and its data source, kept in the build.
sample="$build/sample"
"$here/sample-data-source.sh" "$sample"
export ODBCINI="$sample/odbc.ini"
echo "run: ODBC data source QuillmarSample -> $sample/quillmar_sample.db (ODBCINI=$ODBCINI)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so vordex cannot show its window." >&2
  echo "run: start it under a virtual X server instead:" >&2
  echo "  QUILLMAR_SKIP_INSTALL=1 xvfb-run -a '$root/scripts/run.sh'" >&2
  exit 1
fi

# The program's settings: the cipher key it shares with the service (a new
# random one when none is set) and the service's addresses.
settings="$bin/Quillmar.settings"
service_port=${QUILLMAR_SERVICE_PORT:-8086}
if [ -z "${QUILLMAR_SERVICE_WEB_PORT+x}" ]; then
  if [ "$(id -u)" -eq 0 ]; then web_port=80; else web_port=0; fi
else
  web_port=$QUILLMAR_SERVICE_WEB_PORT
fi
case "$service_port$web_port" in
  *[!0-9]*) echo "run: QUILLMAR_SERVICE_PORT and QUILLMAR_SERVICE_WEB_PORT must be numbers" >&2; exit 2 ;;
esac

# settings_value KEY: the value of KEY in section [Settings] (empty when unset).
settings_value() {
  [ -f "$settings" ] || return 0
  awk -v key="$1" '
    /^[ \t]*\[/ { section = tolower($0); gsub(/[ \t\r]/, "", section); next }
    section == "[settings]" {
      line = $0; sub(/\r$/, "", line)
      eq = index(line, "=")
      if (eq > 0) { name = substr(line, 1, eq - 1); gsub(/^[ \t]+|[ \t]+$/, "", name)
        if (tolower(name) == tolower(key)) { print substr(line, eq + 1); exit } }
    }' "$settings"
}

# set_setting KEY VALUE: writes KEY=VALUE into section [Settings], replacing
# an earlier value and keeping every other line.
set_setting() {
  local tmp
  tmp=$(mktemp "$settings.XXXXXX")
  if [ -f "$settings" ]; then
    awk -v key="$1" -v value="$2" '
      function flush() { if (insection && !done) { print key "=" value; done = 1 } }
      /^[ \t]*\[/ { flush(); section = tolower($0); gsub(/[ \t\r]/, "", section)
                    insection = (section == "[settings]"); seen = seen || insection; print; next }
      insection {
        line = $0; sub(/\r$/, "", line); eq = index(line, "=")
        if (eq > 0) { name = substr(line, 1, eq - 1); gsub(/^[ \t]+|[ \t]+$/, "", name)
          if (tolower(name) == tolower(key)) { if (!done) { print key "=" value; done = 1 } next } }
      }
      { print }
      END { flush(); if (!seen) { print "[Settings]"; print key "=" value } }' "$settings" > "$tmp"
  else
    printf '[Settings]\n%s=%s\n' "$1" "$2" > "$tmp"
  fi
  chmod 600 "$tmp"
  mv "$tmp" "$settings"
}

key=${QUILLMAR_CIPHER_KEY:-$(settings_value CipherKey)}
if [ -z "$key" ]; then
  key=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n' | tr 'a-f' 'A-F')
  set_setting CipherKey "$key"
  echo "run: wrote a new random CipherKey to $settings (shared by vordex and the local service)"
fi
set_setting ServerUrlBootstrap "http://127.0.0.1:$service_port/ServerUrl.txt"
set_setting DownloadBase "http://127.0.0.1:$service_port"
chmod 600 "$settings"

# The local service, its accounts, sessions and projects in an SQLite file of
# the build; built projects placed in kestrin-data/kestrinProjects/ can be
# downloaded.
service_data="$build/kestrin-data"
service_log="$build/kestrin-local.log"
service_args=(--port "$service_port" --storage "$service_data" --settings "$settings"
              --db-client odbc --db-connect "Driver=$odbc_dir/libsqlite3odbc.so;Database=$service_data/kestrin.db"
              --log)
if [ "$web_port" != "0" ]; then service_args+=(--web-port "$web_port"); fi
: > "$service_log"
"$bin/kestrin-local" "${service_args[@]}" >>"$service_log" 2>&1 &
service_pid=$!
stop_service() {
  if kill -0 "$service_pid" 2>/dev/null; then
    kill -TERM "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
}
trap stop_service EXIT
trap 'exit 130' INT TERM
for _ in $(seq 1 100); do
  grep -q "listening on" "$service_log" && break
  kill -0 "$service_pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q "listening on" "$service_log"; then
  echo "run: the local service did not start:" >&2
  cat "$service_log" >&2
  exit 1
fi
echo "run: $(head -n 1 "$service_log") (log: $service_log)"
if [ "$web_port" = "0" ]; then
  echo "run: note: the program uploads submitted projects to port 80 of the service host; the local service" \
       "listens there only when started as root or with QUILLMAR_SERVICE_WEB_PORT=80 (and the right to bind it)."
fi

echo "run: starting $bin/vordex"
status=0
"$bin/vordex" || status=$?
exit "$status"
