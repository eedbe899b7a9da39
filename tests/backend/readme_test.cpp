// The README's back-end section gives the numbers a deployment is sized and judged by: each
// is the one the server runs with, so a change on either side without the other fails here.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "backend/commandline.h"
#include "backend/httpserver.h"
#include "backend/log.h"
#include "backend/server.h"
#include "backend/storage.h"

namespace qm::backend {
namespace {

// The README as a reader reads it: a line break inside a sentence is a space.
std::string readmeText() {
  std::ifstream in(QM_TEST_DATA_DIR "/../../README.md");
  std::stringstream text;
  text << in.rdbuf();
  // Spaces around each line break collapse into one space, so a phrase wrapped across lines still
  // matches: "up to\n  10,000" becomes "up to 10,000".
  return std::regex_replace(text.str(), std::regex(" *\n *"), " ");
}

// 10000 -> "10,000", as the README writes counts.
std::string grouped(long long n) {
  const std::string digits = std::to_string(n);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before each digit that has a multiple of three digits from it to the end: in
    // "10000", i=2 leaves three digits, giving "10,000".
    if (i != 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

// 4500 ms -> "4.5", 5000 ms -> "5".
std::string seconds(std::chrono::milliseconds time) {
  const long long ms = time.count();
  // Only the tenths digit is kept: 4500 gives "4" + ".5", 4550 also gives "4.5", and 5000 gives
  // "5" with no point.
  return std::to_string(ms / 1000) + (ms % 1000 ? "." + std::to_string(ms % 1000 / 100) : "");
}

TEST(Readme, GivesTheServersOwnNumbers) {
  const std::string readme = readmeText();
  ASSERT_NE(readme.find("## The back end"), std::string::npos);
  // Default-constructed, so every phrase below is built from the default values these types hold.
  const ConnectionLimits limits;
  const StorageConfig storage;
  const std::string phrases[] = {
      "up to " + grouped(limits.maxConnections) + " connections are held at once",
      "up to " + std::to_string(limits.overLimitWaiting) +
          " of them wait for that at once, each for at most " + seconds(limits.overLimitWait) +
          " s from its connection",
      "while " + std::to_string(limits.overLimitWaiting) + " wait, further connections wait to be accepted",
      "after " + seconds(storage.openLimit) + " s for a database that never answers",
      "A connection ends after " + grouped(limits.maxRequestsPerConnection) + " requests",
      "one of " + std::to_string(limits.databaseWorkers) + " database workers",
      "waits at most " + std::to_string(kNextRequestWait.count()) + " µs",
      std::to_string(PageCache::kShards) + " shards of " +
          std::to_string(kPageCacheBytes / PageCache::kShards >> 20) + " MiB",
      "to its body's last | " + seconds(limits.request) + " s |",
      "connection without a request | " + seconds(limits.idle) + " s |",
      "until it has taken no byte for " + seconds(limits.linger) + " s, " + seconds(limits.lingerInAll) +
          " s at most (still counted",
      "that takes no byte for " + seconds(limits.write) + " s has its connection ended",
      "one deadline " + seconds(limits.databaseTime) + " s after that byte",
      "ends a statement after " + seconds(storage.statementLimit) + " s",
      "up to " + std::to_string(kLogCapacity >> 10) + " KiB of lines wait",
  };
  // Each phrase is checked on its own and printed on failure, so one number out of step names
  // itself while the rest are still checked.
  for (const std::string& phrase : phrases) EXPECT_NE(readme.find(phrase), std::string::npos) << phrase;
}

TEST(Readme, DatabaseConnectionsTakeTheRangeItGives) {
  const std::string readme = readmeText();
  std::smatch range;
  ASSERT_TRUE(
      std::regex_search(readme, range, std::regex(R"(`--database-connections N` \((\d+) to (\d+) )")));
  // Both bounds come from the README text, so the checks below hold the parser to whatever range
  // the README states.
  const int lo = std::stoi(range[1]), hi = std::stoi(range[2]);
  // A count is accepted when parseCommandLine reports an empty error for a serve command given
  // that count.
  const auto accepted = [](int count) {
    return parseCommandLine(
               {"serve", "--database", "x.sqlite", "--database-connections", std::to_string(count)})
        .error.empty();
  };
  // The range is read as inclusive: both ends must be accepted, and the value just outside each
  // end must be refused.
  EXPECT_TRUE(accepted(lo));
  EXPECT_TRUE(accepted(hi));
  EXPECT_FALSE(accepted(lo - 1));
  EXPECT_FALSE(accepted(hi + 1));
}

}  // namespace
}  // namespace qm::backend
