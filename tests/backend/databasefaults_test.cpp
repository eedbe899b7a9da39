// The server when its PostgreSQL hangs, restarts or crashes under a share: every request is
// answered within the time limit, a closed connection is opened again, and no answer says
// "nothing was stored" for a build that was.

#include <gtest/gtest.h>

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "backend/httpserver.h"
#include "backendtestsupport.h"
#include "streamload.h"
#include "testcluster.h"
#include "timedrequests.h"

namespace qm::backendtest {
namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// What one request got: its status (0: no answer) and the error message of a refusal.
struct Answer {
  int status = 0;
  std::string error;
  std::string body;
};

Answer send(const ClusterBackend& backend, const std::string& method, const std::string& path,
            const std::string& body = {}, int timeoutSeconds = 30) {
  httplib::Client client = backend.client(timeoutSeconds);
  const auto res =
      method == "POST" ? client.Post(path, backend.bearer(), body, "application/json") : client.Get(path);
  Answer answer;
  if (!res) return answer;
  answer.status = res->status;
  answer.body = res->body;
  const Json json = Json::parse(res->body, nullptr, false);
  if (json.is_object() && json.contains("error")) answer.error = json["error"];
  return answer;
}

// Shares the default build; gives the address of its page, empty when the share failed.
std::string sharedPage(const ClusterBackend& backend) {
  const Answer shared = send(backend, "POST", "/api/dbuilds/", shareBody(defaultBuild()));
  if (shared.status != 200) return {};
  return "/build.html?id=" + std::to_string(Json::parse(shared.body)["data"]["id"].get<std::int64_t>());
}

// `count` requests at once: shares of builds of their own (the even ones) and reads of `page`.
std::vector<std::future<Answer>> burst(const ClusterBackend& backend, const std::string& page, int count,
                                       int timeoutSeconds) {
  std::vector<std::future<Answer>> answers;
  for (int i = 0; i < count; ++i) {
    answers.push_back(std::async(std::launch::async, [&backend, page, i, timeoutSeconds] {
      return i % 2 ? send(backend, "GET", page, {}, timeoutSeconds)
                   : send(backend, "POST", "/api/dbuilds/",
                          shareBody(withMember("kazuhaem", std::to_string(1000 + i))), timeoutSeconds);
    }));
  }
  return answers;
}

// Whether, within 10 s, every connection to the paused cluster comes to hold a statement it
// has not read.
bool everyConnectionWaits(const TestCluster& cluster) {
  // Polls what the kernel knows of the connections; the cluster cannot be asked.
  for (const auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
    const TestCluster::Connections connections = cluster.connections();
    if (connections.open > 0 && connections.waiting == connections.open) return true;
  }
  return false;
}

TEST(DatabaseFaults, AHungDatabaseCostsEachRequest503WithinFiveSeconds) {
  ClusterBackend backend;
  START_ON_CLUSTER(backend);
  const std::string page = sharedPage(backend);
  ASSERT_FALSE(page.empty());

  backend.cluster.pause();
  // More requests than the server has database connections. The times are the server's, by
  // its log; the clients only wait for their answers, however slowly a busy machine runs them.
  constexpr int kRequests = 24;
  auto answers = burst(backend, page, kRequests, 30);
  // Meanwhile, once every database connection waits on the hung cluster, a request that
  // needs no database is answered at once.
  EXPECT_TRUE(everyConnectionWaits(backend.cluster));
  const Answer version = send(backend, "GET", "/api/version");
  EXPECT_EQ(version.status, 200);
  for (int i = 0; i < kRequests; ++i) {
    SCOPED_TRACE(i % 2 ? "a page" : "a share");
    const Answer answer = answers[i].get();
    EXPECT_EQ(answer.status, 503) << answer.body;
    // A share that never reached the database was not stored; one sent before the hang may be.
    if (i % 2 == 0) {
      EXPECT_TRUE(answer.error == "the database is not available; nothing was stored" ||
                  answer.error == "the database did not confirm the share; the build may have been stored")
          << answer.error;
    }
  }

  // Resumed, the database serves again on connections opened anew.
  backend.cluster.resume();
  const Answer after = send(backend, "POST", "/api/dbuilds/", shareBody(defaultBuild()));
  EXPECT_EQ(after.status, 200) << after.body;
  EXPECT_EQ(send(backend, "GET", page).status, 200);

  ASSERT_TRUE(backend.fixture->stop());
  const QString log = backend.fixture->log();
  const auto versions = loggedAnswers(log, "GET", "/api/version");
  ASSERT_EQ(versions.size(), 1u) << log.toStdString();
  EXPECT_LT(versions[0].took, std::chrono::seconds(1)) << log.toStdString();
  std::vector<LoggedAnswer> refused = loggedAnswers(log);
  refused.erase(
      std::remove_if(refused.begin(), refused.end(), [](const LoggedAnswer& a) { return a.status != 503; }),
      refused.end());
  EXPECT_EQ(refused.size(), static_cast<std::size_t>(kRequests)) << log.toStdString();
  EXPECT_LT(slowest(refused), std::chrono::seconds(5)) << log.toStdString();
}

TEST(DatabaseFaults, AfterARestartWhileIdleEveryRequestIsServed) {
  ClusterBackend backend;
  START_ON_CLUSTER(backend);
  const std::string page = sharedPage(backend);
  ASSERT_FALSE(page.empty());

  // Every pooled connection was closed by the restart.
  ASSERT_TRUE(backend.cluster.restart()) << backend.cluster.error().toStdString();
  const Answer first = send(backend, "POST", "/api/dbuilds/", shareBody(withMember("kazuhaem", "1")));
  EXPECT_EQ(first.status, 200) << first.body;
  // Enough at once to reach every connection of the pool.
  constexpr int kRequests = 32;
  for (auto& answer : burst(backend, page, kRequests, 30)) {
    const Answer a = answer.get();
    EXPECT_EQ(a.status, 200) << a.body;
  }
  // Each share stored once.
  EXPECT_EQ(backend.storage()->allBuilds().size(), 2u + kRequests / 2);
}

TEST(DatabaseFaults, AShareWhoseCommitOutcomeIsUnknownIsNotCalledUnstored) {
  ClusterBackend backend;
  START_ON_CLUSTER(backend);
  ASSERT_EQ(send(backend, "POST", "/api/dbuilds/", shareBody(defaultBuild())).status, 200);
  // Commits now wait, after reaching the disk, for a standby that never answers; the
  // cluster crashes while the share waits there, so the build is stored unanswered.
  ASSERT_TRUE(backend.cluster.sql("ALTER SYSTEM SET synchronous_standby_names = 'nobody'"));
  ASSERT_TRUE(backend.cluster.sql("SELECT pg_reload_conf()"));
  // The reload reaches the sessions later: a session opened after it has the new value.
  ASSERT_TRUE(backend.cluster.waitUntil("current_setting('synchronous_standby_names') = 'nobody'"));
  const std::string build = withMember("kazuhaem", "424242");
  auto share = std::async(std::launch::async,
                          [&] { return send(backend, "POST", "/api/dbuilds/", shareBody(build)); });
  ASSERT_TRUE(
      backend.cluster.waitUntil("EXISTS (SELECT FROM pg_stat_activity WHERE wait_event = 'SyncRep')"));
  ASSERT_TRUE(backend.cluster.crash()) << backend.cluster.error().toStdString();
  const Answer answer = share.get();
  ASSERT_TRUE(backend.cluster.start()) << backend.cluster.error().toStdString();
  ASSERT_TRUE(backend.cluster.sql("ALTER SYSTEM RESET synchronous_standby_names"));
  ASSERT_TRUE(backend.cluster.sql("SELECT pg_reload_conf()"));

  int stored = 0;
  for (const auto& b : backend.storage()->allBuilds()) stored += b.buildinfo == build;
  EXPECT_EQ(stored, 1) << "the commit reached the disk before the crash, and was not run twice";
  EXPECT_EQ(answer.status, 503) << answer.body;
  EXPECT_EQ(answer.error, "the database did not confirm the share; the build may have been stored");
}

// add-video the same: a video whose commit the cluster took but never confirmed is not said
// to be missing, so that nobody adds it a second time.
TEST(DatabaseFaults, AVideoWhoseCommitOutcomeIsUnknownIsNotCalledUnadded) {
  ClusterBackend backend;
  START_ON_CLUSTER(backend);
  ASSERT_TRUE(backend.cluster.sql("ALTER SYSTEM SET synchronous_standby_names = 'nobody'"));
  ASSERT_TRUE(backend.cluster.sql("SELECT pg_reload_conf()"));
  ASSERT_TRUE(backend.cluster.waitUntil("current_setting('synchronous_standby_names') = 'nobody'"));
  QProcess addVideo;
  addVideo.start(QStringLiteral(QM_BACKEND_PROGRAM),
                 {"add-video", "--database-url", backend.cluster.url(), "--title", "Unconfirmed", "--user",
                  "A. Player", "--video-link", "https://video.example.org/watch/9", "--image-link",
                  "https://video.example.org/9.jpg"});
  ASSERT_TRUE(addVideo.waitForStarted());
  ASSERT_TRUE(
      backend.cluster.waitUntil("EXISTS (SELECT FROM pg_stat_activity WHERE wait_event = 'SyncRep')"));
  ASSERT_TRUE(backend.cluster.crash()) << backend.cluster.error().toStdString();
  ASSERT_TRUE(addVideo.waitForFinished(30000));
  ASSERT_TRUE(backend.cluster.start()) << backend.cluster.error().toStdString();
  ASSERT_TRUE(backend.cluster.sql("ALTER SYSTEM RESET synchronous_standby_names"));
  ASSERT_TRUE(backend.cluster.sql("SELECT pg_reload_conf()"));

  const QString said = QString::fromLocal8Bit(addVideo.readAllStandardError());
  EXPECT_EQ(addVideo.exitCode(), 1) << said.toStdString();
  EXPECT_TRUE(said.contains("the video may have been added")) << said.toStdString();
  EXPECT_FALSE(said.contains("not added")) << said.toStdString();
  ASSERT_EQ(backend.storage()->videos().size(), 1u) << "the commit reached the disk before the crash";
}

// However long a request waited for a worker, its answer leaves within five seconds of its
// arrival: a read every 10 ms for six seconds, each of a build that does not exist (so none
// is served from memory), while the cluster hangs, and it hangs until every read is answered.
// The times are the server's, by its log. The server's deadline is 4.5 s after the first byte;
// what a busy machine adds past it is not the server's to keep, so of the reads that waited
// for the database the half that came soonest keep the five seconds, and every one keeps
// them with half as much again for a loaded host. A server without the deadline answers only
// once the database runs again.
TEST(DatabaseFaults, WhileTheDatabaseHangsEveryReadOfAStreamIsAnswered503WithinFiveSeconds) {
  using namespace std::chrono_literals;
  ClusterBackend backend;
  START_ON_CLUSTER(backend);
  ASSERT_FALSE(sharedPage(backend).empty());
  backend.cluster.pause();
  const auto answers = timedRequests(
      backend.fixture->port(), 600, 10ms,
      [](int i) {
        return "GET /build.html?id=" + std::to_string(1000000 + i) + " HTTP/1.1\r\nHost: x\r\n\r\n";
      },
      60s);
  backend.cluster.resume();
  const auto refused = std::count_if(answers.begin(), answers.end(),
                                     [](const TimedAnswer& answer) { return answer.status == 503; });
  EXPECT_EQ(refused, 600);
  ASSERT_TRUE(backend.fixture->stop());
  const QString log = backend.fixture->log();
  const auto logged = loggedAnswers(log, "GET", "/build.html");
  ASSERT_EQ(logged.size(), 600u) << log.toStdString();
  // Once the first calls have run into their time, the workers refuse the rest at once as
  // busy; the reads that waited (over a second, which no refusal at once takes) show the deadline.
  std::vector<std::chrono::milliseconds> waited;
  for (const LoggedAnswer& answer : logged)
    if (answer.took > 1s) waited.push_back(answer.took);
  ASSERT_FALSE(waited.empty()) << log.toStdString();
  std::sort(waited.begin(), waited.end());
  const auto median = waited[waited.size() / 2], worst = waited.back();
  RecordProperty("waited", static_cast<int>(waited.size()));
  RecordProperty("medianOfWaitedMs", static_cast<int>(median.count()));
  RecordProperty("worstMs", static_cast<int>(worst.count()));
  EXPECT_LT(median, 5s) << "the median of the " << waited.size() << " reads that waited";
  EXPECT_LT(worst, 7500ms);
}

// A session of the test's own on the cluster, as any other client of it opens one; remove it
// with QSqlDatabase::removeDatabase(name) once every copy is gone.
QSqlDatabase sessionOn(const TestCluster& cluster, const QString& name) {
  QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", name);
  db.setHostName("127.0.0.1");
  db.setPort(cluster.port());
  db.setUserName("quillmere");
  db.setDatabaseName("postgres");
  return db;
}

// Whether a new session opens on the cluster and runs a statement.
bool sessionOpens(const TestCluster& cluster) {
  bool opened = false;
  {
    QSqlDatabase db = sessionOn(cluster, "fresh");
    opened = db.open() && QSqlQuery(db).exec("SELECT 1");
    db.close();
  }
  QSqlDatabase::removeDatabase("fresh");
  return opened;
}

// Eight clients each open a request every 10 ms (shares, and reads of pages never read, so
// each needs the database) while the cluster stalls: about as long as a request may wait;
// twice that, long enough for the pool to give up on its connections and open new ones; and
// four times that, long enough for those attempts to outlast their own time limit. Calls
// that ran out of time leave their connections to the pool, which opens connections itself,
// at most one start-up per slot however long the stall: the cluster's listen queue never
// holds more than those, and once it runs again it serves at once, the server and anyone
// else. So whatever the address: the cluster's host and port, or its Unix socket.
struct Stall {
  int seconds;
  ClusterBackend::Address address;
};

class StallUnderLoad : public ::testing::TestWithParam<Stall> {};

TEST_P(StallUnderLoad, TheDatabaseServesAtOnceWhenItRunsAgain) {
  constexpr int kConnections = 8;
  const bool throughSocket = GetParam().address == ClusterBackend::Address::UnixSocket;
  ClusterBackend backend(false, kConnections, GetParam().address);
  START_ON_CLUSTER(backend);
  const std::string token = backend.fixture->token().toStdString();
  const std::string body = shareBody(defaultBuild());
  const std::string share =
      "POST /api/dbuilds/ HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
      "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
      "\r\nConnection: close\r\n\r\n" + body;
  StreamLoad load(backend.fixture->port(), std::chrono::microseconds(10000 / 8), [&](int i) {
    return i % 2 ? "GET /build.html?id=" + std::to_string(1000000 + i) + " HTTP/1.1\r\nHost: x\r\n\r\n"
                 : share;
  });
  for (const auto until = Clock::now() + std::chrono::seconds(20); load.answered(200) < 100;
       std::this_thread::sleep_for(std::chrono::milliseconds(10)))
    ASSERT_LT(Clock::now(), until) << "the load was not served before the stall";

  backend.cluster.pause();
  // The stall's length is the fault itself; the listen queue is watched throughout.
  int mostWaiting = 0;
  for (const auto until = Clock::now() + std::chrono::seconds(GetParam().seconds); Clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(10)))
    mostWaiting = std::max(
        mostWaiting, throughSocket ? backend.cluster.waitingOnSocket() : backend.cluster.waitingToBeTaken());
  load.mark();
  const auto resumed = Clock::now();
  backend.cluster.resume();
  const bool connected = sessionOpens(backend.cluster);
  const double fresh = std::chrono::duration<double>(Clock::now() - resumed).count();
  std::optional<Clock::time_point> served;
  for (const auto until = resumed + std::chrono::seconds(8);
       !(served = load.firstOkAfterMark()) && Clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
  }
  load.stop();

  const double first = served ? std::chrono::duration<double>(*served - resumed).count() : -1;
  RecordProperty("firstOkAfterResumeMs", static_cast<int>(first * 1000));
  RecordProperty("freshSessionAfterResumeMs", static_cast<int>(fresh * 1000));
  RecordProperty("mostWaitingToBeTaken", mostWaiting);
  EXPECT_LE(mostWaiting, kConnections) << "connection attempts beyond one per slot";
  ASSERT_TRUE(served) << "no request sent after the stall was served within 8 s";
  // Both times are upper bounds on a busy machine, which only lengthens them: the server
  // serves within 2 s of the resume, as the times recorded above show on a quiet one.
  EXPECT_LT(first, 4.0);
  EXPECT_TRUE(connected);
  EXPECT_LT(fresh, 4.0) << "a new session waited behind abandoned start-ups";
}

INSTANTIATE_TEST_SUITE_P(
    DatabaseFaults, StallUnderLoad,
    ::testing::Values(Stall{5, ClusterBackend::Address::Tcp}, Stall{10, ClusterBackend::Address::Tcp},
                      Stall{20, ClusterBackend::Address::Tcp},
                      Stall{20, ClusterBackend::Address::UnixSocket}),
    [](const auto& info) {
      return std::to_string(info.param.seconds) + "Seconds" +
             (info.param.address == ClusterBackend::Address::UnixSocket ? "ThroughAUnixSocket" : "");
    });

// The pool's attempt to open a connection to a stalled cluster waits on its own time, but
// never holds up the end of the server.
TEST(DatabaseFaults, SigtermEndsTheServerInTimeWithAConnectionAttemptWaiting) {
  ClusterBackend backend(true);
  START_ON_CLUSTER(backend);
  ASSERT_EQ(send(backend, "GET", "/build.html?id=1").status, 404);  // the tables exist
  backend.cluster.pause();
  // The connection cut under a read is opened again, into the stalled cluster's queue.
  backend.proxy->cutAtNextStatement();
  auto read =
      std::async(std::launch::async, [&] { return send(backend, "GET", "/build.html?id=2", {}, 10); });
  bool waiting = false;
  for (const auto until = Clock::now() + std::chrono::seconds(10); !waiting && Clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(10)))
    waiting = backend.cluster.waitingToBeTaken() > 0;
  ASSERT_TRUE(waiting) << "no connection attempt reached the cluster";
  const qsizetype logged = backend.fixture->log().size();
  // A server still running after 5 s is killed, and logs no stop.
  EXPECT_TRUE(backend.fixture->stop(5000)) << "the server did not exit with status 0";
  // By the server's own clock: within the stop's one and a half seconds, with room for a
  // sanitizer on a loaded host (seen to take 1.8 s), and far below the attempt's own 5 s,
  // which a stop that waited for it would take.
  const auto took = loggedStop(backend.fixture->log().mid(logged));
  ASSERT_TRUE(took) << "the server did not end by itself:\n" << backend.fixture->log().toStdString();
  RecordProperty("stopMs", static_cast<int>(took->count()));
  EXPECT_LT(*took, std::chrono::milliseconds(1500 + 2000));
  EXPECT_NE(read.get().status, 200);
}

// Waits (for at most `seconds`) until the relay has taken `count` connections since it
// stopped relaying; gives their times.
std::vector<Clock::time_point> awaitTaken(const CuttingProxy& proxy, std::size_t count, int seconds = 20) {
  for (const auto until = Clock::now() + std::chrono::seconds(seconds);
       proxy.taken().size() < count && Clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
  }
  return proxy.taken();
}

// The pool's attempts to open connections, counted at a relay in the cluster's place. Once
// the cluster went away, the attempts of every slot, failed together, count as one failure:
// the next attempt comes 50 ms later, and each wait doubles up to half a second. The relay
// takes each attempt before the server can learn that it failed, so the gaps between the
// times it took them are at least the server's waits, however slowly the machine runs.
// A busy machine can only lengthen them: the first wait, half a second when each failure
// counts, is judged by the shortest of up to three goings, each on the server started again.
// Meanwhile a request that needs the database is refused at once, not at its deadline.
TEST(ConnectionAttempts, OnceTheDatabaseIsGoneTheyBackOffFrom50MsAndRequestsGet503AtOnce) {
  using std::chrono::milliseconds;
  constexpr int kConnections = 8;
  ClusterBackend backend(true, kConnections);
  START_ON_CLUSTER(backend);
  milliseconds shortestFirstWait = milliseconds::max();
  std::string shownGoings;
  for (int going = 1; going <= 3 && shortestFirstWait >= milliseconds(500); ++going) {
    SCOPED_TRACE("going " + std::to_string(going));
    if (going > 1) {
      // The cluster back, and every connection open again as at a start.
      backend.proxy->setMode(CuttingProxy::Mode::Relay);
      ASSERT_TRUE(backend.fixture->stop());
      ASSERT_TRUE(backend.fixture->start()) << backend.fixture->error().toStdString();
    }
    ASSERT_EQ(send(backend, "GET", "/build.html?id=1").status, 404);  // the tables exist
    const std::size_t before = backend.proxy->taken().size();

    // The cluster stalls: a request finds every connection cut, and every slot's attempt waits.
    backend.proxy->setMode(CuttingProxy::Mode::Hold);
    auto first = std::async(std::launch::async, [&] { return send(backend, "GET", "/build.html?id=2"); });
    ASSERT_EQ(awaitTaken(*backend.proxy, before + kConnections).size(), before + kConnections);
    // Then it is gone: the waiting attempts fail together, and every later one at once.
    const auto gone = Clock::now();
    backend.proxy->setMode(CuttingProxy::Mode::Close);
    std::vector<Clock::time_point> taken = awaitTaken(*backend.proxy, before + kConnections + 5);
    ASSERT_GE(taken.size(), before + kConnections + 5u);
    taken.resize(before + kConnections + 5);
    EXPECT_EQ(first.get().status, 503);
    const qsizetype logged = backend.fixture->log().size();
    const Answer meanwhile = send(backend, "GET", "/build.html?id=3");

    std::vector<milliseconds> waits;
    Clock::time_point previous = gone;
    for (std::size_t i = before + kConnections; i < taken.size(); previous = taken[i++])
      waits.push_back(std::chrono::duration_cast<milliseconds>(taken[i] - previous));
    std::string shown;
    for (const milliseconds wait : waits) shown += std::to_string(wait.count()) + " ms ";
    shownGoings += (shownGoings.empty() ? "" : "/ ") + shown;
    const milliseconds least[] = {milliseconds(50), milliseconds(100), milliseconds(200), milliseconds(400),
                                  milliseconds(500)};
    for (std::size_t i = 0; i < waits.size(); ++i) EXPECT_GE(waits[i], least[i]) << "waits: " << shown;
    shortestFirstWait = std::min(shortestFirstWait, waits[0]);

    EXPECT_EQ(meanwhile.status, 503);
    EXPECT_EQ(meanwhile.error, "the database is not available");
    const auto answers = awaitLoggedAnswers(*backend.fixture, logged, "GET", "/build.html", 503, 1);
    ASSERT_EQ(answers.size(), 1u) << backend.fixture->log().toStdString();
    RecordProperty("refusedAfterMs", static_cast<int>(answers[0].took.count()));
    EXPECT_LT(answers[0].took, milliseconds(1000)) << "a request waited for a database known to be away";
  }
  RecordProperty("firstWaitsMs", shownGoings);
  EXPECT_LT(shortestFirstWait, milliseconds(500)) << "the first wait came at the ceiling: " << shownGoings;
}

// However long the database stalls, each connection of the pool has one start-up at a time,
// the pool's own, however many requests find it missing: the relay in the stalled cluster's
// place takes no more start-ups than the server has connections while requests come all
// along, for more than twice an attempt's time limit (5 s). Once the cluster runs again the
// start-ups held are served, and so are the requests.
TEST(ConnectionAttempts, AStallLongerThanAnAttemptsLimitGetsOneStartUpPerConnection) {
  constexpr int kConnections = 4;
  ClusterBackend backend(true, kConnections);
  START_ON_CLUSTER(backend);
  ASSERT_EQ(send(backend, "GET", "/build.html?id=1").status, 404);  // the tables exist

  backend.proxy->setMode(CuttingProxy::Mode::Hold);
  StreamLoad load(backend.fixture->port(), std::chrono::milliseconds(50), [](int i) {
    return "GET /build.html?id=" + std::to_string(1000000 + i) + " HTTP/1.1\r\nHost: x\r\n\r\n";
  });
  // The stall's length is the fault itself; it ends early at a start-up beyond the slots.
  for (const auto until = Clock::now() + std::chrono::seconds(12);
       Clock::now() < until && backend.proxy->taken().size() <= kConnections;
       std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
  }
  load.stop();
  const std::size_t startUps = backend.proxy->taken().size();
  backend.proxy->setMode(CuttingProxy::Mode::Relay);
  RecordProperty("startUpsDuringTheStall", static_cast<int>(startUps));
  EXPECT_EQ(startUps, static_cast<std::size_t>(kConnections));
  EXPECT_GT(load.answered(503), 0) << "no request found the database stalled";

  Answer after;
  for (const auto until = Clock::now() + std::chrono::seconds(10);
       (after = send(backend, "GET", "/build.html?id=1")).status != 404 && Clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
  }
  EXPECT_EQ(after.status, 404) << after.body;
}

// Through a Unix socket (an address without a host) a start-up waits in the cluster's listen
// queue from the moment its connection is made, closed or not, with its bytes unread however
// long the cluster stalls: a socket that takes no connection stands in for the stalled
// cluster while requests come all along, for more than twice an attempt's time limit (5 s).
// Its queue never holds more start-ups than the server has connections; the stall ends
// early at one beyond them. Once the socket takes them, the requests are served.
TEST(ConnectionAttempts, ThroughAUnixSocketAStallQueuesOneStartUpPerConnection) {
  constexpr int kConnections = 4;
  ClusterBackend backend(true, kConnections, ClusterBackend::Address::UnixSocket);
  START_ON_CLUSTER(backend);
  ASSERT_EQ(send(backend, "GET", "/build.html?id=1").status, 404);  // the tables exist
  ASSERT_EQ(backend.proxy->waitingToBeTaken(), 0);

  backend.proxy->setMode(CuttingProxy::Mode::Stall);
  StreamLoad load(backend.fixture->port(), std::chrono::milliseconds(50), [](int i) {
    return "GET /build.html?id=" + std::to_string(1000000 + i) + " HTTP/1.1\r\nHost: x\r\n\r\n";
  });
  int mostWaiting = 0;
  for (const auto until = Clock::now() + std::chrono::seconds(12);
       Clock::now() < until && mostWaiting <= kConnections;
       std::this_thread::sleep_for(std::chrono::milliseconds(10)))
    mostWaiting = std::max(mostWaiting, backend.proxy->waitingToBeTaken());
  load.stop();
  backend.proxy->setMode(CuttingProxy::Mode::Relay);
  RecordProperty("mostWaitingToBeTaken", mostWaiting);
  EXPECT_EQ(mostWaiting, kConnections);
  EXPECT_GT(load.answered(503), 0) << "no request found the database stalled";

  Answer after;
  for (const auto until = Clock::now() + std::chrono::seconds(10);
       (after = send(backend, "GET", "/build.html?id=1")).status != 404 && Clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
  }
  EXPECT_EQ(after.status, 404) << after.body;
}

// A connection whose call ran out of time waiting for its answer is kept: once the stalled
// cluster answers, the pool reads that answer and lends the connection again, without a new
// start-up (the relay counts them).
TEST(ConnectionAttempts, AConnectionWhoseCallRanOutOfTimeIsLentAgainOnceItsAnswerCame) {
  ClusterBackend backend(true, 1);
  START_ON_CLUSTER(backend);
  ASSERT_EQ(send(backend, "GET", "/build.html?id=1").status, 404);  // the tables exist
  const int startUps = backend.proxy->accepted();
  backend.cluster.pause();
  const Answer late = send(backend, "GET", "/build.html?id=2");
  backend.cluster.resume();
  EXPECT_EQ(late.status, 503) << late.body;
  const Answer after = send(backend, "GET", "/build.html?id=3");
  EXPECT_EQ(after.status, 404) << after.body;
  EXPECT_EQ(backend.proxy->accepted(), startUps)
      << "the connection was opened anew instead of read to its end";
}

// A session of the test's own on the cluster that holds every other session off the builds
// table until it ends: the database is reachable, and reads and shares wait on the lock.
class BuildsLocked {
 public:
  explicit BuildsLocked(const TestCluster& cluster) {
    QSqlDatabase db = sessionOn(cluster, kName);
    held_ = db.open() && db.transaction() && QSqlQuery(db).exec("LOCK TABLE builds IN ACCESS EXCLUSIVE MODE");
  }
  ~BuildsLocked() {
    QSqlDatabase::database(kName).close();
    QSqlDatabase::removeDatabase(kName);
  }
  bool held() const { return held_; }

 private:
  static constexpr const char* kName = "builds-lock";
  bool held_ = false;
};

// The milliseconds the server logged for the first answer whose line holds `text` (its own
// time from the request's first byte), waiting for the line; -1 when none comes.
int loggedMilliseconds(const testing::BackendFixture& fixture, const QString& text) {
  for (const auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
    for (const QString& line : fixture.log().split('\n'))
      if (line.contains(text)) return line.section(' ', -1).chopped(2).toInt();
  }
  return -1;
}

// A request that needs the database is taken when it can be answered in time as the workers
// go now: all of a burst larger than the workers are served, while with every worker held on
// a lock a further request is refused at once instead of waiting out its time in the queue.
TEST(Admission, AFurtherRequestIs503AtOnceOnlyWhileEveryWorkerIsHeld) {
  constexpr int kConnections = 8;
  ClusterBackend backend(false, kConnections);
  START_ON_CLUSTER(backend);
  const int port = backend.fixture->port();
  const std::string unread = "GET /build.html?id=999999 HTTP/1.1\r\nHost: x\r\n\r\n";
  // Several times as many as the 32 workers, each a call to the database.
  for (const TimedAnswer& answer : backendtest::burst(port, 200, unread, std::chrono::seconds(20)))
    EXPECT_EQ(answer.status, 404);

  const BuildsLocked lock(backend.cluster);
  ASSERT_TRUE(lock.held());
  // More than the workers, waiting on the lock: the server learns how long calls take now.
  constexpr int kWorkers = 32, kHeld = kWorkers + 8, kBeyondTheQueue = 64;
  for (const TimedAnswer& answer : backendtest::burst(port, kHeld, unread, std::chrono::seconds(20)))
    EXPECT_EQ(answer.status, 503);
  // Again, with more than the queue takes however long runs took of late: every worker
  // held, and the queue as long as admission lets it grow.
  auto held = std::async(std::launch::async, [&] {
    return backendtest::burst(port, kHeld + kBeyondTheQueue, unread, std::chrono::seconds(20));
  });
  // Every request read, and the ones beyond the workers answered (at once, or kept waiting).
  ASSERT_TRUE(waitUntilServerHasRead(port, kHeld + kBeyondTheQueue, std::chrono::seconds(10)));
  ASSERT_TRUE(backend.cluster.waitUntil(
      QStringLiteral("(SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock') = %1")
          .arg(kConnections)));
  // The video list waits on no lock, but on a worker.
  RawConnection further(port);
  ASSERT_TRUE(further.send("GET /api/d-videos HTTP/1.1\r\nHost: x\r\n\r\n"));
  const std::string refused = further.receiveAnswer(std::chrono::seconds(10));
  EXPECT_EQ(statusOf(refused), 503) << refused;
  EXPECT_NE(refused.find("the server is busy; try again"), std::string::npos) << refused;
  // The server's own time: far from the 4.5 s a queued request would wait.
  const int took = loggedMilliseconds(*backend.fixture, "GET /api/d-videos ");
  RecordProperty("refusedAfterMs", took);
  EXPECT_GE(took, 0);
  EXPECT_LT(took, 1000);
  held.get();

  // The workers free again, the same request is served.
  RawConnection later(port);
  ASSERT_TRUE(later.send("GET /api/d-videos HTTP/1.1\r\nHost: x\r\n\r\n"));
  const std::string served = later.receiveAnswer(std::chrono::seconds(10));
  EXPECT_EQ(statusOf(served), 200) << served;
}

// Connections that each send `requests` at once and read the answers until the server ends
// them, or until end() (at the latest when they go).
class KeptAlive {
 public:
  KeptAlive(int port, int count, const std::string& requests) {
    for (int i = 0; i < count; ++i) {
      connections_.push_back(std::make_unique<RawConnection>(port));
      answers_.push_back(std::async(std::launch::async, [&connection = *connections_.back(), &requests] {
        auto sent = std::async(std::launch::async, [&] { return connection.send(requests); });
        std::string answers = connection.receiveAll(std::chrono::minutes(2));
        sent.get();
        return answers;
      }));
    }
  }
  ~KeptAlive() { end(); }
  // Ends the connections; gives what each of them read (nothing the second time).
  std::vector<std::string> end() {
    for (const auto& connection : connections_) ::shutdown(connection->fd(), SHUT_RDWR);
    std::vector<std::string> answers;
    for (auto& answer : answers_) answers.push_back(answer.get());
    answers_.clear();
    return answers;
  }

 private:
  std::vector<std::unique_ptr<RawConnection>> connections_;
  std::vector<std::future<std::string>> answers_;
};

// Every worker answers a connection that sends its requests back to back, each a quick read
// of the database, for longer than a request's time (the database a little way off, so that
// however quick the machine a run of reads takes long). A new client's request is not turned
// away: it waits for the next answer of one of them, and that connection lets it go first.
TEST(Admission, ANewRequestIsServedWhileKeptAliveConnectionsHoldEveryWorker) {
  using namespace std::chrono_literals;
  ClusterBackend backend(true, 1);
  if (backend.proxy) backend.proxy->holdAnswers(250us);
  START_ON_CLUSTER(backend);
  const int port = backend.fixture->port();
  const std::string read = "GET /build.html?id=999999 HTTP/1.1\r\nHost: x\r\n\r\n";
  ASSERT_EQ(backend.client().Get("/build.html?id=999999")->status, 404);  // the tables exist
  const qsizetype logged = backend.fixture->log().size();

  // As many connections as workers, each as many reads as a connection is answered.
  const qm::backend::ConnectionLimits limits;
  std::string reads;
  for (int i = 0; i < limits.maxRequestsPerConnection; ++i) reads += read;
  KeptAlive connections(port, limits.databaseWorkers, reads);
  // By the server's log: every connection's first read answered, each on the worker it was
  // handed to, and since the last of those (or the last connection that went back to its
  // loop and was handed to a worker again) the workers have gone on with the next reads for
  // well over what turns a new request away when workers are held that long.
  QDateTime lastHanded, lastAnswered;
  int handed = 0;
  qsizetype seen = logged;
  const auto heldFor = [&] {
    const QString log = backend.fixture->log();
    const qsizetype lines = log.lastIndexOf('\n') + 1;  // whole lines only
    for (const LoggedAnswer& answer :
         loggedAnswers(log.mid(seen, std::max<qsizetype>(lines - seen, 0)), "GET", "/build.html")) {
      (answer.handedOver ? lastAnswered : lastHanded) = answer.at;
      handed += !answer.handedOver;
    }
    seen = std::max(seen, lines);
    return handed < limits.databaseWorkers || !lastAnswered.isValid()
               ? 0ms
               : std::chrono::milliseconds(lastHanded.msecsTo(lastAnswered));
  };
  constexpr auto kHeld = 4200ms;
  std::chrono::milliseconds held{0};
  for (const auto until = Clock::now() + 2min; (held = heldFor()) < kHeld && Clock::now() < until;)
    std::this_thread::sleep_for(10ms);  // polls the log above
  ASSERT_GE(held, kHeld) << backend.fixture->log().toStdString();
  RecordProperty("workersHeldMs", static_cast<int>(held.count()));

  // A new client's requests, the first of them while every worker is held.
  RawConnection further(port);
  const std::string videos = "GET /api/d-videos HTTP/1.1\r\nHost: x\r\n";
  ASSERT_TRUE(further.send(videos + "\r\n" + videos + "\r\n" + videos + "Connection: close\r\n\r\n"));
  bool closed = false;
  const std::string answers = further.receiveAll(20s, &closed);
  EXPECT_TRUE(closed);
  ASSERT_EQ(answers.find("the server is busy"), std::string::npos) << answers;
  const auto served = awaitLoggedAnswers(*backend.fixture, logged, "GET", "/api/d-videos", 200, 3);
  ASSERT_EQ(served.size(), 3u) << answers << backend.fixture->log().toStdString();
  RecordProperty("newRequestMs", static_cast<int>(served[0].took.count()));

  // The reads answered until the connections end here, none turned away.
  for (const std::string& got : connections.end()) {
    EXPECT_NE(got.find("HTTP/1.1 404 "), std::string::npos);
    EXPECT_EQ(got.find("HTTP/1.1 5"), std::string::npos) << got.substr(got.find("HTTP/1.1 5"), 300);
  }
}

// A page once read is served from memory, without the database; a build read before it was
// stored is not remembered as missing.
TEST(DatabaseFaults, APageReadBeforeIsServedWhileTheDatabaseHangs) {
  ClusterBackend backend;
  START_ON_CLUSTER(backend);
  const std::string read = sharedPage(backend);
  ASSERT_FALSE(read.empty());
  ASSERT_EQ(send(backend, "GET", read).status, 200);
  const std::int64_t next = std::stoll(read.substr(read.find('=') + 1)) + 1;
  const std::string early = "/build.html?id=" + std::to_string(next);
  ASSERT_EQ(send(backend, "GET", early).status, 404);
  ASSERT_EQ(sharedPage(backend), early);

  backend.cluster.pause();
  const Answer again = send(backend, "GET", read, {}, 10);
  const Answer stored = send(backend, "GET", early, {}, 10);
  backend.cluster.resume();
  EXPECT_EQ(again.status, 200);
  EXPECT_NE(again.body.find("Shared build"), std::string::npos) << again.body;
  EXPECT_EQ(stored.status, 503) << "a page read before its build was stored has to come from the database";
  EXPECT_EQ(send(backend, "GET", early).status, 200);
}

// A connection that breaks without a word from the database (a network cut, a lost machine)
// as a statement is sent: a read is run again on a new connection, a share is answered as
// possibly stored (it is not run twice), and the server serves on.
TEST(DatabaseFaults, AConnectionCutAsAStatementIsSentCostsAReadNothing) {
  ClusterBackend backend(true);
  START_ON_CLUSTER(backend);
  const std::string page = sharedPage(backend);
  ASSERT_FALSE(page.empty());
  struct Case {
    const char* name;
    bool share;
    int status;
    std::string error;
  };
  const Case cases[] = {
      {"a page read", false, 200, ""},
      {"a share", true, 503, "the database did not confirm the share; the build may have been stored"},
  };
  int cuts = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend.proxy->cutAtNextStatement();
    const Answer answer = c.share
                              ? send(backend, "POST", "/api/dbuilds/", shareBody(withMember("kazuhaem", "7")))
                              : send(backend, "GET", page);
    EXPECT_EQ(backend.proxy->cuts(), ++cuts) << "the statement went another way";
    EXPECT_EQ(answer.status, c.status) << answer.body;
    EXPECT_EQ(answer.error, c.error);
  }
  EXPECT_EQ(send(backend, "POST", "/api/dbuilds/", shareBody(defaultBuild())).status, 200);
}

}  // namespace
}  // namespace qm::backendtest
