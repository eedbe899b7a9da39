#!/usr/bin/env bash
# quillmere-probe --panel against golden boxes: each line of CASES names a golden file in the
# same folder and the probe arguments that print it. With UPDATE=1 the goldens are rewritten.
# Usage: probe_panels_test.sh PROBE CASES
set -euo pipefail
probe="$1"
cases="$2"
dir="$(dirname "$cases")"
status=0
while read -r golden args; do
  [[ -z "$golden" || "$golden" == \#* ]] && continue
  read -ra argv <<<"$args"
  if [[ "${UPDATE:-}" == 1 ]]; then
    "$probe" "${argv[@]}" >"$dir/$golden"
  elif ! diff -u "$dir/$golden" <("$probe" "${argv[@]}"); then
    echo "FAIL: $golden" >&2
    status=1
  fi
done <"$cases"
# An unknown box is a usage error.
if "$probe" --panel bogus >/dev/null 2>&1; then
  echo "FAIL: --panel bogus succeeded" >&2
  status=1
fi
exit $status
