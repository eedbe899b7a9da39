#pragma once
// What a request must look like before any of its body is read: the head as it came over
// the wire (checked before the HTTP library parses it), then the body's framing as the
// library parsed it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace httplib {
struct Request;
}

namespace qm::backend {

struct IntakeLimits {
  std::size_t maxHead = 16 * 1024;        // request line and header lines with their line ends
  std::size_t maxRequestLine = 8 * 1024;  // without its CR LF
  std::size_t maxHeaderLine = 8 * 1024;   // one header line, without its CR LF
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
  std::string method;   // as sent; empty when the request line cannot be read
  std::string target;   // in origin form: an absolute-form target ("http://host/p?q") gives "/p?q"
  std::string path;     // the target without its query, as sent
  std::string version;  // "HTTP/1.1" or "HTTP/1.0"
  std::vector<std::pair<std::string, std::string>> fields;  // name and value, in order
  std::optional<Refusal> refusal;
};

// How far the start of a connection's bytes goes as a request head.
struct HeadScan {
  enum class Result { Complete, NeedMore, Refused } result = Result::NeedMore;
  std::size_t length = 0;  // Complete: the head's size with the empty line that ends it
  std::optional<Refusal> refusal;
};
// Finds the end of the head at the start of `bytes`, or the first limit (request line,
// header line, head size) that the bytes already cross. The same bytes give the same answer
// however they were split on the way.
HeadScan scanHead(std::string_view bytes, const IntakeLimits& limits);

// Reads a complete `head` strictly: lines end with CR LF, no folded lines, header names are
// tokens, an HTTP/1.1 request names its Host once, at most one Content-Length and only
// decimal digits in it, never Content-Length beside Transfer-Encoding. Anything a proxy in
// front and this server could read two ways is refused with 400; the limits as scanHead
// does, and more than `maxHeaderFields` fields with 431.
Head checkHead(std::string_view head, const IntakeLimits& limits);

// Whether the body announced by a parsed request is taken: a body needs Content-Length
// (411; chunked bodies are refused, not counted), at most `maxBody` bytes (413), no content
// coding (415), and only methods that carry a body may announce one (400), since any other
// request's body would be read as the next request.
std::optional<Refusal> checkBody(const httplib::Request& req, const IntakeLimits& limits);

}  // namespace qm::backend
