#include "backend/storage.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <array>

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

// One database connection, used by one thread at a time; its statements are prepared on
// first use and kept.
struct Storage::Connection {
  using Value = std::optional<std::string>;
  using Row = std::vector<Value>;
  virtual ~Connection() = default;
  // Runs a fixed text such as a table definition.
  virtual void execute(const std::string& text) = 0;
  // Runs one statement in autocommit, committed when it returns; gives its rows.
  virtual std::vector<Row> run(Statement statement, const std::vector<Value>& params) = 0;
};

namespace {

class SqliteConnection final : public Storage::Connection {
 public:
  SqliteConnection(const std::string& path, bool writer) {
    const int rc = sqlite3_open_v2(path.c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      throw StorageError(message);
    }
    // add-video may write while the server runs: wait for the other's commit.
    sqlite3_busy_timeout(db_, 10000);
    // WAL with a sync at every commit: a build whose id was answered survives a killed
    // server and a lost machine alike.
    try {
      // A file this program may not write is opened read-only without a word.
      if (writer && sqlite3_db_readonly(db_, "main") == 1) throw StorageError("the file is read-only");
      execute("PRAGMA journal_mode=WAL");
      execute("PRAGMA synchronous=FULL");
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

  void execute(const std::string& text) override {
    char* error = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string message = error ? error : sqlite3_errmsg(db_);
      sqlite3_free(error);
      throw StorageError(message);
    }
  }

  std::vector<Row> run(Storage::Statement statement, const std::vector<Value>& params) override {
    sqlite3_stmt*& s = statements_[static_cast<std::size_t>(statement)];
    if (!s && sqlite3_prepare_v3(db_, kStatements[static_cast<std::size_t>(statement)], -1,
                                 SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
      fail();
    for (std::size_t i = 0; i < params.size(); ++i) {
      const int at = static_cast<int>(i + 1);
      const int rc = params[i] ? sqlite3_bind_text(s, at, params[i]->data(),
                                                   static_cast<int>(params[i]->size()), SQLITE_TRANSIENT)
                               : sqlite3_bind_null(s, at);
      if (rc != SQLITE_OK) fail(&s);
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
    if (rc != SQLITE_DONE) fail(&s);
    // Which also ends a read's snapshot.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rows;
  }

 private:
  // After a failure the statement is prepared anew, as the tables may have changed.
  [[noreturn]] void fail(sqlite3_stmt** statement = nullptr) {
    const std::string message = sqlite3_errmsg(db_);
    if (statement) {
      sqlite3_finalize(*statement);
      *statement = nullptr;
    }
    throw StorageError(message);
  }

  sqlite3* db_ = nullptr;
  std::array<sqlite3_stmt*, kStatements.size()> statements_{};
};

class PostgresConnection final : public Storage::Connection {
 public:
  explicit PostgresConnection(const StorageConfig& config) {
    // The password comes from PGPASSWORD or the password file, as libpq finds it.
    const std::string port = std::to_string(config.port);
    std::vector<const char*> keys{
        "host", "port", "dbname", "connect_timeout", "client_encoding", "application_name"};
    std::vector<const char*> values{config.host.c_str(), port.c_str(), config.database.c_str(), "10", "UTF8",
                                    "quillmere-backend"};
    if (!config.user.empty()) keys.push_back("user"), values.push_back(config.user.c_str());
    if (!config.sslmode.empty()) keys.push_back("sslmode"), values.push_back(config.sslmode.c_str());
    keys.push_back(nullptr);
    values.push_back(nullptr);
    conn_ = PQconnectdbParams(keys.data(), values.data(), 0);
    if (PQstatus(conn_) != CONNECTION_OK) {
      const std::string message = oneLine(PQerrorMessage(conn_));
      PQfinish(conn_);
      throw StorageError(message);
    }
    // "relation already exists" on every start is no news.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
  }
  ~PostgresConnection() override { PQfinish(conn_); }

  void execute(const std::string& text) override { check(PQexec(conn_, text.c_str()), PGRES_COMMAND_OK); }

  std::vector<Row> run(Storage::Statement statement, const std::vector<Value>& params) override {
    const auto index = static_cast<std::size_t>(statement);
    sent_ = false;
    write_ = statement == Storage::Statement::InsertBuild || statement == Storage::Statement::InsertVideo;
    // A connection lost since the last call is opened again.
    if (PQstatus(conn_) != CONNECTION_OK) {
      PQreset(conn_);
      prepared_.fill(false);
      ++generation_;
    }
    const std::string name = "qm" + std::to_string(generation_) + "_" + std::to_string(index);
    if (!prepared_[index]) {
      check(PQprepare(conn_, name.c_str(), kStatements[index], static_cast<int>(params.size()), nullptr),
            PGRES_COMMAND_OK);
      prepared_[index] = true;
    }
    sent_ = true;
    std::vector<const char*> values;
    for (const Value& v : params) values.push_back(v ? v->c_str() : nullptr);
    PGresult* result = PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(),
                                      nullptr, nullptr, 0);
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
    check(result, PGRES_TUPLES_OK);
    return rows;
  }

 private:
  // Takes the result; throws unless it has the expected status. After a failure the
  // statements are prepared anew under new names, as the tables may have changed.
  void check(PGresult* result, ExecStatusType expected) {
    const bool ok = PQresultStatus(result) == expected;
    const std::string message =
        ok ? "" : oneLine(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_));
    // Only an error of the server's own is a refusal; anything graver (the connection lost,
    // the server shutting down or crashing) leaves a sent write's outcome unknown.
    const char* severity = result ? PQresultErrorField(result, PG_DIAG_SEVERITY_NONLOCALIZED) : nullptr;
    const bool refused =
        severity && std::string_view(severity) == "ERROR" && PQstatus(conn_) == CONNECTION_OK;
    PQclear(result);
    if (ok) return;
    prepared_.fill(false);
    ++generation_;
    throw StorageError(message.empty() ? "the database connection failed" : message,
                       refused || !sent_ ? StorageError::Kind::Refused
                       : write_          ? StorageError::Kind::Unknown
                                         : StorageError::Kind::Unavailable);
  }

  PGconn* conn_ = nullptr;
  bool sent_ = false;   // the call's statement, not only its preparation, was sent
  bool write_ = false;  // the call's statement stores something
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
    const auto connect = [&]() -> std::unique_ptr<Connection> {
      if (sqlite) return std::make_unique<SqliteConnection>(sqlitePath, storage->all_.empty());
      return std::make_unique<PostgresConnection>(config);
    };
    // The first connection makes the tables. SQLite writes on that one alone and reads on
    // the others; on PostgreSQL all of them take both.
    storage->all_.push_back(connect());
    for (const std::string& statement : schema(config.kind)) storage->all_.front()->execute(statement);
    if (sqlite) {
      // The folder must take the journal's files too: find out now, not at the first share.
      try {
        storage->all_.front()->execute("BEGIN IMMEDIATE");
        storage->all_.front()->execute("ROLLBACK");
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
  {
    std::lock_guard lock(storage.mutex_);
    (write && storage.config_.kind == StorageConfig::Kind::Sqlite ? storage.freeWriters_ : storage.free_)
        .push_back(&connection);
    if (write) --storage.writing_;
  }
  storage.freed_.notify_all();
}

Storage::Lease Storage::lease(bool write) {
  std::unique_lock lock(mutex_);
  const bool sqlite = config_.kind == StorageConfig::Kind::Sqlite;
  std::vector<Connection*>& pool = write && sqlite ? freeWriters_ : free_;
  if (write) {
    // Reads go first.
    freed_.wait(lock,
                [&] { return !pool.empty() && writing_ < writeLimit_ && (sqlite || readsWaiting_ == 0); });
    ++writing_;
  } else {
    ++readsWaiting_;
    freed_.wait(lock, [&] { return !pool.empty(); });
    // The last waiting read gone, a waiting write may take a connection that is still free.
    if (--readsWaiting_ == 0 && pool.size() > 1) freed_.notify_all();
  }
  Connection* connection = pool.back();
  pool.pop_back();
  return Lease{*this, *connection, write};
}

namespace {

StoredBuild readBuild(const Storage::Connection::Row& row) {
  return {std::stoll(*row.at(0)), row.at(1).value_or(""), row.at(2).value_or(""), row.at(3).value_or("")};
}

}  // namespace

StoredBuild Storage::addBuild(const std::string& character, const std::string& buildinfo) {
  StoredBuild build{0, character, buildinfo, nowText()};
  const Lease lease = this->lease(true);
  const auto rows = lease.connection.run(Statement::InsertBuild, {character, buildinfo, build.createdAt});
  if (rows.empty() || !rows.front().at(0))
    throw StorageError("the database gave no id for the new build", StorageError::Kind::Unknown);
  build.id = std::stoll(*rows.front()[0]);
  return build;
}

std::optional<StoredBuild> Storage::build(std::int64_t id) {
  const Lease lease = this->lease(false);
  const auto rows = lease.connection.run(Statement::BuildById, {std::to_string(id)});
  if (rows.empty()) return std::nullopt;
  return readBuild(rows.front());
}

std::vector<StoredBuild> Storage::allBuilds() {
  const Lease lease = this->lease(false);
  std::vector<StoredBuild> builds;
  for (const auto& row : lease.connection.run(Statement::AllBuilds, {})) builds.push_back(readBuild(row));
  return builds;
}

Video Storage::addVideo(Video video) {
  video.createdAt = video.updatedAt = nowText();
  const Lease lease = this->lease(true);
  const auto rows = lease.connection.run(
      Statement::InsertVideo, {video.title, video.user, video.videolink, video.videoimagelink,
                               video.dbuildlink, video.description, video.createdAt, video.updatedAt});
  if (rows.empty() || !rows.front().at(0))
    throw StorageError("the database gave no id for the new video", StorageError::Kind::Unknown);
  video.id = std::stoll(*rows.front()[0]);
  return video;
}

std::vector<Video> Storage::videos() {
  const Lease lease = this->lease(false);
  std::vector<Video> videos;
  for (const auto& row : lease.connection.run(Statement::Videos, {})) {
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
