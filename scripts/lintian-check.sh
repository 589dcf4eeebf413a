#!/usr/bin/env bash
# Runs lintian -EvIL +pedantic (every tag: errors, warnings, information, pedantic and
# experimental ones) on a .changes, .dsc or .deb and prints what it says; fails on any tag but
# those below, which it prints all the same:
# - the one every first package gets: its changelog closes no bug report;
# - what an older release's lintian says of a package for unstable that unstable's lintian does
#   not: a Standards-Version newer than it knows, a binary font file read as text, a constant
#   the compiler split into pieces read as words, and the override of a tag it does not have.
#   scripts/lintian-check.sh build-chroot/sid/result/toberick_1.7-1_amd64.changes
set -euo pipefail
accepted=(
  ' initial-upload-closes-no-bugs '
  ' newer-standards-version '
  ' very-long-line-length-in-source-file [0-9]+ > [0-9]+ \[data/TOBERICK\.FON:'
  ' spelling-error-in-binary nam name \[usr/games/toberick'
  ' unused-override package-uses-old-debhelper-compat-version '
)
status=0
out=$(lintian -EvIL +pedantic "$@" 2>&1) || status=$?
out=$(grep -v '^running with root privileges' <<<"$out" || true)
echo "lintian $(lintian --print-version) -EvIL +pedantic:"
echo "${out:-(nothing)}"
if [ "$status" -ge 2 ]; then
  echo "lintian: it could not check the package (status $status)" >&2
  exit 1
fi
pattern=$(IFS='|'; echo "${accepted[*]}")
if grep -E '^[EWIPXC]: ' <<<"$out" | grep -vE "$pattern" | grep -q .; then
  echo "lintian: tags above" >&2
  exit 1
fi
