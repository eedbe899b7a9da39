#pragma once
// What passes between the program and its back-end service, without any network: the
// request paths, the body of a shared build, the share link, and the reading of answers.
// Every answer body is an object whose member "data" holds the payload; a stored record
// keeps its fields under "attributes". Only status 200 counts as success.
//
// The app's network client (exchange/app/backendclient.h) sends what these build and
// hands the answers back here.

#include <optional>
#include <string>
#include <string_view>

namespace qm::backend {

// Request paths, appended to the back end's base address.
inline constexpr std::string_view kVersionPath = "/api/version";
inline constexpr std::string_view kVideoListPath = "/api/d-videos?populate=*&sort[0]=updatedAt%3Adesc";
inline constexpr std::string_view kSharePath = "/api/dbuilds/";
inline constexpr std::string_view kShareContentType = "application/json; charset=UTF-8";

// This program's own version: the default of serverversion and what the version check
// compares the back end's answer with.
inline constexpr std::string_view kOwnVersion = "1.2";

// The path of the shared-build page after its base address; the id follows it.
inline constexpr std::string_view kBuildPagePath = "/build.html?id=";

// {"data":{"character":<character>,"buildinfo":<build text>}}: compact, the build text as
// one JSON string, not a nested object.
std::string shareBody(std::string_view character, std::string_view buildText);

// The id of a stored build from the answer to a share: only for status 200 and a JSON
// object whose data.id is an integer (its decimal digits) or a non-empty text (as it is).
// Anything else (another status, not JSON, no data object, a missing, null, real, boolean
// or empty id) gives nothing, so no link to "?id=null" is ever offered.
std::optional<std::string> sharedBuildId(int status, std::string_view body);

// The id as it goes into the share link's query: letters, digits and -._~ as they are,
// every other byte as %XX, so an id from the back end cannot add query members (&),
// cut the address (#) or break it (a blank).
std::string encodedShareId(std::string_view id);

// The answer to the version request: the version when the answer is usable, or why not.
struct VersionAnswer {
  std::optional<std::string> version;
  std::string error;
};

// The body is decoded before the status is looked at: a body that is not JSON fails as
// such whatever the status; a JSON answer with another status than 200 fails with
// "Failed to load"; data.attributes.version must be a non-empty text.
VersionAnswer readVersionAnswer(int status, std::string_view body);

// True for any version text but this program's own, older ones included: versions are
// compared as text, not ordered.
bool isNewVersion(std::string_view serverVersion);

}  // namespace qm::backend
