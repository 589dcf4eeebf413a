#!/usr/bin/env bash
# Starts the game in a window under Xvfb and photographs the desktop: the first window size,
# a resized window, and full screen (Alt+Enter). Needs xdotool and ImageMagick's import.
# Usage: scripts/window-screenshots.sh OUT_DIR [TOBERICK_BINARY] [DATA_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?output folder}
bin=${2:-build/toberick}
data=${3:-build/data}
mkdir -p "$out"
display=":$((100 + RANDOM % 400))"
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game=""
wm=""
# Only what this script started, by process id: other programs of the same names may be running.
trap 'kill $game $wm $xvfb 2>/dev/null || true; rm -rf "${config:-}" "${player:-}"' EXIT
sleep 1
export DISPLAY="$display"
# A window manager, when there is one, so that full screen behaves as on a desktop.
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  wm=$!
fi
sleep 0.5
# Settings of its own (the window's defaults): none would greet a first start with the aids card.
# A data folder of its own for the player too: no kept game offered, none left behind.
config=$(mktemp -d)
player=$(mktemp -d)
mkdir -p "$config/toberick" && : >"$config/toberick/settings"
XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$player" SDL_AUDIODRIVER=dummy "$bin" --data "$data" \
  >/dev/null 2>&1 &
game=$!
sleep 10  # the title screen
import -window root "$out/window-first-size.png"
win=$(xdotool search --name TOBERICK | head -n 1)
xdotool windowsize "$win" 1500 700
sleep 1
import -window root "$out/window-wide.png"
xdotool windowactivate --sync "$win" 2>/dev/null || true
xdotool key alt+Return
sleep 1
import -window root "$out/window-fullscreen.png"
echo "screenshots in $out"
