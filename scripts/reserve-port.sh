# Sourced by the scripts that start a throw-away PostgreSQL cluster, whose port is named in its
# configuration before it starts. reserve_port sets `reserved_port` to a loopback port outside
# the range the system hands out to outgoing connections and to servers on port 0 (a client's
# connection anywhere on the machine may hold any port of that range as its local port, and
# the cluster would not start), and `reserved_port_holder` to the process that holds it: a
# socket bound to the port alone, so that no other pick (a test's cluster, another run of a
# script) takes it, also while the cluster is stopped, then marked for reuse, so that the
# cluster, which binds with SO_REUSEADDR, listens beside it. The holder ends with the script
# (its EXIT trap ends it with release_port, after the cluster). The ports below the range are
# picked, or those above it where more lie there (a range from 1024 leaves none below), as the
# tests' own clusters pick theirs (tests/backend/reservedport.h).
source "$(dirname "${BASH_SOURCE[0]}")/processes.sh"

reserve_port() {
  local from_holder
  exec {from_holder}< <(exec perl -MSocket -e '
    my $script = shift;
    my ($low, $high) = (32768, 60999);
    if (open(my $range, "<", "/proc/sys/net/ipv4/ip_local_port_range")) {
      my @given = split " ", (<$range> // "");
      ($low, $high) = @given if @given == 2;
    }
    my ($first, $last) = $low - 1024 >= 65535 - $high ? (1024, $low - 1) : ($high + 1, 65535);
    exit 1 if $first > $last;
    for (1 .. 100) {
      my $port = $first + int(rand($last - $first + 1));
      socket(my $held, PF_INET, SOCK_STREAM, 0) or exit 1;
      next unless bind($held, pack_sockaddr_in($port, INADDR_LOOPBACK));
      setsockopt($held, SOL_SOCKET, SO_REUSEADDR, 1) or next;
      print "$port\n";
      close STDOUT;
      # Should the script end without its trap (SIGKILL), the port is let go a second later.
      sleep 1 while kill 0, $script;
      exit 0;
    }
    exit 1;' "$$")
  reserved_port_holder=$!
  read -r reserved_port <&"$from_holder" || reserved_port=""
  exec {from_holder}<&-
  [ -n "$reserved_port" ] ||
    { echo "No loopback port is free outside the system's range for outgoing connections" >&2; return 1; }
}

# Ends the holder and waits for it, if it is still the script's child: a holder that ended
# (killed from outside) was reaped by the shell, and its process id may be another's by now.
release_port() {
  local pid="${reserved_port_holder:-}"
  [ -n "$pid" ] && is_child "$pid" || return 0
  kill "$pid" 2>/dev/null || return 0
  wait "$pid" 2>/dev/null || true
}
