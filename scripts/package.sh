#!/usr/bin/env bash
# Builds the Debian package from a clean tree in Release, in a build folder
# of its own (${QOR_PACKAGE_DIR:-build-package}); ccache serves repeated
# builds as in scripts/build.sh. Tests and benchmarks are not built.
# Warnings stop it, as in the everyday build.
# The package lands in that folder: sudo apt install ./build-package/qorplus_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build_dir=${QOR_PACKAGE_DIR:-build-package}
rm -rf "$build_dir"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_TESTS=OFF -DQOR_WERROR=ON "$@"
cmake --build "$build_dir" --parallel "${QOR_JOBS:-$(nproc)}"
(cd "$build_dir" && cpack -G DEB)
ls "$build_dir"/qorplus_*.deb
