#pragma once
// What a request must look like before any of its body is read: the head as it came over
// the wire (checked before the HTTP library parses it), then the body's framing as the
// library parsed it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
struct Request;
}

namespace qm::backend {

struct IntakeLimits {
  std::size_t maxHead = 16 * 1024;  // request line and header lines with their line ends
  std::size_t maxRequestLine = 8 * 1024;
  std::size_t maxHeaderFields = 100;
  std::size_t maxBody = 64 * 1024;
};

// A request answered without reading its body; the connection is closed after the answer.
struct Refusal {
  Refusal(int status, std::string message, std::string authenticate = {})
      : status(status), message(std::move(message)), authenticate(std::move(authenticate)) {}
  int status;
  std::string message;
  std::string authenticate;  // for 401: the WWW-Authenticate challenge
};

// The head of one request: its request line and header lines up to and including the empty
// line that ends it.
struct Head {
  std::string method;  // as sent; empty when the request line cannot be read
  std::string path;    // the target without its query, as sent
  std::optional<Refusal> refusal;
};

// The answers to a head over `maxHead` and a request line over `maxRequestLine`, however
// the bytes arrived.
Refusal headTooLarge(const IntakeLimits& limits);
Refusal requestLineTooLong();

// Reads `head` strictly: lines end with CR LF, no folded lines, header names are tokens,
// at most one Content-Length and only decimal digits in it, never Content-Length beside
// Transfer-Encoding. Anything a proxy in front and this server could read two ways is
// refused with 400, too many header fields or too large a head with 431, too long a request
// line with 414.
Head checkHead(std::string_view head, const IntakeLimits& limits);

// Whether the body announced by a parsed request is taken: a body needs Content-Length
// (411; chunked bodies are refused, not counted), at most `maxBody` bytes (413), no content
// coding (415), and only methods that carry a body may announce one (400), since any other
// request's body would be read as the next request.
std::optional<Refusal> checkBody(const httplib::Request& req, const IntakeLimits& limits);

}  // namespace qm::backend
