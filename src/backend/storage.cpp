#include "backend/storage.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <future>
#include <map>

namespace qm::backend {

namespace {

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

QVariant optionalText(const std::optional<std::string>& text) {
  return text ? QVariant(qs(*text)) : QVariant(QMetaType::fromType<QString>());
}

std::optional<std::string> optionalText(const QVariant& value) {
  if (value.isNull()) return std::nullopt;
  return value.toString().toStdString();
}

std::string nowText() {
  return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}

// The two databases differ only in how a table makes its ids; every other statement is
// shared. Ids are never reused, so a shared link never comes to show another build.
QStringList schema(StorageConfig::Kind kind) {
  const QString id = kind == StorageConfig::Kind::Sqlite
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

std::atomic<int> connectionSerial{0};

}  // namespace

struct Storage::Connection {
  QString name;
  QSqlDatabase db;
  std::map<QString, QSqlQuery> prepared;  // by statement, prepared once per connection

  [[noreturn]] void fail(const QSqlError& error) {
    // Statements are prepared anew after any failure (the tables may have changed), and a
    // lost PostgreSQL connection is opened again, for the next call.
    prepared.clear();
    if (error.type() == QSqlError::ConnectionError) db.close();
    throw StorageError(error.text().toStdString());
  }
  // The statement, prepared on first use; its values are bound by position.
  QSqlQuery& statement(const QString& text) {
    if (!db.isOpen() && !db.open()) fail(db.lastError());
    auto found = prepared.find(text);
    if (found == prepared.end()) {
      QSqlQuery query(db);
      query.setForwardOnly(true);
      if (!query.prepare(text)) fail(query.lastError());
      found = prepared.emplace(text, std::move(query)).first;
    }
    return found->second;
  }
  void run(QSqlQuery& query) {
    if (!query.exec()) fail(query.lastError());
  }
  // Steps past the last row, where SQLite commits an autocommit statement, so a failed
  // commit is an error here; then frees the statement, which ends SQLite's read snapshot.
  void finish(QSqlQuery& query) {
    while (query.next()) {
    }
    const QSqlError error = query.lastError();
    query.finish();
    if (error.isValid()) fail(error);
  }
  void close() {
    prepared.clear();
    db.close();
    db = QSqlDatabase();
    if (!name.isEmpty()) QSqlDatabase::removeDatabase(name);
  }
};

struct Storage::Worker {
  bool reads = false;
  bool writes = false;
  bool signalled = false;
  std::condition_variable wake;
  Connection connection;  // opened, used and closed on `thread` only
  std::thread thread;
};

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

namespace {

void openConnection(QSqlDatabase& db, const QString& name, const StorageConfig& config) {
  if (config.kind == StorageConfig::Kind::Sqlite) {
    const QFileInfo file(qs(config.sqlitePath));
    if (!QDir().mkpath(file.absolutePath()))
      throw StorageError("cannot create the folder " + file.absolutePath().toStdString());
    db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(file.absoluteFilePath());
    // add-video may write while the server runs: wait for the other's commit.
    db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
  } else {
    db = QSqlDatabase::addDatabase("QPSQL", name);
    db.setHostName(qs(config.host));
    db.setPort(config.port);
    db.setUserName(qs(config.user));
    db.setDatabaseName(qs(config.database));
    QString options = "connect_timeout=10";
    if (!config.sslmode.empty()) options += ";sslmode=" + qs(config.sslmode);
    db.setConnectOptions(options);
  }
  if (!db.isValid()) throw StorageError("the Qt SQL driver for this database is not installed");
}

}  // namespace

std::unique_ptr<Storage> Storage::open(const StorageConfig& config, std::string& error) {
  std::unique_ptr<Storage> storage(new Storage(config));
  const int connections = std::max(1, config.connections);
  const bool sqlite = config.kind == StorageConfig::Kind::Sqlite;
  // The first worker makes the tables, then the others connect.
  storage->startWorker(!sqlite, true);
  auto setUp = [&config, sqlite](Connection& c, bool first) {
    openConnection(c.db, c.name, config);
    if (!c.db.open()) c.fail(c.db.lastError());
    QStringList statements;
    if (sqlite) {
      // WAL with a sync at every commit: a build whose id was answered survives a killed
      // server and a lost machine alike.
      statements << "PRAGMA journal_mode=WAL" << "PRAGMA synchronous=FULL";
    } else {
      // "relation already exists" on every start is no news.
      statements << "SET client_min_messages TO warning";
    }
    if (first) statements << schema(config.kind);
    for (const QString& statement : statements) {
      // Fixed texts, run as they stand: PostgreSQL prepares no table definitions.
      QSqlQuery query(c.db);
      if (!query.exec(statement)) c.fail(query.lastError());
    }
    return 0;
  };
  try {
    storage->call<int>(Kind::Write, [&setUp](Connection& c) { return setUp(c, true); });
    if (sqlite) {
      for (int i = 0; i < connections; ++i) storage->startWorker(true, false);
    } else {
      for (int i = 1; i < connections; ++i) storage->startWorker(true, true);
      // One connection stays free for reads however many writes wait.
      storage->writeLimit_ = std::max(1, connections - 1);
    }
    // Each further worker opens its connection on its own thread before it takes calls.
    std::vector<std::future<int>> opened;
    for (std::size_t i = 1; i < storage->workers_.size(); ++i) {
      auto done = std::make_shared<std::promise<int>>();
      opened.push_back(done->get_future());
      storage->workers_[i]->thread = std::thread([s = storage.get(), w = storage->workers_[i].get(), done, &setUp] {
        try {
          done->set_value(setUp(w->connection, false));
        } catch (...) {
          done->set_exception(std::current_exception());
        }
        s->work(*w);
      });
    }
    for (auto& f : opened) f.get();
  } catch (const StorageError& e) {
    error = e.what();
    return nullptr;
  }
  return storage;
}

void Storage::startWorker(bool reads, bool writes) {
  auto worker = std::make_unique<Worker>();
  worker->reads = reads;
  worker->writes = writes;
  worker->connection.name = QString("quillmere-backend-%1").arg(connectionSerial++);
  Worker* w = worker.get();
  workers_.push_back(std::move(worker));
  // The first worker starts here; the others once Storage::open has them all.
  if (workers_.size() == 1) w->thread = std::thread([this, w] { work(*w); });
}

Storage::~Storage() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (auto& w : workers_) w->wake.notify_one();
  }
  for (auto& w : workers_)
    if (w->thread.joinable()) w->thread.join();
}

void Storage::work(Worker& worker) {
  std::unique_lock lock(mutex_);
  for (;;) {
    Job job;
    bool write = false;
    if (worker.reads && !reads_.empty()) {
      job = std::move(reads_.front());
      reads_.pop_front();
    } else if (worker.writes && !writes_.empty() && writing_ < writeLimit_) {
      job = std::move(writes_.front());
      writes_.pop_front();
      write = true;
      ++writing_;
    } else if (stopping_) {
      break;
    } else {
      idle_.push_back(&worker);
      worker.wake.wait(lock, [&] { return worker.signalled || stopping_; });
      worker.signalled = false;
      idle_.erase(std::remove(idle_.begin(), idle_.end(), &worker), idle_.end());
      continue;
    }
    lock.unlock();
    job(worker.connection);
    lock.lock();
    if (write) --writing_;
  }
  lock.unlock();
  // The connection goes on the thread that made it.
  worker.connection.close();
}

void Storage::submit(Kind kind, Job job) {
  std::lock_guard lock(mutex_);
  (kind == Kind::Read ? reads_ : writes_).push_back(std::move(job));
  if (kind == Kind::Write && writing_ >= writeLimit_) return;  // a finishing writer takes it
  for (Worker* w : idle_) {
    if (kind == Kind::Read ? w->reads : w->writes) {
      idle_.erase(std::find(idle_.begin(), idle_.end(), w));
      w->signalled = true;
      w->wake.notify_one();
      return;
    }
  }
}

template <class Result>
Result Storage::call(Kind kind, std::function<Result(Connection&)> job) {
  std::promise<Result> answer;
  std::future<Result> result = answer.get_future();
  submit(kind, [&answer, &job](Connection& c) {
    try {
      answer.set_value(job(c));
    } catch (...) {
      answer.set_exception(std::current_exception());
    }
  });
  return result.get();
}

StoredBuild Storage::addBuild(const std::string& character, const std::string& buildinfo) {
  return call<StoredBuild>(Kind::Write, [&](Connection& c) {
    StoredBuild build{0, character, buildinfo, nowText()};
    QSqlQuery& query =
        c.statement("INSERT INTO builds (character_key, buildinfo, created_at) VALUES (?, ?, ?) RETURNING id");
    query.bindValue(0, qs(character));
    query.bindValue(1, qs(buildinfo));
    query.bindValue(2, qs(build.createdAt));
    c.run(query);
    if (!query.next()) {
      c.finish(query);
      throw StorageError("the database gave no id for the new build");
    }
    build.id = query.value(0).toLongLong();
    c.finish(query);
    return build;
  });
}

namespace {

StoredBuild readBuild(const QSqlQuery& query) {
  return {query.value(0).toLongLong(), query.value(1).toString().toStdString(),
          query.value(2).toString().toStdString(), query.value(3).toString().toStdString()};
}

Video readVideo(const QSqlQuery& query) {
  Video v;
  v.id = query.value(0).toLongLong();
  v.title = query.value(1).toString().toStdString();
  v.user = query.value(2).toString().toStdString();
  v.videolink = query.value(3).toString().toStdString();
  v.videoimagelink = query.value(4).toString().toStdString();
  v.dbuildlink = optionalText(query.value(5));
  v.description = optionalText(query.value(6));
  v.createdAt = query.value(7).toString().toStdString();
  v.updatedAt = query.value(8).toString().toStdString();
  return v;
}

}  // namespace

std::optional<StoredBuild> Storage::build(std::int64_t id) {
  return call<std::optional<StoredBuild>>(Kind::Read, [&](Connection& c) -> std::optional<StoredBuild> {
    QSqlQuery& query = c.statement("SELECT id, character_key, buildinfo, created_at FROM builds WHERE id = ?");
    query.bindValue(0, qlonglong(id));
    c.run(query);
    std::optional<StoredBuild> build;
    if (query.next()) build = readBuild(query);
    c.finish(query);
    return build;
  });
}

std::vector<StoredBuild> Storage::allBuilds() {
  return call<std::vector<StoredBuild>>(Kind::Read, [](Connection& c) {
    QSqlQuery& query = c.statement("SELECT id, character_key, buildinfo, created_at FROM builds ORDER BY id");
    c.run(query);
    std::vector<StoredBuild> builds;
    while (query.next()) builds.push_back(readBuild(query));
    c.finish(query);
    return builds;
  });
}

Video Storage::addVideo(Video video) {
  return call<Video>(Kind::Write, [&](Connection& c) {
    video.createdAt = video.updatedAt = nowText();
    QSqlQuery& query = c.statement(
        "INSERT INTO videos (title, author, videolink, videoimagelink, dbuildlink, description,"
        " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
    int at = 0;
    for (const std::string* text : {&video.title, &video.user, &video.videolink, &video.videoimagelink})
      query.bindValue(at++, qs(*text));
    query.bindValue(at++, optionalText(video.dbuildlink));
    query.bindValue(at++, optionalText(video.description));
    query.bindValue(at++, qs(video.createdAt));
    query.bindValue(at++, qs(video.updatedAt));
    c.run(query);
    if (!query.next()) {
      c.finish(query);
      throw StorageError("the database gave no id for the new video");
    }
    video.id = query.value(0).toLongLong();
    c.finish(query);
    return video;
  });
}

std::vector<Video> Storage::videos() {
  return call<std::vector<Video>>(Kind::Read, [](Connection& c) {
    QSqlQuery& query = c.statement(
        "SELECT id, title, author, videolink, videoimagelink, dbuildlink, description, created_at,"
        " updated_at FROM videos ORDER BY updated_at DESC, id DESC");
    c.run(query);
    std::vector<Video> videos;
    while (query.next()) videos.push_back(readVideo(query));
    c.finish(query);
    return videos;
  });
}

}  // namespace qm::backend
