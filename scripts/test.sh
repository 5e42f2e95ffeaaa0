#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: first all but the
# dealer's walk, in parallel, then the walk (label "desktop"), which starts
# a desktop session of its own (scripts/desktop-session.sh). Arguments go
# to ctest instead: `scripts/test.sh -L desktop` runs only the walk.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen LANG=C LC_ALL=C
build=${QOR_BUILD_DIR:-build}
if [ $# -gt 0 ]; then
  exec ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"
fi
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" -LE desktop
ctest --test-dir "$build" --output-on-failure -L desktop
