#!/usr/bin/env bash
# tests/sanitizer/group-reports.sh [<frames>] <report file or folder>...
#
# Groups ThreadSanitizer (and AddressSanitizer) reports by their stack
# signature: the kind of report and the first <frames> functions (4 unless
# told) of each of its first two stacks. Prints one line per group, most
# frequent first: the count, "own" when a frame of the group lies in the
# project's sources, the signature, and one report file that holds it.
set -euo pipefail
depth=4
if [[ ${1:-} =~ ^[0-9]+$ ]]; then depth=$1; shift; fi
[ $# -gt 0 ] || { echo "usage: $0 [<frames>] <report file or folder>..." >&2; exit 2; }

files=()
for a in "$@"; do
  if [ -d "$a" ]; then
    while IFS= read -r f; do files+=("$f"); done < <(find "$a" -type f -name 'report.*' | sort)
  else
    files+=("$a")
  fi
done
[ ${#files[@]} -gt 0 ] || exit 0

awk -v depth="$depth" '
function flush() {
  if (kind == "") return
  sig = kind
  for (s = 1; s <= 2; s++) if (s in stack) sig = sig " | " stack[s]
  count[sig]++
  if (!(sig in example)) example[sig] = FILENAME
  if (own) owned[sig] = 1
  kind = ""; delete stack; nstack = 0; own = 0
}
/^WARNING: ThreadSanitizer: |^==[0-9]+==ERROR: (AddressSanitizer|LeakSanitizer): / {
  flush()
  kind = $0
  sub(/^.*Sanitizer: /, "", kind)
  sub(/ \(pid=.*$/, "", kind)
  sub(/ on address.*$/, "", kind)
  nstack = 0; frames = 0
  next
}
kind != "" && /^(SUMMARY|==================)/ { flush(); next }
kind != "" && /^ *#0 / { nstack++; frames = 0 }
kind != "" && /^ *#[0-9]+ / && nstack <= 2 {
  if (frames >= depth) next
  line = $0
  sub(/^ *#[0-9]+ +(0x[0-9a-f]+ +)?(in +)?/, "", line)
  where = line
  # Function name: the frame without its module and its file.
  sub(/ \([^ ]*\+0x[0-9a-f]+\)$/, "", line)
  sub(/ ((\/|\.\.\/)[^ ]*|<null>)$/, "", line)
  if (where ~ /\/(source|tests|tools)\//) own = 1
  stack[nstack] = (frames ? stack[nstack] " < " : "") line
  frames++
}
END {
  flush()
  for (sig in count)
    printf "%6d %-3s %s  [e.g. %s]\n", count[sig], (sig in owned ? "own" : ""), sig, example[sig]
}
' "${files[@]}" | sort -k1,1nr
