#!/usr/bin/env bash
# scripts/check-readme.sh fails on what it exists to catch, each fault planted in a copy of the
# README or of the files the check reads: an inline command in a build folder no script makes,
# a program run by its bare name, a command whose output nothing checks, a script that is not
# there or not executable, an inline command that uses a variable only a block sets, a server
# that accepts connections and never answers, no block that stops the server, one that leaves
# it running, a cluster command naming another version and cluster, an edit of the cluster's
# pg_hba.conf without sudo (run by a user who is not root: as root, by `nobody`), a database its
# role does not own, a Unix socket the role cannot sign in on, and a token file others may read
# (stand-in programs, so no build is needed; the README's own inline spans pass the check up to
# that point; the PostgreSQL cases need PostgreSQL 15 installed). Ctrl-C while the check waits
# on a server ends it at once with status 130, and leaves none of its processes behind.
# Usage: readme_check_test.sh SOURCE_DIR
set -euo pipefail
src="$1"
tmp="$(mktemp -d)" || { echo "FAIL: could not make a folder in ${TMPDIR:-/tmp} (mktemp -d)" >&2; exit 1; }
# The timeout running the check now, in the background: timeout puts the check in a process
# group of its own, which a terminal's Ctrl-C does not reach, and bash would run a trap only
# once the check had ended. On any exit timeout passes a SIGTERM on to the check's group.
check=""
trap 'set +e; [ -z "$check" ] || { kill -TERM "$check"; wait "$check"; }; rm -rf "$tmp"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# Readable by any user, for the case run as another one.
chmod 755 "$tmp"

# What the check reads of the repository besides the README: its scripts and the CMake files
# that name the programs.
checkout="$tmp/checkout"
mkdir "$checkout"
(cd "$src" && cp -p --parents scripts/* $(find src tools tests -name CMakeLists.txt) "$checkout/")

# A stand-in for the back end: `serve` listens on a free port, says so as the server does, and
# holds every connection without a word, marking the first (quillmere-backend.accepted);
# `add-video` does nothing.
cat >"$tmp/quillmere-backend" <<'EOF'
#!/usr/bin/perl
use IO::Socket::INET;
exit 0 unless ($ARGV[0] // '') eq 'serve';
my $socket = IO::Socket::INET->new(LocalAddr => '127.0.0.1', LocalPort => 0, Listen => 16) or die "listen: $!";
$| = 1;
print "listening on 127.0.0.1:", $socket->sockport, "\n";
my @held;
while (my $client = $socket->accept) { push @held, $client; open(my $mark, '>', "$0.accepted"); }
EOF
chmod +x "$tmp/quillmere-backend"

# A stand-in that answers what the check asks as the back end does. add-video stores the title
# in the database that --database-url names, making its table there first as the back end
# does (so a role that may not create tables, or cannot sign in, fails it), or else in a file
# beside the SQLite database that serve makes; serve lists what was stored.
mkdir "$tmp/answering"
cat >"$tmp/answering/quillmere-backend" <<'EOF'
#!/usr/bin/perl
use strict;
use IO::Socket::INET;
use File::Path qw(make_path);
my ($command, @args) = @ARGV;
my %option = @args;
my $url = $option{'--database-url'};
my $folder = "$ENV{HOME}/.local/share/quillmere";
sub psql {
  open(my $out, '-|', 'psql', '-qtAX', '-v', 'ON_ERROR_STOP=1', '-d', $url, '-c', $_[0]) or exit 1;
  my @rows = map { chomp; $_ } <$out>;
  close $out or exit 1;
  return @rows;
}
sub titles {
  return psql('CREATE TABLE IF NOT EXISTS videos (title TEXT); SELECT title FROM videos') if $url;
  open(my $file, '<', "$folder/videos") or return ();
  return map { chomp; $_ } <$file>;
}
make_path($folder);
if (($command // '') eq 'add-video') {
  (my $title = $option{'--title'}) =~ s/'/''/g;
  if ($url) { titles(); psql("INSERT INTO videos VALUES ('$title')"); exit 0; }
  open(my $file, '>>', "$folder/videos") or die "videos: $!";
  print $file "$option{'--title'}\n";
  exit 0;
}
exit 0 unless ($command // '') eq 'serve';
titles();
unless ($url) { open(my $db, '>', "$folder/backend.sqlite") or die "database: $!"; close $db; }
$SIG{TERM} = sub { exit 0 };
my $socket = IO::Socket::INET->new(LocalAddr => '127.0.0.1', LocalPort => 0, Listen => 16) or die "listen: $!";
$| = 1;
print "listening on 127.0.0.1:", $socket->sockport, "\n";
while (my $client = $socket->accept) {
  my $line = <$client> // '';
  while (my $header = <$client>) { last if $header =~ /^\r?\n$/; }
  my $body = $line =~ m{^GET /api/version }
    ? '{"version":"1.2"}'
    : '{"data":[' . join(',', map { qq({"title":"$_"}) } titles()) . ']}';
  print $client "HTTP/1.1 200 OK\r\nContent-Length: ", length($body), "\r\nConnection: close\r\n\r\n", $body;
  close $client;
}
EOF
chmod +x "$tmp/answering/quillmere-backend"

failures=0
# expect NAME PERL_SUBSTITUTION MESSAGE [non-root]: the check, given the README with the
# substitution made (none for an empty one: the fault is in the checkout), fails with MESSAGE in
# what it prints; with non-root, run as `nobody` when this runs as root.
expect() {
  local name="$1" edit="$2" message="$3" as=()
  [ "${4:-}" != non-root ] || [ "$(id -u)" -ne 0 ] || as=(runuser -u nobody --)
  TMP="$tmp" perl -0777 -pe "$edit" "$src/README.md" >"$tmp/README.md"
  if [ -n "$edit" ] && cmp -s "$src/README.md" "$tmp/README.md"; then
    echo "FAIL $name: the fault was not planted (the README changed?)" >&2
    failures=$((failures + 1))
    return
  fi
  local status=0
  env --default-signal=INT,QUIT timeout -k 5 120 "${as[@]}" bash "$checkout/scripts/check-readme.sh" "$tmp/README.md" \
    >"$tmp/out" 2>&1 &
  check=$!
  wait "$check" || status=$?
  check=""
  if [ "$status" -eq 124 ]; then
    echo "FAIL $name: the check was still running after 120 s" >&2
    failures=$((failures + 1))
  elif [ "$status" -eq 0 ] || ! grep -qF -- "$message" "$tmp/out"; then
    echo "FAIL $name: status $status, expected '$message' in:" >&2
    cat "$tmp/out" >&2
    failures=$((failures + 1))
  else
    echo "ok $name: $(grep -F -- "$message" "$tmp/out" | head -1)"
  fi
}

expect stale_build_folder 's{`build-test/tests/backend/quillmere_backend_load }{`build2/tests/backend/quillmere_backend_load }' \
  "names build2/, a folder no script builds"
expect bare_program_name 's{`build-test/tools/quillmere-probe --character}{`quillmere-probe --character}' \
  "runs quillmere-probe by a path no script builds"
expect output_unchecked 's{`build/src/backend/quillmere-backend`}{`build/src/backend/quillmere-backend --help`}' \
  "nothing checks what 'build/src/backend/quillmere-backend --help' prints"
expect missing_script 's{`scripts/bench-backend.sh }{`scripts/bench-backnd.sh }' \
  "names a script that is not there"
chmod -x "$checkout/scripts/check-readme.sh"
expect script_not_executable '' "'scripts/check-readme.sh' names a script that is not executable (mode 644)"
chmod +x "$checkout/scripts/check-readme.sh"
expect variable_of_a_block 's{`sudo pg_ctlcluster 15 main start`}{`\$sudo pg_ctlcluster 15 main start`}' \
  "uses \$sudo, which a new shell has not set"
expect silent_server 's{^build/src/backend/quillmere-backend }{$ENV{TMP}/quillmere-backend }gm' \
  "GET /api/version: no whole answer within 10 s"
# Ctrl-C as a terminal sends it, to the check's process group, once the silent stand-in holds
# the check's request: the check ends with 130, not when the request times out, and no process
# that carries the mark in its environment (whatever the check started) is left.
interrupted() {
  TMP="$tmp" perl -0777 -pe 's{^build/src/backend/quillmere-backend }{$ENV{TMP}/quillmere-backend }gm' \
    "$src/README.md" >"$tmp/README.md"
  rm -f "$tmp/quillmere-backend.accepted"
  README_CHECK_TEST_RUN="$tmp" env --default-signal=INT,QUIT setsid bash "$checkout/scripts/check-readme.sh" \
    "$tmp/README.md" >"$tmp/out" 2>&1 &
  local group=$! status=0 left
  while [ ! -e "$tmp/quillmere-backend.accepted" ] && kill -0 "$group" 2>/dev/null; do sleep 0.1; done
  kill -INT -- -"$group" 2>/dev/null
  wait "$group" || status=$?
  left="$(grep -lzx "README_CHECK_TEST_RUN=$tmp" /proc/[0-9]*/environ 2>/dev/null |
    sed 's|^/proc/\([0-9]*\)/environ$|\1|' | xargs -r ps -o pid=,args= -p || true)"
  if [ "$status" -ne 130 ] || [ -n "$left" ]; then
    echo "FAIL interrupted: status $status (130 expected), processes left: ${left:-none}; the check printed:" >&2
    cat "$tmp/out" >&2
    failures=$((failures + 1))
    [ -z "$left" ] || kill $(awk '{print $1}' <<<"$left") 2>/dev/null || true
  else
    echo "ok interrupted: status 130, no process left"
  fi
}
interrupted
expect no_stop_block 's{\n```sh\nkill "\$server"\n```\n}{}' \
  "no block with 'kill' after block 1 ('mkdir -p ~/.config/quillmere'), which starts a server"
# The rest run the back end's blocks whole with the answering stand-in, one fault in each.
answering='s{^build/src/backend/quillmere-backend }{$ENV{TMP}/answering/quillmere-backend }gm;'
expect stop_leaves_server "$answering"' s{^kill "\$server"$}{kill -0 "\$server"}m' \
  "the server that block 1 ('mkdir -p ~/.config/quillmere') started did not end on its stop"
expect another_cluster "$answering"' s{\$sudo pg_ctlcluster 15 main restart}{\$sudo pg_ctlcluster 16 nosuch restart}' \
  "specified cluster '16 nosuch' does not exist"
expect pg_hba_edit_without_sudo "$answering"' s{^\$sudo (sed -i .*pg_hba.conf)$}{$1}m' \
  "couldn't open temporary file" non-root
expect database_not_owned "$answering"' s{createdb -O quillmere quillmere}{createdb quillmere}' \
  "permission denied for schema public"
expect socket_by_peer "$answering"' s{^.*1i local all quillmere scram-sha-256.*\n}{}m' \
  'Peer authentication failed for user "quillmere"'
expect token_readable_by_all "$answering"' s{\(umask 077 && (openssl rand -hex 128 > [^)]*)\)}{$1}' \
  "~/.config/quillmere/backend-token holds the token and others may read it (mode 644)"

[ "$failures" -eq 0 ] || exit 1
