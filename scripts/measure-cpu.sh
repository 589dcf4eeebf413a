#!/usr/bin/env bash
# Starts the game in a window under Xvfb, leaves it waiting at its first question for 30 seconds
# and reports the CPU it used meanwhile. Fails when that is above 2 % of one core.
# Usage: scripts/measure-cpu.sh [TOBERICK_BINARY] [DATA_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/toberick}
data=${2:-build/data}
display=":$((100 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game=""
trap 'kill $game $xvfb 2>/dev/null || true' EXIT
sleep 1
SDL_AUDIODRIVER=dummy DISPLAY="$display" "$bin" --data "$data" >/dev/null 2>&1 &
game=$!
sleep 12  # the title phase, until the first question
ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
t0=$(ticks)
sleep 30
t1=$(ticks)
hz=$(getconf CLK_TCK)
pct=$(awk -v a="$t0" -v b="$t1" -v hz="$hz" 'BEGIN { printf "%.2f", (b - a) / hz / 30 * 100 }')
echo "CPU while waiting at the first question: $pct % of one core"
awk -v p="$pct" 'BEGIN { exit !(p <= 2.0) }'
