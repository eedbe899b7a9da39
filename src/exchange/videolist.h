#pragma once
// The back end's list of recommended videos: one answer (status and body text) turned into
// the videos to show, in the order the back end gave them, or into a failure.

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qm {

// One recommended video. Every field may be absent. The three addresses are kept only
// when they follow the address rule (addressrule.h); anything else from the back end is
// dropped as if it were absent, so no other picture or link reaches the page.
struct DVideo {
  std::optional<std::string> title;
  std::optional<std::string> user;
  std::optional<std::string> videolink;
  std::optional<std::string> videoimagelink;
  std::optional<std::string> buildlink;  // from "dbuildlink"
  std::optional<std::string> description;

  // One element of the answer's "data" list; the error message when it is not an object
  // holding an object in "attributes", when the attributes' "id" is there and not an
  // integer, or when one of the six members is there and not text. A JSON null counts as
  // absent, as the back end writes empty optional members that way.
  static std::variant<DVideo, std::string> initItem(const nlohmann::json& element);

  bool operator==(const DVideo&) const = default;
};

// The answer to the video-list request. The body is decoded before the status is looked
// at; a status other than 200 fails with "Failed to load". One element that does not make
// a DVideo fails the whole list. `printElement`, when given, receives every element of
// "data" before it is converted, the failing one too.
std::variant<std::vector<DVideo>, std::string> parseVideoList(
    int status, std::string_view body, const std::function<void(const nlohmann::json&)>& printElement = {});

}  // namespace qm
