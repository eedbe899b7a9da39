/*
 * Decides whether an address string follows the address rule in one pass: it refuses blanks and
 * control bytes, requires an http or https scheme (any case) followed by "//", cuts the authority
 * at the first /, ? or # or a backslash, and splits off an optional port. Only for http does the
 * host then have to be a loopback one. The helpers compare against a lowercase literal and read
 * dotted loopback IPv4 text without any network library.
 */
#include "exchange/addressrule.h"

#include <charconv>

namespace qm {

namespace {

// Only `text` is folded, and only ASCII letters, so `lower` must already be lowercase: "HTTPS"
// matches "https".
bool equalsNoCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// Empty text is no number, so a bare ":" port or an empty dotted part is refused.
bool isDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Four dot-separated decimal numbers 0 to 255, the first 127.
bool isLoopbackIpv4(std::string_view host) {
  int parts = 0;
  while (true) {
    const std::size_t dot = host.find('.');
    const std::string_view part = host.substr(0, dot);
    int value = 0;
    // Three digits at most keeps the value within int range; a padded part such as "007" still
    // passes.
    if (part.size() > 3 || !isDigits(part)) return false;
    std::from_chars(part.data(), part.data() + part.size(), value);
    if (value > 255 || (parts == 0 && value != 127)) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    host.remove_prefix(dot + 1);
  }
  return parts == 4;
}

// localhost (any case), a dotted address 127.x.y.z, or [::1].
bool isLoopbackHost(std::string_view host) {
  return equalsNoCase(host, "localhost") || host == "[::1]" || isLoopbackIpv4(host);
}

}  // namespace

bool isAllowedAddress(std::string_view address) {
  // The unsigned cast lets bytes of 0x80 and up through, while space, every control byte and DEL
  // are refused.
  for (const char c : address)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view scheme = address.substr(0, colon);
  const bool https = equalsNoCase(scheme, "https");
  if (!https && !equalsNoCase(scheme, "http")) return false;
  std::string_view rest = address.substr(colon + 1);
  if (rest.substr(0, 2) != "//") return false;
  rest.remove_prefix(2);

  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
  if (authority.find('@') != std::string_view::npos) return false;
  std::string_view host = authority;
  std::string_view port;
  // A bracketed host keeps its brackets, so "[::1]" compares as written, and its inner colons are
  // not taken for a port: "[::1]:8080" gives host "[::1]" and port ":8080".
  if (host.substr(0, 1) == "[") {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    port = host.substr(close + 1);
    host = host.substr(0, close + 1);
    if (!port.empty() && port.front() != ':') return false;
  } else if (const std::size_t portColon = host.find(':'); portColon != std::string_view::npos) {
    port = host.substr(portColon);
    host = host.substr(0, portColon);
  }
  if (!port.empty() && !isDigits(port.substr(1))) return false;
  if (host.empty() || host == "[]") return false;
  return https || isLoopbackHost(host);
}

}  // namespace qm
