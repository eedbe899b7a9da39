#pragma once
// Loopback ports for servers that must be told their port before they start (a PostgreSQL
// cluster reads it from its configuration). Such a port lies outside the range the system
// hands out to outgoing connections and to servers on port 0: a client's connection anywhere
// on the machine could otherwise hold it as its local port just as the server starts, or
// while a test has stopped or crashed the server and starts it again. Tests running side by
// side pick such ports as well, so each port is held from its pick to its server's end by a
// socket bound to it: no other pick gets it, while the server itself can take it. The scripts'
// clusters pick theirs alike (scripts/reserve-port.sh).

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <tuple>
#include <utility>

namespace qm::backendtest {

struct PortSpan {
  int first = 0;
  int last = -1;
  bool empty() const { return first > last; }
};

// The system's range for outgoing connections, `low high` as in
// /proc/sys/net/ipv4/ip_local_port_range (its default where that cannot be read).
inline std::pair<int, int> ephemeralPorts() {
  std::ifstream in("/proc/sys/net/ipv4/ip_local_port_range");
  int low = 0, high = 0;
  if (in >> low >> high) return {low, high};
  return {32768, 60999};
}

// Where a test picks its ports when the system hands out `low` to `high`: the unprivileged
// ports below the range, or those above it where more of them lie there (a range that starts
// at 1024 leaves none below). Empty when the range covers them all.
inline PortSpan portsOutside(int low, int high) {
  const PortSpan below{1024, low - 1}, above{high + 1, 65535};
  return below.last - below.first >= above.last - above.first ? below : above;
}

// A port outside the system's range, held until this object goes: bound on 127.0.0.1 alone
// (without SO_REUSEADDR), so that the bind fails where any socket holds the port already and
// any other pick that binds alike fails while this one holds it; then marked for reuse, so
// that a server that binds with SO_REUSEADDR (PostgreSQL does) listens on it beside this
// socket, which never listens. port() is 0 when no port could be held.
class ReservedPort {
 public:
  ReservedPort() : ReservedPort(std::apply(portsOutside, ephemeralPorts())) {}
  // Within `span`.
  explicit ReservedPort(PortSpan span) {
    if (span.empty()) return;
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> pick(span.first, span.last);
    for (int attempt = 0; attempt < 100 && port_ == 0; ++attempt) {
      const int port = pick(random);
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<std::uint16_t>(port));
      const int on = 1;
      if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0) {
        fd_ = fd;
        port_ = port;
      } else {
        ::close(fd);
      }
    }
  }
  ~ReservedPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReservedPort(const ReservedPort&) = delete;
  ReservedPort& operator=(const ReservedPort&) = delete;

  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace qm::backendtest
