// Clients that do not play by the rules: raw bytes over loopback sockets against the real
// program. The connection layer does not depend on the database, so these run on SQLite.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <numeric>
#include <thread>
#include <vector>

#include "backend/httpserver.h"
#include "backendtestsupport.h"
#include "leanclient.h"
#include "rawclient.h"
#include "timedrequests.h"

namespace qm::backendtest {
namespace {

std::size_t countOf(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The server's peak resident size so far, in KiB.
long peakResidentKiB(qint64 pid) {
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

class Hostile : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(backend.fixture->start()) << backend.fixture->error().toStdString(); }
  int port() const { return backend.fixture->port(); }
  std::string auth() const {
    return "Authorization: Bearer " + backend.fixture->token().toStdString() + "\r\n";
  }
  // What a new connection receives for `request` with `then` pipelined behind it, up to the
  // server's close, which must come.
  std::string answersTo(const std::string& request, const std::string& then) {
    RawConnection connection(port());
    connection.send(request + then);
    bool closed = false;
    std::string answers = connection.receiveAll(std::chrono::seconds(10), &closed);
    EXPECT_TRUE(closed) << answers;
    return answers;
  }

  Backend backend{Db::Sqlite};
};

// Each form is answered once with its status and the connection closed, so the request
// hidden behind it is never answered.
TEST_F(Hostile, AmbiguousOrOversizedRequestsAreRefusedBeforeTheBody) {
  const std::string good = shareBody(defaultBuild());
  const std::string smuggled = "GET /api/version HTTP/1.1\r\nHost: x\r\n\r\n";
  const std::string post = "POST /api/dbuilds/ HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n";
  const std::string length = "Content-Length: " + std::to_string(good.size()) + "\r\n";
  struct Case {
    const char* name;
    std::string head;  // without the empty line that ends it
    bool withToken;
    int status;
  };
  // clang-format off
  const Case cases[] = {
      {"Content-Length and Transfer-Encoding", post + length + "Transfer-Encoding: chunked\r\n", true, 400},
      {"two Content-Lengths",                  post + length + length,                         true, 400},
      {"a signed Content-Length",              post + "Content-Length: +" + std::to_string(good.size()) + "\r\n", true, 400},
      {"an encoded Content-Length",            post + "Content-Length: %31%30\r\n",            true, 400},
      {"a Content-Length list",                post + "Content-Length: 10, 10\r\n",            true, 400},
      {"a blank before the colon",             post + "Content-Length : 10\r\n",               true, 400},
      {"a folded line",                        post + length + "X-A: b\r\n c\r\n",             true, 400},
      {"a bare LF",                            post + length + "X-A: b\n",                     true, 400},
      {"no Host",                              "POST /api/dbuilds/ HTTP/1.1\r\n" + length,   true, 400},
      {"Host twice",                           post + "Host: y\r\n" + length,                  true, 400},
      {"chunked",                              post + "Transfer-Encoding: chunked\r\n",        true, 411},
      {"no Content-Length",                    post,                                           true, 411},
      {"chunked on two lines",                 post + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", true, 411},
      {"PRI, a method without a body",         "PRI / HTTP/1.1\r\nHost: x\r\n",                     false, 400},
      {"over 64 KiB announced",                post + "Content-Length: 65537\r\n",             true, 413},
      {"compressed",                           post + length + "Content-Encoding: gzip\r\n",   true, 415},
      {"a body on a GET",                      "GET /api/version HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n", false, 400},
      {"no token, 300 MB announced",           post + "Content-Length: 314572800\r\n",         false, 401},
      {"no token, waiting to continue",        post + length + "Expect: 100-continue\r\n",    false, 401},
      {"over 64 KiB, waiting to continue",     post + "Content-Length: 65537\r\nExpect: 100-continue\r\n", true, 413},
      {"101 header fields",                    post + length + [] { std::string h; for (int i = 0; i < 101; ++i) h += "X-" + std::to_string(i) + ": v\r\n"; return h; }(), true, 431},
      {"a 17 KiB header",                      post + length + "X-A: " + std::string(17 * 1024, 'a') + "\r\n", true, 431},
      {"a Host with a blank",                  "GET /api/version HTTP/1.1\r\nHost: a b\r\n",    false, 400},
      {"a Host with a path",                   "GET /api/version HTTP/1.1\r\nHost: x/y\r\n",    false, 400},
      {"a Host with user information",         "GET /api/version HTTP/1.1\r\nHost: x@y\r\n",    false, 400},
      {"a Host with an open bracket",          "GET /api/version HTTP/1.1\r\nHost: [::1\r\n",   false, 400},
      {"a Host with a port over 65535",        "GET /api/version HTTP/1.1\r\nHost: x:99999999\r\n", false, 400},
      {"a Host with a port of 65536",          "GET /api/version HTTP/1.1\r\nHost: x:65536\r\n", false, 400},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection connection(port());
    ASSERT_TRUE(connection.connected());
    connection.send(c.head + (c.withToken ? auth() : "") + "\r\n" + good + smuggled);
    bool closed = false;
    const std::string answer = connection.receiveAll(std::chrono::seconds(10), &closed);
    EXPECT_EQ(statusOf(answer), c.status) << answer;
    EXPECT_EQ(countOf(answer, "HTTP/1.1 "), 1u) << answer;
    EXPECT_TRUE(closed);
  }
  EXPECT_TRUE(backend.storage()->allBuilds().empty());
  // One log line for each, the hidden request never logged.
  ASSERT_TRUE(backend.fixture->stop());
  EXPECT_EQ(loggedAnswers(backend.fixture->log()).size(), std::size(cases))
      << backend.fixture->log().toStdString();
  EXPECT_EQ(backend.fixture->log().count('\n'), static_cast<qsizetype>(std::size(cases)) + 1)  // and the stop
      << backend.fixture->log().toStdString();
}

// The heads of the answers in `bytes`, in order.
std::vector<std::string> answerHeads(std::string_view bytes) {
  std::vector<std::string> heads;
  while (statusOf(bytes) > 0 && holdsWholeAnswer(bytes)) {
    const std::size_t headEnd = bytes.find("\r\n\r\n") + 4;
    const std::size_t field = bytes.substr(0, headEnd).find("Content-Length: ");
    const std::size_t length =
        field == std::string_view::npos ? 0 : std::strtoul(bytes.data() + field + 16, nullptr, 10);
    heads.emplace_back(bytes.substr(0, headEnd));
    bytes.remove_prefix(headEnd + length);
  }
  return heads;
}

// Forms that are read as HTTP reads them, not refused.
TEST_F(Hostile, HostsWithPortsEmptyLinesBeforeTheRequestAndTheIdentityCodingAreTaken) {
  for (const std::string host :
       {"example.org:8080", "127.0.0.1", "[::1]:80", "[v1.x]", "x:65535", "a%41b", ""}) {
    SCOPED_TRACE(host);
    RawConnection connection(port());
    connection.send("GET /api/version HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(statusOf(connection.receiveAll(std::chrono::seconds(5))), 200);
  }
  RawConnection connection(port());
  connection.send("\r\n\r\nGET /api/version HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(statusOf(connection.receiveAll(std::chrono::seconds(5))), 200);

  const std::string body = shareBody(defaultBuild());
  RawConnection share(port());
  share.send("POST /api/dbuilds/ HTTP/1.1\r\nHost: x\r\nContent-Encoding: identity\r\n" + auth() +
             "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  const std::string answer = share.receiveAll(std::chrono::seconds(5));
  EXPECT_EQ(statusOf(answer), 200) << answer;
  EXPECT_EQ(backend.storage()->allBuilds().size(), 1u);
}

// No address serves parts: a Range header is ignored, never applied to a share.
TEST_F(Hostile, EveryAnswerIsWholeWhateverRangeIsAsked) {
  const auto shared =
      backend.client().Post("/api/dbuilds/", backend.bearer(), shareBody(defaultBuild()), "application/json");
  ASSERT_TRUE(shared && shared->status == 200);
  const std::string page =
      "/build.html?id=" + std::to_string(nlohmann::json::parse(shared->body)["data"]["id"].get<int>());
  for (const auto& [path, range] :
       {std::pair{page, "bytes=0-9"}, {"/api/version", "bytes=0-1,3-4"}, {"/api/version", "bytes=-5"}}) {
    SCOPED_TRACE(path + " " + range);
    const auto whole = backend.client().Get(path);
    const auto asked = backend.client().Get(path, {{"Range", range}});
    ASSERT_TRUE(whole && asked);
    EXPECT_EQ(asked->status, 200);
    EXPECT_FALSE(asked->has_header("Content-Range"));
    EXPECT_FALSE(asked->has_header("Accept-Ranges"));
    EXPECT_EQ(asked->body, whole->body);
  }
  httplib::Headers headers = backend.bearer();
  headers.emplace("Range", "bytes=0-3");
  const auto again =
      backend.client().Post("/api/dbuilds/", headers, shareBody(defaultBuild()), "application/json");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 200);
  EXPECT_FALSE(again->has_header("Content-Range"));
  const auto answer = nlohmann::json::parse(again->body, nullptr, false);
  ASSERT_TRUE(answer.is_object()) << again->body;
  EXPECT_EQ(answer["data"]["id"], nlohmann::json::parse(shared->body)["data"]["id"].get<int>() + 1);
}

// An answer after which the server closes the connection says so, and only such an answer
// does: a request whose body was read whole keeps the connection, so the one pipelined
// behind it is answered.
TEST_F(Hostile, AnAnswerSaysConnectionCloseExactlyWhenTheConnectionCloses) {
  const std::string next = "GET /api/version HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  const auto post = [this](const std::string& body, bool withToken) {
    return "POST /api/dbuilds/ HTTP/1.1\r\nHost: x\r\n" + (withToken ? auth() : std::string()) +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  };
  struct Case {
    const char* name;
    std::string request;
    int status;
    bool kept;
    const char* allow;  // the Allow field of a 405
  };
  // clang-format off
  const Case cases[] = {
      {"a share that is not JSON",          post("{\"data\":", true),                                  400, true, ""},
      {"a share of no readable build",      post(shareBody("hello"), true),                           400, true, ""},
      {"an unknown address",                "GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n",               404, true, ""},
      {"a method the address does not take","OPTIONS /api/version HTTP/1.1\r\nHost: x\r\n\r\n",       405, true, "GET, HEAD"},
      {"PUT without a body",                "PUT /api/version HTTP/1.1\r\nHost: x\r\n\r\n",           405, true, "GET, HEAD"},
      {"DELETE without a body",             "DELETE /build.html HTTP/1.1\r\nHost: x\r\n\r\n",         405, true, "GET, HEAD"},
      {"PATCH without a body",              "PATCH /api/dbuilds/ HTTP/1.1\r\nHost: x\r\n\r\n",        405, true, "POST"},
      {"an unknown method",                 "FOO /api/version HTTP/1.1\r\nHost: x\r\n\r\n",           400, false, ""},
      {"a share without the token",         post(shareBody(defaultBuild()), false),                   401, false, ""},
      {"a request line over the limit",     "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414, false, ""},
      {"a folded header line",              "GET /api/version HTTP/1.1\r\nHost: x\r\nX-A: b\r\n c\r\n\r\n", 400, false, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string answers = answersTo(c.request, next);
    const std::vector<std::string> heads = answerHeads(answers);
    ASSERT_EQ(heads.size(), c.kept ? 2u : 1u) << answers;
    EXPECT_EQ(statusOf(heads[0]), c.status) << answers;
    if (c.status == 405) {
      EXPECT_NE(heads[0].find("\r\nAllow: " + std::string(c.allow) + "\r\n"), std::string::npos) << answers;
    }
    EXPECT_EQ(heads[0].find("\r\nConnection: close\r\n") == std::string::npos, c.kept) << answers;
    EXPECT_EQ(answers.find("Keep-Alive"), std::string::npos) << answers;
  }
}

// `count` pipelined requests for the version.
std::string versionRequests(int count) {
  std::string requests;
  for (int i = 0; i < count; ++i) requests += "GET /api/version HTTP/1.1\r\nHost: x\r\n\r\n";
  return requests;
}

// A client that sends on past the request after which the server ends the connection: it
// pipelines requests through a 4 KiB receive buffer and sends more until the server has
// closed. It reads once the server has logged the last answer as sent, so those answers wait
// in the server's socket as it ends the connection, the client's bytes still coming. Every
// answer up to that request reaches the client, the last saying `Connection: close`.
TEST_F(Hostile, EveryAnswerUpToTheCloseReachesAClientThatSendsOn) {
  struct Case {
    const char* name;
    int before;        // requests for the version before the last one answered
    std::string last;  // the one after which the connection ends
    int status;        // its answer's
  };
  // clang-format off
  const Case cases[] = {
      {"the 1,000th request",                    999, versionRequests(1),                                             200},
      {"Host twice after 100",                   100, "GET /api/version HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n",           400},
      {"a header line over 8 KiB after 100",     100, "GET /api/version HTTP/1.1\r\nHost: x\r\nX-A: " + std::string(9000, 'a') + "\r\n\r\n", 431},
      {"a body over 64 KiB announced after 100", 100, "POST /api/dbuilds/ HTTP/1.1\r\nHost: x\r\n" + auth() + "Content-Length: 65537\r\n\r\n", 413},
  };
  // clang-format on
  const std::string more = versionRequests(100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qsizetype logged = backend.fixture->log().size();
    RawConnection connection(port(), 4096);
    ASSERT_TRUE(connection.connected());
    std::thread sender([&] {
      if (!connection.send(versionRequests(c.before) + c.last)) return;
      for (const auto until = Clock::now() + std::chrono::seconds(30);
           Clock::now() < until && connection.send(more);) {
      }
    });
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (loggedAnswers(backend.fixture->log().mid(logged)).size() <
               static_cast<std::size_t>(c.before) + 1 &&
           Clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));  // polls the log above
    bool closed = false;
    const std::string received = connection.receiveAll(std::chrono::seconds(30), &closed);
    sender.join();
    EXPECT_TRUE(closed);
    const std::vector<std::string> heads = answerHeads(received);
    EXPECT_EQ(heads.size(), static_cast<std::size_t>(c.before) + 1) << "answers received";
    if (heads.empty()) continue;
    for (std::size_t i = 0; i + 1 < heads.size(); ++i) {
      ASSERT_EQ(statusOf(heads[i]), 200) << heads[i];
      ASSERT_EQ(heads[i].find("\r\nConnection: close\r\n"), std::string::npos) << heads[i];
    }
    EXPECT_EQ(statusOf(heads.back()), c.status) << heads.back();
    EXPECT_NE(heads.back().find("\r\nConnection: close\r\n"), std::string::npos) << heads.back();
  }
}

// A client that never stops sending and reads none of its answers is not kept for it: the
// server reads and drops its bytes for the linger time at most (2 s), then closes, and the
// client's sending fails. Waited for well beyond that time on a busy machine.
TEST_F(Hostile, AClientThatNeverStopsSendingIsClosedWithinTheLingerTime) {
  RawConnection connection(port(), 4096);
  ASSERT_TRUE(connection.connected());
  // The answers to the first requests fill its receive buffer: the last ones are never taken.
  ASSERT_TRUE(
      connection.send(versionRequests(60) + "GET /api/version HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n"));
  const std::string more = versionRequests(100);
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  bool sending = true;
  while (sending && Clock::now() < deadline) sending = connection.send(more);
  EXPECT_FALSE(sending) << "the server still reads after 30 s";
  ASSERT_TRUE(backend.fixture->stop());
  EXPECT_EQ(loggedAnswers(backend.fixture->log(), "GET", "/api/version").size(), 61u)
      << backend.fixture->log().toStdString();
}

// The whole answers at the start of `bytes`, each as its head and body, in order; `rest` is
// what is left after them (an answer cut off).
struct Received {
  std::vector<std::pair<std::string, std::string>> answers;
  std::size_t rest = 0;
};
Received answersIn(std::string_view bytes) {
  Received received;
  while (statusOf(bytes) > 0 && holdsWholeAnswer(bytes)) {
    const std::size_t headEnd = bytes.find("\r\n\r\n") + 4;
    const std::size_t length = std::strtoul(bytes.data() + bytes.find("Content-Length: ") + 16, nullptr, 10);
    received.answers.emplace_back(bytes.substr(0, headEnd), bytes.substr(headEnd, length));
    bytes.remove_prefix(headEnd + length);
  }
  received.rest = bytes.size();
  return received;
}

// Stores two builds; gives a request for each one's page and the page itself.
std::vector<std::pair<std::string, std::string>> twoPages(Backend& backend) {
  std::vector<std::pair<std::string, std::string>> pages;
  for (const char* level : {"80", "90"}) {
    const auto shared = backend.client().Post("/api/dbuilds/", backend.bearer(),
                                              shareBody(withMember("kazuhaem", level)), "application/json");
    if (!shared || shared->status != 200) return {};
    const std::string path = "/build.html?id=" + nlohmann::json::parse(shared->body)["data"]["id"].dump();
    const auto page = backend.client().Get(path);
    if (!page || page->status != 200) return {};
    pages.emplace_back("GET " + path + " HTTP/1.1\r\nHost: x\r\n", page->body);
  }
  return pages;
}

// Sends `more` on `connection` over and over from a thread of its own, as a client that
// pipelines on does, until the server has closed the connection or 60 s have passed.
std::thread sendingOn(RawConnection& connection, std::string more) {
  return std::thread([&connection, more = std::move(more)] {
    for (const auto until = Clock::now() + std::chrono::seconds(60);
         Clock::now() < until && connection.send(more);) {
    }
  });
}

// A client that reads steadily, only slowly, through a 4 KiB receive buffer, its requests
// pipelined at once and more sent on behind them: the answers queue up in the server's socket,
// whose send buffer the system grows to megabytes, far more than the client takes within the
// write limit (5 s) or the linger time (2 s). As long as it keeps taking bytes, every answer
// reaches it whole and in order, the last saying `Connection: close`, and then the connection
// ends without a reset. The 1,000 pages are read at the slow pace for longer than the write
// limit, then as fast as they come.
TEST_F(Hostile, ASteadySlowReaderGetsEveryAnswerWholeUpToTheClose) {
  const auto pages = twoPages(backend);
  ASSERT_EQ(pages.size(), 2u);
  const std::size_t pageSize = pages[0].second.size();
  struct Case {
    const char* name;
    int pages;          // answered 200, alternating between the two builds
    std::string after;  // a request after them that ends the connection, refused; none: the
                        // last page asks to close
    std::size_t rate;   // bytes per second the client reads
    double pacedPages;  // how many pages' bytes it reads at that pace
  };
  // clang-format off
  const Case cases[] = {
      {"1,000 pages, the last asking to close", 1000, "",                                                       100'000, 70},
      {"20 pages, then a refusal",              20,   "GET /api/version HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n", 51'000,  20},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string requests;
    for (int i = 0; i < c.pages; ++i)
      requests +=
          pages[i % 2].first + (i + 1 == c.pages && c.after.empty() ? "Connection: close\r\n" : "") + "\r\n";
    RawConnection connection(port(), 4096);
    ASSERT_TRUE(connection.connected());
    ASSERT_TRUE(connection.send(requests + c.after));
    std::thread sender = sendingOn(connection, versionRequests(100));
    RawConnection::End end{};
    const std::string bytes = connection.receiveSteadily(
        c.rate, static_cast<std::size_t>(c.pacedPages * static_cast<double>(pageSize)),
        std::chrono::seconds(60), end);
    sender.join();
    const Received received = answersIn(bytes);
    EXPECT_EQ(end, RawConnection::End::Closed) << "ended by a reset, or not at all";
    EXPECT_EQ(received.rest, 0u) << "an answer was cut off";
    const std::size_t expected = static_cast<std::size_t>(c.pages) + (c.after.empty() ? 0 : 1);
    ASSERT_EQ(received.answers.size(), expected) << "whole answers received";
    for (std::size_t i = 0; i < static_cast<std::size_t>(c.pages); ++i) {
      ASSERT_EQ(statusOf(received.answers[i].first), 200) << "answer " << i;
      ASSERT_EQ(received.answers[i].second, pages[i % 2].second) << "answer " << i << " is not its page";
    }
    const std::string& lastHead = received.answers.back().first;
    EXPECT_EQ(statusOf(lastHead), c.after.empty() ? 200 : 400) << lastHead;
    EXPECT_NE(lastHead.find("\r\nConnection: close\r\n"), std::string::npos) << lastHead;
  }
}

// The state of the server's side of the connection from `clientPort` to `port`, as the
// kernel gives it (TCP_ESTABLISHED, ...); 0 when there is none.
int serverSideState(int port, int clientPort) {
  return tcpConnection(port, clientPort).state;
}

// A client that read steadily for a while, its answers queued up far beyond that in the
// server's socket, then stops reading: the server ends the connection (its side leaves the
// established state) the write limit after the client last took bytes, not sooner, and no
// later than a look past it with a busy machine's slack (more under AddressSanitizer, where a
// loaded host was seen past 7 s; a server that never cuts it holds it for good); the write
// that waits began long before.
TEST_F(Hostile, AClientThatStopsReadingIsCutTheWriteLimitAfterItLastRead) {
  const auto pages = twoPages(backend);
  ASSERT_EQ(pages.size(), 2u);
  std::string requests;
  for (int i = 0; i < 1000; ++i) requests += pages[i % 2].first + "\r\n";
  RawConnection connection(port(), 4096);
  ASSERT_TRUE(connection.connected());
  sockaddr_in local{};
  socklen_t size = sizeof local;
  ASSERT_EQ(::getsockname(connection.fd(), reinterpret_cast<sockaddr*>(&local), &size), 0);
  const int clientPort = ntohs(local.sin_port);
  ASSERT_TRUE(connection.send(requests));
  RawConnection::End end{};
  const std::string read =
      connection.receiveSteadily(100'000, SIZE_MAX, std::chrono::milliseconds(1500), end);
  const auto lastRead = Clock::now();
  ASSERT_EQ(end, RawConnection::End::TimedOut) << "the server ended the connection of a client still reading";
  ASSERT_GT(read.size(), 100'000u);
  const backend::ConnectionLimits limits;
  const auto latest = lastRead + limits.write + std::chrono::seconds(kUnderAddressSanitizer ? 6 : 2);
  while (serverSideState(port(), clientPort) == TCP_ESTABLISHED && Clock::now() < latest)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // polls the state above
  const auto cut = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastRead);
  EXPECT_NE(serverSideState(port(), clientPort), TCP_ESTABLISHED)
      << "not cut " << cut.count() << " ms after the last read";
  // The last read's time is taken as it has returned: a moment of slack.
  EXPECT_GE(cut, limits.write - std::chrono::milliseconds(100)) << "cut before the write limit";
}

// What a stop may take past its own budget (the grace, the wait for the clients past it) beyond
// a stop with nothing to wait for on the same machine: on a loaded host under a sanitizer, each
// wake-up after the grace (the loops', the lingering sockets' looks, the workers' join, the
// exit) waits for a core. A stop that waits for its clients takes seconds more: the linger time
// (2 s), or what a slow reader's queue holds. Under AddressSanitizer, where the stop also frees
// the megabytes queued for each reader through the sanitizer's allocator, a loaded host was
// seen to take up to 4.5 s in all: there the bound only tells a stop that waits for its
// readers' whole queues, and the plain build's run of the same test keeps the tighter one.
constexpr std::chrono::milliseconds kLoadedStopRoom{kUnderAddressSanitizer ? 4000 : 1000};

// SIGTERM while clients read their answers steadily, only slowly: some wait for answers still
// being written, some for the answers of a connection the server has ended. The server ends in
// time with status 0, by its log no later than a stop with nothing to wait for, plus the stop's
// grace, the time it waits for clients to take the answers sent and a loaded host's room.
TEST_F(Hostile, SigtermEndsTheServerInTimeWhileSlowReadersTakeTheirAnswers) {
  const auto pages = twoPages(backend);
  ASSERT_EQ(pages.size(), 2u);
  const auto idle = idleStop(*backend.fixture);
  ASSERT_TRUE(idle) << backend.fixture->log().toStdString();
  constexpr int kClients = 8;
  std::vector<std::unique_ptr<RawConnection>> clients;
  std::vector<std::thread> readers;
  std::atomic<int> reading{0};
  std::atomic<bool> done{false};
  for (int i = 0; i < kClients; ++i) {
    // Every other client asks to close after its last page, which the server's socket holds.
    const int count = i % 2 == 0 ? 1000 : 200;
    std::string requests;
    for (int n = 0; n < count; ++n)
      requests += pages[n % 2].first + (i % 2 == 1 && n + 1 == count ? "Connection: close\r\n" : "") + "\r\n";
    clients.push_back(std::make_unique<RawConnection>(port(), 4096));
    ASSERT_TRUE(clients.back()->send(requests));
    // Reads on until the server has ended: what its sockets still hold could take long.
    readers.emplace_back([&connection = *clients.back(), &reading, &done] {
      RawConnection::End end = RawConnection::End::TimedOut;
      connection.receiveSteadily(100'000, SIZE_MAX, std::chrono::milliseconds(200), end);
      ++reading;
      while (!done && end == RawConnection::End::TimedOut)
        connection.receiveSteadily(100'000, SIZE_MAX, std::chrono::milliseconds(100), end);
    });
  }
  const auto until = Clock::now() + std::chrono::seconds(20);
  while (reading < kClients && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // polls the count above
  const qsizetype stopped = backend.fixture->log().size();
  const bool exited = backend.fixture->stop();
  done = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_TRUE(exited) << backend.fixture->log().toStdString();
  const auto took = loggedStop(backend.fixture->log().mid(stopped));
  ASSERT_TRUE(took) << backend.fixture->log().toStdString();
  EXPECT_LE(*took, kStopGrace + backend::kLingerPastTheStop + *idle + kLoadedStopRoom)
      << "with nothing to wait for: " << idle->count() << " ms";
}

// SIGTERM while connections the server ended wait for clients that read none of their answers
// and never stop sending: the server ends in time with status 0, by its log no later than a
// stop with nothing to wait for, plus the stop's grace, the time it waits for clients to take
// the answers sent and a loaded host's room.
TEST_F(Hostile, SigtermEndsTheServerInTimeWhileEndedConnectionsWaitForTheirClients) {
  const auto idle = idleStop(*backend.fixture);
  ASSERT_TRUE(idle) << backend.fixture->log().toStdString();
  constexpr int kClients = 8;
  const qsizetype logged = backend.fixture->log().size();
  std::vector<std::unique_ptr<RawConnection>> clients;
  std::vector<std::thread> senders;
  const std::string more = versionRequests(100);
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<RawConnection>(port(), 4096));
    EXPECT_TRUE(clients.back()->send(versionRequests(60) +
                                     "GET /api/version HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n"));
    senders.emplace_back([&connection = *clients.back(), &more] {
      for (const auto until = Clock::now() + std::chrono::seconds(30);
           Clock::now() < until && connection.send(more);) {
      }
    });
  }
  const auto refused = awaitLoggedAnswers(*backend.fixture, logged, "GET", "/api/version", 400, kClients);
  const qsizetype stopped = backend.fixture->log().size();
  const bool exited = backend.fixture->stop();
  for (std::thread& sender : senders) sender.join();
  ASSERT_EQ(refused.size(), static_cast<std::size_t>(kClients)) << backend.fixture->log().toStdString();
  EXPECT_TRUE(exited) << backend.fixture->log().toStdString();
  const auto took = loggedStop(backend.fixture->log().mid(stopped));
  ASSERT_TRUE(took) << backend.fixture->log().toStdString();
  EXPECT_LE(*took, kStopGrace + backend::kLingerPastTheStop + *idle + kLoadedStopRoom)
      << "with nothing to wait for: " << idle->count() << " ms";
}

// A HEAD gets the head the same request with GET gets, its Content-Length included, and not a
// byte of the body, on every path that answers: a route, a page from a database worker, and
// each refusal of the intake, a head that never came whole included. After the head comes
// the answer to the request pipelined behind it, or the close. Each row is sent both ways on
// connections of its own at once, so the rows wait out the unfinished heads' time together.
TEST_F(Hostile, AHeadIsAnsweredWithTheHeadAGetGetsAndNothingAfterIt) {
  const std::string next = "GET /api/version HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  struct Case {
    const char* name;
    std::string target;
    std::string rest;  // after the request line; `next` follows unless the head never ends
    int status;
  };
  // clang-format off
  const Case cases[] = {
      {"the version",                   "/api/version",           "Host: x\r\n\r\n",                          200},
      {"an unknown address",            "/nope",                  "Host: x\r\n\r\n",                          404},
      {"a page not stored",             "/build.html?id=999999",  "Host: x\r\n\r\n",                          404},
      {"an address that takes POST",    "/api/dbuilds/",          "Host: x\r\n\r\n",                          405},
      {"Host twice",                    "/api/version",           "Host: x\r\nHost: y\r\n\r\n",               400},
      {"a body announced",              "/api/version",           "Host: x\r\nContent-Length: 5\r\n\r\nhello", 400},
      {"a bare LF",                     "/api/version",           "Host: x\nX-A: b\r\n\r\n",                  400},
      {"chunked",                       "/api/version",           "Host: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 411},
      {"a request line over 8 KiB",     "/" + std::string(9000, 'a'), "Host: x\r\n\r\n",                    414},
      {"a header line over 8 KiB",      "/api/version",           "Host: x\r\nX-A: " + std::string(9000, 'a') + "\r\n\r\n", 431},
      {"101 header fields",             "/api/version",           [] { std::string h = "Host: x\r\n"; for (int i = 0; i < 100; ++i) h += "X-" + std::to_string(i) + ": v\r\n"; return h + "\r\n"; }(), 431},
      {"a head that does not come whole in time", "/api/version", "Host: x\r\n",                           408},
  };
  // clang-format on
  std::vector<std::unique_ptr<RawConnection>> gets, heads;
  for (const Case& c : cases) {
    for (auto* connections : {&gets, &heads}) {
      const std::string method = connections == &gets ? "GET " : "HEAD ";
      const bool whole = c.rest.find("\r\n\r\n") != std::string::npos;
      connections->push_back(std::make_unique<RawConnection>(port()));
      connections->back()->send(method + c.target + " HTTP/1.1\r\n" + c.rest + (whole ? next : ""));
    }
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    bool closed = false;
    const std::string got = gets[i]->receiveAll(std::chrono::seconds(20), &closed);
    ASSERT_TRUE(closed);
    EXPECT_EQ(statusOf(got), cases[i].status) << got;
    ASSERT_TRUE(holdsWholeAnswer(got)) << got;
    // The GET's bytes without its first answer's body: its head, then what followed it.
    const std::size_t headEnd = got.find("\r\n\r\n") + 4;
    const std::size_t length = std::strtoul(got.c_str() + got.find("Content-Length: ") + 16, nullptr, 10);
    ASSERT_GT(length, 0u) << got;
    const std::string expected = got.substr(0, headEnd) + got.substr(headEnd + length);
    EXPECT_EQ(heads[i]->receiveAll(std::chrono::seconds(20), &closed), expected);
    EXPECT_TRUE(closed);
  }
}

// Every method of HTTP that a route does not take gets 405 with the route's exact Allow, and
// the connection goes on. A CONNECT's host:port names no address here (404, like any unknown
// path); without its port it is no target (400). A token that is no method stays unreadable.
TEST_F(Hostile, EveryMethodARouteDoesNotTakeGets405WithItsAllow) {
  const std::string next = "GET /api/version HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  const std::pair<const char*, const char*> routes[] = {{"/api/version", "GET, HEAD"},
                                                        {"/api/d-videos", "GET, HEAD"},
                                                        {"/build.html", "GET, HEAD"},
                                                        {"/api/dbuilds/", "POST"}};
  struct Case {
    std::string request;
    int status;
    std::string allow;  // of a 405
    bool kept;
  };
  std::vector<Case> cases;
  for (const auto& [path, allow] : routes) {
    for (const char* method : {"TRACE", "CONNECT", "OPTIONS", "PUT", "DELETE", "PATCH", "GET", "POST"}) {
      if (std::string_view(allow).find(method) != std::string_view::npos) continue;
      cases.push_back({std::string(method) + " " + path + " HTTP/1.1\r\nHost: x\r\n\r\n", 405, allow, true});
    }
  }
  cases.push_back({"CONNECT example.org:443 HTTP/1.1\r\nHost: example.org:443\r\n\r\n", 404, "", true});
  cases.push_back({"CONNECT [::1]:8080 HTTP/1.1\r\nHost: [::1]:8080\r\n\r\n", 404, "", true});
  cases.push_back({"CONNECT example.org HTTP/1.1\r\nHost: example.org\r\n\r\n", 400, "", false});
  cases.push_back({"GET example.org:443 HTTP/1.1\r\nHost: example.org:443\r\n\r\n", 400, "", false});
  cases.push_back({"TRACK /api/version HTTP/1.1\r\nHost: x\r\n\r\n", 400, "", false});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.substr(0, c.request.find('\r')));
    const std::string answers = answersTo(c.request, next);
    const std::vector<std::string> heads = answerHeads(answers);
    ASSERT_EQ(heads.size(), c.kept ? 2u : 1u) << answers;
    EXPECT_EQ(statusOf(heads[0]), c.status) << answers;
    const std::size_t allow = heads[0].find("\r\nAllow: ");
    EXPECT_EQ(allow == std::string::npos
                  ? ""
                  : heads[0].substr(allow + 9, heads[0].find('\r', allow + 2) - allow - 9),
              c.allow)
        << answers;
  }
}

TEST_F(Hostile, AChunkedBodyOverTheCapIsNeitherReadNorStored) {
  RawConnection connection(port());
  const std::string chunk(64 * 1024, 'x');
  std::string body;
  for (int i = 0; i < 16; ++i) body += "10000\r\n" + chunk + "\r\n";
  connection.send("POST /api/dbuilds/ HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n" + auth() +
                  "\r\n" + body + "0\r\n\r\n");
  EXPECT_EQ(statusOf(connection.receiveAll(std::chrono::seconds(10))), 411);
  EXPECT_TRUE(backend.storage()->allBuilds().empty());
}

TEST_F(Hostile, ALargeBodyWithoutATokenLeavesTheServersMemoryFlat) {
  const qint64 pid = backend.fixture->processId();
  // Warm up: one ordinary request.
  ASSERT_TRUE(backend.client().Get("/api/version"));
  const long before = peakResidentKiB(pid);
  ASSERT_GT(before, 0);
  for (const std::string framing : {"Content-Length: 314572800\r\n", "Transfer-Encoding: chunked\r\n"}) {
    RawConnection connection(port());
    ASSERT_TRUE(connection.send("POST /api/dbuilds/ HTTP/1.1\r\nHost: x\r\n" + framing + "\r\n"));
    // Until the server has closed the connection, or 50 MB.
    const std::string megabyte(1024 * 1024, '[');
    for (int i = 0; i < 50 && connection.send(megabyte); ++i) {
    }
    EXPECT_EQ(statusOf(connection.receiveAll(std::chrono::seconds(10))), 401);
  }
  EXPECT_LT(peakResidentKiB(pid) - before, 4 * 1024) << "peak resident KiB before: " << before;
}

// Idle connections (nothing sent) and slow ones (a head that grows by a byte every
// `every`, from a thread of their own until stopDribbling()).
class SlowAndIdle {
 public:
  SlowAndIdle(int port, int idle, int slow, std::chrono::milliseconds every) {
    for (int i = 0; i < idle; ++i) this->idle.push_back(std::make_unique<RawConnection>(port));
    for (int i = 0; i < slow; ++i) {
      this->slow.push_back(std::make_unique<RawConnection>(port));
      this->slow.back()->send("POST /api/dbuilds/ HTTP/1.1\r\n");
    }
    dribbler_ = std::thread([this, every] {
      while (!done_) {
        for (auto& c : this->slow) c->send("X");
        std::this_thread::sleep_for(every);
      }
    });
  }
  ~SlowAndIdle() { stopDribbling(); }
  void stopDribbling() {
    done_ = true;
    if (dribbler_.joinable()) dribbler_.join();
  }
  bool allConnected() const {
    return std::all_of(idle.begin(), idle.end(), [](const auto& c) { return c->connected(); }) &&
           std::all_of(slow.begin(), slow.end(), [](const auto& c) { return c->connected(); });
  }

  std::vector<std::unique_ptr<RawConnection>> idle, slow;

 private:
  std::atomic<bool> done_{false};
  std::thread dribbler_;
};

// The server takes every connection of the crowd, then answers each other request within a
// second of its first byte by its own log; the client only waits for the answer.
TEST_F(Hostile, IdleAndSlowConnectionsDoNotHoldUpAnotherClient) {
  SlowAndIdle crowd(port(), 32, 16, std::chrono::milliseconds(200));
  ASSERT_TRUE(crowd.allConnected());
  ASSERT_TRUE(waitUntilServerHasRead(port(), 48, std::chrono::seconds(20)));
  const qsizetype logged = backend.fixture->log().size();
  for (int i = 0; i < 5; ++i) {
    const auto res = backend.client().Get("/api/version");
    ASSERT_TRUE(res) << "request " << i << ": " << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
  }
  const auto versions = awaitLoggedAnswers(*backend.fixture, logged, "GET", "/api/version", 200, 5);
  EXPECT_EQ(versions.size(), 5u) << backend.fixture->log().toStdString();
  EXPECT_LT(slowest(versions), std::chrono::seconds(1)) << backend.fixture->log().toStdString();
  crowd.stopDribbling();
  // An idle connection is closed after a short while, a slow request at its deadline.
  bool closed = false;
  crowd.idle.front()->receiveAll(std::chrono::seconds(5), &closed);
  EXPECT_TRUE(closed);
  EXPECT_EQ(statusOf(crowd.slow.front()->receiveAll(std::chrono::seconds(8), &closed)), 408);
  EXPECT_TRUE(closed);
}

// Requests still arriving are dropped at once: the stop waits no longer than its grace, by the
// server's log, beyond what a stop with nothing to wait for takes on the same machine and a
// loaded host's room (waiting for those requests would take their time, 5 s).
TEST_F(Hostile, SigtermEndsTheServerInTimeUnderSlowConnections) {
  const auto idle = idleStop(*backend.fixture);
  ASSERT_TRUE(idle) << backend.fixture->log().toStdString();
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 16; ++i) {
    slow.push_back(std::make_unique<RawConnection>(port()));
    slow.back()->send("POST /api/dbuilds/ HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n" + auth() + "\r\n{");
  }
  for (int i = 0; i < 8; ++i) slow.push_back(std::make_unique<RawConnection>(port()));
  ASSERT_TRUE(waitUntilServerHasRead(port(), static_cast<int>(slow.size()), std::chrono::seconds(10)));
  const qsizetype logged = backend.fixture->log().size();
  EXPECT_TRUE(backend.fixture->stop()) << backend.fixture->log().toStdString();
  const auto took = loggedStop(backend.fixture->log().mid(logged));
  ASSERT_TRUE(took) << backend.fixture->log().toStdString();
  EXPECT_LE(*took, kStopGrace + *idle + kLoadedStopRoom)
      << "with nothing to wait for: " << idle->count() << " ms";
}

// SIGTERM while answers are stuck on their way to clients that take only a trickle, each with
// more requests queued behind it; the first answer of each came from a database worker. The
// server ends cleanly, whatever handlers were still queued when its loops stopped (under
// AddressSanitizer, scripts/test.sh, a fault there ends it with an error).
TEST_F(Hostile, SigtermWhileAnswersAreStillBeingWrittenAndQueuedEndsCleanly) {
  constexpr int kClients = 8;
  std::vector<std::string> pipelined;
  for (int i = 0; i < kClients; ++i) {
    const auto shared = backend.client().Post("/api/dbuilds/", backend.bearer(), shareBody(defaultBuild()),
                                              "application/json");
    ASSERT_TRUE(shared && shared->status == 200);
    // More answers than the server's socket takes, and more requests than it reads at once.
    const std::string page =
        "GET /build.html?id=" + nlohmann::json::parse(shared->body)["data"]["id"].dump() +
        " HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(200, 'a') + "\r\n\r\n";
    pipelined.emplace_back();
    for (int request = 0; request < 900; ++request) pipelined.back() += page;
  }
  std::vector<std::unique_ptr<RawConnection>> clients;
  for (const std::string& requests : pipelined) {
    clients.push_back(std::make_unique<RawConnection>(port(), 4096));
    ASSERT_TRUE(clients.back()->send(requests));
  }
  // Each client takes what its 4 KiB buffer holds every half second: its system acknowledges
  // bytes, so the write limit (5 s) never cuts a connection while the others fill up, however
  // long that takes, and the megabytes queued in the server's socket stay there.
  // A lookup below that cannot be made ends the test: the thread is stopped and joined then.
  std::jthread trickle([&](const std::stop_token& trickling) {
    while (!trickling.stop_requested()) {
      for (const auto& client : clients) {
        char bytes[4096];
        (void)::recv(client->fd(), bytes, sizeof bytes, MSG_DONTWAIT);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the trickle's pace
    }
  });
  // Every connection's answers wait for its client, its next requests behind them: the
  // server's sockets hold both, and it has answered nothing more for a while (a server still
  // filling its send buffers would finish its writes at the stop, and no handler would be left
  // queued).
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  bool stuck = false;
  for (qsizetype logged = -1; !stuck && Clock::now() < deadline;) {
    const qsizetype now = backend.fixture->log().size();
    stuck = serverSockets(port()).stuck >= kClients && now == logged;
    logged = now;
    if (!stuck) std::this_thread::sleep_for(std::chrono::milliseconds(250));  // polls the condition above
  }
  const bool exited = stuck && backend.fixture->stop();
  trickle.request_stop();
  trickle.join();
  ASSERT_TRUE(stuck) << "the answers were not stuck";
  EXPECT_TRUE(exited) << backend.fixture->log().toStdString();
  EXPECT_FALSE(backend.fixture->log().contains("Sanitizer")) << backend.fixture->log().toStdString();
}

// Clients connect and send whole requests while the server is frozen (SIGSTOP), so none of
// them has been taken or read when SIGTERM comes with the server's resumption: each is still
// answered before its connection closes, served or 503 as the server stops, and the server
// exits with status 0.
TEST_F(Hostile, SigtermAnswersRequestsThatArrivedWholeBeforeTheServerTookThem) {
  constexpr int kClients = 200;
  const qint64 server = backend.fixture->processId();
  ASSERT_EQ(::kill(static_cast<pid_t>(server), SIGSTOP), 0);
  std::vector<std::unique_ptr<RawConnection>> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.push_back(std::make_unique<RawConnection>(port()));
    EXPECT_TRUE(clients.back()->send("GET /api/version HTTP/1.1\r\nHost: x\r\n\r\n"));
  }
  ASSERT_EQ(::kill(static_cast<pid_t>(server), SIGTERM), 0);
  ASSERT_EQ(::kill(static_cast<pid_t>(server), SIGCONT), 0);
  EXPECT_TRUE(backend.fixture->stop()) << backend.fixture->log().toStdString();
  int answered = 0;
  for (auto& client : clients) {
    const int status = statusOf(client->receiveAll(std::chrono::seconds(5)));
    answered += status == 200 || status == 503;
  }
  EXPECT_EQ(answered, kClients) << backend.fixture->log().toStdString();
}

// The load tool's client on a kept-alive connection that the server closed at its idle
// limit: it opens a new one instead of counting a failed request.
TEST_F(Hostile, TheLoadToolsClientConnectsAgainAfterTheServerClosedAnIdleConnection) {
  const std::string version = "GET /api/version HTTP/1.1\r\nHost: x\r\n\r\n";
  LeanClient client(port());
  ASSERT_EQ(client.exchange(version).status, 200);
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (serverSockets(port()).held > 0) {
    ASSERT_LT(Clock::now(), deadline) << "the server kept the idle connection";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // polls the condition above
  }
  EXPECT_EQ(client.exchange(version).status, 200);
}

TEST_F(Hostile, ASecondServerOnATakenPortExitsWith2) {
  const QString taken = QString("127.0.0.1:%1").arg(port());
  EXPECT_EQ(2, backend.fixture->runCommand(
                   {"serve", "--listen", taken, "--database", backend.fixture->databasePath() + ".second"}));
  EXPECT_TRUE(backend.fixture->log().contains("address in use")) << backend.fixture->log().toStdString();
  // The first one still answers every request.
  for (int i = 0; i < 10; ++i) {
    const auto res = backend.client().Get("/api/version");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
  }
}

TEST_F(Hostile, ATokenInAQueryNeverReachesTheLog) {
  const std::string token = backend.fixture->token().toStdString();
  for (const std::string& target : {"/api/version?access_token=" + token, "/build.html?id=1&token=" + token,
                                    "/api/dbuilds/?access_token=" + token}) {
    RawConnection connection(port());
    connection.send("POST " + target +
                    " HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    connection.receiveAll(std::chrono::seconds(5));
    const auto res = backend.client().Get(target);
    ASSERT_TRUE(res);
  }
  ASSERT_TRUE(backend.fixture->stop());
  const QString log = backend.fixture->log();
  EXPECT_FALSE(log.contains(QString::fromStdString(token.substr(0, 16)))) << log.toStdString();
  EXPECT_TRUE(log.contains(" GET /api/version 200 ")) << log.toStdString();
  EXPECT_TRUE(log.contains(" POST /api/dbuilds/ 401 ")) << log.toStdString();
}

// The server's thread count, -1 when it cannot be read.
long threadsOf(qint64 pid) {
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("Threads:")) return line.mid(8).trimmed().toLong();
  return -1;
}

// Many more slow and idle clients than the server has threads: they cost no thread, and
// versions, pages and shares are still answered at once.
TEST_F(Hostile, CrowdsOfSlowAndIdleConnectionsKeepNobodyWaiting) {
  if (raiseOpenFileLimit() < 2000) GTEST_SKIP() << "the open-file limit is too low for the crowd";
  const auto stored =
      backend.client().Post("/api/dbuilds/", backend.bearer(), shareBody(defaultBuild()), "application/json");
  ASSERT_TRUE(stored && stored->status == 200);
  const std::string page =
      "/build.html?id=" + std::to_string(nlohmann::json::parse(stored->body)["data"]["id"].get<int>());

  SlowAndIdle crowd(port(), 400, 400, std::chrono::milliseconds(500));
  ASSERT_TRUE(crowd.allConnected());
  ASSERT_TRUE(waitUntilServerHasRead(port(), 800, std::chrono::seconds(20)));
  EXPECT_LT(threadsOf(backend.fixture->processId()), 64);
  // Each answered within a second of its first byte by the server's log; the client only
  // waits for it.
  const qsizetype logged = backend.fixture->log().size();
  httplib::Client client = backend.client();
  for (int i = 0; i < 10; ++i) {
    for (const bool share : {false, true}) {
      for (const std::string& path : {std::string("/api/version"), page}) {
        SCOPED_TRACE(share ? "share" : path);
        const auto res = share ? client.Post("/api/dbuilds/", backend.bearer(), shareBody(defaultBuild()),
                                             "application/json")
                               : client.Get(path);
        ASSERT_TRUE(res) << httplib::to_string(res.error());
        EXPECT_EQ(res->status, 200);
        if (share) break;
      }
    }
  }
  for (const auto& [method, path] :
       {std::pair{"GET", "/api/version"}, {"GET", "/build.html"}, {"POST", "/api/dbuilds/"}}) {
    SCOPED_TRACE(path);
    const auto answered = awaitLoggedAnswers(*backend.fixture, logged, method, path, 200, 10);
    EXPECT_EQ(answered.size(), 10u) << backend.fixture->log().toStdString();
    EXPECT_LT(slowest(answered), std::chrono::seconds(1)) << backend.fixture->log().toStdString();
  }
}

// The second of a burst is the server's to keep, as its log says; how soon a loaded machine
// lets the clients run afterwards is not.
int lateAnswers(const QString& log) {
  const auto answers = loggedAnswers(log);
  return static_cast<int>(std::count_if(answers.begin(), answers.end(), [](const LoggedAnswer& a) {
    return a.took >= std::chrono::seconds(1);
  }));
}

// 600 connections are far below the server's limit: each one is served, none refused busy.
TEST_F(Hostile, EveryClientOfABurstIsAnsweredWithinASecond) {
  if (raiseOpenFileLimit() < 2000) GTEST_SKIP() << "the open-file limit is too low for the burst";
  const auto answers = burst(port(), 600, "GET /api/version HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
                             std::chrono::seconds(60));
  EXPECT_EQ(
      std::count_if(answers.begin(), answers.end(), [](const TimedAnswer& a) { return a.status == 200; }),
      600);
  ASSERT_TRUE(backend.fixture->stop());
  const QString log = backend.fixture->log();
  EXPECT_EQ(loggedAnswers(log).size(), 600u) << log.toStdString();
  EXPECT_EQ(lateAnswers(log), 0) << log.toStdString();
}

// Started with an open-file limit (soft and hard) of `files`; gives its port, 0 when it
// did not come up.
int startWithOpenFileLimit(QProcess& server, const QString& database, int files) {
  server.setProcessChannelMode(QProcess::SeparateChannels);
  server.start(
      "/bin/sh",
      {"-c", QString("ulimit -n %1 && exec \"$0\" serve --listen 127.0.0.1:0 --database \"$1\"").arg(files),
       QStringLiteral(QM_BACKEND_PROGRAM), database});
  QByteArray out;
  while (!out.contains('\n') && server.waitForReadyRead(10000)) out += server.readAllStandardOutput();
  return out.startsWith("listening on 127.0.0.1:") ? out.mid(out.lastIndexOf(':') + 1).trimmed().toInt() : 0;
}

// With fewer open files than its connections need the server says so at start, holds what
// it can, and answers every other client 503 at once.
TEST(OpenFileLimit, TooLowIsSaidAtStartAndConnectionsBeyondItAreAnswered503) {
  raiseOpenFileLimit();
  QTemporaryDir dir;
  QProcess server;
  const int port = startWithOpenFileLimit(server, dir.filePath("backend.sqlite"), 512);
  ASSERT_GT(port, 0) << server.readAllStandardError().toStdString();
  const auto answers = burst(port, 600, "GET /api/version HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
                             std::chrono::seconds(60));
  int busy = 0;
  for (const TimedAnswer& answer : answers) {
    EXPECT_TRUE(answer.status == 200 || answer.status == 503) << answer.status;
    busy += answer.status == 503;
  }
  EXPECT_GT(busy, 0);
  server.terminate();
  ASSERT_TRUE(server.waitForFinished(5000));
  const QString log = QString::fromUtf8(server.readAllStandardError());
  EXPECT_TRUE(log.contains("open-file limit of 512")) << log.toStdString();
  EXPECT_EQ(loggedAnswers(log).size(), 600u) << log.toStdString();
  EXPECT_EQ(lateAnswers(log), 0) << log.toStdString();
}

// Beyond the connections its open files allow, a HEAD that came with its connection is
// answered 503 with the head alone. The server is held (SIGSTOP) while the clients connect and
// send, so each request is there when its connection is taken; it then takes them all at once,
// and the ones its first loop holds outnumber the 14 connections that 270 open files leave.
TEST(OpenFileLimit, AHeadBeyondTheConnectionLimitIsAnsweredWithTheHeadAlone) {
  raiseOpenFileLimit();
  QTemporaryDir dir;
  QProcess server;
  const int port = startWithOpenFileLimit(server, dir.filePath("backend.sqlite"), 270);
  ASSERT_GT(port, 0) << server.readAllStandardError().toStdString();
  const auto pid = static_cast<pid_t>(server.processId());
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  std::vector<std::unique_ptr<RawConnection>> clients;
  for (int i = 0; i < 100; ++i) {  // within the listen queue of any kernel (128 at the least)
    clients.push_back(std::make_unique<RawConnection>(port));
    EXPECT_TRUE(clients.back()->send("HEAD /api/version HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
  }
  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  int busy = 0;
  for (auto& client : clients) {
    bool closed = false;
    const std::string answer = client->receiveAll(std::chrono::seconds(10), &closed);
    EXPECT_TRUE(closed);
    const int status = statusOf(answer);
    EXPECT_TRUE(status == 200 || status == 503) << answer;
    busy += status == 503;
    EXPECT_EQ(answer.find("\r\n\r\n") + 4, answer.size()) << "bytes after the head: " << answer;
  }
  EXPECT_GT(busy, 0);
  server.terminate();
  EXPECT_TRUE(server.waitForFinished(5000));
}

// Beyond the connection limit the 503 waits for the request's first bytes: a HEAD gets the
// head alone, its Content-Length included, whenever its bytes come (with the connect, once the
// server has taken the connection, in pieces after an empty line), and a GET the whole answer.
// The server holds the 14 connections that 270 open files leave, kept busy for as long as the
// case runs, so every client of the case is over the limit.
struct OverLimitCase {
  std::string name;
  std::vector<std::string> pieces;  // each sent once the server has read the one before
  bool afterTaken = false;          // the first once the server has taken the connection
  int clients = 1;
};

void PrintTo(const OverLimitCase& c, std::ostream* out) {
  *out << c.name;
}

class OverTheConnectionLimit : public ::testing::TestWithParam<OverLimitCase> {};

// Connections that hold the server's slots for as long as the test needs them, whatever the
// machine's pace: each always has a request begun, which a thread of their own finishes, with
// the next one begun behind it, every half second and takes its answer. Neither the request's
// time (5 s) nor the idle one (2 s) runs out, and 1,000 requests take minutes.
class BusyConnections {
 public:
  BusyConnections(int port, int count) {
    for (int i = 0; i < count; ++i) {
      connections_.push_back(std::make_unique<RawConnection>(port));
      held_ = connections_.back()->send(begun_) && held_;
    }
    keeper_ = std::thread([this] {
      while (!done_) {
        for (auto& c : connections_) {
          const bool served =
              c->send(rest_ + begun_) && statusOf(c->receiveAnswer(std::chrono::seconds(5))) == 200;
          held_ = held_ && served;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the requests' pace
      }
    });
  }
  ~BusyConnections() {
    done_ = true;
    keeper_.join();
  }
  // Whether every connection has been served without a break so far.
  bool held() const { return held_; }

 private:
  const std::string begun_ = "GET /api/version HTTP/1.1\r\n", rest_ = "Host: x\r\n\r\n";
  std::vector<std::unique_ptr<RawConnection>> connections_;
  std::atomic<bool> held_{true}, done_{false};
  std::thread keeper_;
};

// Sends `pieces` on a new connection as the case says and gives what the server sends until it
// closes; empty when it closed the connection unanswered as its wait for the request ran out,
// which a client the machine held up longer than that meets.
std::string overLimitAnswer(int port, const OverLimitCase& c, bool& timely) {
  const auto waitFor = [&](const RawConnection& connection, auto ready) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!ready(serverSideOf(port, connection.fd())) && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));  // polls the kernel's table
  };
  const auto connected = Clock::now();
  RawConnection connection(port);
  EXPECT_TRUE(connection.connected());
  if (c.afterTaken) waitFor(connection, [](const ServerSide& side) { return side.taken; });
  for (std::size_t i = 0; i < c.pieces.size(); ++i) {
    if (i > 0) waitFor(connection, [](const ServerSide& side) { return side.unread == 0; });
    connection.send(c.pieces[i]);
  }
  bool closed = false;
  const std::string answer = connection.receiveAll(std::chrono::seconds(10), &closed);
  EXPECT_TRUE(closed) << answer;
  timely = !answer.empty() || Clock::now() - connected < qm::backend::ConnectionLimits{}.overLimitWait;
  return answer;
}

TEST_P(OverTheConnectionLimit, AHeadGetsTheHeadAloneAndAGetTheWholeAnswer) {
  const OverLimitCase& c = GetParam();
  raiseOpenFileLimit();
  QTemporaryDir dir;
  QProcess server;
  const int port = startWithOpenFileLimit(server, dir.filePath("backend.sqlite"), 270);
  ASSERT_GT(port, 0) << server.readAllStandardError().toStdString();
  const int held = static_cast<int>(qm::backend::connectionsWithin(270));
  BusyConnections holding(port, held);
  ASSERT_TRUE(waitUntilServerHasRead(port, held, std::chrono::seconds(10)));
  ASSERT_TRUE(holding.held());
  const bool head =
      std::accumulate(c.pieces.begin(), c.pieces.end(), std::string()).find("HEAD ") != std::string::npos;
  for (int i = 0; i < c.clients; ++i) {
    std::string answer;
    bool timely = false;
    for (int attempt = 0; attempt < 3 && !timely; ++attempt) answer = overLimitAnswer(port, c, timely);
    ASSERT_EQ(statusOf(answer), 503) << answer;
    const std::size_t headEnd = answer.find("\r\n\r\n") + 4;
    const std::size_t length = answer.find("\r\nContent-Length: ");
    ASSERT_NE(length, std::string::npos) << answer;
    const std::size_t bodyLength = std::strtoul(answer.c_str() + length + 18, nullptr, 10);
    EXPECT_GT(bodyLength, 0u) << answer;
    EXPECT_EQ(answer.size(), headEnd + (head ? 0 : bodyLength)) << answer;
    EXPECT_EQ(answer.find("the server is busy") != std::string::npos, !head) << answer;
  }
  EXPECT_TRUE(holding.held()) << "a connection that held a slot was ended";
  server.terminate();
  EXPECT_TRUE(server.waitForFinished(5000));
}

const std::string kHeadRequest = "HEAD /api/version HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
const std::string kGetRequest = "GET /api/version HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
INSTANTIATE_TEST_SUITE_P(
    OpenFileLimit, OverTheConnectionLimit,
    ::testing::Values(OverLimitCase{"HeadSentAtOnce", {kHeadRequest}, false, 10},
                      OverLimitCase{"HeadSentOnceTheConnectionWasTaken", {kHeadRequest}, true, 3},
                      OverLimitCase{"HeadInPiecesAfterAnEmptyLine",
                                    {"\r", "\nHE", "AD /api/version HTTP/1.1\r\nHost: x\r\n\r\n"},
                                    true},
                      OverLimitCase{"GetSentAtOnce", {kGetRequest}, false, 10},
                      OverLimitCase{"GetSentOnceTheConnectionWasTaken", {kGetRequest}, true, 3}),
    [](const auto& info) { return info.param.name; });

TEST(OpenFileLimit, TheSoftLimitIsRaisedToTheHardOne) {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  if (limit.rlim_max <= 1024) GTEST_SKIP() << "the hard open-file limit is 1024 or lower";
  QTemporaryDir dir;
  QProcess server;
  server.start("/bin/sh",
               {"-c", "ulimit -Sn 1024 && exec \"$0\" serve --listen 127.0.0.1:0 --database \"$1\"",
                QStringLiteral(QM_BACKEND_PROGRAM), dir.filePath("backend.sqlite")});
  ASSERT_TRUE(server.waitForReadyRead(10000));
  QFile limits(QString("/proc/%1/limits").arg(server.processId()));
  ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
  const QByteArray text = limits.readAll();
  const QByteArray line = text.mid(text.indexOf("Max open files"), 80).simplified();
  const QList<QByteArray> words = line.split(' ');
  ASSERT_GE(words.size(), 5) << line.toStdString();
  EXPECT_EQ(words[3], words[4]) << line.toStdString();
  server.terminate();
  server.waitForFinished(5000);
}

// Targets in absolute form are read as their path and query.
TEST_F(Hostile, AnAbsoluteFormTargetIsReadAsItsPath) {
  const std::string host = "http://127.0.0.1:" + std::to_string(port());
  const auto shared =
      backend.client().Post("/api/dbuilds/", backend.bearer(), shareBody(defaultBuild()), "application/json");
  ASSERT_TRUE(shared && shared->status == 200);
  const std::string id = std::to_string(nlohmann::json::parse(shared->body)["data"]["id"].get<int>());
  const std::pair<std::string, std::string> cases[] = {
      {"GET " + host + "/api/version", "\"version\""},
      {"GET HTTPS://example.org/build.html?id=" + id, "Shared build " + id},
      {"GET http://example.org/api/d-videos?populate=*", "{\"data\":[]}"},
  };
  for (const auto& [line, expected] : cases) {
    SCOPED_TRACE(line);
    RawConnection connection(port());
    connection.send(line + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    const std::string answer = connection.receiveAll(std::chrono::seconds(5));
    EXPECT_EQ(statusOf(answer), 200) << answer;
    EXPECT_NE(answer.find(expected), std::string::npos) << answer;
  }
  RawConnection connection(port());
  connection.send("GET //127.0.0.1/api/version HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(statusOf(connection.receiveAll(std::chrono::seconds(5))), 404);
}

// Right after a page answered from the database, the connection's next request is taken,
// whatever it is and however it arrives; a last request that closes the connection ends
// each exchange. Each case opens a page not read before: a page read once is answered from
// memory, on the loop.
TEST_F(Hostile, TheRequestAfterADatabaseAnswerIsTakenWhateverItIs) {
  const auto pageNotReadYet = [this] {
    const auto shared = backend.client().Post("/api/dbuilds/", backend.bearer(), shareBody(defaultBuild()),
                                              "application/json");
    if (!shared || shared->status != 200) return std::string();
    const std::string id = std::to_string(nlohmann::json::parse(shared->body)["data"]["id"].get<int>());
    return "GET /build.html?id=" + id + " HTTP/1.1\r\nHost: x\r\n\r\n";
  };
  const std::string last = "GET /api/version HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  struct Case {
    const char* name;
    std::vector<std::string> pieces;  // sent 50 ms apart, the closing request after them
    std::vector<int> statuses;        // of every answer after the first page's
    bool handedOver;                  // a page must be taken by the worker of the page before it
  };
  // The pieces of each case ask for the same page as the request before them, but for two
  // pages sent together: they ask for a page not read yet, so the first goes to a worker,
  // which finds the second there as it answers, whatever the client's pace.
  const auto casesFor = [&last](const std::string& page, const std::string& another) -> std::vector<Case> {
    return {
        {"another page", {page, last}, {200, 200}, false},
        {"two pages in one write", {another + another + last}, {200, 200, 200}, true},
        {"a page in two pieces", {page.substr(0, 12), page.substr(12) + last}, {200, 200}, false},
        {"the version", {"GET /api/version HTTP/1.1\r\nHost: x\r\n\r\n", last}, {200, 200}, false},
        {"a header line over the limit",
         {"GET /api/version HTTP/1.1\r\nHost: x\r\nX: " + std::string(9000, 'a') + "\r\n\r\n"},
         {431},
         false},
    };
  };
  const std::size_t rows = casesFor(last, last).size();  // any request stands in for the pages here
  for (std::size_t row = 0; row < rows; ++row) {
    const std::string page = pageNotReadYet(), another = pageNotReadYet();
    ASSERT_FALSE(page.empty() || another.empty());
    const Case c = casesFor(page, another)[row];
    SCOPED_TRACE(c.name);
    const qsizetype logged = backend.fixture->log().size();
    RawConnection connection(port());
    connection.send(page);
    ASSERT_EQ(statusOf(connection.receiveAnswer(std::chrono::seconds(5))), 200);
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      // Paced on purpose: the pieces arrive apart, after the worker's moment of waiting.
      if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      connection.send(c.pieces[i]);
    }
    bool closed = false;
    const std::string answers = connection.receiveAll(std::chrono::seconds(5), &closed);
    EXPECT_TRUE(closed);
    std::vector<int> statuses;
    for (std::size_t at = answers.find("HTTP/1.1 "); at != std::string::npos;
         at = answers.find("HTTP/1.1 ", at + 1))
      statuses.push_back(statusOf(std::string_view(answers).substr(at)));
    EXPECT_EQ(statuses, c.statuses) << answers;
    // Each answer's line is written once it has gone out: waited for (the first page's and
    // the two sent together), as the client may hold every answer first.
    if (c.handedOver) {
      const auto pages = awaitLoggedAnswers(*backend.fixture, logged, "GET", "/build.html", 200, 3);
      EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [](const LoggedAnswer& a) { return a.handedOver; }))
          << backend.fixture->log().mid(logged).toStdString();
    }
  }
}

// Shares of different builds sent back to back in one write: each answer is its own
// request's, whichever thread took it.
TEST_F(Hostile, PipelinedSharesAreEachAnsweredWithTheirOwnBuild) {
  constexpr int kShares = 6;
  std::string requests;
  std::vector<std::string> builds;
  for (int i = 0; i < kShares; ++i) {
    builds.push_back(withMember("kazuhaem", std::to_string(100 + i)));
    const std::string body = shareBody(builds.back());
    requests += "POST /api/dbuilds/ HTTP/1.1\r\nHost: x\r\n" + auth() +
                "Content-Length: " + std::to_string(body.size()) + "\r\n" +
                (i + 1 == kShares ? "Connection: close\r\n" : "") + "\r\n" + body;
  }
  RawConnection connection(port());
  connection.send(requests);
  bool closed = false;
  const std::string answers = connection.receiveAll(std::chrono::seconds(10), &closed);
  EXPECT_TRUE(closed);
  const auto storage = backend.storage();
  std::string_view rest = answers;
  for (int i = 0; i < kShares; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(holdsWholeAnswer(rest)) << answers;
    ASSERT_EQ(statusOf(rest), 200) << answers;
    const std::size_t headEnd = rest.find("\r\n\r\n") + 4;
    const std::size_t length = std::strtoul(rest.data() + rest.find("Content-Length: ") + 16, nullptr, 10);
    const auto id = nlohmann::json::parse(rest.substr(headEnd, length))["data"]["id"].get<std::int64_t>();
    rest.remove_prefix(headEnd + length);
    const auto stored = storage->build(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->buildinfo, builds[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(storage->allBuilds().size(), static_cast<std::size_t>(kShares));
}

// Every limit of the intake just under, exactly at and just over it, sent in one write and
// trickled, with the status and message the README gives.
struct LimitCase {
  std::string name;
  std::function<std::string(const std::string& authorization)> request;
  int status;           // 0: the connection is closed without an answer
  std::string message;  // the refusal's "error"
  int pieces = 1;       // sent evenly over `spread`
  std::chrono::milliseconds spread{0};
  bool withoutLastByte = false;  // all but the last byte, then the answer waited for
  // An answered request first, then this pause; with `idleUntilClosed`, no pause: the
  // server's close is waited for and nothing more is sent.
  std::chrono::milliseconds idleBefore{-1};
  bool idleUntilClosed = false;
  // The least time from the request's first byte sent (or, after an answered request, from
  // that one sent) to the answer or the close that the README's limit allows.
  std::chrono::milliseconds notBefore{0};
};

std::string versionRequest(const std::string& fields = "") {
  return "GET /api/version HTTP/1.1\r\nHost: x\r\n" + fields + "\r\n";
}

std::vector<LimitCase> limitCases() {
  struct Limit {
    const char* name;
    const char* unit;
    std::size_t limit;
    std::function<std::string(std::size_t size, const std::string& authorization)> request;
    int status;
    std::string message;
  };
  const Limit limits[] = {
      {"RequestLine", "Bytes", 8192,
       [](std::size_t size, const std::string&) {
         const std::string start = "GET /api/version?q=", end = " HTTP/1.1";
         return start + std::string(size - start.size() - end.size(), 'a') + end + "\r\nHost: x\r\n\r\n";
       },
       414, "the request line is longer than 8 KiB"},
      {"HeaderLine", "Bytes", 8192,
       [](std::size_t size, const std::string&) {
         return versionRequest("X-Pad: " + std::string(size - 7, 'a') + "\r\n");
       },
       431, "a header line is longer than 8 KiB"},
      {"Head", "Bytes", 16 * 1024,
       [](std::size_t size, const std::string&) {
         // Three header lines share what the request line, Host and the empty line leave.
         const std::size_t rest = size - versionRequest().size();
         std::string fields;
         for (std::size_t i = 0; i < 3; ++i)
           fields +=
               "X-Pad" + std::to_string(i) + ": " + std::string(rest / 3 + (i < rest % 3) - 10, 'a') + "\r\n";
         return versionRequest(fields);
       },
       431, "the request head is larger than 16 KiB"},
      {"HeaderFields", "", 100,
       [](std::size_t count, const std::string&) {
         std::string fields;
         for (std::size_t i = 1; i < count; ++i) fields += "X-" + std::to_string(i) + ": v\r\n";
         return versionRequest(fields);
       },
       431, "the request has more than 100 header fields"},
      {"Body", "Bytes", 64 * 1024,
       [](std::size_t size, const std::string& authorization) {
         std::string body = shareBody(defaultBuild());
         body.insert(1, size - body.size(), ' ');
         return "POST /api/dbuilds/ HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" +
                authorization + "Content-Length: " + std::to_string(size) + "\r\n\r\n" + body;
       },
       413, "the body is larger than 64 KiB"},
  };
  std::vector<LimitCase> cases;
  // A head that never ends: refused at its 16,385th byte, not left waiting for its end.
  for (const bool trickled : {false, true}) {
    LimitCase c{std::string("HeadUnended16385Bytes") + (trickled ? "Trickled" : "InOneWrite"),
                [](const std::string&) {
                  std::string head = "GET /api/version HTTP/1.1\r\nHost: x\r\n";
                  for (int i = 0; head.size() < 16385; ++i)
                    head += "X-Pad" + std::to_string(i) + ": " + std::string(6000, 'a') + "\r\n";
                  return head.substr(0, 16385);
                },
                431, "the request head is larger than 16 KiB"};
    if (trickled) c.pieces = 40, c.spread = std::chrono::milliseconds(400);
    cases.push_back(std::move(c));
  }
  for (const Limit& limit : limits) {
    for (const std::size_t size : {limit.limit - 1, limit.limit, limit.limit + 1}) {
      for (const bool trickled : {false, true}) {
        LimitCase c{std::string(limit.name) + std::to_string(size) + limit.unit +
                        (trickled ? "Trickled" : "InOneWrite"),
                    [request = limit.request, size](const std::string& a) { return request(size, a); },
                    size > limit.limit ? limit.status : 200, size > limit.limit ? limit.message : ""};
        if (trickled) c.pieces = 40, c.spread = std::chrono::milliseconds(400);
        cases.push_back(std::move(c));
      }
    }
  }
  using std::chrono::milliseconds;
  const auto version = [](const std::string&) { return versionRequest(); };
  const auto share = [](const std::string& authorization) {
    const std::string body = shareBody(defaultBuild());
    return "POST /api/dbuilds/ HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" + authorization +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  };
  const std::string late = "the request did not arrive in time";
  // Paced to end a second before the limit, so a slow machine still has time to spare.
  cases.push_back({"RequestWholeWithin4000ms", version, 200, "", 10, milliseconds(4000)});
  cases.push_back({"RequestHeadUnfinished", version, 408, late, 1, {}, true, {}, false, milliseconds(5000)});
  cases.push_back({"ShareWholeWithin4000ms", share, 200, "", 10, milliseconds(4000)});
  cases.push_back({"ShareBodyUnfinished", share, 408, late, 1, {}, true, {}, false, milliseconds(5000)});
  cases.push_back({"NextRequestAfter1000msIdle", version, 200, "", 1, {}, false, milliseconds(1000)});
  cases.push_back(
      {"IdleConnectionClosed", version, 0, "", 1, {}, false, milliseconds(0), true, milliseconds(2000)});
  return cases;
}

class IntakeLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(IntakeLimits, AreAnsweredWithTheReadmesStatusAndMessage) {
  const LimitCase& c = GetParam();
  Backend backend(Db::Sqlite);
  ASSERT_TRUE(backend.fixture->start()) << backend.fixture->error().toStdString();
  RawConnection connection(backend.fixture->port());
  auto firstByteSent = Clock::now();
  if (c.idleBefore.count() >= 0) {
    ASSERT_TRUE(connection.send(versionRequest()));
    ASSERT_EQ(statusOf(connection.receiveAnswer(std::chrono::seconds(5))), 200);
    // Paced on purpose: a pause shorter than the idle limit, measured from the answer.
    std::this_thread::sleep_for(c.idleBefore);
  }
  const std::string request =
      c.request("Authorization: Bearer " + backend.fixture->token().toStdString() + "\r\n");
  if (c.withoutLastByte) {
    connection.send(std::string_view(request).substr(0, request.size() - 1));
  } else if (!c.idleUntilClosed) {
    // Pieces that cut lines anywhere, paced on purpose; a refused request stops the sending.
    bool open = true;
    for (int i = 0; i < c.pieces && open; ++i) {
      if (i > 0) std::this_thread::sleep_for(c.spread / (c.pieces - 1));
      const std::size_t from = request.size() * i / c.pieces, to = request.size() * (i + 1) / c.pieces;
      if (i == 0 && c.idleBefore.count() < 0) firstByteSent = Clock::now();
      open = connection.send(std::string_view(request).substr(from, to - from));
    }
  }
  bool closed = false;
  const std::string answer = c.status == 200 ? connection.receiveAnswer(std::chrono::seconds(10))
                                             : connection.receiveAll(std::chrono::seconds(10), &closed);
  EXPECT_GE(Clock::now() - firstByteSent, c.notBefore);
  if (c.status == 0) {
    EXPECT_EQ(answer, "");
    EXPECT_TRUE(closed);
    return;
  }
  ASSERT_EQ(statusOf(answer), c.status) << answer.substr(0, 400);
  if (c.status != 200) {
    EXPECT_TRUE(closed);
    const auto body = nlohmann::json::parse(answer.substr(answer.find("\r\n\r\n") + 4), nullptr, false);
    EXPECT_EQ(body.value("error", ""), c.message) << answer;
  }
}

INSTANTIATE_TEST_SUITE_P(EachEdge, IntakeLimits, ::testing::ValuesIn(limitCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace qm::backendtest
