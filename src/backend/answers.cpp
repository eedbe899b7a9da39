/*
 * Serialises the service's answers into compact JSON text. Keys come out in insertion order
 * because ordered_json is used. Every answer wraps its payload under "data", except the error
 * answer, which uses "error".
 */
#include "backend/answers.h"

#include <nlohmann/json.hpp>

namespace qm::backend {

namespace {

using Json = nlohmann::ordered_json;

// Stored texts were valid UTF-8 when they came in; a byte that is not still cannot make
// the answer fail.
std::string text(const Json& json) {
  // Compact output with no indent. The replace handler puts U+FFFD in place of invalid UTF-8
  // instead of throwing.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string versionAnswer(std::string_view version) {
  return text({{"data", {{"attributes", {{"version", version}}}}}});
}

std::string videosAnswer(const std::vector<Video>& videos) {
  Json list = Json::array();
  for (const Video& v : videos) {
    Json attributes = {{"title", v.title},
                       {"user", v.user},
                       {"videolink", v.videolink},
                       {"videoimagelink", v.videoimagelink}};
    // Optional fields are left out when absent rather than written as null.
    if (v.dbuildlink) attributes["dbuildlink"] = *v.dbuildlink;
    if (v.description) attributes["description"] = *v.description;
    // Set after the optional fields, so the timestamps always come last in the attributes.
    attributes["createdAt"] = v.createdAt;
    attributes["updatedAt"] = v.updatedAt;
    list.push_back({{"id", v.id}, {"attributes", std::move(attributes)}});
  }
  return text({{"data", std::move(list)}});
}

std::string shareAnswer(const StoredBuild& build) {
  return text({{"data",
                {{"id", build.id},
                 {"attributes", {{"character", build.character}, {"createdAt", build.createdAt}}}}}});
}

std::string errorAnswer(std::string_view message) {
  return text({{"error", message}});
}

}  // namespace qm::backend
