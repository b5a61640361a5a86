#!/usr/bin/env bash
# Stops the servers that scripts/start-databases.sh started, by their process
# ids, and removes their throwaway data folders.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
state=${1:-${QUILLMAR_DB_STATE:-$here/../build/db}}
[ -d "$state" ] || exit 0

stop_pid() {
  local pidfile=$1
  [ -f "$pidfile" ] || return 0
  local pid; pid=$(cat "$pidfile")
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 60); do kill -0 "$pid" 2>/dev/null || break; sleep 0.5; done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$pidfile"
}

stop_pid "$state/pg.pid"
stop_pid "$state/my.pid"
for f in pg.dir my.dir; do
  if [ -f "$state/$f" ]; then
    d=$(cat "$state/$f")
    case "$d" in /tmp/quillmar-*) rm -rf "$d" ;; esac
    rm -f "$state/$f"
  fi
done
