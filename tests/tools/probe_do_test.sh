#!/usr/bin/env bash
# quillmere-probe --do and --rebuilds: actions run after the build file and --set, in order,
# each with the rebuild it causes; an unknown handler, a value of the wrong kind or a
# drop-down value outside its items stops the probe with exit code 2 and nothing printed.
# Usage: probe_do_test.sh PROBE
set -euo pipefail
probe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shellcheck source=probe_expect.sh
source "$(dirname "$0")/probe_expect.sh"

# A slider's reported value is cut to its whole part; a --set comes first, the actions after.
expect $'level=10\nrebuilds=1' --set level=90 --do onlevelslider=10.888888888888889 --rebuilds level
# A value past the slider's end stores the end.
expect $'level=90' --do onlevelslider=1000 level
# Actions in the order given: a tap on the selected stack clears it, the next sets it again.
expect $'serpentstack=5\nrebuilds=2' --do onserpentstack5 --do onserpentstack5 --rebuilds serpentstack
# The piece icon rebuilds nothing; its console line goes to stderr, not among the fields.
expect $'rebuilds=0' --do onpieceicontap --rebuilds
# Text fields take the text as typed; the pass sees the new value.
expect $'kazuhaem=7\nkazuhaemcontroller=007' --do onkazuhaeminput=007 kazuhaem kazuhaemcontroller
# The rebuild after a chip: the resistance follows the shared Zhongli flag.
expect $'enemyPyroresv=-10' --do onjadeshieldchip=true enemyPyroresv
# The drop-down stores the item's value.
expect $'enemytype=74' --do onenemytypedropdown=74 enemytype

# A drop-down value its control does not list is refused like a value of the wrong kind.
for bad in "--do level=90" "--do onparamitachip=yes" "--do onparamitachip" "--do onlevelslider=nan" \
  "--do onenemytypedropdown=114" "--do onenemytypedropdown=3.5"; do
  status=0
  # shellcheck disable=SC2086
  "$probe" $bad level >"$work/out.txt" 2>"$work/err.txt" || status=$?
  [ "$status" -eq 2 ] || fail "$bad exited with $status, not 2"
  [ ! -s "$work/out.txt" ] || fail "$bad printed something"
  [ -s "$work/err.txt" ] || fail "$bad gave no message"
done
grep -q 'takes an item value' "$work/err.txt" || fail "message: $(cat "$work/err.txt")"
echo "ok"
