#!/usr/bin/env bash
# Plays the game in a window under Xvfb, driven with xdotool, and reports the processor time it
# uses while it waits at each prompt a player meets: the sound question, the name field, the
# spin prompt, the move prompt (a game of one player and the prince), then the surprise window
# and "Play again" (games of the prince alone, played again until one meets a surprise). Last, the
# memory it holds full screen on a 3840 x 2160 display. Fails when a prompt takes more than
# 0.3 % of one core or the full-screen game more than 40 MB.
# Usage: scripts/measure-cpu.sh [TOBERICK_BINARY] [DATA_DIR]
#   MEASURE_SECONDS (default 20) how long each prompt is measured.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/toberick}
data=${2:-build/data}
seconds=${MEASURE_SECONDS:-20}
cpu_aim=0.3
rss_aim_mb=40

# The virtual display and the hand at the keyboard, from Debian's packages when missing.
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends xvfb xauth xdotool
fi

# On a memory file system where there is one, so writing the trace costs the game little.
work=$(mktemp -d -p "$([ -d /dev/shm ] && echo /dev/shm || echo /tmp)")
# The games play on a copy of the data files, so the score table of the build stays as it is.
cp "$data"/TOBERICK.DWG "$data"/TOBERICK.FON "$data"/TOBERICK.MSC "$work"/
xvfb="" game=""
stop_game() {
  if [ -n "$game" ]; then kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true; fi
  game=""
}
stop_display() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  xvfb=""
}
trap 'stop_game; stop_display; rm -rf "$work"' EXIT

start_display() {  # WIDTHxHEIGHT
  export DISPLAY=":$((100 + RANDOM % 400))"
  Xvfb "$DISPLAY" -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
}
start_game() {  # extra options
  : >"$work/trace"
  # Settings of its own: none would greet a first start with the aids card. The player's own
  # data folder is the work folder's too: a game killed here is kept there and never offered
  # to the player (nor to the next game here, which would then wait for a Y/N).
  mkdir -p "$work/config/toberick" && : >>"$work/config/toberick/settings"
  rm -f "$work/toberick/kept-game"
  XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work" SDL_AUDIODRIVER=dummy "$bin" --data "$work" \
    --trace "$work/trace" "$@" >/dev/null 2>&1 &
  game=$!
}
# Waits until the game has shown a text (a line of its trace), at most $2 seconds.
wait_for() {
  local i limit=$((${2:-60} * 5))
  for ((i = 0; i < limit; ++i)); do
    grep -qF -- "$1" "$work/trace" && return 0
    kill -0 "$game" 2>/dev/null || break
    sleep 0.2
  done
  echo "measure-cpu: the game never showed \"$1\"" >&2
  exit 1
}
# Waits until the game has shown a text $2 times.
wait_count() {
  local i
  for ((i = 0; i < 300; ++i)); do
    [ "$(grep -cF -- "$1" "$work/trace" || true)" -ge "$2" ] && return 0
    sleep 0.2
  done
  echo "measure-cpu: the game never showed \"$1\" $2 times" >&2
  exit 1
}
window() { xdotool search --name TOBERICK | head -n 1; }
# A moment after the prompt shows: a question may empty the key buffer as it starts.
key() {
  sleep 0.5
  xdotool key --window "$(window)" "$@"
}
typed() {
  sleep 0.5
  xdotool type --window "$(window)" "$@"
}

failed=0
report=()
ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
# Lets the prompt settle (the music and the sound device come to rest), then measures.
measure() {  # name
  sleep 3
  local t0 t1 hz pct
  t0=$(ticks)
  sleep "$seconds"
  t1=$(ticks)
  hz=$(getconf CLK_TCK)
  pct=$(awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", (b - a) / hz / s * 100 }')
  report+=("$(printf '%-22s %6s %% of one core (aim %s %%)' "$1" "$pct" "$cpu_aim")")
  echo "${report[-1]}"
  awk -v p="$pct" -v aim="$cpu_aim" 'BEGIN { exit !(p <= aim) }' || failed=1
}

# One player and the prince: the prompts of the setup and of a turn.
start_display 1280x1024
start_game
wait_for "Do you want the sound on" 60
measure "sound question"
key y
wait_for "Do want to play"
key s
wait_for "surprise locations"
key Return
wait_for "Player's name:"
measure "name field"
typed Ann
key Return
wait_for "for the color want to use"
typed g
wait_for "for the corner want to use"
typed 1
wait_count "Player's name:" 2 # the second player's name: none
key Return
wait_for "May Prince Toberick play too"
key Return
wait_for "It's your turn Ann"
measure "spin prompt"
key Return
wait_for "Move marker to nearest" 60
measure "move prompt"
stop_game

# The prince alone, until a surprise window and then "Play again"; every surprise window is
# closed with the space bar except the first, which is measured.
start_game
wait_for "Do you want the sound on" 60
key y
wait_for "Do want to play"
key t
wait_for "surprise locations"
key Return
wait_for "Player's name:"
key Return
wait_for "May Prince Toberick play too"
key Return
# A game may end without a surprise: then "Play again" is measured and answered yes, and the
# prince plays on until one comes.
spaces=0 agains=0 measured_surprise=0 measured_again=0
for ((n = 0; n < 1500 * 5; ++n)); do
  kill -0 "$game" 2>/dev/null || break
  shown=$(grep -cF "Press <SPACE> to continue" "$work/trace" || true)
  asked=$(grep -cF "Play again" "$work/trace" || true)
  if [ "$shown" -gt "$spaces" ]; then
    if [ "$measured_surprise" -eq 0 ]; then
      measure "surprise window"
      measured_surprise=1
    fi
    sleep 1
    key space
    spaces=$shown
    [ "$measured_again" -eq 1 ] && break
  elif [ "$asked" -gt "$agains" ]; then
    if [ "$measured_again" -eq 0 ]; then
      measure "play again"
      measured_again=1
    fi
    [ "$measured_surprise" -eq 1 ] && break
    key y
    agains=$asked
  fi
  sleep 0.2
done
[ "$measured_surprise" -eq 1 ] || { echo "measure-cpu: the prince met no surprise" >&2; exit 1; }
[ "$measured_again" -eq 1 ] || { echo "measure-cpu: the prince never finished a game" >&2; exit 1; }
stop_game
stop_display

# Full screen on a 4K display: what the program holds in memory.
start_display 3840x2160
start_game --fullscreen
wait_for "Do you want the sound on" 60
sleep 2
rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$game/status")
rss_mb=$(awk -v k="$rss_kb" 'BEGIN { printf "%.1f", k / 1024 }')
report+=("$(printf '%-22s %6s MB resident (aim %s MB)' "4K full screen" "$rss_mb" "$rss_aim_mb")")
echo "${report[-1]}"
awk -v m="$rss_mb" -v aim="$rss_aim_mb" 'BEGIN { exit !(m <= aim) }' || failed=1
stop_game

exit "$failed"
