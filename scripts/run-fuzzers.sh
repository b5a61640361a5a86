#!/usr/bin/env bash
# Builds every libFuzzer target of the project with clang and runs each one
# briefly. A fuzz target is an executable target whose name starts with
# "fuzz_", defined in a CMakeLists under the option QUILLMAR_FUZZ; this script
# finds them all, so new targets need no change here. Each target keeps its
# corpus in <build>/corpus/<target> between runs.
#
# Environment:
#   QUILLMAR_FUZZ_SECONDS=n   run time per target in seconds (default 20)
#   QUILLMAR_FUZZ_BUILD=dir   build folder (default build/fuzz)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${QUILLMAR_FUZZ_BUILD:-$root/build/fuzz}
seconds=${QUILLMAR_FUZZ_SECONDS:-20}

# Everything is instrumented for coverage and sanitizers; the fuzz targets
# themselves add -fsanitize=fuzzer, which brings libFuzzer's main.
sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
  -DQUILLMAR_FUZZ=ON -DQUILLMAR_BUILD_BENCHMARKS=OFF -DQUILLMAR_BUILD_GUI=OFF

mapfile -t targets < <(cmake --build "$build" --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\):.*/\1/p' | sort -u)
if [ ${#targets[@]} -eq 0 ]; then
  echo "run-fuzzers: no fuzz_* targets found" >&2
  exit 1
fi
echo "run-fuzzers: ${targets[*]}"
cmake --build "$build" --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
for target in "${targets[@]}"; do
  executable=$(find "$build" -type f -perm -u+x -name "$target" | head -n 1)
  if [ -z "$executable" ]; then
    echo "run-fuzzers: $target was built but its executable is missing" >&2
    exit 1
  fi
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "run-fuzzers: $target for ${seconds}s"
  # libFuzzer reports every corpus change; keep that in a log and show its
  # end, which holds the final statistics or the finding.
  log="$build/$target.log"
  if ! "$executable" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/" \
       "$corpus" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "run-fuzzers: $target found a fault (log: $log)" >&2
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || tail -n 3 "$log"
done
echo "run-fuzzers: all targets ran without a finding"
