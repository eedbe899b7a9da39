/*
 * Opens the storage and turns each typed call into one statement on the shared pool, mapping the
 * result rows back into builds and videos. open() works in a fixed order. It prepares the SQLite
 * folder, then opens the first connection and makes the tables on it. It checks that SQLite can
 * write, then adds the remaining connections. For PostgreSQL it finally starts the thread that
 * reopens lost ones. The destructor stops that thread, which holds its own reference to the pool.
 */
#include "backend/storage.h"

#include <sys/eventfd.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "backend/storage/pool.h"

namespace qm::backend {

namespace {

// Fixed-width UTC text with milliseconds, so comparing two stamps as text orders them in time, as
// the updated_at index needs.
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

}  // namespace

Storage::Storage(const StorageConfig& config) : pool_(std::make_shared<db::Pool>(config)) {}

Storage::~Storage() {
  db::Pool& pool = *pool_;
  // Only PostgreSQL starts the opener thread, so SQLite storage has nothing to stop.
  if (!pool.opener.joinable()) return;
  std::unique_lock lock(pool.mutex);
  pool.stopping = true;
  pool.wakeOpener();
  // Its attempts end at once, unless libpq still looks up the host's name: then the thread
  // is left to end by itself, holding the pool.
  const bool done =
      pool.ended.wait_for(lock, std::chrono::milliseconds(500), [&] { return pool.openerEnded; });
  // The lock is released first so the opener can take the mutex to finish before join(); a
  // detached thread keeps the pool alive through its own shared_ptr.
  lock.unlock();
  done ? pool.opener.join() : pool.opener.detach();
}

Storage::Clock::time_point Storage::defaultDeadline() const {
  return Clock::now() + pool_->config.callLimit;
}

std::unique_ptr<Storage> Storage::open(const StorageConfig& config, std::string& error) {
  std::unique_ptr<Storage> storage(new Storage(config));
  db::Pool& pool = *storage->pool_;
  // Zero or a negative count still opens one connection.
  const int connections = std::max(1, config.connections);
  const bool sqlite = config.kind == StorageConfig::Kind::Sqlite;
  try {
    std::string sqlitePath;
    if (sqlite) {
      const QFileInfo file(QString::fromStdString(config.sqlitePath));
      if (!QDir().mkpath(file.absolutePath()))
        throw StorageError("cannot create the folder " + file.absolutePath().toStdString());
      sqlitePath = file.absoluteFilePath().toStdString();
    }
    // One deadline covers every PostgreSQL connection and the table creation together; each SQLite
    // open gets the whole openLimit instead.
    const auto deadline = Clock::now() + config.openLimit;
    const auto connect = [&]() -> std::unique_ptr<db::Connection> {
      // pool.all.empty() is true only for the first connection, the one that creates the tables
      // and writes.
      if (sqlite) return db::openSqlite(sqlitePath, pool.all.empty(), config.openLimit);
      return std::make_unique<db::PostgresConnection>(config, deadline);
    };
    // The first connection makes the tables. SQLite writes on that one alone and reads on
    // the others; on PostgreSQL all of them take both.
    pool.all.push_back(connect());
    // IF NOT EXISTS leaves existing tables and their rows as they are on a later start.
    for (const std::string& statement : schema(config.kind)) pool.all.front()->execute(statement, deadline);
    if (sqlite) {
      // The folder must take the journal's files too: find out now, not at the first share.
      try {
        // BEGIN IMMEDIATE takes the write lock, and the rollback releases it at once, so nothing
        // is written.
        pool.all.front()->execute("BEGIN IMMEDIATE", deadline);
        pool.all.front()->execute("ROLLBACK", deadline);
      } catch (const StorageError& e) {
        throw StorageError(std::string("it cannot be written: ") + e.what());
      }
    }
    (sqlite ? pool.freeWriters : pool.free).push_back(pool.all.front().get());
    // For SQLite, `connections` counts readers beside the writer; for PostgreSQL it includes the
    // first connection. With connections = 3, SQLite opens 4 in all and PostgreSQL opens 3.
    for (int i = sqlite ? 0 : 1; i < connections; ++i) {
      pool.all.push_back(connect());
      pool.free.push_back(pool.all.back().get());
    }
    // Of several PostgreSQL connections one stays free for reads however many writes wait;
    // a single one takes both, reads first.
    pool.writeLimit = sqlite ? 1 : std::max(1, connections - 1);
    if (!sqlite) {
      pool.open = connections;
      pool.wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
      if (pool.wake < 0) throw StorageError("cannot make an eventfd");
      // The thread captures a copy of the shared_ptr, so the pool outlives the storage if the
      // thread is detached.
      pool.opener = std::thread([keep = storage->pool_] { keep->connectLoop(); });
    }
  } catch (const StorageError& e) {
    // A StorageError thrown here destroys the half-made storage; SQLite messages are prefixed with
    // the configured file path.
    error = sqlite ? config.sqlitePath + ": " + e.what() : e.what();
    return nullptr;
  }
  return storage;
}

namespace {

// Columns are read in the order id, character, buildinfo, created_at; a NULL text column becomes
// an empty string.
StoredBuild readBuild(const db::Connection::Row& row) {
  return {std::stoll(*row.at(0)), row.at(1).value_or(""), row.at(2).value_or(""), row.at(3).value_or("")};
}

}  // namespace

StoredBuild Storage::addBuild(const std::string& character, const std::string& buildinfo) {
  return addBuild(character, buildinfo, defaultDeadline());
}

StoredBuild Storage::addBuild(const std::string& character, const std::string& buildinfo,
                              Clock::time_point deadline) {
  // The id stays 0 until the database assigns one; the creation time is taken here, not by the
  // database.
  StoredBuild build{0, character, buildinfo, nowText()};
  const auto rows =
      pool_->call(db::Statement::InsertBuild, {character, buildinfo, build.createdAt}, deadline);
  // The insert was already sent, so a missing id is Unknown: the build may be stored.
  if (rows.empty() || !rows.front().at(0))
    throw StorageError("the database gave no id for the new build", StorageError::Kind::Unknown);
  build.id = std::stoll(*rows.front()[0]);
  return build;
}

std::optional<StoredBuild> Storage::build(std::int64_t id) {
  return build(id, defaultDeadline());
}

std::optional<StoredBuild> Storage::build(std::int64_t id, Clock::time_point deadline) {
  const auto rows = pool_->call(db::Statement::BuildById, {std::to_string(id)}, deadline);
  // No row means no such id; the page route answers 404 and does not cache it.
  if (rows.empty()) return std::nullopt;
  return readBuild(rows.front());
}

std::vector<StoredBuild> Storage::allBuilds() {
  std::vector<StoredBuild> builds;
  for (const auto& row : pool_->call(db::Statement::AllBuilds, {}, defaultDeadline()))
    builds.push_back(readBuild(row));
  return builds;
}

Video Storage::addVideo(Video video) {
  video.createdAt = video.updatedAt = nowText();
  const auto rows = pool_->call(db::Statement::InsertVideo,
                                {video.title, video.user, video.videolink, video.videoimagelink,
                                 video.dbuildlink, video.description, video.createdAt, video.updatedAt},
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
  // Column positions follow the Videos statement; dbuildlink and description are nullable, so they
  // stay optional.
  for (const auto& row : pool_->call(db::Statement::Videos, {}, deadline)) {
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
