// A stop asked for while a command starts: the server ends at once, however long its database
// takes to answer, with the status of any stop; add-video ends at once as well, by the
// signal, saying what it stored, also when the signal comes once the video is stored. Nor
// does a reader of the program's output or log that does not read hold up the start or the
// stop.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QRegularExpression>
#include <QString>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "backend/storage.h"
#include "rawclient.h"
#include "spawnedserver.h"

namespace qm::backendtest {
namespace {

using Clock = std::chrono::steady_clock;

// A stalled database: the system takes each connection into the listen queue of a socket
// that is never accepted from, and nothing ever answers the start-up sent on it.
class StalledDatabase {
 public:
  StalledDatabase() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(fd_, 16) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
      port_ = ntohs(address.sin_port);
  }
  ~StalledDatabase() { ::close(fd_); }
  StalledDatabase(const StalledDatabase&) = delete;
  StalledDatabase& operator=(const StalledDatabase&) = delete;

  std::string url() const {
    return "postgresql://quillmere@127.0.0.1:" + std::to_string(port_) + "/quillmere";
  }
  int port() const { return port_; }
  // Whether a connection reached the queue within 20 s.
  bool awaitConnection() const {
    pollfd waiting{fd_, POLLIN, 0};
    return ::poll(&waiting, 1, 20000) > 0;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

struct StopCase {
  int signal;
  const char* name;
};

// Both stop signals, each row named by its signal.
#define INSTANTIATE_FOR_BOTH_STOP_SIGNALS(suite)                                                        \
  INSTANTIATE_TEST_SUITE_P(Startup, suite,                                                              \
                           ::testing::Values(StopCase{SIGTERM, "SIGTERM"}, StopCase{SIGINT, "SIGINT"}), \
                           [](const auto& info) { return std::string(info.param.name); })

class StopDuringTheStart : public ::testing::TestWithParam<StopCase> {};

INSTANTIATE_FOR_BOTH_STOP_SIGNALS(StopDuringTheStart);

// The database is opened before the server listens: the signal comes while the start waits
// for a database that took the connection and never answers.
TEST_P(StopDuringTheStart, EndsTheServerAtOnceWithStatus0) {
  StalledDatabase database;
  ASSERT_GT(database.port(), 0);
  SpawnedServer server({"--database-url", database.url()});
  ASSERT_TRUE(server.started());
  ASSERT_TRUE(database.awaitConnection()) << "the server never connected to its database";
  server.signal(GetParam().signal);
  const std::optional<int> status = server.awaitExit(kPromptExit);
  ASSERT_TRUE(status) << GetParam().name << " did not end the server within " << kPromptExit.count() << " s";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
  const QString log = QString::fromStdString(server.readLogToItsEnd(std::chrono::seconds(20)));
  static const QRegularExpression stopLine(" stopped (\\d+)ms after (\\S+)\\n$");
  const auto stopped = stopLine.match(log);
  ASSERT_TRUE(stopped.hasMatch()) << log.toStdString();
  EXPECT_EQ(stopped.captured(2), GetParam().name);
  // By the server's own clock: at once, well within the stop's one and a half seconds.
  const int stopMs = stopped.captured(1).toInt();
  RecordProperty("stopMs", stopMs);
  EXPECT_LT(stopMs, 1500) << log.toStdString();
  EXPECT_FALSE(log.contains("cannot open the database")) << log.toStdString();
}

const std::vector<std::string> kVideo{"add-video",
                                      "--title",
                                      "T",
                                      "--user",
                                      "U",
                                      "--video-link",
                                      "https://v.example.org/1",
                                      "--image-link",
                                      "https://i.example.org/p.png"};

class AddVideoStop : public ::testing::TestWithParam<StopCase> {};

INSTANTIATE_FOR_BOTH_STOP_SIGNALS(AddVideoStop);

// The signal comes while add-video waits for a database that took the connection and never
// answers, where nothing else would end it before its own ten seconds.
TEST_P(AddVideoStop, EndsAStalledStartAtOnceByTheSignalStoringNothing) {
  StalledDatabase database;
  ASSERT_GT(database.port(), 0);
  std::vector<std::string> arguments = kVideo;
  arguments.insert(arguments.end(), {"--database-url", database.url()});
  SpawnedProgram program(arguments);
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(database.awaitConnection()) << "add-video never connected to its database";
  program.signal(GetParam().signal);
  // It ends at once: within a bound far below the start's own limit.
  const std::optional<int> status = program.awaitExit(kPromptExit);
  ASSERT_TRUE(status) << GetParam().name << " did not end add-video within " << kPromptExit.count() << " s";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == GetParam().signal) << "wait status " << *status;
  EXPECT_EQ(
      program.readLogToItsEnd(std::chrono::seconds(20)),
      std::string("quillmere-backend: stopped by ") + GetParam().name + " before anything was stored\n");
  EXPECT_EQ(program.readOutputToItsEnd(std::chrono::seconds(20)), "");
}

// Whether the program's main thread is in a write to its descriptor `fd`.
bool writesTo(pid_t pid, int fd) {
  std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string written;
  call >> number >> written;
  return number == SYS_write && written == "0x" + std::to_string(fd);
}

// Waits (polling every 5 ms, for at most 20 s) until the program's main thread writes to `fd`.
bool awaitWriteTo(const SpawnedProgram& program, int fd) {
  const auto until = Clock::now() + std::chrono::seconds(20);
  while (!writesTo(program.pid(), fd) && Clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // polls its state above
  return writesTo(program.pid(), fd);
}

// The video is stored, and add-video waits for a reader of its output to take its last line:
// the signal ends it at once with the status of a stored video and says so.
TEST_P(AddVideoStop, OnceTheVideoIsStoredSaysSoAndEndsWithStatus0) {
  QTemporaryDir dir;
  const std::string db = dir.filePath("backend.sqlite").toStdString();
  std::vector<std::string> arguments = kVideo;
  arguments.insert(arguments.end(), {"--database", db});
  SpawnedProgram program(arguments, {.fullOutput = true});
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(awaitWriteTo(program, STDOUT_FILENO)) << "add-video never came to write its line";
  program.signal(GetParam().signal);
  const std::optional<int> status = program.awaitExit(kPromptExit);
  ASSERT_TRUE(status) << GetParam().name << " did not end add-video within " << kPromptExit.count() << " s";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
  EXPECT_EQ(program.readLogToItsEnd(std::chrono::seconds(20)),
            std::string("quillmere-backend: stopped by ") + GetParam().name + " after video 1 was added\n");
  backend::StorageConfig config;
  config.sqlitePath = db;
  std::string error;
  const auto storage = backend::Storage::open(config, error);
  ASSERT_TRUE(storage) << error;
  EXPECT_EQ(storage->videos().size(), 1u);
}

class FullStandardPipes : public ::testing::TestWithParam<StopCase> {};

INSTANTIATE_FOR_BOTH_STOP_SIGNALS(FullStandardPipes);

// The server's standard output and error are pipes that nobody reads, full from the start (a
// log reader that is stuck): its start line and its log go out without holding anything up,
// so it answers, and a stop ends it in time with status 0. The start line never reaches the
// test: the port is found in the system's tables.
TEST_P(FullStandardPipes, HoldUpNeitherTheAnswersNorTheStop) {
  SpawnedServer server({}, {.fullOutput = true, .fullError = true});
  ASSERT_TRUE(server.started());
  const int port = server.listeningPortBySystem();
  ASSERT_GT(port, 0) << "the server never listened";
  RawConnection connection(port);
  ASSERT_TRUE(connection.send("GET /api/version HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
  const std::string answer = connection.receiveAll(std::chrono::seconds(20));
  EXPECT_EQ(statusOf(answer), 200) << answer;
  server.signal(GetParam().signal);
  // The stop takes a few milliseconds here, and the exit waits a quarter of a second for the
  // readers at most.
  const std::optional<int> status = server.awaitExit(kPromptExit);
  ASSERT_TRUE(status) << GetParam().name << " did not end the server within " << kPromptExit.count() << " s";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
}

// A command line the program does not take: its message waits for a reader that does not read,
// and a stop ends the program by the signal, as nothing runs.
TEST_P(FullStandardPipes, AStopEndsAMistakenCommandLineWhoseMessageWaits) {
  SpawnedProgram program({"serve", "--no-such-option"}, {.fullOutput = true, .fullError = true});
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(awaitWriteTo(program, STDERR_FILENO)) << "it never came to write its message";
  program.signal(GetParam().signal);
  const std::optional<int> status = program.awaitExit(kPromptExit);
  ASSERT_TRUE(status) << GetParam().name << " did not end the program within " << kPromptExit.count() << " s";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == GetParam().signal) << "wait status " << *status;
}

}  // namespace
}  // namespace qm::backendtest
