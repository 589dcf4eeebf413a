#!/usr/bin/env bash
# Makes the release tarball of the committed tree (HEAD): toberick-VERSION.tar.xz, with the
# version of the newest release in packaging/org.toberick.toberick.metainfo.xml. It holds the
# tree without debian/ (a distribution's packaging), without git's own files and without the
# fuzzers' grown corpora (fuzz/corpus/: copies of the data files, which nothing builds from;
# fuzz/make_seed_corpus.py makes the seeds again). Reproducible: the same commit gives the same
# bytes (names sorted, owner root, every file dated at the release date, xz on one thread).
# Also writes toberick_VERSION.orig.tar.xz beside it, as a Debian source package names it.
#   scripts/release-tarball.sh [FOLDER]     (build-release/ by default)
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-release}")
metainfo=packaging/org.toberick.toberick.metainfo.xml
release=$(git show "HEAD:$metainfo" | sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' | head -n 1)
version=${release% *}
date=${release#* }
if [ -z "$version" ] || [ -z "$date" ]; then
  echo "release-tarball: no <release version=... date=...> in $metainfo" >&2
  exit 1
fi
name=toberick-$version
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git archive --format=tar --prefix="$name/" HEAD -- . ':(exclude)debian' ':(exclude)fuzz/corpus' \
  ':(exclude,glob)**/.git*' | tar -x -C "$work"
mkdir -p "$out"
tarball=$out/$name.tar.xz
(cd "$work" && tar --create --format=gnu --sort=name --mtime="$date 00:00:00Z" --owner=0 \
  --group=0 --numeric-owner --mode='u+rw,go-w,go+rX' "$name") | xz -9 -T1 >"$tarball"
ln -f "$tarball" "$out/toberick_$version.orig.tar.xz"
echo "$tarball"
