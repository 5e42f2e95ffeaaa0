#!/usr/bin/env bash
# The dead-member check on a small tree: it must name each unused
# declaration and the header nothing includes, and nothing else.
set -uo pipefail
script=$1 fixture=$(dirname "$0")/dead-fixture
out=$(python3 "$script" "$fixture" 2>&1); rc=$?
fail=0
[ $rc -eq 1 ] || { echo "exit $rc, expected 1"; fail=1; }
for want in "TParts::Unused is used nowhere" "TParts::Declared is used nowhere" \
            "FreeUnused is used nowhere" "TBase::Size is used nowhere" "source/parts/Orphan.h: included by nothing"; do
  grep -qF "$want" <<<"$out" || { echo "missing: $want"; fail=1; }
done
for never in "::Used " "Kept" "TParts::Size" "Width" "FCount" "Parts.h: included"; do
  grep -qF "$never" <<<"$out" && { echo "named wrongly: $never"; fail=1; }
done
[ $fail -eq 0 ] || { echo "the check said:"; echo "$out"; exit 1; }
echo "the dead-member check found what the fixture holds"
