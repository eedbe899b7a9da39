// The ports the tests' own clusters are started on: outside the system's range for outgoing
// connections, and held against every other pick while the cluster is down.

#include "reservedport.h"

#include <gtest/gtest.h>

#include <string>

namespace qm::backendtest {
namespace {

struct SpanCase {
  const char* name;
  int low, high;  // the system's range
  int first, last;
};

TEST(ReservedPort, PicksOutsideTheRangeForOutgoingConnections) {
  const SpanCase cases[] = {
      {"Debian's default range: the ports below it", 32768, 60999, 1024, 32767},
      {"a range from 1024: the ports above it", 1024, 60999, 61000, 65535},
      {"more room above than below", 20000, 30000, 30001, 65535},
      {"a range that takes them all: none", 1024, 65535, 1024, 1023},
  };
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PortSpan span = portsOutside(c.low, c.high);
    EXPECT_EQ(span.first, c.first);
    EXPECT_EQ(span.last, c.last);
  }
}

TEST(ReservedPort, LiesOutsideThisMachinesRange) {
  const auto [low, high] = ephemeralPorts();
  const ReservedPort reserved;
  ASSERT_NE(reserved.port(), 0);
  EXPECT_TRUE(reserved.port() < low || reserved.port() > high)
      << reserved.port() << " lies in " << low << "-" << high;
}

// A loopback socket bound to `port` (with `reuse`, as PostgreSQL binds), or -1.
int boundSocket(int port, bool reuse) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  if (reuse) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  ::close(fd);
  return -1;
}

// Whether a plain bind, as a pick's, takes `port`.
bool pickTakes(int port) {
  const int fd = boundSocket(port, false);
  if (fd >= 0) ::close(fd);
  return fd >= 0;
}

// The cluster listens on its port beside the reservation, and while it is down (stopped or
// crashed by its test) no other pick takes the port.
TEST(ReservedPort, LetsItsServerListenAndHoldsThePortWhileTheServerIsDown) {
  const ReservedPort reserved;
  ASSERT_NE(reserved.port(), 0);
  const PortSpan only{reserved.port(), reserved.port()};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("start " + std::to_string(round + 1));
    const int server = boundSocket(reserved.port(), true);
    ASSERT_GE(server, 0) << "a server with SO_REUSEADDR cannot bind the reserved port";
    EXPECT_EQ(::listen(server, 4), 0);
    ::close(server);
    EXPECT_FALSE(pickTakes(reserved.port())) << "a plain bind took the port while it was held";
    EXPECT_EQ(ReservedPort(only).port(), 0) << "a second pick took the port while it was held";
  }
}

}  // namespace
}  // namespace qm::backendtest
