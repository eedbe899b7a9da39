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
#include <atomic>
#include <future>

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

  void fail(const QSqlError& error) {
    // A lost PostgreSQL connection is opened again for the next call.
    if (error.type() == QSqlError::ConnectionError) db.close();
    throw StorageError(error.text().toStdString());
  }
  void run(QSqlQuery& query) {
    if (!query.exec()) fail(query.lastError());
  }
  QSqlQuery prepare(const QString& statement) {
    if (!db.isOpen() && !db.open()) fail(db.lastError());
    QSqlQuery query(db);
    if (!query.prepare(statement)) fail(query.lastError());
    return query;
  }
  void begin() {
    if (!db.isOpen() && !db.open()) fail(db.lastError());
    if (!db.transaction()) fail(db.lastError());
  }
  void commit() {
    if (!db.commit()) {
      const QSqlError error = db.lastError();
      db.rollback();
      fail(error);
    }
  }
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

Storage::Storage(const StorageConfig& config)
    : config_(config), connection_(std::make_unique<Connection>()) {}

std::unique_ptr<Storage> Storage::open(const StorageConfig& config, std::string& error) {
  std::unique_ptr<Storage> storage(new Storage(config));
  storage->worker_ = std::thread([s = storage.get()] { s->work(); });
  try {
    storage->call<int>([&config](Connection& c) {
      c.name = QString("quillmere-backend-%1").arg(connectionSerial++);
      if (config.kind == StorageConfig::Kind::Sqlite) {
        const QFileInfo file(qs(config.sqlitePath));
        if (!QDir().mkpath(file.absolutePath()))
          throw StorageError("cannot create the folder " + file.absolutePath().toStdString());
        c.db = QSqlDatabase::addDatabase("QSQLITE", c.name);
        c.db.setDatabaseName(file.absoluteFilePath());
        // add-video may write while the server runs: wait for the other's commit.
        c.db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10000");
      } else {
        c.db = QSqlDatabase::addDatabase("QPSQL", c.name);
        c.db.setHostName(qs(config.host));
        c.db.setPort(config.port);
        c.db.setUserName(qs(config.user));
        c.db.setDatabaseName(qs(config.database));
        QString options = "connect_timeout=10";
        if (!config.sslmode.empty()) options += ";sslmode=" + qs(config.sslmode);
        c.db.setConnectOptions(options);
      }
      if (!c.db.isValid()) throw StorageError("the Qt SQL driver for this database is not installed");
      if (!c.db.open()) c.fail(c.db.lastError());
      QStringList statements = schema(config.kind);
      if (config.kind == StorageConfig::Kind::Sqlite) {
        // WAL with a sync at every commit: a build whose id was answered survives a killed
        // server and a lost machine alike.
        statements.prepend("PRAGMA synchronous=FULL");
        statements.prepend("PRAGMA journal_mode=WAL");
      } else {
        // "relation already exists" on every start is no news.
        statements.prepend("SET client_min_messages TO warning");
      }
      for (const QString& statement : statements) {
        // Fixed texts, run as they stand: PostgreSQL prepares no table definitions.
        QSqlQuery query(c.db);
        if (!query.exec(statement)) c.fail(query.lastError());
      }
      return 0;
    });
  } catch (const StorageError& e) {
    error = e.what();
    return nullptr;
  }
  return storage;
}

Storage::~Storage() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void Storage::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) break;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
  // The connection goes on the thread that made it.
  const QString name = connection_->name;
  connection_->db.close();
  connection_->db = QSqlDatabase();
  if (!name.isEmpty()) QSqlDatabase::removeDatabase(name);
}

void Storage::submit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

template <class Result>
Result Storage::call(std::function<Result(Connection&)> job) {
  std::packaged_task<Result()> task([this, &job] { return job(*connection_); });
  std::future<Result> answer = task.get_future();
  submit([&task] { task(); });
  return answer.get();
}

StoredBuild Storage::addBuild(const std::string& character, const std::string& buildinfo) {
  return call<StoredBuild>([&](Connection& c) {
    StoredBuild build{0, character, buildinfo, nowText()};
    c.begin();
    try {
      QSqlQuery query = c.prepare(
          "INSERT INTO builds (character_key, buildinfo, created_at) VALUES (?, ?, ?) RETURNING id");
      query.addBindValue(qs(character));
      query.addBindValue(qs(buildinfo));
      query.addBindValue(qs(build.createdAt));
      c.run(query);
      if (!query.next()) throw StorageError("the database gave no id for the new build");
      build.id = query.value(0).toLongLong();
      query.finish();
    } catch (...) {
      c.db.rollback();
      throw;
    }
    c.commit();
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
  return call<std::optional<StoredBuild>>([&](Connection& c) -> std::optional<StoredBuild> {
    QSqlQuery query = c.prepare("SELECT id, character_key, buildinfo, created_at FROM builds WHERE id = ?");
    query.addBindValue(qlonglong(id));
    c.run(query);
    if (!query.next()) return std::nullopt;
    return readBuild(query);
  });
}

std::vector<StoredBuild> Storage::allBuilds() {
  return call<std::vector<StoredBuild>>([](Connection& c) {
    QSqlQuery query = c.prepare("SELECT id, character_key, buildinfo, created_at FROM builds ORDER BY id");
    query.setForwardOnly(true);
    c.run(query);
    std::vector<StoredBuild> builds;
    while (query.next()) builds.push_back(readBuild(query));
    return builds;
  });
}

Video Storage::addVideo(Video video) {
  return call<Video>([&](Connection& c) {
    video.createdAt = video.updatedAt = nowText();
    c.begin();
    try {
      QSqlQuery query = c.prepare(
          "INSERT INTO videos (title, author, videolink, videoimagelink, dbuildlink, description,"
          " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
      for (const std::string* text : {&video.title, &video.user, &video.videolink, &video.videoimagelink})
        query.addBindValue(qs(*text));
      query.addBindValue(optionalText(video.dbuildlink));
      query.addBindValue(optionalText(video.description));
      query.addBindValue(qs(video.createdAt));
      query.addBindValue(qs(video.updatedAt));
      c.run(query);
      if (!query.next()) throw StorageError("the database gave no id for the new video");
      video.id = query.value(0).toLongLong();
      query.finish();
    } catch (...) {
      c.db.rollback();
      throw;
    }
    c.commit();
    return video;
  });
}

std::vector<Video> Storage::videos() {
  return call<std::vector<Video>>([](Connection& c) {
    QSqlQuery query = c.prepare(
        "SELECT id, title, author, videolink, videoimagelink, dbuildlink, description, created_at,"
        " updated_at FROM videos ORDER BY updated_at DESC, id DESC");
    query.setForwardOnly(true);
    c.run(query);
    std::vector<Video> videos;
    while (query.next()) videos.push_back(readVideo(query));
    return videos;
  });
}

}  // namespace qm::backend
