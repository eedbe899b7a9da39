#pragma once
// The HTTP server under the service's routes: the HTTP library's parser and router, with
// connections handled here. Each connection has a thread of its own, so idle and slow
// clients never hold up others; a request's head is read and checked (intake.h) before the
// library sees it, every request must arrive whole within a deadline, and stop() ends every
// connection at once.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "backend/intake.h"

namespace qm::backend {

struct ConnectionLimits {
  IntakeLimits intake;
  // From the first byte of a request to the last byte of its body.
  std::chrono::milliseconds request{5000};
  // How long a connection waits for the first byte of its next request.
  std::chrono::milliseconds idle{2000};
  // How long one answer may take to leave; after stop(), at most one more second.
  std::chrono::milliseconds write{5000};
  int maxConnections = 256;  // more are answered 503 at once
  int maxRequestsPerConnection = 1000;
};

class HttpServer : public httplib::Server {
 public:
  explicit HttpServer(ConnectionLimits limits = {});
  ~HttpServer() override;

  // Binds exclusively (a second server on the same port fails) with a listen backlog of
  // 128. Gives false with `error` set ("address in use", ...).
  bool bindExclusive(const std::string& host, int& port, std::string& error);
  // Refusals of the route layer, run before the body's framing is checked and before any
  // body is read (the access token of a share, for one).
  void setIntakeCheck(std::function<std::optional<Refusal>(const httplib::Request&)> check);
  // Stops accepting at once and ends every open connection: a request still arriving is
  // dropped unanswered, an answer being written gets a second to leave.
  void stopServing();
  // False when connections were still open two seconds after stopServing().
  bool allConnectionsEnded() const;

  struct Shared;  // what the connection threads share with the server

 private:
  bool process_and_close_socket(socket_t sock) override;
  void serveConnection(int sock);

  std::optional<Refusal> intakeRefusal(const httplib::Request& req) const;

  ConnectionLimits limits_;
  std::function<std::optional<Refusal>(const httplib::Request&)> intakeCheck_;
  std::shared_ptr<Shared> shared_;  // outlives the server for threads that outlive it
};

// An event for the log on standard error (beside its line per request), as one line.
void logEvent(std::string_view text);

}  // namespace qm::backend
