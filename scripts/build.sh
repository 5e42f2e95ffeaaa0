#!/usr/bin/env bash
# Configures and builds the project into ${QOR_BUILD_DIR:-build}.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QOR_BUILD_DIR:-build}
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DQOR_WERROR=ON
fi
cmake --build "$build_dir" --parallel "${QOR_JOBS:-$(nproc)}"
