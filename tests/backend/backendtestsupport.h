#pragma once
// What the back-end tests share: the two databases (SQLite in the fixture's folder, or a
// fresh PostgreSQL database of its own), share bodies, an HTTP client, and the stored builds
// read back through the service's own database layer.

#include <httplib.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "backend/storage.h"
#include "support/backendfixture.h"
#include "support/buildtexts.h"

namespace qm::backendtest {

using testing::defaultBuild;
using testing::shareBody;
using testing::withMember;

enum class Db { Sqlite, Postgres };

inline std::string dbName(Db db) {
  return db == Db::Sqlite ? "Sqlite" : "Postgres";
}

// The cluster that scripts/test.sh starts: QUILLMERE_TEST_POSTGRES_URL names a database on
// it that the test role may create databases from; the password comes from PGPASSWORD.
inline QString postgresAdminUrl() {
  return QString::fromLocal8Bit(qgetenv("QUILLMERE_TEST_POSTGRES_URL"));
}
// Where PostgreSQL must be there (CI), its absence fails instead of skipping.
inline bool postgresRequired() {
  return qgetenv("QUILLMERE_REQUIRE_POSTGRES") == "1";
}
inline const char* kNoPostgres =
    "PostgreSQL IS NOT AVAILABLE: its cases are SKIPPED. Set QUILLMERE_TEST_POSTGRES_URL and PGPASSWORD "
    "(scripts/test.sh starts a throw-away cluster and sets both).";

// A database of its own for one test: created on the cluster, dropped afterwards.
class PostgresDatabase {
 public:
  PostgresDatabase() {
    QUrl admin(postgresAdminUrl());
    name_ = "qm_test_" + QUuid::createUuid().toString(QUuid::Id128).left(16);
    if (!run(admin, "CREATE DATABASE " + name_)) return;
    QUrl url = admin;
    url.setPath("/" + name_);
    url_ = url.toString();
  }
  ~PostgresDatabase() {
    if (!url_.isEmpty()) run(QUrl(postgresAdminUrl()), "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
  }
  QString url() const { return url_; }
  QString error() const { return error_; }

 private:
  bool run(const QUrl& admin, const QString& statement) {
    const QString connection = "admin-" + name_;
    bool ok = false;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", connection);
      db.setHostName(admin.host());
      db.setPort(admin.port(5432));
      db.setUserName(admin.userName());
      db.setDatabaseName(admin.path().mid(1));
      ok = db.open();
      if (ok) {
        QSqlQuery query(db);
        ok = query.exec(statement);
        if (!ok) error_ = query.lastError().text();
      } else {
        error_ = db.lastError().text();
      }
      db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
  }
  QString name_;
  QString url_;
  QString error_;
};

// The fixture on the chosen database. Skips (or, where PostgreSQL is required, fails) the
// calling test when PostgreSQL is wanted and missing: check `skipped` and return.
struct Backend {
  std::unique_ptr<PostgresDatabase> postgres;
  std::unique_ptr<testing::BackendFixture> fixture;
  std::string unavailable;  // why the database could not be had

  explicit Backend(Db db, testing::BackendFixture::Options options = {}) {
    if (db == Db::Postgres) {
      if (postgresAdminUrl().isEmpty()) {
        unavailable = kNoPostgres;
        return;
      }
      postgres = std::make_unique<PostgresDatabase>();
      if (postgres->url().isEmpty()) {
        unavailable = "cannot create a PostgreSQL database: " + postgres->error().toStdString();
        return;
      }
      options.databaseUrl = postgres->url();
    }
    fixture = std::make_unique<testing::BackendFixture>(options);
  }
  ~Backend() { fixture.reset(); }  // the server goes before its database

  backend::StorageConfig storageConfig() const {
    backend::StorageConfig config;
    if (postgres) {
      backend::parseDatabaseUrl(postgres->url().toStdString(), config);
    } else {
      config.sqlitePath = fixture->databasePath().toStdString();
    }
    return config;
  }
  // The service's database layer on the same database, for reading back what was stored.
  std::unique_ptr<backend::Storage> storage() const {
    std::string error;
    auto storage = backend::Storage::open(storageConfig(), error);
    if (!storage) throw std::runtime_error("cannot open the database: " + error);
    return storage;
  }
  httplib::Client client() const {
    httplib::Client client("127.0.0.1", fixture->port());
    client.set_read_timeout(30);
    client.set_write_timeout(30);
    client.set_tcp_nodelay(true);
    return client;
  }
  httplib::Headers bearer() const { return {{"Authorization", "Bearer " + fixture->token().toStdString()}}; }
};

// The server's own account of its answers, one log line per request: "TIME PEER METHOD PATH
// STATUS SIZE Nms", N the milliseconds from when it took the request's first byte to when the
// answer went out whole. Time the server itself spent is the server's to keep; how soon a busy
// machine lets a client run afterwards is not, so tests judge the server by these.
struct LoggedAnswer {
  std::string method;  // "-" when the request line was never read (a refusal at the accept)
  std::string path;
  int status = 0;
  std::chrono::milliseconds took{0};
  QDateTime at;             // when its line was written: the answer had left
  bool handedOver = false;  // the worker of the request before it on its connection took it
};
inline std::vector<LoggedAnswer> loggedAnswers(const QString& log) {
  static const QRegularExpression line("^(\\S+) \\S+ (\\S+) (\\S+) (\\d{3}) \\d+ (\\d+)ms( handed-over)?$",
                                       QRegularExpression::MultilineOption);
  std::vector<LoggedAnswer> answers;
  for (auto match = line.globalMatch(log); match.hasNext();) {
    const auto found = match.next();
    answers.push_back({found.captured(2).toStdString(), found.captured(3).toStdString(),
                       found.captured(4).toInt(), std::chrono::milliseconds(found.captured(5).toLongLong()),
                       QDateTime::fromString(found.captured(1), Qt::ISODateWithMs), found.hasCaptured(6)});
  }
  return answers;
}
// The logged answers of one method and path.
inline std::vector<LoggedAnswer> loggedAnswers(const QString& log, std::string_view method,
                                               std::string_view path) {
  std::vector<LoggedAnswer> answers = loggedAnswers(log);
  answers.erase(std::remove_if(answers.begin(), answers.end(),
                               [&](const LoggedAnswer& a) { return a.method != method || a.path != path; }),
                answers.end());
  return answers;
}
// An answer's line is written once the answer has gone out, so a client may hold the answer
// before its line is there: waits (reading the log every 10 ms, for at most 20 s) until the
// log after its first `from` characters holds `count` answers of `method`, `path` and
// `status` (0: any); gives those found.
inline std::vector<LoggedAnswer> awaitLoggedAnswers(const testing::BackendFixture& fixture, qsizetype from,
                                                    std::string_view method, std::string_view path,
                                                    int status, std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    std::vector<LoggedAnswer> answers = loggedAnswers(fixture.log().mid(from), method, path);
    answers.erase(
        std::remove_if(answers.begin(), answers.end(),
                       [status](const LoggedAnswer& a) { return status != 0 && a.status != status; }),
        answers.end());
    if (answers.size() >= count || std::chrono::steady_clock::now() > deadline) return answers;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));  // polls the log above
  }
}
// The longest of their times.
inline std::chrono::milliseconds slowest(const std::vector<LoggedAnswer>& answers) {
  std::chrono::milliseconds worst{0};
  for (const LoggedAnswer& answer : answers) worst = std::max(worst, answer.took);
  return worst;
}

// A stop as the server logs it: "stopped Nms after SIGTERM", from the signal to its end.
// Absent when the server never ended by itself (it was killed).
inline std::optional<std::chrono::milliseconds> loggedStop(const QString& log) {
  static const QRegularExpression line(" stopped (\\d+)ms after SIGTERM$",
                                       QRegularExpression::MultilineOption);
  std::optional<std::chrono::milliseconds> last;
  for (auto match = line.globalMatch(log); match.hasNext();)
    last = std::chrono::milliseconds(match.next().captured(1).toLongLong());
  return last;
}

// The second the server gives answers still being made or written (and the database calls
// behind them) after SIGTERM.
inline constexpr std::chrono::milliseconds kStopGrace{1000};
// What a stop may take beyond its grace on top of what a stop with nothing to wait for takes
// on the same machine at the same time: the wake-up at the grace's end.
inline constexpr std::chrono::milliseconds kStopSlack{200};

// Whether this program (and so the server beside it, built with it) runs under
// AddressSanitizer, whose allocator and checks make every step of a stop several times slower.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

// The calibration of a stop: stops the running server while it waits for nothing and starts
// it again; gives how long that stop took by the server's log (absent when it failed).
inline std::optional<std::chrono::milliseconds> idleStop(testing::BackendFixture& fixture) {
  const qsizetype logged = fixture.log().size();
  if (!fixture.stop()) return std::nullopt;
  const auto took = loggedStop(fixture.log().mid(logged));
  if (!fixture.start()) return std::nullopt;
  return took;
}

// Skips a case whose database cannot be had where PostgreSQL is missing and not required, and
// fails it where PostgreSQL is required.
#define REQUIRE_DATABASE(backend)                                                                     \
  do {                                                                                                \
    if (!(backend).unavailable.empty()) {                                                             \
      if (postgresAdminUrl().isEmpty() && !postgresRequired()) GTEST_SKIP() << (backend).unavailable; \
      FAIL() << (backend).unavailable;                                                                \
    }                                                                                                 \
  } while (false)

// For the measuring tools: the server started on `db`, or null with `exitCode` set (77 where
// PostgreSQL is missing and not required, 1 otherwise) after saying why.
inline std::unique_ptr<Backend> startedBackend(Db db, int& exitCode) {
  auto backend = std::make_unique<Backend>(db);
  if (!backend->unavailable.empty()) {
    std::cerr << backend->unavailable << '\n';
    exitCode = postgresAdminUrl().isEmpty() && !postgresRequired() ? 77 : 1;
    return nullptr;
  }
  if (!backend->fixture->start()) {
    std::cerr << backend->fixture->error().toStdString() << '\n';
    exitCode = 1;
    return nullptr;
  }
  return backend;
}

}  // namespace qm::backendtest
