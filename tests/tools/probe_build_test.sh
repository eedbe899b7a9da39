#!/usr/bin/env bash
# quillmere-probe and build files: --build FILE --export gives FILE back byte for byte (sub-stats
# above their sliders' tops included), and a file the reader refuses (a wrong level, a number too
# large to compute with) stops the probe with exit code 1 and a message naming the member.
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

# A file the reader refuses (with any further arguments): exit 1, nothing printed, and the
# message, which names the member, on standard error.
expect_refused() {
  local file="$1" message="$2" status=0
  shift 2
  "$probe" --build "$file" --export "$@" >"$work/out.txt" 2>"$work/err.txt" || status=$?
  [ "$status" -eq 1 ] || fail "--build $(basename "$file") exited with $status, not 1"
  [ ! -s "$work/out.txt" ] || fail "--build $(basename "$file") printed something"
  grep -qF "$message" "$work/err.txt" || fail "message: $(cat "$work/err.txt")"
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
expect_refused "$work/bad.txt" '"level": 85 is not a character level' level

# A number no sum of the calculation can hold is refused the same way, before anything is shown.
sed 's/"kazuhaem":800/"kazuhaem":9223372036854775807/' "$work/default.txt" >"$work/huge.txt"
expect_refused "$work/huge.txt" '"kazuhaem": 9223372036854775807 is too large'

# A build written by hand: a flower with six ticks and flat HP 1800 above its slider's 1794,
# and the circlet's ticked crit rate and flat HP at ten times their sliders' tops. It is read
# as stored, written back as it came, and every panel and the analysis show numbers.
sed -e 's/"stat1\(atkpercent\|hppercent\|CRpercent\|CDpercent\|EM\|hp\)On":false/"stat1\1On":true/g' \
  -e 's/"stat1hp":0/"stat1hp":1800/' -e 's/"stat1atkpercent":0.0/"stat1atkpercent":41.8/' \
  -e 's/"stat5CRpercentOn":false/"stat5CRpercentOn":true/' -e 's/"stat5CRpercent":0.0/"stat5CRpercent":234.0/' \
  -e 's/"stat5hpOn":false/"stat5hpOn":true/' -e 's/"stat5hp":0/"stat5hp":17940/' \
  "$work/default.txt" >"$work/above.txt"
"$probe" --build "$work/above.txt" --export >"$work/again.txt"
cmp "$work/again.txt" "$work/above.txt" || fail "--build ABOVE --export does not reproduce it"
fields="$("$probe" --build "$work/above.txt" stat1hp stat1atkpercent stat1OnCount stat5CRpercent stat5hp)"
[ "$fields" = "$(printf 'stat1hp=1800\nstat1atkpercent=41.8\nstat1OnCount=6\nstat5CRpercent=234.0\nstat5hp=17940')" ] ||
  fail "the sub-stats above their sliders: $fields"
shown="$(for panel in basic crit damageplus reaction normal skill burst reactions; do
  "$probe" --build "$work/above.txt" --panel "$panel"
done; "$probe" --build "$work/above.txt" --analysis)"
unsound='\b(nan|inf|NaN|Infinity)\b'
! grep -Eq "$unsound" <<<"$shown" || fail "a panel or the analysis shows no number: $(grep -E "$unsound" <<<"$shown")"
totals="$("$probe" --build "$work/above.txt" allatk allHP alldef allEM)"
! grep -q '=-' <<<"$totals" || fail "a negative total: $totals"

# One step past ten times the slider's top, or far out, is refused by name, value and bounds.
while IFS='|' read -r change message; do
  sed "$change" "$work/above.txt" >"$work/past.txt"
  expect_refused "$work/past.txt" "$message"
done <<'CASES'
s/"stat5hp":17940/"stat5hp":17941/|"stat5hp": 17941 is not a sub-stat value (0 to 17940)
s/"stat5CRpercent":234.0/"stat5CRpercent":234.1/|"stat5CRpercent": 234.1 is not a sub-stat value (-0.1 to 234.0)
s/"stat5CRpercent":234.0/"stat5CRpercent":1e12/|"stat5CRpercent": 1e12 is not a sub-stat value (-0.1 to 234.0)
CASES

# So is a weapon that no picker offers, named with its value.
sed 's/"weapon":"amos"/"weapon":"amosbow"/' "$work/default.txt" >"$work/unknown.txt"
expect_refused "$work/unknown.txt" '"weapon": "amosbow" is not a weapon'
echo "ok"
