#!/usr/bin/env bash
# Everything from a fresh Debian machine to a full test run: installs the
# packages, starts PostgreSQL and MariaDB on loopback with the ODBC data
# sources, builds with the "ci" preset and runs every test with CTest.
# The servers are stopped when the run ends, whatever its outcome.
#
# Environment:
#   QUILLMAR_SKIP_INSTALL=1   do not call apt-get (packages already there)
#   QUILLMAR_ASAN=1           also build the "asan" preset and run the
#                             database-layer and library tests under it
#   QUILLMAR_FUZZ=1           also build the libFuzzer targets with clang and
#                             run each briefly (QUILLMAR_FUZZ_SECONDS, default 15)
#   QUILLMAR_PRESET=name      configure/build/test preset (default: ci)
#   QUILLMAR_JOBS=n           parallel build jobs and tests (default: the number of cores)
#   QUILLMAR_PG_PORT=n, QUILLMAR_MYSQL_PORT=n
#                             loopback ports of the throwaway database servers
#                             (default 54329 and 33069, scripts/start-databases.sh)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
cd "$root"

preset=${QUILLMAR_PRESET:-ci}
jobs=${QUILLMAR_JOBS:-$(nproc)}
case "$jobs" in
  '' | *[!0-9]* | 0) echo "test: QUILLMAR_JOBS must be a whole number above 0, not '$jobs'" >&2; exit 2 ;;
esac
if [ "${QUILLMAR_SKIP_INSTALL:-0}" != "1" ]; then
  "$here/install-deps.sh"
fi

state="$root/build/db"
cleanup() { "$here/stop-databases.sh" "$state" || true; }
trap cleanup EXIT
"$here/start-databases.sh" "$state"
# shellcheck disable=SC1091
source "$state/env.sh"
export QUILLMAR_REQUIRE_DB=1
export QT_QPA_PLATFORM=offscreen

cmake --preset "$preset"
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"

if [ "${QUILLMAR_ASAN:-0}" = "1" ]; then
  cmake --preset asan
  cmake --build --preset asan -j "$jobs"
  # The local service's program suite is left out here: each of its logons
  # hashes a password 210,000 times, which takes close to a minute under the
  # sanitizers; its request reader is covered by a fuzz target under them.
  # Leaks are reported without suppressions, so a leak of any library shows.
  ASAN_OPTIONS=detect_leaks=1 \
    ctest --preset asan -j "$jobs" -L 'unit|pg|mysql|odbc|service' -E '^localservice_test$'
fi

if [ "${QUILLMAR_FUZZ:-0}" = "1" ]; then
  QUILLMAR_FUZZ_SECONDS=${QUILLMAR_FUZZ_SECONDS:-15} CMAKE_BUILD_PARALLEL_LEVEL=$jobs "$here/run-fuzzers.sh"
fi
