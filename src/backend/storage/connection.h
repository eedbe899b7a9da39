#pragma once
// Inside the database layer (backend/storage.h): the statements, and what a connection of
// either database offers the pool.

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/storage.h"

namespace qm::backend::db {

using Clock = std::chrono::steady_clock;

// The service's statements. Each $N stands once and in order, so SQLite numbers them as
// PostgreSQL does.
enum class Statement { InsertBuild, BuildById, AllBuilds, InsertVideo, Videos };

inline constexpr std::array<const char*, 5> kStatements = {
    "INSERT INTO builds (character_key, buildinfo, created_at) VALUES ($1, $2, $3) RETURNING id",
    "SELECT id, character_key, buildinfo, created_at FROM builds WHERE id = $1",
    "SELECT id, character_key, buildinfo, created_at FROM builds ORDER BY id",
    "INSERT INTO videos (title, author, videolink, videoimagelink, dbuildlink, description, created_at,"
    " updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8) RETURNING id",
    "SELECT id, title, author, videolink, videoimagelink, dbuildlink, description, created_at, updated_at"
    " FROM videos ORDER BY updated_at DESC, id DESC",
};

inline bool writes(Statement statement) {
  return statement == Statement::InsertBuild || statement == Statement::InsertVideo;
}

// Whole milliseconds left until `deadline`, at least 0.
inline int millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 24 * 3600 * 1000));
}

// Messages from the drivers may span lines.
inline std::string oneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// One database connection, used by one thread at a time; its statements are prepared on
// first use and kept.
struct Connection {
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

// A connection that broke or ran out of time in a call; `retry` when the call may run once
// more on another connection (no write was sent that may have been stored, and the time is
// not up).
class LostConnection : public StorageError {
 public:
  LostConnection(const std::string& message, Kind kind, bool retry)
      : StorageError(message, kind), retry(retry) {}
  bool retry;
};

// Opens the SQLite file at `path`; the `writer` is the one connection that writes.
std::unique_ptr<Connection> openSqlite(const std::string& path, bool writer,
                                       std::chrono::milliseconds openLimit);

}  // namespace qm::backend::db
