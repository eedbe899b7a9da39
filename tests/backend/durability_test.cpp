// A server killed outright in the middle of a burst of shares keeps every build it answered,
// and so does a PostgreSQL cluster that crashes under such a burst.

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "backendtestsupport.h"
#include "testcluster.h"

namespace qm::backendtest {
namespace {

// Waits until `answered` reaches `count`; false when it has not within a minute, as with a
// server that stopped answering.
bool awaitAnswered(const std::atomic<std::size_t>& answered, std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (answered < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // polls the count above
  }
  return true;
}

class Durability : public ::testing::TestWithParam<Db> {};

INSTANTIATE_TEST_SUITE_P(Db, Durability, ::testing::Values(Db::Sqlite, Db::Postgres),
                         [](const auto& info) { return dbName(info.param); });

TEST_P(Durability, EveryAnsweredBuildSurvivesSigkill) {
  Backend backend(GetParam());
  REQUIRE_DATABASE(backend);
  ASSERT_TRUE(backend.fixture->start()) << backend.fixture->error().toStdString();

  constexpr int kClients = 8;
  constexpr std::size_t kKillAfter = 200;  // answered shares before the kill
  std::atomic<std::size_t> answered{0};
  std::atomic<bool> killed{false};
  std::vector<std::map<std::int64_t, std::string>> stored(kClients);  // per client: id -> build text
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      httplib::Client client = backend.client();
      // Each build differs, so one mixed up with another shows.
      for (int i = 0; !killed; ++i) {
        const std::string build = withMember("kazuhaem", std::to_string(c * 1000000 + i));
        const auto res = client.Post("/api/dbuilds/", backend.bearer(), shareBody(build), "application/json");
        if (!res) {
          if (killed) return;
          continue;  // a refused connect before the kill: try the next
        }
        if (res->status == 200) {
          stored[c][nlohmann::json::parse(res->body)["data"]["id"].get<std::int64_t>()] = build;
          ++answered;
        }
      }
    });
  }
  const bool reached = awaitAnswered(answered, kKillAfter);
  backend.fixture->kill();
  killed = true;
  for (std::thread& t : clients) t.join();
  ASSERT_TRUE(reached) << "only " << answered << " shares answered 200:\n"
                       << backend.fixture->log().toStdString();

  ASSERT_TRUE(backend.fixture->start()) << backend.fixture->error().toStdString();
  const auto storage = backend.storage();
  std::size_t checked = 0;
  for (const auto& perClient : stored) {
    for (const auto& [id, build] : perClient) {
      const auto back = storage->build(id);
      ASSERT_TRUE(back) << "build " << id << " was answered and then lost";
      EXPECT_EQ(back->buildinfo, build);
      ++checked;
    }
  }
  EXPECT_GE(checked, kKillAfter);
  // The restarted server serves them too.
  const auto page = backend.client().Get("/build.html?id=" +
                                         std::to_string(stored[0].empty() ? 1 : stored[0].begin()->first));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
}

// SQLite lives inside the server, so the kill above crashes it too; PostgreSQL is a program
// of its own and crashes on its own. Every id answered before the crash names its exact
// build afterwards, and no answer says "nothing was stored" for a build that was.
TEST(Durability, EveryAnsweredBuildSurvivesAPostgresCrash) {
  ClusterBackend backend;
  START_ON_CLUSTER(backend);

  constexpr int kClients = 8;
  constexpr std::size_t kCrashAfter = 200;  // answered shares before the crash
  std::atomic<std::size_t> answered{0};
  std::atomic<bool> crashed{false}, givenUp{false};
  std::vector<std::map<std::int64_t, std::string>> stored(kClients);  // per client: id -> build text
  std::vector<std::vector<std::string>> notStored(kClients);          // answered "nothing was stored"
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      httplib::Client client = backend.client();
      // Shares go on through the crash until the first refusals after it.
      for (int i = 0, afterCrash = 0; afterCrash < 3 && !givenUp; ++i) {
        if (crashed) ++afterCrash;
        const std::string build = withMember("kazuhaem", std::to_string(c * 1000000 + i));
        const auto res = client.Post("/api/dbuilds/", backend.bearer(), shareBody(build), "application/json");
        if (!res) continue;
        if (res->status == 200) {
          stored[c][nlohmann::json::parse(res->body)["data"]["id"].get<std::int64_t>()] = build;
          ++answered;
        } else if (res->body.find("nothing was stored") != std::string::npos) {
          notStored[c].push_back(build);
        }
      }
    });
  }
  if (!awaitAnswered(answered, kCrashAfter)) {
    givenUp = true;
    for (std::thread& t : clients) t.join();
    FAIL() << "only " << answered << " shares answered 200:\n" << backend.fixture->log().toStdString();
  }
  const bool crashedCluster = backend.cluster.crash();
  crashed = true;
  for (std::thread& t : clients) t.join();
  ASSERT_TRUE(crashedCluster) << backend.cluster.error().toStdString();

  ASSERT_TRUE(backend.cluster.start()) << backend.cluster.error().toStdString();
  const auto storage = backend.storage();
  std::set<std::string> texts;
  for (const auto& b : storage->allBuilds()) texts.insert(b.buildinfo);
  std::size_t checked = 0;
  for (int c = 0; c < kClients; ++c) {
    for (const auto& [id, build] : stored[c]) {
      const auto back = storage->build(id);
      ASSERT_TRUE(back) << "build " << id << " was answered and then lost";
      EXPECT_EQ(back->buildinfo, build);
      ++checked;
    }
    for (const std::string& build : notStored[c])
      EXPECT_EQ(texts.count(build), 0u) << "answered unstored, yet stored";
  }
  EXPECT_GE(checked, kCrashAfter);
  // The server serves again on the recovered cluster, once its pool has tried again (it
  // refuses at once while the last attempt failed, and tries at least every half second).
  httplib::Client client = backend.client();
  int status = 0;
  std::string body;
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       status != 200 && std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
    const auto res =
        client.Post("/api/dbuilds/", backend.bearer(), shareBody(defaultBuild()), "application/json");
    status = res ? res->status : 0;
    body = res ? res->body : "no answer";
    if (status != 503) break;
  }
  EXPECT_EQ(status, 200) << body;
}

}  // namespace
}  // namespace qm::backendtest
