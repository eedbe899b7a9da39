#pragma once
// The HTTP server under the service's routes. Connections are held by a few event loops
// (Boost.Asio), each on a thread of its own: one accepts and hands the connections to the
// loops in turn; a connection's loop reads each request's head and checks it (intake.h),
// answers "100 Continue" and reads the body, all within the request's deadline, so a
// connection that has not sent a complete request costs no thread. A complete request is
// answered from the route table (routes.h): on the loop itself, or, when it waits for the
// database, on a database worker (workers.h), so a slow database holds up only those
// requests. Answers are written by Boost.Beast's serializer.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backend/intake.h"
#include "backend/routes.h"

namespace qm::backend {

struct ConnectionLimits {
  IntakeLimits intake;
  // From the first byte of a request to the last byte of its body.
  std::chrono::milliseconds request{5000};
  // How long a connection waits for the first byte of its next request.
  std::chrono::milliseconds idle{2000};
  // How long an answer waiting to leave may wait for its client to take a byte of what was
  // sent on the connection, taken meaning acknowledged by the client's system (the send queue
  // shrank): a client whose full receive buffer reopens only after a large read goes that long
  // without taking a byte even while its program reads. After stopServing(), every answer has
  // left or is cut off within a second.
  std::chrono::milliseconds write{5000};
  // How long a connection the server ends is kept for its client to take the answers sent on
  // it, reading and dropping what the client still sends meanwhile (closed with bytes unread,
  // a connection is reset, and the answers not yet taken are lost): until the client has
  // taken no byte for `linger`, and `lingerInAll` at most. That one is past what a client
  // that keeps up any usable pace takes to empty the largest send buffer the system grows
  // (4 MiB by default).
  std::chrono::milliseconds linger{2000};
  std::chrono::milliseconds lingerInAll{60000};
  // Connections held at once; more are answered 503. Each takes an open file.
  int maxConnections = 10000;
  // A connection over that limit is answered once the first bytes of its request tell
  // whether it asks with HEAD, whose answer carries no body: a body sent before a HEAD
  // arrived would be read as the next answer. At most `overLimitWaiting` such connections
  // wait at once, each for at most `overLimitWait` from its accept (one that has sent nothing
  // by then is closed without an answer); meanwhile further ones wait in the listen queue.
  int overLimitWaiting = 64;
  std::chrono::milliseconds overLimitWait{1000};
  int maxRequestsPerConnection = 1000;
  // Event loops, each a thread; 0: half the processor cores, from 1 to 4.
  int eventLoops = 0;
  // Workers for requests that wait for the database. Such a request is taken when it can be
  // answered within its time as the workers go, else answered 503 at once; `maxWaiting`
  // bounds the queue only as a guard of memory (each connection has at most one request in
  // it anyway).
  int databaseWorkers = 32;
  int maxWaiting = 10000;
  // From a request's arrival (its first byte) to when its database work must be done, the
  // wait for a worker included: the rest of the `request` time is left for the answer to
  // leave, so a request that needs the database is answered within that time whatever the
  // database does.
  std::chrono::milliseconds databaseTime{4500};
};

// The worker's next-request hand-over: a database worker that has just sent an answer whole
// waits this long for the same connection's next request. When that request is there whole
// within the wait and needs the database too, the worker answers it at once, which spares it
// two hand-offs between threads (a client or a proxy sending requests back to back); anything
// else goes back to the connection's loop. Paid for by the worker's wait, at most this long
// per answer.
inline constexpr std::chrono::microseconds kNextRequestWait{250};

// How long past the stop's second the server waits, at most, for the clients' side of the
// connections closed in the stop to take what was sent on them (an answer the log shows as
// sent must not be lost as the process ends); a client that reads nothing is not waited for
// longer.
inline constexpr std::chrono::milliseconds kLingerPastTheStop{100};

// Open files the server needs besides its connections (database, log, the loop's own, and
// the connections over the limit waiting for their request's first bytes).
inline constexpr int kOpenFilesBesideConnections = 256;

// How many connections an open-file limit leaves room for (at least one).
inline long long connectionsWithin(unsigned long long openFiles) {
  return openFiles > kOpenFilesBesideConnections
             ? static_cast<long long>(openFiles - kOpenFilesBesideConnections)
             : 1;
}

class HttpServer {
 public:
  // Refusals of the route layer, run before the body's framing is checked and before any
  // body is read (the access token of a share, for one); `path` as decodedPath() gives it,
  // the one routes are matched on.
  using IntakeCheck =
      std::function<std::optional<Refusal>(const http::request_header<>&, std::string_view path)>;

  HttpServer(Routes routes, IntakeCheck check, ConnectionLimits limits = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds exclusively (a second server on the same port fails) with a listen backlog of
  // 4096. Gives false with `error` set ("address in use", ...). Fewer connections are held
  // at once when the open-file limit does not allow `maxConnections`.
  bool bindExclusive(const std::string& host, int& port, std::string& error);
  // Serves on the calling thread until stopServing(); false when nothing was bound.
  bool serve();
  // From any thread, also before serve() (which then ends as soon as it has begun): stops
  // accepting at once and ends every open connection: a request that arrived whole is
  // answered before its connection closes (503 if it is not served within a second; an answer
  // being made or written gets that second), one still arriving is dropped.
  void stopServing();
  // After serve(): false when a database worker was still in a call (one that did not
  // return) when serving ended; its request was answered 503, its thread was left behind.
  bool databaseWorkersEnded() const;

  struct Loop;  // the event loops, their connections and the workers

 private:
  friend struct Loop;
  ConnectionLimits limits_;
  Routes routes_;
  IntakeCheck intakeCheck_;
  std::shared_ptr<Loop> loop_;
};

}  // namespace qm::backend
