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

#include <cstdint>
#include <cstring>
#include <string>

namespace qm::backendtest {

// Sends `request` (a sock_diag request after its netlink header: a dump of the sockets it
// matches, or with `one` the lookup of one socket) and calls `each(message)` with every
// socket's message the kernel answers; false when the kernel could not be asked or answered
// with an error (a lookup's socket that is not there).
template <typename Request, typename Each>
bool askSocketTable(const Request& request, Each each, bool one = false) {
  const int diag = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (diag < 0) return false;
  struct {
    nlmsghdr header;
    Request request;
  } ask{};
  ask.header.nlmsg_len = sizeof ask;
  ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  ask.header.nlmsg_flags = static_cast<std::uint16_t>(NLM_F_REQUEST | (one ? 0 : NLM_F_DUMP));
  ask.request = request;
  bool ok = ::send(diag, &ask, sizeof ask, 0) == static_cast<ssize_t>(sizeof ask);
  bool done = !ok;
  alignas(nlmsghdr) char reply[32768];
  while (!done) {
    const ssize_t got = ::recv(diag, reply, sizeof reply, 0);
    if (got <= 0) {
      ok = false;
      break;
    }
    unsigned int left = static_cast<unsigned int>(got);
    for (auto* message = reinterpret_cast<nlmsghdr*>(reply); !done && NLMSG_OK(message, left);
         message = NLMSG_NEXT(message, left)) {
      ok = message->nlmsg_type != NLMSG_ERROR;
      done = !ok || message->nlmsg_type == NLMSG_DONE || one;
      if (ok && message->nlmsg_type != NLMSG_DONE) each(*message);
    }
  }
  ::close(diag);
  return ok;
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
bool forEachTcpSocket(int port, Each each) {
  return askSocketTable(tcpRequest(port, ~0u), [&](const nlmsghdr& message) {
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
  askSocketTable(
      request,
      [&](const nlmsghdr& message) {
        const TcpSocket socket = tcpSocketOf(message);
        if (socket.localPort == port && socket.remotePort == remotePort) found = socket;
      },
      true);
  return found;
}

// Calls `each(socket)` for every listening IPv4 TCP socket of the machine (of this network
// namespace); only the listening sockets are walked.
template <typename Each>
bool forEachTcpListener(Each each) {
  return askSocketTable(tcpRequest(0, 1u << TCP_LISTEN),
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
