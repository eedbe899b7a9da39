#pragma once
// The kernel's socket table, asked over netlink (sock_diag) for the sockets of one port or
// one Unix path only: a busy machine's tens of thousands of other connections are neither
// formatted nor read, so a test or tool may look as often as it needs.

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace qm::backendtest {

// Thrown when the kernel cannot be asked (no sock_diag, or it refuses) or answers with an
// error: a lookup that cannot be made must not pass for "nothing there", which would end a
// wait for a socket to go at once. A test that meets it fails, saying why.
class SocketTableError : public std::runtime_error {
 public:
  explicit SocketTableError(const std::string& what, int error)
      : std::runtime_error("the kernel's socket table (sock_diag) could not be asked: " + what + ": " +
                           std::strerror(error)) {}
};

// Sends `request` (a sock_diag request after its netlink header: a dump of the sockets it
// matches, or with `one` the lookup of one socket) and calls `each(message)` with every
// socket's message the kernel answers. With `one`, a socket that is not there is no error:
// nothing is called, and the answer is false.
template <typename Request, typename Each>
bool askSocketTable(const Request& request, Each each, bool one = false) {
  const int diag = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (diag < 0) throw SocketTableError("socket(AF_NETLINK, NETLINK_SOCK_DIAG)", errno);
  const struct Closing {
    int fd;
    ~Closing() { ::close(fd); }
  } closing{diag};
  struct {
    nlmsghdr header;
    Request request;
  } ask{};
  ask.header.nlmsg_len = sizeof ask;
  ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  ask.header.nlmsg_flags = static_cast<std::uint16_t>(NLM_F_REQUEST | (one ? 0 : NLM_F_DUMP));
  ask.request = request;
  ssize_t sent = 0;
  while ((sent = ::send(diag, &ask, sizeof ask, 0)) < 0 && errno == EINTR) {
  }
  if (sent < 0) throw SocketTableError("send", errno);
  if (sent != static_cast<ssize_t>(sizeof ask)) throw SocketTableError("send, in part", EMSGSIZE);
  alignas(nlmsghdr) char reply[32768];
  bool found = false;
  for (;;) {
    ssize_t got = 0;
    while ((got = ::recv(diag, reply, sizeof reply, 0)) < 0 && errno == EINTR) {
    }
    if (got < 0) throw SocketTableError("recv", errno);
    if (got == 0) throw SocketTableError("recv, the answer ended early", ENODATA);
    unsigned int left = static_cast<unsigned int>(got);
    for (auto* message = reinterpret_cast<nlmsghdr*>(reply); NLMSG_OK(message, left);
         message = NLMSG_NEXT(message, left)) {
      // Both carry an error number after their header, negated; 0 ends a dump that went well.
      if (message->nlmsg_type == NLMSG_ERROR || message->nlmsg_type == NLMSG_DONE) {
        int error = 0;
        if (message->nlmsg_len >= NLMSG_LENGTH(sizeof error))
          std::memcpy(&error, NLMSG_DATA(message), sizeof error);
        if (error == -ENOENT && one) return false;
        // ENOENT here: the kernel has no table of this kind of socket to give (its inet_diag,
        // tcp_diag or unix_diag module is missing).
        if (error < 0)
          throw SocketTableError(message->nlmsg_type == NLMSG_DONE ? "the dump ended in an error"
                                                                   : "the kernel answered an error",
                                 -error);
        return found;
      }
      each(*message);
      found = true;
      if (one) return true;
    }
  }
}

// One IPv4 TCP socket as the kernel lists it. `state` is the kernel's (TCP_ESTABLISHED,
// TCP_LISTEN, ...; a connection still in its handshake is TCP_SYN_RECV). `received` is what
// arrived and was not read yet (for a listening socket, the connections in its listen queue)
// and `unsent` what was written and not yet acknowledged by the other side. `inode`: the
// socket's number among a program's open files, 0 while no program holds it (a connection
// still in its listener's queue, or one its program has closed).
struct TcpSocket {
  int state = 0;
  int localPort = 0;
  int remotePort = 0;
  long received = 0;
  long unsent = 0;
  unsigned long inode = 0;
};

inline TcpSocket tcpSocketOf(const nlmsghdr& message) {
  const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(&message));
  return {found->idiag_state,
          ntohs(found->id.idiag_sport),
          ntohs(found->id.idiag_dport),
          static_cast<long>(found->idiag_rqueue),
          static_cast<long>(found->idiag_wqueue),
          found->idiag_inode};
}

inline inet_diag_req_v2 tcpRequest(int port, std::uint32_t states) {
  inet_diag_req_v2 request{};
  request.sdiag_family = AF_INET;
  request.sdiag_protocol = IPPROTO_TCP;
  request.idiag_states = states;
  request.id.idiag_sport = htons(static_cast<std::uint16_t>(port));
  request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  return request;
}

// Calls `each(socket)` for every IPv4 TCP socket whose local port is `port`, in any state;
// the kernel picks them out, though it walks its whole table of connections to do so.
template <typename Each>
void forEachTcpSocket(int port, Each each) {
  askSocketTable(tcpRequest(port, ~0u), [&](const nlmsghdr& message) {
    const TcpSocket socket = tcpSocketOf(message);
    if (socket.localPort == port) each(socket);  // a kernel that does not filter by port
  });
}

// The loopback connection from `remotePort` to `port`, on the side of `port`; with state 0
// when there is none. The kernel looks it up by its addresses, as it does an arriving packet
// (none there, it gives the listener on `port`, which counts as none here).
inline TcpSocket tcpConnection(int port, int remotePort) {
  inet_diag_req_v2 request = tcpRequest(port, ~0u);
  request.id.idiag_dport = htons(static_cast<std::uint16_t>(remotePort));
  request.id.idiag_src[0] = htonl(INADDR_LOOPBACK);
  request.id.idiag_dst[0] = htonl(INADDR_LOOPBACK);
  TcpSocket found;
  const bool there = askSocketTable(
      request,
      [&](const nlmsghdr& message) {
        const TcpSocket socket = tcpSocketOf(message);
        if (socket.localPort == port && socket.remotePort == remotePort) found = socket;
      },
      true);
  // A kernel without a table of TCP sockets to ask answers as it does for a socket that is
  // not there: the listeners on the port, which it walks alone, tell the two apart.
  if (!there) askSocketTable(tcpRequest(port, 1u << TCP_LISTEN), [](const nlmsghdr&) {});
  return found;
}

// Calls `each(socket)` for every listening IPv4 TCP socket of the machine (of this network
// namespace); only the listening sockets are walked.
template <typename Each>
void forEachTcpListener(Each each) {
  askSocketTable(tcpRequest(0, 1u << TCP_LISTEN),
                 [&](const nlmsghdr& message) { each(tcpSocketOf(message)); });
}

// How many connections wait in the listen queue of the IPv4 TCP `port` (made by the kernel,
// not yet taken by the program that listens there); 0 when nothing listens there. Only the
// listening sockets are walked.
inline int tcpListenQueue(int port) {
  int queued = 0;
  askSocketTable(tcpRequest(port, 1u << TCP_LISTEN), [&](const nlmsghdr& message) {
    const TcpSocket socket = tcpSocketOf(message);
    if (socket.localPort == port) queued += static_cast<int>(socket.received);
  });
  return queued;
}

// The same for the listening Unix socket at `path` (-1 when nothing listens there): each
// connection made, whether its client still holds it or closed it, waits until the listener
// takes it. (The kernel cannot pick a path out: every listening Unix socket is listed.)
inline int unixListenQueue(const std::string& path) {
  unix_diag_req request{};
  request.sdiag_family = AF_UNIX;
  request.udiag_states = 1u << TCP_LISTEN;
  request.udiag_show = UDIAG_SHOW_NAME | UDIAG_SHOW_RQLEN;
  int found = -1;
  askSocketTable(request, [&](const nlmsghdr& message) {
    const auto* socket = static_cast<const unix_diag_msg*>(NLMSG_DATA(&message));
    int attributesLeft = static_cast<int>(message.nlmsg_len - NLMSG_LENGTH(sizeof *socket));
    std::string name;
    int queued = -1;
    for (auto* a = reinterpret_cast<const rtattr*>(socket + 1); RTA_OK(a, attributesLeft);
         a = RTA_NEXT(a, attributesLeft)) {
      // A path's name comes with its closing NUL.
      if (a->rta_type == UNIX_DIAG_NAME) {
        const auto* text = static_cast<const char*>(RTA_DATA(a));
        name.assign(text, ::strnlen(text, RTA_PAYLOAD(a)));
      }
      // A listening socket's receive queue holds one entry per connection not yet taken.
      if (a->rta_type == UNIX_DIAG_RQLEN)
        queued = static_cast<int>(static_cast<const unix_diag_rqlen*>(RTA_DATA(a))->udiag_rqueue);
    }
    if (name == path) found = queued;
  });
  return found;
}

}  // namespace qm::backendtest
