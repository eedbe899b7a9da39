#!/usr/bin/env bash
# quillmere-probe --analysis: the target line, one line per step in the dialog's order with
# the gain text and the unrounded gain, the message of the character without an analysis,
# and the final state after every option (a --set before it counts).
# Usage: probe_analysis_test.sh PROBE
set -euo pipefail
probe="$1"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

out="$("$probe" --character yoimiya --analysis)"
expected_steps="ATK+10%
ATK+5.8%
Crit Rate+10%
Crit Rate+3.9%
Crit Damage+10%
Crit Damage+7.8%
Damage Bonus+10%
RES debuff+10%"
[ "$(sed -n 1p <<<"$out")" = $'target\tTeika Fire Dance/per loop' ] || fail "yoimiya's target line: $out"
[ "$(sed -n '2,$p' <<<"$out" | cut -f1)" = "$expected_steps" ] || fail "yoimiya's steps: $out"
# Every step line: caption, gain text to one decimal, and the gain in full.
sed -n '2,$p' <<<"$out" | grep -Evq $'^[^\t]+\tDMG\\+-?[0-9]+\\.[0-9]%\t-?[0-9.e+-]+$' &&
  fail "a step line out of form: $out"
# The RES debuff gain at the default 10 % resistance: 1 / 0.9.
grep -qx $'RES debuff+10%\tDMG+11.1%\t11.111111111111114' <<<"$out" || fail "RES debuff line: $out"

[ "$("$probe" --character zhongli --analysis)" = $'message\tThere is no panel analysis for current charater' ] ||
  fail "zhongli's message"

# Fields first, then the analysis; an immune enemy gives nan, one just past immunity inf.
out="$("$probe" --character yae --set enemytype=8 enemyElectroresv --analysis)"
[ "$(sed -n 1p <<<"$out")" = "enemyElectroresv=999" ] || fail "fields come first: $out"
grep -qx $'RES debuff+10%\tDMG+NaN%\tnan' <<<"$out" || fail "immune enemy: $out"
out="$("$probe" --character yae --set enemytype=8 --set manualresdebuffOn=true --set manualresdebuff=195 --analysis)"
grep -qx $'RES debuff+10%\tDMG+Infinity%\tinf' <<<"$out" || fail "resistance 804: $out"

# Another character, another panel.
"$probe" --character itto --analysis | grep -qx $'target\tArataki Kesagiri Combo Slash' || fail "itto's target"
echo "probe analysis: ok"
