#!/usr/bin/env bash
# The back end's throughput beside PostgreSQL's own: pgbench inserts the rows a share
# stores and selects them by id on the cluster, before and after quillmere_backend_load
# shares builds and opens their pages through the server on PostgreSQL, then on SQLite, for
# each number of clients. Prints requests per second with median and 99th percentile times,
# and the server's rates on PostgreSQL as a share of pgbench's. Then the
# crowds: 2,000 slow and 2,000 idle connections held while ordinary requests are timed, and
# bursts of 2,000 connections at once, asking for the version and for a page not read yet.
#
#   scripts/bench-backend.sh [BUILD_DIR]      (default: build-test; CLIENTS="1 8 32", SECONDS_EACH=10)
#
# Needs QUILLMERE_TEST_POSTGRES_URL and PGPASSWORD naming a cluster where the role may create
# databases (scripts/test.sh shows how a throw-away one is started). Not part of the tests.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-test}"
clients="${CLIENTS:-1 8 32}"
seconds="${SECONDS_EACH:-10}"
pg_bin=/usr/lib/postgresql/15/bin
load="$build/tests/backend/quillmere_backend_load"
crowd="$build/tests/backend/quillmere_backend_crowd"
[ -x "$load" ] && [ -x "$crowd" ] || { echo "build quillmere_backend_load and quillmere_backend_crowd first" >&2; exit 2; }

url="${QUILLMERE_TEST_POSTGRES_URL:?set QUILLMERE_TEST_POSTGRES_URL and PGPASSWORD}"
[[ "$url" =~ ^postgres(ql)?://([^@/]+)@([^:/]+):([0-9]+)/([^/?]+)$ ]] ||
  { echo "QUILLMERE_TEST_POSTGRES_URL must read postgresql://USER@HOST:PORT/DATABASE" >&2; exit 2; }
export PGUSER="${BASH_REMATCH[2]}" PGHOST="${BASH_REMATCH[3]}" PGPORT="${BASH_REMATCH[4]}"
admin_db="${BASH_REMATCH[5]}"
bench_db="qm_bench_$$"
work="$(mktemp -d)"
trap '"$pg_bin/psql" -q -d "$admin_db" -c "DROP DATABASE IF EXISTS $bench_db WITH (FORCE)" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
"$pg_bin/psql" -q -d "$admin_db" -c "CREATE DATABASE $bench_db"
# The server's own table.
"$pg_bin/psql" -q -d "$bench_db" -c "CREATE TABLE builds (id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  character_key TEXT NOT NULL, buildinfo TEXT NOT NULL, created_at TEXT NOT NULL)"
build_text="$(cat "$here/tests/data/default_build.txt")"
cat >"$work/insert.sql" <<'EOF'
INSERT INTO builds (character_key, buildinfo, created_at) VALUES ('ganyu', :build, '2026-01-01T00:00:00.000Z') RETURNING id;
EOF
cat >"$work/select.sql" <<'EOF'
\set id random(1, :rows)
SELECT id, character_key, buildinfo, created_at FROM builds WHERE id = :id;
EOF

# pgbench with one log line per transaction; prints its rate and the median and 99th
# percentile of the logged times, and keeps the rate in `rate`.
pgbench_run() {
  local name="$1" c="$2"
  shift 2
  rm -f "$work"/log*
  local out
  out="$("$pg_bin/pgbench" -n -M prepared -c "$c" -j "$(((c < 4) ? c : 4))" -T "$seconds" \
    -l --log-prefix="$work/log" "$@" "$bench_db" 2>&1)"
  local tps
  tps="$(sed -n 's/^tps = \([0-9.]*\).*/\1/p' <<<"$out")"
  cat "$work"/log* | awk '{print $3}' | sort -n >"$work/times"
  local n
  n="$(wc -l <"$work/times")"
  rate="$tps"
  printf 'pgbench %s, %s clients: %.0f per second; p50 %.3f ms, p99 %.3f ms\n' "$name" "$c" "$tps" \
    "$(sed -n "$((n / 2 + 1))p" "$work/times")e-3" "$(sed -n "$((n * 99 / 100 + 1))p" "$work/times")e-3"
}

pgbench_both() {
  pgbench_run inserts "$1" -f "$work/insert.sql" -D build="$build_text"
  inserts="$rate"
  rows="$("$pg_bin/psql" -tA -d "$bench_db" -c "SELECT max(id) FROM builds")"
  pgbench_run "selects by id" "$1" -f "$work/select.sql" -D rows="$rows"
  selects="$rate"
}

# Each count of clients measures pgbench right before and right after the server on
# PostgreSQL, and compares the server with the mean of the two: on a shared machine the
# disk's and the processors' speed change from one minute to the next.
for c in $clients; do
  echo "$(uptime)"
  pgbench_both "$c"
  inserts_before="$inserts" selects_before="$selects"
  out="$("$load" --posts $((500 * seconds)) --reads $((2000 * seconds)) --clients "$c" --postgres)"
  grep -v "builds stored" <<<"$out"
  pgbench_both "$c"
  shares="$(sed -n 's/.* shares in .* s, \([0-9]*\) per second.*/\1/p' <<<"$out")"
  pages="$(sed -n 's/.* page reads in .* s, \([0-9]*\) per second.*/\1/p' <<<"$out")"
  awk -v c="$c" -v s="$shares" -v p="$pages" -v i="$(((${inserts_before%.*} + ${inserts%.*}) / 2))" \
    -v q="$(((${selects_before%.*} + ${selects%.*}) / 2))" 'BEGIN {
      printf "Postgres, %s clients, beside pgbench before and after: shares %.2fx its %d inserts per second, pages %.2fx its %d selects\n", c, s / i, i, p / q, q }'
  "$load" --posts $((500 * seconds)) --reads $((2000 * seconds)) --clients "$c" | grep -v "builds stored"
done
echo "$(uptime)"
for db in --postgres ""; do
  "$crowd" --slow 2000 --idle 2000 --seconds 20 $db | grep -v "open-file limit"
  "$crowd" --burst 2000 $db | grep -v "open-file limit"
  "$crowd" --burst 2000 --pages $db | grep -v "open-file limit"
done
echo "$(uptime)"
