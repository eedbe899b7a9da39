/*
 * Matches a request to a registered route by method and exact path, and turns the route's handler
 * into an Answer. Routes are searched in the order add() stored them, so for a duplicate method
 * and path the first one added wins. answer() runs the handler and, when no route matches, chooses
 * between 400, 405 and 404. answerFromMemory() runs a route's memory handler when it has one, and
 * needsDatabase() reports the route's flag. decodedPath() percent-decodes a path.
 */
#include "backend/routes.h"

#include <algorithm>

#include "backend/answers.h"

namespace qm::backend {

namespace {}  // namespace

// Each "%" followed by two hex digits becomes that byte, and anything else is copied as is. So
// "/a%2Fb" gives "/a/b", while "/a%2" and "%zz" stay unchanged, and a '+' stays a '+'.
std::string decodedPath(std::string_view path) {
  const auto hex = [](char c) {
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
  };
  std::string out;
  out.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size() && hex(path[i + 1]) >= 0 && hex(path[i + 2]) >= 0) {
      out += static_cast<char>(hex(path[i + 1]) * 16 + hex(path[i + 2]));
      i += 2;
    } else {
      out += path[i];
    }
  }
  return out;
}

namespace {

// Methods of HTTP that a known path answers 405 when it does not take them: those of HTTP
// itself and PATCH. A token that names none of them is no request this server can read.
bool isKnownMethod(std::string_view method) {
  for (std::string_view known :
       {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE", "OPTIONS", "TRACE", "CONNECT"})
    if (method == known) return true;
  return false;
}

std::string_view methodOf(const Request& req) {
  const auto method = req.head.method_string();
  return {method.data(), method.size()};
}

}  // namespace

Answer jsonAnswer(int status, std::string body) {
  Answer answer;
  answer.status = status;
  answer.contentType = kJsonType;
  answer.body = std::move(body);
  return answer;
}

Answer errorAnswerOf(int status, std::string_view message) {
  return jsonAnswer(status, errorAnswer(message));
}

void Routes::add(std::string method, std::string path, bool needsDatabase, Handler handler,
                 MemoryHandler fromMemory) {
  routes_.push_back(
      {std::move(method), std::move(path), needsDatabase, std::move(handler), std::move(fromMemory)});
}

const Routes::Route* Routes::find(std::string_view method, std::string_view decoded) const {
  // HEAD looks up the GET route, so each GET route also answers HEAD.
  if (method == "HEAD") method = "GET";
  for (const Route& route : routes_)
    if (route.method == method && route.path == decoded) return &route;
  return nullptr;
}

bool Routes::needsDatabase(std::string_view method, std::string_view path) const {
  const Route* route = find(method, path);
  return route && route->needsDatabase;
}

std::optional<Answer> Routes::answerFromMemory(const Request& req) const {
  const Route* route = find(methodOf(req), req.path);
  // Gives nothing when no route matches or when the matched route has no memory handler.
  return route && route->fromMemory ? route->fromMemory(req) : std::nullopt;
}

Answer Routes::answer(const Request& req) const {
  const std::string_view method = methodOf(req);
  const std::string_view path = req.path;
  if (const Route* route = find(method, path)) {
    try {
      return route->handler(req);
    } catch (...) {
      // Any exception from a handler is answered by onFailure_ when one is set. Otherwise the
      // answer is a 500 that also ends the connection.
      if (onFailure_) return onFailure_(req, std::current_exception());
      Answer failed = errorAnswerOf(500, "the server failed");
      failed.endsConnection = true;
      return failed;
    }
  }
  // This is checked before the 404: a token that names no known method ends the connection with
  // 400, even on a path no route has.
  if (!isKnownMethod(method)) {
    Answer unknown = errorAnswerOf(400, "the request cannot be read");
    unknown.endsConnection = true;
    return unknown;
  }
  // A GET route answers HEAD too.
  std::string allowed;
  // Lists every route sharing the path: routes GET /v and POST /v give "GET, HEAD, POST". No route
  // on the path leaves the list empty, which gives the 404 below.
  for (const Route& route : routes_)
    if (route.path == path)
      allowed += (allowed.empty() ? "" : ", ") + route.method + (route.method == "GET" ? ", HEAD" : "");
  if (allowed.empty()) return errorAnswerOf(404, "no such address");
  Answer wrong = errorAnswerOf(405, "this address takes " + allowed);
  wrong.fields.emplace_back("Allow", allowed);
  return wrong;
}

}  // namespace qm::backend
