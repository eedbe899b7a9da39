#pragma once
// Many requests, each on a connection of its own, timed each from the moment it was sent:
// all at once (a burst) or one every so often (a stream). A time taken from the send leaves
// out what the client itself spends opening thousands of connections, which on a busy
// machine can take longer than the server needs to answer them.

#include <functional>
#include <string>
#include <vector>

#include "rawclient.h"

namespace qm::backendtest {

struct TimedAnswer {
  int status = -1;  // -1: none within the time, 0: closed unanswered
  std::chrono::duration<double> afterSend{0};
  std::chrono::duration<double> afterStart{0};  // from the opening of the first connection
};

// Opens `count` connections, the i-th `every` * i after the start (all at once for 0), and
// sends `request(i)` on each as soon as it is connected; waits for the answers until
// `within` after the last one was opened.
inline std::vector<TimedAnswer> timedRequests(int port, int count, std::chrono::milliseconds every,
                                              const std::function<std::string(int)>& request,
                                              std::chrono::milliseconds within) {
  struct Client {
    int fd = -1;
    std::string request, in;
    Clock::time_point sent;
    bool done = false;
  };
  std::vector<Client> clients(static_cast<std::size_t>(count));
  std::vector<TimedAnswer> answers(clients.size());
  const sockaddr_in address = loopback(port);
  const auto start = Clock::now();
  const auto deadline = start + every * count + within;
  std::size_t opened = 0, left = clients.size();
  std::vector<pollfd> fds;
  while (left > 0 && Clock::now() < deadline) {
    // The stream's pace is the client's on purpose: each connection opens at its own time.
    for (; opened < clients.size() && Clock::now() >= start + every * static_cast<int>(opened); ++opened) {
      Client& c = clients[opened];
      c.request = request(static_cast<int>(opened));
      c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      ::connect(c.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    fds.clear();
    for (std::size_t i = 0; i < opened; ++i) {
      const Client& c = clients[i];
      fds.push_back(
          {c.done ? -1 : c.fd, static_cast<short>(c.sent == Clock::time_point{} ? POLLOUT : POLLIN), 0});
    }
    const auto until = opened < clients.size() ? start + every * static_cast<int>(opened) : deadline;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    if (::poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(wait, 0))) < 0) break;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      Client& c = clients[i];
      if (c.done || fds[i].revents == 0) continue;
      bool finished = false;
      if (c.sent == Clock::time_point{}) {
        c.sent = Clock::now();
        finished = ::send(c.fd, c.request.data(), c.request.size(), MSG_NOSIGNAL) !=
                   static_cast<ssize_t>(c.request.size());
      } else {
        char chunk[16384];
        const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
        if (n > 0) c.in.append(chunk, static_cast<std::size_t>(n));
        finished = n <= 0 || holdsWholeAnswer(c.in);
      }
      if (finished) {
        c.done = true;
        --left;
        answers[i].status = c.in.empty() ? 0 : statusOf(c.in);
        answers[i].afterSend = Clock::now() - c.sent;
        answers[i].afterStart = Clock::now() - start;
      }
    }
  }
  for (Client& c : clients) ::close(c.fd);
  return answers;
}

// `count` connections opened at once, each sending `request` as soon as it is connected.
inline std::vector<TimedAnswer> burst(int port, int count, const std::string& request,
                                      std::chrono::milliseconds within) {
  return timedRequests(
      port, count, std::chrono::milliseconds(0), [&request](int) { return request; }, within);
}

}  // namespace qm::backendtest
