#pragma once
// The service's one database layer: shared builds and recommended videos, kept in SQLite
// (one file, through sqlite3) or PostgreSQL (a connection address, through libpq) with the
// same statements.
//
// A pool of connections, each lent to one calling thread at a time for one call. Each call
// is one prepared statement in autocommit, committed (and, for SQLite, synced to disk)
// before it returns. Reads go before waiting writes: on PostgreSQL every connection takes
// both, and of several connections one stays free for reads however many writes wait (a
// single one takes both, reads first); SQLite writes on one connection and reads on the
// others, beside it (WAL).
//
// Every call ends by its deadline (the request's own, or StorageConfig::callLimit from the
// call's start), whatever the database does: the wait for a free connection, the statement
// and a read's one retry all count against it. A read whose connection breaks (with or
// without a word from the cluster) is run once more on another, a write only when its
// statement never left.
//
// PostgreSQL connections are opened by the pool itself, on a thread of its own, never by a
// call: a connection found closed (the cluster restarted) or lost is handed back, and the
// pool opens that slot again, one attempt per slot at a time, each with its own time limit
// (StorageConfig::connectLimit) whatever the call that found the slot empty does meanwhile.
// A call gives up on a stalled cluster at its own deadline, but the attempt goes on; past
// its time limit it counts as failed, yet one whose start-up reached the cluster's machine
// (which holds it in its accept queue, closed or not: over TCP once the machine acknowledged
// it, through a Unix socket once the connection is made) is kept, and its slot starts no
// other: whatever the address, however long the stall, the queue holds at most one start-up
// per slot, and the cluster that runs again finds them waiting. After a failed attempt the
// next waits 50 ms, each wait doubling up to half a second (attempts that failed together,
// as when the cluster stops, count once), and while the last attempt failed and no
// connection is open a call is refused at once. A connection whose call ran out of time
// waiting for an answer is not closed: the pool reads the answer when it comes (the cluster
// ends a statement past its limit by itself) and lends the connection again.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qm::backend {

namespace db {
struct Pool;  // backend/storage/pool.h
}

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
  // How long one call without a deadline of its own may take in all; PostgreSQL ends a
  // statement that runs for `statementLimit` itself (statement_timeout), so a wait on a lock
  // ends with a clear refusal before the call's limit.
  std::chrono::milliseconds callLimit{4000};
  std::chrono::milliseconds statementLimit{3000};
  // How long the start may take to connect and make the tables.
  std::chrono::milliseconds openLimit{10000};
  // How long the pool's attempt to open a connection may take: longer than a stalled
  // cluster's start-up, so one that resumes finds the attempt still waiting.
  std::chrono::milliseconds connectLimit{5000};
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

// A call that failed; the message is the driver's or says what ran out.
class StorageError : public std::runtime_error {
 public:
  enum class Kind {
    Refused,      // the database answered with an error: nothing was stored
    Unavailable,  // no connection, or no answer in time, before anything was sent: nothing was stored
    Unknown,      // the connection broke or the time ran out after a write was sent: it may be stored
  };
  explicit StorageError(const std::string& message, Kind kind = Kind::Refused)
      : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

class Storage {
 public:
  // Connects and creates the tables that are missing. Gives nullptr and the reason when the
  // database cannot be opened.
  static std::unique_ptr<Storage> open(const StorageConfig& config, std::string& error);
  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  using Clock = std::chrono::steady_clock;

  // Each throws StorageError when the database fails or `deadline` comes first; without a
  // deadline, a call has StorageConfig::callLimit.
  StoredBuild addBuild(const std::string& character, const std::string& buildinfo,
                       Clock::time_point deadline);
  StoredBuild addBuild(const std::string& character, const std::string& buildinfo);
  std::optional<StoredBuild> build(std::int64_t id, Clock::time_point deadline);
  std::optional<StoredBuild> build(std::int64_t id);
  std::vector<StoredBuild> allBuilds();                   // by id
  Video addVideo(Video video);                            // id and times are given here
  std::vector<Video> videos(Clock::time_point deadline);  // newest update first
  std::vector<Video> videos();

 private:
  explicit Storage(const StorageConfig& config);
  Clock::time_point defaultDeadline() const;

  // Shared with the thread that opens connections, which may outlive the storage when a
  // start-up hangs in a name lookup as the program ends.
  std::shared_ptr<db::Pool> pool_;
};

}  // namespace qm::backend
