// Clients that do not play by the rules: raw bytes over loopback sockets against the real
// program. The connection layer does not depend on the database, so these run on SQLite.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <chrono>
#include <thread>
#include <vector>

#include "backendtestsupport.h"

namespace qm::backendtest {
namespace {

using Clock = std::chrono::steady_clock;

// One TCP connection of raw bytes.
class RawConnection {
 public:
  explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawConnection() { ::close(fd_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return connected_; }
  // False once the server has closed its side (or the connection broke).
  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  // Everything the server sends until it closes the connection; `closed` tells whether it
  // did within the time.
  std::string receiveAll(std::chrono::milliseconds within, bool* closed = nullptr) {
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
    }
    if (closed) *closed = false;
    return out;
  }

 private:
  int fd_;
  bool connected_ = false;
};

int statusOf(const std::string& answer) {
  return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : -1;
}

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
      {"chunked",                              post + "Transfer-Encoding: chunked\r\n",        true, 411},
      {"no Content-Length",                    post,                                           true, 411},
      {"a PRI body without Content-Length",    "PRI / HTTP/1.1\r\nHost: x\r\n",                     false, 411},
      {"over 64 KiB announced",                post + "Content-Length: 65537\r\n",             true, 413},
      {"compressed",                           post + length + "Content-Encoding: gzip\r\n",   true, 415},
      {"a body on a GET",                      "GET /api/version HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n", false, 400},
      {"no token, 300 MB announced",           post + "Content-Length: 314572800\r\n",         false, 401},
      {"no token, waiting to continue",        post + length + "Expect: 100-continue\r\n",    false, 401},
      {"over 64 KiB, waiting to continue",     post + "Content-Length: 65537\r\nExpect: 100-continue\r\n", true, 413},
      {"101 header fields",                    post + length + [] { std::string h; for (int i = 0; i < 101; ++i) h += "X-" + std::to_string(i) + ": v\r\n"; return h; }(), true, 431},
      {"a 17 KiB header",                      post + length + "X-A: " + std::string(17 * 1024, 'a') + "\r\n", true, 431},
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
  EXPECT_EQ(backend.fixture->log().count('\n'), static_cast<qsizetype>(std::size(cases)))
      << backend.fixture->log().toStdString();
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

TEST_F(Hostile, IdleAndSlowConnectionsDoNotHoldUpAnotherClient) {
  std::vector<std::unique_ptr<RawConnection>> idle, slow;
  for (int i = 0; i < 32; ++i) idle.push_back(std::make_unique<RawConnection>(port()));
  for (int i = 0; i < 16; ++i) {
    slow.push_back(std::make_unique<RawConnection>(port()));
    slow.back()->send("POST /api/dbuilds/ HTTP/1.1\r\n");
  }
  // The slow ones go on with one byte every 200 ms meanwhile.
  std::atomic<bool> done{false};
  std::thread dribbler([&] {
    while (!done) {
      for (auto& c : slow) c->send("X");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  });
  for (int i = 0; i < 5; ++i) {
    httplib::Client client("127.0.0.1", port());
    client.set_connection_timeout(1);
    client.set_read_timeout(1);
    const auto started = Clock::now();
    const auto res = client.Get("/api/version");
    ASSERT_TRUE(res) << "request " << i << ": " << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(1));
  }
  done = true;
  dribbler.join();
  // An idle connection is closed after a short while, a slow request at its deadline.
  bool closed = false;
  idle.front()->receiveAll(std::chrono::seconds(5), &closed);
  EXPECT_TRUE(closed);
  EXPECT_EQ(statusOf(slow.front()->receiveAll(std::chrono::seconds(8), &closed)), 408);
  EXPECT_TRUE(closed);
}

TEST_F(Hostile, SigtermEndsTheServerWithinFiveSecondsUnderSlowConnections) {
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 16; ++i) {
    slow.push_back(std::make_unique<RawConnection>(port()));
    slow.back()->send("POST /api/dbuilds/ HTTP/1.1\r\nContent-Length: 100\r\n" + auth() + "\r\n{");
  }
  for (int i = 0; i < 8; ++i) slow.push_back(std::make_unique<RawConnection>(port()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto started = Clock::now();
  EXPECT_TRUE(backend.fixture->stop(5000)) << backend.fixture->log().toStdString();
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(5));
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

}  // namespace
}  // namespace qm::backendtest
