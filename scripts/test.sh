#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen LANG=C LC_ALL=C
ctest --test-dir "${QOR_BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)" "$@"
