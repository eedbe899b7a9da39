#!/usr/bin/env bash
# Runs the README's commands as written, from the builds they follow: the back end's block
# (token, server, a video) on what scripts/run.sh builds into build/, then asks the server for
# its version and videos and stops it; and each command the README gives inline that starts
# with build/, build-test/ or ctest, on what scripts/test.sh builds. Two changes keep it
# apart from the machine and short: HOME is a throw-away folder and the server takes a free
# port (`--listen 127.0.0.1:0`) in place of 8080; the load and crowd tools run with each
# number cut to a hundredth (at least 1). Fails naming the command that did not work.
#
#   scripts/check-readme.sh      (after scripts/build.sh and a build of build-test/)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
readme="$here/README.md"
work="$(mktemp -d)"
server=""
trap '[ -z "$server" ] || kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$here"

fail() {
  echo "README check: $*" >&2
  for f in "$work"/out "$work"/err; do [ ! -s "$f" ] || { echo "--- ${f##*/}:" >&2; cat "$f" >&2; }; done
  exit 1
}

# The first sh block of the back end's section.
awk '/^## The back end/ {s = 1} s && /^```sh$/ {b = 1; next} b && /^```$/ {exit} b' "$readme" >"$work/block.sh"
grep -q 'quillmere-backend serve' "$work/block.sh" || fail "no back-end block with 'quillmere-backend serve' found"
sed -i 's/quillmere-backend serve /quillmere-backend serve --listen 127.0.0.1:0 /' "$work/block.sh"
echo 'echo "$!" >"$CHECK_PID"' >>"$work/block.sh"

mkdir "$work/home"
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u QUILLMERE_BACKEND_TOKEN HOME="$work/home" CHECK_PID="$work/pid" \
  bash -euo pipefail "$work/block.sh" >"$work/out" 2>"$work/err" </dev/null ||
  fail "the back end's block ended with status $?"
server="$(cat "$work/pid")"
port=""
for _ in $(seq 200); do
  port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/out")"
  [ -z "$port" ] || break
  kill -0 "$server" 2>/dev/null || fail "the server ended before listening"
  sleep 0.1
done
[ -n "$port" ] || fail "the server printed no 'listening on' line"

get() {
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf 'GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' "$1" >&3
  cat <&3
  exec 3<&-
}
version="$(get /api/version)"
grep -q '^HTTP/1.1 200' <<<"$version" && grep -q '"version":"1.2"' <<<"$version" ||
  fail "/api/version answered: $version"
videos="$(get '/api/d-videos?populate=*&sort[0]=updatedAt%3Adesc')"
grep -q '"title":"Ganyu charged shots"' <<<"$videos" || fail "the video added is not listed: $videos"
[ -f "$work/home/.local/share/quillmere/backend.sqlite" ] || fail "no database at ~/.local/share/quillmere/backend.sqlite"
kill -TERM "$server"
for _ in $(seq 100); do
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
! kill -0 "$server" 2>/dev/null || fail "the server did not end on SIGTERM"
server=""
echo "README check: the back end's block works as written"

# Inline commands; a code span may wrap across lines of the README.
perl -0777 -ne 's/```.*?```//gs; s/\s*\n\s*/ /g; print "$1\n" while /`((?:build|build-test)\/[^`]*[^`\/]|ctest [^`]*)`/g' \
  "$readme" >"$work/inline"
[ -s "$work/inline" ] || fail "no inline commands found"
while IFS= read -r command; do
  run="$command"
  if [[ "$command" =~ ^build(-test)?/tests/backend/ ]]; then
    run="$(perl -pe 's/(?<![\w.-])(\d+)(?![\w.])/$1 >= 100 ? int($1 \/ 100) : 1/ge' <<<"$command")"
  fi
  eval "$run" >"$work/out" 2>"$work/err" </dev/null || fail "'$run' ended with status $?"
  if [[ "$command" == ctest* ]]; then
    grep -q 'tests passed, 0 tests failed out of [1-9]' "$work/out" || fail "'$run' ran no test"
  fi
  echo "README check: ran $run"
done <"$work/inline"
