#pragma once
// The service's one database layer: shared builds and recommended videos, kept in SQLite
// (one file) or PostgreSQL (a connection address) through the same statements.
//
// Qt SQL connections belong to the thread that opened them, so each connection has a worker
// thread of its own and calls run there; callers on any thread wait for their answer. Each
// call is one prepared statement in autocommit, committed (and, for SQLite, synced to disk)
// before the call returns. Reads go before waiting writes: on PostgreSQL every connection
// takes both, but writes never hold all of them; SQLite has one writing connection and
// reads on connections of their own (WAL lets them run beside the writer).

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
  // Connections that serve calls at once: PostgreSQL's pool, or SQLite's reading ones
  // (beside its one writing connection).
  int connections = 1;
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
  struct Worker;
  enum class Kind { Read, Write };
  using Job = std::function<void(Connection&)>;

  explicit Storage(const StorageConfig& config);
  void startWorker(bool reads, bool writes);
  void work(Worker& worker);
  void submit(Kind kind, Job job);
  template <class Result>
  Result call(Kind kind, std::function<Result(Connection&)> job);

  StorageConfig config_;
  std::mutex mutex_;
  std::deque<Job> reads_, writes_;  // waiting calls
  int writing_ = 0;                 // workers running a write
  int writeLimit_ = 1;
  bool stopping_ = false;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<Worker*> idle_;
};

}  // namespace qm::backend
