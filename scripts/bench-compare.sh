#!/usr/bin/env bash
# Builds the benchmarks of an earlier commit and of the working tree, runs both in turn on this
# machine and prints their times side by side, so a speed-up is measured in one run under one
# load. The default earlier commit is the last one before the drawing and window speed-ups.
# Usage: scripts/bench-compare.sh [COMMIT] [BENCHMARK_FILTER]
set -euo pipefail
cd "$(dirname "$0")/.."
ref=${1:-f7058a5}
filter=${2:-.}
sha=$(git rev-parse --short "$ref^{commit}")
work=build-compare
mkdir -p "$work"

build() {  # source folder, build folder
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$2" -j"${JOBS:-6}" --target toberick-bench >/dev/null
}
if [ ! -x "$work/build-$sha/toberick-bench" ]; then
  rm -rf "$work/src-$sha"
  mkdir -p "$work/src-$sha"
  git archive "$sha" | tar -x -C "$work/src-$sha"
  echo "building the benchmarks of $sha ..." >&2
  build "$work/src-$sha" "$work/build-$sha"
fi
echo "building the benchmarks of the working tree ..." >&2
build . "$work/build-now"

run() {  # binary, output
  "$1" --benchmark_filter="$filter" --benchmark_color=false --benchmark_min_time=0.3 \
    2>/dev/null | grep '^BM_' >"$2"
}
run "$work/build-$sha/toberick-bench" "$work/before.txt"
run "$work/build-now/toberick-bench" "$work/after.txt"

# Lines of "name  wall-time unit  cpu-time unit  iterations ...": name -> wall time in ms.
awk -v before="$work/before.txt" -v sha="$sha" '
  function ms(t, unit) {
    return unit == "ns" ? t / 1e6 : unit == "us" ? t / 1e3 : unit == "s" ? t * 1e3 : t
  }
  FILENAME == before { was[$1] = ms($2, $3); next }
  {
    names[++n] = $1
    now[$1] = ms($2, $3)
  }
  END {
    printf "%-34s %14s %14s %8s\n", "benchmark (wall time, ms)", "before " sha, "now", "speed-up"
    for (i = 1; i <= n; ++i) {
      k = names[i]
      if (k in was) {
        printf "%-34s %14.4f %14.4f %7.1fx\n", k, was[k], now[k], (now[k] > 0 ? was[k] / now[k] : 0)
      } else {
        printf "%-34s %14s %14.4f\n", k, "-", now[k]
      }
    }
  }' "$work/before.txt" "$work/after.txt"
