#pragma once
// Inside the database layer (backend/storage.h): a PostgreSQL connection, through libpq.

#include <libpq-fe.h>
#include <poll.h>

#include "backend/storage/connection.h"

namespace qm::backend::db {

// Every exchange with the server is asynchronous and waits on the socket until the
// call's deadline, so a cluster that hangs or a network that drops packets costs the call
// its time limit and no more. A connection that timed out while its request was still
// being sent is closed (its state is unknown); one that timed out waiting for the answer is
// left for the pool to read that answer (drain()).
class PostgresConnection final : public Connection {
 public:
  // Opened at once, by `deadline`: the pool's first connections, at the start.
  PostgresConnection(const StorageConfig& config, Clock::time_point deadline) : config_(config) {
    open(deadline);
  }
  ~PostgresConnection() override { close(); }

  void execute(const std::string& text, Clock::time_point deadline) override;

  // A broken connection is closed, for the pool to open again; the statement may run once
  // more elsewhere: a read always, a write only when it had not been sent.
  std::vector<Row> run(Statement statement, const std::vector<Value>& params,
                       Clock::time_point deadline) override;

  bool usable() override {
    if (conn_) dropIfClosed();
    return conn_ != nullptr;
  }
  bool isOpen() const override { return conn_ != nullptr; }
  bool answerDue() const override { return answerDue_; }
  void close() {
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    answerDue_ = false;
  }
  int socket() const { return PQsocket(conn_); }

  enum class Drained { Idle, Due, Closed };
  // Reads what arrived of the answer due, without waiting: Idle once it is all read, Closed
  // when the connection broke meanwhile.
  Drained drain();

  // Starts opening a connection without waiting: PQconnectPoll takes it on. Null when libpq
  // is out of memory.
  static PGconn* start(const StorageConfig& config);

  // Takes over a connection opened elsewhere (by the pool); the slot had none.
  bool adopt(PGconn* conn);

 private:
  // The connection broke, or the deadline came, during a call; `sent` once the
  // statement itself (not only its preparation) may have reached the server.
  struct Lost {
    std::string message;
    bool sent = false;
    bool timedOut = false;
    bool answerDue = false;  // timed out with the whole request sent: the answer may still come
  };

  std::vector<Row> runOnce(Statement statement, const std::vector<Value>& params, Clock::time_point deadline);

  void open(Clock::time_point deadline);

  // An idle connection has nothing to read unless the server is closing it (a restart, a
  // crash, an administrator's command: its last message, then the end): such a one is
  // dropped before anything is sent.
  void dropIfClosed() {
    pollfd fd{PQsocket(conn_), POLLIN, 0};
    if (PQstatus(conn_) != CONNECTION_OK || fd.fd < 0 || ::poll(&fd, 1, 0) != 0) close();
  }

  // Waits until the socket is ready for `events` or the deadline has come (false).
  static bool wait(PGconn* conn, short events, Clock::time_point deadline);

  // Sends what `sent` (the result of a PQsend call) queued and takes the answer: the first
  // result, the rest read and dropped. Throws Lost when the connection breaks or the
  // deadline comes; `statement` tells a statement from its preparation.
  PGresult* exchange(int sent, bool statement, Clock::time_point deadline);

  // Takes the result; throws unless it has the expected status. An error of the server's
  // leaves the connection usable: the statement was refused and nothing stored. After a
  // failure the statements are prepared anew under new names, as the tables may have
  // changed.
  void check(PGresult* result, ExecStatusType expected, bool statement);

  StorageConfig config_;
  PGconn* conn_ = nullptr;
  bool answerDue_ = false;
  std::array<bool, kStatements.size()> prepared_{};
  int generation_ = 0;
};

}  // namespace qm::backend::db
