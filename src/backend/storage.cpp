#include "backend/storage.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <array>
#include <cerrno>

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
};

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
// its time limit and no more. A connection that timed out is closed: its state is unknown.
class PostgresConnection final : public Storage::Connection {
 public:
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

  std::vector<Row> run(Storage::Statement statement, const std::vector<Value>& params,
                       Clock::time_point deadline) override {
    const bool write = writes(statement);
    // A broken connection is opened again and the statement run once more: a read always,
    // a write only when it had not been sent.
    for (int attempt = 0;; ++attempt) {
      try {
        return runOnce(statement, params, deadline);
      } catch (const Lost& lost) {
        close();
        const bool maybeStored = write && lost.sent;
        if (attempt == 0 && !maybeStored && !lost.timedOut) continue;
        throw StorageError(lost.message,
                           maybeStored ? StorageError::Kind::Unknown : StorageError::Kind::Unavailable);
      }
    }
  }

 private:
  // The connection broke, or the deadline came, during a call; `sent` once the
  // statement itself (not only its preparation) may have reached the server.
  struct Lost {
    std::string message;
    bool sent = false;
    bool timedOut = false;
  };

  std::vector<Row> runOnce(Storage::Statement statement, const std::vector<Value>& params,
                           Clock::time_point deadline) {
    if (conn_) dropIfClosed();
    if (!conn_) {
      try {
        open(deadline);
      } catch (const StorageError& e) {
        throw Lost{e.what(), false, Clock::now() >= deadline};
      }
    }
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
    // The password comes from PGPASSWORD or the password file, as libpq finds it. The
    // server ends a statement that runs past its limit by itself.
    const std::string port = std::to_string(config_.port);
    const std::string options = "-c statement_timeout=" + std::to_string(config_.statementLimit.count());
    std::vector<const char*> keys{"host", "port", "dbname", "client_encoding", "application_name", "options"};
    std::vector<const char*> values{config_.host.c_str(), port.c_str(),   config_.database.c_str(), "UTF8",
                                    "quillmere-backend",  options.c_str()};
    if (!config_.user.empty()) keys.push_back("user"), values.push_back(config_.user.c_str());
    if (!config_.sslmode.empty()) keys.push_back("sslmode"), values.push_back(config_.sslmode.c_str());
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* conn = PQconnectStartParams(keys.data(), values.data(), 0);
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
    if (!conn || PQstatus(conn) != CONNECTION_OK || PQsetnonblocking(conn, 1) != 0) {
      const std::string message = conn ? oneLine(PQerrorMessage(conn)) : "out of memory";
      PQfinish(conn);
      throw StorageError(message, StorageError::Kind::Unavailable);
    }
    conn_ = conn;
    // "relation already exists" on every start is no news.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    prepared_.fill(false);
    ++generation_;
  }

  void close() {
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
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
          throw lost("the database did not answer in time", true);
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

Storage::Storage(const StorageConfig& config) : config_(config) {}

Storage::~Storage() = default;

std::unique_ptr<Storage> Storage::open(const StorageConfig& config, std::string& error) {
  std::unique_ptr<Storage> storage(new Storage(config));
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
      if (sqlite)
        return std::make_unique<SqliteConnection>(sqlitePath, storage->all_.empty(), config.openLimit);
      return std::make_unique<PostgresConnection>(config, deadline);
    };
    // The first connection makes the tables. SQLite writes on that one alone and reads on
    // the others; on PostgreSQL all of them take both.
    storage->all_.push_back(connect());
    for (const std::string& statement : schema(config.kind))
      storage->all_.front()->execute(statement, deadline);
    if (sqlite) {
      // The folder must take the journal's files too: find out now, not at the first share.
      try {
        storage->all_.front()->execute("BEGIN IMMEDIATE", deadline);
        storage->all_.front()->execute("ROLLBACK", deadline);
      } catch (const StorageError& e) {
        throw StorageError(std::string("it cannot be written: ") + e.what());
      }
    }
    (sqlite ? storage->freeWriters_ : storage->free_).push_back(storage->all_.front().get());
    for (int i = sqlite ? 0 : 1; i < connections; ++i) {
      storage->all_.push_back(connect());
      storage->free_.push_back(storage->all_.back().get());
    }
    // One PostgreSQL connection stays free for reads however many writes wait.
    storage->writeLimit_ = sqlite ? 1 : std::max(1, connections - 1);
  } catch (const StorageError& e) {
    error = sqlite ? config.sqlitePath + ": " + e.what() : e.what();
    return nullptr;
  }
  return storage;
}

Storage::Lease::~Lease() {
  std::lock_guard lock(storage.mutex_);
  const bool sqlite = storage.config_.kind == StorageConfig::Kind::Sqlite;
  (write && sqlite ? storage.freeWriters_ : storage.free_).push_back(&connection);
  if (write) --storage.writing_;
  // One waiter is woken, the one that may take this connection: with many workers waiting
  // for few connections, waking them all for each one freed costs more than the calls.
  if (sqlite)
    (write ? storage.writable_ : storage.readable_).notify_one();
  else
    (storage.readsWaiting_ > 0 ? storage.readable_ : storage.writable_).notify_one();
}

Storage::Lease Storage::lease(bool write, Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  const bool sqlite = config_.kind == StorageConfig::Kind::Sqlite;
  std::vector<Connection*>& pool = write && sqlite ? freeWriters_ : free_;
  const auto writeMayStart = [&] {
    return !pool.empty() && writing_ < writeLimit_ && (sqlite || readsWaiting_ == 0);
  };
  bool free;
  if (write) {
    // Reads go first.
    free = writable_.wait_until(lock, deadline, writeMayStart);
    if (free) ++writing_;
  } else {
    ++readsWaiting_;
    free = readable_.wait_until(lock, deadline, [&] { return !pool.empty(); });
    --readsWaiting_;
  }
  if (free) {
    Connection* connection = pool.back();
    pool.pop_back();
    // What is still free goes on to the next waiter: a waiting read first, else a write,
    // which on PostgreSQL may start only once no read waits.
    if (!pool.empty()) {
      if (!write && readsWaiting_ > 0)
        readable_.notify_one();
      else if (!sqlite && writeMayStart())
        writable_.notify_one();
    }
    return Lease{*this, *connection, write};
  }
  // The last waiting read gone, a waiting write may take a connection that is still free.
  if (!write && !sqlite && readsWaiting_ == 0 && writeMayStart()) writable_.notify_one();
  throw StorageError("every database connection stayed busy until the time limit",
                     StorageError::Kind::Unavailable);
}

std::vector<Storage::Connection::Row> Storage::call(Statement statement,
                                                    const std::vector<Connection::Value>& params,
                                                    Clock::time_point deadline) {
  const Lease lease = this->lease(writes(statement), deadline);
  return lease.connection.run(statement, params, deadline);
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
