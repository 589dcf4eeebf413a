#!/usr/bin/env bash
# Runs lintian -EvIL +pedantic (every tag: errors, warnings, information, pedantic and
# experimental ones) on a .changes, .dsc or .deb and prints what it says. It fails on any tag
# but the one every first package gets (its changelog closes no bug report) and, from a lintian
# older than unstable's (a stable release's), those below, which it prints all the same: what
# such a lintian says of a package made for unstable, and unstable's lintian no longer does.
#   scripts/lintian-check.sh build-chroot/sid/result/toberick_1.7-1_amd64.changes
set -euo pipefail
unstable_lintian=2.143.0
accepted=(' initial-upload-closes-no-bugs ')
older=(
  ' newer-standards-version '                        # a policy newer than it knows
  ' missing-debian-watch-file-standard '             # it knows no watch file version 5
  ' recommended-field .*Priority'                    # before dpkg's default Priority
  ' silent-on-rules-requiring-root '                 # before dpkg's default Rules-Requires-Root
  ' very-long-line-length-in-source-file [0-9]+ > [0-9]+ \[data/TOBERICK\.FON:' # a binary file
  ' spelling-error-in-binary nam name \[usr/games/toberick' # " names " split by the compiler
  ' unused-override (package-uses-old-debhelper-compat-version|debian-watch-does-not-check-openpgp-signature) '
)
version=$(lintian --print-version)
if dpkg --compare-versions "$version" lt "$unstable_lintian"; then
  accepted+=("${older[@]}")
fi
status=0
out=$(lintian -EvIL +pedantic "$@" 2>&1) || status=$?
out=$(grep -v '^running with root privileges' <<<"$out" || true)
echo "lintian $version -EvIL +pedantic:"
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
