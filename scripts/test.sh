#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: first all but the
# dealer's walk, in parallel, inside a desktop session (scripts/desktop-session.sh)
# so that the tests of the keyring, the sound server and the notification
# service meet the real ones (the package test, label "package", among them);
# then the walk (label "desktop"), which starts a desktop session of its own.
# Arguments go to ctest instead: `scripts/test.sh -L desktop` runs only the
# walk. Without arguments the headless libraries' tests then run under
# AddressSanitizer (scripts/sanitize.sh; QOR_SANITIZE=0 leaves that out).
# Every step runs even when an earlier one failed, so that one failing test
# hides no other; a line per step at the end says how each went, and the
# script fails when any step did.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen LANG=C LC_ALL=C
build=${QOR_BUILD_DIR:-build}
session=(bash scripts/desktop-session.sh)
if [ $# -gt 0 ]; then
  exec "${session[@]}" ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"
fi

summary=()
failed=0
# step <name> <command>...: runs the command and notes how it went and how long it took.
step() {
  local name=$1 start=$SECONDS result=passed
  shift
  echo "test.sh: == $name" >&2
  "$@" || { result=failed; failed=1; }
  local took=$((SECONDS - start))
  summary+=("$(printf '%-10s %-8s %dm%02ds' "$name" "$result" $((took / 60)) $((took % 60)))")
}

step suite "${session[@]}" ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" -LE desktop
step walk ctest --test-dir "$build" --output-on-failure -L desktop
# The headless libraries once more under AddressSanitizer and the leak checker,
# built with Clang, so that their code is compiled by both compilers.
if [ "${QOR_SANITIZE:-1}" != 0 ]; then
  step sanitizer env QOR_SANITIZE_SCOPE=headless QOR_SANITIZE_CXX="${QOR_SANITIZE_CXX:-clang++-16}" bash scripts/sanitize.sh asan
else
  summary+=("$(printf '%-10s %s' sanitizer 'left out (QOR_SANITIZE=0)')")
fi

echo "test.sh: summary" >&2
printf '  %s\n' "${summary[@]}" >&2
exit "$failed"
