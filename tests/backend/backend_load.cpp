// quillmere_backend_load: shares many builds from concurrent clients, reads every stored
// build back and compares it, and reports the requests per second with the median and 99th
// percentile time of one request. With --reads, the clients then open that many shared-build
// pages (of the builds just stored, in turn) and the same is reported for the pages. Fails
// on any error or any build lost or changed; never on speed.
//
//   quillmere_backend_load [--posts N] [--reads N] [--clients C] [--postgres]
//
// With --postgres it runs on a fresh database of the cluster that QUILLMERE_TEST_POSTGRES_URL
// names, and exits with 77 (skipped) when there is none, unless QUILLMERE_REQUIRE_POSTGRES=1.

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <iostream>
#include <map>
#include <thread>
#include <vector>

#include "backendtestsupport.h"
#include "leanclient.h"
#include "rawclient.h"

using namespace qm::backendtest;

int main(int argc, char** argv) {
  // A write to a connection the server has closed fails; it does not end the tool.
  signal(SIGPIPE, SIG_IGN);
  QCoreApplication app(argc, argv);
  int posts = 2000;
  int reads = 0;
  int clients = 8;
  Db db = Db::Sqlite;
  const auto count = [](std::string_view text, int& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out > 0;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--posts" && i + 1 < argc && count(argv[i + 1], posts)) {
      ++i;
    } else if (arg == "--reads" && i + 1 < argc && count(argv[i + 1], reads)) {
      ++i;
    } else if (arg == "--clients" && i + 1 < argc && count(argv[i + 1], clients)) {
      ++i;
    } else if (arg == "--postgres") {
      db = Db::Postgres;
    } else {
      std::cerr << "usage: quillmere_backend_load [--posts N] [--reads N] [--clients C] [--postgres]\n";
      return 2;
    }
  }

  int exitCode = 0;
  const std::unique_ptr<Backend> started = startedBackend(db, exitCode);
  if (!started) return exitCode;
  Backend& backend = *started;

  using Clock = std::chrono::steady_clock;
  std::atomic<int> failures{0};
  // Each client's stored ids, with the number of the build it shared.
  std::vector<std::map<std::int64_t, int>> sent(clients);
  // Runs `total` requests from the clients, each taking the next number; gives the time of
  // each request in microseconds and the seconds it all took. Each request is made before
  // the clock starts: only the server's part is measured.
  const auto run = [&](int total, const auto& request) {
    std::atomic<int> next{0};
    std::vector<std::vector<double>> times(clients);
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
      threads.emplace_back([&, c] {
        auto client = std::make_unique<LeanClient>(backend.fixture->port());
        for (int i = next++; i < total; i = next++) {
          const auto begun = Clock::now();
          request(*client, c, i);
          times[c].push_back(std::chrono::duration<double, std::micro>(Clock::now() - begun).count());
        }
      });
    }
    for (std::thread& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const auto& perClient : times) all.insert(all.end(), perClient.begin(), perClient.end());
    std::sort(all.begin(), all.end());
    return std::pair{all, seconds};
  };
  const auto report = [&](const char* what, int total, const std::vector<double>& times, double seconds) {
    const auto at = [&times](double share) {
      return times.empty()
                 ? 0.0
                 : times[std::min(times.size() - 1, static_cast<std::size_t>(share * times.size()))];
    };
    std::cout << dbName(db) << ", " << clients << " clients: " << total << ' ' << what << " in " << seconds
              << " s, " << static_cast<long>(total / seconds) << " per second; p50 " << at(0.5) / 1000
              << " ms, p99 " << at(0.99) / 1000 << " ms\n";
  };
  const auto failed = [&failures](const char* what, int i, const LeanClient::Answer& answer) {
    std::cerr << what << ' ' << i << " failed: "
              << (answer.status < 0 ? "no answer" : std::to_string(answer.status) + " " + answer.body)
              << '\n';
    ++failures;
  };

  std::vector<std::string> builds, requests;
  const std::string base = defaultBuild();
  const std::string head = "POST /api/dbuilds/ HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                           backend.fixture->token().toStdString() +
                           "\r\nContent-Type: application/json\r\nContent-Length: ";
  for (int i = 0; i < posts; ++i) {
    builds.push_back(withMember(base, "kazuhaem", std::to_string(i)));
    const std::string body = shareBody(builds.back());
    requests.push_back(head + std::to_string(body.size()) + "\r\n\r\n" + body);
  }
  const auto [postTimes, seconds] = run(posts, [&](LeanClient& client, int c, int i) {
    const auto answer = client.exchange(requests[static_cast<std::size_t>(i)]);
    if (answer.status != 200) return failed("post", i, answer);
    sent[c][nlohmann::json::parse(answer.body)["data"]["id"].get<std::int64_t>()] = i;
  });

  std::map<std::int64_t, int> expected;
  for (const auto& perClient : sent) expected.insert(perClient.begin(), perClient.end());
  const auto stored = backend.storage()->allBuilds();
  int wrong = 0;
  for (const auto& build : stored) {
    const auto it = expected.find(build.id);
    if (it == expected.end() || builds[static_cast<std::size_t>(it->second)] != build.buildinfo) ++wrong;
  }
  report("shares", posts, postTimes, seconds);
  std::cout << stored.size() << " builds stored, " << wrong << " differing or unexpected, " << failures
            << " failed\n";
  if (reads > 0) {
    std::vector<std::string> titles, requests;
    for (const auto& [id, number] : expected) {
      titles.push_back("Shared build " + std::to_string(id));
      requests.push_back("GET /build.html?id=" + std::to_string(id) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }
    const auto [readTimes, readSeconds] = run(reads, [&](LeanClient& client, int, int i) {
      const std::size_t which = static_cast<std::size_t>(i) % requests.size();
      const auto answer = client.exchange(requests[which]);
      if (answer.status != 200 || answer.body.find(titles[which]) == std::string::npos)
        failed("read", i, answer);
    });
    report("page reads", reads, readTimes, readSeconds);
  }
  const bool ok = failures == 0 && wrong == 0 && stored.size() == static_cast<std::size_t>(posts) &&
                  expected.size() == static_cast<std::size_t>(posts);
  if (!backend.fixture->stop()) {
    std::cerr << "the server did not stop cleanly\n" << backend.fixture->log().toStdString();
    return 1;
  }
  return ok ? 0 : 1;
}
