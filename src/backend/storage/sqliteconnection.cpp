#include <sqlite3.h>

#include <algorithm>
#include <thread>

#include "backend/storage/connection.h"

namespace qm::backend::db {

namespace {

class SqliteConnection final : public Connection {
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
    // Another writer (add-video beside the server) is waited for until the deadline. SQLite
    // calls its busy handler only where waiting cannot deadlock: a change of the journal
    // while another program is making the same new file WAL is refused at once, so that is
    // tried again here, a few milliseconds apart.
    for (auto pause = std::chrono::milliseconds(1);;
         pause = std::min(pause * 2, std::chrono::milliseconds(50))) {
      sqlite3_busy_timeout(db_, millisecondsLeft(deadline));
      char* error = nullptr;
      const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
      if (rc == SQLITE_OK) return;
      const std::string message = error ? error : sqlite3_errmsg(db_);
      sqlite3_free(error);
      if ((rc & 0xff) != SQLITE_BUSY || Clock::now() + pause >= deadline)
        throw StorageError(message, kindOf(rc, false));
      std::this_thread::sleep_for(pause);
    }
  }

  std::vector<Row> run(Statement statement, const std::vector<Value>& params,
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

}  // namespace

std::unique_ptr<Connection> openSqlite(const std::string& path, bool writer,
                                       std::chrono::milliseconds openLimit) {
  return std::make_unique<SqliteConnection>(path, writer, openLimit);
}

}  // namespace qm::backend::db
