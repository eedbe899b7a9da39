#pragma once
// The HTTP side of the service: four requests, their statuses, one log line per request.

#include <memory>
#include <string>

#include "backend/httpserver.h"
#include "backend/pagecache.h"
#include "backend/storage.h"

namespace qm::backend {

// Shared-build pages kept in memory: about 7,000 pages of a typical build.
inline constexpr std::size_t kPageCacheBytes = 64 << 20;

struct ServerSettings {
  std::string host = "127.0.0.1";
  int port = 8080;    // 0: any free port
  std::string token;  // empty: every share post is refused
  std::string version;
};

class Server {
 public:
  Server(ServerSettings settings, Storage& storage);
  ~Server();

  // Binds the address exclusively; gives the port, or -1 with `error` set ("address in
  // use", ...).
  int bind(std::string& error);
  // Serves until stop(); gives false when serving could not start.
  bool run();
  // From any thread, also before run() (which then ends as soon as it has begun): stops
  // accepting at once and ends every connection; every request that arrived whole is answered
  // first (503 when it is not served within a second).
  void stop();
  // After run(): false when a database call had not returned when serving ended.
  bool databaseWorkersEnded() const;

 private:
  Routes routes();
  HttpServer::IntakeCheck intakeCheck();
  ServerSettings settings_;
  Storage& storage_;
  PageCache pages_{kPageCacheBytes};
  std::unique_ptr<HttpServer> http_;
};

}  // namespace qm::backend
