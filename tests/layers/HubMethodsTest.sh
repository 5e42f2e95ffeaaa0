#!/usr/bin/env bash
# The check of names declared in two hub interfaces, on two small headers:
# it must name each repeated name with exactly the interfaces that declare
# it, and fail; and it must not pass where it finds no interface at all.
set -uo pipefail
script=$1 fixture=$(dirname "$0")/hub-fixture
out=$(python3 "$script" "$fixture" 2>/dev/null); rc=$?
fail=0
[ $rc -eq 1 ] || { echo "exit $rc, expected 1"; fail=1; }
one="(source/shell/QOR.Hub.One.h)" two="(source/shell/QOR.Hub.Two.h)"
want="Notify is declared in 2 interfaces: THubOne $one, THubTwo $two
Ping is declared in 2 interfaces: TInner $one, THubTwo $two
Settings is declared in 2 interfaces: THubOne $one, THubTwo $two
Shown is declared in 2 interfaces: THubOne $one, THubTwo $two"
[ "$out" = "$want" ] || { echo "the check said:"; echo "$out"; echo "expected:"; echo "$want"; fail=1; }
python3 "$script" "$(dirname "$0")/dead-fixture" >/dev/null 2>&1; rc=$?
[ $rc -eq 2 ] || { echo "exit $rc on a tree without hub headers, expected 2"; fail=1; }
[ $fail -eq 0 ] || exit 1
echo "the hub-methods check found what the fixture holds"
