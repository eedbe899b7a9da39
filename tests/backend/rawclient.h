#pragma once
// Clients of raw bytes over loopback sockets, for tests and tools that talk to the back end
// the way no well-behaved client does: one connection at a time, a crowd of slow or idle
// ones, or a burst connecting at once.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sockettable.h"

namespace qm::backendtest {

using Clock = std::chrono::steady_clock;

inline sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Raises this process's open-file limit to what the system allows; gives the new limit.
inline long raiseOpenFileLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  getrlimit(RLIMIT_NOFILE, &limit);
  return static_cast<long>(limit.rlim_cur);
}

// The status of an answer's status line, -1 when there is none.
inline int statusOf(std::string_view answer) {
  return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(std::string(answer.substr(9, 3)).c_str()) : -1;
}

// Whether `bytes` start with a whole answer (head and Content-Length body).
inline bool holdsWholeAnswer(std::string_view bytes) {
  const std::size_t headEnd = bytes.find("\r\n\r\n");
  if (headEnd == std::string_view::npos) return false;
  std::size_t length = 0;
  const std::size_t field = bytes.substr(0, headEnd).find("Content-Length: ");
  if (field != std::string_view::npos) length = std::strtoul(bytes.data() + field + 16, nullptr, 10);
  return bytes.size() >= headEnd + 4 + length;
}

// The server's side of its IPv4 connections on `port` as the kernel shows them: the
// connections waiting in its listen queue, the ones it holds, how many of those hold bytes it
// has not read yet, and the ones it has closed itself (an idle one, after its time).
struct ServerSockets {
  int waitingToBeTaken = 0;
  int held = 0;
  int unread = 0;
  // Held ones with answers the client has not taken yet and requests the server has not read:
  // the server waits for the client before it reads on.
  int stuck = 0;
  int closed = 0;
  bool listening = false;  // the server still accepts on the port
};
// Whether the server's side in `state` has been closed by the server: first (FIN_WAIT1,
// FIN_WAIT2, TIME_WAIT, CLOSING), or after the client (LAST_ACK).
inline bool closedByTheServer(int state) {
  return state == TCP_FIN_WAIT1 || state == TCP_FIN_WAIT2 || state == TCP_TIME_WAIT || state == TCP_CLOSING ||
         state == TCP_LAST_ACK;
}
inline ServerSockets serverSockets(int port) {
  ServerSockets sockets;
  forEachTcpSocket(port, [&](const TcpSocket& socket) {
    if (socket.state == TCP_LISTEN) {
      sockets.listening = true;
      sockets.waitingToBeTaken += static_cast<int>(socket.received);  // a listening socket's queue
    } else if (socket.state == TCP_ESTABLISHED) {
      ++sockets.held;
      sockets.unread += socket.received > 0;
      sockets.stuck += socket.unsent > 0 && socket.received > 0;
    } else if (closedByTheServer(socket.state)) {
      ++sockets.closed;
    }
  });
  return sockets;
}
// The server's side of the connection that the client socket `fd` made to `port`: whether the
// server has taken it from its listen queue (it holds its side, or has closed it already), and
// how many bytes sent on it the server has not read yet. One lookup in the kernel's table.
struct ServerSide {
  bool taken = false;
  long unread = 0;
};
inline ServerSide serverSideOf(int port, int fd) {
  sockaddr_in own{};
  socklen_t size = sizeof own;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &size);
  const TcpSocket side = tcpConnection(port, ntohs(own.sin_port));
  // Taken: the server holds its side, or has held it and closed it already.
  return {side.inode != 0 || closedByTheServer(side.state), side.received};
}
// Polls (every 25 ms) until the server has taken `connections` connections and read every
// byte sent on them; false when that does not happen within `within`. The ones it has already
// closed again count as taken: on a busy machine the poll may come after an idle one's time.
inline bool waitUntilServerHasRead(int port, int connections, std::chrono::milliseconds within) {
  const auto deadline = Clock::now() + within;
  for (;;) {
    const ServerSockets sockets = serverSockets(port);
    if (sockets.waitingToBeTaken == 0 && sockets.held + sockets.closed >= connections && sockets.unread == 0)
      return true;
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));  // polls the condition above
  }
}

// One TCP connection of raw bytes.
class RawConnection {
 public:
  // With `receiveBuffer`, the socket takes at most about that many bytes the client has not
  // read.
  explicit RawConnection(int port, int receiveBuffer = 0)
      : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    const sockaddr_in address = loopback(port);
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawConnection() { ::close(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return connected_; }
  int fd() const { return fd_; }
  // False once the server has closed its side (or the connection broke).
  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  // Everything the server sends until it closes the connection (or, with `oneAnswer`,
  // until one whole answer is there); `closed` tells whether it closed within the time.
  std::string receiveAll(std::chrono::milliseconds within, bool* closed = nullptr, bool oneAnswer = false) {
    std::string out;
    const auto deadline = Clock::now() + within;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd fd{fd_, POLLIN, 0};
      if (left <= 0 || ::poll(&fd, 1, static_cast<int>(left)) <= 0) break;
      char chunk[4096];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) {
        if (closed) *closed = true;
        return out;
      }
      out.append(chunk, static_cast<std::size_t>(n));
      if (oneAnswer && holdsWholeAnswer(out)) break;
    }
    if (closed) *closed = false;
    return out;
  }
  std::string receiveAnswer(std::chrono::milliseconds within) { return receiveAll(within, nullptr, true); }

  // How a connection read to its end ended.
  enum class End { Closed, Reset, TimedOut };
  // Reads as a client behind a slow link does, its first `paced` bytes never faster than
  // `bytesPerSecond` allows since the first read, the rest as they come, until the server ends
  // the connection or `within` passes (`end` says which); gives what was read.
  std::string receiveSteadily(std::size_t bytesPerSecond, std::size_t paced, std::chrono::milliseconds within,
                              End& end) {
    std::string out;
    const auto start = Clock::now();
    const auto deadline = start + within;
    for (;;) {
      const auto now = Clock::now();
      if (now >= deadline) {
        end = End::TimedOut;
        return out;
      }
      const std::size_t allowed =
          out.size() >= paced
              ? SIZE_MAX
              : static_cast<std::size_t>(
                    std::chrono::duration_cast<std::chrono::microseconds>(now - start).count() *
                    static_cast<long long>(bytesPerSecond) / 1'000'000);
      if (allowed <= out.size()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the link's pace
        continue;
      }
      pollfd fd{fd_, POLLIN, 0};
      if (::poll(&fd, 1, 10) <= 0) continue;
      char chunk[4096];
      const ssize_t n = ::recv(fd_, chunk, std::min(sizeof chunk, allowed - out.size()), 0);
      if (n <= 0) {
        end = n == 0 ? End::Closed : End::Reset;
        return out;
      }
      out.append(chunk, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_;
  bool connected_ = false;
};

}  // namespace qm::backendtest
