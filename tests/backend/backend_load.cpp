// quillmere_backend_load: shares many builds from concurrent clients, reads every stored
// build back and compares it, and reports the requests per second. Fails on any error or
// any build lost or changed; never on speed.
//
//   quillmere_backend_load [--posts N] [--clients C] [--postgres]
//
// With --postgres it runs on a fresh database of the cluster that QUILLMERE_TEST_POSTGRES_URL
// names, and exits with 77 (skipped) when there is none, unless QUILLMERE_REQUIRE_POSTGRES=1.

#include <QCoreApplication>
#include <atomic>
#include <charconv>
#include <chrono>
#include <iostream>
#include <map>
#include <thread>
#include <vector>

#include "backendtestsupport.h"

using namespace qm::backendtest;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int posts = 2000;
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
    } else if (arg == "--clients" && i + 1 < argc && count(argv[i + 1], clients)) {
      ++i;
    } else if (arg == "--postgres") {
      db = Db::Postgres;
    } else {
      std::cerr << "usage: quillmere_backend_load [--posts N] [--clients C] [--postgres]\n";
      return 2;
    }
  }

  Backend backend(db);
  if (!backend.unavailable.empty()) {
    std::cerr << backend.unavailable << '\n';
    return postgresAdminUrl().isEmpty() && !postgresRequired() ? 77 : 1;
  }
  if (!backend.fixture->start()) {
    std::cerr << backend.fixture->error().toStdString() << '\n';
    return 1;
  }

  std::atomic<int> next{0};
  std::atomic<int> failures{0};
  std::vector<std::map<std::int64_t, std::string>> sent(clients);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      httplib::Client client = backend.client();
      client.set_keep_alive(true);
      for (int i = next++; i < posts; i = next++) {
        const std::string build = buildWith("kazuhaem", std::to_string(i));
        const auto res = client.Post("/api/dbuilds/", backend.bearer(), shareBody(build), "application/json");
        if (!res || res->status != 200) {
          std::cerr << "post " << i << " failed: "
                    << (res ? std::to_string(res->status) + " " + res->body : httplib::to_string(res.error()))
                    << '\n';
          ++failures;
          continue;
        }
        sent[c][nlohmann::json::parse(res->body)["data"]["id"].get<std::int64_t>()] = build;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::map<std::int64_t, std::string> expected;
  for (const auto& perClient : sent) expected.insert(perClient.begin(), perClient.end());
  const auto stored = backend.storage()->allBuilds();
  int wrong = 0;
  for (const auto& build : stored) {
    const auto it = expected.find(build.id);
    if (it == expected.end() || it->second != build.buildinfo) ++wrong;
  }
  const bool ok = failures == 0 && wrong == 0 && stored.size() == static_cast<std::size_t>(posts) &&
                  expected.size() == static_cast<std::size_t>(posts);
  std::cout << dbName(db) << ": " << posts << " shares from " << clients << " clients in " << seconds
            << " s, " << static_cast<long>(posts / seconds) << " requests per second; " << stored.size()
            << " builds stored, " << wrong << " differing or unexpected, " << failures << " failed\n";
  if (!backend.fixture->stop()) {
    std::cerr << "the server did not stop cleanly\n" << backend.fixture->log().toStdString();
    return 1;
  }
  return ok ? 0 : 1;
}
