#pragma once
// The service's addresses: a plain table of path, method and handler. A known path asked
// with another method it does not take is answered 405 with the methods it takes; any other
// path 404. A GET route answers HEAD too.

#include <boost/beast/http/message.hpp>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm::backend {

namespace http = boost::beast::http;

// A complete request as the intake took it.
struct Request {
  const http::request_header<>& head;
  std::string_view path;   // without the query, %XX escapes decoded (decodedPath())
  std::string_view query;  // as sent, after '?'; empty when there is none
  std::string_view body;
  // When a route that needs the database must be done with it (the request's arrival and
  // the time it is allowed).
  std::chrono::steady_clock::time_point deadline{};
};

// An answer before it is written: every answer is whole (no route serves ranges).
struct Answer {
  int status = 200;
  std::string contentType;
  std::string body;
  std::vector<std::pair<std::string, std::string>> fields;  // beside the ones every answer has
  bool endsConnection = false;                              // the connection closes after it
};

// A path as routes are matched: its %XX escapes decoded, so "/api%2Fversion" is
// "/api/version".
std::string decodedPath(std::string_view path);

// A JSON answer; with a message, {"error":MESSAGE}.
Answer jsonAnswer(int status, std::string body);
Answer errorAnswerOf(int status, std::string_view message);

class Routes {
 public:
  using Handler = std::function<Answer(const Request&)>;
  // For a route that needs the database: an answer made without it (from memory), given on
  // the event loop, or nothing, and the request goes to a database worker.
  using MemoryHandler = std::function<std::optional<Answer>(const Request&)>;
  // Runs when a handler throws; gives the answer for it.
  using FailureHandler = std::function<Answer(const Request&, std::exception_ptr)>;

  // `method` is GET or POST. Requests of routes that `needDatabase` are answered on a
  // database worker, the others on the event loop.
  void add(std::string method, std::string path, bool needsDatabase, Handler handler,
           MemoryHandler fromMemory = {});
  void onFailure(FailureHandler handler) { onFailure_ = std::move(handler); }

  // `path` as decodedPath() gives it.
  bool has(std::string_view method, std::string_view path) const { return find(method, path) != nullptr; }
  bool needsDatabase(std::string_view method, std::string_view path) const;
  Answer answer(const Request& req) const;
  std::optional<Answer> answerFromMemory(const Request& req) const;

 private:
  struct Route {
    std::string method;
    std::string path;
    bool needsDatabase;
    Handler handler;
    MemoryHandler fromMemory;
  };
  const Route* find(std::string_view method, std::string_view decodedPath) const;

  std::vector<Route> routes_;
  FailureHandler onFailure_;
};

}  // namespace qm::backend
