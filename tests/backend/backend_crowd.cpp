// quillmere_backend_crowd: the back end under hostile crowds, measured. Starts the server,
// then either
//   --slow N --idle N --seconds S: holds N slow connections (a byte of a head every half
//     second) and N idle ones (nothing sent), each opened again whenever the server closes
//     it, while one ordinary client shares builds and reads versions and pages in turn;
//     prints how many were held, the ordinary requests' statuses, median and worst time,
//     and the server's peak resident memory and thread count;
//   --burst N: starts N connections at once, each asking for the version (with --pages, for
//     the page of a build shared just before, not read yet); prints how many were answered
//     200, 503 or not at all, the time to the last answer and the slowest answer's time by
//     the server's log.
// Either way, last, how long the server's stop took from SIGTERM by its log.
// A measuring tool, never a timing check.
//
//   quillmere_backend_crowd [--slow N] [--idle N] [--seconds S] [--burst N [--pages]] [--postgres]

#include <QCoreApplication>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <csignal>
#include <iostream>
#include <thread>

#include "backendtestsupport.h"
#include "rawclient.h"
#include "timedrequests.h"

using namespace qm::backendtest;

namespace {

// A field of /proc/PID/status ("VmHWM:", "Threads:") as a number.
long statusField(qint64 pid, const char* name) {
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(name))
      return line.mid(static_cast<int>(std::strlen(name))).trimmed().split(' ').first().toLong();
  return -1;
}

// Slow and idle connections, each opened again when the server closes it.
class Crowd {
 public:
  Crowd(int port, int slow, int idle) : address_(loopback(port)) {
    for (int i = 0; i < slow + idle; ++i) connections_.push_back({-1, i < slow, false, Clock::now()});
    for (Connection& c : connections_) open(c);
  }
  ~Crowd() {
    for (Connection& c : connections_) ::close(c.fd);
  }
  // Runs until `stop`; `held` samples how many are connected.
  void run(const std::atomic<bool>& stop, std::atomic<int>& held) {
    std::vector<pollfd> fds(connections_.size());
    while (!stop) {
      const auto now = Clock::now();
      int connected = 0;
      for (std::size_t i = 0; i < connections_.size(); ++i) {
        Connection& c = connections_[i];
        connected += c.connected;
        if (c.connected && c.slow && now >= c.next) {
          // The first byte starts a head that never ends, then one byte at a time.
          const char* bytes = c.sent == 0 ? "POST /api/dbuilds/ HTTP/1.1\r\nX-Slow: " : "a";
          ::send(c.fd, bytes, std::strlen(bytes), MSG_NOSIGNAL);
          ++c.sent;
          c.next = now + std::chrono::milliseconds(500);
        }
        fds[i] = {c.fd, static_cast<short>(c.connected ? POLLIN : POLLOUT), 0};
      }
      held = connected;
      if (::poll(fds.data(), fds.size(), 10) <= 0) continue;
      for (std::size_t i = 0; i < connections_.size(); ++i) {
        Connection& c = connections_[i];
        if (fds[i].revents == 0) continue;
        if (!c.connected && !(fds[i].revents & (POLLERR | POLLHUP))) {
          c.connected = true;
          continue;
        }
        // An answer (408) or the end: open it again.
        char chunk[4096];
        if (c.connected && ::recv(c.fd, chunk, sizeof chunk, 0) > 0) continue;
        ++reopened_;
        open(c);
      }
    }
  }
  long reopened() const { return reopened_; }

 private:
  struct Connection {
    int fd;
    bool slow, connected;
    Clock::time_point next;
    int sent = 0;
  };
  void open(Connection& c) {
    if (c.fd >= 0) ::close(c.fd);
    c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ::connect(c.fd, reinterpret_cast<const sockaddr*>(&address_), sizeof address_);
    c.connected = false;
    c.sent = 0;
    // Slow ones start spread over the first half second.
    c.next = Clock::now() + std::chrono::milliseconds(std::rand() % 500);
  }

  sockaddr_in address_;
  std::vector<Connection> connections_;
  long reopened_ = 0;
};

double at(const std::vector<double>& sorted, double share) {
  return sorted.empty()
             ? 0
             : sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(share * sorted.size()))];
}

}  // namespace

int main(int argc, char** argv) {
  // The HTTP client writes without MSG_NOSIGNAL: a write to a connection that the server
  // refused over its limit fails and is counted; it does not end the tool.
  signal(SIGPIPE, SIG_IGN);
  QCoreApplication app(argc, argv);
  int slow = 0, idle = 0, seconds = 20, burstCount = 0;
  Db db = Db::Sqlite;
  bool pages = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    int* number = arg == "--slow"      ? &slow
                  : arg == "--idle"    ? &idle
                  : arg == "--seconds" ? &seconds
                  : arg == "--burst"   ? &burstCount
                                       : nullptr;
    if (number && i + 1 < argc &&
        std::from_chars(argv[i + 1], argv[i + 1] + std::strlen(argv[i + 1]), *number).ec == std::errc()) {
      ++i;
    } else if (arg == "--postgres") {
      db = Db::Postgres;
    } else if (arg == "--pages") {
      pages = true;
    } else {
      std::cerr << "usage: quillmere_backend_crowd [--slow N] [--idle N] [--seconds S] [--burst N [--pages]] "
                   "[--postgres]\n";
      return 2;
    }
  }
  std::cout << "open-file limit " << raiseOpenFileLimit() << '\n';

  int exitCode = 0;
  const std::unique_ptr<Backend> started = startedBackend(db, exitCode);
  if (!started) return exitCode;
  Backend& backend = *started;
  const int port = backend.fixture->port();
  const qint64 pid = backend.fixture->processId();

  if (burstCount > 0) {
    std::string target = "/api/version";
    if (pages) {
      const auto shared = backend.client().Post("/api/dbuilds/", backend.bearer(), shareBody(defaultBuild()),
                                                "application/json");
      if (!shared || shared->status != 200) return std::cerr << "the share failed\n", 1;
      target = "/build.html?id=" + nlohmann::json::parse(shared->body)["data"]["id"].dump();
    }
    const auto answers =
        burst(port, burstCount, "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
              std::chrono::seconds(20));
    int ok = 0, busy = 0, other = 0;
    std::chrono::duration<double, std::milli> last{0};
    for (const TimedAnswer& answer : answers) {
      (answer.status == 200 ? ok : answer.status == 503 ? busy : other) += 1;
      last = std::max<std::chrono::duration<double, std::milli>>(last, answer.afterStart);
    }
    const auto logged = awaitLoggedAnswers(*backend.fixture, 0, "GET", pages ? "/build.html" : "/api/version",
                                           200, static_cast<std::size_t>(ok));
    std::cout << dbName(db) << ", burst of " << burstCount << (pages ? " page reads" : " version requests")
              << ": " << ok << " answered 200, " << busy << " 503, " << other
              << " without an answer; last answer after " << last.count()
              << " ms; slowest from its first byte by the server's log " << slowest(logged).count()
              << " ms\n";
  }

  if (slow + idle > 0) {
    const auto shared = backend.client().Post("/api/dbuilds/", backend.bearer(), shareBody(defaultBuild()),
                                              "application/json");
    if (!shared || shared->status != 200) return std::cerr << "the first share failed\n", 1;
    const std::string page = "/build.html?id=" + nlohmann::json::parse(shared->body)["data"]["id"].dump();

    const long rssBefore = statusField(pid, "VmHWM:");
    std::atomic<bool> stop{false};
    std::atomic<int> held{0};
    Crowd crowd(port, slow, idle);
    std::thread crowdThread([&] { crowd.run(stop, held); });
    std::this_thread::sleep_for(std::chrono::seconds(2));

    std::vector<double> times;
    int answered200 = 0, other = 0, minHeld = slow + idle;
    long maxThreads = 0;
    httplib::Client client = backend.client();
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    for (int i = 0; Clock::now() < end; ++i) {
      const auto started = Clock::now();
      const auto res = i % 3 == 0   ? client.Get("/api/version")
                       : i % 3 == 1 ? client.Get(page)
                                    : client.Post("/api/dbuilds/", backend.bearer(),
                                                  shareBody(defaultBuild()), "application/json");
      times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
      (res && res->status == 200 ? answered200 : other) += 1;
      minHeld = std::min(minHeld, held.load());
      maxThreads = std::max(maxThreads, statusField(pid, "Threads:"));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop = true;
    crowdThread.join();
    std::sort(times.begin(), times.end());
    std::cout << dbName(db) << ", " << slow << " slow + " << idle << " idle connections for " << seconds
              << " s (at least " << minHeld << " connected at every sample, " << crowd.reopened()
              << " opened again after the server closed them): " << times.size() << " ordinary requests, "
              << answered200 << " answered 200, " << other << " not; median " << at(times, 0.5) << " ms, p99 "
              << at(times, 0.99) << " ms, worst " << (times.empty() ? 0 : times.back())
              << " ms; server peak RSS " << rssBefore / 1024 << " MiB before, "
              << statusField(pid, "VmHWM:") / 1024 << " MiB after; at most " << maxThreads << " threads\n";
  }
  const qsizetype logged = backend.fixture->log().size();
  if (!backend.fixture->stop()) {
    std::cerr << "the server did not stop cleanly\n";
    return 1;
  }
  if (const auto stop = loggedStop(backend.fixture->log().mid(logged)))
    std::cout << dbName(db) << ", SIGTERM to the end, by the server's log: " << stop->count() << " ms\n";
  return 0;
}
