#!/usr/bin/env bash
# Runs the README's commands as written, from the builds they follow: every sh block of the
# back end's section in order, in one shell, on what scripts/run.sh builds into build/ (the
# SQLite server and its stop, the settings, the PostgreSQL set-up, the server over TCP and over
# the Unix socket, their stops), asking each server a block starts for its version and videos
# before the next block runs, then checking that the files holding the token are readable by
# their owner alone; and each command the README gives inline that starts with build/,
# build-test/, ctest, sudo or pg_ctlcluster, each in a new shell, on what scripts/test.sh
# builds, checking what it prints (and, for a cluster command, that the cluster then runs or
# not).
# Before anything runs, every script the README names (scripts/...) must be there and
# executable, and every inline span is sorted: one that runs a program of the project fails
# the check when it names a build folder no script makes, names the program by its bare name
# (no script puts it on PATH) or by a path no script builds, or when nothing here checks what
# it prints; an inline command fails it when it uses a shell variable (`$sudo`), which a new
# shell has not set. An inline path without arguments must name a program that is there.
# What changes keeps it apart from the machine and short: HOME is a throw-away folder; each
# server takes a free port (`--listen 127.0.0.1:0`) in place of 8080; Debian's PostgreSQL
# cluster is never touched: a throw-away one set up like its 15/main stands in, its files
# under a PG_CLUSTER_CONF_ROOT of its own, so Debian's pg_ctlcluster acts on it (a version or
# cluster name that is not 15 main fails), its folder replaces /etc/postgresql/ and its port
# 5432, and PGHOST and PGPORT name its socket folder and port. sudo never runs: its stand-in
# runs the command as the user running the check, and lets it act as root would on the
# cluster's files, which that user cannot write otherwise; so do runuser's, without root. The
# load and crowd tools run with each number cut to a hundredth (at least 1). Fails naming the
# command or block that did not work.
#
#   scripts/check-readme.sh [README]      (after scripts/build.sh and a build of build-test/;
#                                           README defaults to the repository's own)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
readme="$(realpath "${1:-$here/README.md}")"
source "$here/scripts/processes.sh"
work="$(mktemp -d)" || { echo "README check: could not make its folder in ${TMPDIR:-/tmp} (mktemp -d)" >&2; exit 1; }
# The shell that runs the blocks: its process group holds the servers they start.
shell=""
pg_dir=""
# The timeout running a command now (timed), in the background.
timed=""
# On any exit, Ctrl-C and SIGTERM too, nothing the check started lives on.
cleanup() {
  set +e
  trap '' INT TERM
  # timeout passes the signal on to its command's process group, and kills what is left of it
  # 5 s later.
  [ -z "$timed" ] || ! is_child "$timed" || { kill -TERM "$timed"; wait "$timed"; }
  # The shell running the blocks and the servers they started. A group's number goes to no
  # other process while one of its members lives, so the group is still the check's while its
  # first process is this script's child or gone.
  if [ -n "$shell" ] && { [ ! -e "/proc/$shell" ] || is_child "$shell"; }; then
    kill -TERM -- -"$shell" 2>/dev/null
    for _ in $(seq 30); do runs -"$shell" || break; sleep 0.1; done
    kill -KILL -- -"$shell" 2>/dev/null
  fi
  [ -z "$pg_dir" ] || { "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -m immediate stop >/dev/null 2>&1
    chmod -R u+w "$pg_dir"; rm -rf "$pg_dir"; }
  [ -z "${reserved_port_holder:-}" ] || release_port
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
cd "$here"

# Runs a command under timeout (`timed SECONDS COMMAND...`) in the background, and waits for
# it: timeout puts the command in a process group of its own, which a terminal's Ctrl-C does
# not reach, and bash would run the trap only once the command had ended.
timed() {
  local status=0
  env --default-signal=INT,QUIT timeout -k 5 "$@" &
  timed=$!
  wait "$timed" || status=$?
  timed=""
  return "$status"
}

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
    "sudo pg_ctlcluster "* | "pg_ctlcluster "*) ;; # prints nothing; the cluster's state is checked
    *) return 1 ;;
  esac
}

# Every script the README names, in a block or inline, runs as it is named.
while IFS= read -r script; do
  [ -f "$script" ] || fail "'$script' names a script that is not there"
  [ -x "$script" ] || fail "'$script' names a script that is not executable (mode $(stat -c %a "$script"))"
done < <(grep -oE '(^|[^[:alnum:]_./-])scripts/[[:alnum:]_.-]+' "$readme" | sed 's/^[^s]*//' | sort -u)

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
  if [[ "$span" =~ ^(ctest|sudo|pg_ctlcluster|\$[{]?[[:alpha:]_][[:alnum:]_]*[}]?)\  ]]; then
    echo "$span" >>"$work/commands"
  elif [[ "$first" =~ ^build[^/]*/ ]]; then
    [[ "$span" != */ || "$span" == *" "* ]] || continue # a folder, named as such
    [[ "$first" =~ ^build(-test)?/ ]] ||
      fail "'$span' names ${first%%/*}/, a folder no script builds (build/ or build-test/)"
    if [[ "$span" == *" "* ]]; then echo "$span" >>"$work/commands"; else echo "$span" >>"$work/paths"; fi
  elif [[ "$span" == *" "* ]] && grep -qxF -- "${first##*/}" <<<"$programs"; then
    fail "'$span' runs ${first##*/} by a path no script builds; name it as built (build/... or build-test/...)"
  fi
done <"$work/spans"
[ -s "$work/commands" ] || fail "no inline commands found"
# A new shell has none of the variables the blocks set ($sudo, $server).
while IFS= read -r command; do
  while IFS= read -r variable; do
    [[ "$variable" =~ ^(HOME|USER|PATH)$ ]] ||
      fail "'$command' uses \$$variable, which a new shell has not set (only a block before it does)"
  done < <(grep -oE '\$[{]?[[:alpha:]_][[:alnum:]_]*' <<<"$command" | tr -d '${')
  expected_output "$command" >/dev/null || fail "nothing checks what '$command' prints"
done <"$work/commands"

# Every sh block of the back end's section, in order: block.1, block.2, ...
awk -v dir="$work" '/^## / {s = /^## The back end/} s && /^```sh$/ {n++; f = dir "/block." n; printf "" >f; b = 1; next}
  b && /^```$/ {b = 0; next} b {print >f}' "$readme"
blocks=0
while [ -f "$work/block.$((blocks + 1))" ]; do blocks=$((blocks + 1)); done
# A block by its number and first command, for the messages.
block_name() { echo "block $1 ('$(grep -v -m1 -E '^\s*(#|$)' "$work/block.$1")')"; }
[ "$blocks" -gt 0 ] && grep -q 'quillmere-backend serve' "$work"/block.* ||
  fail "no back-end block with 'quillmere-backend serve' found"
# A server a block starts is stopped by a later block, before the next server starts.
unstopped=""
for k in $(seq "$blocks"); do
  while IFS= read -r line; do
    if [[ "$line" == kill* ]]; then
      unstopped=""
    elif [[ "$line" == 'server=$!'* ]]; then
      [ -z "$unstopped" ] || break 2
      unstopped="$k"
    fi
  done <"$work/block.$k"
done
[ -z "$unstopped" ] || fail "no block with 'kill' after $(block_name "$unstopped"), which starts a server"

# In place of Debian's cluster, one of the check's own set up like its 15/main: its files under
# a PG_CLUSTER_CONF_ROOT of its own (postgresql.conf, Debian's pg_hba.conf lines, a log file),
# the superuser `postgres`, run as root by the postgres user and otherwise by the user running
# the check (whom pg_ident.conf lets in as postgres, as peer lets the postgres user in). That
# user owns its files then, as the postgres user owns Debian's: they are kept read-only, and the
# sudo stand-in (below) makes them writable for its command alone, so an edit without sudo fails.
if grep -qE 'pg_ctlcluster|postgresql://' "$work"/block.* "$work/commands" 2>/dev/null; then
  pg_bin=/usr/lib/postgresql/15/bin
  [ -x "$pg_bin/initdb" ] && command -v pg_ctlcluster >/dev/null ||
    fail "the README's commands use PostgreSQL 15 and pg_ctlcluster, which are not installed (scripts/setup.sh installs them)"
  pg_dir="$(mktemp -d)" || fail "could not make the throw-away PostgreSQL cluster's folder (mktemp -d)"
  pg_conf="$pg_dir/etc/15/main"
  mkdir -p "$pg_conf" "$pg_dir/run" "$pg_dir/log"
  as_pg=()
  owner="$(id -un)"
  if [ "$(id -u)" -eq 0 ]; then
    chown -R postgres:postgres "$pg_dir"
    as_pg=(runuser -u postgres -- env -C "$pg_dir")
    owner=postgres
  fi
  # Held until the check ends, through the README's stops and starts of the cluster.
  source "$here/scripts/reserve-port.sh"
  reserve_port || fail "the throw-away PostgreSQL cluster found no port"
  pg_port="$reserved_port"
  "${as_pg[@]}" "$pg_bin/initdb" -D "$pg_dir/data" -U postgres >"$work/out" 2>"$work/err" ||
    fail "the throw-away PostgreSQL cluster could not be made"
  as_owner_write() { "${as_pg[@]}" tee "$1" >/dev/null; }
  printf '%s\n' "data_directory = '$pg_dir/data'" "hba_file = '$pg_conf/pg_hba.conf'" \
    "ident_file = '$pg_conf/pg_ident.conf'" "external_pid_file = '$pg_dir/run/15-main.pid'" \
    "listen_addresses = '127.0.0.1'" "port = $pg_port" "unix_socket_directories = '$pg_dir/run'" \
    "cluster_name = '15/main'" |
    as_owner_write "$pg_conf/postgresql.conf"
  printf '%s\n' 'local all postgres peer map=owner' 'local all all peer' \
    'host all all 127.0.0.1/32 scram-sha-256' 'host all all ::1/128 scram-sha-256' \
    'local replication all peer' 'host replication all 127.0.0.1/32 scram-sha-256' \
    'host replication all ::1/128 scram-sha-256' |
    as_owner_write "$pg_conf/pg_hba.conf"
  echo "owner $owner postgres" | as_owner_write "$pg_conf/pg_ident.conf"
  echo auto | as_owner_write "$pg_conf/start.conf"
  "${as_pg[@]}" ln -s "$pg_dir/log/postgresql-15-main.log" "$pg_conf/log"
  "${as_pg[@]}" chmod 640 "$pg_conf/pg_hba.conf" "$pg_conf/pg_ident.conf"
  [ "$(id -u)" -eq 0 ] || chmod a-w "$pg_conf" "$pg_conf"/*.conf
fi

# The first lines of every shell that runs the README's commands: stand-ins for sudo, which
# never runs (it would act as root on Debian's own cluster, and might ask for a password), and,
# without root, for runuser; pg_ctlcluster only as root or under sudo, as on Debian.
cat >"$work/preamble.sh" <<'EOF'
if [ "$(id -u)" -eq 0 ]; then
  sudo() { "$@"; }
else
  # As root would, its command may write the cluster's files.
  sudo() {
    local status=0
    [ -z "${CHECK_PG_CONF:-}" ] || chmod u+w "$CHECK_PG_CONF" "$CHECK_PG_CONF"/*.conf
    CHECK_SUDO=1 "$@" || status=$?
    [ -z "${CHECK_PG_CONF:-}" ] || chmod a-w "$CHECK_PG_CONF" "$CHECK_PG_CONF"/*.conf
    return "$status"
  }
  runuser() {
    [ -n "${CHECK_SUDO:-}" ] || { echo "runuser: may not be used by non-root users" >&2; return 1; }
    [ "$1" = -u ] && [ "$3" = -- ] || { echo "README check: no stand-in for runuser $*" >&2; return 1; }
    local user="$2"
    shift 3
    PGUSER="$user" "$@"
  }
fi
# Debian's own, on the cluster under PG_CLUSTER_CONF_ROOT. Its stop removes the pid file that
# Debian's cluster of that version and name keeps in /var/run/postgresql, whichever cluster it
# stopped: that file is put back.
pg_ctlcluster() {
  [ "$(id -u)" -eq 0 ] || [ -n "${CHECK_SUDO:-}" ] ||
    { echo "Error: You must run this program as the cluster owner (postgres) or root" >&2; return 1; }
  local debian_pid="/var/run/postgresql/${1:-}-${2:-}.pid" status=0
  [ ! -f "$debian_pid" ] || cp -p "$debian_pid" "$CHECK_DIR/debian.pid"
  command pg_ctlcluster "$@" || status=$?
  [ ! -f "$CHECK_DIR/debian.pid" ] || [ -f "$debian_pid" ] || cp -p "$CHECK_DIR/debian.pid" "$debian_pid"
  rm -f "$CHECK_DIR/debian.pid"
  return "$status"
}
EOF

# Each block as the shell runs it: servers on free ports, the cluster's port and files in
# place of Debian's; a block that starts a server leaves its process id, each block a mark.
for k in $(seq "$blocks"); do
  sed -e 's/quillmere-backend serve /quillmere-backend serve --listen 127.0.0.1:0 /' \
    -e "s/:5432\\b/:${pg_port:-5432}/g" -e "s|/etc/postgresql/|${pg_dir:-}/etc/|g" \
    "$work/block.$k" >"$work/run.$k"
  [ -z "${pg_dir:-}" ] || ! grep -nE '5432|/etc/postgresql|/var/run/postgresql|/run/postgresql' "$work/run.$k" ||
    fail "$(block_name "$k") names Debian's cluster where the check cannot put its own (above)"
  ! grep -q '^server=\$!' "$work/block.$k" || echo 'echo "$server" >"$CHECK_DIR/pid.'"$k"'"' >>"$work/run.$k"
  echo ': >"$CHECK_DIR/done.'"$k"'"' >>"$work/run.$k"
done

# The environment of every shell that runs the README's commands: a throw-away home, and the
# cluster's folders and port where Debian's would be.
shell_env=(env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u QUILLMERE_BACKEND_TOKEN -u QUILLMERE_TEST_POSTGRES_URL
  -u PGPASSWORD -u PGPASSFILE -u PGUSER -u PGDATABASE -u PGSERVICE -u PGSERVICEFILE -u PGSSLMODE
  -u PG_CLUSTER_CONF_ROOT -u CHECK_SUDO HOME="$work/home" CHECK_DIR="$work"
  PGHOST="${pg_dir:-/nonexistent}/run" PGPORT="${pg_port:-5432}")
[ -z "${pg_dir:-}" ] || shell_env+=(PG_CLUSTER_CONF_ROOT="$pg_dir/etc" CHECK_PG_CONF="$pg_conf")

# One shell runs the blocks, as a reader's would: it reads its commands from a pipe, each
# block once the one before has ended and the server it started has been asked.
mkdir "$work/home"
mkfifo "$work/commands.sh"
"${shell_env[@]}" setsid bash -euo pipefail "$work/commands.sh" >"$work/out" 2>"$work/err" </dev/null &
shell=$!
exec 4>"$work/commands.sh"
cat "$work/preamble.sh" >&4

# One GET on its own connection into $work/answer; a server silent for 10 s fails the check.
get() {
  timed 10 bash -c 'exec 3<>"/dev/tcp/127.0.0.1/$0" &&
    printf "GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n" "$1" >&3 && cat <&3' \
    "$port" "$1" >"$work/answer" || fail "GET $1: no whole answer within 10 s (status $?)"
}
servers=()
for k in $(seq "$blocks"); do
  # A shell already gone would end this script on SIGPIPE without a word.
  trap '' PIPE
  cat "$work/run.$k" >&4 2>/dev/null || fail "the shell ended before $(block_name "$k")"
  trap - PIPE
  for _ in $(seq 600); do
    [ ! -e "$work/done.$k" ] || break
    kill -0 "$shell" 2>/dev/null || { wait "$shell" && status=0 || status=$?; fail "$(block_name "$k") ended with status $status"; }
    sleep 0.1
  done
  [ -e "$work/done.$k" ] || fail "$(block_name "$k") was still running after 60 s"
  [ -s "$work/pid.$k" ] || continue
  server="$(cat "$work/pid.$k")"
  servers+=("$k:$server")
  port=""
  for _ in $(seq 200); do
    port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/out" | sed -n "${#servers[@]}p")"
    [ -z "$port" ] || break
    kill -0 "$server" 2>/dev/null || fail "the server that $(block_name "$k") started ended before listening"
    sleep 0.1
  done
  [ -n "$port" ] || fail "the server that $(block_name "$k") started printed no 'listening on' line"
  get /api/version
  grep -q '^HTTP/1.1 200' "$work/answer" && grep -q '"version":"1.2"' "$work/answer" ||
    fail "/api/version answered: $(cat "$work/answer")"
  # The video the blocks added last is listed.
  title="$(cat $(seq -f "$work/block.%g" "$k") | sed -n 's/.*--title "\([^"]*\)".*/\1/p' | tail -1)"
  get '/api/d-videos?populate=*&sort[0]=updatedAt%3Adesc'
  grep -qF "\"title\":\"$title\"" "$work/answer" || fail "the video added ('$title') is not listed: $(cat "$work/answer")"
  grep -q 'quillmere-backend serve .*--database-url' "$work/block.$k" ||
    [ -f "$work/home/.local/share/quillmere/backend.sqlite" ] || fail "no database at ~/.local/share/quillmere/backend.sqlite"
done
exec 4>&-
wait "$shell" || fail "the shell running the blocks ended with status $?"
for entry in "${servers[@]}"; do
  server="${entry#*:}"
  for _ in $(seq 100); do
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  ! kill -0 "$server" 2>/dev/null || fail "the server that $(block_name "${entry%%:*}") started did not end on its stop"
done

# The files that hold the token are readable by their owner alone.
token_file="$work/home/.config/quillmere/backend-token"
[ -s "$token_file" ] || fail "the blocks made no token in ~/.config/quillmere/backend-token"
token="$(cat "$token_file")"
grep -qxF "accessToken=$token" "$work/home/.config/quillmere/settings.ini" 2>/dev/null ||
  fail "~/.config/quillmere/settings.ini does not hold the token (accessToken=...)"
while IFS= read -r file; do
  [ -z "$(find "$file" -perm /077)" ] ||
    fail "~/${file#"$work/home/"} holds the token and others may read it (mode $(stat -c %a "$file"))"
done < <(grep -rlF "$token" "$work/home")
echo "README check: the back end's $blocks blocks work as written"

while IFS= read -r path; do
  [ -f "$path" ] && [ -x "$path" ] || fail "'$path' is not a program (not built, or moved)"
  echo "README check: $path is there"
done <"$work/paths"

while IFS= read -r command; do
  run="$command"
  if [[ "$command" =~ ^build(-test)?/tests/backend/ ]]; then
    run="$(perl -pe 's/(?<![\w.-])(\d+)(?![\w.])/$1 >= 100 ? int($1 \/ 100) : 1/ge' <<<"$command")"
  fi
  # In a new shell of its own, as a reader copies it alone.
  { cat "$work/preamble.sh"; echo "$run"; } >"$work/inline.sh"
  timed 600 "${shell_env[@]}" bash -euo pipefail "$work/inline.sh" >"$work/out" 2>"$work/err" </dev/null ||
    fail "'$run' ended with status $?"
  while IFS= read -r pattern; do
    grep -Eq -- "$pattern" "$work/out" || fail "'$run' printed no line like /$pattern/"
  done < <(expected_output "$command")
  # A cluster command leaves the cluster running or stopped, as it says.
  if [[ "$command" =~ pg_ctlcluster\ .*\ (start|restart|stop)$ ]]; then
    ready=0
    "$pg_bin/pg_isready" -q -h "$pg_dir/run" -p "$pg_port" || ready=$?
    if [ "${BASH_REMATCH[1]}" = stop ]; then
      [ "$ready" -ne 0 ] || fail "'$run' left the cluster running"
    else
      [ "$ready" -eq 0 ] || fail "'$run' left the cluster not running (pg_isready status $ready)"
    fi
  fi
  echo "README check: ran $run"
done <"$work/commands"
