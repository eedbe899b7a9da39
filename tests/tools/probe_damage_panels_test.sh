#!/usr/bin/env bash
# quillmere-probe --panel against golden texts: the normal-attack panel of hu tao with
# paramita off and on, of itto with royal descent, and of eula with snowtomb's two extra
# hits at refinement 5 and half damage scale; the reactions panel of a fresh page; itto's
# missing burst panel; an unknown panel name refused with exit code 2.
# Usage: probe_panels_test.sh PROBE GOLDEN_DIR
set -euo pipefail
probe="$1"
golden="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

check() {
  local name="$1"
  shift
  "$probe" "$@" >"$work/$name.txt"
  diff -u "$golden/$name.txt" "$work/$name.txt" || fail "--panel output for $name differs from its golden text"
}

check hutao_normal --character hutao --panel normal
check hutao_paramita_normal --character hutao --set paramitaOn=true --panel normal
check itto_royaldescent_normal --character itto --set royaldescentOn=true --panel normal
check eula_snowtomb_normal --character eula --weapon snowtomb --set weaponref=5 --set dmgscale=5 --panel normal
check reactions --panel reactions

"$probe" --character itto --panel burst >"$work/itto_burst.txt"
[ ! -s "$work/itto_burst.txt" ] || fail "itto has a burst panel"

status=0
"$probe" --panel nosuch >"$work/out.txt" 2>"$work/err.txt" || status=$?
[ "$status" -eq 2 ] || fail "--panel nosuch exited with $status, not 2"
[ ! -s "$work/out.txt" ] || fail "--panel nosuch printed something"
grep -q 'unknown panel "nosuch"' "$work/err.txt" || fail "message: $(cat "$work/err.txt")"
echo "ok"
