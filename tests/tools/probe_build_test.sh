#!/usr/bin/env bash
# quillmere-probe and build files: --build FILE --export gives FILE back byte for byte, and
# a file the reader refuses (a wrong level, a number too large to compute with) stops the probe
# with exit code 1 and a message naming the member.
# Usage: probe_build_test.sh PROBE DEFAULT_BUILD_TXT
set -euo pipefail
probe="$1"
fixture="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A fresh page exports the default build, with nothing after the closing brace.
"$probe" --export >"$work/default.txt"
cmp "$work/default.txt" "$fixture" || fail "--export of a fresh page differs from the default build"

# Builds away from the defaults come back exactly, a "Custom" weapon and awkward reals included.
"$probe" --character hutao --weapon rust --set level=90 --set stat1CRpercent=3.9 --set stat1CRpercentOn=true \
  --set stat2atkpercent=20 --set manualatk=-50 --set kazuhaem=950 --export >"$work/hutao.txt"
"$probe" --character yae --set weapon=catalyst --set stat3hppercent=0.30000000000000004 \
  --slot A=troupe --export >"$work/yae.txt"
for build in "$work/default.txt" "$work/hutao.txt" "$work/yae.txt"; do
  "$probe" --build "$build" --export >"$work/again.txt"
  cmp "$work/again.txt" "$build" || fail "--build $(basename "$build") --export does not reproduce it"
done
grep -q '"character":"hutao"' "$work/hutao.txt" || fail "the hutao build does not name hutao"
grep -q '"weapon":"rust"' "$work/hutao.txt" || fail "the hutao build lost its weapon"

# A refused file: exit 1, the member named, nothing printed.
sed 's/"level":90/"level":85/' "$work/hutao.txt" >"$work/bad.txt"
status=0
"$probe" --build "$work/bad.txt" --export level >"$work/out.txt" 2>"$work/err.txt" || status=$?
[ "$status" -eq 1 ] || fail "--build BAD exited with $status, not 1"
[ ! -s "$work/out.txt" ] || fail "--build BAD printed something"
grep -q '"level": 85 is not a character level' "$work/err.txt" || fail "message: $(cat "$work/err.txt")"

# A number no sum of the calculation can hold is refused the same way, before anything is shown.
sed 's/"kazuhaem":800/"kazuhaem":9223372036854775807/' "$work/default.txt" >"$work/huge.txt"
status=0
"$probe" --build "$work/huge.txt" --export >"$work/out.txt" 2>"$work/err.txt" || status=$?
[ "$status" -eq 1 ] || fail "--build HUGE exited with $status, not 1"
[ ! -s "$work/out.txt" ] || fail "--build HUGE printed something"
grep -q '"kazuhaem": 9223372036854775807 is too large' "$work/err.txt" || fail "message: $(cat "$work/err.txt")"

# So is a weapon that no picker offers, named with its value.
sed 's/"weapon":"amos"/"weapon":"amosbow"/' "$work/default.txt" >"$work/unknown.txt"
status=0
"$probe" --build "$work/unknown.txt" --export >"$work/out.txt" 2>"$work/err.txt" || status=$?
[ "$status" -eq 1 ] || fail "--build UNKNOWN exited with $status, not 1"
grep -q '"weapon": "amosbow" is not a weapon' "$work/err.txt" || fail "message: $(cat "$work/err.txt")"
echo "ok"
