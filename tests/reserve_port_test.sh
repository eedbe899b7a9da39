#!/usr/bin/env bash
# The port scripts/reserve-port.sh picks for the scripts' clusters lies outside this machine's
# range for outgoing connections; while it is held, a plain bind (another pick) fails, before
# and after a server that binds as PostgreSQL does (SO_REUSEADDR) listened on it.
# Usage: reserve_port_test.sh SOURCE_DIR
set -euo pipefail
source "$1/scripts/reserve-port.sh"
trap release_port EXIT
reserve_port
read -r low high </proc/sys/net/ipv4/ip_local_port_range
if [ "$reserved_port" -ge "$low" ] && [ "$reserved_port" -le "$high" ]; then
  echo "FAIL: port $reserved_port lies in the range for outgoing connections, $low-$high" >&2
  exit 1
fi
perl -MSocket -e '
  my $port = shift;
  my $address = pack_sockaddr_in($port, INADDR_LOOPBACK);
  sub picked { socket(my $pick, PF_INET, SOCK_STREAM, 0) or die "socket: $!\n"; return bind($pick, $address); }
  die "FAIL: a plain bind took port $port while it was held\n" if picked();
  socket(my $server, PF_INET, SOCK_STREAM, 0) or die "socket: $!\n";
  setsockopt($server, SOL_SOCKET, SO_REUSEADDR, 1) or die "setsockopt: $!\n";
  bind($server, $address) && listen($server, 4) or die "FAIL: a server with SO_REUSEADDR cannot listen on port $port: $!\n";
  close $server;
  die "FAIL: a plain bind took port $port after its server stopped\n" if picked();
' "$reserved_port"
echo "PASS: port $reserved_port, outside $low-$high, held for the script's cluster"
