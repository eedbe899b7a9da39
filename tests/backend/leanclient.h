#pragma once
// The load tool's client (quillmere_backend_load), in a header of its own so that a test can
// hold it to what the server does to a kept-alive connection.

#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <memory>
#include <string>
#include <string_view>

#include "rawclient.h"

namespace qm::backendtest {

// A keep-alive client that sends each request whole in one call and waits for the answer in
// blocking reads: beside the server, it costs the machine as little as a client can, as
// pgbench does beside PostgreSQL. It connects again when the server closes the connection.
class LeanClient {
 public:
  explicit LeanClient(int port) : port_(port) {}

  struct Answer {
    int status = -1;  // -1: the connection failed
    std::string body;
  };
  Answer exchange(std::string_view request) {
    // A kept-alive connection that the server has closed since (after its idle limit) is
    // opened anew; so is one it closes just as the request goes out: it read none of it.
    if (connection_ && closedByServer()) connection_.reset();
    for (bool again = connection_ != nullptr;; again = false) {
      if (!connection_ && !connect()) return {};
      in_.clear();
      Answer answer;
      if (connection_->send(request)) answer = receive();
      if (answer.status < 0 || closes_) connection_.reset();
      if (answer.status >= 0 || !in_.empty() || !again) return answer;
    }
  }

 private:
  bool connect() {
    connection_ = std::make_unique<RawConnection>(port_);
    const int on = 1;
    const timeval limit{30, 0};
    ::setsockopt(connection_->fd(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(connection_->fd(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (!connection_->connected()) connection_.reset();
    return connection_ != nullptr;
  }
  // Whether the server has ended the connection: between answers nothing else comes.
  bool closedByServer() const {
    pollfd fd{connection_->fd(), POLLIN | POLLRDHUP, 0};
    return ::poll(&fd, 1, 0) != 0;
  }
  Answer receive() {
    in_.clear();
    while (!holdsWholeAnswer(in_)) {
      const ssize_t n = ::recv(connection_->fd(), buffer_, sizeof buffer_, 0);
      if (n <= 0) return {};
      in_.append(buffer_, static_cast<std::size_t>(n));
    }
    const std::size_t headEnd = in_.find("\r\n\r\n");
    closes_ = in_.substr(0, headEnd).find("\r\nConnection: close\r\n") != std::string::npos;
    return {statusOf(in_), in_.substr(headEnd + 4)};
  }

  int port_;
  std::unique_ptr<RawConnection> connection_;
  bool closes_ = false;
  std::string in_;
  char buffer_[64 * 1024];
};

}  // namespace qm::backendtest
