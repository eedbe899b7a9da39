#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds everything and runs every test headless.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"
build="$here/build-test"
build_log="$(mktemp)"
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
cmake -S "$here" -B "$build" "${strict[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" 2>&1 | tee "$build_log"

# The core's own tests once more under the undefined-behaviour sanitizer, in a second build
# of only the core library and those tests: undefined behaviour ends its test with the error.
# Built with Clang, as the AddressSanitizer build below: the project builds with either
# compiler, and these two builds make Clang's errors and warnings count without a build more.
ubsan="$here/build-ubsan"
clang_tree "$ubsan"
cmake -S "$here" -B "$ubsan" "${strict[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DQUILLMERE_UBSAN=ON
cmake --build "$ubsan" 2>&1 | tee -a "$build_log"
UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir "$ubsan" --output-on-failure -j "$(nproc)"

# What scripts/run.sh builds, in build/ (Release), here with every other target as well: the
# optimiser at -O3 finds warnings that -O2 does not, and those must stop this script, not a
# user. The README's commands run on it below. scripts/build.sh turns the tests, benchmarks
# and the warning setting off again. The tree keeps the compiler it was made with: GCC,
# unless a user made it with CC and CXX naming Clang.
cmake -S "$here" -B "$here/build" "${strict[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DQUILLMERE_BUILD_TESTS=ON -DQUILLMERE_BUILD_BENCH=ON
cmake --build "$here/build" 2>&1 | tee -a "$build_log"

# The back end and its tests once more under AddressSanitizer, for its tests of the stop and
# of a connection's close, the ones labelled stop-and-close (run below, with the PostgreSQL
# cluster): a use after free as the server stops or ends a connection ends it with the report.
asan="$here/build-asan"
clang_tree "$asan"
cmake -S "$here" -B "$asan" "${strict[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DQUILLMERE_ASAN=ON
cmake --build "$asan" --target quillmere_backend_tests 2>&1 | tee -a "$build_log"

# A compiler warning ended the build that met it; what else these builds printed as a
# warning (the linker's, a code generator's) fails the run here.
if grep -q 'warning:' "$build_log"; then
  grep -A3 'warning:' "$build_log"
  echo "Build warnings above: the project's code builds without any" >&2
  exit 1
fi
rm -f "$build_log"

# The QML lint: a warning on any of the module's views fails the run. qmllint exits with
# an error on a warning; the output is read as well, so a warning cannot pass unseen.
lint_log="$(mktemp)"
if ! cmake --build "$build" --target all_qmllint >"$lint_log" 2>&1 || grep -q '^Warning:' "$lint_log"; then
  cat "$lint_log"
  echo "QML lint: warnings above (silence one only at its line, with the reason)" >&2
  exit 1
fi
rm -f "$lint_log"

export QT_QPA_PLATFORM=offscreen

# The README's commands work as written after the builds they follow.
bash "$here/scripts/check-readme.sh"

# The back end's storage tests also run on PostgreSQL: a throw-away cluster on a loopback
# port outside the system's range for outgoing connections (scripts/reserve-port.sh), run by
# an unprivileged user, with a password of its own; removed on exit.
pg_bin=/usr/lib/postgresql/15/bin
pg_dir="$(mktemp -d)"
as_pg=()
# As root, the cluster's tools run from its own folder: root's home is closed to them.
[ "$(id -u)" -ne 0 ] || { chown postgres "$pg_dir"; as_pg=(runuser -u postgres -- env -C "$pg_dir"); }
source "$here/scripts/reserve-port.sh"
reserve_port
pg_port="$reserved_port"
pg_password="$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')"
(umask 077 && printf '%s\n' "$pg_password" >"$pg_dir/password")
[ "$(id -u)" -ne 0 ] || chown postgres "$pg_dir/password"
trap '"${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -m immediate stop >/dev/null 2>&1 || true; rm -rf "$pg_dir"
  kill "$reserved_port_holder" 2>/dev/null || true' EXIT
# It starts without a word: whatever its tools print is shown and ends the run.
if ! { "${as_pg[@]}" "$pg_bin/initdb" -D "$pg_dir/data" -U quillmere --auth=scram-sha-256 --pwfile="$pg_dir/password" >/dev/null &&
  "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -l "$pg_dir/log" -w start \
    -o "-c listen_addresses=127.0.0.1 -p $pg_port -c unix_socket_directories=$pg_dir" >/dev/null; } \
  2>"$pg_dir/start-errors" || [ -s "$pg_dir/start-errors" ]; then
  cat "$pg_dir/start-errors" >&2
  echo "The throw-away PostgreSQL cluster did not start cleanly (above)" >&2
  exit 1
fi
export QUILLMERE_TEST_POSTGRES_URL="postgresql://quillmere@127.0.0.1:$pg_port/postgres"
export PGPASSWORD="$pg_password" QUILLMERE_REQUIRE_POSTGRES=1
ctest --test-dir "$asan" --output-on-failure -j "$(nproc)" -L stop-and-close
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
