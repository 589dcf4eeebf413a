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

# code|line 1|colour 1|line 2|colour 2, as the surprise table gives them; the swing line with a
# 15-character name and the required colour PURPLE (attribute 11).
while IFS='|' read -r code line1 colour1 line2 colour2; do
  "$tool" text --fon "$fon" --slot 4 --colour "$colour1" --at 108,78 "$line1" -o "$tmp/1.png" >/dev/null
  "$tool" text --fon "$fon" --slot 4 --colour "$colour2" --at 108,222 "$line2" -o "$tmp/2.png" >/dev/null
  convert "$tmp/1.png" "$tmp/2.png" -compose lighten -composite -strip "$out/font-surprise-$code.png"
done <<'LINES'
01|Your wagon has a broken wheel !|13|You must spin RED to fix it.|12
02|It's raining !  Too wet outside to play.|11|You must spin BLUE to clear the sky.|10
03|Sorry Christopher Lee !  Your swing broke.|11|You must spin PURPLE to fix it.|11
04|It's too cold outside to play !|15|You'll have to skip a turn.|2
05|There's a big puddle in the way !|6|You'll have to skip a turn.|10
06|There's a Skunk in your way !|15|You'll have to wait one turn.|14
07|You found King Toberick's castle !|9|You have two extra turns.|15
08|You've found a four leaf clover !|13|You get an extra turn.|14
09|You've found a lucky rabbit's foot !|13|You get an extra turn.|12
10|You've found a beautiful rainbow !|14|That's worth an extra turn.|11
11|You have found a lucky horse shoe !|13|An extra turn is your reward.|15
12|You have found a lucky penny !|14|You've earned an extra turn.|13
13|You have disturbed a ghost !|15|It has popped you to a new square.|12
LINES

"$tool" text --fon "$fon" --slot 5 --colour 5 --at 10,325 \
  "CONGRATULATIONS  WWWWWWWWWWWWWWW.  You're the winner!" -o "$out/font-winner.png"
