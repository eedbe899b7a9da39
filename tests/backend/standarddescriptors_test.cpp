// The program started with its standard descriptors closed, as a supervisor or a shell's
// `<&- >&- 2>&-` leaves them: the files it opens must not take their numbers, or the log
// (descriptor 2) would go into a database connection or a client's socket.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QDir>
#include <QFile>
#include <memory>

#include "backendtestsupport.h"
#include "rawclient.h"
#include "spawnedserver.h"

namespace qm::backendtest {
namespace {

class ClosedStandardDescriptors : public ::testing::TestWithParam<Db> {};

INSTANTIATE_TEST_SUITE_P(Db, ClosedStandardDescriptors, ::testing::Values(Db::Sqlite, Db::Postgres),
                         [](const auto& info) { return dbName(info.param); });

// Every request logs a line while the connections before it are still open, so a log that
// went anywhere but /dev/null would reach a connection of the database or of a client.
TEST_P(ClosedStandardDescriptors, ServeHasThemOnDevNullAndLogsIntoNothingElse) {
  Backend backend(GetParam());
  REQUIRE_DATABASE(backend);
  const QString tokenFile = QDir(QFileInfo(backend.fixture->databasePath()).absolutePath()).filePath("token");
  {
    QFile file(tokenFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(backend.fixture->token() + '\n');
  }
  const std::vector<std::string> database =
      backend.postgres
          ? std::vector<std::string>{"--database-url", backend.postgres->url().toStdString()}
          : std::vector<std::string>{"--database", backend.fixture->databasePath().toStdString()};
  std::vector<std::string> options{"--token-file", tokenFile.toStdString()};
  options.insert(options.end(), database.begin(), database.end());
  SpawnedServer server(options, {.closedStandardDescriptors = true});
  ASSERT_TRUE(server.started());
  const int port = server.listeningPortBySystem();
  ASSERT_GT(port, 0) << "the server never listened";

  const std::string body = shareBody(defaultBuild());
  const std::string share = "POST /api/dbuilds/ HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
                            backend.fixture->token().toStdString() +
                            "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  const std::string requests[] = {share, "GET /api/d-videos HTTP/1.1\r\nHost: x\r\n\r\n",
                                  "GET /api/version HTTP/1.1\r\nHost: x\r\n\r\n"};
  constexpr int kConnections = 24;
  std::vector<std::unique_ptr<RawConnection>> connections;
  int shares = 0;
  for (int i = 0; i < kConnections; ++i) {
    SCOPED_TRACE("connection " + std::to_string(i));
    connections.push_back(std::make_unique<RawConnection>(port));
    const std::string& request = requests[i % 3];
    shares += i % 3 == 0;
    ASSERT_TRUE(connections.back()->connected());
    ASSERT_TRUE(connections.back()->send(request));
    const std::string answer = connections.back()->receiveAnswer(std::chrono::seconds(20));
    ASSERT_EQ(statusOf(answer), 200) << answer;
    ASSERT_TRUE(holdsWholeAnswer(answer)) << answer;
    // Exactly the answer: nothing came with it.
    const std::size_t headEnd = answer.find("\r\n\r\n");
    const std::size_t length =
        std::strtoul(answer.c_str() + answer.find("Content-Length: ") + 16, nullptr, 10);
    ASSERT_EQ(answer.size(), headEnd + 4 + length) << "more than the answer came:\n" << answer;
  }
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    EXPECT_EQ(server.descriptorTarget(fd), "/dev/null") << "descriptor " << fd;

  server.signal(SIGTERM);
  const std::optional<int> status = server.awaitExit(std::chrono::seconds(15));
  ASSERT_TRUE(status) << "SIGTERM did not end the server";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
  // Each client got its answer alone, up to the close.
  for (std::size_t i = 0; i < connections.size(); ++i) {
    bool closed = false;
    EXPECT_EQ(connections[i]->receiveAll(std::chrono::seconds(5), &closed), "") << "connection " << i;
    EXPECT_TRUE(closed) << "connection " << i;
  }
  // The database holds what was shared, and nothing else got into it.
  const std::vector<backend::StoredBuild> builds = backend.storage()->allBuilds();
  ASSERT_EQ(static_cast<int>(builds.size()), shares);
  for (const backend::StoredBuild& build : builds) EXPECT_EQ(build.buildinfo, defaultBuild());
}

// add-video, which writes one line and ends, with its usual statuses.
TEST(ClosedStandardDescriptors, AddVideoEndsWithItsUsualStatus) {
  testing::BackendFixture fixture;
  const std::string db = fixture.databasePath().toStdString();
  const std::vector<std::string> video{
      "add-video", "--title", "T", "--user", "U", "--image-link", "https://i.example.org/p.png"};
  struct Case {
    const char* name;
    std::vector<std::string> options;
    int status;
  };
  const Case cases[] = {
      {"stored", {"--database", db, "--video-link", "https://v.example.org/1"}, 0},
      {"refused line", {"--database", db, "--video-link", "http://v.example.org/1"}, 2},
      {"no database",
       {"--database-url", "postgresql://u@127.0.0.1:1/d", "--video-link", "https://v.example.org/2"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> arguments = video;
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    SpawnedProgram program(arguments, {.closedStandardDescriptors = true});
    ASSERT_TRUE(program.started());
    const std::optional<int> status = program.awaitExit(std::chrono::seconds(30));
    ASSERT_TRUE(status) << "it did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == c.status) << "wait status " << *status;
  }
  backend::StorageConfig config;
  config.sqlitePath = db;
  std::string error;
  const auto storage = backend::Storage::open(config, error);
  ASSERT_TRUE(storage) << error;
  const std::vector<backend::Video> videos = storage->videos();
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(videos[0].videolink, "https://v.example.org/1");
}

}  // namespace
}  // namespace qm::backendtest
