#!/usr/bin/env bash
# Installs what is missing, builds and runs the program against a local
# stand-in of the maker's services (they are not reachable here), logged
# in to the stand-in's demo account by itself; under a virtual display when
# there is no display. Ending the program ends the stand-in.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
source scripts/demo-env.sh

demo_start_standin
demo_make_home
demo_ensure_display

set +e
"$bin/qorplus"
# Until the main window exists: the search itself, headless, in the demo's
# program folder; every hit is printed (Ctrl-C ends it).
"$bin/qor_feedrunner" "$@"
exit $?
