#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds everything and runs every test headless.
#
# Every stage runs, whatever became of the ones before it (a tree that did not build has its
# tests left out), and the run ends red listing each stage that failed, with its failed tests.
# Ctrl-C (or SIGTERM, to the script alone or to its process group) ends it within seconds with
# status 130 (143) and leaves nothing behind: everything the run makes (its logs, its
# PostgreSQL cluster, every test's temporary files, through TMPDIR, and the caches Qt keeps,
# through XDG_CACHE_HOME) lies in one folder, removed on any exit once the clusters in it have
# stopped.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh" || { echo "scripts/setup.sh failed: nothing was built or tested" >&2; exit 1; }
source "$here/scripts/processes.sh"
source "$here/scripts/reserve-port.sh"

# Without its folder (a TMPDIR that names none) the run would write its logs and its cluster
# into the root folder.
run_dir="$(mktemp -d)" ||
  { echo "Could not make the run's folder in ${TMPDIR:-/tmp} (mktemp -d): nothing was built or tested" >&2; exit 1; }
pg_bin=/usr/lib/postgresql/15/bin
# The process group of the command a stage runs now (in_group).
running=""
finish() {
  local status=$?
  trap '' INT TERM
  # The command that was running ends with everything it started in its group (a test and
  # the servers it runs), on SIGINT whatever ended the run: as on Ctrl-C, which the tests stop
  # on cleanly (the screen reader's test ends the session it started, which SIGTERM would
  # leave). What still runs 5 s later is killed. A group's number goes to no other process
  # while one of its members lives, so the group is still the run's own while its first
  # process is this script's child or gone.
  if [ -n "$running" ] && { [ ! -e "/proc/$running" ] || is_child "$running"; }; then
    kill -INT -- -"$running" 2>/dev/null
    for _ in $(seq 50); do runs -"$running" || break; sleep 0.1; done
    kill -KILL -- -"$running" 2>/dev/null
  fi
  # A cluster (ours, a test's or the README check's) outlives an interrupt: pg_ctl starts
  # it in a session of its own. SIGQUIT is PostgreSQL's immediate stop.
  local pidfile pid data
  while IFS= read -r -d '' pidfile; do
    pid="$(head -n 1 "$pidfile" 2>/dev/null)"
    [[ "$pid" =~ ^[0-9]+$ ]] || continue
    # The process is still the cluster's postmaster only if it is a postgres process working
    # in the file's folder: a cluster that ended without removing the file may have left its
    # process id to any other process.
    data="$(realpath -e "${pidfile%/*}" 2>/dev/null)" || continue
    [ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" = "$data" ] &&
      [[ "$(readlink "/proc/$pid/exe" 2>/dev/null)" == */postgres ]] || continue
    kill -QUIT "$pid" 2>/dev/null || continue
    # A cluster a test paused (SIGSTOP), its main process and every process it started,
    # acts on the stop only once continued: its processes first, while they are still the
    # main process's children.
    pkill -CONT -P "$pid"
    kill -CONT "$pid" 2>/dev/null
    for _ in $(seq 100); do runs "$pid" || break; sleep 0.1; done
  done < <(find "$run_dir" -name postmaster.pid -print0 2>/dev/null)
  release_port
  # A server a test started may still be writing as it stops (it ends 1.5 s after the signal
  # at the latest): the folder is removed again until nothing is left.
  for _ in $(seq 50); do
    chmod -R u+w "$run_dir" 2>/dev/null
    rm -rf "$run_dir" 2>/dev/null
    [ -e "$run_dir" ] || break
    sleep 0.1
  done
  [ ! -e "$run_dir" ] || echo "Could not remove $run_dir" >&2
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# Every test's temporary folder lies in the run's folder. As root, the cluster's user (and
# the README check's) reaches its own folder through it.
export TMPDIR="$run_dir/tmp"
mkdir -m 1777 "$TMPDIR"
chmod 711 "$run_dir"
# So do the caches of the programs the run starts (Qt's compiled QML, fonts), which would go
# to the user's home (~/.cache) otherwise.
export XDG_CACHE_HOME="$run_dir/cache"
mkdir -m 1777 "$XDG_CACHE_HOME"

# Runs a command in a process group of its own, in the background, and waits for it: bash runs
# a trap only once the command in the foreground has ended, but a signal ends `wait` at once.
# Ctrl-C reaches this script alone then, and the trap (finish) ends the command's group. The
# command gets back the default SIGINT and SIGQUIT, which bash ignores for what it runs in the
# background.
in_group() {
  env --default-signal=INT,QUIT setsid "$@" </dev/null &
  running=$!
  local status=0
  wait "$running" || status=$?
  running=""
  return "$status"
}

failed=()
# Runs a stage; a failed one is listed at the end. `ctest_stage NAME TREE ARGS...` also lists
# the tests that failed in it.
stage() {
  local name=$1
  shift
  "$@" || { failed+=("$name"); return 1; }
}
ctest_stage() {
  local name=$1 tree=$2
  shift 2
  rm -f "$tree/Testing/Temporary/LastTestsFailed.log"
  if ! in_group ctest --test-dir "$tree" --output-on-failure -j "$(nproc)" "$@"; then
    local tests=""
    [ ! -s "$tree/Testing/Temporary/LastTestsFailed.log" ] ||
      tests="$(sed 's/^[0-9]*:/      /' "$tree/Testing/Temporary/LastTestsFailed.log")"
    failed+=("$name${tests:+$'\n'$tests}")
  fi
}

build="$here/build-test"
build_log="$run_dir/build.log"
# Every tree this script builds stops at a compiler warning (-Wall -Wextra), which a user's
# build only prints. The setting is part of each compile command, so a tree that a build
# without it left behind compiles again here: no object compiled with a warning is taken as
# it stands.
strict=(-G Ninja -DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
# A Clang tree that an earlier run made with another compiler is made anew: CMake would drop
# the options given on its command line as it changed the compiler.
clang_tree() {
  [ ! -f "$1/CMakeCache.txt" ] || grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$1/CMakeCache.txt" || rm -rf "$1"
}
# Configures and builds a tree: build_tree TREE [CMAKE OPTIONS...] -- [BUILD OPTIONS...].
build_tree() {
  local tree=$1
  shift
  local configure=()
  while [ "$1" != -- ]; do configure+=("$1"); shift; done
  shift
  in_group cmake -S "$here" -B "$tree" "${strict[@]}" "${configure[@]}" &&
    in_group bash -o pipefail -c 'cmake --build "${@:2}" 2>&1 | tee -a "$1"' - "$build_log" "$tree" "$@"
}

stage "build of build-test/" build_tree "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -- && built_test=1 || built_test=0

# The core's own tests once more under the undefined-behaviour sanitizer, in a second build
# of only the core library and those tests: undefined behaviour ends its test with the error.
# Built with Clang, as the AddressSanitizer build below: the project builds with either
# compiler, and these two builds make Clang's errors and warnings count without a build more.
ubsan="$here/build-ubsan"
clang_tree "$ubsan"
if stage "build of build-ubsan/" build_tree "$ubsan" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILLMERE_UBSAN=ON --; then
  UBSAN_OPTIONS=print_stacktrace=1 ctest_stage "the core's tests under UBSan (build-ubsan/)" "$ubsan"
fi

# What scripts/run.sh builds, in build/ (Release), here with every other target as well: the
# optimiser at -O3 finds warnings that -O2 does not, and those must stop this script, not a
# user. The README's commands run on it below. scripts/build.sh turns the tests, benchmarks
# and the warning setting off again. The tree keeps the compiler it was made with: GCC,
# unless a user made it with CC and CXX naming Clang.
stage "build of build/" build_tree "$here/build" -DCMAKE_BUILD_TYPE=Release -DQUILLMERE_BUILD_TESTS=ON \
  -DQUILLMERE_BUILD_BENCH=ON -- && built_release=1 || built_release=0

# The back end and its tests once more under AddressSanitizer, for its tests of the stop and
# of a connection's close, the ones labelled stop-and-close (run below, with the PostgreSQL
# cluster): a use after free as the server stops or ends a connection ends it with the report.
asan="$here/build-asan"
clang_tree "$asan"
stage "build of build-asan/" build_tree "$asan" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
  -DQUILLMERE_ASAN=ON -- --target quillmere_backend_tests && built_asan=1 || built_asan=0

# A compiler warning ended the build that met it; what else these builds printed as a
# warning (the linker's, a code generator's) fails the run here.
if grep -q 'warning:' "$build_log"; then
  grep -A3 'warning:' "$build_log"
  echo "Build warnings above: the project's code builds without any" >&2
  failed+=("build warnings (the linker's or a code generator's)")
fi

# The QML lint: a warning on any of the module's views fails the run. qmllint exits with
# an error on a warning; the output is read as well, so a warning cannot pass unseen.
qml_lint() {
  local lint_log="$run_dir/lint.log"
  if ! in_group cmake --build "$build" --target all_qmllint >"$lint_log" 2>&1 || grep -q '^Warning:' "$lint_log"; then
    cat "$lint_log"
    echo "QML lint: warnings above (silence one only at its line, with the reason)" >&2
    return 1
  fi
}
((built_test)) && stage "QML lint" qml_lint

export QT_QPA_PLATFORM=offscreen

# The README's commands work as written after the builds they follow.
((built_test && built_release)) && stage "README commands (scripts/check-readme.sh)" in_group bash "$here/scripts/check-readme.sh"

# The back end's storage tests also run on PostgreSQL: a throw-away cluster on a loopback
# port outside the system's range for outgoing connections (scripts/reserve-port.sh), run by
# an unprivileged user, with a password of its own; stopped and removed on exit.
start_cluster() {
  local pg_dir="$run_dir/postgres"
  mkdir "$pg_dir"
  as_pg=()
  # As root, the cluster's tools run from its own folder: root's home is closed to them.
  [ "$(id -u)" -ne 0 ] || { chown postgres "$pg_dir"; as_pg=(runuser -u postgres -- env -C "$pg_dir"); }
  reserve_port || return 1
  local pg_port="$reserved_port"
  local pg_password
  pg_password="$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')"
  (umask 077 && printf '%s\n' "$pg_password" >"$pg_dir/password")
  [ "$(id -u)" -ne 0 ] || chown postgres "$pg_dir/password"
  # It starts without a word: whatever its tools print is shown and fails the stage.
  if ! { in_group "${as_pg[@]}" "$pg_bin/initdb" -D "$pg_dir/data" -U quillmere --auth=scram-sha-256 --pwfile="$pg_dir/password" >/dev/null &&
    in_group "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/log" -w start \
      -o "-c listen_addresses=127.0.0.1 -p $pg_port -c unix_socket_directories=$pg_dir" >/dev/null; } \
    2>"$pg_dir/start-errors" || [ -s "$pg_dir/start-errors" ]; then
    cat "$pg_dir/start-errors" >&2
    echo "The throw-away PostgreSQL cluster did not start cleanly (above)" >&2
    return 1
  fi
  export QUILLMERE_TEST_POSTGRES_URL="postgresql://quillmere@127.0.0.1:$pg_port/postgres"
  export PGPASSWORD="$pg_password" QUILLMERE_REQUIRE_POSTGRES=1
}
if ((built_test || built_asan)); then
  stage "the throw-away PostgreSQL cluster (its cases fail without it)" start_cluster
  ((built_asan)) && ctest_stage "the back end's stop and close tests under AddressSanitizer (build-asan/)" "$asan" -L stop-and-close
  ((built_test)) && ctest_stage "the tests (build-test/)" "$build"
fi

if ((${#failed[@]})); then
  {
    echo
    echo "The test command failed in ${#failed[@]} stage(s):"
    printf -- '- %s\n' "${failed[@]}"
  } >&2
  exit 1
fi
echo "Every stage passed."
