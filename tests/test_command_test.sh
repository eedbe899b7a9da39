#!/usr/bin/env bash
# scripts/test.sh cut short while a stage's command runs: SIGTERM to the script alone (as a CI
# runner sends it at its time limit) and Ctrl-C (SIGINT to its process group, as a terminal
# sends it) end it with 143 and 130, and no process of the run is left: not the command, not
# the run's cluster, also when a test had paused it (SIGSTOP); its folder is removed; a process
# that a stale postmaster.pid in the folder names, not one of the run's, lives on. A TMPDIR that
# names no folder ends it at once, before any stage. Stand-ins for scripts/setup.sh, the README
# check, cmake and ctest, so nothing is built; the run's cluster needs PostgreSQL 15.
# Usage: test_command_test.sh SOURCE_DIR
set -euo pipefail
src="$1"
tmp="$(mktemp -d)" || { echo "FAIL: could not make a folder in ${TMPDIR:-/tmp} (mktemp -d)" >&2; exit 1; }
stale=""
trap 'set +e; [ -z "$stale" ] || kill "$stale"; rm -rf "$tmp"' EXIT
# Readable by any user: as root, the run's cluster runs as postgres, in the run's folder here.
chmod 755 "$tmp"

checkout="$tmp/checkout"
mkdir -p "$checkout/scripts" "$tmp/bin" "$tmp/marks"
cp -p "$src/scripts/test.sh" "$src/scripts/reserve-port.sh" "$src/scripts/processes.sh" "$checkout/scripts/"
: >"$checkout/scripts/setup.sh"
: >"$checkout/scripts/check-readme.sh"
# cmake and ctest do nothing, but the call that HOLD matches ("cmake ARGS" or "ctest ARGS", a
# shell pattern) marks that it ran (marks/held: its process id), and then runs until it is
# ended. With PAUSE set, it first stops the run's cluster, its main process and the processes
# that one started, as a test pauses its cluster; with STALE set, it leaves a postmaster.pid
# naming that process in the run's folder. Any call marks marks/ran.
cat >"$tmp/bin/cmake" <<'EOF'
#!/usr/bin/env bash
touch "$MARKS/ran"
[[ "${0##*/} $*" == $HOLD ]] || exit 0
if [ -n "${PAUSE:-}" ]; then
  main="$(head -n 1 "$TMPDIR/../postgres/data/postmaster.pid")"
  kill -STOP "$main"
  pkill -STOP -P "$main"
fi
[ -z "${STALE:-}" ] || { mkdir "$TMPDIR/stale" && echo "$STALE" >"$TMPDIR/stale/postmaster.pid"; }
echo $$ >"$MARKS/held"
exec sleep 3600
EOF
chmod +x "$tmp/bin/cmake"
ln -s cmake "$tmp/bin/ctest"

# The run's processes: by the mark in their environment, which all of them inherit, or by their
# folder (the cluster's processes write their names over their environment).
left() {
  {
    grep -lzx "TEST_COMMAND_TEST_RUN=$tmp" /proc/[0-9]*/environ 2>/dev/null | tr -dc '0-9\n'
    local cwd
    for cwd in /proc/[0-9]*/cwd; do
      [[ "$(readlink "$cwd" 2>/dev/null)" != "$tmp"/* ]] || echo "${cwd//[!0-9]/}"
    done
  } | sort -u | xargs -r ps -o pid=,stat=,args= -p || true
}

failures=0
# Fails a case, and kills what its run left, so that the next case starts clean.
fail() {
  echo "FAIL $1: $2; the run printed:" >&2
  cat "$tmp/out" >&2
  failures=$((failures + 1))
  local pids
  pids="$(left | awk '{print $1}')"
  [ -z "$pids" ] || kill -KILL $pids 2>/dev/null || true
}
# cut_short NAME SIGNAL TO STATUS HOLD [VARIABLE=VALUE...]: runs the script with HOLD (and the
# variables) set, sends SIGNAL to the script alone (TO: script) or to its process group (TO:
# group) once the held call runs, and expects the script to end with STATUS, leaving nothing.
cut_short() {
  local name=$1 signal=$2 to=$3 expected=$4 hold=$5
  shift 5
  rm -rf "$tmp/runs" "$tmp/marks"/*
  mkdir -m 1777 "$tmp/runs"
  env --default-signal=INT,QUIT TEST_COMMAND_TEST_RUN="$tmp" MARKS="$tmp/marks" HOLD="$hold" "$@" \
    PATH="$tmp/bin:$PATH" TMPDIR="$tmp/runs" setsid bash "$checkout/scripts/test.sh" >"$tmp/out" 2>&1 &
  local run=$! status=0 processes
  while [ ! -s "$tmp/marks/held" ] && kill -0 "$run" 2>/dev/null; do sleep 0.1; done
  if [ "$to" = group ]; then kill -"$signal" -- -"$run"; else kill -"$signal" "$run"; fi
  # It ends within seconds; a run that waits for the held call would wait an hour.
  for _ in $(seq 600); do kill -0 "$run" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$run" 2>/dev/null; then
    fail "$name" "still running 60 s after SIG$signal"
    wait "$run" || true
    return
  fi
  wait "$run" || status=$?
  processes="$(left)"
  if [ "$status" -ne "$expected" ]; then
    fail "$name" "status $status, $expected expected"
  elif [ -n "$processes" ]; then
    fail "$name" "processes of the run left after its end:"$'\n'"$processes"
  elif [ -n "$(ls -A "$tmp/runs")" ]; then
    fail "$name" "the run's folder is left: $(ls -A "$tmp/runs")"
  elif [ -n "$stale" ] && ! kill -0 "$stale" 2>/dev/null; then
    fail "$name" "the process named in the stale postmaster.pid, not the run's, was ended"
  else
    echo "ok $name: status $status, nothing left"
  fi
}

cut_short sigterm_to_the_script_during_a_build TERM script 143 'cmake --build *'
cut_short ctrl_c_while_the_cluster_is_paused INT group 130 'ctest --test-dir */build-test *' PAUSE=1
env --default-signal=INT,QUIT sleep 3600 &
stale=$!
cut_short stale_postmaster_pid INT group 130 'ctest --test-dir */build-ubsan *' STALE="$stale"
kill "$stale" 2>/dev/null || true
stale=""

# A TMPDIR that names no folder: the run ends before any stage, saying why.
status=0
rm -f "$tmp/marks/ran"
TMPDIR="$tmp/none" MARKS="$tmp/marks" HOLD='' PATH="$tmp/bin:$PATH" bash "$checkout/scripts/test.sh" >"$tmp/out" 2>&1 ||
  status=$?
if [ "$status" -eq 0 ] || [ -e "$tmp/marks/ran" ] || ! grep -q "Could not make the run's folder in $tmp/none" "$tmp/out"; then
  fail missing_tmpdir "status $status, a stage ran or no message"
else
  echo "ok missing_tmpdir: $(grep "Could not make" "$tmp/out")"
fi

[ "$failures" -eq 0 ] || exit 1
