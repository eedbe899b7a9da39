#include "backend/storage/pool.h"

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "backend/log.h"

namespace qm::backend::db {

namespace {

// Whether an attempt's start-up reached the cluster's machine: the connection is made and
// every byte sent was acknowledged. Such a start-up waits in the cluster's accept queue (or
// with a cluster that stalled), where closing it would not take it off: the cluster takes
// it all the same once it runs again. Through a Unix socket (an address without a host) a
// made connection already sits in the cluster's queue (a full queue refuses it at once),
// and the send queue counts the bytes the cluster has not read, which a stalled cluster
// never does: there the connection alone tells.
bool startUpDelivered(PGconn* conn) {
  if (PQstatus(conn) == CONNECTION_STARTED || PQstatus(conn) == CONNECTION_NEEDED) return false;
  const int socket = PQsocket(conn);
  int domain = AF_UNSPEC;
  socklen_t size = sizeof domain;
  if (::getsockopt(socket, SOL_SOCKET, SO_DOMAIN, &domain, &size) == 0 && domain == AF_UNIX) return true;
  int unacknowledged = 0;
  return ::ioctl(socket, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0;
}

// After failed attempts the next one waits this long, doubling each time up to the last
// value: a cluster that comes back is found within half a second.
constexpr std::chrono::milliseconds kFirstRetry{50};
constexpr std::chrono::milliseconds kLastRetry{500};
// While the cluster cannot be reached one attempt is made at a time; one that has waited
// this long without an answer (its packets may be lost) no longer holds the next back.
constexpr std::chrono::milliseconds kStaleAttempt{1000};

}  // namespace

Pool::~Pool() {
  if (wake >= 0) ::close(wake);
}

void Pool::wakeOpener() const {
  const std::uint64_t one = 1;
  [[maybe_unused]] const auto written = ::write(wake, &one, sizeof one);
}

void Pool::giveBack(Connection& connection, bool write) {
  std::lock_guard lock(mutex);
  if (write) --writing;
  // One closed, or with an answer due, goes to the pool's own thread.
  if (!sqlite() && (!connection.isOpen() || connection.answerDue())) {
    if (connection.isOpen()) {
      draining.push_back(&connection);
    } else {
      --open;
      empty.push_back(&connection);
    }
    wakeOpener();
    // A write that waited for a place among the writing ones may take a free connection.
    if (write && !free.empty() && readsWaiting == 0) writable.notify_one();
    return;
  }
  (write && sqlite() ? freeWriters : free).push_back(&connection);
  // One waiter is woken, the one that may take this connection: with many workers waiting
  // for few connections, waking them all for each one freed costs more than the calls.
  if (sqlite())
    (write ? writable : readable).notify_one();
  else
    (readsWaiting > 0 ? readable : writable).notify_one();
}

void Pool::connected(Connection* slot, PGconn* conn, const std::string& failure, Clock::time_point started) {
  const bool ok = failure.empty() && static_cast<PostgresConnection*>(slot)->adopt(conn);
  const std::string message = ok                 ? std::string()
                              : !failure.empty() ? failure
                              : conn             ? oneLine(PQerrorMessage(conn))
                                                 : "out of memory";
  if (!ok) PQfinish(conn);
  std::lock_guard lock(mutex);
  if (ok) {
    if (failures > 0) logEvent("the database is reachable again");
    failures = 0;
    ++open;
    free.push_back(slot);
    (readsWaiting > 0 ? readable : writable).notify_one();
    return;
  }
  failed(message, started);
  empty.push_back(slot);
}

void Pool::failed(const std::string& message, Clock::time_point started) {
  if (failures == 0) logEvent("the database cannot be reached: " + message);
  lastFailure = message;
  // Attempts that were under way when the last counted one failed fail for the same reason
  // (a cluster that stopped ends them all at once): together they count once.
  if (failures == 0 || started > countedAt) {
    ++failures;
    countedAt = Clock::now();
    retryAt = countedAt +
              std::min<std::chrono::milliseconds>(kFirstRetry * (1 << std::min(failures - 1, 8)), kLastRetry);
  }
  // Calls waiting for a connection end now rather than at their deadlines.
  if (unreachable()) {
    readable.notify_all();
    writable.notify_all();
  }
}

void Pool::drained(Connection* slot, bool idle) {
  std::lock_guard lock(mutex);
  if (idle) {
    free.push_back(slot);
    (readsWaiting > 0 ? readable : writable).notify_one();
  } else {
    --open;
    empty.push_back(slot);
  }
}

// Opens the empty slots' connections, each attempt without waiting on it, so one thread
// drives them all and ends at once when the storage does. While attempts succeed every
// empty slot is opened at once (a restart closed them all); after a failure one attempt at
// a time, after the back-off. An attempt that is not done within its time limit counts as
// failed; it is given up unless its start-up reached the cluster's machine, which then holds
// it in its queue: such an attempt goes on, and its slot starts no other, so a stall however
// long leaves at most one start-up per slot in the queue. It also reads the answers due on
// connections whose calls ran out of time; one whose answer does not come within the
// statement limit and a second more (the cluster hangs) is closed.
void Pool::connectLoop() {
  struct Attempt {
    Connection* slot;
    PGconn* conn;
    Clock::time_point started;
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    bool overdue = false;  // past its time limit, counted as failed, and held in the queue
  };
  struct Drain {
    PostgresConnection* connection;
    Clock::time_point until;
  };
  std::vector<Attempt> attempts;
  std::vector<Drain> drains;
  const auto drainLimit = config.statementLimit + std::chrono::seconds(1);
  std::vector<pollfd> fds;
  for (;;) {
    std::vector<Connection*> starting;
    Clock::time_point until = Clock::now() + std::chrono::hours(1);
    {
      std::lock_guard lock(mutex);
      if (stopping) break;
      const Clock::time_point now = Clock::now();
      for (Connection* c : draining)
        drains.push_back({static_cast<PostgresConnection*>(c), now + drainLimit});
      draining.clear();
      Clock::time_point youngest{};
      for (const Attempt& a : attempts) youngest = std::max(youngest, a.started);
      if (failures == 0) {
        starting.swap(empty);
      } else if (!empty.empty()) {
        const Clock::time_point next = std::max(retryAt, attempts.empty() ? now : youngest + kStaleAttempt);
        if (next <= now) {
          starting.push_back(empty.back());
          empty.pop_back();
        } else {
          until = next;
        }
      }
    }
    for (Connection* slot : starting)
      attempts.push_back({slot, PostgresConnection::start(config), Clock::now()});

    fds.assign(1, {wake, POLLIN, 0});
    for (const Attempt& a : attempts) {
      const bool alive = a.conn && PQstatus(a.conn) != CONNECTION_BAD;
      fds.push_back({alive ? PQsocket(a.conn) : -1,
                     static_cast<short>(a.state == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0});
      // One already failed is handled without waiting.
      if (!alive || !a.overdue)
        until = std::min(until, alive ? a.started + config.connectLimit : Clock::now());
    }
    const std::size_t firstDrain = fds.size();
    for (const Drain& d : drains) {
      fds.push_back({d.connection->socket(), POLLIN, 0});
      until = std::min(until, d.until);
    }
    ::poll(fds.data(), fds.size(), millisecondsLeft(until));
    if (fds[0].revents) {
      std::uint64_t count;
      [[maybe_unused]] const auto read = ::read(wake, &count, sizeof count);
    }

    const Clock::time_point now = Clock::now();
    std::vector<Attempt> pending;
    for (std::size_t i = 0; i < attempts.size(); ++i) {
      Attempt& a = attempts[i];
      if (a.conn && PQstatus(a.conn) != CONNECTION_BAD && fds[i + 1].revents) a.state = PQconnectPoll(a.conn);
      if (!a.conn || PQstatus(a.conn) == CONNECTION_BAD || a.state == PGRES_POLLING_FAILED) {
        connected(a.slot, a.conn, a.conn ? oneLine(PQerrorMessage(a.conn)) : "out of memory", a.started);
        continue;
      }
      if (a.state == PGRES_POLLING_OK) {
        connected(a.slot, a.conn, {}, a.started);
        continue;
      }
      if (!a.overdue && now >= a.started + config.connectLimit) {
        static const std::string late = "the database did not accept a connection in time";
        if (!startUpDelivered(a.conn)) {
          connected(a.slot, a.conn, late, a.started);
          continue;
        }
        a.overdue = true;
        std::lock_guard lock(mutex);
        failed(late, a.started);
      }
      pending.push_back(a);
    }
    attempts.swap(pending);
    std::vector<Drain> due;
    for (std::size_t i = 0; i < drains.size(); ++i) {
      const Drain& d = drains[i];
      using Drained = PostgresConnection::Drained;
      const Drained state = fds[firstDrain + i].revents ? d.connection->drain() : Drained::Due;
      if (state == Drained::Due && now < d.until) {
        due.push_back(d);
        continue;
      }
      if (state == Drained::Due) d.connection->close();
      drained(d.connection, state == Drained::Idle);
    }
    drains.swap(due);
  }
  for (const Attempt& a : attempts) PQfinish(a.conn);
  std::lock_guard lock(mutex);
  openerEnded = true;
  ended.notify_all();
}

Pool::Lease::~Lease() {
  pool.giveBack(connection, write);
}

Pool::Lease Pool::lease(bool write, Clock::time_point deadline) {
  Pool& p = *this;
  const bool sqlite = p.sqlite();
  std::vector<Connection*>& pool = write && sqlite ? p.freeWriters : p.free;
  const auto writeMayStart = [&] {
    return !pool.empty() && p.writing < p.writeLimit && (sqlite || p.readsWaiting == 0);
  };
  const auto unreachable = [&] {
    return StorageError("the database cannot be reached: " + p.lastFailure, StorageError::Kind::Unavailable);
  };
  for (;;) {
    std::unique_lock lock(p.mutex);
    if (p.unreachable()) throw unreachable();
    bool free;
    if (write) {
      // Reads go first.
      free = p.writable.wait_until(lock, deadline, [&] { return writeMayStart() || p.unreachable(); }) &&
             writeMayStart();
      if (free) ++p.writing;
    } else {
      ++p.readsWaiting;
      free = p.readable.wait_until(lock, deadline, [&] { return !pool.empty() || p.unreachable(); }) &&
             !pool.empty();
      --p.readsWaiting;
    }
    if (!free) {
      // The last waiting read gone, a waiting write may take a connection that is still free.
      if (!write && !sqlite && p.readsWaiting == 0 && writeMayStart()) p.writable.notify_one();
      if (p.unreachable()) throw unreachable();
      throw StorageError("every database connection stayed busy until the time limit",
                         StorageError::Kind::Unavailable);
    }
    Connection* connection = pool.back();
    pool.pop_back();
    // What is still free goes on to the next waiter: a waiting read first, else a write,
    // which on PostgreSQL may start only once no read waits.
    if (!pool.empty()) {
      if (!write && p.readsWaiting > 0)
        p.readable.notify_one();
      else if (!sqlite && writeMayStart())
        p.writable.notify_one();
    }
    lock.unlock();
    // One the server closed (a restart) goes back to be opened again; another is taken.
    if (connection->usable()) return Lease{p, *connection, write};
    p.giveBack(*connection, write);
  }
}

std::vector<Connection::Row> Pool::call(Statement statement, const std::vector<Connection::Value>& params,
                                        Clock::time_point deadline) {
  for (int attempt = 0;; ++attempt) {
    const Lease lease = this->lease(writes(statement), deadline);
    // A call whose time is up is not sent: its answer would come too late to be given, and
    // a write would be stored while its caller is told it failed. So both databases answer
    // a late call alike.
    if (Clock::now() >= deadline)
      throw StorageError("the time for the call ran out before it was sent", StorageError::Kind::Unavailable);
    try {
      return lease.connection.run(statement, params, deadline);
    } catch (const LostConnection& lost) {
      if (attempt > 0 || !lost.retry) throw;
    }
  }
}

}  // namespace qm::backend::db
