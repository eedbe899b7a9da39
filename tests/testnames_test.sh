#!/usr/bin/env bash
# Every ctest name is a name a person can type: letters, digits and _ . / - only, so no
# printed parameter (bytes, heap addresses) is part of one, and no table row is known by
# its index alone (a parameterised instantiation without a name generator).
# Usage: testnames_test.sh CTEST BUILD_DIR
set -euo pipefail
names="$("$1" --test-dir "$2" -N | sed -n 's/^ *Test *#[0-9]*: //p')"
[ -n "$names" ] || { echo "FAIL: ctest -N lists no tests in $2" >&2; exit 1; }
bad="$(printf '%s\n' "$names" | grep -Ev '^[A-Za-z0-9_./-]+$' || true)"
by_index="$(printf '%s\n' "$names" | grep -E '/[0-9]+$' || true)"
[ -z "$bad" ] || { printf 'FAIL: names with printed values:\n%s\n' "$bad" >&2; exit 1; }
[ -z "$by_index" ] || { printf 'FAIL: rows named by their index (give the instantiation a name generator):\n%s\n' "$by_index" >&2; exit 1; }
echo "$(printf '%s\n' "$names" | wc -l) test names, all readable"
