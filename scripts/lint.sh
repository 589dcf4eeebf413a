#!/usr/bin/env bash
# The tree's habits, checked: every C++ file formatted as .clang-format says, and the checks of
# .clang-tidy clean over every file the build compiles. Exits non-zero on the first kind that
# fails, naming the files.
#   scripts/lint.sh                 (BUILD_DIR=build; the build is configured and built if needed)
#   LINT_JOBS=6 scripts/lint.sh     (parallel clang-tidy runs; the machine's cores by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
jobs=${LINT_JOBS:-$(nproc)}

for tool in clang-format clang-tidy; do
  command -v "$tool" >/dev/null || { echo "lint: $tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
done

# Every C++ file of the project, whether or not this build compiles it.
files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -- '*.cpp' '*.h'
  else
    find src tools tests bench fuzz -name '*.cpp' -o -name '*.h'
  fi
}

echo "== clang-format =="
files | xargs -r -P "$jobs" -n 20 clang-format --dry-run --Werror
echo "formatted"

echo "== clang-tidy =="
if [ ! -f "$build/compile_commands.json" ]; then
  BUILD_DIR=$build scripts/build.sh
fi
# The project's own translation units only; generated and third-party files are not linted.
root=$(pwd)
units=$(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" |
  grep -E "^$root/(src|tools|tests|bench|fuzz)/" | sort -u)
[ -n "$units" ] || { echo "lint: no sources in $build/compile_commands.json" >&2; exit 2; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
# One clang-tidy per file, in parallel; any warning fails the run.
printf '%s\n' $units | xargs -r -P "$jobs" -n 1 \
  clang-tidy -p "$build" --quiet --warnings-as-errors='*' >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  grep -E 'warning:|error:' "$log" | sort -u >&2 || cat "$log" >&2
  echo "lint: clang-tidy found the problems above" >&2
  exit 1
fi
echo "clean ($(printf '%s\n' $units | wc -l) files)"
