#!/usr/bin/env bash
# scripts/screenshot.sh [<file.png>] [<seconds>]
#
# Runs the program as scripts/demo.sh does, in a desktop session of its own,
# waits (8 s unless told), opens the car list, clicks its first hit so that
# the detail page shows beside the list, writes a picture of the screen
# (default docs/main-window.png) and ends the program and the stand-in.
set -euo pipefail
self=$(readlink -f "$0")
cd "$(dirname "$self")/.."
out=${1:-docs/main-window.png}
seconds=${2:-8}
bash scripts/install-deps.sh
bash scripts/build.sh
# Always in a desktop session of its own: the picture must not depend on
# the desktop it was made on.
if [ -z "${QOR_DESKTOP_DIR:-}" ]; then
  exec bash scripts/desktop-session.sh bash "$self" "$@"
fi
source scripts/demo-env.sh

demo_start_standin
demo_make_home
demo_seed_mask
demo_ensure_display

"$bin/qorplus" &
demo_pids+=($!)
sleep "$seconds"
# The window over the whole screen and the car list instead of the start
# page: a click on "Fahrzeuge" in the side menu, a click on the first hit
# (beside its price, away from its buttons), whose detail page then shows
# beside the list, and the pointer out of the way.
window=$(xdotool search --onlyvisible --name '^QOR Plus$' | head -1 || true)
if [ -n "$window" ]; then
  xdotool windowsize "$window" 1600 1000
  sleep 1
  xdotool mousemove --window "$window" 70 113 click 1
  sleep 1
  xdotool mousemove --window "$window" 380 182 click 1 mousemove 1590 990
  sleep 4
fi
mkdir -p "$(dirname "$out")"
"$bin/qor_screenshot" "$out"
echo "screenshot: $out"
