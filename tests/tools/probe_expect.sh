# Shared by the probe's test scripts (sourced, with $probe set): fail with a message, or
# expect the exact output of one probe run.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

expect() {
  local want="$1"
  shift
  local got
  got="$("$probe" "$@")" || fail "$* exited with $?"
  [ "$got" = "$want" ] || fail "$*: got '$got', want '$want'"
}
