#!/usr/bin/env bash
# Installs what is missing, builds and runs the program against a local
# stand-in of the maker's services (they are not reachable here), logged
# in to the stand-in's demo account by itself; under a virtual display when
# there is no display. Ending the program ends the stand-in.
set -euo pipefail
self=$(readlink -f "$0")
cd "$(dirname "$self")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
# Without a display, the desktop session: display, notifications, sound.
if [ -z "${QOR_DESKTOP_DIR:-}" ] && [ -z "${DISPLAY:-}" ]; then
  exec bash scripts/desktop-session.sh bash "$self" "$@"
fi
source scripts/demo-env.sh

demo_start_standin
demo_make_home
demo_seed_mask
demo_ensure_display

set +e
# The program itself, in the demo's program folder: the login window logs in
# to the stand-in's demo account and the car list fills with hits. Closing
# the window (or Ctrl-C) ends it, and the stand-in with it.
"$bin/qorplus" "$@" &
program=$!
trap 'kill -TERM "$program" 2>/dev/null' INT TERM
wait "$program"
status=$?
# A signal interrupts the first wait; the second waits for the program's end.
wait "$program" 2>/dev/null
exit $status
