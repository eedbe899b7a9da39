// The pages kept in memory: found as kept, bounded by bytes with the least recently used
// dropped first, and sound when every event loop uses them at once; and a burst of page
// reads that the server can serve in time is served, not refused.

#include "backend/pagecache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "backendtestsupport.h"
#include "timedrequests.h"

namespace qm::backendtest {
namespace {

using backend::PageCache;

// A page that names its build, `size` bytes long, every byte told by its place and build,
// so a byte out of place shows.
std::string pageOf(std::int64_t id, std::size_t size = 1000) {
  std::string page = "<title>Shared build " + std::to_string(id) + "</title>";
  page.resize(size);
  for (std::size_t i = std::min(size, std::size_t{32}); i < size; ++i)
    page[i] = static_cast<char>('a' + (i * 7 + static_cast<std::size_t>(id)) % 26);
  return page;
}

TEST(PageCache, GivesBackWhatWasKeptAndNothingForOtherIds) {
  PageCache cache(1 << 20);
  // Pages that end inside a block, at its end and just past it.
  constexpr std::size_t kText = PageCache::kBlockText;
  const std::vector<std::size_t> sizes = {0, 1, 1000, kText - 1, kText, kText + 1, 3 * kText, 9141};
  for (std::size_t i = 0; i < sizes.size(); ++i)
    cache.insert(static_cast<std::int64_t>(i), pageOf(i, sizes[i]));
  std::size_t cost = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const auto page = cache.find(static_cast<std::int64_t>(i));
    ASSERT_TRUE(page) << sizes[i];
    EXPECT_EQ(*page, pageOf(i, sizes[i])) << sizes[i];
    cost += PageCache::costOf(sizes[i]);
  }
  EXPECT_FALSE(cache.find(100));
  EXPECT_FALSE(cache.find(-7));
  // A page kept twice (two loops read it at once) is kept once.
  cache.insert(7, pageOf(7, sizes[7]));
  EXPECT_EQ(cache.pages(), sizes.size());
  EXPECT_EQ(cache.bytes(), cost);
}

TEST(PageCache, StaysWithinItsBytesDroppingTheLeastRecentlyUsedFirst) {
  constexpr std::size_t kBound = 16 * 10 * PageCache::costOf(1000);  // ten pages a shard
  PageCache cache(kBound);
  // Ids 16 apart share a shard, so each shard fills in turn.
  for (std::int64_t i = 0; i < 10; ++i) cache.insert(16 * i, pageOf(16 * i));
  ASSERT_TRUE(cache.find(0));  // used again: now the most recent of its shard
  cache.insert(16 * 10, pageOf(16 * 10));
  EXPECT_TRUE(cache.find(0));
  EXPECT_FALSE(cache.find(16)) << "the least recently used page goes first";
  EXPECT_TRUE(cache.find(16 * 10));

  // However many pages come, the bound holds and the newest are there.
  for (std::int64_t id = 1000; id < 5000; ++id) cache.insert(id, pageOf(id));
  EXPECT_LE(cache.bytes(), kBound);
  EXPECT_EQ(cache.pages(), 16u * 10);
  EXPECT_TRUE(cache.find(4999));
  // A page larger than a shard's share is never kept, and drops nothing.
  cache.insert(1, pageOf(1, kBound / 16 + 1));
  EXPECT_FALSE(cache.find(1));
  EXPECT_EQ(cache.pages(), 16u * 10);
  // Nothing at all is kept within a bound of 0.
  PageCache none(0);
  none.insert(1, pageOf(1));
  EXPECT_FALSE(none.find(1));
}

TEST(PageCache, LoopsFindingAndKeepingAtOnceEachGetTheirIdsPage) {
  constexpr std::size_t kBound = 256 * 1024;  // far fewer pages than the loops ask for
  PageCache cache(kBound);
  std::atomic<int> wrong{0}, found{0};
  std::vector<std::thread> loops;
  std::atomic<int> ready{0};
  for (int t = 0; t < 4; ++t) {
    loops.emplace_back([&, t] {
      // All start together, so that the loops overlap as far as the machine lets them.
      ++ready;
      while (ready < 4) std::this_thread::yield();
      // Each id is asked for twice in a row: a loop finds pages however the machine runs the
      // loops, one at a time or all at once.
      for (int i = 0; i < 20000; ++i) {
        const std::int64_t id = ((i / 2) * 7919 + t * 104729) % 3000;
        const std::size_t size = 200 + static_cast<std::size_t>(id % 1800);
        if (const auto page = cache.find(id)) {
          ++found;
          wrong += *page != pageOf(id, size);
        } else {
          cache.insert(id, pageOf(id, size));
        }
      }
    });
  }
  for (std::thread& loop : loops) loop.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(found, 0);
  EXPECT_LE(cache.bytes(), kBound);
}

class PageReads : public ::testing::TestWithParam<Db> {};

INSTANTIATE_TEST_SUITE_P(Db, PageReads, ::testing::Values(Db::Sqlite, Db::Postgres),
                         [](const auto& info) { return dbName(info.param); });

// 2,000 clients at once, each opening the page of one of 20 builds that nobody read yet: the
// server can serve them all in time, so it refuses none. Within the same burst, one client in
// eleven asks for the version, which needs no database: what a busy machine costs the server
// shows in those, so each page is answered, by the server's log, within a second more than the
// slowest of them.
TEST_P(PageReads, ABurstOfTwoThousandIsAnswered200EachWithinASecondOfWhatNeedsNoDatabase) {
  constexpr int kPages = 2000, kVersions = 200;
  if (raiseOpenFileLimit() < kPages + kVersions + 100)
    GTEST_SKIP() << "the open-file limit is too low for the burst";
  Backend backend(GetParam());
  REQUIRE_DATABASE(backend);
  ASSERT_TRUE(backend.fixture->start()) << backend.fixture->error().toStdString();
  std::vector<std::string> pages;
  httplib::Client client = backend.client();
  for (int i = 0; i < 20; ++i) {
    const auto res = client.Post("/api/dbuilds/", backend.bearer(),
                                 shareBody(withMember("kazuhaem", std::to_string(i))), "application/json");
    ASSERT_TRUE(res && res->status == 200);
    pages.push_back("/build.html?id=" + nlohmann::json::parse(res->body)["data"]["id"].dump());
  }
  // However long a busy machine keeps the clients from reading, each answer is waited for.
  const auto answers = timedRequests(
      backend.fixture->port(), kPages + kVersions, std::chrono::milliseconds(0),
      [&pages](int i) {
        const std::string path =
            i % 11 == 10 ? "/api/version" : pages[static_cast<std::size_t>(i - i / 11) % pages.size()];
        return "GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n";
      },
      std::chrono::seconds(60));
  const auto answered200 =
      std::count_if(answers.begin(), answers.end(), [](const TimedAnswer& a) { return a.status == 200; });
  EXPECT_EQ(answered200, kPages + kVersions);
  ASSERT_TRUE(backend.fixture->stop());
  const QString log = backend.fixture->log();
  const auto pagesLogged = loggedAnswers(log, "GET", "/build.html");
  const auto versionsLogged = loggedAnswers(log, "GET", "/api/version");
  ASSERT_EQ(pagesLogged.size(), static_cast<std::size_t>(kPages));
  ASSERT_EQ(versionsLogged.size(), static_cast<std::size_t>(kVersions));
  const auto bound = slowest(versionsLogged) + std::chrono::seconds(1);
  const auto late = std::count_if(pagesLogged.begin(), pagesLogged.end(),
                                  [bound](const LoggedAnswer& a) { return a.took > bound; });
  RecordProperty("slowestPageMs", static_cast<int>(slowest(pagesLogged).count()));
  RecordProperty("slowestVersionMs", static_cast<int>(slowest(versionsLogged).count()));
  EXPECT_EQ(late, 0) << "the slowest page after " << slowest(pagesLogged).count()
                     << " ms, the slowest version after " << slowest(versionsLogged).count() << " ms";
}

}  // namespace
}  // namespace qm::backendtest
