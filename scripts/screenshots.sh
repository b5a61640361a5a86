#!/usr/bin/env bash
# Renders the main window, the about box, the database login dialog, the
# service logon dialog, the project list, the new-service wizard's pages (the
# database and object pages on the sample SQLite database), the replace
# dialog, the project options dialog, the structure editor, the SQL builder with a built query and
# the snippet tool (a C# and a C++ sample), the Silverlight tool window and
# dialogs of vordex to PNG files on Qt's
# offscreen platform (no display needed).
#
# Then the wizard's dialogs as a person sees them over the wizard (files
# over_wizard_*.png): which window shows on top is the window manager's
# decision, which the offscreen platform cannot show, so these pictures are
# taken from the screen of an X server (Xvfb) with a window manager
# (openbox), both started here on a free display and stopped again.
#
# Usage: scripts/screenshots.sh [output-folder]   (default: build/screenshots)
# Builds the "dev" preset's screenshot program (tests/ui/screenshots.cpp),
# which starts the program's windows in the build's program folder.
#
# Environment:
#   QUILLMAR_PRESET=name      configure preset with tests enabled (default: dev)
#   QUILLMAR_BUILD_DIR=path   build folder (default: build/<preset>)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
cd "$root"

preset=${QUILLMAR_PRESET:-dev}
out=${1:-$root/build/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)

build=${QUILLMAR_BUILD_DIR:-$root/build/$preset}
cmake --preset "$preset" -B "$build" >/dev/null
cmake --build "$build" --target vordex_screenshots -j "$(nproc)"
# The wizard's pages show the sample database behind its ODBC data source.
"$here/sample-data-source.sh" "$build/sample"
ODBCINI="$build/sample/odbc.ini" QT_QPA_PLATFORM=offscreen "$build/bin/vordex_screenshots" "$out"

# --- the wizard's dialogs over the wizard, under Xvfb and openbox
missing=()
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "screenshots: the pictures of the wizard's dialogs over the wizard need ${missing[*]}" \
    "(packages xvfb, openbox, x11-utils; scripts/install-deps.sh installs them)" >&2
  exit 1
fi
state=$(mktemp -d)
xvfb_pid=""
openbox_pid=""
cleanup() {
  [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null && wait "$openbox_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$state"
}
trap cleanup EXIT
# Xvfb picks a free display and writes its number to descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$state/display" >"$state/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$state/display" ] && break
  sleep 0.1
done
if [ ! -s "$state/display" ]; then
  echo "screenshots: Xvfb did not start:" >&2
  cat "$state/xvfb.log" >&2
  exit 1
fi
display=":$(head -n 1 "$state/display")"
DISPLAY=$display openbox --sm-disable >"$state/openbox.log" 2>&1 &
openbox_pid=$!
# The window manager is up once it has named its check window.
for _ in $(seq 100); do
  DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
ODBCINI="$build/sample/odbc.ini" QT_QPA_PLATFORM=xcb DISPLAY=$display \
  "$build/bin/vordex_screenshots" --over-wizard "$out"
