#!/usr/bin/env bash
# scripts/screenshot.sh [<file.png>] [<seconds>]
#
# Runs the program as scripts/demo.sh does, on a virtual display of its own,
# waits (8 s unless told), writes a picture of the screen (default
# docs/main-window.png) and ends the program and the stand-in.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/main-window.png}
seconds=${2:-8}
bash scripts/install-deps.sh
bash scripts/build.sh
source scripts/demo-env.sh

demo_start_standin
demo_make_home
demo_ensure_display 1

"$bin/qorplus" &
demo_pids+=($!)
sleep "$seconds"
mkdir -p "$(dirname "$out")"
"$bin/qor_screenshot" "$out"
echo "screenshot: $out"
