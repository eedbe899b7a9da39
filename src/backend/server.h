#pragma once
// The HTTP side of the service: four requests, their statuses, one log line per request.

#include <memory>
#include <string>

#include "backend/storage.h"

namespace httplib {
class Server;
}

namespace qm::backend {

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

  // Binds the address and starts accepting; gives the port, or -1 when the address cannot
  // be bound.
  int bind();
  // Serves until stop(); gives false when serving could not start.
  bool run();
  // From any thread: ends run() once the requests under way are answered.
  void stop();
  bool running() const;

 private:
  void route();
  ServerSettings settings_;
  Storage& storage_;
  std::unique_ptr<httplib::Server> http_;
};

}  // namespace qm::backend
