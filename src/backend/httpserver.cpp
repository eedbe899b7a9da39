#include "backend/httpserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include "backend/answers.h"

namespace qm::backend {

using Clock = std::chrono::steady_clock;

namespace {

// Set on the thread of a connection while it answers one request.
thread_local bool tCloseAfterAnswer = false;
thread_local int tLastStatus = 0;
// Set on the accepting thread when no thread could be started for a connection.
thread_local bool tRefuseConnection = false;

std::mutex logMutex;

// Text from the client is written with anything but printable ASCII as %XX, so a log line
// stays one line; long texts are cut.
std::string loggable(std::string_view text) {
  constexpr std::size_t kLimit = 300;
  std::string out;
  for (unsigned char c : text.substr(0, kLimit)) {
    if (c > 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (text.size() > kLimit) out += "...";
  return out.empty() ? "-" : out;
}

std::string utcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
  return text;
}

const char* reason(int status) {
  switch (status) {
    case 400:
      return "Bad Request";
    case 408:
      return "Request Timeout";
    case 414:
      return "URI Too Long";
    case 431:
      return "Request Header Fields Too Large";
    case 503:
      return "Service Unavailable";
    default:
      return "Error";
  }
}

// Answers after which the rest of the connection cannot be trusted to start a request.
bool endsConnection(int status) {
  return status == 400 || status == 408 || status == 411 || status == 413 || status == 414 || status == 415 ||
         status == 431 || status >= 500;
}

std::string addressText(const sockaddr_storage& address, int& port) {
  char text[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET) {
    const auto& a = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
    port = ntohs(a.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& a = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof text);
    port = ntohs(a.sin6_port);
  }
  return text;
}

int millisUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// One line of the log on standard error, stamped with the time.
void writeLogLine(const std::string& text) {
  const std::string line = utcNow() + ' ' + text + '\n';
  std::lock_guard lock(logMutex);
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

// The request log: one line per request, refused ones included.
void logRequest(std::string_view peer, std::string_view method, std::string_view path, int status,
                std::size_t size) {
  writeLogLine(loggable(peer) + ' ' + loggable(method) + ' ' + loggable(path) + ' ' + std::to_string(status) +
               ' ' + std::to_string(size));
}

// On the thread answering the request: close the connection once this answer is written
// (its body, if any, stays unread).
void closeConnectionAfterAnswer(httplib::Response& res) {
  tCloseAfterAnswer = true;
  if (res.get_header_value("Connection") != "close") res.set_header("Connection", "close");
}

// A refusal as the library's answer, after which the connection closes.
void answerRefusal(httplib::Response& res, const Refusal& refusal) {
  res.status = refusal.status;
  res.set_content(errorAnswer(refusal.message), kJsonType);
  if (!refusal.authenticate.empty()) res.set_header("WWW-Authenticate", refusal.authenticate);
  closeConnectionAfterAnswer(res);
}

}  // namespace

void logEvent(std::string_view text) {
  // Messages from drivers may span lines: one line each here.
  std::string line;
  for (char c : text) line += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
  writeLogLine(line);
}

// What the server and its connection threads share; it lives as long as the last thread.
struct HttpServer::Shared {
  int stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);  // readable once stopping
  std::atomic<bool> stopping{false};
  std::atomic<Clock::rep> stoppedAt{0};
  std::atomic<int> connections{0};

  std::mutex mutex;
  std::condition_variable ended;
  int threads = 0;
  bool abandoned = false;  // threads still ran when the server ended

  ~Shared() { close(stopFd); }
  void threadEnded() {
    std::lock_guard lock(mutex);
    if (--threads == 0) ended.notify_all();
  }
};

namespace {

// One thread per connection, started as the connection is accepted.
class ConnectionQueue : public httplib::TaskQueue {
 public:
  explicit ConnectionQueue(std::shared_ptr<HttpServer::Shared> shared) : shared_(std::move(shared)) {}

  void enqueue(std::function<void()> fn) override {
    {
      std::lock_guard lock(shared_->mutex);
      ++shared_->threads;
    }
    try {
      std::thread([shared = shared_, fn] {
        fn();
        shared->threadEnded();
      }).detach();
    } catch (const std::system_error&) {
      // No thread to be had: the connection is answered 503 here, at once.
      tRefuseConnection = true;
      fn();
      tRefuseConnection = false;
      shared_->threadEnded();
    }
  }

  void shutdown() override {
    std::unique_lock lock(shared_->mutex);
    shared_->abandoned =
        !shared_->ended.wait_for(lock, std::chrono::seconds(2), [this] { return shared_->threads == 0; });
  }

 private:
  std::shared_ptr<HttpServer::Shared> shared_;
};

// One connection's bytes: reads buffered and bounded by the request's deadline, writes
// bounded by the write time; both end as soon as the server stops.
class Connection final : public httplib::Stream {
 public:
  Connection(int sock, HttpServer::Shared& shared, const ConnectionLimits& limits)
      : sock_(sock), shared_(shared), limits_(limits) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      peer_ = addressText(address, peerPort_);
    length = sizeof address;
    if (getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      local_ = addressText(address, localPort_);
  }

  bool is_readable() const override { return pos_ < buffer_.size() || waitReadable(deadline_); }
  bool is_writable() const override {
    pollfd fd{sock_, POLLOUT, 0};
    return poll(&fd, 1, 0) == 1 && (fd.revents & POLLOUT);
  }
  ssize_t read(char* out, std::size_t size) override {
    if (pos_ == buffer_.size() && !fill(deadline_)) return ended_ ? 0 : -1;
    const std::size_t n = std::min(size, buffer_.size() - pos_);
    std::memcpy(out, buffer_.data() + pos_, n);
    pos_ += n;
    return static_cast<ssize_t>(n);
  }
  // Writes are gathered and leave together at flush(), so an answer's head and body go out
  // as one piece.
  ssize_t write(const char* data, std::size_t size) override {
    if (outgoing_.size() + size > kMaxGathered && !flush()) return -1;
    outgoing_.append(data, size);
    return static_cast<ssize_t>(size);
  }
  bool flush() {
    std::size_t done = 0;
    while (done < outgoing_.size()) {
      const ssize_t n =
          ::send(sock_, outgoing_.data() + done, outgoing_.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!waitWritable()) return outgoing_.clear(), failed_ = true, false;
      } else {
        return outgoing_.clear(), failed_ = true, false;
      }
    }
    outgoing_.clear();
    return true;
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = peer_;
    port = peerPort_;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = local_;
    port = localPort_;
  }
  socket_t socket() const override { return sock_; }

  // Waits for the first byte of the next request.
  bool awaitRequest() { return pos_ < buffer_.size() || fill(Clock::now() + limits_.idle); }
  void startRequest() { deadline_ = Clock::now() + limits_.request; }

  enum class HeadRead { Complete, TooLarge, LineTooLong, Ended, TimedOut };
  // Reads until the empty line that ends a request's head, which stays unread; `length`
  // is its size with that line.
  HeadRead readHead(std::size_t& length) {
    const IntakeLimits& limits = limits_.intake;
    std::size_t scanned = 0;
    for (;;) {
      const std::string_view pending = std::string_view(buffer_).substr(pos_);
      // After an LF, an empty line: CR LF or, refused later, a bare LF.
      for (std::size_t at = pending.find('\n', scanned); at != std::string_view::npos;
           at = pending.find('\n', at + 1)) {
        if (at + 1 < pending.size() && pending[at + 1] == '\n')
          length = at + 2;
        else if (at + 2 < pending.size() && pending[at + 1] == '\r' && pending[at + 2] == '\n')
          length = at + 3;
        else
          continue;
        return length > limits.maxHead ? HeadRead::TooLarge : HeadRead::Complete;
      }
      scanned = pending.size() < 2 ? 0 : pending.size() - 2;
      if (pending.find('\n') == std::string_view::npos && pending.size() > limits.maxRequestLine)
        return HeadRead::LineTooLong;
      if (pending.size() > limits.maxHead) return HeadRead::TooLarge;
      if (!fill(deadline_)) return timedOut_ ? HeadRead::TimedOut : HeadRead::Ended;
    }
  }
  std::string_view pending(std::size_t length) const {
    return std::string_view(buffer_).substr(pos_, length);
  }
  bool broken() const { return timedOut_ || stopped_ || failed_; }

  // An answer written here, for a request the HTTP library must not parse; logged too.
  void answer(const Refusal& refusal, std::string_view method, std::string_view path) {
    const std::string body = errorAnswer(refusal.message);
    const std::string text = "HTTP/1.1 " + std::to_string(refusal.status) + ' ' + reason(refusal.status) +
                             "\r\nContent-Type: " + kJsonType +
                             "\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n" + body;
    write(text.data(), text.size());
    flush();
    logRequest(peer_, method, path, refusal.status, body.size());
  }

 private:
  bool waitReadable(Clock::time_point deadline) const {
    pollfd fds[2] = {{sock_, POLLIN, 0}, {shared_.stopFd, POLLIN, 0}};
    for (;;) {
      const int n = poll(fds, 2, millisUntil(deadline));
      if (n < 0 && errno == EINTR) continue;
      return n > 0 && !(fds[1].revents & POLLIN) && fds[0].revents;
    }
  }

  // Appends what arrives before the deadline; false when the connection ended, broke,
  // timed out or the server stops.
  bool fill(Clock::time_point deadline) {
    // What waits to be written goes first: the client may wait for it ("100 Continue").
    if (!outgoing_.empty() && !flush()) return false;
    if (pos_ == buffer_.size()) {
      buffer_.clear();
      pos_ = 0;
    }
    pollfd fds[2] = {{sock_, POLLIN, 0}, {shared_.stopFd, POLLIN, 0}};
    char chunk[16 * 1024];
    // Bytes already there are taken without waiting.
    for (bool waited = false;; waited = true) {
      if (waited) {
        const int ready = poll(fds, 2, millisUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return failed_ = true, false;
        if (fds[1].revents & POLLIN) return stopped_ = true, false;
        if (ready == 0) return timedOut_ = true, false;
      } else if (shared_.stopping) {
        return stopped_ = true, false;
      }
      const ssize_t n = ::recv(sock_, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n > 0) {
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
      }
      if (n == 0) return ended_ = true, false;
      if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return failed_ = true, false;
    }
  }

  bool waitWritable() {
    auto deadline = Clock::now() + limits_.write;
    for (;;) {
      const bool stopping = shared_.stopping;
      if (stopping)
        deadline = std::min(
            deadline, Clock::time_point(Clock::duration(shared_.stoppedAt.load())) + std::chrono::seconds(1));
      pollfd fds[2] = {{sock_, POLLOUT, 0}, {shared_.stopFd, POLLIN, 0}};
      const int n = poll(fds, stopping ? 1 : 2, millisUntil(deadline));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      if (fds[0].revents) return true;
    }
  }

  int sock_;
  HttpServer::Shared& shared_;
  const ConnectionLimits& limits_;
  std::string peer_, local_;
  int peerPort_ = -1, localPort_ = -1;
  static constexpr std::size_t kMaxGathered = 256 * 1024;
  std::string buffer_;
  std::size_t pos_ = 0;  // buffer_[pos_..] is unread
  std::string outgoing_;
  Clock::time_point deadline_ = Clock::now();
  bool ended_ = false, timedOut_ = false, stopped_ = false, failed_ = false;
};

}  // namespace

HttpServer::HttpServer(ConnectionLimits limits) : limits_(limits), shared_(std::make_shared<Shared>()) {
  new_task_queue = [shared = shared_] { return new ConnectionQueue(shared); };
  set_payload_max_length(limits_.intake.maxBody);
  // Only for the Keep-Alive header the library writes; the connections follow limits_.
  set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(limits_.idle).count());
  set_keep_alive_max_count(static_cast<std::size_t>(limits_.maxRequestsPerConnection));
  // Answers are small and written in pieces: without this, Nagle's rule holds each answer's
  // last piece until the client's delayed acknowledgement, about 40 ms a request.
  set_tcp_nodelay(true);
  // SO_REUSEADDR alone: a restart binds at once, a second server on the port fails.
  set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    const std::optional<Refusal> refusal = intakeRefusal(req);
    if (!refusal) return HandlerResponse::Unhandled;
    answerRefusal(res, *refusal);
    return HandlerResponse::Handled;
  });
  // A client that waits for "100 Continue" learns of a refusal before it sends the body.
  set_expect_100_continue_handler([this](const httplib::Request& req, httplib::Response& res) {
    const std::optional<Refusal> refusal = intakeRefusal(req);
    if (!refusal) return 100;
    answerRefusal(res, *refusal);
    return refusal->status;
  });
  set_logger([](const httplib::Request& req, const httplib::Response& res) {
    tLastStatus = res.status;
    // The path only: a query may carry anything, a token included.
    logRequest(req.remote_addr, req.method, std::string_view(req.target).substr(0, req.target.find('?')),
               res.status, res.body.size());
  });
}

HttpServer::~HttpServer() = default;

void HttpServer::setIntakeCheck(std::function<std::optional<Refusal>(const httplib::Request&)> check) {
  intakeCheck_ = std::move(check);
}

std::optional<Refusal> HttpServer::intakeRefusal(const httplib::Request& req) const {
  std::optional<Refusal> refusal = intakeCheck_ ? intakeCheck_(req) : std::nullopt;
  return refusal ? refusal : checkBody(req, limits_.intake);
}

bool HttpServer::bindExclusive(const std::string& host, int& port, std::string& error) {
  errno = 0;
  const bool bound = port == 0 ? (port = bind_to_any_port(host)) > 0 : bind_to_port(host, port);
  if (!bound) {
    const int reason = errno;
    error = reason == EADDRINUSE ? "address in use" : reason != 0 ? std::strerror(reason) : "cannot bind";
    return false;
  }
  // The library listens with a backlog of 5; listening again sets a longer one.
  if (::listen(svr_sock_, 128) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

void HttpServer::stopServing() {
  if (!shared_->stopping.exchange(true)) {
    shared_->stoppedAt = Clock::now().time_since_epoch().count();
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(shared_->stopFd, &one, sizeof one);
  }
  stop();
}

bool HttpServer::allConnectionsEnded() const {
  std::lock_guard lock(shared_->mutex);
  return !shared_->abandoned;
}

bool HttpServer::process_and_close_socket(socket_t sock) {
  serveConnection(sock);
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return true;
}

void HttpServer::serveConnection(int sock) {
  struct Counted {
    std::atomic<int>& count;
    const int before = count++;
    ~Counted() { --count; }
  } counted{shared_->connections};
  Connection connection(sock, *shared_, limits_);
  if (tRefuseConnection || counted.before >= limits_.maxConnections)
    return connection.answer({503, "the server is busy; try again"}, "", "");

  for (int served = 0; served < limits_.maxRequestsPerConnection && !shared_->stopping; ++served) {
    if (!connection.awaitRequest()) return;
    connection.startRequest();
    std::size_t headLength = 0;
    switch (connection.readHead(headLength)) {
      case Connection::HeadRead::Complete:
        break;
      case Connection::HeadRead::TooLarge:
        return connection.answer(headTooLarge(limits_.intake), "", "");
      case Connection::HeadRead::LineTooLong:
        return connection.answer(requestLineTooLong(), "", "");
      case Connection::HeadRead::TimedOut:
        return connection.answer({408, "the request did not arrive in time"}, "", "");
      case Connection::HeadRead::Ended:
        return;
    }
    const Head head = checkHead(connection.pending(headLength), limits_.intake);
    if (head.refusal) return connection.answer(*head.refusal, head.method, head.path);

    tCloseAfterAnswer = false;
    tLastStatus = 0;
    const bool last = served + 1 == limits_.maxRequestsPerConnection || shared_->stopping;
    bool closed = false;
    const bool processed = process_request(connection, last, closed, nullptr);
    const bool answered = connection.flush() && processed;
    if (!answered || closed || last || tCloseAfterAnswer || endsConnection(tLastStatus) ||
        connection.broken())
      return;
  }
}

}  // namespace qm::backend
