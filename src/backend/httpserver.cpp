#include "backend/httpserver.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/rfc7230.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cerrno>
#include <deque>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "backend/log.h"
#include "backend/workers.h"

namespace qm::backend {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using ErrorCode = boost::system::error_code;

namespace {

std::string_view view(boost::beast::string_view text) {
  return {text.data(), text.size()};
}

// Whether the client keeps the connection after this request: HTTP/1.1 unless it says
// "close", HTTP/1.0 only when it says "keep-alive".
bool keepsAlive(const http::request_header<>& req) {
  bool close = false, keepAlive = false;
  const auto connections = req.equal_range(http::field::connection);
  for (auto field = connections.first; field != connections.second; ++field) {
    for (const auto token : http::token_list(field->value())) {
      close = close || boost::beast::iequals(token, "close");
      keepAlive = keepAlive || boost::beast::iequals(token, "keep-alive");
    }
  }
  return !close && (req.version() == 11 || keepAlive);
}

// An answer as it goes over the wire, written by Beast's serializer. A HEAD request gets the
// head a GET would get, its Content-Length included, and no body: its client reads none, so
// bytes after the head would be taken for the next answer. `last` answers end the connection
// and say so.
std::string wire(Answer answer, bool toHead, bool last, bool http10) {
  http::response<http::string_body> res{static_cast<http::status>(answer.status), 11};
  res.set(http::field::content_type, answer.contentType);
  // Every answer is read as the type it names, never sniffed.
  res.set("X-Content-Type-Options", "nosniff");
  for (auto& [name, value] : answer.fields) res.set(name, value);
  if (last)
    res.set(http::field::connection, "close");
  else if (http10)
    res.set(http::field::connection, "keep-alive");
  if (toHead) {
    res.content_length(answer.body.size());
  } else {
    res.body() = std::move(answer.body);
    res.prepare_payload();
  }
  http::response_serializer<http::string_body> serializer{res};
  std::string out;
  boost::beast::error_code ec;
  while (!ec && !serializer.is_done()) {
    serializer.next(ec, [&](boost::beast::error_code& error, const auto& buffers) {
      error = {};
      std::size_t size = 0;
      for (const auto buffer : boost::beast::buffers_range_ref(buffers)) {
        out.append(static_cast<const char*>(buffer.data()), buffer.size());
        size += buffer.size();
      }
      serializer.consume(size);
    });
  }
  return out;
}

// A refusal as an answer, after which the connection closes.
Answer refusalAnswer(const Refusal& refusal) {
  Answer answer = errorAnswerOf(refusal.status, refusal.message);
  if (!refusal.authenticate.empty()) answer.fields.emplace_back("WWW-Authenticate", refusal.authenticate);
  answer.endsConnection = true;
  return answer;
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

// Reads and drops what the client has sent, as much as is there now; false once the client
// has closed its side or the connection broke. A connection closed with bytes unread is reset,
// and the answers its client has not taken yet are lost with it.
bool dropIncoming(int socket) {
  thread_local char dropped[64 * 1024];
  for (int i = 0; i < 16; ++i) {
    const ssize_t n = ::recv(socket, dropped, sizeof dropped, MSG_DONTWAIT);
    if (n <= 0 && !(n < 0 && errno == EINTR)) return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}

// Whether the client's side has taken what was sent on a socket whose sending side was shut
// down: nothing is left unacknowledged in its send queue (its end included), or the connection
// is gone.
bool sentTaken(int socket) {
  int unacknowledged = 0;
  if (::ioctl(socket, SIOCOUTQ, &unacknowledged) != 0 || unacknowledged == 0) return true;
  tcp_info info{};
  socklen_t size = sizeof info;
  return ::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 || info.tcpi_state == TCP_CLOSE;
}

// How soon a connection kept for its client (Session::linger()) looks again whether the client
// has taken everything while no bytes come: after the first look, then twice as long each time,
// up to the longest. An answer waiting for room in the socket looks at the longest pace
// whether its client has taken bytes.
constexpr std::chrono::milliseconds kFirstLook{5}, kLongestLook{200};

const Refusal& busy() {
  static const Refusal refusal{503, "the server is busy; try again"};
  return refusal;
}

// For a request that arrived whole and is not served because the server stops.
const Refusal& stopping() {
  static const Refusal refusal{503, "the server is stopping; try again"};
  return refusal;
}

// For one that changes something and was still being answered when the server's time ran
// out: its database call may yet have done it.
const Refusal& stoppedWhileAnswering() {
  static const Refusal refusal{503, "the server is stopping; the request may have been carried out"};
  return refusal;
}

class Session;
class OverLimit;

// One event loop: a thread and the connections it holds. Each connection stays on the loop
// that took it, so its handlers never run at once.
struct Shard {
  explicit Shard(HttpServer::Loop& loop) : loop(loop) {}
  // On the shard's thread: drops requests still arriving and ends the rest within a second.
  void beginStop();
  void sessionEnded(Session* session);
  // A session's shared pointer ends it here: on the shard's thread, or, from any other
  // thread, by a handler posted to it, so a session leaves `sessions` only where the loop
  // walks it. After `ended` no loop runs and it ends at once.
  void release(Session* session);

  HttpServer::Loop& loop;
  // Declared before the context so that they outlive it: handlers still queued when the loop
  // stopped are destroyed by the context's destructor, and the sessions they hold leave the
  // set then. A tree, not a hash set: a hash set once destroyed reads as empty, so leaving it
  // late would pass unseen, while a tree's lookup then reads its freed nodes, which
  // AddressSanitizer reports.
  std::set<Session*> sessions;
  bool stopBegun = false;
  std::atomic<bool> ended{false};  // set once the loops and the workers have ended
  asio::io_context io{1};
  asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
  asio::steady_timer stopTimer{io};
};

}  // namespace

// The event loops. The first runs on the thread that serves: it accepts, hands each
// connection to the loops in turn and watches the workers' queue. A connection's requests are
// read and its answers written by its own loop.
struct HttpServer::Loop {
  explicit Loop(HttpServer& server) : server(server), limits(server.limits_) {}
  ~Loop() { std::for_each(lingering.begin(), lingering.end(), ::close); }

  void run();
  void accept();
  enum class Taken { All, Failed, Paused };
  // Takes what waits in the listen queue: all of it, or until taking one fails, or until the
  // connections over the limit that wait for their requests' first bytes are as many as may.
  Taken acceptWaiting();
  void accepted(Shard& shard, tcp::socket socket);
  // Takes accepting up again once a connection over the limit stopped waiting.
  void overLimitEnded(OverLimit* connection);
  void sweep();
  void beginStop();
  // Keeps a connection closed as the server stops, its last bytes sent, until its client's
  // side has taken them; from any loop.
  void linger(int socket);
  // Waits until the client's side of each such connection has taken what was sent on it, or
  // until `until`; then closes them.
  void awaitLingering(Clock::time_point until);
  // When an answer being written must have left, however its client takes it.
  Clock::time_point writeDeadline() const { return stopping ? stopDeadline() : Clock::time_point::max(); }
  // When everything ends after stopServing().
  Clock::time_point stopDeadline() const {
    return Clock::time_point(Clock::duration(stoppedAt.load())) + std::chrono::seconds(1);
  }

  HttpServer& server;
  ConnectionLimits& limits;
  const Routes& routes = server.routes_;
  const HttpServer::IntakeCheck& intakeCheck = server.intakeCheck_;
  std::atomic<bool> stopping{false};
  std::atomic<Clock::rep> stoppedAt{0};  // set before `stopping`
  std::atomic<int> connections{0};
  bool workersEnded = true;
  // On the first loop's thread. Declared before the loops, so that connections over the
  // limit still held by handlers destroyed with their context can leave it.
  std::set<OverLimit*> overLimit;
  bool acceptPaused = false;
  std::deque<Shard> shards = [this] {  // before what uses the first one's io
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int count =
        limits.eventLoops > 0 ? limits.eventLoops : static_cast<int>(std::clamp(cores / 2, 1u, 4u));
    std::deque<Shard> made;
    for (int i = 0; i < count; ++i) made.emplace_back(*this);
    return made;
  }();
  std::size_t nextShard = 0;
  std::mutex lingeringMutex;
  std::vector<int> lingering;
  tcp::acceptor acceptor{shards.front().io};
  asio::steady_timer acceptRetry{shards.front().io}, sweepTimer{shards.front().io};
  std::unique_ptr<Workers> workers;
};

namespace {

// One connection. Its loop's thread runs it, except while a database worker answers one of
// its requests: then the worker has it until it posts it back, and the loop may only close
// it, under `sendMutex_`.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(Shard& shard, tcp::socket socket, Clock::time_point accepted)
      : shard_(shard),
        loop_(shard.loop),
        limits_(loop_.limits),
        socket_(std::move(socket)),
        timer_(shard.io),
        arrived_(accepted) {
    ErrorCode ec;
    socket_.set_option(tcp::no_delay(true), ec);
    socket_.non_blocking(true, ec);
    const auto remote = socket_.remote_endpoint(ec);
    if (!ec) peer_ = remote.address().to_string();
    shard_.sessions.insert(this);
  }
  ~Session() {
    --loop_.connections;
    shard_.sessionEnded(this);
  }

  void start() {
    // Bytes there already may have come with the connect, so the first request counts from
    // the accept; any other request counts from when its first byte is seen.
    if (takeBytes() == Outcome::Ended) return close();
    firstFromAccept_ = !in_.empty();
    awaitRequest();
  }

  // The server stops: each request that arrived whole is answered 503 (or with the refusal
  // its head gets), one still arriving is dropped; an answer being made or written is left to
  // finish within its (shortened) time, and the requests behind it are answered after it.
  void stop() {
    // Ended and kept for its client to take its last answers: from now on the loop keeps it.
    if (phase_ == Phase::Closed && socket_.is_open()) {
      ++wait_;
      timer_.cancel();
      return handOver();
    }
    if (phase_ != Phase::Waiting && phase_ != Phase::Reading) return;
    std::vector<Outgoing> answers;
    std::string bytes = stoppingAnswers(std::nullopt, served_, phase_ == Phase::Reading, answers);
    if (bytes.empty()) return close();
    write(std::move(bytes), loop_.writeDeadline(), [this, answers = std::move(answers)] {
      logAnswers(answers, 0, std::string::npos);
      close();
    });
  }

  // The server's time is up: the request taken, when its answer has not begun to leave, gets
  // 503 now, and so does each request that arrived whole behind it, as far as the socket takes
  // them at once, whatever a worker still does with it; then the connection closes. Answered
  // and closed in one hold of `sendMutex_`, so that no worker sends an answer or begins a
  // request after the 503.
  void cutOff() {
    if (phase_ == Phase::Closed) return;
    std::lock_guard lock(sendMutex_);
    std::optional<Refusal> owed;
    if (owed_ == Owed::Queued) {
      owed = stopping();
    } else if (owed_ == Owed::Running) {
      const http::verb method = head_.header.method();
      owed = method == http::verb::get || method == http::verb::head ? stopping() : stoppedWhileAnswering();
    }
    // While an answer is written, the requests behind it wait for it and go unanswered; on a
    // worker, an answer that ended the connection or did not leave whole leaves nothing owed.
    const bool answering = phase_ == Phase::Writing || (phase_ == Phase::Working && owed_ == Owed::Nothing);
    if (!socketClosed_ && !answering) {
      std::vector<Outgoing> answers;
      const std::string bytes = stoppingAnswers(owed, served_, phase_ == Phase::Reading, answers);
      logAnswers(answers, 0, sendWithoutWaiting(socket_.native_handle(), bytes));
    }
    owed_ = Owed::Nothing;
    phase_ = Phase::Closed;
    ++wait_;
    timer_.cancel();
    closeLocked();
  }

 private:
  enum class Phase { Waiting, Reading, Working, Writing, Closed };
  enum class Outcome { Data, TimedOut, Ended };
  // What the request taken is owed until its answer begins to leave: nothing, or an answer
  // while it waits for a worker or a worker makes it; once a worker's answer left whole and
  // the connection goes on, the requests that follow it.
  enum class Owed { Nothing, Queued, Running, Following };

  // A request head read from the start of some bytes, and what the server reads from it.
  struct Head {
    std::size_t start = 0, length = 0, bodyLength = 0;  // the empty lines before it, itself, its body
    ParsedHead parsed;
    bool asksWithHead = false;  // from its bytes, whether or not they are a head the server takes
    std::string method, path;   // for the log; the path as sent
    std::string route;          // the path as routes are matched
    bool closeAfter = false;
    std::size_t size() const { return start + length + bodyLength; }
  };
  enum class Parsed { NeedMore, Refused, Ready };
  // Reads the head at the start of `bytes` into `head`, and checks it; `refusal` is set when
  // it is refused. `served`: the requests answered on the connection before it.
  Parsed readHeadOf(std::string_view bytes, int served, Head& head, std::optional<Refusal>& refusal) const {
    head.asksWithHead = asksWithHead(bytes);
    HeadScan scan = scanHead(bytes, limits_.intake);
    if (scan.result == HeadScan::Result::Refused) return refusal = scan.refusal, Parsed::Refused;
    if (scan.result == HeadScan::Result::NeedMore) return Parsed::NeedMore;

    head.start = scan.skipped;
    head.length = scan.length;
    head.parsed = parseHead(bytes.substr(head.start, head.length), limits_.intake);
    head.method = view(head.parsed.header.method_string());
    head.path = head.parsed.path;
    if (head.parsed.refusal) return refusal = head.parsed.refusal, Parsed::Refused;
    head.route = decodedPath(head.path);
    if (loop_.intakeCheck && (refusal = loop_.intakeCheck(head.parsed.header, head.route)))
      return Parsed::Refused;
    if ((refusal = checkBody(head.parsed.header, limits_.intake, loop_.routes.has(head.method, head.route))))
      return Parsed::Refused;

    // The checks let only a body of at most maxBody bytes through.
    head.bodyLength = announcedBodyLength(head.parsed.header);
    head.closeAfter = !keepsAlive(head.parsed.header) || served + 1 >= limits_.maxRequestsPerConnection;
    return Parsed::Ready;
  }

  // Whether a request that arrived whole (or one refused already) waits behind the one taken,
  // in what was read or in the socket. Reads nothing a worker reads outside `sendMutex_`.
  bool wholeRequestWaits() {
    for (int i = 0; i < 4 && takeBytes() == Outcome::Data; ++i) {
    }
    Head head;
    std::optional<Refusal> refusal;
    const Parsed parsed = readHeadOf(in_, served_ + 1, head, refusal);
    return parsed == Parsed::Refused || (parsed == Parsed::Ready && in_.size() >= head.size());
  }

  // An answer among bytes sent together, for its log line once its bytes have left.
  struct Outgoing {
    std::string method, path;
    int status = 0;
    std::size_t size = 0;
    Clock::time_point arrived;
    bool handedOver = false;
    std::size_t end = 0;  // where its bytes end among the answers sent together
  };

  // As the server stops: `owed`, when set, answers the request taken; then each request that
  // arrived whole behind it (in what was read, or waiting in the socket) gets 503, or the
  // refusal its head gets, in order, until one that ends the connection. The last of them says
  // so; a request still arriving is dropped. `served`: the requests answered on the connection
  // before the first of these; `beingRead`: the first request behind counts from `arrived_`.
  // Gives their bytes, `answers` their log entries (appended). Changes nothing a worker making
  // the answer of the request taken reads.
  std::string stoppingAnswers(const std::optional<Refusal>& owed, int served, bool beingRead,
                              std::vector<Outgoing>& answers) {
    for (int i = 0; i < 4 && takeBytes() == Outcome::Data; ++i) {
    }
    struct Piece {
      Answer answer;
      bool toHead = false, http10 = false;
      Outgoing entry;
    };
    std::vector<Piece> pieces;
    bool ends = false;
    if (owed) {
      pieces.push_back({refusalAnswer(*owed),
                        head_.header.method() == http::verb::head,
                        head_.header.version() == 10,
                        {method_, path_, owed->status, 0, arrived_, handedOver_}});
      ends = closeAfter_;
    }
    // A request being read counts from its first byte; the others from now.
    Clock::time_point arrived = beingRead ? arrived_ : Clock::now();
    std::size_t at = 0;
    while (!ends) {
      Head head;
      std::optional<Refusal> refusal;
      const std::string_view rest = std::string_view(in_).substr(at);
      const Parsed parsed = readHeadOf(rest, served + static_cast<int>(pieces.size()), head, refusal);
      if (parsed == Parsed::NeedMore || (parsed == Parsed::Ready && rest.size() < head.size())) break;
      const bool ready = parsed == Parsed::Ready;
      const Refusal& answer = ready ? stopping() : *refusal;
      pieces.push_back({refusalAnswer(answer),
                        head.asksWithHead,
                        ready && head.parsed.header.version() == 10,
                        {head.method, head.path, answer.status, 0, arrived, false}});
      ends = !ready || head.closeAfter;
      at += head.size();
      arrived = Clock::now();
    }
    std::string bytes;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      Piece& piece = pieces[i];
      piece.entry.size = piece.answer.body.size();
      bytes += wire(std::move(piece.answer), piece.toHead, i + 1 == pieces.size(), piece.http10);
      piece.entry.end = bytes.size();
      answers.push_back(std::move(piece.entry));
    }
    return bytes;
  }

  // Logs the answers whose bytes end past `from` and within the first `sent`.
  void logAnswers(const std::vector<Outgoing>& answers, std::size_t from, std::size_t sent) const {
    for (const Outgoing& a : answers)
      if (a.end > from && a.end <= sent)
        logRequest({peer_, a.method, a.path, a.status, a.size, Clock::now() - a.arrived, a.handedOver});
  }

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
    phase_ = Phase::Waiting;
    owed_ = Owed::Nothing;
    if (loop_.stopping) return stop();
    if (!in_.empty()) return startRequest();
    waitForBytes(Clock::now() + limits_.idle, [this](Outcome outcome) {
      if (outcome != Outcome::Data) return close();
      if (in_.empty()) return awaitRequest();
      startRequest();
    });
  }

  void startRequest() {
    phase_ = Phase::Reading;
    if (served_ > 0 || !firstFromAccept_) arrived_ = Clock::now();
    handedOver_ = false;
    deadline_ = arrived_ + limits_.request;
    readHead();
  }

  // Waits for more of the request before its deadline; 408 when it does not come.
  template <typename Then>
  void readMore(Then then) {
    waitForBytes(deadline_, [this, then](Outcome outcome) {
      if (outcome == Outcome::TimedOut) return refuse({408, "the request did not arrive in time"});
      if (outcome == Outcome::Ended) return close();
      then();
    });
  }

  void readHead() {
    std::optional<Refusal> refusal;
    const Parsed parsed = parseRequest(refusal);
    if (parsed == Parsed::NeedMore) return readMore([this] { readHead(); });
    if (parsed == Parsed::Refused) return refuse(*refusal);
    // A client that waits for "100 Continue" is told to send the body only now that the
    // request passed every check.
    const auto expect = head_.header[http::field::expect];
    if (head_.header.version() == 11 && boost::beast::iequals(expect, "100-continue") && !bodyArrived()) {
      static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      return write(kContinue, deadline_, [this] { readBody(); });
    }
    readBody();
  }

  // Reads the head at the start of `in_` into `head_` and the fields beside it, and checks
  // it; `refusal` is set when it is refused.
  Parsed parseRequest(std::optional<Refusal>& refusal) {
    Head head;
    const Parsed parsed = readHeadOf(in_, served_, head, refusal);
    method_ = std::move(head.method);
    path_ = std::move(head.path);
    asksWithHead_ = head.asksWithHead;
    if (parsed != Parsed::Ready) return parsed;
    headStart_ = head.start;
    headLength_ = head.length;
    bodyLength_ = head.bodyLength;
    head_ = std::move(head.parsed);
    route_ = std::move(head.route);
    closeAfter_ = head.closeAfter;
    return parsed;
  }

  bool bodyArrived() const { return in_.size() >= headStart_ + headLength_ + bodyLength_; }

  void readBody() {
    if (!bodyArrived()) return readMore([this] { readBody(); });
    dispatch();
  }

  // The body of the request read by parseRequest(), taken off what arrived.
  void takeBody() {
    body_.assign(in_, headStart_ + headLength_, bodyLength_);
    in_.erase(0, headStart_ + headLength_ + bodyLength_);
  }

  bool needsDatabase() const { return loop_.routes.needsDatabase(method_, route_); }

  // The request taken, as the route table reads it.
  Request request() const {
    const std::size_t query = head_.target.find('?');
    const std::string_view queryText =
        query == std::string::npos ? std::string_view() : std::string_view(head_.target).substr(query + 1);
    return {head_.header, route_, queryText, body_, arrived_ + limits_.databaseTime};
  }

  // The answer to the request taken, from the route table.
  Answer answer() const { return loop_.routes.answer(request()); }

  // The bytes of the answer to the request taken, `answers` their log entries, `last` whether
  // the connection ends after them. A failure or a refusal ends the connection; as the server
  // stops, the requests that arrived whole behind it are owed their stopping answers all the
  // same, sent after it, the last of them ending the connection instead. Any other answer ends
  // it as the server stops unless a request that arrived whole waits to be taken next. On a
  // worker, under `sendMutex_`.
  std::string answerBytes(Answer answered, std::vector<Outgoing>& answers, bool& last) {
    const bool ends = closeAfter_ || answered.endsConnection || answered.status >= 500;
    Outgoing own{method_, path_, answered.status, answered.body.size(), arrived_, handedOver_, 0};
    std::vector<Outgoing> behind;
    std::string following;
    last = ends;
    if (loop_.stopping && !closeAfter_) {
      if (ends)
        following = stoppingAnswers(std::nullopt, served_ + 1, false, behind);
      else
        last = !wholeRequestWaits();
    }
    std::string bytes = wireFor(std::move(answered), last && following.empty());
    own.end = bytes.size();
    answers.push_back(std::move(own));
    for (Outgoing& answer : behind) {
      answer.end += bytes.size();
      answers.push_back(std::move(answer));
    }
    return bytes + following;
  }

  // The whole request is here: it is answered on a database worker or, when it needs no
  // database, here on the loop.
  void dispatch() {
    phase_ = Phase::Working;
    takeBody();
    // An answer the route can give without a database call (a stored page already held in
    // memory) belongs here too, before any job is made.
    if (!needsDatabase()) return deliver(answer());
    if (std::optional<Answer> fromMemory = loop_.routes.answerFromMemory(request()))
      return deliver(std::move(*fromMemory));
    Workers::Job job;
    job.deadline = arrived_ + limits_.databaseTime;
    owed_ = Owed::Queued;
    // The worker hands its hold on the connection back to the loop with the answer, so the
    // connection always ends on its loop's thread.
    job.run = [self = shared_from_this()]() mutable {
      {
        std::lock_guard lock(self->sendMutex_);
        // The server's time ran out while the request waited: it was answered then.
        if (self->socketClosed_ || self->owed_ != Owed::Queued) return;
        self->owed_ = Owed::Running;
      }
      for (;;) {
        const Clock::time_point begun = Clock::now();
        Answer answered = self->answer();
        self->loop_.workers->answered(Clock::now() - begun);
        // The answer leaves from the worker when the socket takes it whole, which spares the
        // client a wait for the loop's thread.
        std::string bytes;
        std::vector<Outgoing> answers;
        std::size_t sent = 0;
        bool open = false, last = true, next = false;
        {
          std::lock_guard lock(self->sendMutex_);
          open = !self->socketClosed_;
          if (open) {
            bytes = self->answerBytes(std::move(answered), answers, last);
            sent = sendWithoutWaiting(self->socket_.native_handle(), bytes);
          }
          if (sent > 0) self->owed_ = Owed::Nothing;
          self->logAnswers(answers, 0, sent);
          if (open && sent == bytes.size()) {
            if (!last) next = self->takeNextRequest();
            if (!last && !next) self->owed_ = Owed::Following;
          }
        }
        if (next) continue;
        // The loop goes on with the connection.
        asio::io_context& io = self->shard_.io;
        if (!open) return;
        if (sent == bytes.size())
          return asio::post(io,
                            [self = std::move(self), last] { last ? self->close() : self->awaitRequest(); });
        return asio::post(
            io, [self = std::move(self), bytes = std::move(bytes), sent, answers = std::move(answers),
                 last]() mutable { self->writeRest(bytes.substr(sent), sent, std::move(answers), last); });
      }
    };
    job.expire = [weak = weak_from_this()] {
      if (auto self = weak.lock()) {
        asio::io_context& io = self->shard_.io;
        asio::post(io, [self = std::move(self)] { self->deliver(refusalAnswer(self->unserved())); });
      }
    };
    if (!loop_.workers->push(std::move(job))) deliver(refusalAnswer(unserved()));
  }

  // The answer to a request the workers could not take.
  const Refusal& unserved() const { return loop_.stopping ? stopping() : busy(); }

  // On a worker, under `sendMutex_`, after an answer left whole: the next request often
  // follows at once, and when it is there whole within kNextRequestWait and waits for the
  // database, this worker takes it. Gives true when it did; otherwise the loop takes the
  // connection on with what arrived.
  bool takeNextRequest() {
    ++served_;
    // Requests of other connections waiting for a worker go first; as the server stops, the
    // loop answers the rest.
    if (loop_.workers->othersWaiting() || loop_.stopping) return false;
    if (kNextRequestWait.count() == 0) return false;
    if (in_.empty()) {
      const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(kNextRequestWait).count();
      const timespec moment{static_cast<time_t>(wait / 1'000'000'000),
                            static_cast<long>(wait % 1'000'000'000)};
      pollfd ready{socket_.native_handle(), POLLIN, 0};
      if (::ppoll(&ready, 1, &moment, nullptr) <= 0 || takeBytes() != Outcome::Data || in_.empty())
        return false;
    }
    const Clock::time_point now = Clock::now();
    std::optional<Refusal> refusal;
    if (parseRequest(refusal) != Parsed::Ready || !bodyArrived() || !needsDatabase()) return false;
    arrived_ = now;
    handedOver_ = true;
    takeBody();
    owed_ = Owed::Running;
    return true;
  }

  std::string wireFor(Answer answered, bool last) const {
    return wire(std::move(answered), head_.header.method() == http::verb::head, last,
                head_.header.version() == 10);
  }

  void logAnswer(int status, std::size_t size) const {
    logRequest({peer_, method_, path_, status, size, Clock::now() - arrived_, handedOver_});
  }

  // Writes an answer made here on the loop.
  void deliver(Answer answered) {
    if (phase_ == Phase::Closed) return;
    std::vector<Outgoing> answers;
    bool last = true;
    std::string bytes = answerBytes(std::move(answered), answers, last);
    writeRest(std::move(bytes), 0, std::move(answers), last);
  }

  // Writes what is left of answers of which the first `left` bytes have left already; logs
  // each once it left whole.
  void writeRest(std::string bytes, std::size_t left, std::vector<Outgoing> answers, bool last) {
    if (phase_ == Phase::Closed) return;
    write(std::move(bytes), loop_.writeDeadline(), [this, left, answers = std::move(answers), last] {
      logAnswers(answers, left, std::string::npos);
      if (last) return close();
      ++served_;
      awaitRequest();
    });
  }

  // A refusal of the intake or of the workers, logged; the connection closes after it.
  void refuse(const Refusal& refusal) {
    if (phase_ == Phase::Closed) return;
    Answer answered = refusalAnswer(refusal);
    const std::size_t size = answered.body.size();
    write(wire(std::move(answered), asksWithHead_, true, false), loop_.writeDeadline(),
          [this, status = refusal.status, size] {
            logAnswer(status, size);
            close();
          });
  }

  // Writes `bytes`, then `then`; closes the connection when its client takes no byte for the
  // write limit meanwhile, or at `deadline`.
  template <typename Then>
  void write(std::string bytes, Clock::time_point deadline, Then then) {
    phase_ = Phase::Writing;
    owed_ = Owed::Nothing;
    out_ = std::move(bytes);
    const unsigned wait = ++wait_;
    startWatch();
    watchWrite(wait, deadline);
    asio::async_write(
        socket_, asio::buffer(out_),
        [this, wait](const ErrorCode& ec, std::size_t written) {
          if (wait_ == wait) written_ = written;  // not once the connection is ended
          return asio::transfer_all()(ec, written);
        },
        [self = shared_from_this(), wait, then](const ErrorCode& ec, std::size_t) {
          if (self->wait_ == wait) ++self->wait_, self->timer_.cancel();
          if (ec || self->phase_ == Phase::Closed) return self->close();
          then();
        });
  }

  // The write limit counts from the client's last progress: what the socket's send queue
  // holds ahead of an answer may take it long to take, and the system grows that queue to
  // megabytes. Looks at the longest look's pace, so a client that takes nothing is cut off
  // within that much past the limit. Never closes at once: an answer begun past `deadline`
  // (the stop's) still goes out as far as the socket takes it.
  void watchWrite(unsigned wait, Clock::time_point deadline) {
    const Clock::time_point cut = std::min(deadline, progressAt_ + limits_.write);
    timer_.expires_at(std::min(cut, Clock::now() + kLongestLook));
    timer_.async_wait([self = shared_from_this(), wait, deadline](const ErrorCode& ec) {
      if (ec || self->wait_ != wait) return;
      const Clock::time_point now = Clock::now();
      if (self->clientTookBytes()) self->progressAt_ = now;
      if (now >= std::min(deadline, self->progressAt_ + self->limits_.write)) return self->close();
      self->watchWrite(wait, deadline);
    });
  }

  // From now on, clientTookBytes() counts what the client takes, and it has just made progress.
  void startWatch() {
    written_ = 0;
    clientTookBytes();
    progressAt_ = Clock::now();
  }

  // Whether the client has taken bytes sent on the connection since the last look: those
  // written since startWatch() less those still in the socket's send queue grew.
  bool clientTookBytes() {
    int queued = 0;
    if (::ioctl(socket_.native_handle(), SIOCOUTQ, &queued) != 0) return false;
    const long long taken = static_cast<long long>(written_) - queued;
    const bool took = taken > taken_;
    taken_ = taken;
    return took;
  }

  void close() {
    if (phase_ == Phase::Closed) return;
    phase_ = Phase::Closed;
    ++wait_;
    timer_.cancel();
    // A worker may hold the connection (its input and its socket) while the server stops.
    std::lock_guard lock(sendMutex_);
    closeLocked();
  }

  // Under `sendMutex_`. The answers sent may still be on their way, and the client may still
  // send: the connection stops sending and is kept, what comes read and dropped, until the
  // client's side has taken everything or closed, for at most the linger time (see linger()).
  void closeLocked() {
    ErrorCode ignored;
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    socketClosed_ = true;
    std::string().swap(in_);
    if (loop_.stopping) return handOver();
    startWatch();
    linger(Clock::now() + limits_.lingerInAll, kFirstLook);
  }

  // As the server stops, the loop keeps the connection ended here: the process may end right
  // after the stop, and the answers sent must not end with it.
  void handOver() {
    ErrorCode ignored;
    const int kept = socket_.release(ignored);
    if (!ignored) return loop_.linger(kept);
    closeSocket();
  }

  void closeSocket() {
    ErrorCode ignored;
    socket_.close(ignored);
  }

  // Keeps the connection ended until its client's side has taken what was sent on it (or
  // closed), for as long as it takes bytes (the linger time without progress ends it) and
  // until `until` at most: looks whenever bytes come, which are dropped, and at the latest
  // after `look`. Costs no thread and no more memory than the connection has.
  void linger(Clock::time_point until, std::chrono::milliseconds look) {
    const int socket = socket_.native_handle();
    const Clock::time_point now = Clock::now();
    if (clientTookBytes()) progressAt_ = now;
    const Clock::time_point end = std::min(until, progressAt_ + limits_.linger);
    if (!dropIncoming(socket) || sentTaken(socket) || now >= end) return closeSocket();
    const unsigned wait = ++wait_;
    timer_.expires_at(std::min(end, now + look));
    timer_.async_wait([self = shared_from_this(), wait, until, look](const ErrorCode& ec) {
      if (ec || self->wait_ != wait) return;
      ++self->wait_;  // the read's wait is over
      ErrorCode ignored;
      self->socket_.cancel(ignored);
      self->linger(until, std::min(2 * look, kLongestLook));
    });
    socket_.async_wait(tcp::socket::wait_read,
                       [self = shared_from_this(), wait, until, look](const ErrorCode& ec) {
                         if (self->wait_ != wait) return;
                         ++self->wait_;  // the timer's wait is over
                         self->timer_.cancel();
                         if (ec) return self->closeSocket();
                         self->linger(until, look);
                       });
  }

  Shard& shard_;
  HttpServer::Loop& loop_;
  const ConnectionLimits& limits_;
  tcp::socket socket_;
  asio::steady_timer timer_;
  unsigned wait_ = 0;  // the current wait; an older wait's handlers do nothing
  bool timedOut_ = false;
  Phase phase_ = Phase::Waiting;
  std::string peer_;
  int served_ = 0;

  std::string in_;  // received, not yet taken as a request
  std::string out_;
  // The client's progress while an answer is written or the connection is kept at its end:
  // when it last took bytes, the bytes written since the watch began (on the loop's thread:
  // a worker never waits for the client) and, at the last look, those of them it had taken
  // (less what the send queue held as the watch began).
  Clock::time_point progressAt_;
  std::size_t written_ = 0;
  long long taken_ = 0;
  Clock::time_point arrived_;  // the current request's first byte, or the accept (start())
  bool firstFromAccept_ = false;
  Clock::time_point deadline_;
  bool handedOver_ = false;  // the current request was taken by the worker of the one before
  std::size_t headStart_ = 0, headLength_ = 0, bodyLength_ = 0;
  ParsedHead head_;
  std::string body_;
  std::string method_, path_;  // for the log; the path as sent
  std::string route_;          // the path as routes are matched
  // The request being read or answered asks with HEAD: set with `method_`, from its bytes, so
  // a refusal of a head that was never parsed leaves out its body too.
  bool asksWithHead_ = false;
  bool closeAfter_ = false;
  // Held by a worker while it sends or reads the next request, and by close() and cutOff():
  // a closed socket's number could already be another connection's.
  std::mutex sendMutex_;
  bool socketClosed_ = false;
  Owed owed_ = Owed::Nothing;  // under `sendMutex_` while a worker may have the connection
};

// Whether a request asks with HEAD, from its first bytes as they come: empty lines before its
// request line are skipped, as asksWithHead() does. Keeps no bytes.
class HeadSniff {
 public:
  enum class Verdict { Unknown, Head, Other };
  Verdict feed(std::string_view bytes) {
    static constexpr std::string_view kHead = "HEAD ";
    for (const char c : bytes) {
      if (verdict_ != Verdict::Unknown) break;
      if (matched_ == 0 && afterCr_) {
        afterCr_ = false;
        if (c != '\n') verdict_ = Verdict::Other;
      } else if (matched_ == 0 && c == '\r') {
        afterCr_ = true;
      } else if (c != kHead[matched_]) {
        verdict_ = Verdict::Other;
      } else if (++matched_ == kHead.size()) {
        verdict_ = Verdict::Head;
      }
    }
    return verdict_;
  }

 private:
  Verdict verdict_ = Verdict::Unknown;
  std::size_t matched_ = 0;
  bool afterCr_ = false;
};

// A connection over the limit: answered 503 ("busy") once the first bytes of its request say
// whether it asks with HEAD, with the head alone then, and closed; closed without an answer
// when nothing tells by its time (ConnectionLimits::overLimitWait from the accept) or as the
// server stops. It costs an open file and a few bytes until then, on the first loop's thread.
class OverLimit : public std::enable_shared_from_this<OverLimit> {
 public:
  OverLimit(HttpServer::Loop& loop, tcp::socket socket, Clock::time_point accepted)
      : loop_(loop), socket_(std::move(socket)), timer_(socket_.get_executor()), accepted_(accepted) {
    ErrorCode ec;
    socket_.non_blocking(true, ec);
    const auto remote = socket_.remote_endpoint(ec);
    if (!ec) peer_ = remote.address().to_string();
    loop_.overLimit.insert(this);
  }
  ~OverLimit() { loop_.overLimit.erase(this); }

  void start() {
    timer_.expires_at(accepted_ + loop_.limits.overLimitWait);
    timer_.async_wait([self = shared_from_this()](const ErrorCode& ec) {
      if (!ec) self->drop();
    });
    look();
  }

  // Closed without an answer.
  void drop() {
    if (done_) return;
    ErrorCode ignored;
    socket_.close(ignored);
    end();
  }

 private:
  // Reads what is there; answers once it tells, else waits for more.
  void look() {
    thread_local char bytes[512];
    for (int i = 0; i < 16; ++i) {
      ErrorCode ec;
      const std::size_t n = socket_.read_some(asio::buffer(bytes), ec);
      if (ec == asio::error::would_block || ec == asio::error::try_again) break;
      if (ec || n == 0) return drop();
      const HeadSniff::Verdict verdict = sniff_.feed(std::string_view(bytes, n));
      if (verdict != HeadSniff::Verdict::Unknown) return answer(verdict == HeadSniff::Verdict::Head);
    }
    socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](const ErrorCode& ec) {
      if (self->done_) return;
      if (ec) return self->drop();
      self->look();
    });
  }

  void answer(bool toHead) {
    Answer answered = refusalAnswer(busy());
    const std::size_t size = answered.body.size();
    const std::string bytes = wire(std::move(answered), toHead, true, false);
    ErrorCode ec;
    socket_.write_some(asio::buffer(bytes), ec);
    logRequest({peer_, "", "", busy().status, size, Clock::now() - accepted_, false});
    // Not kept for its client to take it, which would pass the limit: it fits the socket's
    // buffers at once, and what the client sent is dropped first.
    socket_.shutdown(tcp::socket::shutdown_send, ec);
    dropIncoming(socket_.native_handle());
    socket_.close(ec);
    end();
  }

  void end() {
    done_ = true;
    timer_.cancel();
    loop_.overLimitEnded(this);
  }

  HttpServer::Loop& loop_;
  tcp::socket socket_;
  asio::steady_timer timer_;
  Clock::time_point accepted_;
  std::string peer_;
  HeadSniff sniff_;
  bool done_ = false;
};

}  // namespace

void HttpServer::Loop::run() {
  workers = std::make_unique<Workers>(limits.databaseWorkers, limits.maxWaiting);
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < shards.size(); ++i)
    threads.emplace_back([&shard = shards[i]] { shard.io.run(); });
  accept();
  sweep();
  shards.front().io.run();
  for (std::thread& t : threads) t.join();
  awaitLingering(std::max(stopDeadline(), Clock::now()) + kLingerPastTheStop);
  // Workers still in a database call get what is left of the second after the stop, so
  // the server ends in time whatever the database does.
  const Clock::time_point deadline =
      stopping ? std::max(stopDeadline(), Clock::now() + std::chrono::milliseconds(20)) : Clock::now();
  workersEnded = workers->shutdown(deadline);
  // Sessions the workers handed back after their loop had stopped wait in its queue; they
  // end with the contexts, on the thread that destroys the server.
  for (Shard& shard : shards) shard.ended = true;
}

void HttpServer::Loop::linger(int socket) {
  std::lock_guard lock(lingeringMutex);
  lingering.push_back(socket);
}

void HttpServer::Loop::awaitLingering(Clock::time_point until) {
  std::vector<int> left;
  {
    std::lock_guard lock(lingeringMutex);
    left.swap(lingering);
  }
  const auto close = [](int socket) {
    dropIncoming(socket);
    ::close(socket);
  };
  for (;;) {
    // What the clients still send is dropped on the way.
    const auto end = std::partition(left.begin(), left.end(),
                                    [](int socket) { return dropIncoming(socket) && !sentTaken(socket); });
    std::for_each(end, left.end(), close);
    left.erase(end, left.end());
    if (left.empty() || Clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::for_each(left.begin(), left.end(), close);
}

void HttpServer::Loop::accept() {
  acceptor.async_wait(tcp::acceptor::wait_read, [this](const ErrorCode& ec) {
    if (stopping || ec == asio::error::operation_aborted) return;
    switch (acceptWaiting()) {
      case Taken::All:
        return accept();
      case Taken::Paused:
        acceptPaused = true;
        return;
      case Taken::Failed:
        // Out of open files or memory: the queue waits a moment.
        acceptRetry.expires_after(std::chrono::milliseconds(50));
        acceptRetry.async_wait([this](const ErrorCode& ec) {
          if (!ec) accept();
        });
    }
  });
}

HttpServer::Loop::Taken HttpServer::Loop::acceptWaiting() {
  for (;;) {
    // Connections only end elsewhere: one under the limit now is under it when it is taken.
    const bool over = connections >= limits.maxConnections;
    if (over && static_cast<int>(overLimit.size()) >= limits.overLimitWaiting) return Taken::Paused;
    ErrorCode error;
    Shard& shard = over ? shards.front() : shards[nextShard];
    tcp::socket socket(shard.io);
    acceptor.accept(socket, error);
    if (error == asio::error::would_block || error == asio::error::try_again) return Taken::All;
    if (error) return Taken::Failed;
    if (over) {
      std::make_shared<OverLimit>(*this, std::move(socket), Clock::now())->start();
      continue;
    }
    nextShard = (nextShard + 1) % shards.size();
    accepted(shard, std::move(socket));
  }
}

void HttpServer::Loop::accepted(Shard& shard, tcp::socket socket) {
  const Clock::time_point now = Clock::now();
  // Counted at once, so a burst cannot pass the limit before its sessions start; a session
  // counts itself out as it ends.
  ++connections;
  asio::post(shard.io, [&shard, socket = std::move(socket), now]() mutable {
    std::shared_ptr<Session>(new Session(shard, std::move(socket), now), [&shard](Session* session) {
      shard.release(session);
    })->start();
  });
}

void HttpServer::Loop::overLimitEnded(OverLimit* connection) {
  overLimit.erase(connection);
  if (!std::exchange(acceptPaused, false) || stopping) return;
  accept();
}

void HttpServer::Loop::sweep() {
  for (Workers::Job& job : workers->takeExpired(Clock::now())) job.expire();
  sweepTimer.expires_after(std::chrono::milliseconds(100));
  sweepTimer.async_wait([this](const ErrorCode& ec) {
    if (!ec) sweep();
  });
}

void HttpServer::Loop::beginStop() {
  // Connections still in the listen queue are taken first, their sessions queued on their
  // loops before the stop: a request that arrived whole on one is answered too.
  acceptWaiting();
  ErrorCode ignored;
  acceptor.close(ignored);
  acceptRetry.cancel();
  sweepTimer.cancel();
  // Those over the limit have sent no request whole yet.
  for (OverLimit* connection : std::vector<OverLimit*>(overLimit.begin(), overLimit.end()))
    connection->drop();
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
  // Answers being made or written have a second, then everything ends: what has no answer
  // on its way by then gets 503.
  stopTimer.expires_at(loop.stopDeadline());
  stopTimer.async_wait([this](const ErrorCode& ec) {
    if (ec) return;
    const std::vector<Session*> left(sessions.begin(), sessions.end());
    for (Session* session : left)
      if (sessions.count(session)) session->cutOff();
    io.stop();
  });
  if (sessions.empty()) io.stop();
}

void Shard::sessionEnded(Session* session) {
  sessions.erase(session);
  if (stopBegun && sessions.empty() && !ended) io.stop();
}

void Shard::release(Session* session) {
  if (ended || io.get_executor().running_in_this_thread()) {
    delete session;
    return;
  }
  // Run on the loop, or destroyed with the context if the loop has stopped.
  asio::post(io, [owned = std::unique_ptr<Session>(session)] {});
}

}  // namespace

HttpServer::HttpServer(Routes routes, IntakeCheck check, ConnectionLimits limits)
    : limits_(limits),
      routes_(std::move(routes)),
      intakeCheck_(std::move(check)),
      loop_(std::make_shared<Loop>(*this)) {}

HttpServer::~HttpServer() = default;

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

void HttpServer::stopServing() {
  Clock::rep unset = 0;
  if (!loop_->stoppedAt.compare_exchange_strong(unset, Clock::now().time_since_epoch().count())) return;
  loop_->stopping = true;
  asio::post(loop_->shards.front().io, [loop = loop_.get()] { loop->beginStop(); });
}

bool HttpServer::databaseWorkersEnded() const {
  return loop_->workersEnded;
}

}  // namespace qm::backend
