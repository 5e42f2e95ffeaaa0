#!/usr/bin/env bash
# Runs every case of a test program alone, each in a fresh home folder, and
# fails when one fails or its program does not end by itself within the
# limit: a program that hangs at its exit passes a full run unnoticed, yet
# a user's quit would hang the same way.
set -u
program=$1
limit=${2:-120}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
failed=0
cases=$("$program" --gtest_list_tests | awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }')
for name in $cases; do
  rm -rf "$home/case"
  mkdir -p "$home/case/tmp"
  # A temporary folder of its own too: the full run of the same program
  # may run beside this one.
  QOR_DATA_HOME=$home/case XDG_CONFIG_HOME=$home/case/.config TMP=$home/case/tmp TMPDIR=$home/case/tmp \
    timeout -k 5 "$limit" "$program" --gtest_filter="$name" > "$home/out" 2>&1
  rc=$?
  if [ "$rc" -ne 0 ]; then
    [ "$rc" -eq 124 ] && echo "$name: did not end within ${limit} s" || echo "$name: exit $rc"
    tail -n 20 "$home/out"
    failed=1
  fi
done
exit $failed
