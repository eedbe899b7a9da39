// The four requests and their statuses, on both databases.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <QRegularExpression>
#include <atomic>
#include <thread>

#include "backend/answers.h"
#include "backend/httpserver.h"
#include "backendtestsupport.h"
#include "rawclient.h"

namespace qm::backendtest {
namespace {

using Json = nlohmann::json;

// Starts the server on the test's database; skips a PostgreSQL case where there is none
// (fails instead where PostgreSQL is required).
#define START_BACKEND(backend)                                                           \
  do {                                                                                   \
    REQUIRE_DATABASE(backend);                                                           \
    ASSERT_TRUE((backend).fixture->start()) << (backend).fixture->error().toStdString(); \
  } while (false)

class Requests : public ::testing::TestWithParam<Db> {};

// Shares the default build; gives its id, 0 when the share failed. Its log line, written
// once the answer left, is there on return, so that it is not taken for a later request's.
std::int64_t shareDefaultBuild(const Backend& backend) {
  const qsizetype logged = backend.fixture->log().size();
  const auto res =
      backend.client().Post("/api/dbuilds/", backend.bearer(), shareBody(defaultBuild()), "application/json");
  if (!res || res->status != 200) return 0;
  awaitLoggedAnswers(*backend.fixture, logged, "POST", "/api/dbuilds/", 200, 1);
  return Json::parse(res->body)["data"]["id"].get<std::int64_t>();
}

INSTANTIATE_TEST_SUITE_P(Db, Requests, ::testing::Values(Db::Sqlite, Db::Postgres),
                         [](const auto& info) { return dbName(info.param); });

TEST_P(Requests, VersionIsTheConfiguredTextAndIgnoresAToken) {
  for (const auto& [option, expected] : {std::pair{"", "1.2"}, {"2.0 beta", "2.0 beta"}}) {
    testing::BackendFixture::Options options;
    options.version = option;
    Backend backend(GetParam(), options);
    START_BACKEND(backend);
    // The app never sends its token with a GET; one that comes anyway changes nothing.
    const auto res = backend.client().Get("/api/version", {{"Authorization", "Bearer wrong"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(Json::parse(res->body), Json({{"data", {{"attributes", {{"version", expected}}}}}}));
  }
}

TEST_P(Requests, VideosComeNewestFirstWithTheirOptionalMembers) {
  Backend backend(GetParam());
  START_BACKEND(backend);
  const std::string path = "/api/d-videos?populate=*&sort[0]=updatedAt%3Adesc";
  auto res = backend.client().Get(path);
  ASSERT_TRUE(res);
  EXPECT_EQ(Json::parse(res->body), Json::parse(R"({"data":[]})"));

  const QStringList common{"--user", "Léa \"<b>\"", "--image-link", "https://img.example.org/p.png"};
  ASSERT_EQ(0, backend.fixture->addVideo(common + QStringList{"--title", "both", "--video-link",
                                                              "https://v.example.org/1", "--build-link",
                                                              "https://b.example.org/build.html?id=1",
                                                              "--description", "Crit & burst"}));
  ASSERT_EQ(0, backend.fixture->addVideo(common + QStringList{"--title", "none", "--video-link",
                                                              "https://v.example.org/2", "--description",
                                                              "shown nowhere without a build"}));
  ASSERT_EQ(0, backend.fixture->addVideo(common + QStringList{"--title", "link only", "--video-link",
                                                              "https://v.example.org/3", "--build-link",
                                                              "https://b.example.org/build.html?id=3"}));

  res = backend.client().Get(path);
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
  const Json data = Json::parse(res->body).at("data");
  ASSERT_EQ(data.size(), 3u);
  struct Expected {
    std::string title;
    bool buildLink;
    bool description;
  };
  const Expected expected[] = {{"link only", true, false}, {"none", false, true}, {"both", true, true}};
  std::string previousUpdate = "~";
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].title);
    const Json& record = data[i];
    EXPECT_TRUE(record.at("id").is_number_integer());
    const Json& a = record.at("attributes");
    EXPECT_EQ(a.at("title"), expected[i].title);
    EXPECT_EQ(a.at("user"), "Léa \"<b>\"");
    EXPECT_EQ(a.at("videoimagelink"), "https://img.example.org/p.png");
    EXPECT_EQ(a.contains("dbuildlink"), expected[i].buildLink);
    EXPECT_EQ(a.contains("description"), expected[i].description);
    EXPECT_LE(a.at("updatedAt").get<std::string>(), previousUpdate);
    previousUpdate = a.at("updatedAt");
  }
  EXPECT_EQ(data[2].at("attributes").at("description"), "Crit & burst");
}

TEST_P(Requests, ShareStoresTheBuildAndItsPageShowsItEscaped) {
  Backend backend(GetParam());
  START_BACKEND(backend);
  const std::string build = withMember("weapon", R"("skywardharp")");
  auto res = backend.client().Post("/api/dbuilds/", backend.bearer(), shareBody(build),
                                   "application/json; charset=UTF-8");
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
  const Json id = Json::parse(res->body).at("data").at("id");
  ASSERT_TRUE(id.is_number_integer());

  const auto stored = backend.storage()->build(id.get<std::int64_t>());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->buildinfo, build);
  EXPECT_EQ(stored->character, "ganyu");

  res = backend.client().Get("/build.html?id=" + std::to_string(id.get<std::int64_t>()));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(res->body.find("ganyu"), std::string::npos);
  EXPECT_NE(res->body.find("<td>weapon</td><td>skywardharp</td>"), std::string::npos);
  EXPECT_NE(res->body.find("<td>level</td><td>80</td>"), std::string::npos);
  EXPECT_NE(res->body.find("<td>stat1atkpercent</td><td>0.0</td>"), std::string::npos);

  // A share takes only weapons a picker offers, but a build stored before the check knew
  // them may name markup as its weapon: its page shows the markup as text.
  const std::string markup = withMember("weapon", R"("<script>alert(1)</script>&'\"")");
  res = backend.client().Post("/api/dbuilds/", backend.bearer(), shareBody(markup),
                              "application/json; charset=UTF-8");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);
  const backend::StoredBuild earlier = backend.storage()->addBuild("ganyu", markup);
  res = backend.client().Get("/build.html?id=" + std::to_string(earlier.id));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_NE(res->body.find("<td>weapon</td><td>&lt;script&gt;alert(1)&lt;/script&gt;&amp;&#39;&quot;</td>"),
            std::string::npos);
  EXPECT_EQ(res->body.find("<script>"), std::string::npos);
}

TEST_P(Requests, RefusedRequestsGetTheirStatusAndStoreNothing) {
  Backend backend(GetParam());
  START_BACKEND(backend);
  const std::string token = backend.fixture->token().toStdString();
  std::string otherToken = token;
  otherToken[100] = otherToken[100] == 'a' ? 'b' : 'a';
  const std::string good = shareBody(defaultBuild());
  std::string oversized = good;
  oversized.insert(1, 64 * 1024 + 1 - good.size(), ' ');

  enum class Auth { None, Good, Other, Prefix, Basic };
  struct Case {
    const char* name;
    const char* method;
    const char* path;
    Auth auth;
    std::string body;
    int status;
  };
  // clang-format off
  const Case cases[] = {
      {"no token",                 "POST",   "/api/dbuilds/",  Auth::None,   good,  401},
      {"another token",            "POST",   "/api/dbuilds/",  Auth::Other,  good,  401},
      {"the token cut short",      "POST",   "/api/dbuilds/",  Auth::Prefix, good,  401},
      {"the token, not as bearer", "POST",   "/api/dbuilds/",  Auth::Basic,  good,  401},
      {"not JSON",                 "POST",   "/api/dbuilds/",  Auth::Good,   "{\"data\":", 400},
      {"a list",                   "POST",   "/api/dbuilds/",  Auth::Good,   "[" + good + "]", 400},
      {"a member beside data",     "POST",   "/api/dbuilds/",  Auth::Good,   R"({"data":{"character":"ganyu","buildinfo":"{}"},"x":1})", 400},
      {"no buildinfo",             "POST",   "/api/dbuilds/",  Auth::Good,   R"({"data":{"character":"ganyu"}})", 400},
      {"buildinfo as an object",   "POST",   "/api/dbuilds/",  Auth::Good,   R"({"data":{"character":"ganyu","buildinfo":{}}})", 400},
      {"buildinfo not a build",    "POST",   "/api/dbuilds/",  Auth::Good,   shareBody("hello"), 400},
      {"a level the reader refuses","POST",  "/api/dbuilds/",  Auth::Good,   shareBody(withMember("level", "81")), 400},
      {"another character named",  "POST",   "/api/dbuilds/",  Auth::Good,   shareBody(defaultBuild(), "hutao"), 400},
      {"deep nesting",             "POST",   "/api/dbuilds/",  Auth::Good,   std::string(60000, '['), 400},
      {"over 64 KiB",              "POST",   "/api/dbuilds/",  Auth::Good,   oversized, 413},
      {"reading builds",           "GET",    "/api/dbuilds/",  Auth::Good,   "", 405},
      {"writing the version",      "PUT",    "/api/version",   Auth::Good,   good, 405},
      {"posting to the videos",    "POST",   "/api/d-videos",  Auth::Good,   good, 405},
      {"no closing slash",         "POST",   "/api/dbuilds",   Auth::Good,   good, 404},
      {"an unknown address",       "GET",    "/api/dbuilds/1", Auth::Good,   "", 404},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    httplib::Request req;
    req.method = c.method;
    req.path = c.path;
    req.body = c.body;
    if (!c.body.empty()) req.set_header("Content-Type", "application/json; charset=UTF-8");
    switch (c.auth) {
      case Auth::None:
        break;
      case Auth::Good:
        req.set_header("Authorization", "Bearer " + token);
        break;
      case Auth::Other:
        req.set_header("Authorization", "Bearer " + otherToken);
        break;
      case Auth::Prefix:
        req.set_header("Authorization", "Bearer " + token.substr(0, 255));
        break;
      case Auth::Basic:
        req.set_header("Authorization", "Basic " + token);
        break;
    }
    const auto res = backend.client().send(req);
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, c.status) << res->body;
    EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff");
    const Json answer = Json::parse(res->body, nullptr, false);
    EXPECT_TRUE(answer.is_object() && answer.contains("error") && answer["error"].is_string()) << res->body;
  }
  EXPECT_TRUE(backend.storage()->allBuilds().empty());

  // One log line per request and the stop's own, and neither the token nor a body in any.
  ASSERT_TRUE(backend.fixture->stop());
  const QString log = backend.fixture->log();
  EXPECT_EQ(loggedAnswers(log).size(), std::size(cases)) << log.toStdString();
  EXPECT_EQ(log.count('\n'), static_cast<qsizetype>(std::size(cases)) + 1) << log.toStdString();
  EXPECT_FALSE(log.contains(QString::fromStdString(token.substr(0, 32))));
  EXPECT_FALSE(log.contains("buildinfo"));
}

TEST_P(Requests, ABodyOfExactly64KiBIsTaken) {
  Backend backend(GetParam());
  START_BACKEND(backend);
  std::string body = shareBody(defaultBuild());
  body.insert(1, 64 * 1024 - body.size(), ' ');
  const auto res = backend.client().Post("/api/dbuilds/", backend.bearer(), body, "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200) << res->body;
  EXPECT_EQ(backend.storage()->allBuilds().size(), 1u);
}

TEST_P(Requests, TheBuildPageAnswersOnlyTheIdOfAStoredBuild) {
  Backend backend(GetParam());
  START_BACKEND(backend);
  const std::int64_t shared = shareDefaultBuild(backend);
  ASSERT_GT(shared, 0);
  const std::string id = std::to_string(shared);

  const std::pair<std::string, int> cases[] = {
      {"?id=" + id, 200},
      {"?id=" + id + "0", 404},
      {"?id=0", 404},
      {"?id=-" + id, 404},
      {"?id=0" + id, 404},
      {"?id=" + id + "x", 404},
      {"?id=abc", 404},
      {"?id=99999999999999999999", 404},
      {"", 404},
      {"?id=" + id + "&id=" + id + "0", 404},
      {"?id=%20" + id, 404},
      {"?id=" + id + "%20OR%201=1", 404},
      {"?id=" + id + "+OR+1=1", 404},
      {"?id=+" + id, 404},
      {"?id=" + id + "%00", 404},
      {"?%69d=" + id, 404},
      {"?ID=" + id, 404},
      {"?id", 404},
      {"?id=" + id + "&id=" + id, 404},
      {"?id=1234567890123456789", 404},
      {"?id=" + id + "&utm_source=chat", 200},
  };
  for (const auto& [query, status] : cases) {
    SCOPED_TRACE(query);
    const auto res = backend.client().Get("/build.html" + query);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, status);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(res->get_header_value("Content-Security-Policy"),
              "default-src 'none'; style-src 'unsafe-inline'");
    EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff");
  }
}

TEST_P(Requests, SigtermStopsTheServerWithTheDatabaseIntact) {
  Backend backend(GetParam());
  START_BACKEND(backend);
  const auto posted =
      backend.client().Post("/api/dbuilds/", backend.bearer(), shareBody(defaultBuild()), "application/json");
  ASSERT_TRUE(posted);
  ASSERT_EQ(posted->status, 200);
  ASSERT_TRUE(backend.fixture->stop()) << backend.fixture->log().toStdString();

  ASSERT_TRUE(backend.fixture->start()) << backend.fixture->error().toStdString();
  const auto id = Json::parse(posted->body)["data"]["id"].get<std::int64_t>();
  const auto page = backend.client().Get("/build.html?id=" + std::to_string(id));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
}

// A connection of the test's own to the server's database, opened; remove it by name.
QSqlDatabase besideTheServer(const Backend& backend, const QString& name) {
  const backend::StorageConfig config = backend.storageConfig();
  QSqlDatabase db = QSqlDatabase::addDatabase(backend.postgres ? "QPSQL" : "QSQLITE", name);
  if (backend.postgres) {
    db.setHostName(QString::fromStdString(config.host));
    db.setPort(config.port);
    db.setUserName(QString::fromStdString(config.user));
    db.setDatabaseName(QString::fromStdString(config.database));
  } else {
    db.setDatabaseName(QString::fromStdString(config.sqlitePath));
  }
  db.open();
  return db;
}

// Runs one statement on the test's database beside the server.
void runStatement(const Backend& backend, const QString& statement) {
  {
    QSqlDatabase db = besideTheServer(backend, "beside");
    ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
    QSqlQuery query(db);
    EXPECT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
  }
  QSqlDatabase::removeDatabase("beside");
}

TEST_P(Requests, ADatabaseFailureIsAnswered500AndLoggedOnOneLine) {
  Backend backend(GetParam());
  START_BACKEND(backend);
  ASSERT_EQ(backend.client().Get("/build.html?id=1")->status, 404);
  runStatement(backend, "DROP TABLE builds");
  const auto res =
      backend.client().Post("/api/dbuilds/", backend.bearer(), shareBody(defaultBuild()), "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 500);
  EXPECT_EQ(Json::parse(res->body).at("error"), "the server failed; nothing was stored");
  ASSERT_TRUE(backend.fixture->stop());
  const QStringList lines = backend.fixture->log().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4) << backend.fixture->log().toStdString();  // the stop's line last
  EXPECT_TRUE(lines[1].contains(" error: ") && lines[1].contains("builds")) << lines[1].toStdString();
  EXPECT_TRUE(QRegularExpression(QString(" POST /api/dbuilds/ 500 %1 \\d+ms$").arg(res->body.size()))
                  .match(lines[2])
                  .hasMatch())
      << lines[2].toStdString();
}

// Another client of the database holds the builds table against writers, not readers,
// until release() or its end.
class WritersLockedOut {
 public:
  explicit WritersLockedOut(const Backend& backend) : postgres_(backend.postgres != nullptr) {
    db_ = besideTheServer(backend, "locker");
    lock_ = QSqlQuery(db_);
    locked_ = db_.isOpen() && lock_.exec(postgres_ ? "BEGIN" : "BEGIN IMMEDIATE") &&
              (!postgres_ || lock_.exec("LOCK TABLE builds IN EXCLUSIVE MODE"));
  }
  ~WritersLockedOut() {
    release();
    lock_ = QSqlQuery();
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase("locker");
  }
  bool locked() const { return locked_; }
  void release() {
    if (locked_) lock_.exec(postgres_ ? "COMMIT" : "ROLLBACK");
    locked_ = false;
  }

 private:
  bool postgres_;
  QSqlDatabase db_;
  QSqlQuery lock_;
  bool locked_ = false;
};

TEST_P(Requests, PagesAreAnsweredWhileSharesWaitForTheDatabase) {
  Backend backend(GetParam());
  START_BACKEND(backend);
  const std::int64_t shared = shareDefaultBuild(backend);
  ASSERT_GT(shared, 0);
  const std::string page = "/build.html?id=" + std::to_string(shared);

  WritersLockedOut lock(backend);
  ASSERT_TRUE(lock.locked());

  // More waiting shares than the server has connections.
  constexpr int kShares = 24;
  // Joined on the way out too (each share's own time ends it): a failed wait below ends the
  // test.
  std::vector<std::jthread> shares;
  std::atomic<int> stored{0};
  for (int i = 0; i < kShares; ++i) {
    shares.emplace_back([&] {
      const auto res = backend.client().Post("/api/dbuilds/", backend.bearer(), shareBody(defaultBuild()),
                                             "application/json");
      if (res && res->status == 200) ++stored;
    });
  }
  ASSERT_TRUE(waitUntilServerHasRead(backend.fixture->port(), kShares, std::chrono::seconds(10)));
  // Each page within a second of its first byte by the server's log, long before a share's
  // time is up; the client only waits for it.
  const qsizetype logged = backend.fixture->log().size();
  for (int i = 0; i < 3; ++i) {
    const auto res = backend.client().Get(page);
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
  }
  const auto pages = awaitLoggedAnswers(*backend.fixture, logged, "GET", "/build.html", 200, 3);
  EXPECT_EQ(pages.size(), 3u) << backend.fixture->log().toStdString();
  EXPECT_LT(slowest(pages), std::chrono::seconds(1)) << backend.fixture->log().toStdString();
  EXPECT_EQ(stored, 0);
  lock.release();
  for (std::jthread& t : shares) t.join();
  EXPECT_EQ(stored, kShares);
}

// More shares waiting for the database than the server has threads: requests that need no
// database are answered at once, and every share gets its answer, stored or busy.
TEST_P(Requests, RequestsThatNeedNoDatabaseAreAnsweredWhileAFloodOfSharesWaitsForIt) {
  Backend backend(GetParam());
  START_BACKEND(backend);
  raiseOpenFileLimit();
  WritersLockedOut lock(backend);
  ASSERT_TRUE(lock.locked());

  const std::string body = shareBody(defaultBuild());
  const std::string share = "POST /api/dbuilds/ HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" +
                            backend.bearer().begin()->first + ": " + backend.bearer().begin()->second +
                            "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  std::vector<std::unique_ptr<RawConnection>> shares;
  for (int i = 0; i < 300; ++i) {
    shares.push_back(std::make_unique<RawConnection>(backend.fixture->port()));
    ASSERT_TRUE(shares.back()->send(share));
  }
  ASSERT_TRUE(waitUntilServerHasRead(backend.fixture->port(), static_cast<int>(shares.size()),
                                     std::chrono::seconds(20)));
  // Each within a second of its first byte by the server's log; the client only waits.
  const qsizetype logged = backend.fixture->log().size();
  for (const auto& [path, status] : {std::pair{"/api/version", 200}, {"/api/nothing", 404}}) {
    const auto res = backend.client().Get(path);
    ASSERT_TRUE(res) << path << ": " << httplib::to_string(res.error());
    EXPECT_EQ(res->status, status) << path;
    const auto answered = awaitLoggedAnswers(*backend.fixture, logged, "GET", path, status, 1);
    ASSERT_EQ(answered.size(), 1u) << path << backend.fixture->log().toStdString();
    EXPECT_LT(answered[0].took, std::chrono::seconds(1)) << path;
  }
  lock.release();
  for (auto& connection : shares) {
    const int status = statusOf(connection->receiveAnswer(std::chrono::seconds(30)));
    EXPECT_TRUE(status == 200 || status == 503) << status;
  }
}

// A share on a raw connection, as the app sends it.
std::string shareRequest(const Backend& backend, const std::string& build = defaultBuild()) {
  const std::string body = shareBody(build);
  return "POST /api/dbuilds/ HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nAuthorization: "
         "Bearer " +
         backend.fixture->token().toStdString() + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// A client that connects, waits (a browser's preconnect, a proxy's pooled socket), then
// sends a request slowly: together longer than a request's time from the connect, each
// well within its own. The time counts from the request's first byte, in the log too.
// The client times its own pace: a busy machine may wake it past the server's limits, and
// an attempt that fell behind and was not served is made again; one that kept its pace is
// served.
TEST_P(Requests, AFirstRequestsTimeCountsFromItsFirstByteNotFromTheConnect) {
  using namespace std::chrono_literals;
  Backend backend(GetParam());
  START_BACKEND(backend);
  const std::int64_t shared = shareDefaultBuild(backend);
  ASSERT_GT(shared, 0);
  // Not read yet: a worker reads the page from the database.
  const std::string page = "GET /build.html?id=" + std::to_string(shared) + " HTTP/1.1\r\nHost: x\r\n\r\n";
  // The first byte well before the 2 s a connection waits for it, the last well before the
  // 4.5 s the database work may take from the first, whatever the server's loop is doing.
  constexpr auto kFirstByteBy = 1800ms, kLastByteBy = 3800ms;
  for (const auto& [request, method, path] :
       {std::tuple{shareRequest(backend), "POST", "/api/dbuilds/"}, {page, "GET", "/build.html"}}) {
    SCOPED_TRACE(path);
    for (int attempt = 1;; ++attempt) {
      ASSERT_LE(attempt, 5) << "the client fell behind its pace at every attempt";
      const qsizetype logged = backend.fixture->log().size();
      const auto connecting = Clock::now();
      RawConnection connection(backend.fixture->port());
      ASSERT_TRUE(connection.connected());
      // Paced on purpose: the first byte 1.5 s after the connect, then ten pieces over 3.2 s.
      std::this_thread::sleep_until(connecting + 1500ms);
      const auto sending = Clock::now();
      Clock::time_point firstSent, lastSent;
      bool sent = true;
      constexpr int kPieces = 10;
      for (int i = 0; i < kPieces && sent; ++i) {
        if (i > 0) std::this_thread::sleep_until(sending + 3200ms * i / (kPieces - 1));
        const std::size_t from = request.size() * i / kPieces, to = request.size() * (i + 1) / kPieces;
        sent = connection.send(std::string_view(request).substr(from, to - from));
        lastSent = Clock::now();
        if (i == 0) firstSent = lastSent;
      }
      const bool paced = firstSent - connecting <= kFirstByteBy && lastSent - sending <= kLastByteBy;
      const std::string answer = sent ? connection.receiveAnswer(10s) : std::string();
      if (statusOf(answer) != 200 && !paced) continue;
      RecordProperty(std::string(method) + "Attempts", attempt);
      ASSERT_TRUE(sent) << "the server closed a connection that kept to its limits";
      EXPECT_EQ(statusOf(answer), 200) << answer;
      // The server took the first byte after it was sent, and logged the answer's time.
      const auto answered = awaitLoggedAnswers(*backend.fixture, logged, method, path, 200, 1);
      ASSERT_EQ(answered.size(), 1u) << backend.fixture->log().toStdString();
      EXPECT_LE(answered[0].took, Clock::now() - sending) << backend.fixture->log().toStdString();
      break;
    }
  }
}

TEST_P(Requests, AShareTheDatabaseCannotTakeIsAnswered503AndSaysTheConnectionCloses) {
  Backend backend(GetParam());
  START_BACKEND(backend);
  ASSERT_EQ(backend.client().Get("/build.html?id=1")->status, 404);  // the tables exist
  WritersLockedOut lock(backend);
  ASSERT_TRUE(lock.locked());
  RawConnection connection(backend.fixture->port());
  connection.send(shareRequest(backend) + "GET /api/version HTTP/1.1\r\nHost: x\r\n\r\n");
  bool closed = false;
  const std::string answer = connection.receiveAll(std::chrono::seconds(15), &closed);
  EXPECT_TRUE(closed);
  EXPECT_EQ(statusOf(answer), 503) << answer;
  EXPECT_NE(answer.find("\r\nConnection: close\r\n"), std::string::npos) << answer;
  EXPECT_EQ(answer.find("Keep-Alive"), std::string::npos) << answer;
  EXPECT_NE(answer.find("\"the database is not available; nothing was stored\""), std::string::npos)
      << answer;
  EXPECT_EQ(answer.find("HTTP/1.1 ", 1), std::string::npos)
      << "the request behind it is not answered: " << answer;
}

// When the server has read every byte sent on `connection` (it has taken the connection and
// holds none of its bytes unread, or has closed it): polled every millisecond, one lookup of
// the connection each; nullopt when that does not happen within `within`.
std::optional<QDateTime> whenServerHasRead(int port, const RawConnection& connection,
                                           std::chrono::milliseconds within) {
  for (const auto deadline = Clock::now() + within; Clock::now() < deadline;
       std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
    const ServerSide side = serverSideOf(port, connection.fd());
    if (side.taken && side.unread == 0) return QDateTime::currentDateTimeUtc();
  }
  return std::nullopt;
}

// A share whose last bytes come after its database time (4.5 s from its first byte) but
// within its own 5 s is not sent to the database: 503 saying nothing was stored, and nothing
// is, on either database; one whose last bytes come with time to spare is stored. One
// database connection, on which a share was made before: its statement is ready, and nothing
// but the time holds it back.
// An attempt is judged by when the server had its last bytes, from its first byte by the
// server's log: no sooner than they were sent, no later than the kernel shows them read. Sent
// 4.6 s after the server read the first bytes, they come after the database time however busy
// the machine; a busy machine can only delay them past 5 s, where 408 is owed instead. Sent
// 3.5 s after, they are owed the storing where the server had them with half a second of its
// time left. An attempt the machine's delays took out of its case is made again.
TEST_P(Requests, AShareWhoseLastBytesComeAfterItsDatabaseTimeIsRefusedAndNotStored) {
  using namespace std::chrono_literals;
  testing::BackendFixture::Options options;
  options.databaseConnections = 1;
  Backend backend(GetParam(), options);
  START_BACKEND(backend);
  const int port = backend.fixture->port();
  ASSERT_GT(shareDefaultBuild(backend), 0);
  constexpr auto kDatabaseTime = 4500ms, kRequestTime = 5000ms;
  constexpr auto kRounding = 5ms;  // the log's times are whole milliseconds
  int member = 4600;
  for (const auto& [rest, status] : {std::pair{4600ms, 503}, std::pair{3500ms, 200}}) {
    SCOPED_TRACE("the last bytes after " + std::to_string(rest.count()) + " ms");
    for (int attempt = 1;; ++attempt) {
      ASSERT_LE(attempt, 5) << "the server never had the last bytes in the case's time";
      const std::string build = withMember("kazuhaem", std::to_string(++member));
      const std::string request = shareRequest(backend, build);
      const qsizetype logged = backend.fixture->log().size();
      RawConnection connection(port);
      const std::size_t split = request.size() - 8;
      ASSERT_TRUE(connection.send(std::string_view(request).substr(0, split)));
      ASSERT_TRUE(whenServerHasRead(port, connection, 5s));
      std::this_thread::sleep_for(rest);  // the lateness is the case itself
      const QDateTime sending = QDateTime::currentDateTimeUtc();
      // Past 5 s the server may have answered 408 and closed: its log has the answer.
      connection.send(std::string_view(request).substr(split));
      const std::optional<QDateTime> read = whenServerHasRead(port, connection, 10s);
      const std::string answer = connection.receiveAnswer(10s);
      const auto lines = awaitLoggedAnswers(*backend.fixture, logged, "POST", "/api/dbuilds/", 0, 1);
      ASSERT_EQ(lines.size(), 1u) << backend.fixture->log().toStdString();
      const QDateTime firstByte = lines[0].at.addMSecs(-lines[0].took.count());
      const auto earliest = std::chrono::milliseconds(firstByte.msecsTo(sending));
      const auto latest = read ? std::chrono::milliseconds(firstByte.msecsTo(*read)) : 1h;
      const bool inTime = latest + kRounding < kDatabaseTime - 500ms;
      const bool late = earliest - kRounding > kDatabaseTime;
      const std::string when = "the last bytes came from " + std::to_string(earliest.count()) + " to " +
                               std::to_string(latest.count()) + " ms after the first: ";
      if (!(status == 200 ? inTime : late)) continue;
      if (lines[0].status == 408 && latest + 100ms >= kRequestTime) continue;  // 408 may be owed
      RecordProperty("attemptsFor" + std::to_string(rest.count()) + "Ms", attempt);
      EXPECT_EQ(statusOf(answer), status) << when << answer;
      EXPECT_EQ(lines[0].status, status) << when;
      int stored = 0;
      for (const auto& b : backend.storage()->allBuilds()) stored += b.buildinfo == build;
      if (status == 200) {
        EXPECT_EQ(stored, 1) << when;
      } else {
        EXPECT_NE(answer.find("nothing was stored"), std::string::npos) << answer;
        EXPECT_EQ(stored, 0) << when << "the answer says nothing was stored";
      }
      break;
    }
  }
}

// Shares hang in database calls (writers locked out) when SIGTERM comes. The calls get what
// is left of the one-second grace, not a while of their own after it, and the server ends by
// itself with status 0. Each stop is timed by the server's own log and set against a stop of
// the same server with nothing to wait for, just before it on the same machine; load can only
// slow a stop, so the fastest of three of each shows what the server adds past its grace.
TEST_P(Requests, SigtermEndsTheServerInTimeWhileCallsHangOnTheDatabase) {
  using namespace std::chrono_literals;
  Backend backend(GetParam());
  START_BACKEND(backend);
  ASSERT_EQ(backend.client().Get("/build.html?id=1")->status, 404);  // the tables exist
  constexpr int kShares = 16;
  auto fastest = std::chrono::milliseconds::max(), fastestIdle = std::chrono::milliseconds::max();
  std::string stopsMs, idleStopsMs;
  for (int stop = 0; stop < 3; ++stop) {
    SCOPED_TRACE("stop " + std::to_string(stop + 1));
    if (stop > 0) {
      ASSERT_TRUE(backend.fixture->start()) << backend.fixture->error().toStdString();
    }
    const auto idle = idleStop(*backend.fixture);
    ASSERT_TRUE(idle) << backend.fixture->log().toStdString();
    fastestIdle = std::min(fastestIdle, *idle);
    idleStopsMs += (idleStopsMs.empty() ? "" : " ") + std::to_string(idle->count());

    WritersLockedOut lock(backend);
    ASSERT_TRUE(lock.locked());
    std::vector<std::unique_ptr<RawConnection>> shares;
    for (int i = 0; i < kShares; ++i) {
      shares.push_back(std::make_unique<RawConnection>(backend.fixture->port()));
      ASSERT_TRUE(shares.back()->send(shareRequest(backend)));
    }
    // Read whole, each share went to a database worker at once.
    ASSERT_TRUE(waitUntilServerHasRead(backend.fixture->port(), kShares, 10s));
    const qsizetype logged = backend.fixture->log().size();
    EXPECT_TRUE(backend.fixture->stop()) << "the server did not exit with status 0:\n"
                                         << backend.fixture->log().mid(logged).toStdString();
    const auto took = loggedStop(backend.fixture->log().mid(logged));
    ASSERT_TRUE(took) << "the server did not end by itself:\n" << backend.fixture->log().toStdString();
    fastest = std::min(fastest, *took);
    stopsMs += (stopsMs.empty() ? "" : " ") + std::to_string(took->count());
    for (auto& share : shares) EXPECT_NE(statusOf(share->receiveAll(1s)), 200);
  }
  RecordProperty("stopsMs", stopsMs);
  RecordProperty("idleStopsMs", idleStopsMs);
  EXPECT_LE(fastest, kStopGrace + fastestIdle + kStopSlack)
      << "stops with calls hanging: " << stopsMs << " ms; with nothing to wait for: " << idleStopsMs << " ms";
}

// Sends SIGTERM to the server and waits until it has closed its listening socket: the stop
// has begun.
bool beginStop(const Backend& backend) {
  if (::kill(static_cast<pid_t>(backend.fixture->processId()), SIGTERM) != 0) return false;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (serverSockets(backend.fixture->port()).listening) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // polls the condition above
  }
  return true;
}

// The status lines among what a connection received.
int statusLines(const std::string& received) {
  int lines = 0;
  for (std::size_t at = received.find("HTTP/1.1 "); at != std::string::npos;
       at = received.find("HTTP/1.1 ", at + 1))
    lines += at == 0 || received.compare(at - 2, 2, "\r\n") == 0;
  return lines;
}

// How a share's answer and the table agree: 200 with its row; a 503 that says the build may
// have been stored with its row or without; any other 503 of a share's wordings (the stop's,
// its own time run out on a busy machine, the workers busy) without; gives what disagrees,
// empty when they agree.
std::string answerAndTableDisagree(const std::string& answer, int rows) {
  const int status = statusOf(answer);
  if (status == 200) return rows == 1 ? "" : "answered 200, rows: " + std::to_string(rows);
  if (status != 503) return "answered " + std::to_string(status);
  for (const char* maybeStored : {"the server is stopping; the request may have been carried out",
                                  "the database did not confirm the share; the build may have been stored"})
    if (answer.find('"' + std::string(maybeStored) + '"') != std::string::npos)
      return rows <= 1 ? "" : "rows: " + std::to_string(rows);
  for (const char* notStored : {"the server is stopping; try again", "the server is busy; try again",
                                "the database is not available; nothing was stored"})
    if (answer.find('"' + std::string(notStored) + '"') != std::string::npos)
      return rows == 0 ? "" : "said nothing was stored, rows: " + std::to_string(rows);
  return "an answer of none of a share's wordings: " + answer;
}

// SIGTERM while shares wait on a locked table, both ways: with the lock held through the stop
// (calls still in the database when its second runs out), and with it given up as the stop
// begins (the workers answer within that second and take what is queued). For each, on the
// server started anew with the lock taken, `send` sends the requests; then the server is
// stopped and must exit with status 0, the lock is given up, and `check` reads the answers.
template <typename Send, typename Check>
void stopWhileSharesWait(Backend& backend, Send send, Check check) {
  for (const bool releasedAtTheStop : {false, true}) {
    SCOPED_TRACE(releasedAtTheStop ? "the lock given up as the stop begins" : "the lock held");
    if (releasedAtTheStop) {
      ASSERT_TRUE(backend.fixture->start()) << backend.fixture->error().toStdString();
    }
    WritersLockedOut lock(backend);
    ASSERT_TRUE(lock.locked());
    send();
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(beginStop(backend)) << backend.fixture->log().toStdString();
    if (releasedAtTheStop) lock.release();
    EXPECT_TRUE(backend.fixture->stop()) << "the server did not exit with status 0:\n"
                                         << backend.fixture->log().toStdString();
    lock.release();
    check(releasedAtTheStop);
  }
}

// More shares than the server has database workers: some in database calls, the rest queued
// behind them, and one more still arriving. Each share that arrived whole gets one answer
// before its connection closes, its wording as the table has it.
TEST_P(Requests, SigtermAnswersEveryRequestThatArrivedWholeAndExitsWith0) {
  using namespace std::chrono_literals;
  Backend backend(GetParam());
  START_BACKEND(backend);
  ASSERT_EQ(backend.client().Get("/build.html?id=1")->status, 404);  // the tables exist
  constexpr int kShares = 48;  // beside the server's 32 database workers
  int member = 0;
  std::vector<std::string> builds;
  std::vector<std::unique_ptr<RawConnection>> shares;
  std::unique_ptr<RawConnection> arriving;
  const auto send = [&] {
    builds.clear();
    shares.clear();
    for (int i = 0; i < kShares; ++i) {
      builds.push_back(withMember("kazuhaem", std::to_string(++member)));
      shares.push_back(std::make_unique<RawConnection>(backend.fixture->port()));
      ASSERT_TRUE(shares.back()->send(shareRequest(backend, builds.back())));
    }
    const std::string share = shareRequest(backend);
    arriving = std::make_unique<RawConnection>(backend.fixture->port());
    ASSERT_TRUE(arriving->send(share.substr(0, share.size() - 10)));
    ASSERT_TRUE(waitUntilServerHasRead(backend.fixture->port(), kShares + 1, 10s));
  };
  const auto check = [&](bool releasedAtTheStop) {
    const auto stored = backend.storage()->allBuilds();
    int answered = 0;
    for (int i = 0; i < kShares; ++i) {
      SCOPED_TRACE("share " + std::to_string(i));
      const std::string answer = shares[i]->receiveAll(5s);
      int rows = 0;
      for (const auto& b : stored) rows += b.buildinfo == builds[i];
      answered += statusLines(answer) == 1;
      EXPECT_EQ(statusLines(answer), 1) << answer;
      EXPECT_EQ(answerAndTableDisagree(answer, rows), "") << backend.fixture->log().toStdString();
    }
    RecordProperty(releasedAtTheStop ? "answeredReleased" : "answeredHeld",
                   std::to_string(answered) + " of " + std::to_string(kShares));
  };
  stopWhileSharesWait(backend, send, check);
}

// Whole requests pipelined behind a share that waits on a locked table when SIGTERM comes are
// each answered, in order, the last saying the connection closes: the share by its worker
// within the stop's second or 503 when its time ran out, those behind it 503 "try again" (a
// HEAD's without a body), and one whose head is refused with its refusal.
TEST_P(Requests, SigtermAnswersEachWholeRequestPipelinedBehindAShare) {
  using namespace std::chrono_literals;
  Backend backend(GetParam());
  START_BACKEND(backend);
  ASSERT_EQ(backend.client().Get("/build.html?id=1")->status, 404);  // the tables exist
  int member = 100;
  std::string build;
  std::unique_ptr<RawConnection> connection;
  const auto send = [&] {
    build = withMember("kazuhaem", std::to_string(++member));
    connection = std::make_unique<RawConnection>(backend.fixture->port());
    ASSERT_TRUE(connection->send(shareRequest(backend, build) +
                                 "GET /api/version HTTP/1.1\r\nHost: x\r\n\r\n"
                                 "HEAD /api/version HTTP/1.1\r\nHost: x\r\n\r\n"
                                 "POST /api/dbuilds/ HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\n{}"));
    ASSERT_TRUE(waitUntilServerHasRead(backend.fixture->port(), 1, 10s));
  };
  const auto check = [&](bool) {
    bool closed = false;
    std::string received = connection->receiveAll(10s, &closed);
    EXPECT_TRUE(closed);
    int rows = 0;
    for (const auto& b : backend.storage()->allBuilds()) rows += b.buildinfo == build;

    // The answers one after another, each as long as its head says (the HEAD's has no body).
    std::vector<std::string> answers;
    for (int i = 0; i < 4 && holdsWholeAnswer(received); ++i) {
      const std::size_t headEnd = received.find("\r\n\r\n") + 4;
      const std::size_t field = received.find("Content-Length: ");
      const std::size_t length =
          i == 2 || field > headEnd ? 0 : std::strtoul(received.c_str() + field + 16, nullptr, 10);
      answers.push_back(received.substr(0, headEnd + length));
      received.erase(0, headEnd + length);
    }
    ASSERT_EQ(answers.size(), 4u) << received << "\n" << backend.fixture->log().toStdString();
    EXPECT_EQ(received, "") << "bytes after the last answer";
    EXPECT_EQ(answerAndTableDisagree(answers[0], rows), "");
    EXPECT_EQ(answers[0].find("Connection: close"), std::string::npos) << answers[0];
    for (const int i : {1, 2}) {
      EXPECT_EQ(statusOf(answers[i]), 503) << answers[i];
      EXPECT_EQ(answers[i].find("Connection: close"), std::string::npos) << answers[i];
    }
    EXPECT_NE(answers[1].find("\"the server is stopping; try again\""), std::string::npos) << answers[1];
    EXPECT_EQ(statusOf(answers[3]), 401) << answers[3];
    EXPECT_NE(answers[3].find("\r\nConnection: close\r\n"), std::string::npos) << answers[3];
  };
  stopWhileSharesWait(backend, send, check);
}

// When the server took the stop signal, by its log: its last line's time less the stop's
// length that line gives.
std::optional<QDateTime> loggedStopSignal(const QString& log) {
  static const QRegularExpression line("^(\\S+) stopped (\\d+)ms after SIGTERM$",
                                       QRegularExpression::MultilineOption);
  std::optional<QDateTime> signalled;
  for (auto match = line.globalMatch(log); match.hasNext();) {
    const auto found = match.next();
    signalled =
        QDateTime::fromString(found.captured(1), Qt::ISODateWithMs).addMSecs(-found.captured(2).toLongLong());
  }
  return signalled;
}

// Takes the first answer off `received` (its head and the body its Content-Length gives);
// empty when no whole answer is there.
std::string takeAnswer(std::string& received) {
  if (!holdsWholeAnswer(received)) return {};
  const std::size_t headEnd = received.find("\r\n\r\n") + 4;
  const std::size_t field = received.substr(0, headEnd).find("Content-Length: ");
  const std::size_t length =
      field == std::string::npos ? 0 : std::strtoul(received.c_str() + field + 16, nullptr, 10);
  std::string answer = received.substr(0, headEnd + length);
  received.erase(0, headEnd + length);
  return answer;
}

// A share waits on a locked table with a GET pipelined behind it when SIGTERM comes, at moments
// before the share's own failure (its time run out on the lock, measured first without a stop):
// one so early that the stop's second ends first, and ones where the share fails within it. Either
// way the share gets one 503 (the stop's, or its own failure's), and the GET the stopping 503
// after it, which says the connection closes.
// A busy machine may signal later than meant: a share whose answer the server logged before the
// signal (give or take the log's millisecond and the moment the signal takes to reach the
// connections) ended its connection before the stop, and the attempt is made again, the signal
// sent earlier by what the server's log shows: the share's own failure time (load only lengthens
// it, so the shortest seen stands) and how late the server took the signal.
TEST_P(Requests, SigtermAnswersTheRequestPipelinedBehindAShareThatFailsAroundIt) {
  using namespace std::chrono_literals;
  Backend backend(GetParam());
  START_BACKEND(backend);
  ASSERT_EQ(backend.client().Get("/build.html?id=1")->status, 404);  // the tables exist
  const std::string get = "GET /api/version HTTP/1.1\r\nHost: x\r\n\r\n";
  std::chrono::milliseconds fails{0};
  {
    WritersLockedOut lock(backend);
    ASSERT_TRUE(lock.locked());
    const qsizetype logged = backend.fixture->log().size();
    RawConnection connection(backend.fixture->port());
    ASSERT_TRUE(connection.send(shareRequest(backend) + get));
    ASSERT_EQ(statusOf(connection.receiveAnswer(15s)), 503);
    const auto lines = awaitLoggedAnswers(*backend.fixture, logged, "POST", "/api/dbuilds/", 503, 1);
    ASSERT_EQ(lines.size(), 1u) << backend.fixture->log().toStdString();
    fails = lines[0].took;
  }
  RecordProperty("shareFailsAfterMs", std::to_string(fails.count()));
  int member = 300;
  std::chrono::milliseconds lateSignal{0};
  for (const std::chrono::milliseconds before : {1600ms, 800ms, 300ms}) {
    SCOPED_TRACE("SIGTERM " + std::to_string(before.count()) + " ms before the share fails");
    for (int attempt = 1;; ++attempt) {
      ASSERT_LE(attempt, 5) << "the share was answered before the stop at every attempt";
      ASSERT_TRUE(backend.fixture->start()) << backend.fixture->error().toStdString();
      WritersLockedOut lock(backend);
      ASSERT_TRUE(lock.locked());
      const std::string build = withMember("kazuhaem", std::to_string(++member));
      const qsizetype logged = backend.fixture->log().size();
      RawConnection connection(backend.fixture->port());
      const auto sent = Clock::now();
      ASSERT_TRUE(connection.send(shareRequest(backend, build) + get));
      ASSERT_TRUE(waitUntilServerHasRead(backend.fixture->port(), 1, 10s));
      std::this_thread::sleep_until(sent + fails - before - lateSignal);  // the moment is the case itself
      const QDateTime signalling = QDateTime::currentDateTimeUtc();
      ASSERT_EQ(::kill(static_cast<pid_t>(backend.fixture->processId()), SIGTERM), 0);
      bool closed = false;
      std::string received = connection.receiveAll(10s, &closed);
      EXPECT_TRUE(backend.fixture->stop()) << "the server did not exit with status 0";
      lock.release();
      const QString log = backend.fixture->log().mid(logged);
      const auto share = loggedAnswers(log, "POST", "/api/dbuilds/");
      const auto signalled = loggedStopSignal(log);
      ASSERT_EQ(share.size(), 1u) << log.toStdString();
      ASSERT_TRUE(signalled) << log.toStdString();
      if (statusLines(received) == 1 && share[0].at <= signalled->addMSecs(100)) {
        fails = std::min(fails, share[0].took);
        lateSignal = std::max(lateSignal, std::chrono::milliseconds(signalling.msecsTo(*signalled)));
        continue;
      }
      RecordProperty("attemptsFor" + std::to_string(before.count()) + "Ms", attempt);

      int rows = 0;
      for (const auto& b : backend.storage()->allBuilds()) rows += b.buildinfo == build;
      const std::string shared = takeAnswer(received), version = takeAnswer(received);
      RecordProperty(
          "shareAnsweredFor" + std::to_string(before.count()) + "Ms",
          shared.find("the server is stopping") == std::string::npos ? "its own failure" : "at the stop");
      EXPECT_TRUE(closed);
      EXPECT_EQ(statusOf(shared), 503) << shared << log.toStdString();
      EXPECT_EQ(answerAndTableDisagree(shared, rows), "");
      EXPECT_EQ(shared.find("Connection: close"), std::string::npos) << shared;
      EXPECT_EQ(statusOf(version), 503) << "the GET behind the share: " << version << log.toStdString();
      EXPECT_NE(version.find("\"the server is stopping; try again\""), std::string::npos) << version;
      EXPECT_NE(version.find("\r\nConnection: close\r\n"), std::string::npos) << version;
      EXPECT_EQ(received, "") << "bytes after the last answer";
      break;
    }
  }
}

// SIGTERM while a share hangs on a locked table, on a connection whose client keeps sending
// requests behind it and takes its answers slowly (a small receive buffer): the stop answers
// the requests that arrived whole, as many as the connection takes at once, and every one the
// server logged reaches the client, though the client's bytes still come as the server ends.
// The client is caught in the act every time: before the signal its socket holds far more
// requests than the server reads as it stops, and it reads nothing until the server has ended
// the connection, so the answers past the few KiB its buffer takes are still in the server's
// socket then, to be lost unless the server keeps the connection for them. From then on the
// client reads as fast as it can, but the server waits for its side to take the answers only
// until 0.1 s past the stop's second: a client that a busy machine lets read too little by
// then loses the rest with the connection's reset. So answers may be missing only where the
// server's own log shows that it waited that long, from its stop's second and from when it sent
// them.
// A busy machine may also keep the test from signalling before the share's own time runs out
// (4.5 s on the lock), which ends the connection before the stop: by the server's log, that
// attempt is made again.
TEST(Requests, SigtermAnswersTheServerLoggedReachAClientThatKeepsSending) {
  using namespace std::chrono_literals;
  Backend backend(Db::Sqlite);
  START_BACKEND(backend);
  ASSERT_EQ(backend.client().Get("/build.html?id=1")->status, 404);  // the tables exist
  const auto waitFor = [](auto condition) {
    for (const auto deadline = Clock::now() + 10s; !condition(); std::this_thread::sleep_for(1ms))
      if (Clock::now() > deadline) return false;
    return true;
  };
  for (int attempt = 1;; ++attempt) {
    ASSERT_LE(attempt, 5) << "the share's own time ran out before the stop at every attempt";
    if (attempt > 1) {
      ASSERT_TRUE(backend.fixture->start()) << backend.fixture->error().toStdString();
    }
    const int port = backend.fixture->port();
    WritersLockedOut lock(backend);
    ASSERT_TRUE(lock.locked());
    const qsizetype logged = backend.fixture->log().size();
    RawConnection connection(port, 4096);
    sockaddr_in local{};
    socklen_t size = sizeof local;
    ASSERT_EQ(::getsockname(connection.fd(), reinterpret_cast<sockaddr*>(&local), &size), 0);
    const int clientPort = ntohs(local.sin_port);
    ASSERT_TRUE(connection.send(shareRequest(backend)));
    ASSERT_TRUE(waitUntilServerHasRead(port, 1, 10s));
    // Sends until the server ends the connection (or a while has passed, a bound of its own).
    std::jthread sender([&](const std::stop_token& stop) {
      std::string requests;
      for (int i = 0; i < 100; ++i) requests += "GET /api/version HTTP/1.1\r\nHost: x\r\n\r\n";
      for (const auto until = Clock::now() + 20s;
           !stop.stop_requested() && Clock::now() < until && connection.send(requests);) {
      }
    });
    // The server holds requests unread, and the client's socket (its send buffer as the
    // system grows it, megabytes) a mebibyte more behind them, several times what the server
    // reads as it stops.
    const bool sending = waitFor([&] {
      return tcpConnection(port, clientPort).received > 0 &&
             tcpConnection(clientPort, port).unsent >= 1 << 20;
    });
    const bool stopBegun = sending && beginStop(backend);
    // Leaving the established state, the server has sent the stop's answers and ended the
    // connection.
    const bool ended =
        stopBegun && waitFor([&] { return tcpConnection(port, clientPort).state != TCP_ESTABLISHED; });
    bool closed = false;
    std::string received = connection.receiveAll(20s, &closed);
    const bool exited = backend.fixture->stop();
    sender.join();
    ASSERT_TRUE(sending) << "the client's requests did not queue up";
    ASSERT_TRUE(stopBegun);
    ASSERT_TRUE(ended) << "the server did not end the connection";
    EXPECT_TRUE(exited) << "the server did not exit with status 0";
    EXPECT_TRUE(closed);
    const QString log = backend.fixture->log().mid(logged);
    const auto share = loggedAnswers(log, "POST", "/api/dbuilds/");
    const auto signalled = loggedStopSignal(log);
    const auto stopTook = loggedStop(log);
    ASSERT_TRUE(signalled && stopTook) << log.toStdString();
    if (!share.empty() && share[0].at <= *signalled) continue;
    RecordProperty("attempts", attempt);
    const auto answered = loggedAnswers(log, "GET", "/api/version");
    ASSERT_FALSE(answered.empty()) << log.toStdString();
    int whole = 0;
    for (std::string answer = takeAnswer(received); !answer.empty(); answer = takeAnswer(received))
      whole += statusOf(answer) == 503 &&
               answer.find("\"the server is stopping; try again\"") != std::string::npos;
    RecordProperty("logged", static_cast<int>(answered.size()));
    RecordProperty("received", whole);
    RecordProperty("stopMs", static_cast<int>(stopTook->count()));
    // A connection kept for a client that does not take everything ends 0.1 s past the stop's
    // second, and never sooner than 0.1 s after the answers were sent (their log lines), however
    // late a loaded host let the server send them: the server's stop line comes later still.
    // The log's times are whole milliseconds.
    QDateTime sent = answered.front().at;
    for (const LoggedAnswer& answer : answered) sent = std::max(sent, answer.at);
    const auto kept = std::chrono::milliseconds(sent.msecsTo(signalled->addMSecs(stopTook->count())));
    RecordProperty("endedMsAfterTheAnswers", static_cast<int>(kept.count()));
    if (whole < static_cast<int>(answered.size())) {
      EXPECT_GE(*stopTook, kStopGrace + backend::kLingerPastTheStop)
          << whole << " vs " << answered.size()
          << ", answers logged as sent, not received, and the server ended before its client's side "
             "had had its time to take them";
      EXPECT_GE(kept, backend::kLingerPastTheStop - 1ms)
          << whole << " vs " << answered.size()
          << ", answers logged as sent, not received, and the server ended " << kept.count()
          << " ms after it sent them";
    }
    break;
  }
}

// Splits off the heads at the start of `bytes`, each up to its empty line, as a client reads
// answers to HEAD: with no body after any of them.
std::vector<std::string> takeHeads(std::string& bytes) {
  std::vector<std::string> heads;
  for (std::size_t end; statusOf(bytes) > 0 && (end = bytes.find("\r\n\r\n")) != std::string::npos;) {
    heads.push_back(bytes.substr(0, end + 4));
    bytes.erase(0, end + 4);
  }
  return heads;
}

// The Content-Length line of an answer carrying {"error":MESSAGE}.
std::string lengthOfError(std::string_view message) {
  return "\r\nContent-Length: " + std::to_string(backend::errorAnswer(message).size()) + "\r\n";
}

// A HEAD of an address that needs the database while every worker is held by a share on a
// locked table: first one whose time runs out while it waits for a worker, then, once the
// held shares have shown how long runs take now, one refused at once. Each gets the workers'
// 503 as a head alone, and the connection closes after it.
TEST(Requests, AHeadTheWorkersCannotServeGetsTheir503AsAHeadAlone) {
  using namespace std::chrono_literals;
  Backend backend(Db::Sqlite);
  START_BACKEND(backend);
  const int port = backend.fixture->port();
  ASSERT_EQ(backend.client().Get("/build.html?id=1")->status, 404);  // the tables exist
  WritersLockedOut lock(backend);
  ASSERT_TRUE(lock.locked());
  constexpr int kWorkers = 32;
  std::vector<std::unique_ptr<RawConnection>> shares;
  // Holds every worker with a share; `open` connections are the server's then, counted with
  // the ones it has closed.
  const auto holdEveryWorker = [&](int open) {
    for (int i = 0; i < kWorkers; ++i) {
      shares.push_back(std::make_unique<RawConnection>(port));
      ASSERT_TRUE(shares.back()->send(shareRequest(backend)));
    }
    ASSERT_TRUE(waitUntilServerHasRead(port, open, 10s));
  };
  const auto expectBusyHead = [](std::string received) {
    const std::vector<std::string> heads = takeHeads(received);
    ASSERT_EQ(heads.size(), 1u) << received;
    EXPECT_EQ(statusOf(heads[0]), 503) << heads[0];
    EXPECT_NE(heads[0].find(lengthOfError("the server is busy; try again")), std::string::npos) << heads[0];
    EXPECT_EQ(received, "") << "after the head";
  };
  const auto expectBusyHeadAlone = [&](RawConnection& connection) {
    bool closed = false;
    const std::string received = connection.receiveAll(15s, &closed);
    EXPECT_TRUE(closed);
    expectBusyHead(received);
  };

  RawConnection queued(port);
  ASSERT_TRUE(queued.send("HEAD /api/d-videos HTTP/1.1\r\n"));
  ASSERT_TRUE(waitUntilServerHasRead(port, 1, 10s));
  // Paced on purpose: the shares arrive a second after this request's first byte, so its time
  // runs out while they still hold the workers.
  std::this_thread::sleep_for(1s);
  holdEveryWorker(kWorkers + 1);
  ASSERT_TRUE(queued.send("Host: x\r\n\r\n"));
  expectBusyHeadAlone(queued);
  for (auto& share : shares) EXPECT_EQ(statusOf(share->receiveAll(15s)), 503);

  holdEveryWorker(2 * kWorkers + 1);
  // A share refused at once (the slow runs before it count against it) leaves its worker
  // free, and a HEAD that finds that worker is served, a head alone as well. Then every
  // worker is held again, once the shares of the last hold have gone, and it asks again.
  for (int attempt = 1;; ++attempt) {
    RawConnection refused(port);
    ASSERT_TRUE(refused.send("HEAD /api/d-videos HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    bool closed = false;
    std::string received = refused.receiveAll(15s, &closed);
    EXPECT_TRUE(closed);
    if (statusOf(received) != 200 || attempt == 4) {
      expectBusyHead(received);
      break;
    }
    ASSERT_EQ(takeHeads(received).size(), 1u) << received;
    EXPECT_EQ(received, "") << "after the head";
    for (auto& share : shares) share->receiveAll(15s);
    shares.clear();
    holdEveryWorker(kWorkers);
  }

  // By the server's own clock: the first waited out its time, the second was not kept waiting
  // for it. The second is an upper bound all the same, a wide one: it fails only where the
  // server's loop takes 4.5 s to read a whole request.
  const auto answered = awaitLoggedAnswers(*backend.fixture, 0, "HEAD", "/api/d-videos", 503, 2);
  ASSERT_EQ(answered.size(), 2u) << backend.fixture->log().toStdString();
  EXPECT_GE(answered[0].took, 4500ms) << backend.fixture->log().toStdString();
  EXPECT_LT(answered[1].took, 4500ms) << backend.fixture->log().toStdString();
}

// HEAD requests pipelined behind a share that waits on a locked table when SIGTERM comes: the
// one that arrived whole gets the stopping 503 and the one whose head is refused its 400, each
// a head alone, and nothing follows the last.
TEST(Requests, HeadsAnsweredAtAStopAreHeadsAlone) {
  using namespace std::chrono_literals;
  Backend backend(Db::Sqlite);
  START_BACKEND(backend);
  ASSERT_EQ(backend.client().Get("/build.html?id=1")->status, 404);  // the tables exist
  std::unique_ptr<RawConnection> connection;
  const auto send = [&] {
    connection = std::make_unique<RawConnection>(backend.fixture->port());
    ASSERT_TRUE(connection->send(shareRequest(backend) +
                                 "HEAD /api/version HTTP/1.1\r\nHost: x\r\n\r\n"
                                 "HEAD /api/version HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n"));
    ASSERT_TRUE(waitUntilServerHasRead(backend.fixture->port(), 1, 10s));
  };
  const auto check = [&](bool) {
    bool closed = false;
    std::string received = connection->receiveAll(10s, &closed);
    EXPECT_TRUE(closed);
    // The share's answer, whatever it is, then the heads.
    ASSERT_TRUE(holdsWholeAnswer(received)) << received;
    const std::size_t headEnd = received.find("\r\n\r\n") + 4;
    received.erase(
        0, headEnd + std::strtoul(received.c_str() + received.find("Content-Length: ") + 16, nullptr, 10));
    const std::vector<std::string> heads = takeHeads(received);
    ASSERT_EQ(heads.size(), 2u) << received;
    EXPECT_EQ(statusOf(heads[0]), 503) << heads[0];
    EXPECT_NE(heads[0].find(lengthOfError("the server is stopping; try again")), std::string::npos)
        << heads[0];
    EXPECT_EQ(statusOf(heads[1]), 400) << heads[1];
    EXPECT_NE(heads[1].find(lengthOfError("Host is given more than once")), std::string::npos) << heads[1];
    EXPECT_EQ(received, "") << "after the last head";
  };
  stopWhileSharesWait(backend, send, check);
}

TEST(Requests, WithoutATokenEveryShareIsRefused) {
  testing::BackendFixture::Options options;
  options.withToken = false;
  Backend backend(Db::Sqlite, options);
  START_BACKEND(backend);
  for (const std::string& authorization :
       {"Bearer " + backend.fixture->token().toStdString(), std::string("Bearer ")}) {
    const auto res = backend.client().Post("/api/dbuilds/", {{"Authorization", authorization}},
                                           shareBody(defaultBuild()), "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 401);
  }
  EXPECT_TRUE(backend.storage()->allBuilds().empty());
}

}  // namespace
}  // namespace qm::backendtest
