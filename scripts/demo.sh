#!/usr/bin/env bash
# Installs what is missing, builds and runs the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec "${QOR_BUILD_DIR:-build}/bin/qorplus" "$@"
