#include "backend/intake.h"

#include <algorithm>
#include <boost/asio/buffer.hpp>
#include <boost/asio/ip/address_v6.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <cstdint>
#include <limits>
#include <vector>

namespace qm::backend {

namespace {

// Beast's view of a text, for its case-insensitive compare.
boost::beast::string_view beastView(std::string_view text) {
  return {text.data(), text.size()};
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isUnreservedOrSubDelim(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) ||
         std::string_view("-._~!$&'()*+,;=").find(c) != std::string_view::npos;
}

Refusal badRequest(std::string message) {
  return {400, std::move(message)};
}

// The methods that carry a body; any other request's body would stay unread.
bool takesBody(std::string_view method) {
  return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

std::string kibText(std::size_t bytes) {
  return std::to_string(bytes / 1024) + " KiB";
}

// A target in origin form ("/path?query") as it stands; one in absolute form
// ("http://host:port/path?query") as its path and query. Empty for any other form.
std::string originForm(std::string_view target) {
  if (!target.empty() && target.front() == '/') return std::string(target);
  for (std::string_view scheme : {"http://", "https://"}) {
    if (target.size() <= scheme.size() ||
        !boost::beast::iequals(beastView(target.substr(0, scheme.size())), beastView(scheme)))
      continue;
    const std::string_view rest = target.substr(scheme.size());
    const std::size_t pathStart = rest.find_first_of("/?");
    if (pathStart == 0) return {};
    if (pathStart == std::string_view::npos) return "/";
    return (rest[pathStart] == '?' ? "/" : "") + std::string(rest.substr(pathStart));
  }
  return {};
}

Refusal headTooLarge(const IntakeLimits& limits) {
  return {431, "the request head is larger than " + kibText(limits.maxHead)};
}

Refusal requestLineTooLong(const IntakeLimits& limits) {
  return {414, "the request line is longer than " + kibText(limits.maxRequestLine)};
}

Refusal headerLineTooLong(const IntakeLimits& limits) {
  return {431, "a header line is longer than " + kibText(limits.maxHeaderLine)};
}

// What the parser's refusal of a head says to the client. The parser refuses the second of
// Content-Length and Transfer-Encoding under that one's name, whichever came first.
std::string parseFailure(const boost::beast::error_code& ec, bool bothFramings) {
  using boost::beast::http::error;
  if (ec == error::bad_method || ec == error::bad_target || ec == error::bad_version)
    return "the request line cannot be read";
  if ((ec == error::bad_content_length || ec == error::bad_transfer_encoding) && bothFramings)
    return "Content-Length and Transfer-Encoding are refused together";
  if (ec == error::bad_content_length) return "Content-Length must be a decimal number";
  return "a header line cannot be read";
}

// The head with its Transfer-Encoding lines as one, their values joined by commas, as a
// field given on several lines reads (RFC 9110): the parser refuses a second one outright.
// `transferEncodings` and `contentLengths` count the lines of each.
std::string withOneTransferEncoding(std::string_view head, std::size_t& transferEncodings,
                                    std::size_t& contentLengths) {
  constexpr std::string_view kEncoding = "Transfer-Encoding";
  const auto nameIs = [](std::string_view line, std::string_view name) {
    return line.size() > name.size() && line[name.size()] == ':' &&
           boost::beast::iequals(beastView(line.substr(0, name.size())), beastView(name));
  };
  const auto trimmed = [](std::string_view value) {
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    return value;
  };
  transferEncodings = contentLengths = 0;
  std::string values;
  std::vector<std::string_view> lines;  // each with its CR LF
  for (std::size_t from = 0; from < head.size();) {
    const std::size_t end = std::min(head.find('\n', from), head.size() - 1) + 1;
    const std::string_view line = head.substr(from, end - from);
    from = end;
    lines.push_back(line);
    if (lines.size() > 1 && nameIs(line, "Content-Length")) ++contentLengths;
    if (lines.size() == 1 || !nameIs(line, kEncoding)) continue;
    ++transferEncodings;
    // After the name and its colon, before the CR LF.
    const std::string_view value =
        trimmed(line.substr(kEncoding.size() + 1, line.size() - kEncoding.size() - 3));
    if (!value.empty()) values += (values.empty() ? "" : ", ") + std::string(value);
  }
  if (transferEncodings < 2) return std::string(head);
  std::string joined;
  bool written = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == 0 || !nameIs(lines[i], kEncoding)) {
      joined += lines[i];
    } else if (!written) {
      joined += std::string(kEncoding) + ": " + values + "\r\n";
      written = true;
    }
  }
  return joined;
}

bool isValidPort(std::string_view digits) {
  if (!std::all_of(digits.begin(), digits.end(), isDigit)) return false;
  std::uint32_t port = 0;
  for (char c : digits)
    if ((port = port * 10 + static_cast<std::uint32_t>(c - '0')) > 65535) return false;
  return true;
}

// IPvFuture: "v" 1*HEXDIG "." 1*( unreserved / sub-delims / ":" ).
bool isFutureAddress(std::string_view text) {
  if (text.size() < 4 || (text[0] != 'v' && text[0] != 'V')) return false;
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos || dot < 2 || dot + 1 == text.size()) return false;
  return std::all_of(text.begin() + 1, text.begin() + static_cast<std::ptrdiff_t>(dot), isHexDigit) &&
         std::all_of(text.begin() + static_cast<std::ptrdiff_t>(dot) + 1, text.end(),
                     [](char c) { return isUnreservedOrSubDelim(c) || c == ':'; });
}

// A CONNECT's target: a host and a port, as a Host field names them, the port not left out.
bool isAuthorityForm(std::string_view target) {
  const std::size_t colon = target.rfind(':');
  return colon != std::string_view::npos && colon > 0 && colon + 1 < target.size() &&
         (target.front() != '[' || colon == target.find(']') + 1) && isValidHost(target);
}

}  // namespace

bool asksWithHead(std::string_view bytes) {
  std::size_t from = 0;
  while (bytes.substr(from, 2) == "\r\n") from += 2;
  return bytes.substr(from, 5) == "HEAD ";
}

bool isValidHost(std::string_view host) {
  std::string_view port;
  if (!host.empty() && host.front() == '[') {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    const std::string_view literal = host.substr(1, close - 1);
    const std::string_view rest = host.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return false;
    if (!rest.empty()) port = rest.substr(1);
    boost::system::error_code ec;
    // A zone ("%eth0") is no part of a URI's address.
    const bool v6 = literal.find('%') == std::string_view::npos &&
                    (boost::asio::ip::make_address_v6(std::string(literal), ec), !ec);
    return (v6 || isFutureAddress(literal)) && isValidPort(port);
  }
  const std::size_t colon = host.find(':');
  const std::string_view name = host.substr(0, colon);
  if (colon != std::string_view::npos) port = host.substr(colon + 1);
  // A registered name (an IPv4 address is one too): unreserved, sub-delims and %HH.
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '%') {
      if (i + 2 >= name.size() || !isHexDigit(name[i + 1]) || !isHexDigit(name[i + 2])) return false;
      i += 2;
    } else if (!isUnreservedOrSubDelim(name[i])) {
      return false;
    }
  }
  return isValidPort(port);
}

HeadScan scanHead(std::string_view bytes, const IntakeLimits& limits) {
  HeadScan scan;
  // Empty lines before the request line are ignored (a client may end a body with an extra
  // CR LF), but they count toward the head's size.
  while (bytes.substr(scan.skipped, 2) == "\r\n") scan.skipped += 2;
  // Each limit is crossed at one byte; the first such byte decides, so an answer never
  // depends on how the bytes were split.
  std::size_t crossedAt = std::string_view::npos;
  std::optional<Refusal> crossed;
  const auto cross = [&](std::size_t at, Refusal refusal) {
    if (at < crossedAt) crossedAt = at, crossed = std::move(refusal);
  };
  std::size_t headEnd = std::string_view::npos;
  for (std::size_t from = scan.skipped, line = 0; from < bytes.size(); ++line) {
    const std::size_t max = line == 0 ? limits.maxRequestLine : limits.maxHeaderLine;
    const std::size_t lf = bytes.find('\n', from);
    const std::size_t end = lf == std::string_view::npos ? bytes.size() : lf;
    // More than `max` bytes before the line's CR LF: known at the byte after the `max`th,
    // unless that byte is the CR (then at the byte after it, unless that is the LF).
    if (end - from > max) {
      const std::size_t at = from + max;
      if (bytes[at] != '\r')
        cross(at + 1, line == 0 ? requestLineTooLong(limits) : headerLineTooLong(limits));
      else if (end > at + 1)
        cross(at + 2, line == 0 ? requestLineTooLong(limits) : headerLineTooLong(limits));
    }
    if (lf == std::string_view::npos) break;
    // An empty line ends the head (a bare LF too, refused later).
    if (line > 0 && (lf == from || (lf == from + 1 && bytes[from] == '\r'))) {
      headEnd = lf + 1;
      break;
    }
    from = lf + 1;
  }
  // Whether or not the head has ended: a head that never ends is refused at the same byte.
  if ((headEnd == std::string_view::npos ? bytes.size() : headEnd) > limits.maxHead)
    cross(limits.maxHead + 1, headTooLarge(limits));

  if (crossed) {
    scan.result = HeadScan::Result::Refused;
    scan.refusal = std::move(crossed);
  } else if (headEnd != std::string_view::npos) {
    scan.result = HeadScan::Result::Complete;
    scan.length = headEnd - scan.skipped;
  }
  return scan;
}

ParsedHead parseHead(std::string_view head, const IntakeLimits& limits) {
  ParsedHead out;
  // Every LF must close a CR LF pair, and no line may continue the one before it: a server
  // and a proxy that split lines differently see different requests.
  std::size_t lines = 0;
  for (std::size_t at = head.find('\n'); at != std::string_view::npos; at = head.find('\n', at + 1)) {
    ++lines;
    if (at == 0 || head[at - 1] != '\r') {
      out.refusal = badRequest("lines must end with CR LF");
      return out;
    }
    if (at + 1 < head.size() && (head[at + 1] == ' ' || head[at + 1] == '\t')) {
      out.refusal = badRequest("a header line cannot be read");
      return out;
    }
  }
  // The request line and the empty line are no fields.
  if (lines >= 2 && lines - 2 > limits.maxHeaderFields) {
    out.refusal = Refusal{
        431, "the request has more than " + std::to_string(limits.maxHeaderFields) + " header fields"};
    return out;
  }

  std::size_t encodingLines = 0, lengthLines = 0;
  const std::string framed = withOneTransferEncoding(head, encodingLines, lengthLines);
  http::request_parser<http::empty_body> parser;
  parser.header_limit(static_cast<std::uint32_t>(std::min<std::size_t>(framed.size() + 1, UINT32_MAX)));
  // The body's size is this server's check (after the access token's), not the parser's.
  parser.body_limit(std::numeric_limits<std::uint64_t>::max());
  parser.eager(false);
  boost::beast::error_code ec;
  parser.put(boost::asio::buffer(framed.data(), framed.size()), ec);
  if (!ec && !parser.is_header_done()) ec = http::error::partial_message;
  if (ec) {
    out.refusal = badRequest(parseFailure(ec, encodingLines > 0 && lengthLines > 0));
    return out;
  }
  out.header = std::move(parser.get().base());
  const http::request_header<>& req = out.header;

  const std::string_view target(req.target().data(), req.target().size());
  std::string origin = originForm(target);
  if (origin.empty() && req.method() == http::verb::connect && isAuthorityForm(target))
    origin = std::string(target);
  if ((req.version() != 11 && req.version() != 10) || origin.empty() ||
      !std::all_of(target.begin(), target.end(), [](char c) { return c > 0x20 && c < 0x7f; })) {
    out.refusal = badRequest("the request line cannot be read");
    return out;
  }
  out.path = origin.substr(0, origin.find('?'));
  out.target = std::move(origin);

  for (const auto& field : req) {
    const auto value = field.value();
    if (std::any_of(value.begin(), value.end(), [](char c) {
          return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f;
        })) {
      out.refusal = badRequest("a header value holds a control character");
      return out;
    }
  }
  const std::size_t hosts = req.count(http::field::host);
  const std::size_t contentLengths = req.count(http::field::content_length);
  const auto length = req[http::field::content_length];
  if (hosts > 1) {
    out.refusal = badRequest("Host is given more than once");
  } else if (hosts == 0 && req.version() == 11) {
    out.refusal = badRequest("the request must name its Host");
  } else if (hosts == 1 &&
             !isValidHost(std::string_view(req[http::field::host].data(), req[http::field::host].size()))) {
    out.refusal = badRequest("the Host is not a host name or address");
  } else if (contentLengths > 1) {
    out.refusal = badRequest("Content-Length is given more than once");
  } else if (contentLengths == 1 &&
             (length.empty() || length.size() > 18 || !std::all_of(length.begin(), length.end(), isDigit))) {
    out.refusal = badRequest("Content-Length must be a decimal number");
  } else if (contentLengths == 1 && req.count(http::field::transfer_encoding) > 0) {
    out.refusal = badRequest("Content-Length and Transfer-Encoding are refused together");
  }
  return out;
}

std::size_t announcedBodyLength(const http::request_header<>& req) {
  std::size_t length = 0;
  for (char c : req[http::field::content_length]) length = length * 10 + static_cast<std::size_t>(c - '0');
  return length;
}

std::optional<Refusal> checkBody(const http::request_header<>& req, const IntakeLimits& limits,
                                 bool routeReadsBody) {
  if (req.count(http::field::transfer_encoding) > 0)
    return Refusal{411, "a body must come with Content-Length; chunked bodies are not taken"};
  const bool announced = req.count(http::field::content_length) > 0;
  // parseHead() let only decimal digits through, at most 18 of them.
  const std::size_t length = announcedBodyLength(req);
  const auto method = req.method_string();
  if (!takesBody(std::string_view(method.data(), method.size()))) {
    if (length > 0) return badRequest("this request takes no body");
    return std::nullopt;
  }
  if (!announced) {
    if (!routeReadsBody) return std::nullopt;
    return Refusal{411, "a body must come with Content-Length"};
  }
  if (length > limits.maxBody)
    return Refusal{413, "the body is larger than " + std::to_string(limits.maxBody / 1024) + " KiB"};
  const auto codings = req.equal_range(http::field::content_encoding);
  for (auto coding = codings.first; coding != codings.second; ++coding) {
    if (!boost::beast::iequals(coding->value(), "identity"))
      return Refusal{415, "compressed bodies are not taken"};
  }
  return std::nullopt;
}

}  // namespace qm::backend
