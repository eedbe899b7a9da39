#include "backend/httpserver.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

#include "backend/answers.h"

namespace qm::backend {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using ErrorCode = boost::system::error_code;

namespace {

// Set by the request log on the thread that ran the router.
thread_local int tLastStatus = 0;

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
    case 401:
      return "Unauthorized";
    case 408:
      return "Request Timeout";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 415:
      return "Unsupported Media Type";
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

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Whether a comma-separated header value ("keep-alive, Upgrade") holds `token`.
bool listHolds(std::string_view list, std::string_view token) {
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    std::string_view item = list.substr(0, comma);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    if (equalsIgnoringCase(item, token)) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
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

// A refusal as a whole answer, after which the connection closes.
std::string refusalAnswer(const Refusal& refusal, std::size_t& bodySize) {
  const std::string body = errorAnswer(refusal.message);
  bodySize = body.size();
  return "HTTP/1.1 " + std::to_string(refusal.status) + ' ' + reason(refusal.status) +
         "\r\nContent-Type: " + kJsonType + "\r\nX-Content-Type-Options: nosniff\r\n" +
         (refusal.authenticate.empty() ? "" : "WWW-Authenticate: " + refusal.authenticate + "\r\n") +
         "Connection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Sends what the socket takes at once; gives how much that was.
std::size_t sendWithoutWaiting(int fd, std::string_view bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  return sent;
}

const Refusal& busy() {
  static const Refusal refusal{503, "the server is busy; try again"};
  return refusal;
}

// One complete request's bytes for the HTTP library, and the answer it writes.
class MemoryStream final : public httplib::Stream {
 public:
  MemoryStream(std::string in, const httplib::Request& peer) : in_(std::move(in)), peer_(peer) {}
  bool is_readable() const override { return pos_ < in_.size(); }
  bool is_writable() const override { return true; }
  ssize_t read(char* out, std::size_t size) override {
    const std::size_t n = std::min(size, in_.size() - pos_);
    std::copy_n(in_.data() + pos_, n, out);
    pos_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* data, std::size_t size) override {
    out_.append(data, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = peer_.remote_addr;
    port = peer_.remote_port;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = peer_.local_addr;
    port = peer_.local_port;
  }
  socket_t socket() const override { return INVALID_SOCKET; }
  std::string written() { return std::move(out_); }

 private:
  std::string in_;
  std::size_t pos_ = 0;
  std::string out_;
  const httplib::Request& peer_;
};

// Threads that run requests waiting for the database, with a bounded queue in front. A job
// goes straight to the worker that fell idle last, whose caches are still warm.
class Workers {
 public:
  struct Job {
    std::function<void()> run;
    std::function<void()> expire;  // on the loop's thread: the job waited too long
    Clock::time_point queued;
  };

  Workers(int count, int maxWaiting) : state_(std::make_shared<State>()), maxWaiting_(maxWaiting) {
    state_->workers.resize(static_cast<std::size_t>(count));
    for (Worker& worker : state_->workers)
      threads_.emplace_back([state = state_, &worker] { work(*state, worker); });
  }
  ~Workers() { shutdown(Clock::now()); }

  // False when the queue is full.
  bool push(Job job) {
    Worker* idle = nullptr;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->stopping) return false;
      if (state_->idle.empty()) {
        if (static_cast<int>(state_->queue.size()) >= maxWaiting_) return false;
        job.queued = Clock::now();
        state_->queue.push_back(std::move(job));
        return true;
      }
      idle = state_->idle.back();
      state_->idle.pop_back();
      idle->job = std::move(job);
      idle->handed = true;
    }
    idle->wake.notify_one();
    return true;
  }
  // The jobs queued before `before`, taken off the queue.
  std::vector<Job> takeExpired(Clock::time_point before) {
    std::vector<Job> expired;
    std::lock_guard lock(state_->mutex);
    while (!state_->queue.empty() && state_->queue.front().queued < before) {
      expired.push_back(std::move(state_->queue.front()));
      state_->queue.pop_front();
    }
    return expired;
  }
  // Drops the waiting jobs and waits until `deadline` for the running ones; false when one
  // still runs (its thread is left behind).
  bool shutdown(Clock::time_point deadline) {
    if (threads_.empty()) return ended_;
    std::vector<Job> dropped;  // ended here, not on a worker
    {
      std::unique_lock lock(state_->mutex);
      state_->stopping = true;
      for (Job& job : state_->queue) dropped.push_back(std::move(job));
      state_->queue.clear();
      for (Worker& worker : state_->workers) {
        if (std::exchange(worker.handed, false)) dropped.push_back(std::move(worker.job));
        worker.wake.notify_all();
      }
      ended_ = state_->done.wait_until(lock, deadline, [this] { return state_->busy == 0; });
    }
    for (std::thread& t : threads_) ended_ ? t.join() : t.detach();
    threads_.clear();
    return ended_;
  }

 private:
  struct Worker {
    std::condition_variable wake;
    bool handed = false;  // `job` holds a job for this worker
    Job job;
  };
  struct State {
    std::mutex mutex;
    std::condition_variable done;
    std::deque<Job> queue;
    std::deque<Worker> workers;
    std::vector<Worker*> idle;  // the one idle last on top
    int busy = 0;
    bool stopping = false;
  };
  static void work(State& state, Worker& self) {
    std::unique_lock lock(state.mutex);
    for (;;) {
      if (state.stopping) return;
      Job job;
      if (!state.queue.empty()) {
        job = std::move(state.queue.front());
        state.queue.pop_front();
      } else {
        state.idle.push_back(&self);
        self.wake.wait(lock, [&] { return state.stopping || self.handed; });
        if (state.stopping) return;  // a job handed over is dropped by shutdown()
        self.handed = false;
        job = std::move(self.job);
        self.job = {};
      }
      ++state.busy;
      lock.unlock();
      job.run();
      job = {};
      lock.lock();
      if (--state.busy == 0) state.done.notify_all();
    }
  }

  std::shared_ptr<State> state_;
  const int maxWaiting_;
  std::vector<std::thread> threads_;
  bool ended_ = true;
};

class Session;

// One event loop: a thread and the connections it holds. Each connection stays on the loop
// that took it, so its handlers never run at once.
struct Shard {
  explicit Shard(HttpServer::Loop& loop) : loop(loop) {}
  // On the shard's thread: drops requests still arriving and ends the rest within a second.
  void beginStop();
  void sessionEnded(Session* session);
  HttpServer::Loop& loop;
  std::unordered_set<Session*> sessions;  // before io: sessions end as io is destroyed
  asio::io_context io{1};
  asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
  asio::steady_timer stopTimer{io};
  bool stopBegun = false;
};

}  // namespace

void logEvent(std::string_view text) {
  // Messages from drivers may span lines: one line each here.
  std::string line;
  for (char c : text) line += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
  writeLogLine(line);
}

// The event loops. The first runs on the thread that serves: it accepts, hands each
// connection to the loops in turn and watches the workers' queue. A connection's requests are
// read and its answers written by its own loop.
struct HttpServer::Loop {
  explicit Loop(HttpServer& server) : server(server), limits(server.limits_) {}

  void run();
  void accept();
  void accepted(Shard& shard, tcp::socket socket);
  void sweep();
  void beginStop();
  // The server's parts that a connection uses.
  std::optional<Refusal> intakeRefusal(const httplib::Request& req) const {
    return server.intakeRefusal(req);
  }
  bool needsDatabase(const httplib::Request& req) const {
    return server.needsDatabase_ && server.needsDatabase_(req);
  }
  HttpServer::Answered answer(const httplib::Request& req, const std::string& body, bool closeAfter) {
    return server.answer(req, body, closeAfter);
  }
  // When an answer being written must have left.
  Clock::time_point writeDeadline() const {
    const Clock::time_point deadline = Clock::now() + limits.write;
    return stopping ? std::min(deadline, stopDeadline()) : deadline;
  }
  // When everything ends after stopServing().
  Clock::time_point stopDeadline() const {
    return Clock::time_point(Clock::duration(stoppedAt.load())) + std::chrono::seconds(1);
  }

  HttpServer& server;
  ConnectionLimits& limits;
  std::atomic<bool> stopping{false};
  std::atomic<bool> running{false};
  std::atomic<Clock::rep> stoppedAt{0};  // set before `stopping`
  std::atomic<int> connections{0};
  bool workersEnded = true;
  std::deque<Shard> shards = [this] {  // before what uses the first one's io
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int count =
        limits.eventLoops > 0 ? limits.eventLoops : static_cast<int>(std::clamp(cores / 2, 1u, 4u));
    std::deque<Shard> made;
    for (int i = 0; i < count; ++i) made.emplace_back(*this);
    return made;
  }();
  std::size_t nextShard = 0;
  tcp::acceptor acceptor{shards.front().io};
  asio::steady_timer acceptRetry{shards.front().io}, sweepTimer{shards.front().io};
  std::unique_ptr<Workers> workers;
};

namespace {

// One connection, on its loop's thread only.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Shard& shard, tcp::socket socket)
      : shard_(shard),
        loop_(shard.loop),
        limits_(loop_.limits),
        socket_(std::move(socket)),
        timer_(shard.io) {
    ErrorCode ec;
    socket_.set_option(tcp::no_delay(true), ec);
    socket_.non_blocking(true, ec);
    const auto remote = socket_.remote_endpoint(ec);
    if (!ec) peer_ = remote.address().to_string(), peerPort_ = remote.port();
    const auto local = socket_.local_endpoint(ec);
    if (!ec) local_ = local.address().to_string(), localPort_ = local.port();
    shard_.sessions.insert(this);
  }
  ~Session() {
    --loop_.connections;
    shard_.sessionEnded(this);
  }

  void start() { awaitRequest(); }

  // The server stops: a request still arriving is dropped; an answer being made or written
  // is left to finish within its (shortened) time.
  void stop() {
    if (phase_ == Phase::Waiting || phase_ == Phase::Reading) close();
  }
  void forceClose() { close(); }

 private:
  enum class Phase { Waiting, Reading, Working, Writing, Closed };
  enum class Outcome { Data, TimedOut, Ended };

  // Waits until bytes arrive, then appends what is there; `then` learns what happened.
  template <typename Then>
  void waitForBytes(Clock::time_point deadline, Then then) {
    const unsigned wait = ++wait_;
    timer_.expires_at(deadline);
    timer_.async_wait([self = shared_from_this(), wait](const ErrorCode& ec) {
      if (!ec && self->wait_ == wait) {
        self->timedOut_ = true;
        ErrorCode ignored;
        self->socket_.cancel(ignored);
      }
    });
    socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this(), wait, then](const ErrorCode& ec) {
      if (self->wait_ != wait) return;
      ++self->wait_;  // the timer's wait is over
      self->timer_.cancel();
      if (ec || self->phase_ == Phase::Closed) {
        const bool timedOut = self->timedOut_ && self->phase_ != Phase::Closed;
        self->timedOut_ = false;
        return then(timedOut ? Outcome::TimedOut : Outcome::Ended);
      }
      self->timedOut_ = false;
      then(self->takeBytes());
    });
  }

  // Appends the bytes that are there without waiting.
  Outcome takeBytes() {
    thread_local char chunk[64 * 1024];
    ErrorCode ec;
    const std::size_t n = socket_.read_some(asio::buffer(chunk), ec);
    if (ec == asio::error::would_block || ec == asio::error::try_again) return Outcome::Data;
    if (ec || n == 0) return Outcome::Ended;
    in_.append(chunk, n);
    return Outcome::Data;
  }

  void awaitRequest() {
    if (loop_.stopping) return close();
    phase_ = Phase::Waiting;
    if (!in_.empty()) return startRequest();
    waitForBytes(Clock::now() + limits_.idle, [this](Outcome outcome) {
      if (outcome != Outcome::Data) return close();
      if (in_.empty()) return awaitRequest();
      startRequest();
    });
  }

  void startRequest() {
    phase_ = Phase::Reading;
    deadline_ = Clock::now() + limits_.request;
    readHead();
  }

  // Waits for more of the request before its deadline; 408 when it does not come.
  template <typename Then>
  void readMore(Then then) {
    waitForBytes(deadline_, [this, then](Outcome outcome) {
      if (outcome == Outcome::TimedOut)
        return refuse({408, "the request did not arrive in time"}, method_, path_);
      if (outcome == Outcome::Ended) return close();
      then();
    });
  }

  void readHead() {
    std::optional<Refusal> refusal;
    const Parsed parsed = parseHead(refusal);
    if (parsed == Parsed::NeedMore) return readMore([this] { readHead(); });
    if (parsed == Parsed::Refused) return refuse(*refusal, method_, path_);
    // A client that waits for "100 Continue" is told to send the body only now that the
    // request passed every check.
    if (request_.version == "HTTP/1.1" &&
        equalsIgnoringCase(request_.get_header_value("Expect"), "100-continue") &&
        in_.size() < headLength_ + bodyLength_) {
      static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      return write(kContinue, deadline_, [this] { readBody(); });
    }
    readBody();
  }

  // Reads the head at the start of `in_` into `request_` and the fields beside it, and checks
  // it; `refusal` is set when it is refused.
  enum class Parsed { NeedMore, Refused, Ready };
  Parsed parseHead(std::optional<Refusal>& refusal) {
    method_.clear();
    path_.clear();
    HeadScan scan = scanHead(in_, limits_.intake);
    if (scan.result == HeadScan::Result::Refused) return refusal = scan.refusal, Parsed::Refused;
    if (scan.result == HeadScan::Result::NeedMore) return Parsed::NeedMore;

    headLength_ = scan.length;
    Head head = checkHead(std::string_view(in_).substr(0, headLength_), limits_.intake);
    method_ = head.method;
    path_ = head.path;
    if (head.refusal) return refusal = head.refusal, Parsed::Refused;

    request_ = httplib::Request();
    request_.method = head.method;
    request_.version = head.version;
    request_.target = head.target;
    const std::size_t query = head.target.find('?');
    request_.path = httplib::detail::decode_url(head.target.substr(0, query), false);
    if (query != std::string::npos)
      httplib::detail::parse_query_text(head.target.substr(query + 1), request_.params);
    for (auto& [name, value] : head.fields) request_.headers.emplace(std::move(name), std::move(value));
    request_.remote_addr = peer_;
    request_.remote_port = peerPort_;
    request_.local_addr = local_;
    request_.local_port = localPort_;
    if ((refusal = loop_.intakeRefusal(request_))) return Parsed::Refused;

    // checkHead and checkBody let only a body of at most maxBody bytes through.
    bodyLength_ =
        request_.has_header("Content-Length") ? std::stoull(request_.get_header_value("Content-Length")) : 0;
    const std::string connection = request_.get_header_value("Connection");
    closeAfter_ = listHolds(connection, "close") ||
                  (head.version == "HTTP/1.0" && !listHolds(connection, "keep-alive")) ||
                  served_ + 1 >= limits_.maxRequestsPerConnection;
    return Parsed::Ready;
  }

  void readBody() {
    if (in_.size() < headLength_ + bodyLength_) return readMore([this] { readBody(); });
    dispatch();
  }

  // The body of the request read by parseHead(), taken off what arrived.
  std::string takeBody() {
    std::string body = in_.substr(headLength_, bodyLength_);
    in_.erase(0, headLength_ + bodyLength_);
    return body;
  }

  // The whole request is here: the router runs on a database worker or, for requests that
  // need no database, here on the loop.
  void dispatch() {
    phase_ = Phase::Working;
    std::string body = takeBody();
    if (!loop_.needsDatabase(request_)) {
      const auto answered = loop_.answer(request_, body, closeAfter_);
      return deliver(answered.bytes, answered.status);
    }
    Workers::Job job;
    // The worker hands its hold on the connection back to the loop with the answer, so the
    // connection always ends on its loop's thread.
    job.run = [self = shared_from_this(), body = std::move(body)]() mutable {
      for (;;) {
        auto answered = self->loop_.answer(self->request_, body, self->closeAfter_);
        // The answer leaves from the worker when the socket takes it whole, which spares the
        // client a wait for the loop's thread.
        std::size_t sent = 0;
        bool whole = false, next = false;
        {
          std::lock_guard lock(self->sendMutex_);
          if (!self->socketClosed_) sent = sendWithoutWaiting(self->socket_.native_handle(), answered.bytes);
          whole = !self->socketClosed_ && sent == answered.bytes.size() && !self->isLast(answered.status);
          if (whole) next = self->takeNextRequest(body);
        }
        if (next) continue;
        // The loop goes on with the connection.
        asio::io_context& io = self->shard_.io;
        if (whole) return asio::post(io, [self = std::move(self)] { self->awaitRequest(); });
        return asio::post(io, [self = std::move(self), answered = std::move(answered), sent] {
          self->deliver(answered.bytes, answered.status, sent);
        });
      }
    };
    job.expire = [weak = weak_from_this()] {
      if (auto self = weak.lock()) {
        asio::io_context& io = self->shard_.io;
        asio::post(io, [self = std::move(self)] { self->refuse(busy(), self->method_, self->path_); });
      }
    };
    if (!loop_.workers->push(std::move(job))) refuse(busy(), method_, path_);
  }

  // On a worker, after an answer left whole: the next request often follows at once (a client
  // or a proxy that sends requests back to back), and when it arrives whole within a moment
  // and waits for the database, this worker takes it, which spares it two hand-offs. Gives
  // true with its body; otherwise the loop takes the connection on with what arrived.
  bool takeNextRequest(std::string& body) {
    ++served_;
    if (in_.empty()) {
      constexpr timespec kMoment{0, 250'000};
      pollfd ready{socket_.native_handle(), POLLIN, 0};
      if (::ppoll(&ready, 1, &kMoment, nullptr) <= 0 || takeBytes() != Outcome::Data || in_.empty())
        return false;
    }
    std::optional<Refusal> refusal;
    if (parseHead(refusal) != Parsed::Ready || in_.size() < headLength_ + bodyLength_ ||
        !loop_.needsDatabase(request_))
      return false;
    body = takeBody();
    return true;
  }
  // Whether the connection ends after an answer of this status.
  bool isLast(int status) const { return closeAfter_ || endsConnection(status) || loop_.stopping; }

  // Writes what is left of an answer of which `sent` bytes already left.
  void deliver(const std::string& bytes, int status, std::size_t sent = 0) {
    if (phase_ == Phase::Closed) return;
    const bool last = isLast(status);
    const auto next = [this, last] {
      if (last) return close();
      ++served_;
      awaitRequest();
    };
    if (sent == bytes.size()) return next();
    write(bytes.substr(sent), loop_.writeDeadline(), next);
  }

  // An answer written here, for a request the router does not see; logged too. The
  // connection closes after it.
  void refuse(const Refusal& refusal, std::string_view method, std::string_view path) {
    if (phase_ == Phase::Closed) return;
    std::size_t bodySize = 0;
    const std::string answer = refusalAnswer(refusal, bodySize);
    logRequest(peer_, method, path, refusal.status, bodySize);
    write(answer, loop_.writeDeadline(), [this] { close(); });
  }

  template <typename Then>
  void write(const std::string& bytes, Clock::time_point deadline, Then then) {
    phase_ = Phase::Writing;
    out_ = bytes;
    const unsigned wait = ++wait_;
    timer_.expires_at(deadline);
    timer_.async_wait([self = shared_from_this(), wait](const ErrorCode& ec) {
      if (!ec && self->wait_ == wait) self->close();
    });
    asio::async_write(socket_, asio::buffer(out_),
                      [self = shared_from_this(), wait, then](const ErrorCode& ec, std::size_t) {
                        if (self->wait_ == wait) ++self->wait_, self->timer_.cancel();
                        if (ec || self->phase_ == Phase::Closed) return self->close();
                        then();
                      });
  }

  void close() {
    if (phase_ == Phase::Closed) return;
    phase_ = Phase::Closed;
    ++wait_;
    timer_.cancel();
    ErrorCode ignored;
    // What the client already sent is read first, so closing does not reset the connection
    // under an answer it has not read yet.
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    in_.clear();
    for (int i = 0; i < 16 && takeBytes() == Outcome::Data && !in_.empty(); ++i) in_.clear();
    std::lock_guard lock(sendMutex_);
    socketClosed_ = true;
    socket_.close(ignored);
  }

  Shard& shard_;
  HttpServer::Loop& loop_;
  const ConnectionLimits& limits_;
  tcp::socket socket_;
  asio::steady_timer timer_;
  unsigned wait_ = 0;  // the current wait; an older wait's handlers do nothing
  bool timedOut_ = false;
  Phase phase_ = Phase::Waiting;
  std::string peer_, local_;
  int peerPort_ = -1, localPort_ = -1;
  int served_ = 0;

  std::string in_;  // received, not yet taken as a request
  std::string out_;
  Clock::time_point deadline_;
  std::size_t headLength_ = 0, bodyLength_ = 0;
  std::string method_, path_;  // for the log
  httplib::Request request_;
  bool closeAfter_ = false;
  // A worker sends on the socket only while it is open (its number could be another's).
  std::mutex sendMutex_;
  bool socketClosed_ = false;
};

}  // namespace

void HttpServer::Loop::run() {
  workers = std::make_unique<Workers>(limits.databaseWorkers, limits.maxWaiting);
  running = true;
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < shards.size(); ++i)
    threads.emplace_back([&shard = shards[i]] { shard.io.run(); });
  accept();
  sweep();
  shards.front().io.run();
  for (std::thread& t : threads) t.join();
  running = false;
  workersEnded = workers->shutdown(Clock::now() + std::chrono::milliseconds(200));
}

void HttpServer::Loop::accept() {
  acceptor.async_wait(tcp::acceptor::wait_read, [this](const ErrorCode& ec) {
    if (stopping || ec == asio::error::operation_aborted) return;
    // Everything waiting in the listen queue is taken at once.
    for (;;) {
      ErrorCode error;
      Shard& shard = shards[nextShard];
      tcp::socket socket(shard.io);
      acceptor.accept(socket, error);
      if (error == asio::error::would_block || error == asio::error::try_again) break;
      if (error) {
        // Out of open files or memory: the queue waits a moment.
        acceptRetry.expires_after(std::chrono::milliseconds(50));
        acceptRetry.async_wait([this](const ErrorCode& ec) {
          if (!ec) accept();
        });
        return;
      }
      nextShard = (nextShard + 1) % shards.size();
      accepted(shard, std::move(socket));
    }
    accept();
  });
}

void HttpServer::Loop::accepted(Shard& shard, tcp::socket socket) {
  if (connections < limits.maxConnections) {
    // Counted at once, so a burst cannot pass the limit before its sessions start; a
    // session counts itself out as it ends.
    ++connections;
    asio::post(shard.io, [&shard, socket = std::move(socket)]() mutable {
      std::make_shared<Session>(shard, std::move(socket))->start();
    });
    return;
  }
  // Over the limit: answered 503 at once, without waiting for the request.
  ErrorCode ec;
  std::string peer;
  const auto remote = socket.remote_endpoint(ec);
  if (!ec) peer = remote.address().to_string();
  std::size_t bodySize = 0;
  const std::string answer = refusalAnswer(busy(), bodySize);
  socket.non_blocking(true, ec);
  socket.write_some(asio::buffer(answer), ec);
  logRequest(peer, "", "", busy().status, bodySize);
  socket.shutdown(tcp::socket::shutdown_send, ec);
  char drain[4096];
  socket.read_some(asio::buffer(drain), ec);
  socket.close(ec);
}

void HttpServer::Loop::sweep() {
  for (Workers::Job& job : workers->takeExpired(Clock::now() - limits.queueWait)) job.expire();
  sweepTimer.expires_after(std::chrono::milliseconds(100));
  sweepTimer.async_wait([this](const ErrorCode& ec) {
    if (!ec) sweep();
  });
}

void HttpServer::Loop::beginStop() {
  ErrorCode ignored;
  acceptor.close(ignored);
  acceptRetry.cancel();
  sweepTimer.cancel();
  for (Shard& shard : shards) asio::post(shard.io, [&shard] { shard.beginStop(); });
}

namespace {

void Shard::beginStop() {
  stopBegun = true;
  work.reset();
  // stop() may end sessions, which leave the set.
  const std::vector<Session*> open(sessions.begin(), sessions.end());
  for (Session* session : open)
    if (sessions.count(session)) session->stop();
  // Answers being made or written have a second, then everything ends.
  stopTimer.expires_at(loop.stopDeadline());
  stopTimer.async_wait([this](const ErrorCode& ec) {
    if (ec) return;
    const std::vector<Session*> left(sessions.begin(), sessions.end());
    for (Session* session : left)
      if (sessions.count(session)) session->forceClose();
    io.stop();
  });
  if (sessions.empty()) io.stop();
}

void Shard::sessionEnded(Session* session) {
  sessions.erase(session);
  if (stopBegun && sessions.empty()) io.stop();
}

}  // namespace

HttpServer::HttpServer(ConnectionLimits limits) : limits_(limits), loop_(std::make_shared<Loop>(*this)) {
  set_payload_max_length(limits_.intake.maxBody);
  // Only for the Keep-Alive header the library writes; the connections follow limits_.
  set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(limits_.idle).count());
  set_keep_alive_max_count(static_cast<std::size_t>(limits_.maxRequestsPerConnection));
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

void HttpServer::setNeedsDatabase(std::function<bool(const httplib::Request&)> needs) {
  needsDatabase_ = std::move(needs);
}

std::optional<Refusal> HttpServer::intakeRefusal(const httplib::Request& req) const {
  std::optional<Refusal> refusal = intakeCheck_ ? intakeCheck_(req) : std::nullopt;
  return refusal ? refusal : checkBody(req, limits_.intake);
}

HttpServer::Answered HttpServer::answer(const httplib::Request& parsed, const std::string& body,
                                        bool closeAfter) {
  // The library reads a request line of its own and the body; the request as read and
  // checked on the loop takes the place of what it parsed before routing.
  MemoryStream stream(parsed.method + " / " + parsed.version + "\r\n\r\n" + body, parsed);
  tLastStatus = 0;
  bool closed = false;
  process_request(stream, closeAfter, closed, [&parsed](httplib::Request& req) {
    req.target = parsed.target;
    req.path = parsed.path;
    req.params = parsed.params;
    for (const auto& [name, value] : parsed.headers) {
      // "100 Continue" was the loop's to send.
      if (!equalsIgnoringCase(name, "Expect")) req.headers.emplace(name, value);
    }
    if (req.has_header("Range") &&
        !httplib::detail::parse_range_header(req.get_header_value("Range"), req.ranges))
      req.ranges.clear();
  });
  return {stream.written(), tLastStatus};
}

bool HttpServer::bindExclusive(const std::string& host, int& port, std::string& error) {
  ErrorCode ec;
  tcp::resolver resolver(loop_->shards.front().io);
  const auto endpoints = resolver.resolve(host, std::to_string(port), tcp::resolver::numeric_service, ec);
  if (ec || endpoints.empty()) {
    error = ec ? ec.message() : "cannot resolve " + host;
    return false;
  }
  tcp::acceptor& acceptor = loop_->acceptor;
  const tcp::endpoint endpoint = *endpoints.begin();
  // SO_REUSEADDR alone: a restart binds at once, a second server on the port fails.
  if (!acceptor.open(endpoint.protocol(), ec) &&
      !acceptor.set_option(tcp::acceptor::reuse_address(true), ec) && !acceptor.bind(endpoint, ec) &&
      !acceptor.listen(4096, ec) && !acceptor.non_blocking(true, ec)) {
    port = acceptor.local_endpoint(ec).port();
  }
  if (ec) {
    error = ec == asio::error::address_in_use ? "address in use" : ec.message();
    acceptor.close(ec);
    return false;
  }
  // Each connection takes an open file.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY)
    limits_.maxConnections =
        static_cast<int>(std::min<long long>(connectionsWithin(files.rlim_cur), limits_.maxConnections));
  return true;
}

bool HttpServer::serve() {
  if (!loop_->acceptor.is_open()) return false;
  loop_->run();
  return true;
}

bool HttpServer::serving() const {
  return loop_->running;
}

void HttpServer::stopServing() {
  Clock::rep unset = 0;
  if (!loop_->stoppedAt.compare_exchange_strong(unset, Clock::now().time_since_epoch().count())) return;
  loop_->stopping = true;
  asio::post(loop_->shards.front().io, [loop = loop_.get()] { loop->beginStop(); });
}

bool HttpServer::allConnectionsEnded() const {
  return loop_->workersEnded;
}

}  // namespace qm::backend
