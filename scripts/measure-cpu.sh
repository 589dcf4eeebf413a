#!/usr/bin/env bash
# Plays the game in a window under Xvfb, driven with xdotool, and prints every speed aim with its
# figure:
#  - the processor time it uses while it waits at each prompt a player meets: the sound question
#    (the title music plays there; aim 0.1 % of one core), the name field, the spin prompt, the
#    move prompt (a game of one player and the prince), then the surprise window and "Play
#    again" (games of the prince alone, played again until one meets a surprise); aim 0.3 %;
#  - one step of the marker with the colour symbols on, full screen at 3840 x 2160, the game and
#    the X server together (aim 3 ms);
#  - the scoreboard's ring pulsing around the marker at the move prompt (F9), full screen at
#    3840 x 2160, the game and the X server together (aim 0.5 %);
#  - the first whole picture in a window (aim 25 ms after exec) and full screen (aim 60 ms), at
#    1280 x 1024 and full screen also at 3840 x 2160 (the median of 9 starts each);
#  - a bare --version and a headless game of the prince alone against `toberick-tool --help` in
#    the same run (aims 2x and 5x; the median ratio of processor time over 21 pairs);
#  - the memory it holds full screen on a 3840 x 2160 display (aim 40 MB).
# Processor time is read per thread from /proc (nanoseconds), so short stretches measure exactly.
# Exits 1 when a figure misses its aim. The machine should be quiet: the figures are of one run.
# Usage: scripts/measure-cpu.sh [BUILD_DIR] [DATA_DIR]
#   MEASURE_SECONDS (default 20) how long each prompt is measured.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin=$build/toberick
data=${2:-$build/data}
seconds=${MEASURE_SECONDS:-20}
cpu_aim=0.3
sound_aim=0.1
step_aim_ms=3
ring_aim=0.5
window_frame_aim_ms=25
full_frame_aim_ms=60
version_aim=2
headless_aim=5
rss_aim_mb=40
for tool in "$build/toberick-first-frame" "$build/toberick-tool"; do
  [ -x "$tool" ] || { echo "measure-cpu: $tool is missing (build with -DTOBERICK_WITH_TOOLS=ON)" >&2; exit 2; }
done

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
# The window asks before it closes in the middle of a game, so a game that does not end at the
# request within a second is killed.
stop_game() {
  if [ -n "$game" ]; then
    kill "$game" 2>/dev/null || true
    for ((i = 0; i < 10; ++i)); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
  fi
  game=""
}
stop_display() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  xvfb=""
}
trap 'stop_game; stop_display; rm -rf "$work"' EXIT
# The window's settings and a kept game in the work folder: the player's own stay as they are.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work"

start_display() {  # WIDTHxHEIGHT
  # The server takes a display number nobody uses and says which once it is ready.
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "measure-cpu: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "measure-cpu: Xvfb gave no display" >&2; exit 1; }
  DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
  export DISPLAY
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
# The processor time, in nanoseconds, every thread of these processes has used so far.
cpu_ns() {
  local pid file sum=0 a
  for pid in "$@"; do
    for file in /proc/"$pid"/task/*/schedstat; do
      read -r a _ <"$file" 2>/dev/null && sum=$((sum + a))
    done
  done
  echo "$sum"
}
# A line of the report, and whether the figure meets its aim (at most).
report_line() {  # text figure aim
  report+=("$1")
  echo "$1"
  awk -v f="$2" -v aim="$3" 'BEGIN { exit !(f <= aim) }' || failed=1
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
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

# The sound on, the spin mode given, the surprises marked: up to the first player's name.
answer_setup() {  # spin mode key
  key y
  wait_for "Do want to play"
  key "$1"
  wait_for "surprise locations"
  key Return
  wait_for "Player's name:"
}
# Ann, green, in the top left corner, and no second player.
ann_alone() {
  typed Ann
  key Return
  wait_for "for the color want to use"
  typed g
  wait_for "for the corner want to use"
  typed 1
  wait_count "Player's name:" 2
  key Return
}

failed=0
report=()
# Lets the prompt settle (the music and the sound device come to rest), then measures the game
# alone at it.
measure() {  # name [aim]
  local aim=${2:-$cpu_aim} t0 t1 pct
  sleep 3
  t0=$(cpu_ns "$game")
  sleep "$seconds"
  t1=$(cpu_ns "$game")
  pct=$(awk -v a="$t0" -v b="$t1" -v s="$seconds" 'BEGIN { printf "%.3f", (b - a) / 1e9 / s * 100 }')
  report_line "$(printf '%-26s %7s %% of one core (aim %s %%)' "$1" "$pct" "$aim")" "$pct" "$aim"
}

# One player and the prince: the prompts of the setup and of a turn.
start_display 1280x1024
start_game
wait_for "Do you want the sound on" 60
measure "sound question" "$sound_aim"
answer_setup s
measure "name field"
ann_alone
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
answer_setup t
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

# Full screen on a 4K display: what the program holds in memory, and one marker step with the
# colour symbols on (F2), the game and the server together.
start_display 3840x2160
start_game --fullscreen
wait_for "Do you want the sound on" 60
sleep 2
rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$game/status")
rss_mb=$(awk -v k="$rss_kb" 'BEGIN { printf "%.1f", k / 1024 }')
answer_setup s
ann_alone
wait_for "May Prince Toberick play too"
key n
wait_for "It's your turn Ann"
key Return
wait_for "Move marker to nearest" 60
key F2
sleep 3
steps=40 gap=0.25
# What the game and server use at rest over as long as the steps take, then over the steps.
t0=$(cpu_ns "$game" "$xvfb")
sleep "$(awk -v n="$steps" -v g="$gap" 'BEGIN { print n * g }')"
t1=$(cpu_ns "$game" "$xvfb")
for ((i = 0; i < steps; ++i)); do
  if ((i % 2 == 0)); then direction=Right; else direction=Left; fi
  xdotool key --window "$(window)" "$direction"
  sleep "$gap"
done
t2=$(cpu_ns "$game" "$xvfb")
step_ms=$(awk -v a="$t0" -v b="$t1" -v c="$t2" -v n="$steps" \
  'BEGIN { printf "%.2f", ((c - b) - (b - a)) / 1e6 / n }')
report_line "$(printf '%-26s %7s ms, game and server (aim %s ms)' "4K marker step, symbols" \
  "$step_ms" "$step_aim_ms")" "$step_ms" "$step_aim_ms"
report_line "$(printf '%-26s %7s MB resident (aim %s MB)' "4K full screen" "$rss_mb" \
  "$rss_aim_mb")" "$rss_mb" "$rss_aim_mb"

# The scoreboard on (F9), the symbols still on: the ring pulses around Ann's marker while the game
# waits at the move prompt; the game and the server together.
key F9
sleep 3
t0=$(cpu_ns "$game" "$xvfb")
sleep "$seconds"
t1=$(cpu_ns "$game" "$xvfb")
pct=$(awk -v a="$t0" -v b="$t1" -v s="$seconds" 'BEGIN { printf "%.3f", (b - a) / 1e9 / s * 100 }')
report_line "$(printf '%-26s %7s %% of one core, game and server (aim %s %%)' \
  "4K pulsing ring at prompt" "$pct" "$ring_aim")" "$pct" "$ring_aim"
stop_game

# The first whole picture after exec, as the server receives it.
first_frame() {  # aim label options...
  local aim=$1 label=$2 ms
  shift 2
  ms=$(for ((i = 0; i < 9; ++i)); do
    SDL_AUDIODRIVER=dummy "$build/toberick-first-frame" -- "$bin" --data "$work" "$@" 2>/dev/null
  done | median)
  report_line "$(printf '%-26s %7s ms after exec (aim %s ms)' "$label" "$ms" "$aim")" "$ms" "$aim"
}
first_frame "$full_frame_aim_ms" "first frame, full 4K" --fullscreen
stop_display
start_display 1280x1024
first_frame "$window_frame_aim_ms" "first frame, window" 
first_frame "$full_frame_aim_ms" "first frame, full 1280" --fullscreen
stop_display

# Against a small process of ours that loads no window library, pair by pair.
ratio() {  # aim label command...
  local aim=$1 label=$2 r
  shift 2
  r=$(python3 - "$build/toberick-tool" "$@" <<'PY'
import os, resource, statistics, subprocess, sys
tool, command = [sys.argv[1], "--help"], sys.argv[2:]
def cpu(args):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
cpu(tool); cpu(command)
ratios = []
for _ in range(21):
    b = cpu(tool)
    a = cpu(command)
    ratios.append(a / max(b, 1e-6))
print("%.2f" % statistics.median(ratios))
PY
)
  report_line "$(printf '%-26s %7sx toberick-tool --help (aim %sx)' "$label" "$r" "$aim")" "$r" "$aim"
}
ratio "$version_aim" "bare --version" "$bin" --version
ratio "$headless_aim" "headless prince alone" "$bin" --headless --data "$work" \
  --script tests/scripts/win_prince_alone.script

echo
echo "== every aim"
printf '%s\n' "${report[@]}"
exit "$failed"
