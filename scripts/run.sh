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
# Check mode (QUILLMAR_RUN_CHECK=1, what CI runs): the same steps, then the
# program is started under a virtual X server with a window manager (its own
# Xvfb and openbox when DISPLAY is not set), and the run passes only when the
# main window "Quillmar" is shown with no other window beside it (a message
# box fails the run), the program fetched the server-address file from the
# address the settings name, that address answers with the server-address
# file, and the program ends with status 0 when its window is closed through
# File > Exit. A screenshot of the shown window is kept in the build folder
# (run-check.png). On any failure the run stops with a message, the service's
# log and the program's output, and a non-zero status.
#
# Environment:
#   QUILLMAR_SKIP_INSTALL=1   do not call apt-get (packages already there)
#   QUILLMAR_PRESET=name      configure/build preset: release (default) or dev
#   QUILLMAR_BUILD_DIR=path   build folder (default: build/<preset>)
#   QUILLMAR_JOBS=n           parallel build jobs (default: the number of cores)
#   QUILLMAR_SERVICE_PORT=n   port of the local service's SOAP endpoint (default 8086)
#   QUILLMAR_SERVICE_WEB_PORT=n  second port for its upload page (default 80 as
#                             root, else none: the program uploads to port 80)
#   QUILLMAR_BUILD_DELAY=n    seconds after which the local service marks an
#                             uploaded project built and places its download
#                             archive (its --build-delay; unset: its default)
#   QUILLMAR_RUN_CHECK=1      check mode, see above
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
cd "$root"

# Bounds of the check mode, in seconds.
readonly window_wait=60 close_wait=30 x_wait=10

# ------------------------------------------------------------ the settings
is_port() { case "$1" in '' | *[!0-9]*) return 1 ;; esac; [ "$1" -ge 1 ] && [ "$1" -le 65535 ]; }

preset=${QUILLMAR_PRESET:-release}
case "$preset" in
  release | dev) ;;
  *) echo "run: QUILLMAR_PRESET must be release or dev, not '$preset'" >&2; exit 2 ;;
esac
check=${QUILLMAR_RUN_CHECK:-0}
case "$check" in
  0 | 1) ;;
  *) echo "run: QUILLMAR_RUN_CHECK must be 0 or 1, not '$check'" >&2; exit 2 ;;
esac
jobs=${QUILLMAR_JOBS:-$(nproc)}
case "$jobs" in
  '' | *[!0-9]* | 0) echo "run: QUILLMAR_JOBS must be a whole number above 0, not '$jobs'" >&2; exit 2 ;;
esac
service_port=${QUILLMAR_SERVICE_PORT:-8086}
if ! is_port "$service_port"; then
  echo "run: QUILLMAR_SERVICE_PORT must be a port number (1 to 65535), not '$service_port'" >&2
  exit 2
fi
if [ -z "${QUILLMAR_SERVICE_WEB_PORT+x}" ]; then
  if [ "$(id -u)" -eq 0 ]; then web_port=80; else web_port=0; fi
else
  web_port=$QUILLMAR_SERVICE_WEB_PORT
  if [ "$web_port" != "0" ] && ! is_port "$web_port"; then
    echo "run: QUILLMAR_SERVICE_WEB_PORT must be a port number (1 to 65535) or 0 for none, not '$web_port'" >&2
    exit 2
  fi
fi
# The service serves everything on its own port; a second port equal to it
# is no second port.
if [ "$web_port" = "$service_port" ]; then web_port=0; fi
build_delay_args=()
if [ -n "${QUILLMAR_BUILD_DELAY+x}" ]; then
  case "$QUILLMAR_BUILD_DELAY" in
    '' | *[!0-9]*)
      echo "run: QUILLMAR_BUILD_DELAY must be a whole number of seconds, not '$QUILLMAR_BUILD_DELAY'" >&2
      exit 2
      ;;
  esac
  build_delay_args=(--build-delay "$QUILLMAR_BUILD_DELAY")
fi

# ------------------------------------------------------ processes and exit
vordex_pid="" service_pid="" openbox_pid="" xvfb_pid=""

# alive PID: the process runs (a child that ended but was not waited for
# does not count).
alive() {
  local state
  state=$(sed -n 's/^.*) \(.\).*$/\1/p' "/proc/$1/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "$state" != "Z" ]
}

# stop_pid PID: asks a child of this script to end, kills it when it has
# not ended within 5 seconds, and waits for it.
stop_pid() {
  local pid=$1
  [ -n "$pid" ] || return 0
  if alive "$pid"; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do alive "$pid" || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
}

cleanup() {
  stop_pid "$vordex_pid"
  stop_pid "$service_pid"
  stop_pid "$openbox_pid"
  stop_pid "$xvfb_pid"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ------------------------------------------------------------------ build
if [ "${QUILLMAR_SKIP_INSTALL:-0}" != "1" ]; then
  "$here/install-deps.sh"
fi

build=${QUILLMAR_BUILD_DIR:-$root/build/$preset}
cmake --preset "$preset" -B "$build"
# The program depends on the data target, which copies data/ beside it.
cmake --build "$build" --target vordex kestrin-local -j "$jobs"
bin="$build/bin"

# The sample database and its data source, kept in the build.
sample="$build/sample"
"$here/sample-data-source.sh" "$sample"
sqlite_driver=$("$here/sample-data-source.sh" --driver)
export ODBCINI="$sample/odbc.ini"
echo "run: ODBC data source QuillmarSample -> $sample/quillmar_sample.db (ODBCINI=$ODBCINI)"

# ---------------------------------------------------------------- display
check_log="$build/vordex.log"
service_log="$build/kestrin-local.log"
screenshot="$build/run-check.png"

# fail MESSAGE: ends a check run with the message, the service's log and the
# program's output.
fail() {
  echo "run: check FAILED: $1" >&2
  if [ -s "$service_log" ]; then
    echo "run: ---- local service log ($service_log)" >&2
    cat "$service_log" >&2
  fi
  if [ -s "$check_log" ]; then
    echo "run: ---- vordex output ($check_log)" >&2
    cat "$check_log" >&2
  fi
  exit 1
}

# start_virtual_display: starts Xvfb on a free display number (it picks one
# itself and reports it) and openbox on it, and sets DISPLAY.
start_virtual_display() {
  local number_file="$build/xvfb.display" number=""
  : > "$number_file"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >"$build/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 $((x_wait * 10))); do
    number=$(tr -cd '0-9' < "$number_file")
    [ -n "$number" ] && break
    alive "$xvfb_pid" || break
    sleep 0.1
  done
  [ -n "$number" ] || fail "the virtual X server (Xvfb) did not start within ${x_wait}s: $(cat "$build/xvfb.log")"
  export DISPLAY=":$number"
  echo "run: virtual X server on DISPLAY=$DISPLAY"
  openbox --sm-disable >"$build/openbox.log" 2>&1 &
  openbox_pid=$!
  # openbox is up once it names itself on the root window.
  for _ in $(seq 1 $((x_wait * 10))); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    alive "$openbox_pid" || break
    sleep 0.1
  done
  fail "the window manager (openbox) did not start within ${x_wait}s: $(cat "$build/openbox.log")"
}

if [ "$check" = "1" ]; then
  for tool in Xvfb openbox xdotool xprop import curl; do
    command -v "$tool" >/dev/null ||
      fail "$tool is missing (scripts/install-deps.sh installs it: xvfb, openbox, xdotool, x11-utils, imagemagick, curl)"
  done
  : > "$check_log"
  rm -f "$screenshot" "$build/run-check-failure.png"
  if [ -z "${DISPLAY:-}" ]; then start_virtual_display; fi
  # The window must reach the X server, whatever the caller's platform.
  export QT_QPA_PLATFORM=xcb
elif [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so vordex cannot show its window." >&2
  echo "run: start it under a virtual X server instead:" >&2
  echo "  QUILLMAR_SKIP_INSTALL=1 xvfb-run -a '$root/scripts/run.sh'" >&2
  echo "run: or let it check itself on its own virtual X server: QUILLMAR_RUN_CHECK=1 '$root/scripts/run.sh'" >&2
  exit 1
fi

# --------------------------------------------------------- program settings
# The program's settings: the cipher key it shares with the service (a new
# random one when none is set) and the service's addresses.
settings="$bin/Quillmar.settings"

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

# ------------------------------------------------------------ local service
# The local service, its accounts, sessions and projects in an SQLite file of
# the build; built projects placed in kestrin-data/kestrinProjects/ can be
# downloaded.
service_data="$build/kestrin-data"
service_args=(--port "$service_port" --storage "$service_data" --settings "$settings"
              --db-client odbc --db-connect "Driver=$sqlite_driver;Database=$service_data/kestrin.db"
              --log "${build_delay_args[@]}")
if [ "$web_port" != "0" ]; then service_args+=(--web-port "$web_port"); fi
: > "$service_log"
"$bin/kestrin-local" "${service_args[@]}" >>"$service_log" 2>&1 &
service_pid=$!
for _ in $(seq 1 100); do
  grep -q "listening on" "$service_log" && break
  alive "$service_pid" || break
  sleep 0.1
done
if ! grep -q "listening on" "$service_log"; then
  if grep -q "cannot listen on" "$service_log"; then
    echo "run: the local service cannot listen on port $service_port (another program holds it?);" \
         "set QUILLMAR_SERVICE_PORT to use another port." >&2
  fi
  echo "run: the local service did not start; its log ($service_log):" >&2
  cat "$service_log" >&2
  exit 1
fi
echo "run: $(grep -m 1 "listening on" "$service_log") (log: $service_log)"
if [ "$web_port" = "0" ] && [ "$service_port" != "80" ]; then
  echo "run: note: the program uploads submitted projects to port 80 of the service host; the local service" \
       "listens there only when started as root or with QUILLMAR_SERVICE_WEB_PORT=80 (and the right to bind it)."
elif [ "$web_port" != "0" ] && ! grep -q "listening on .* and port $web_port\$" "$service_log"; then
  message="the local service could not listen on port $web_port for the upload page"
  message+=" (another program holds it, or binding it needs root)"
  [ "$check" = "1" ] && fail "$message; free the port, or set QUILLMAR_SERVICE_WEB_PORT=0 to check without it."
  echo "run: WARNING: $message: submitting a project from the wizard will fail until the port is free" \
       "and this command is started again." >&2
fi

if [ "$check" = "0" ]; then
  echo "run: starting $bin/vordex"
  status=0
  "$bin/vordex" || status=$?
  exit "$status"
fi

# ------------------------------------------------------------- check mode
# window_title ID, window_type ID: a window's title and its type (NORMAL,
# DIALOG, TOOLTIP, DROPDOWN_MENU, ...: the first, most specific one that the
# window names), empty when the window is gone.
window_title() { xdotool getwindowname "$1" 2>/dev/null || true; }
window_type() {
  xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | sed -n 's/^[^=]*= _NET_WM_WINDOW_TYPE_\([A-Z_]*\).*/\1/p'
}
# program_windows: the shown windows of the program, one id a line.
program_windows() { xdotool search --all --onlyvisible --pid "$vordex_pid" --name '' 2>/dev/null || true; }

# scan_windows: sets main to the program's main window (titled "Quillmar", of
# the normal type, no other window's child; empty while it is not shown),
# and others to the program's other shown windows as '"title" (type)' texts;
# tooltips do not count.
scan_windows() {
  local id title type
  main="" others=""
  for id in $(program_windows); do
    title=$(window_title "$id")
    type=$(window_type "$id")
    if [ -z "$main" ] && [ "$title" = "Quillmar" ] && [ "$type" = "NORMAL" ] &&
       ! xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id'; then
      main=$id
    elif [ "$type" != "TOOLTIP" ]; then
      others+="${others:+, }\"$title\" (${type:-no type})"
    fi
  done
}

# is_server_address_file TEXT: TEXT is a server-address file, a section
# [Server] with the encrypted host (Url) and port (Port).
is_server_address_file() {
  local line
  for line in '^\[Server\]' '^Url=.' '^Port=.'; do
    printf '%s\n' "$1" | grep -q "$line" || return 1
  done
}
fetched_server_address() { [ -f "$server_url_file" ] && is_server_address_file "$(cat "$server_url_file")"; }

# fail_with_screen MESSAGE: fail, keeping a screenshot of what is shown.
fail_with_screen() {
  import -window root "$build/run-check-failure.png" 2>/dev/null &&
    echo "run: screenshot of the screen at the failure: $build/run-check-failure.png" >&2
  fail "$1"
}

# fail_with_other_windows: fail because of the windows scan_windows found
# beside the main window (the screenshot shows their text).
fail_with_other_windows() {
  fail_with_screen "vordex shows a window beside its main window (a message?): $others; its text is in the screenshot"
}

server_url_file="$bin/ServerUrl.ini"
rm -f "$server_url_file"
echo "run: check mode: starting $bin/vordex on DISPLAY=$DISPLAY (its output: $check_log)"
"$bin/vordex" >"$check_log" 2>&1 &
vordex_pid=$!

# The main window is shown, and while it is shown first the program fetches
# the server-address file into its folder.
main="" others=""
deadline=$((SECONDS + window_wait))
while [ "$SECONDS" -lt "$deadline" ]; do
  alive "$vordex_pid" || break
  scan_windows
  [ -z "$others" ] || fail_with_other_windows
  if [ -n "$main" ] && fetched_server_address; then break; fi
  sleep 0.2
done
if ! alive "$vordex_pid"; then
  status=0
  wait "$vordex_pid" || status=$?
  vordex_pid=""
  fail "vordex ended (status $status) before its main window was shown"
fi
[ -n "$main" ] || fail_with_screen "the main window \"Quillmar\" was not shown within ${window_wait}s"
fetched_server_address ||
  fail_with_screen "vordex did not fetch the server-address file into $server_url_file within ${window_wait}s"
echo "run: the main window \"Quillmar\" is shown (window $main); vordex fetched $server_url_file"

# The address the settings name answers with the server-address file.
bootstrap=$(settings_value ServerUrlBootstrap)
answer=$(curl -fsS --max-time 10 "$bootstrap" 2>&1) || fail "$bootstrap did not answer: $answer"
is_server_address_file "$answer" ||
  fail "$bootstrap answers with no server-address file (a [Server] section with Url and Port): $answer"
echo "run: $bootstrap answers with the server-address file"

# Nothing else has come up meanwhile (a message box shown late).
sleep 1
scan_windows
[ -n "$main" ] || fail_with_screen "the main window \"Quillmar\" is no longer shown"
[ -z "$others" ] || fail_with_other_windows
import -window root "$screenshot" || fail "the screenshot $screenshot could not be taken"
echo "run: screenshot of the main window: $screenshot"

# Close it as a user would: File > Exit from the keyboard.
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main" ||
  fail "the main window could not be given the keyboard focus"
xdotool key --clearmodifiers alt+f
menu_open=0
for _ in $(seq 1 $((x_wait * 10))); do
  for id in $(program_windows); do
    case "$(window_type "$id")" in DROPDOWN_MENU | POPUP_MENU) menu_open=1 ;; esac
  done
  [ "$menu_open" = "1" ] && break
  sleep 0.1
done
[ "$menu_open" = "1" ] || fail_with_screen "the File menu did not open on Alt+F within ${x_wait}s"
xdotool key --clearmodifiers x
deadline=$((SECONDS + close_wait))
while alive "$vordex_pid" && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
if alive "$vordex_pid"; then
  fail_with_screen "vordex did not end within ${close_wait}s after File > Exit (it is killed)"
fi
status=0
wait "$vordex_pid" || status=$?
vordex_pid=""
[ "$status" -eq 0 ] || fail "vordex ended with status $status after File > Exit"
echo "run: vordex ended with status 0 after File > Exit"

stop_pid "$service_pid"
service_pid=""
echo "run: check passed (screenshot: $screenshot)"
