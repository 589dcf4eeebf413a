#!/usr/bin/env bash
# Thirty winners saving at once on a disk whose every fsync takes FSYNC_MS (default 500 ms):
# builds toberick-score-contention and a small preloaded library that slows fsync, runs them,
# and prints how many scores were given up. Takes about a minute at 500 ms.
#   scripts/bench-score-contention.sh [COUNT] [FSYNC_MS]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build}
count=${1:-30}
fsync_ms=${2:-500}
cmake --build "$dir" --target toberick-score-contention >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/slow_fsync.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>
static void Pause(void) {
  const char* ms = getenv("SLOW_FSYNC_MS");
  const long n = ms ? atol(ms) : 500;
  struct timespec t = {n / 1000, (n % 1000) * 1000000L};
  nanosleep(&t, 0);
}
int fsync(int fd) {
  static int (*real)(int);
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  Pause();
  return real(fd);
}
int fdatasync(int fd) {
  static int (*real)(int);
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
  Pause();
  return real(fd);
}
C
cc -shared -fPIC -O2 -o "$work/slow_fsync.so" "$work/slow_fsync.c" -ldl
SLOW_FSYNC_MS=$fsync_ms LD_PRELOAD="$work/slow_fsync.so" \
  "$dir/toberick-score-contention" "$work/folder" "$count"
