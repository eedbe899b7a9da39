#pragma once
// The service's one database layer: shared builds and recommended videos, kept in SQLite
// (one file) or PostgreSQL (a connection address) through the same statements.
//
// Qt SQL connections belong to the thread that opened them, so one worker thread owns the
// connection and every call runs there in turn; callers on any thread wait for their
// answer. Writes are committed (and, for SQLite, synced to disk) before a call returns.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace qm::backend {

struct StorageConfig {
  enum class Kind { Sqlite, Postgres } kind = Kind::Sqlite;
  std::string sqlitePath;  // Sqlite: the database file, created with its folder on first start
  // Postgres: where and as whom to connect. The password comes from libpq's own sources
  // (PGPASSWORD, the password file), never from the address, which shows in process lists.
  std::string host;
  int port = 5432;
  std::string user;
  std::string database;
  std::string sslmode;  // empty: libpq's default
};

// Reads "postgresql://USER@HOST:PORT/DATABASE[?sslmode=MODE]" (or "postgres://"). Gives the
// error message, or nothing when `config` was filled.
std::optional<std::string> parseDatabaseUrl(const std::string& url, StorageConfig& config);

// The default SQLite file: backend.sqlite in the user's data folder for this program.
std::string defaultDatabasePath();

struct StoredBuild {
  std::int64_t id = 0;
  std::string character;
  std::string buildinfo;
  std::string createdAt;  // UTC, ISO 8601 with milliseconds
};

struct Video {
  std::int64_t id = 0;
  std::string title;
  std::string user;
  std::string videolink;
  std::string videoimagelink;
  std::optional<std::string> dbuildlink;
  std::optional<std::string> description;
  std::string createdAt;
  std::string updatedAt;
};

// A statement the database refused, or a lost connection: the message is the driver's.
class StorageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Storage {
 public:
  // Connects and creates the tables that are missing. Gives nullptr and the reason when the
  // database cannot be opened.
  static std::unique_ptr<Storage> open(const StorageConfig& config, std::string& error);
  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  // Each throws StorageError when the database fails.
  StoredBuild addBuild(const std::string& character, const std::string& buildinfo);
  std::optional<StoredBuild> build(std::int64_t id);
  std::vector<StoredBuild> allBuilds();  // by id
  Video addVideo(Video video);           // id and times are given here
  std::vector<Video> videos();           // newest update first

 private:
  struct Connection;
  explicit Storage(const StorageConfig& config);
  void work();
  void submit(std::function<void()> job);
  template <class Result>
  Result call(std::function<Result(Connection&)> job);

  StorageConfig config_;
  std::unique_ptr<Connection> connection_;  // used on the worker thread only
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace qm::backend
