#pragma once
// What a share post must carry before anything is stored, and the check of its token.

#include <optional>
#include <string>
#include <string_view>

namespace qm::backend {

struct ShareRequest {
  std::string character;
  std::string buildinfo;
};

struct ShareCheck {
  std::optional<ShareRequest> request;  // set when the body is a share of a readable build
  std::string error;                    // otherwise a short reason, for the answer
};

// The body must be the JSON object {"data":{"character":TEXT,"buildinfo":TEXT}} and nothing
// more, whose build text the calculator itself reads without complaint and whose character
// is the one named beside it (the shared-build page shows that name over the build). No
// object of the body or of the build text may hold a key twice: readers differ in which
// value they keep.
ShareCheck checkShare(std::string_view body);

// Whether an Authorization header carries "Bearer " and exactly `token`. Takes as long for
// every wrong token of the right length, so the answer time tells nothing about the token.
// An empty `token` matches nothing.
bool bearerMatches(std::string_view authorization, std::string_view token);

// A token as the app keeps it: 256 lower-case hexadecimal characters.
bool isWellFormedToken(std::string_view token);

}  // namespace qm::backend
