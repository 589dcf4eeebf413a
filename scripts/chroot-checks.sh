#!/usr/bin/env bash
# What scripts/package-chroot.sh runs in a fresh chroot of the distribution it built for, as
# root: that distribution's lintian on the full .changes, the autopkgtest against the built
# package (the chroot is the test bed: null), the release tarball configured, built and tested on
# its own (no git, no debian/), and with "reprotest" last reprotest of the source package.
#   scripts/chroot-checks.sh FOLDER CHANGES DSC TARBALL JOBS [reprotest]
set -euo pipefail
out=$1 changes=$2 dsc=$3 tarball=$4 jobs=$5 reprotest=${6:-}
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
quiet_install() { apt-get install -y -qq --no-install-recommends "$@" >/dev/null; }
quiet_install lintian autopkgtest
# Runs a step into its log, printing the log's end; a failing step fails the checks.
step() {
  local log=$1 lines=$2
  shift 2
  if ! "$@" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "failed: $* (log $log)" >&2
    exit 1
  fi
  tail -n "$lines" "$log"
}

echo "== lintian on $(basename "$changes") =="
# Not clean is told at the end, after the other checks.
lintian_clean=yes
"$out/lintian-check.sh" "$changes" || lintian_clean=no

echo "== autopkgtest =="
step "$out/autopkgtest.log" 8 autopkgtest --output-dir /tmp/autopkgtest-out "$changes" -- null

echo "== the release tarball alone =="
apt-get build-dep -y -qq "$dsc" >/dev/null
if command -v git >/dev/null; then
  echo "release: git is installed here: the tarball's build must not use it" >&2
  exit 1
fi
alone=/tmp/release-alone
rm -rf "$alone" && mkdir -p "$alone"
tar -xJf "$tarball" -C "$alone"
src=$(echo "$alone"/toberick-*)
if [ -e "$src/debian" ] || [ -e "$src/.git" ]; then
  echo "release: the tarball holds debian/ or .git" >&2
  exit 1
fi
cmake -S "$src" -B "$alone/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DTOBERICK_WITH_TOOLS=ON -DTOBERICK_BENCH=OFF >/dev/null
cmake --build "$alone/build" -j"$jobs" >/dev/null
step "$out/release-alone.log" 8 ctest --test-dir "$alone/build" --output-on-failure -j"$jobs"
"$alone/build/toberick" --version

if [ "$reprotest" = reprotest ]; then
  echo "== reprotest =="
  quiet_install reprotest diffoscope-minimal faketime
  repro=/tmp/reprotest
  rm -rf "$repro" && mkdir -p "$repro"
  (cd "$repro" && dpkg-source -x "$dsc" src >/dev/null)
  cd "$repro/src"
  # As scripts/reproducible.sh: what this chroot cannot vary is left out (other users, a FUSE
  # file system, a private host name); the tests do not change what is packaged.
  DEB_BUILD_OPTIONS="nocheck parallel=$jobs" step "$out/reprotest.log" 12 reprotest \
    --min-cpus "$jobs" --verbosity 1 --vary=-user_group,-fileordering,-domain_host \
    --store-dir "$out/reprotest-artifacts" . -- null
fi

if [ "$lintian_clean" != yes ]; then
  echo "lintian: not clean (above)" >&2
  exit 1
fi
echo "chroot checks: all passed"
