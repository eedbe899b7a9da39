#!/usr/bin/env bash
# quillmere-probe --edit, --do pickweapon and --do pickset: the sub-stat editor's actions and
# the pickers' picks, in order with --do, each with the rebuild it causes; a refused tick
# causes none; an edit or pick the dialogs cannot make stops the probe with exit code 2 and
# nothing printed.
# Usage: probe_edit_test.sh PROBE
set -euo pipefail
probe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shellcheck source=probe_expect.sh
source "$(dirname "$0")/probe_expect.sh"

# Arrows step by a tenth and stop at the row's bound; every press rebuilds, with the row's
# value as the editor's page refresh.
expect $'stat3CRpercent=0.1\ndialoglabel=0.1\nrebuilds=3' --edit 3:CRpercent:right --edit 3:CRpercent:right \
  --edit 3:CRpercent:left --rebuilds stat3CRpercent dialoglabel
expect $'stat5hp=1794\nrebuilds=2' --set stat5hp=1793 --edit 5:hp:right --edit 5:hp:right --rebuilds stat5hp
# The slider: a percentage to one decimal, a whole number cut to its whole part.
expect $'stat2CDpercent=12.4\nstat2atk=113' --edit 2:CDpercent:slider=12.36 --edit 2:atk:slider=113.9 \
  stat2CDpercent stat2atk
# Four ticks are taken, the fifth is refused without a rebuild; a row press rebuilds only.
expect $'stat1hpOn=false\nstat1OnCount=4\nrebuilds=5' --edit 1:atkpercent:tick=true --edit 1:CRpercent:tick=true \
  --edit 1:CDpercent:tick=true --edit 1:EM:tick=true --edit 1:hp:tick=true --edit 1:hp:press \
  --rebuilds stat1hpOn stat1OnCount
# A pick applies its weapon or set and closes the picker with "user1": one rebuild each;
# Custom is the weapon type.
expect $'weapon=amos\ndialoglabel=user1\nrebuilds=1' --character ganyu --do pickweapon=amos --rebuilds weapon \
  dialoglabel
expect $'weapon=bow' --character ganyu --do pickweapon=bow weapon
expect $'artifactBselect=witch\nwitch2On=true\ndialoglabel=user1\nrebuilds=1' --do pickset=B:witch --rebuilds \
  artifactBselect witch2On dialoglabel

for bad in "--do pickweapon=wolf" "--do pickset=C:witch" "--do pickset=A:nosuchset" "--edit 6:atk:right" \
  "--edit 1:speed:right" "--edit 1:atk:jump" "--edit 1:atk:tick" "--edit 1:atk:slider=x" "--edit 1:atk:left=3"; do
  status=0
  # shellcheck disable=SC2086
  "$probe" --character ganyu $bad weapon >"$work/out.txt" 2>"$work/err.txt" || status=$?
  [ "$status" -eq 2 ] || fail "$bad exited with $status, not 2"
  [ ! -s "$work/out.txt" ] || fail "$bad printed $(cat "$work/out.txt")"
  [ -s "$work/err.txt" ] || fail "$bad said nothing"
done
echo ok
