#!/usr/bin/env bash
# scripts/stress-tests.sh [-n <runs>] [-m <walks>] [-j <jobs>] [-- <ctest argument>...]
#
# Runs the tests on a machine kept busy, to find the tests that depend on how
# fast a thread or process is scheduled: builds (scripts/build.sh), starts
# `stress-ng --cpu $(nproc) --io 2`, runs every test but the dealer's walk
# <runs> times in a row inside a desktop session (as scripts/test.sh does),
# then the walk <walks> times, and stops stress-ng when it ends, fails or gets
# a signal. Each failing test (ctest's name, and the GoogleTest or Qt Test
# case where one is named) is written with its run's number to
# <log folder>/failures.log, each run's whole output beside it; a summary at
# the end counts the failures of each. Fails when any run failed.
#
#   -n, QOR_STRESS_RUNS      runs of the suite (20)
#   -m, QOR_STRESS_WALKS     runs of the walk (10; 0 leaves it out)
#   -j, QOR_STRESS_PARALLEL  ctest's jobs in the suite's runs (4)
#   QOR_STRESS_LOGS          the log folder (<build>/stress-logs/<date and time>)
#   QOR_STRESS_LOAD          0 starts no stress-ng, for runs beside another
#                            run of this script that keeps the machine busy (1)
# The ctest arguments after "--" go to the suite's runs (`-- -R database`).
# stress-ng is installed with apt-get when it is missing (with sudo when not
# running as root).
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${QOR_STRESS_RUNS:-20}
walks=${QOR_STRESS_WALKS:-10}
jobs=${QOR_STRESS_PARALLEL:-4}
usage() { sed -n '2p' "$0" | sed 's/^# /usage: /' >&2; exit 2; }
while [ $# -gt 0 ]; do
  case $1 in
    -n) runs=$2; shift 2 ;;
    -m) walks=$2; shift 2 ;;
    -j) jobs=$2; shift 2 ;;
    --) shift; break ;;
    *) usage ;;
  esac
done
ctest_args=("$@")

say() { echo "stress-tests: $*" >&2; }

if ! command -v stress-ng >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  say "installing stress-ng"
  if ! { "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends stress-ng \
         && command -v stress-ng >/dev/null; }; then
    say "stress-ng is missing; install it (Debian: sudo apt-get install stress-ng) and start again"
    exit 1
  fi
fi

bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen LANG=C LC_ALL=C
build=${QOR_BUILD_DIR:-build}
logs=${QOR_STRESS_LOGS:-$build/stress-logs/$(date +%Y%m%d-%H%M%S)}
mkdir -p "$logs"
failures=$logs/failures.log
: >"$failures"

stress_pid=
command_pid=
# Ends the run in progress, with every process it started (ctest leaves its
# tests running when it is ended itself), and stress-ng.
stop() {
  if [ -n "$command_pid" ]; then kill -TERM -- "-$command_pid" 2>/dev/null || true; fi
  if [ -n "$stress_pid" ]; then kill -TERM "$stress_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
if [ "${QOR_STRESS_LOAD:-1}" != 0 ]; then
  stress-ng --cpu "$(nproc)" --io 2 >"$logs/stress-ng.log" 2>&1 &
  stress_pid=$!
fi

# Writes "<run> <ctest test> [<case>]" for each failure in a run's output:
# the failed tests' output follows their status line (--output-on-failure).
record_failures() {
  local run=$1 output=$2
  awk -v run="$run" '
    / Test +#[0-9]+: / {
      test = $0; sub(/.*Test +#[0-9]+: /, "", test); sub(/ .*/, "", test)
      failed = ($0 !~ / Passed /)
      if (failed) print run, test
      next
    }
    failed && /^\[  FAILED  \] .* \([0-9]+ ms\)$/ { c = $4; sub(/,$/, "", c); print run, test, c }
    failed && /^FAIL!  : / { c = $3; print run, test, c }
  ' "$output" >>"$failures"
}

passed_runs=0
failed_runs=0
# run <label> <number> <of> <command>...
run() {
  local label=$1 number=$2 of=$3 start=$SECONDS status=0
  shift 3
  local output=$logs/$label-$number.log
  # In the background, so that a signal reaches the trap at once, and as a
  # process group of its own, so that the trap can end all of it.
  setsid "$@" >"$output" 2>&1 &
  command_pid=$!
  wait "$command_pid" || status=$?
  command_pid=
  if [ "$status" -eq 0 ]; then
    passed_runs=$((passed_runs + 1))
  else
    failed_runs=$((failed_runs + 1))
    record_failures "$label-$number" "$output"
    # A failure without a test named (the session did not start, ...).
    grep -q "^$label-$number " "$failures" || echo "$label-$number (exit status $status)" >>"$failures"
  fi
  say "$label $number of $of: $([ "$status" -eq 0 ] && echo passed || echo failed) in $((SECONDS - start)) s"
}

for ((i = 1; i <= runs; i++)); do
  run suite "$i" "$runs" bash scripts/desktop-session.sh \
    ctest --test-dir "$build" --output-on-failure --parallel "$jobs" -LE desktop "${ctest_args[@]}"
done
for ((i = 1; i <= walks; i++)); do
  run walk "$i" "$walks" ctest --test-dir "$build" --output-on-failure -L desktop
done

say "summary: $passed_runs run(s) passed, $failed_runs failed; logs in $logs"
if [ -s "$failures" ]; then
  say "failures (count, test, case):"
  cut -d' ' -f2- "$failures" | sort | uniq -c | sort -rn >&2
  say "by run: $failures"
fi
[ "$failed_runs" -eq 0 ]
