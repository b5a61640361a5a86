#!/usr/bin/env bash
# Renders the main window, the about box, the database login dialog, the
# service logon dialog, the project list, the new-service wizard's pages (the
# database and object pages on the sample SQLite database), the replace
# dialog, the project options dialog, the structure editor, the SQL builder with a built query and
# the snippet tool (a C# and a C++ sample), the Silverlight tool window and
# dialogs of vordex to PNG files on Qt's
# offscreen platform (no display needed).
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
