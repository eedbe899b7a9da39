#include "backend/intake.h"

#include <httplib.h>

#include <algorithm>

namespace qm::backend {

namespace {

bool isTokenChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? x + ('a' - 'A') : x) ==
                  (y >= 'A' && y <= 'Z' ? y + ('a' - 'A') : y);
         });
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

Refusal badRequest(std::string message) {
  return {400, std::move(message)};
}

// The methods whose body the HTTP library reads; any other request's body stays unread.
bool takesBody(const std::string& method) {
  return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE" || method == "PRI";
}

std::string kibText(std::size_t bytes) {
  return std::to_string(bytes / 1024) + " KiB";
}

// A target in origin form ("/path?query") as it stands; one in absolute form
// ("http://host:port/path?query") as its path and query. Empty for any other form.
std::string originForm(std::string_view target) {
  if (!target.empty() && target.front() == '/') return std::string(target);
  for (std::string_view scheme : {"http://", "https://"}) {
    if (target.size() <= scheme.size() || !equalsIgnoringCase(target.substr(0, scheme.size()), scheme))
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

}  // namespace

HeadScan scanHead(std::string_view bytes, const IntakeLimits& limits) {
  // Each limit is crossed at one byte; the first such byte decides, so an answer never
  // depends on how the bytes were split.
  std::size_t crossedAt = std::string_view::npos;
  std::optional<Refusal> crossed;
  const auto cross = [&](std::size_t at, Refusal refusal) {
    if (at < crossedAt) crossedAt = at, crossed = std::move(refusal);
  };
  std::size_t headEnd = std::string_view::npos;
  for (std::size_t from = 0, line = 0; from < bytes.size(); ++line) {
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
    if (lf == from || (lf == from + 1 && bytes[from] == '\r')) {
      headEnd = lf + 1;
      break;
    }
    from = lf + 1;
  }
  if ((headEnd == std::string_view::npos ? bytes.size() : headEnd) > limits.maxHead)
    cross(limits.maxHead + 1, headTooLarge(limits));

  HeadScan scan;
  if (crossed) {
    scan.result = HeadScan::Result::Refused;
    scan.refusal = std::move(crossed);
  } else if (headEnd != std::string_view::npos) {
    scan.result = HeadScan::Result::Complete;
    scan.length = headEnd;
  }
  return scan;
}

Head checkHead(std::string_view head, const IntakeLimits& limits) {
  Head out;
  HeadScan scan = scanHead(head, limits);
  if (scan.refusal) {
    out.refusal = std::move(scan.refusal);
    return out;
  }
  // Every LF must close a CR LF pair: a server and a proxy that split lines differently see
  // different requests.
  for (std::size_t at = head.find('\n'); at != std::string_view::npos; at = head.find('\n', at + 1)) {
    if (at == 0 || head[at - 1] != '\r') {
      out.refusal = badRequest("lines must end with CR LF");
      return out;
    }
  }
  std::size_t lineEnd = head.find("\r\n");
  const std::string_view requestLine = head.substr(0, lineEnd);
  const std::size_t firstSpace = requestLine.find(' ');
  const std::size_t lastSpace = requestLine.rfind(' ');
  if (firstSpace != std::string_view::npos && lastSpace > firstSpace) {
    const std::string_view method = requestLine.substr(0, firstSpace);
    std::string_view target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const std::string_view version = requestLine.substr(lastSpace + 1);
    std::string origin = originForm(target);
    const bool targetOk = !origin.empty() && std::all_of(target.begin(), target.end(),
                                                         [](char c) { return c > 0x20 && c < 0x7f; });
    if (isToken(method) && targetOk && (version == "HTTP/1.1" || version == "HTTP/1.0")) {
      out.method = method;
      out.version = version;
      out.path = origin.substr(0, origin.find('?'));
      out.target = std::move(origin);
    }
  }
  if (out.method.empty()) {
    out.refusal = badRequest("the request line cannot be read");
    return out;
  }

  std::size_t fields = 0;
  std::size_t contentLengths = 0;
  bool badLength = false;
  bool transferEncoding = false;
  std::size_t hosts = 0;
  for (std::size_t from = lineEnd + 2;
       (lineEnd = head.find("\r\n", from)) != std::string_view::npos && lineEnd != from; from = lineEnd + 2) {
    const std::string_view line = head.substr(from, lineEnd - from);
    if (++fields > limits.maxHeaderFields) {
      out.refusal = Refusal{
          431, "the request has more than " + std::to_string(limits.maxHeaderFields) + " header fields"};
      return out;
    }
    const std::size_t colon = line.find(':');
    const std::string_view name = line.substr(0, colon);
    if (colon == std::string_view::npos || !isToken(name)) {
      // Folded lines (starting with a blank) land here too.
      out.refusal = badRequest("a header line cannot be read");
      return out;
    }
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (std::any_of(value.begin(), value.end(), [](char c) {
          return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f;
        })) {
      out.refusal = badRequest("a header value holds a control character");
      return out;
    }
    out.fields.emplace_back(name, value);
    if (equalsIgnoringCase(name, "Host")) ++hosts;
    if (equalsIgnoringCase(name, "Content-Length")) {
      ++contentLengths;
      badLength = badLength || value.empty() || value.size() > 18 ||
                  !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    } else if (equalsIgnoringCase(name, "Transfer-Encoding")) {
      transferEncoding = true;
    }
  }
  if (hosts > 1) {
    out.refusal = badRequest("Host is given more than once");
  } else if (hosts == 0 && out.version == "HTTP/1.1") {
    out.refusal = badRequest("the request must name its Host");
  } else if (contentLengths > 1) {
    out.refusal = badRequest("Content-Length is given more than once");
  } else if (badLength) {
    out.refusal = badRequest("Content-Length must be a decimal number");
  } else if (contentLengths == 1 && transferEncoding) {
    out.refusal = badRequest("Content-Length and Transfer-Encoding are refused together");
  }
  return out;
}

std::optional<Refusal> checkBody(const httplib::Request& req, const IntakeLimits& limits) {
  if (req.has_header("Transfer-Encoding"))
    return Refusal{411, "a body must come with Content-Length; chunked bodies are not taken"};
  const bool announced = req.has_header("Content-Length");
  // checkHead let only decimal digits through, at most 18 of them.
  const std::uint64_t length = announced ? std::stoull(req.get_header_value("Content-Length")) : 0;
  if (!takesBody(req.method)) {
    if (length > 0) return badRequest("this request takes no body");
    return std::nullopt;
  }
  if (!announced) return Refusal{411, "a body must come with Content-Length"};
  if (length > limits.maxBody)
    return Refusal{413, "the body is larger than " + std::to_string(limits.maxBody / 1024) + " KiB"};
  if (req.has_header("Content-Encoding")) return Refusal{415, "compressed bodies are not taken"};
  return std::nullopt;
}

}  // namespace qm::backend
