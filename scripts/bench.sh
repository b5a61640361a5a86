#!/usr/bin/env bash
# Every benchmark in one go: builds the "release" preset, starts PostgreSQL
# and MariaDB on loopback (stopped when the run ends, whatever its outcome),
# runs each benchmark program the build lists in bench/benchmarks.txt, and
# prints one table of their results: benchmark, peer, median ratio
# ours/peer, quartiles, range, goal and whether the median meets it (a
# reference comparison, which shows where time goes, has none), with the
# machine's load at the start and at the end. Each benchmark's whole output
# is kept in build/release/bench-logs/<program>.log.
#
# Usage: scripts/bench.sh [program ...]   (default: every benchmark)
#
# Environment:
#   QUILLMAR_JOBS=n           parallel build jobs (default: the number of cores)
#   QUILLMAR_PG_PORT=n, QUILLMAR_MYSQL_PORT=n
#                             loopback ports of the throwaway database servers
#                             (default 54329 and 33069, scripts/start-databases.sh);
#                             pick others while scripts/test.sh's servers run
#   QUILLMAR_BENCH_TIMEOUT=s  seconds one benchmark may take (default 900)
#
# Exit status: 0 when every benchmark ran and its checks of what it measured
# passed (a goal NOT MET is a result, shown in the table); 1 when one failed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
cd "$root"

jobs=${QUILLMAR_JOBS:-$(nproc)}
case "$jobs" in
  '' | *[!0-9]* | 0) echo "bench: QUILLMAR_JOBS must be a whole number above 0, not '$jobs'" >&2; exit 2 ;;
esac
limit=${QUILLMAR_BENCH_TIMEOUT:-900}
case "$limit" in
  '' | *[!0-9]* | 0) echo "bench: QUILLMAR_BENCH_TIMEOUT must be a whole number above 0, not '$limit'" >&2; exit 2 ;;
esac

load() { printf '%s; %s cores' "$(uptime | sed 's/^ *//')" "$(nproc)"; }
load_start=$(load)

cmake --preset release
cmake --build --preset release -j "$jobs"
list="$root/build/release/bench/benchmarks.txt"
[ -f "$list" ] || { echo "bench: the build wrote no list of benchmarks ($list)" >&2; exit 1; }

programs=()
while IFS= read -r program; do
  [ -n "$program" ] || continue
  if [ "$#" -gt 0 ]; then
    wanted=0
    for name in "$@"; do [ "$(basename "$program")" = "$name" ] && wanted=1; done
    [ "$wanted" -eq 1 ] || continue
  fi
  programs+=("$program")
done < "$list"
[ "${#programs[@]}" -gt 0 ] || { echo "bench: no benchmark named $*" >&2; exit 2; }

state="$root/build/bench-db"
results=$(mktemp)
# shellcheck disable=SC2317  # called by the trap
cleanup() {
  "$here/stop-databases.sh" "$state" || true
  rm -f "$results"
}
trap cleanup EXIT
"$here/start-databases.sh" "$state"
# shellcheck disable=SC1091
source "$state/env.sh"
export QT_QPA_PLATFORM=offscreen

logs="$root/build/release/bench-logs"
mkdir -p "$logs"
failed=0
for program in "${programs[@]}"; do
  name=$(basename "$program")
  echo
  echo "=== $name"
  set +e
  timeout --kill-after=60 "$limit" "$program" 2>&1 | tee "$logs/$name.log"
  status=${PIPESTATUS[0]}
  set -e
  reported=$(grep -c '^RESULT ' "$logs/$name.log" || true)
  grep '^RESULT ' "$logs/$name.log" >> "$results" || true
  reason=""
  if [ "$status" -eq 124 ]; then
    reason="timed out after $limit s"
  elif [ "$status" -ne 0 ]; then
    reason="exit status $status"
  elif [ "$reported" -eq 0 ]; then
    reason="no RESULT line"
  fi
  if [ -n "$reason" ]; then
    failed=1
    echo "RESULT name=$name failed=$reason" >> "$results"
  fi
done
load_end=$(load)

echo
echo "Benchmarks (ratio = our time / the peer's time per paired round; the goal is judged on the median)"
awk '
  function value(key,   m) { return match($0, " " key "=[^ ]*") ? substr($0, RSTART + length(key) + 2, RLENGTH - length(key) - 2) : "" }
  BEGIN { printf "%-28s %-56s %7s %15s %15s %6s  %s\n", "benchmark", "peer", "median", "quartiles", "range", "goal", "met" }
  {
    name = value("name")
    if (index($0, " failed=")) {
      printf "%-28s %-56s %7s %15s %15s %6s  %s\n", name, "-", "-", "-", "-", "-", "FAILED (" substr($0, index($0, " failed=") + 8) ")"
      next
    }
    peer = index($0, " peer=") ? substr($0, index($0, " peer=") + 6) : ""
    printf "%-28s %-56s %7s %15s %15s %6s  %s\n", name, substr(peer, 1, 56), value("median"),
           value("q1") "-" value("q3"), value("min") "-" value("max"), value("goal"),
           value("met") == "yes" ? "met" : value("met") == "-" ? "- (reference)" : "NOT MET"
  }' "$results"
echo
echo "load at start: $load_start"
echo "load at end:   $load_end"
exit "$failed"
