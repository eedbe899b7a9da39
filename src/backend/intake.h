#pragma once
// What a request must look like before any of its body is read. The head's bytes are
// scanned line by line for the size limits as they arrive (the same bytes give the same
// answer however they were split); the complete head is parsed by Boost.Beast, then the
// parsed request is held to the rules a proxy in front and this server must read alike.

#include <boost/beast/http/message.hpp>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace qm::backend {

namespace http = boost::beast::http;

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

// How far the start of a connection's bytes goes as a request head.
struct HeadScan {
  enum class Result { Complete, NeedMore, Refused } result = Result::NeedMore;
  // Empty lines (CR LF) before the request line, ignored; they count toward the head's size.
  std::size_t skipped = 0;
  std::size_t length = 0;  // Complete: the head's size after `skipped`, with its ending empty line
  std::optional<Refusal> refusal;
};
// Finds the end of the head at the start of `bytes`, or the first limit (request line,
// header line, head size) that the bytes already cross, whether or not the head has ended.
HeadScan scanHead(std::string_view bytes, const IntakeLimits& limits);

// Whether the request at the start of `bytes` (after any empty lines) asks with HEAD: its
// method is known once a blank follows it, before the rest of its head has come or when that
// head is refused, so an answer to it can still leave out the body its client will not read.
bool asksWithHead(std::string_view bytes);

// A complete head (without the empty lines before it) parsed by Beast, and the rules the
// parser does not keep itself: lines end with CR LF, no folded lines, at most
// `maxHeaderFields` fields (431), HTTP/1.0 or 1.1, a target in origin or absolute form (for
// CONNECT also in authority form, "host:port", which names no address of the server), an
// HTTP/1.1 request names one valid Host, at most one Content-Length and only decimal digits
// in it, never beside Transfer-Encoding. Anything that could be read two ways gets 400.
struct ParsedHead {
  http::request_header<> header;
  std::string target;  // in origin form: an absolute-form target ("http://host/p?q") gives "/p?q";
                       // a CONNECT's authority-form target stays as it is
  std::string path;    // the target without its query, as sent
  std::optional<Refusal> refusal;
};
ParsedHead parseHead(std::string_view head, const IntakeLimits& limits);

// Whether the body a parsed request announces is taken: a body needs Content-Length (411;
// chunked bodies are refused, not counted), at most `maxBody` bytes (413), no compression
// (415; `identity` is none), and only methods that carry a body may announce one (400), since
// any other request's body would be read as the next request. A request that announces no
// body has none: it is asked for its length (411) only where `routeReadsBody` (a route of
// its method and path reads one); elsewhere it is answered as it is (405, 404).
std::optional<Refusal> checkBody(const http::request_header<>& req, const IntakeLimits& limits,
                                 bool routeReadsBody);

// The body's length as announced (0 when none is); only for a head that parseHead() took.
std::size_t announcedBodyLength(const http::request_header<>& req);

// A Host value as RFC 9112 and RFC 3986 read it: a registered name, an IPv4 address or a
// bracketed IPv6 (or future) address, optionally ":" and a port of at most 65535.
bool isValidHost(std::string_view host);

}  // namespace qm::backend
