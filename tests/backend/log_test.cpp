// The log never holds up the server: while its reader is behind, lines are dropped and then
// counted in a line of their own; a reader that keeps up gets every line, in order.

#include "backend/log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "backendtestsupport.h"
#include "spawnedserver.h"

namespace qm::backendtest {
namespace {

using Clock = std::chrono::steady_clock;

// "N log lines were dropped while the log's reader was behind" (or "1 log line was ..."):
// the number of each such line, in the order they came.
std::vector<int> droppedCounts(const std::string& log) {
  static const QRegularExpression note(
      "^\\S+ (\\d+) log lines? (?:was|were) dropped while the log's reader was behind$",
      QRegularExpression::MultilineOption);
  std::vector<int> counts;
  for (auto match = note.globalMatch(QString::fromStdString(log)); match.hasNext();)
    counts.push_back(match.next().captured(1).toInt());
  return counts;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

// A pipe of one page that its reader has left full, a writer that holds at most 1 KiB beside
// it, and 2,000 lines: the queue takes the first ones, the rest are dropped. Once the reader
// takes everything, one line counts the dropped ones where they were, and the lines after it
// come in order.
TEST(LogWriter, DropsLinesWhileItsReaderIsBehindAndCountsThemInTheirPlace) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
  ASSERT_EQ(::fcntl(pipeEnds[1], F_SETPIPE_SZ, 4096), 4096);
  std::string filler;
  while (filler.size() < 4096) filler += "filler 00000000\n";
  ASSERT_EQ(::write(pipeEnds[1], filler.data(), filler.size()), 4096);
  // Lives on with the test program, as the program's own log does: the pipe stays open for it.
  auto* writer = new backend::LogWriter(pipeEnds[1], 1024);
  for (int i = 0; i < 2000; ++i) writer->write("line " + std::to_string(i));  // none of them waits
  EXPECT_FALSE(writer->flush(std::chrono::milliseconds(100))) << "a reader that reads nothing took it all";

  std::string read;
  const auto readUntil = [&](const std::string& last) {
    const auto until = Clock::now() + std::chrono::seconds(20);
    char chunk[4096];
    while (read.find(last + '\n') == std::string::npos && Clock::now() < until) {
      pollfd ready{pipeEnds[0], POLLIN, 0};
      if (::poll(&ready, 1, 100) > 0) {
        const ssize_t n = ::read(pipeEnds[0], chunk, sizeof chunk);
        if (n > 0) read.append(chunk, static_cast<std::size_t>(n));
      }
    }
  };
  readUntil("reader was behind");
  for (int i = 0; i < 3; ++i) writer->write("after " + std::to_string(i));
  readUntil("after 2");
  EXPECT_TRUE(writer->flush(std::chrono::seconds(20)));

  const std::vector<std::string> lines = linesOf(read);
  const std::vector<int> dropped = droppedCounts(read);
  ASSERT_EQ(dropped.size(), 1u) << read;
  EXPECT_GT(dropped[0], 0);
  std::size_t at = filler.size() / 16;
  ASSERT_GT(lines.size(), at);
  EXPECT_EQ(lines[at - 1], "filler 00000000");
  int next = 0;
  for (; at < lines.size() && lines[at].rfind("line ", 0) == 0; ++at)
    EXPECT_EQ(lines[at], "line " + std::to_string(next++)) << "not in the order given";
  EXPECT_GT(next, 0) << "nothing was written before the drops";
  ASSERT_LT(at, lines.size());
  EXPECT_NE(lines[at].find("reader was behind"), std::string::npos) << lines[at];
  EXPECT_EQ(next + dropped[0], 2000) << "a line was lost without being counted";
  EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(at) + 1, lines.end()),
            (std::vector<std::string>{"after 0", "after 1", "after 2"}));
}

// The server with its standard error a pipe of one page that the test leaves unread, and
// 3,000 requests one after another: the version, and unknown addresses whose long paths make
// long log lines (each numbered), so the log's queue fills too.
class UnreadLog : public ::testing::Test {
 protected:
  static constexpr int kRequests = 3000;

  void SetUp() override {
    ASSERT_TRUE(server_.started());
    port_ = server_.port();
    ASSERT_GT(port_, 0) << "the server printed no \"listening on\" line";
  }

  void sendRequests() {
    httplib::Client client("127.0.0.1", port_);
    client.set_keep_alive(true);
    client.set_read_timeout(5);
    const std::string filler(400, 'x');
    std::vector<Clock::duration> times;
    for (int i = 0; i < kRequests; ++i) {
      const bool version = i % 10 == 0;
      const std::string path = version ? "/api/version" : "/n" + std::to_string(i) + "-" + filler;
      const auto sent = Clock::now();
      const auto res = client.Get(path);
      times.push_back(Clock::now() - sent);
      ASSERT_TRUE(res) << "request " << i << " got no answer";
      ASSERT_EQ(res->status, version ? 200 : 404) << "request " << i;
    }
    // The server answers these in well under a millisecond. A busy machine may hold up a few
    // of them past a second; a wait on the log's reader, which has filled its pipe and queue
    // long before the middle request, holds up every one after.
    std::sort(times.begin(), times.end());
    RecordProperty("slowestMs",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(times.back()).count()));
    EXPECT_LT(times[times.size() / 2], std::chrono::seconds(1)) << "the median request";
  }

  SpawnedServer server_{{}, {.errorPipeSize = 4096}};
  int port_ = 0;
};

TEST_F(UnreadLog, HoldsUpNoAnswerAndNotTheStop) {
  sendRequests();
  const auto signalled = Clock::now();
  server_.signal(SIGTERM);
  // The stop itself takes a few milliseconds here, and the exit waits a quarter of a second
  // for the log's reader at most; the log's reader reads nothing, so the wall clock tells.
  const std::optional<int> status = server_.awaitExit(kPromptExit);
  RecordProperty(
      "stopMs", static_cast<int>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled).count()));
  ASSERT_TRUE(status) << "SIGTERM did not end the server within " << kPromptExit.count() << " s";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
  // What the pipe took is whole lines.
  const std::string log = server_.readLogToItsEnd(std::chrono::seconds(20));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), '\n');
}

// Once the reader reads again it finds the lines the pipe and the queue held, then the count
// of the dropped ones: with them, every request is accounted for. The lines logged at the stop
// reach it too.
TEST_F(UnreadLog, SaysHowManyLinesItDroppedOnceItsReaderReadsAgainUpToTheStop) {
  sendRequests();
  server_.readLog([](const std::string& log) { return log.find("reader was behind\n") != std::string::npos; },
                  std::chrono::seconds(20));
  server_.signal(SIGTERM);
  const std::string log = server_.readLogToItsEnd(std::chrono::seconds(20));
  const std::optional<int> status = server_.awaitExit(std::chrono::seconds(20));
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;

  const std::vector<int> dropped = droppedCounts(log);
  ASSERT_FALSE(dropped.empty()) << "no line counts the dropped ones";
  int droppedInAll = 0;
  for (const int count : dropped) droppedInAll += count;
  const std::vector<LoggedAnswer> answers = loggedAnswers(QString::fromStdString(log));
  std::set<std::string> paths;
  for (const LoggedAnswer& answer : answers)
    if (answer.path != "/api/version") {
      EXPECT_TRUE(paths.insert(answer.path).second) << answer.path;
    }
  EXPECT_EQ(static_cast<int>(answers.size()) + droppedInAll, kRequests)
      << answers.size() << " answers logged, " << droppedInAll << " lines counted as dropped";
  EXPECT_TRUE(loggedStop(QString::fromStdString(log))) << "the stop's line did not reach the reader";
}

}  // namespace
}  // namespace qm::backendtest
