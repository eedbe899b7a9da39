#include "backend/storage/postgresconnection.h"

#include <cerrno>

namespace qm::backend::db {

void PostgresConnection::execute(const std::string& text, Clock::time_point deadline) {
  if (!conn_) open(deadline);
  try {
    check(exchange(PQsendQuery(conn_, text.c_str()), false, deadline), PGRES_COMMAND_OK, false);
  } catch (const Lost& lost) {
    close();
    throw StorageError(lost.message, StorageError::Kind::Unavailable);
  }
}

std::vector<Connection::Row> PostgresConnection::run(Statement statement, const std::vector<Value>& params,
                                                     Clock::time_point deadline) {
  try {
    return runOnce(statement, params, deadline);
  } catch (const Lost& lost) {
    // A call that ran out of time does not cost the connection: its answer is left for the
    // pool to read (the cluster ends a statement past its limit by itself), and the
    // statements are prepared anew under new names, as the one sent may have been a
    // preparation.
    if (lost.answerDue) {
      answerDue_ = true;
      prepared_.fill(false);
      ++generation_;
    } else {
      close();
    }
    const bool maybeStored = writes(statement) && lost.sent;
    throw LostConnection(lost.message,
                         maybeStored ? StorageError::Kind::Unknown : StorageError::Kind::Unavailable,
                         !maybeStored && !lost.timedOut);
  }
}

PostgresConnection::Drained PostgresConnection::drain() {
  if (!PQconsumeInput(conn_)) {
    close();
    return Drained::Closed;
  }
  while (!PQisBusy(conn_)) {
    PGresult* result = PQgetResult(conn_);
    if (result) {
      PQclear(result);
      continue;
    }
    answerDue_ = false;
    if (PQstatus(conn_) == CONNECTION_OK) return Drained::Idle;
    close();
    return Drained::Closed;
  }
  return Drained::Due;
}

PGconn* PostgresConnection::start(const StorageConfig& config) {
  // The password comes from PGPASSWORD or the password file, as libpq finds it. The
  // server ends a statement that runs past its limit by itself.
  const std::string port = std::to_string(config.port);
  const std::string options = "-c statement_timeout=" + std::to_string(config.statementLimit.count());
  std::vector<const char*> keys, values;
  const auto give = [&](const char* key, const char* value) { keys.push_back(key), values.push_back(value); };
  give("host", config.host.c_str());
  give("port", port.c_str());
  give("dbname", config.database.c_str());
  give("client_encoding", "UTF8");
  give("application_name", "quillmere-backend");
  give("options", options.c_str());
  // A cluster's machine that went away unannounced (a power cut) is found within half a
  // minute, even while the pool waits on a start-up the machine had taken.
  give("keepalives_idle", "10");
  give("keepalives_interval", "5");
  give("keepalives_count", "3");
  if (!config.user.empty()) give("user", config.user.c_str());
  if (!config.sslmode.empty()) give("sslmode", config.sslmode.c_str());
  keys.push_back(nullptr);
  values.push_back(nullptr);
  return PQconnectStartParams(keys.data(), values.data(), 0);
}

bool PostgresConnection::adopt(PGconn* conn) {
  if (PQsetnonblocking(conn, 1) != 0) return false;
  conn_ = conn;
  // "relation already exists" on every start is no news.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
  prepared_.fill(false);
  ++generation_;
  return true;
}

std::vector<Connection::Row> PostgresConnection::runOnce(Statement statement,
                                                         const std::vector<Value>& params,
                                                         Clock::time_point deadline) {
  if (!conn_) throw Lost{"the database connection was lost", false, false};
  const auto index = static_cast<std::size_t>(statement);
  const std::string name = "qm" + std::to_string(generation_) + "_" + std::to_string(index);
  if (!prepared_[index]) {
    PGresult* result = exchange(
        PQsendPrepare(conn_, name.c_str(), kStatements[index], static_cast<int>(params.size()), nullptr),
        false, deadline);
    check(result, PGRES_COMMAND_OK, false);
    prepared_[index] = true;
  }
  // The preparation may have taken the rest of the time: the statement is then not sent.
  if (Clock::now() >= deadline)
    throw StorageError("the time for the call ran out before it was sent", StorageError::Kind::Unavailable);
  std::vector<const char*> values;
  for (const Value& v : params) values.push_back(v ? v->c_str() : nullptr);
  PGresult* result = exchange(PQsendQueryPrepared(conn_, name.c_str(), static_cast<int>(values.size()),
                                                  values.data(), nullptr, nullptr, 0),
                              true, deadline);
  std::vector<Row> rows;
  if (PQresultStatus(result) == PGRES_TUPLES_OK) {
    for (int r = 0, n = PQntuples(result); r < n; ++r) {
      Row& row = rows.emplace_back();
      for (int c = 0, m = PQnfields(result); c < m; ++c)
        row.push_back(PQgetisnull(result, r, c)
                          ? std::nullopt
                          : Value(std::string(PQgetvalue(result, r, c),
                                              static_cast<std::size_t>(PQgetlength(result, r, c)))));
    }
  }
  check(result, PGRES_TUPLES_OK, true);
  return rows;
}

void PostgresConnection::open(Clock::time_point deadline) {
  close();
  PGconn* conn = start(config_);
  PostgresPollingStatusType state = PGRES_POLLING_WRITING;
  while (conn && PQstatus(conn) != CONNECTION_BAD && state != PGRES_POLLING_OK &&
         state != PGRES_POLLING_FAILED) {
    if (!wait(conn, state == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline)) {
      PQfinish(conn);
      throw StorageError("the database did not accept a connection in time", StorageError::Kind::Unavailable);
    }
    state = PQconnectPoll(conn);
  }
  if (!conn || PQstatus(conn) != CONNECTION_OK || !adopt(conn)) {
    const std::string message = conn ? oneLine(PQerrorMessage(conn)) : "out of memory";
    PQfinish(conn);
    throw StorageError(message, StorageError::Kind::Unavailable);
  }
}

bool PostgresConnection::wait(PGconn* conn, short events, Clock::time_point deadline) {
  pollfd fd{PQsocket(conn), events, 0};
  for (;;) {
    const int ready = ::poll(&fd, 1, millisecondsLeft(deadline));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;  // the next libpq call reports the failure
  }
}

PGresult* PostgresConnection::exchange(int sent, bool statement, Clock::time_point deadline) {
  const auto lost = [&](std::string message, bool timedOut = false) -> Lost {
    return {std::move(message), statement, timedOut};
  };
  // Nothing was queued, so nothing can have been stored.
  if (!sent) throw Lost{oneLine(PQerrorMessage(conn_)), false, false};
  int flushed;
  while ((flushed = PQflush(conn_)) == 1) {
    if (!wait(conn_, POLLIN | POLLOUT, deadline)) throw lost("the database did not answer in time", true);
    if (!PQconsumeInput(conn_)) throw lost(oneLine(PQerrorMessage(conn_)));
  }
  if (flushed < 0) throw lost(oneLine(PQerrorMessage(conn_)));
  PGresult* first = nullptr;
  for (;;) {
    while (PQisBusy(conn_)) {
      if (!wait(conn_, POLLIN, deadline)) {
        PQclear(first);
        Lost due = lost("the database did not answer in time", true);
        due.answerDue = true;
        throw due;
      }
      if (!PQconsumeInput(conn_)) {
        PQclear(first);
        throw lost(oneLine(PQerrorMessage(conn_)));
      }
    }
    PGresult* result = PQgetResult(conn_);
    if (!result) break;
    if (first)
      PQclear(result);
    else
      first = result;
  }
  if (PQstatus(conn_) != CONNECTION_OK) {
    const std::string message = oneLine(first ? PQresultErrorMessage(first) : PQerrorMessage(conn_));
    PQclear(first);
    throw lost(message.empty() ? "the database connection was lost" : message);
  }
  return first;
}

void PostgresConnection::check(PGresult* result, ExecStatusType expected, bool statement) {
  const bool ok = PQresultStatus(result) == expected;
  if (ok) return PQclear(result);
  const std::string message = oneLine(result ? PQresultErrorMessage(result) : PQerrorMessage(conn_));
  // Copied: the fields live in the result.
  const auto field = [result](int code) -> std::optional<std::string> {
    const char* value = result ? PQresultErrorField(result, code) : nullptr;
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const std::optional<std::string> severity = field(PG_DIAG_SEVERITY_NONLOCALIZED);
  const std::optional<std::string> code = field(PG_DIAG_SQLSTATE);
  PQclear(result);
  prepared_.fill(false);
  ++generation_;
  // Anything graver than an error ends the connection; what it did is not known.
  if (severity != "ERROR") throw Lost{message, statement, false};
  // The statement ran past its limit (a lock held elsewhere, a slow disk).
  if (code == "57014") throw StorageError(message, StorageError::Kind::Unavailable);
  throw StorageError(message.empty() ? "the database refused the statement" : message);
}

}  // namespace qm::backend::db
