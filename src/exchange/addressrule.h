#pragma once
// The one rule for every address the program opens, loads or sends to: an https address
// with a host, or plain http to a host on this machine (127.0.0.0/8, ::1, localhost) for a
// local server. Links opened in the browser, pictures, web views, build links and the
// access token's destination all pass through it.

#include <string_view>

namespace qm {

// True for an absolute https address with a host, or an http address whose host is a
// loopback one. Refused besides: user information before the host (a browser shows
// "http://localhost@example.org" as if it went to localhost), a port that is not a
// number, and blanks or control characters anywhere, which a browser would have to
// guess at.
bool isAllowedAddress(std::string_view address);

}  // namespace qm
