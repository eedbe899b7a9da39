/*
 * Turns one back-end answer into the list of videos to show. parseVideoList decodes the body
 * without exceptions, then requires status 200, an object and a "data" array, and hands each
 * element to DVideo::initItem, stopping at the first element that fails. initItem walks the
 * kMembers table, filling each field through its pointer to member from a string member of
 * "attributes". It then clears any of the three address fields that isAllowedAddress refuses.
 */
#include "exchange/videolist.h"

#include <array>
#include <nlohmann/json.hpp>

#include "exchange/addressrule.h"

namespace qm {

namespace {

using Field = std::optional<std::string> DVideo::*;

// Pairs a JSON key with the DVideo field it fills; the key "dbuildlink" fills buildlink.
struct Member {
  const char* name;
  Field field;
};

// clang-format off
constexpr std::array<Member, 6> kMembers{{
  {"title",          &DVideo::title},
  {"user",           &DVideo::user},
  {"videolink",      &DVideo::videolink},
  {"videoimagelink", &DVideo::videoimagelink},
  {"dbuildlink",     &DVideo::buildlink},
  {"description",    &DVideo::description},
}};
// clang-format on

constexpr std::array<Field, 3> kAddresses{&DVideo::videolink, &DVideo::videoimagelink, &DVideo::buildlink};

}  // namespace

std::variant<DVideo, std::string> DVideo::initItem(const nlohmann::json& element) {
  if (!element.is_object()) return std::string("an element of \"data\" is not an object");
  const auto attributes = element.find("attributes");
  if (attributes == element.end() || !attributes->is_object())
    return std::string("an element of \"data\" has no \"attributes\" object");
  const auto id = attributes->find("id");
  // The id is only checked for its type and never stored; an absent or null id passes.
  if (id != attributes->end() && !id->is_null() && !id->is_number_integer())
    return std::string("\"id\": expected an integer");

  DVideo video;
  for (const Member& m : kMembers) {
    const auto value = attributes->find(m.name);
    if (value == attributes->end() || value->is_null()) continue;
    if (!value->is_string()) return "\"" + std::string(m.name) + "\": expected text";
    video.*m.field = value->get<std::string>();
  }
  // Addresses are screened only after every member is read, so a refused address makes its field
  // absent rather than failing the element.
  for (const Field address : kAddresses)
    if (video.*address && !isAllowedAddress(*(video.*address))) (video.*address).reset();
  return video;
}

std::variant<std::vector<DVideo>, std::string> parseVideoList(
    int status, std::string_view body, const std::function<void(const nlohmann::json&)>& printElement) {
  // With exceptions off, malformed text gives a discarded value instead of throwing; this is
  // tested before the status, so an undecodable body reports "not JSON" even when the status is
  // not 200.
  const nlohmann::json answer = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (answer.is_discarded()) return std::string("the answer is not JSON");
  if (status != 200) return std::string("Failed to load");
  if (!answer.is_object()) return std::string("the answer is not an object");
  const auto data = answer.find("data");
  if (data == answer.end() || !data->is_array()) return std::string("\"data\" is not a list");

  std::vector<DVideo> videos;
  videos.reserve(data->size());
  for (const nlohmann::json& element : *data) {
    if (printElement) printElement(element);
    auto video = DVideo::initItem(element);
    // The first failing element's message replaces the whole list; the videos already converted
    // are dropped.
    if (auto* error = std::get_if<std::string>(&video)) return std::move(*error);
    videos.push_back(std::get<DVideo>(std::move(video)));
  }
  return videos;
}

}  // namespace qm
