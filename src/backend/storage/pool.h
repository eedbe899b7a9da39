#pragma once
// Inside the database layer (backend/storage.h): the connections, lent one call at a time,
// and on PostgreSQL the thread that opens them.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backend/storage/postgresconnection.h"

namespace qm::backend::db {

// The connections and their bookkeeping. On PostgreSQL each slot is at any moment open and
// free, lent for a call, empty, or being opened by the pool's own thread (connectLoop).
struct Pool {
  explicit Pool(const StorageConfig& config) : config(config) {}
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  bool sqlite() const { return config.kind == StorageConfig::Kind::Sqlite; }
  // The last attempt to open a connection failed and none is open: a call would only wait
  // for its deadline.
  bool unreachable() const { return failures > 0 && open == 0; }
  void wakeOpener() const;

  // One statement on a lent connection, by `deadline`.
  std::vector<Connection::Row> call(Statement statement, const std::vector<Connection::Value>& params,
                                    Clock::time_point deadline);

  // A connection lent for one call, given back when the lease ends.
  struct Lease {
    Pool& pool;
    Connection& connection;
    bool write;
    ~Lease();
  };
  // Waits for a free (PostgreSQL: open) connection until `deadline`, then throws
  // (Unavailable); throws at once while the cluster cannot be reached.
  Lease lease(bool write, Clock::time_point deadline);
  // Ends a lease: the connection goes back to the free ones or, found closed, to the slots
  // to open again.
  void giveBack(Connection& connection, bool write);
  void connectLoop();
  // After an attempt begun at `started`: the slot's connection, or the failure.
  void connected(Connection* slot, PGconn* conn, const std::string& failure, Clock::time_point started);
  // Counts a failed attempt begun at `started`; with the mutex held.
  void failed(const std::string& message, Clock::time_point started);
  // After an answer due was read (`idle`), or the connection was closed instead.
  void drained(Connection* slot, bool idle);

  const StorageConfig config;
  std::mutex mutex;
  std::condition_variable readable, writable;  // reads and writes waiting for a connection
  std::vector<std::unique_ptr<Connection>> all;
  std::vector<Connection*> free;         // PostgreSQL: open ones; SQLite: the reading ones
  std::vector<Connection*> freeWriters;  // SQLite: its one writing connection
  int writing = 0;
  int writeLimit = 1;
  int readsWaiting = 0;

  // PostgreSQL: the slots waiting for an attempt, how many hold an open connection (lent or
  // not), and how the attempts went of late.
  std::vector<Connection*> empty;
  std::vector<Connection*> draining;  // open, with an answer due
  int open = 0;
  int failures = 0;             // attempts failed in a row, those that failed together once
  Clock::time_point countedAt;  // when the last counted failure came
  std::string lastFailure;
  Clock::time_point retryAt{};
  int wake = -1;  // an eventfd: a slot to open, or the end
  bool stopping = false;
  bool openerEnded = false;
  std::condition_variable ended;
  std::thread opener;
};

}  // namespace qm::backend::db
