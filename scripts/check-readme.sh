#!/usr/bin/env bash
# Runs the README's commands as written, from the builds they follow: the back end's block
# (token, server, a video) on what scripts/run.sh builds into build/, then asks the server for
# its version and videos, and stops it with the README's stop block in the same shell; and each command the README gives inline that starts
# with build/, build-test/ or ctest, on what scripts/test.sh builds, checking what it prints.
# Before anything runs, every inline span is sorted: one that runs a program of the project
# fails the check when it names a build folder no script makes, names the program by its bare
# name (no script puts it on PATH) or by a path no script builds, or when nothing here checks
# what it prints. An inline path without arguments must name a program that is there; one
# under scripts/, a script that is.
# Two changes keep it apart from the machine and short: HOME is a throw-away folder and the
# server takes a free port (`--listen 127.0.0.1:0`) in place of 8080; the load and crowd tools
# run with each number cut to a hundredth (at least 1). Fails naming the command that did not
# work.
#
#   scripts/check-readme.sh [README]      (after scripts/build.sh and a build of build-test/;
#                                           README defaults to the repository's own)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
readme="$(realpath "${1:-$here/README.md}")"
work="$(mktemp -d)"
server=""
shell=""
trap '[ -z "$shell" ] || kill "$shell" 2>/dev/null || true; [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$work"' EXIT
cd "$here"

fail() {
  echo "README check: $*" >&2
  for f in "$work"/out "$work"/err; do [ ! -s "$f" ] || { echo "--- ${f##*/}:" >&2; cat "$f" >&2; }; done
  exit 1
}

# What an inline command must print, as extended regular expressions each matching some line,
# by its program and arguments; a command none of these fits is not run but fails the check.
expected_output() {
  local first="${1%% *}"
  case "${first##*/}${1#"$first"}" in
    "ctest "*) echo 'tests passed, 0 tests failed out of [1-9]' ;;
    "quillmere-probe "*"allatk hutaochargedatkdmgexp") printf '%s\n' '^allatk=[0-9]' '^hutaochargedatkdmgexp=[0-9]' ;;
    "quillmere_backend_load "*) printf '%s\n' ' shares in .* per second' ' page reads in .* per second' \
      '^[0-9]+ builds stored, 0 differing or unexpected, 0 failed$' ;;
    "quillmere_backend_crowd "*--slow*) echo 'idle connections for .* [1-9][0-9]* answered 200, ' ;;
    *) return 1 ;;
  esac
}

# Every inline code span (fenced blocks left out; a span may wrap across lines), sorted into
# commands to run and paths to check. The programs are those the project's CMake files make.
programs="$(grep -rhoE --include=CMakeLists.txt '^ *(qt_)?add_executable\([A-Za-z][A-Za-z0-9_-]*' src tools tests |
  sed 's/.*(//' | sort -u)"
[ -n "$programs" ] || fail "no programs found in the CMake files"
perl -0777 -ne 's/```.*?```//gs; s/\s*\n\s*/ /g; print "$1\n" while /`([^`]+)`/g' "$readme" >"$work/spans"
: >"$work/commands"
: >"$work/paths"
while IFS= read -r span; do
  first="${span%% *}"
  if [[ "$span" == "ctest "* ]]; then
    echo "$span" >>"$work/commands"
  elif [[ "$first" =~ ^build[^/]*/ ]]; then
    [[ "$span" != */ || "$span" == *" "* ]] || continue # a folder, named as such
    [[ "$first" =~ ^build(-test)?/ ]] ||
      fail "'$span' names ${first%%/*}/, a folder no script builds (build/ or build-test/)"
    if [[ "$span" == *" "* ]]; then echo "$span" >>"$work/commands"; else echo "$span" >>"$work/paths"; fi
  elif [[ "$first" == scripts/* ]]; then
    [ -f "$first" ] || fail "'$span' names a script that is not there"
  elif [[ "$span" == *" "* ]] && grep -qxF -- "${first##*/}" <<<"$programs"; then
    fail "'$span' runs ${first##*/} by a path no script builds; name it as built (build/... or build-test/...)"
  fi
done <"$work/spans"
[ -s "$work/commands" ] || fail "no inline commands found"
while IFS= read -r command; do
  expected_output "$command" >/dev/null || fail "nothing checks what '$command' prints"
done <"$work/commands"

# The first sh block of the back end's section, and the one after it that stops the server.
awk '/^## The back end/ {s = 1} s && /^```sh$/ {b = 1; next} b && /^```$/ {exit} b' "$readme" >"$work/block.sh"
awk '/^## The back end/ {s = 1} s && /^```sh$/ {n++; next} n == 2 && /^```$/ {exit} n == 2' "$readme" >"$work/stop.sh"
grep -q 'quillmere-backend serve' "$work/block.sh" || fail "no back-end block with 'quillmere-backend serve' found"
grep -q '^kill ' "$work/stop.sh" || fail "no block with 'kill' after the back end's block"
sed -i 's/quillmere-backend serve /quillmere-backend serve --listen 127.0.0.1:0 /' "$work/block.sh"
echo 'echo "$!" >"$CHECK_PID"' >>"$work/block.sh"

# One shell runs both blocks, as a reader's would: it reads its commands from a pipe, the
# back end's block first, the stop block once the server has been asked.
mkdir "$work/home"
mkfifo "$work/commands.sh"
env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u QUILLMERE_BACKEND_TOKEN HOME="$work/home" CHECK_PID="$work/pid" \
  bash -euo pipefail "$work/commands.sh" >"$work/out" 2>"$work/err" </dev/null &
shell=$!
exec 4>"$work/commands.sh"
cat "$work/block.sh" >&4
for _ in $(seq 600); do
  [ ! -s "$work/pid" ] || break
  kill -0 "$shell" 2>/dev/null || { wait "$shell" && status=0 || status=$?; fail "the back end's block ended with status $status"; }
  sleep 0.1
done
[ -s "$work/pid" ] || fail "the back end's block was still running after 60 s"
server="$(cat "$work/pid")"
port=""
for _ in $(seq 200); do
  port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/out")"
  [ -z "$port" ] || break
  kill -0 "$server" 2>/dev/null || fail "the server ended before listening"
  sleep 0.1
done
[ -n "$port" ] || fail "the server printed no 'listening on' line"

# One GET on its own connection into $work/answer; a server silent for 10 s fails the check.
get() {
  timeout 10 bash -c 'exec 3<>"/dev/tcp/127.0.0.1/$0" &&
    printf "GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n" "$1" >&3 && cat <&3' \
    "$port" "$1" >"$work/answer" || fail "GET $1: no whole answer within 10 s (status $?)"
}
get /api/version
grep -q '^HTTP/1.1 200' "$work/answer" && grep -q '"version":"1.2"' "$work/answer" ||
  fail "/api/version answered: $(cat "$work/answer")"
get '/api/d-videos?populate=*&sort[0]=updatedAt%3Adesc'
grep -q '"title":"Ganyu charged shots"' "$work/answer" || fail "the video added is not listed: $(cat "$work/answer")"
[ -f "$work/home/.local/share/quillmere/backend.sqlite" ] || fail "no database at ~/.local/share/quillmere/backend.sqlite"
# A shell already gone would end this script on SIGPIPE without a word.
trap '' PIPE
cat "$work/stop.sh" >&4 2>/dev/null || fail "the back end's block ended before its stop block"
trap - PIPE
exec 4>&-
wait "$shell" || fail "the stop block ended with status $?"
shell=""
for _ in $(seq 100); do
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
! kill -0 "$server" 2>/dev/null || fail "the server did not end on the stop block"
server=""
echo "README check: the back end's block and its stop work as written"

while IFS= read -r path; do
  [ -f "$path" ] && [ -x "$path" ] || fail "'$path' is not a program (not built, or moved)"
  echo "README check: $path is there"
done <"$work/paths"

while IFS= read -r command; do
  run="$command"
  if [[ "$command" =~ ^build(-test)?/tests/backend/ ]]; then
    run="$(perl -pe 's/(?<![\w.-])(\d+)(?![\w.])/$1 >= 100 ? int($1 \/ 100) : 1/ge' <<<"$command")"
  fi
  timeout 600 bash -c "$run" >"$work/out" 2>"$work/err" </dev/null || fail "'$run' ended with status $?"
  while IFS= read -r pattern; do
    grep -Eq -- "$pattern" "$work/out" || fail "'$run' printed no line like /$pattern/"
  done < <(expected_output "$command")
  echo "README check: ran $run"
done <"$work/commands"
