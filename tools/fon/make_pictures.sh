#!/usr/bin/env bash
# Renders the surprise messages (slot 4) and the longest winner's line (slot 5) of the game's font
# file as the game places them, into docs/pictures/font-*.png.
#   tools/fon/make_pictures.sh BUILD_DIR
# Needs ImageMagick's convert to lay the two lines of a surprise on one page.
set -euo pipefail
build=${1:?usage: make_pictures.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/../.." && pwd)
tool=$build/toberick-tool
fon=$root/data/TOBERICK.FON
out=$root/docs/pictures
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

# code|line 1|colour 1|line 2|colour 2 from the game's own surprise table; the swing line with a
# 15-character name and the required colour PURPLE (attribute 11).
cmake --build "$build" --target toberick-artshots >/dev/null
while IFS='|' read -r code line1 colour1 line2 colour2; do
  "$tool" text --fon "$fon" --slot 4 --colour "$colour1" --at 108,78 "$line1" -o "$tmp/1.png" >/dev/null
  "$tool" text --fon "$fon" --slot 4 --colour "$colour2" --at 108,222 "$line2" -o "$tmp/2.png" >/dev/null
  convert "$tmp/1.png" "$tmp/2.png" -compose lighten -composite -strip "$out/font-surprise-$code.png"
done < <("$build/toberick-artshots" --lines "Christopher Lee" PURPLE)

"$tool" text --fon "$fon" --slot 5 --colour 5 --at 10,325 \
  "CONGRATULATIONS  WWWWWWWWWWWWWWW.  You're the winner!" -o "$out/font-winner.png"
