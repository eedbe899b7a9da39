#pragma once
// A steady load of requests on a thread of its own, each on a connection of its own opened at
// its time whatever became of the ones before (a request that waits holds no client back), as
// many clients each sending one every so often would. It counts the answers, and tells when
// the first 200 came of the requests sent after a moment the test marks.

#include <sys/epoll.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "rawclient.h"

namespace qm::backendtest {

class StreamLoad {
 public:
  // Opens a connection every `every` and sends `request(i)` on the i-th.
  StreamLoad(int port, std::chrono::microseconds every, std::function<std::string(int)> request)
      : port_(port), every_(every), request_(std::move(request)) {
    thread_ = std::thread([this] { run(); });
  }
  ~StreamLoad() { stop(); }
  StreamLoad(const StreamLoad&) = delete;
  StreamLoad& operator=(const StreamLoad&) = delete;

  // Ends the load; requests still waiting are dropped.
  void stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // Requests sent from now on are the ones firstOkAfterMark() looks at.
  void mark() { mark_ = Clock::now().time_since_epoch().count(); }
  // When the first of the requests sent since mark() was answered 200, if one was.
  std::optional<Clock::time_point> firstOkAfterMark() const {
    const Clock::rep at = firstOkAfterMark_;
    return at ? std::optional(Clock::time_point(Clock::duration(at))) : std::nullopt;
  }
  int answered(int status) const {
    return status == 200 ? ok_.load() : status == 503 ? unavailable_.load() : 0;
  }

 private:
  struct Request {
    int fd = -1;
    std::string in;
    Clock::time_point sent;
    bool sending = true;
  };

  void run() {
    const int poller = ::epoll_create1(EPOLL_CLOEXEC);
    const sockaddr_in address = loopback(port_);
    std::vector<Request> requests;
    const Clock::time_point start = Clock::now();
    epoll_event events[256];
    while (!stopping_) {
      // Each client sends at its own pace: the ones due are opened now.
      while (Clock::now() >= start + every_ * static_cast<long>(requests.size())) {
        Request& r = requests.emplace_back();
        r.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ::connect(r.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        epoll_event event{EPOLLOUT, {}};
        event.data.u64 = requests.size() - 1;
        ::epoll_ctl(poller, EPOLL_CTL_ADD, r.fd, &event);
      }
      const auto next = start + every_ * static_cast<long>(requests.size());
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
      const int n = ::epoll_wait(poller, events, 256, static_cast<int>(std::clamp<long long>(wait, 0, 50)));
      for (int e = 0; e < n; ++e) {
        const std::size_t i = events[e].data.u64;
        Request& r = requests[i];
        bool finished = false;
        if (r.sending) {
          const std::string bytes = request_(static_cast<int>(i));
          r.sent = Clock::now();
          r.sending = false;
          finished =
              ::send(r.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size());
          epoll_event event{EPOLLIN, {}};
          event.data.u64 = i;
          ::epoll_ctl(poller, EPOLL_CTL_MOD, r.fd, &event);
        } else {
          char chunk[16384];
          const ssize_t got = ::recv(r.fd, chunk, sizeof chunk, 0);
          if (got > 0) r.in.append(chunk, static_cast<std::size_t>(got));
          finished = got <= 0 || holdsWholeAnswer(r.in);
        }
        if (!finished) continue;
        const int status = statusOf(r.in);
        ok_ += status == 200;
        unavailable_ += status == 503;
        if (status == 200 && r.sent.time_since_epoch().count() >= mark_ && firstOkAfterMark_ == 0 &&
            mark_ != 0)
          firstOkAfterMark_ = Clock::now().time_since_epoch().count();
        ::close(r.fd);
        r.fd = -1;
        r.in = {};
      }
    }
    for (const Request& r : requests)
      if (r.fd >= 0) ::close(r.fd);
    ::close(poller);
  }

  const int port_;
  const std::chrono::microseconds every_;
  const std::function<std::string(int)> request_;
  std::atomic<bool> stopping_{false};
  std::atomic<Clock::rep> mark_{0};
  std::atomic<Clock::rep> firstOkAfterMark_{0};
  std::atomic<int> ok_{0}, unavailable_{0};
  std::thread thread_;
};

}  // namespace qm::backendtest
