#include "backend/storage.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "backend/log.h"

namespace qm::backend {

namespace {

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

std::string nowText() {
  return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}

// The two databases differ only in how a table makes its ids; every other statement is
// shared. Ids are never reused, so a shared link never comes to show another build.
std::vector<std::string> schema(StorageConfig::Kind kind) {
  const std::string id = kind == StorageConfig::Kind::Sqlite
                             ? "id INTEGER PRIMARY KEY AUTOINCREMENT"
                             : "id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY";
  return {
      "CREATE TABLE IF NOT EXISTS builds (" + id +
          ", character_key TEXT NOT NULL, buildinfo TEXT NOT NULL, created_at TEXT NOT NULL)",
      "CREATE TABLE IF NOT EXISTS videos (" + id +
          ", title TEXT NOT NULL, author TEXT NOT NULL, videolink TEXT NOT NULL,"
          " videoimagelink TEXT NOT NULL, dbuildlink TEXT, description TEXT,"
          " created_at TEXT NOT NULL, updated_at TEXT NOT NULL)",
      "CREATE INDEX IF NOT EXISTS videos_by_update ON videos (updated_at, id)",
  };
}

// Messages from the drivers may span lines.
std::string oneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

// The service's statements. Each $N stands once and in order, so SQLite numbers them as
// PostgreSQL does.
enum class Storage::Statement { InsertBuild, BuildById, AllBuilds, InsertVideo, Videos };

namespace {

constexpr std::array<const char*, 5> kStatements = {
    "INSERT INTO builds (character_key, buildinfo, created_at) VALUES ($1, $2, $3) RETURNING id",
    "SELECT id, character_key, buildinfo, created_at FROM builds WHERE id = $1",
    "SELECT id, character_key, buildinfo, created_at FROM builds ORDER BY id",
    "INSERT INTO videos (title, author, videolink, videoimagelink, dbuildlink, description, created_at,"
    " updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) RETURNING id",
    "SELECT id, title, author, videolink, videoimagelink, dbuildlink, description, created_at, updated_at"
    " FROM videos ORDER BY updated_at DESC, id DESC",
};

}  // namespace

namespace {

bool writes(Storage::Statement statement) {
  return statement == Storage::Statement::InsertBuild || statement == Storage::Statement::InsertVideo;
}

using Clock = std::chrono::steady_clock;

// Whole milliseconds left until `deadline`, at least 0.
int millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 24 * 3600 * 1000));
}

}  // namespace

// One database connection, used by one thread at a time; its statements are prepared on
// first use and kept.
struct Storage::Connection {
  using Value = std::optional<std::string>;
  using Row = std::vector<Value>;
  virtual ~Connection() = default;
  // Runs a fixed text such as a table definition.
  virtual void execute(const std::string& text, Clock::time_point deadline) = 0;
  // Runs one statement in autocommit, committed when it returns; gives its rows. Returns or
  // throws StorageError by `deadline`.
  virtual std::vector<Row> run(Statement statement, const std::vector<Value>& params,
                               Clock::time_point deadline) = 0;
  // Whether it is open; one that the server closed is closed here first.
  virtual bool usable() { return true; }
  // Whether it is open, as its holder left it.
  virtual bool isOpen() const { return true; }
  // Whether the answer to a statement that ran out of time is still to be read.
  virtual bool answerDue() const { return false; }
};

namespace {

// A connection that broke or ran out of time in a call; `retry` when the call may run once
// more on another connection (no write was sent that may have been stored, and the time is
// not up).
class LostConnection : public StorageError {
 public:
  LostConnection(const std::string& message, Kind kind, bool retry)
      : StorageError(message, kind), retry(retry) {}
  bool retry;
};

}  // namespace

namespace {

class SqliteConnection final : public Storage::Connection {
 public:
  SqliteConnection(const std::string& path, bool writer, std::chrono::milliseconds openLimit) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      throw StorageError(message);
    }
    // WAL with a sync at every commit: a build whose id was answered survives a killed
    // server and a lost machine alike.
    try {
      // A file this program may not write is opened read-only without a word.
      if (writer && sqlite3_db_readonly(db_, "main") == 1) throw StorageError("the file is read-only");
      const auto deadline = Clock::now() + openLimit;
      execute("PRAGMA journal_mode=WAL", deadline);
      execute("PRAGMA synchronous=FULL", deadline);
    } catch (...) {
      // A file that is no database opens, then fails here: no destructor runs for it.
      sqlite3_close(db_);
      throw;
    }
  }
  ~SqliteConnection() override {
    for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
    sqlite3_close(db_);
  }

  void execute(const std::string& text, Clock::time_point deadline) override {
    // Another writer (add-video beside the server) is waited for until the deadline.
    sqlite3_busy_timeout(db_, millisecondsLeft(deadline));
    char* error = nullptr;
    if (const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error); rc != SQLITE_OK) {
      const std::string message = error ? error : sqlite3_errmsg(db_);
      sqlite3_free(error);
      throw StorageError(message, kindOf(rc, false));
    }
  }

  std::vector<Row> run(Storage::Statement statement, const std::vector<Value>& params,
                       Clock::time_point deadline) override {
    sqlite3_busy_timeout(db_, millisecondsLeft(deadline));
    const bool write = writes(statement);
    sqlite3_stmt*& s = statements_[static_cast<std::size_t>(statement)];
    if (!s && sqlite3_prepare_v3(db_, kStatements[static_cast<std::size_t>(statement)], -1,
                                 SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
      fail(false);
    for (std::size_t i = 0; i < params.size(); ++i) {
      const int at = static_cast<int>(i + 1);
      const int rc = params[i] ? sqlite3_bind_text(s, at, params[i]->data(),
                                                   static_cast<int>(params[i]->size()), SQLITE_TRANSIENT)
                               : sqlite3_bind_null(s, at);
      if (rc != SQLITE_OK) fail(false, &s);
    }
    std::vector<Row> rows;
    int rc;
    // Stepped to its end: an autocommit statement commits there, so a failed commit shows.
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      Row& row = rows.emplace_back();
      for (int c = 0, n = sqlite3_column_count(s); c < n; ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        row.push_back(text ? Value(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, c))))
                           : std::nullopt);
      }
    }
    if (rc != SQLITE_DONE) fail(write, &s);
    // Which also ends a read's snapshot.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rows;
  }

 private:
  // A busy database is one not available in time; a write that failed in its I/O may have
  // reached the file (its commit frame written, the sync failed).
  static StorageError::Kind kindOf(int code, bool write) {
    switch (code & 0xff) {
      case SQLITE_BUSY:
      case SQLITE_LOCKED:
        return StorageError::Kind::Unavailable;
      case SQLITE_IOERR:
        return write ? StorageError::Kind::Unknown : StorageError::Kind::Refused;
      default:
        return StorageError::Kind::Refused;
    }
  }

  // After a failure the statement is prepared anew, as the tables may have changed.
  [[noreturn]] void fail(bool write, sqlite3_stmt** statement = nullptr) {
    const std::string message = sqlite3_errmsg(db_);
    const StorageError::Kind kind = kindOf(sqlite3_errcode(db_), write);
    if (statement) {
      sqlite3_finalize(*statement);
      *statement = nullptr;
    }
    throw StorageError(message, kind);
  }

  sqlite3* db_ = nullptr;
  std::array<sqlite3_stmt*, kStatements.size()> statements_{};
};

// Every exchange with the server is asynchronous and waits on the socket until the
// call's deadline, so a cluster that hangs or a network that drops packets costs the call
// its time limit and no more. A connection that timed out while its request was still
// being sent is closed (its state is unknown); one that timed out waiting for the answer is
// left for the pool to read that answer (drain()).
class PostgresConnection final : public Storage::Connection {
 public:
  // Opened at once, by `deadline`: the pool's first connections, at the start.
  PostgresConnection(const StorageConfig& config, Clock::time_point deadline) : config_(config) {
    open(deadline);
  }
  ~PostgresConnection() override { close(); }

  void execute(const std::string& text, Clock::time_point deadline) override {
    if (!conn_) open(deadline);
    try {
      check(exchange(PQsendQuery(conn_, text.c_str()), false, deadline), PGRES_COMMAND_OK, false);
    } catch (const Lost& lost) {
      close();
      throw StorageError(lost.message, StorageError::Kind::Unavailable);
    }
  }

  // A broken connection is closed, for the pool to open again; the statement may run once
  // more elsewhere: a read always, a write only when it had not been sent.
  std::vector<Row> run(Storage::Statement statement, const std::vector<Value>& params,
                       Clock::time_point deadline) override {
    try {
      return runOnce(statement, params, deadline);
    } catch (const Lost& lost) {
      // A call that ran out of time does not cost the connection: its answer is left for the
      // pool to read (the cluster ends a statement past its limit by itself), and the
      // statements are prepared anew under new names, as the one sent may have been a
      // preparation.
      if (lost.answerDue) {
        answerDue_ = true;
        prepared_.fill(false);
        ++generation_;
      } else {
        close();
      }
      const bool maybeStored = writes(statement) && lost.sent;
      throw LostConnection(lost.message,
                           maybeStored ? StorageError::Kind::Unknown : StorageError::Kind::Unavailable,
                           !maybeStored && !lost.timedOut);
    }
  }

  bool usable() override {
    if (conn_) dropIfClosed();
    return conn_ != nullptr;
  }
  bool isOpen() const override { return conn_ != nullptr; }
  bool answerDue() const override { return answerDue_; }
  void close() {
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    answerDue_ = false;
  }
  int socket() const { return PQsocket(conn_); }

  enum class Drained { Idle, Due, Closed };
  // Reads what arrived of the answer due, without waiting: Idle once it is all read, Closed
  // when the connection broke meanwhile.
  Drained drain() {
    if (!PQconsumeInput(conn_)) {
      close();
      return Drained::Closed;
    }
    while (!PQisBusy(conn_)) {
      PGresult* result = PQgetResult(conn_);
      if (result) {
        PQclear(result);
        continue;
      }
      answerDue_ = false;
      if (PQstatus(conn_) == CONNECTION_OK) return Drained::Idle;
      close();
      return Drained::Closed;
    }
    return Drained::Due;
  }

  // Starts opening a connection without waiting: PQconnectPoll takes it on. Null when libpq
  // is out of memory.
  static PGconn* start(const StorageConfig& config) {
    // The password comes from PGPASSWORD or the password file, as libpq finds it. The
    // server ends a statement that runs past its limit by itself.
    const std::string port = std::to_string(config.port);
    const std::string options = "-c statement_timeout=" + std::to_string(config.statementLimit.count());
    std::vector<const char*> keys{"host", "port", "dbname", "client_encoding", "application_name", "options"};
    std::vector<const char*> values{config.host.c_str(), port.c_str(),   config.database.c_str(), "UTF8",
                                    "quillmere-backend", options.c_str()};
    if (!config.user.empty()) keys.push_back("user"), values.push_back(config.user.c_str());
    if (!config.sslmode.empty()) keys.push_back("sslmode"), values.push_back(config.sslmode.c_str());
    keys.push_back(nullptr);
    values.push_back(nullptr);
    return PQconnectStartParams(keys.data(), values.data(), 0);
  }

  // Takes over a connection opened elsewhere (by the pool); the slot had none.
  bool adopt(PGconn* conn) {
    if (PQsetnonblocking(conn, 1) != 0) return false;
    conn_ = conn;
    // "relation already exists" on every start is no news.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    prepared_.fill(false);
    ++generation_;
    return true;
  }

 private:
  // The connection broke, or the deadline came, during a call; `sent` once the
  // statement itself (not only its preparation) may have reached the server.
  struct Lost {
    std::string message;
    bool sent = false;
    bool timedOut = false;
    bool answerDue = false;  // timed out with the whole request sent: the answer may still come
  };

  std::vector<Row> runOnce(Storage::Statement statement, const std::vector<Value>& params,
                           Clock::time_point deadline) {
    if (!conn_) throw Lost{"the database connection was lost", false, false};
    const auto index = static_cast<std::size_t>(statement);
    const std::string name = "qm" + std::to_string(generation_) + "_" + std::to_string(index);
    if (!prepared_[index]) {
      PGresult* result = exchange(
          PQsendPrepare(conn_, name.c_str(), kStatements[index], static_cast<int>(params.size()), nullptr),
          false, deadline);
      check(result, PGRES_COMMAND_OK, false);
      prepared_[index] = true;
    }
    std::vector<const char*> values;
    for (const Value& v : params) values.push_back(v ? v->c_str() : nullptr);
    PGresult* result = exchange(PQsendQueryPrepared(conn_, name.c_str(), static_cast<int>(values.size()),
                                                    values.data(), nullptr, nullptr, 0),
                                true, deadline);
    std::vector<Row> rows;
    if (PQresultStatus(result) == PGRES_TUPLES_OK) {
      for (int r = 0, n = PQntuples(result); r < n; ++r) {
        Row& row = rows.emplace_back();
        for (int c = 0, m = PQnfields(result); c < m; ++c)
          row.push_back(PQgetisnull(result, r, c)
                            ? std::nullopt
                            : Value(std::string(PQgetvalue(result, r, c),
                                                static_cast<std::size_t>(PQgetlength(result, r, c)))));
      }
    }
    check(result, PGRES_TUPLES_OK, true);
    return rows;
  }

  void open(Clock::time_point deadline) {
    close();
    PGconn* conn = start(config_);
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (conn && PQstatus(conn) != CONNECTION_BAD && state != PGRES_POLLING_OK &&
           state != PGRES_POLLING_FAILED) {
      if (!wait(conn, state == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline)) {
        PQfinish(conn);
        throw StorageError("the database did not accept a connection in time",
                           StorageError::Kind::Unavailable);
      }
      state = PQconnectPoll(conn);
    }
    if (!conn || PQstatus(conn) != CONNECTION_OK || !adopt(conn)) {
      const std::string message = conn ? oneLine(PQerrorMessage(conn)) : "out of memory";
      PQfinish(conn);
      throw StorageError(message, StorageError::Kind::Unavailable);
    }
  }

  // An idle connection has nothing to read unless the server is closing it (a restart, a
  // crash, an administrator's command: its last message, then the end): such a one is
  // dropped before anything is sent.
  void dropIfClosed() {
    pollfd fd{PQsocket(conn_), POLLIN, 0};
    if (PQstatus(conn_) != CONNECTION_OK || fd.fd < 0 || ::poll(&fd, 1, 0) != 0) close();
  }

  // Waits until the socket is ready for `events` or the deadline has come (false).
  static bool wait(PGconn* conn, short events, Clock::time_point deadline) {
    pollfd fd{PQsocket(conn), events, 0};
    for (;;) {
      const int ready = ::poll(&fd, 1, millisecondsLeft(deadline));
      if (ready > 0) return true;
      if (ready == 0) return false;
      if (errno != EINTR) return true;  // the next libpq call reports the failure
    }
  }

  // Sends what `sent` (the result of a PQsend call) queued and takes the answer: the first
  // result, the rest read and dropped. Throws Lost when the connection breaks or the
  // deadline comes; `statement` tells a statement from its preparation.
  PGresult* exchange(int sent, bool statement, Clock::time_point deadline) {
    const auto lost = [&](std::string message, bool timedOut = false) -> Lost {
      return {std::move(message), statement, timedOut};
    };
    if (!sent) throw lost(oneLine(PQerrorMessage(conn_)));
    int flushed;
    while ((flushed = PQflush(conn_)) == 1) {
      if (!wait(conn_, POLLIN | POLLOUT, deadline)) throw lost("the database did not answer in time", true);
      if (!PQconsumeInput(conn_)) throw lost(oneLine(PQerrorMessage(conn_)));
    }
    if (flushed < 0) throw lost(oneLine(PQerrorMessage(conn_)));
    PGresult* first = nullptr;
    for (;;) {
      while (PQisBusy(conn_)) {
        if (!wait(conn_, POLLIN, deadline)) {
          PQclear(first);
          Lost due = lost("the database did not answer in time", true);
          due.answerDue = true;
          throw due;
        }
        if (!PQconsumeInput(conn_)) {
          PQclear(first);
          throw lost(oneLine(PQerrorMessage(conn_)));
        }
      }
      PGresult* result = PQgetResult(conn_);
      if (!result) break;
      if (first)
        PQclear(result);
      else
        first = result;
    }
    if (PQstatus(conn_) != CONNECTION_OK) {
      const std::string message = oneLine(first ? PQresultErrorMessage(first) : PQerrorMessage(conn_));
      PQclear(first);
      throw lost(message.empty() ? "the database connection was lost" : message);
    }
    return first;
  }

  // Takes the result; throws unless it has the expected status. An error of the server's
  // leaves the connection usable: the statement was refused and nothing stored. After a
  // failure the statements are prepared anew under new names, as the tables may have
  // changed.
  void check(PGresult* result, ExecStatusType expected, bool statement) {
    const bool ok = PQresultStatus(result) == expected;
    if (ok) return PQclear(result);
    const std::string message = oneLine(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_));
    // Copied: the fields live in the result.
    const auto field = [result](int code) -> std::optional<std::string> {
      const char* value = result ? PQresultErrorField(result, code) : nullptr;
      return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const std::optional<std::string> severity = field(PG_DIAG_SEVERITY_NONLOCALIZED);
    const std::optional<std::string> code = field(PG_DIAG_SQLSTATE);
    PQclear(result);
    prepared_.fill(false);
    ++generation_;
    // Anything graver than an error ends the connection; what it did is not known.
    if (severity != "ERROR") throw Lost{message, statement, false};
    // The statement ran past its limit (a lock held elsewhere, a slow disk).
    if (code == "57014") throw StorageError(message, StorageError::Kind::Unavailable);
    throw StorageError(message.empty() ? "the database refused the statement" : message);
  }

  StorageConfig config_;
  PGconn* conn_ = nullptr;
  bool answerDue_ = false;
  std::array<bool, kStatements.size()> prepared_{};
  int generation_ = 0;
};

}  // namespace

std::optional<std::string> parseDatabaseUrl(const std::string& url, StorageConfig& config) {
  const QUrl parsed(qs(url), QUrl::StrictMode);
  if (!parsed.isValid() || (parsed.scheme() != "postgresql" && parsed.scheme() != "postgres"))
    return "the database address must read postgresql://USER@HOST:PORT/DATABASE";
  if (!parsed.password().isEmpty())
    return "the database address must not hold the password: give it in PGPASSWORD or a password file";
  const QString database = parsed.path().mid(1);
  if (database.isEmpty() || database.contains('/')) return "the database address names no database";
  StorageConfig out;
  out.kind = StorageConfig::Kind::Postgres;
  out.host = parsed.host().toStdString();
  out.port = parsed.port(5432);
  out.user = parsed.userName().toStdString();
  out.database = database.toStdString();
  for (const auto& [key, value] : QUrlQuery(parsed).queryItems(QUrl::FullyDecoded)) {
    static const QStringList modes{"disable", "allow", "prefer", "require", "verify-ca", "verify-full"};
    if (key != "sslmode" || !modes.contains(value))
      return "the database address may only carry sslmode (" + modes.join(", ").toStdString() + ")";
    out.sslmode = value.toStdString();
  }
  config = out;
  return std::nullopt;
}

std::string defaultDatabasePath() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
      .filePath("quillmere/backend.sqlite")
      .toStdString();
}

// The connections and their bookkeeping. On PostgreSQL each slot is at any moment open and
// free, lent for a call, empty, or being opened by the pool's own thread (connectLoop).
struct Storage::Pool {
  explicit Pool(const StorageConfig& config) : config(config) {}
  ~Pool() {
    if (wake >= 0) ::close(wake);
  }
  bool sqlite() const { return config.kind == StorageConfig::Kind::Sqlite; }
  // The last attempt to open a connection failed and none is open: a call would only wait
  // for its deadline.
  bool unreachable() const { return failures > 0 && open == 0; }
  void wakeOpener() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wake, &one, sizeof one);
  }
  // Ends a lease: the connection goes back to the free ones or, found closed, to the slots
  // to open again.
  void giveBack(Connection& connection, bool write);
  void connectLoop();
  // After an attempt: the slot's connection, or the failure.
  void connected(Connection* slot, PGconn* conn, const std::string& failure);
  // After an answer due was read (`idle`), or the connection was closed instead.
  void drained(Connection* slot, bool idle);

  const StorageConfig config;
  std::mutex mutex;
  std::condition_variable readable, writable;  // reads and writes waiting for a connection
  std::vector<std::unique_ptr<Connection>> all;
  std::vector<Connection*> free;         // PostgreSQL: open ones; SQLite: the reading ones
  std::vector<Connection*> freeWriters;  // SQLite: its one writing connection
  int writing = 0;
  int writeLimit = 1;
  int readsWaiting = 0;

  // PostgreSQL: the slots waiting for an attempt, how many hold an open connection (lent or
  // not), and how the attempts went of late.
  std::vector<Connection*> empty;
  std::vector<Connection*> draining;  // open, with an answer due
  int open = 0;
  int failures = 0;  // attempts failed in a row
  std::string lastFailure;
  Clock::time_point retryAt{};
  int wake = -1;  // an eventfd: a slot to open, or the end
  bool stopping = false;
  bool openerEnded = false;
  std::condition_variable ended;
  std::thread opener;
};

namespace {

// After failed attempts the next one waits this long, doubling each time up to the last
// value: a cluster that comes back is found within half a second.
constexpr std::chrono::milliseconds kFirstRetry{50};
constexpr std::chrono::milliseconds kLastRetry{500};
// While the cluster cannot be reached one attempt is made at a time; one that has waited
// this long without an answer (its packets may be lost) no longer holds the next back.
constexpr std::chrono::milliseconds kStaleAttempt{1000};

}  // namespace

void Storage::Pool::giveBack(Connection& connection, bool write) {
  std::lock_guard lock(mutex);
  if (write) --writing;
  // One closed, or with an answer due, goes to the pool's own thread.
  if (!sqlite() && (!connection.isOpen() || connection.answerDue())) {
    if (connection.isOpen()) {
      draining.push_back(&connection);
    } else {
      --open;
      empty.push_back(&connection);
    }
    wakeOpener();
    // A write that waited for a place among the writing ones may take a free connection.
    if (write && !free.empty() && readsWaiting == 0) writable.notify_one();
    return;
  }
  (write && sqlite() ? freeWriters : free).push_back(&connection);
  // One waiter is woken, the one that may take this connection: with many workers waiting
  // for few connections, waking them all for each one freed costs more than the calls.
  if (sqlite())
    (write ? writable : readable).notify_one();
  else
    (readsWaiting > 0 ? readable : writable).notify_one();
}

void Storage::Pool::connected(Connection* slot, PGconn* conn, const std::string& failure) {
  const bool ok = failure.empty() && static_cast<PostgresConnection*>(slot)->adopt(conn);
  const std::string message = ok                 ? std::string()
                              : !failure.empty() ? failure
                              : conn             ? oneLine(PQerrorMessage(conn))
                                                 : "out of memory";
  if (!ok) PQfinish(conn);
  std::lock_guard lock(mutex);
  if (ok) {
    if (failures > 0) logEvent("the database is reachable again");
    failures = 0;
    ++open;
    free.push_back(slot);
    (readsWaiting > 0 ? readable : writable).notify_one();
    return;
  }
  if (failures == 0) logEvent("the database cannot be reached: " + message);
  ++failures;
  lastFailure = message;
  retryAt = Clock::now() +
            std::min<std::chrono::milliseconds>(kFirstRetry * (1 << std::min(failures - 1, 8)), kLastRetry);
  empty.push_back(slot);
  // Calls waiting for a connection end now rather than at their deadlines.
  if (unreachable()) {
    readable.notify_all();
    writable.notify_all();
  }
}

void Storage::Pool::drained(Connection* slot, bool idle) {
  std::lock_guard lock(mutex);
  if (idle) {
    free.push_back(slot);
    (readsWaiting > 0 ? readable : writable).notify_one();
  } else {
    --open;
    empty.push_back(slot);
  }
}

// Opens the empty slots' connections, each attempt without waiting on it, so one thread
// drives them all and ends at once when the storage does. While attempts succeed every
// empty slot is opened at once (a restart closed them all); after a failure one attempt at
// a time, after the back-off. It also reads the answers due on connections whose calls ran
// out of time; one whose answer does not come within the statement limit and a second more
// (the cluster hangs) is closed.
void Storage::Pool::connectLoop() {
  struct Attempt {
    Connection* slot;
    PGconn* conn;
    Clock::time_point started;
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
  };
  struct Drain {
    PostgresConnection* connection;
    Clock::time_point until;
  };
  std::vector<Attempt> attempts;
  std::vector<Drain> drains;
  const auto drainLimit = config.statementLimit + std::chrono::seconds(1);
  std::vector<pollfd> fds;
  for (;;) {
    std::vector<Connection*> starting;
    Clock::time_point until = Clock::now() + std::chrono::hours(1);
    {
      std::lock_guard lock(mutex);
      if (stopping) break;
      const Clock::time_point now = Clock::now();
      for (Connection* c : draining)
        drains.push_back({static_cast<PostgresConnection*>(c), now + drainLimit});
      draining.clear();
      Clock::time_point youngest{};
      for (const Attempt& a : attempts) youngest = std::max(youngest, a.started);
      if (failures == 0) {
        starting.swap(empty);
      } else if (!empty.empty()) {
        const Clock::time_point next = std::max(retryAt, attempts.empty() ? now : youngest + kStaleAttempt);
        if (next <= now) {
          starting.push_back(empty.back());
          empty.pop_back();
        } else {
          until = next;
        }
      }
    }
    for (Connection* slot : starting)
      attempts.push_back({slot, PostgresConnection::start(config), Clock::now()});

    fds.assign(1, {wake, POLLIN, 0});
    for (const Attempt& a : attempts) {
      const bool alive = a.conn && PQstatus(a.conn) != CONNECTION_BAD;
      fds.push_back({alive ? PQsocket(a.conn) : -1,
                     static_cast<short>(a.state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0});
      // One already failed is handled without waiting.
      until = std::min(until, alive ? a.started + config.connectLimit : Clock::now());
    }
    const std::size_t firstDrain = fds.size();
    for (const Drain& d : drains) {
      fds.push_back({d.connection->socket(), POLLIN, 0});
      until = std::min(until, d.until);
    }
    ::poll(fds.data(), fds.size(), millisecondsLeft(until));
    if (fds[0].revents) {
      std::uint64_t count;
      [[maybe_unused]] const auto read = ::read(wake, &count, sizeof count);
    }

    const Clock::time_point now = Clock::now();
    std::vector<Attempt> pending;
    for (std::size_t i = 0; i < attempts.size(); ++i) {
      Attempt& a = attempts[i];
      if (a.conn && PQstatus(a.conn) != CONNECTION_BAD && fds[i + 1].revents) a.state = PQconnectPoll(a.conn);
      if (!a.conn || PQstatus(a.conn) == CONNECTION_BAD || a.state == PGRES_POLLING_FAILED)
        connected(a.slot, a.conn, a.conn ? oneLine(PQerrorMessage(a.conn)) : "out of memory");
      else if (a.state == PGRES_POLLING_OK)
        connected(a.slot, a.conn, {});
      else if (now >= a.started + config.connectLimit)
        connected(a.slot, a.conn, "the database did not accept a connection in time");
      else
        pending.push_back(a);
    }
    attempts.swap(pending);
    std::vector<Drain> due;
    for (std::size_t i = 0; i < drains.size(); ++i) {
      const Drain& d = drains[i];
      using Drained = PostgresConnection::Drained;
      const Drained state = fds[firstDrain + i].revents ? d.connection->drain() : Drained::Due;
      if (state == Drained::Due && now < d.until) {
        due.push_back(d);
        continue;
      }
      if (state == Drained::Due) d.connection->close();
      drained(d.connection, state == Drained::Idle);
    }
    drains.swap(due);
  }
  for (const Attempt& a : attempts) PQfinish(a.conn);
  std::lock_guard lock(mutex);
  openerEnded = true;
  ended.notify_all();
}

Storage::Storage(const StorageConfig& config) : pool_(std::make_shared<Pool>(config)) {}

Storage::~Storage() {
  Pool& pool = *pool_;
  if (!pool.opener.joinable()) return;
  std::unique_lock lock(pool.mutex);
  pool.stopping = true;
  pool.wakeOpener();
  // Its attempts end at once, unless libpq still looks up the host's name: then the thread
  // is left to end by itself, holding the pool.
  const bool done =
      pool.ended.wait_for(lock, std::chrono::milliseconds(500), [&] { return pool.openerEnded; });
  lock.unlock();
  done ? pool.opener.join() : pool.opener.detach();
}

Storage::Clock::time_point Storage::defaultDeadline() const {
  return Clock::now() + pool_->config.callLimit;
}

std::unique_ptr<Storage> Storage::open(const StorageConfig& config, std::string& error) {
  std::unique_ptr<Storage> storage(new Storage(config));
  Pool& pool = *storage->pool_;
  const int connections = std::max(1, config.connections);
  const bool sqlite = config.kind == StorageConfig::Kind::Sqlite;
  try {
    std::string sqlitePath;
    if (sqlite) {
      const QFileInfo file(qs(config.sqlitePath));
      if (!QDir().mkpath(file.absolutePath()))
        throw StorageError("cannot create the folder " + file.absolutePath().toStdString());
      sqlitePath = file.absoluteFilePath().toStdString();
    }
    const auto deadline = Clock::now() + config.openLimit;
    const auto connect = [&]() -> std::unique_ptr<Connection> {
      if (sqlite) return std::make_unique<SqliteConnection>(sqlitePath, pool.all.empty(), config.openLimit);
      return std::make_unique<PostgresConnection>(config, deadline);
    };
    // The first connection makes the tables. SQLite writes on that one alone and reads on
    // the others; on PostgreSQL all of them take both.
    pool.all.push_back(connect());
    for (const std::string& statement : schema(config.kind)) pool.all.front()->execute(statement, deadline);
    if (sqlite) {
      // The folder must take the journal's files too: find out now, not at the first share.
      try {
        pool.all.front()->execute("BEGIN IMMEDIATE", deadline);
        pool.all.front()->execute("ROLLBACK", deadline);
      } catch (const StorageError& e) {
        throw StorageError(std::string("it cannot be written: ") + e.what());
      }
    }
    (sqlite ? pool.freeWriters : pool.free).push_back(pool.all.front().get());
    for (int i = sqlite ? 0 : 1; i < connections; ++i) {
      pool.all.push_back(connect());
      pool.free.push_back(pool.all.back().get());
    }
    // One PostgreSQL connection stays free for reads however many writes wait.
    pool.writeLimit = sqlite ? 1 : std::max(1, connections - 1);
    if (!sqlite) {
      pool.open = connections;
      pool.wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
      if (pool.wake < 0) throw StorageError("cannot make an eventfd");
      pool.opener = std::thread([keep = storage->pool_] { keep->connectLoop(); });
    }
  } catch (const StorageError& e) {
    error = sqlite ? config.sqlitePath + ": " + e.what() : e.what();
    return nullptr;
  }
  return storage;
}

Storage::Lease::~Lease() {
  pool.giveBack(connection, write);
}

Storage::Lease Storage::lease(bool write, Clock::time_point deadline) {
  Pool& p = *pool_;
  const bool sqlite = p.sqlite();
  std::vector<Connection*>& pool = write && sqlite ? p.freeWriters : p.free;
  const auto writeMayStart = [&] {
    return !pool.empty() && p.writing < p.writeLimit && (sqlite || p.readsWaiting == 0);
  };
  const auto unreachable = [&] {
    return StorageError("the database cannot be reached: " + p.lastFailure, StorageError::Kind::Unavailable);
  };
  for (;;) {
    std::unique_lock lock(p.mutex);
    if (p.unreachable()) throw unreachable();
    bool free;
    if (write) {
      // Reads go first.
      free = p.writable.wait_until(lock, deadline, [&] { return writeMayStart() || p.unreachable(); }) &&
             writeMayStart();
      if (free) ++p.writing;
    } else {
      ++p.readsWaiting;
      free = p.readable.wait_until(lock, deadline, [&] { return !pool.empty() || p.unreachable(); }) &&
             !pool.empty();
      --p.readsWaiting;
    }
    if (!free) {
      // The last waiting read gone, a waiting write may take a connection that is still free.
      if (!write && !sqlite && p.readsWaiting == 0 && writeMayStart()) p.writable.notify_one();
      if (p.unreachable()) throw unreachable();
      throw StorageError("every database connection stayed busy until the time limit",
                         StorageError::Kind::Unavailable);
    }
    Connection* connection = pool.back();
    pool.pop_back();
    // What is still free goes on to the next waiter: a waiting read first, else a write,
    // which on PostgreSQL may start only once no read waits.
    if (!pool.empty()) {
      if (!write && p.readsWaiting > 0)
        p.readable.notify_one();
      else if (!sqlite && writeMayStart())
        p.writable.notify_one();
    }
    lock.unlock();
    // One the server closed (a restart) goes back to be opened again; another is taken.
    if (connection->usable()) return Lease{p, *connection, write};
    p.giveBack(*connection, write);
  }
}

std::vector<Storage::Connection::Row> Storage::call(Statement statement,
                                                    const std::vector<Connection::Value>& params,
                                                    Clock::time_point deadline) {
  for (int attempt = 0;; ++attempt) {
    const Lease lease = this->lease(writes(statement), deadline);
    try {
      return lease.connection.run(statement, params, deadline);
    } catch (const LostConnection& lost) {
      if (attempt > 0 || !lost.retry) throw;
    }
  }
}

namespace {

StoredBuild readBuild(const Storage::Connection::Row& row) {
  return {std::stoll(*row.at(0)), row.at(1).value_or(""), row.at(2).value_or(""), row.at(3).value_or("")};
}

}  // namespace

StoredBuild Storage::addBuild(const std::string& character, const std::string& buildinfo) {
  return addBuild(character, buildinfo, defaultDeadline());
}

StoredBuild Storage::addBuild(const std::string& character, const std::string& buildinfo,
                              Clock::time_point deadline) {
  StoredBuild build{0, character, buildinfo, nowText()};
  const auto rows = call(Statement::InsertBuild, {character, buildinfo, build.createdAt}, deadline);
  if (rows.empty() || !rows.front().at(0))
    throw StorageError("the database gave no id for the new build", StorageError::Kind::Unknown);
  build.id = std::stoll(*rows.front()[0]);
  return build;
}

std::optional<StoredBuild> Storage::build(std::int64_t id) {
  return build(id, defaultDeadline());
}

std::optional<StoredBuild> Storage::build(std::int64_t id, Clock::time_point deadline) {
  const auto rows = call(Statement::BuildById, {std::to_string(id)}, deadline);
  if (rows.empty()) return std::nullopt;
  return readBuild(rows.front());
}

std::vector<StoredBuild> Storage::allBuilds() {
  std::vector<StoredBuild> builds;
  for (const auto& row : call(Statement::AllBuilds, {}, defaultDeadline())) builds.push_back(readBuild(row));
  return builds;
}

Video Storage::addVideo(Video video) {
  video.createdAt = video.updatedAt = nowText();
  const auto rows = call(Statement::InsertVideo,
                         {video.title, video.user, video.videolink, video.videoimagelink, video.dbuildlink,
                          video.description, video.createdAt, video.updatedAt},
                         defaultDeadline());
  if (rows.empty() || !rows.front().at(0))
    throw StorageError("the database gave no id for the new video", StorageError::Kind::Unknown);
  video.id = std::stoll(*rows.front()[0]);
  return video;
}

std::vector<Video> Storage::videos() {
  return videos(defaultDeadline());
}

std::vector<Video> Storage::videos(Clock::time_point deadline) {
  std::vector<Video> videos;
  for (const auto& row : call(Statement::Videos, {}, deadline)) {
    Video v;
    v.id = std::stoll(*row.at(0));
    v.title = row.at(1).value_or("");
    v.user = row.at(2).value_or("");
    v.videolink = row.at(3).value_or("");
    v.videoimagelink = row.at(4).value_or("");
    v.dbuildlink = row.at(5);
    v.description = row.at(6);
    v.createdAt = row.at(7).value_or("");
    v.updatedAt = row.at(8).value_or("");
    videos.push_back(std::move(v));
  }
  return videos;
}

}  // namespace qm::backend
