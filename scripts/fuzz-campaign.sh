#!/usr/bin/env bash
# Runs every fuzzer of fuzz/, several at a time, each from its seed corpus in fuzz/corpus/ and
# the corpus it grew before, and prints one line of figures per fuzzer. A finding (crash, hang,
# leak, sanitizer report) fails the run and leaves its input in build-fuzz/findings/.
#
#   scripts/fuzz-campaign.sh                  ten million runs of each, 6 at a time
#   RUNS=1000000 JOBS=4 scripts/fuzz-campaign.sh
#   SECONDS_EACH=150 scripts/fuzz-campaign.sh  a time budget instead of a run count (CI)
#   scripts/fuzz-campaign.sh fuzz_score_table  only the fuzzers named
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${RUNS:-10000000}
jobs=${JOBS:-6}
out=${BUILD_DIR:-build-fuzz}
# A release tarball has no corpora: the seeds are made again from the shipped data files.
[ -d fuzz/corpus ] || python3 fuzz/make_seed_corpus.py

CC=clang CXX=clang++ BUILD_DIR="$out" scripts/build.sh -DTOBERICK_FUZZ=ON -DTOBERICK_WITH_SDL=OFF \
  -DBUILD_TESTING=OFF -DTOBERICK_BENCH=OFF ${FUZZ_CMAKE_ARGS:-}

if [ $# -gt 0 ]; then
  names=("$@")
else
  names=()
  for f in "$out"/fuzz/fuzz_*; do [ -x "$f" ] && names+=("$(basename "$f")"); done
fi
mkdir -p "$out/findings" "$out/logs"

run_one() {
  local name=$1 corpus="$out/corpus/$1" log="$out/logs/$1.log"
  mkdir -p "$corpus"
  local limit=(-runs="$runs")
  [ -n "${SECONDS_EACH:-}" ] && limit=(-max_total_time="$SECONDS_EACH")
  # Drawing and font files are tens of kilobytes: their fuzzers try inputs that large too.
  case $name in
    fuzz_dwg_reader | fuzz_font_loader) limit+=(-max_len=65536) ;;
  esac
  # The grown corpus is the first folder, so new inputs go there and not into the repository.
  if "$out/fuzz/$name" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$out/findings/$name-" "$corpus" "$root/fuzz/corpus/$name" >"$log" 2>&1; then
    echo "ok $name"
  else
    echo "FINDING $name (see $log)"
  fi
}
export -f run_one
export out runs root SECONDS_EACH

status=0
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}' | tee "$out/logs/summary" \
  || status=1
grep -q FINDING "$out/logs/summary" && status=1

printf '%-20s %12s %10s %8s %8s %8s\n' fuzzer runs exec/s cov ft corpus
for name in "${names[@]}"; do
  log="$out/logs/$name.log"
  runs_done=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1)
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.*ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.*corp: \([0-9]*\).*/\1/p' <<<"$last")
  printf '%-20s %12s %10s %8s %8s %8s\n' "$name" "${runs_done:-?}" "${speed:-?}" "${cov:-?}" \
    "${ft:-?}" "${corp:-?}"
  grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -5 || true
done
exit $status
