#pragma once
// The server's log on standard error: one line per request, and a line per event beside
// them. Each line starts with the UTC time; text from clients is written so that a line
// stays one line.

#include <chrono>
#include <cstddef>
#include <string_view>

namespace qm::backend {

// How a request was answered, for its log line.
struct RequestLogEntry {
  std::string_view peer;
  std::string_view method;  // as sent; empty when the request line could not be read
  std::string_view path;    // without its query: a query may carry anything, a token included
  int status = 0;
  std::size_t size = 0;  // the answer's body
  // From when the server took the request's first byte (the first request of a connection:
  // from when it took the connection) to when the answer went to the system whole.
  std::chrono::steady_clock::duration took{};
  // The request was taken by the database worker that had just answered the one before it
  // on the same connection.
  bool handedOver = false;
};
void logRequest(const RequestLogEntry& entry);

// An event (a database failure, ...), as one line.
void logEvent(std::string_view text);

}  // namespace qm::backend
