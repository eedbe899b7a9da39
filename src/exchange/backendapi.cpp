/*
 * Pure functions, with no network access. They build the share body, read the id and the version
 * out of answers, escape a share id and compare versions. parse() never throws. member() returns
 * null at the first level that is missing or is not an object, so readers can chain lookups
 * without separate type checks.
 */
#include "exchange/backendapi.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "state/jsontext.h"

namespace qm::backend {

namespace {

// The parsed body, or a discarded value when it is not JSON (no exception).
nlohmann::json parse(std::string_view body) {
  return nlohmann::json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
}

const nlohmann::json* member(const nlohmann::json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

template <class Integer>
std::string digits(Integer value) {
  // 24 bytes hold the longest value either integer type can produce, which is twenty characters:
  // the digits of the largest uint64 value, or the sign plus digits of the smallest int64 value.
  // So to_chars cannot run out of room.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // result.ptr marks the end of the written digits. No terminator is needed.
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string shareBody(std::string_view character, std::string_view buildText) {
  std::string body = R"({"data":{"character":)";
  appendJsonString(body, character);
  body += R"(,"buildinfo":)";
  appendJsonString(body, buildText);
  body += "}}";
  return body;
}

std::optional<std::string> sharedBuildId(int status, std::string_view body) {
  if (status != 200) return std::nullopt;
  const nlohmann::json answer = parse(body);
  const nlohmann::json* data = member(answer, "data");
  const nlohmann::json* id = data ? member(*data, "id") : nullptr;
  if (!id) return std::nullopt;
  // nlohmann reports unsigned numbers as integers too, so the unsigned test must come first. An id
  // of 42 parses as unsigned and gives "42". An id of -7 reaches the signed branch and gives "-7".
  if (id->is_number_unsigned()) return digits(id->get<std::uint64_t>());
  if (id->is_number_integer()) return digits(id->get<std::int64_t>());
  if (id->is_string() && !id->get_ref<const std::string&>().empty()) return id->get<std::string>();
  return std::nullopt;
}

std::string encodedShareId(std::string_view id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : id) {
    const auto byte = static_cast<unsigned char>(c);
    // Only the unreserved characters pass unchanged. For example, "a b&c" becomes "a%20b%26c".
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                       (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                       byte == '~';
    if (plain) {
      out += c;
    } else {
      out += '%';
      // The high nibble comes first, in uppercase. A byte of 0xE9 gives "%E9".
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

VersionAnswer readVersionAnswer(int status, std::string_view body) {
  const nlohmann::json answer = parse(body);
  if (answer.is_discarded()) return {std::nullopt, "the answer is not JSON"};
  if (status != 200) return {std::nullopt, "Failed to load"};
  const nlohmann::json* data = member(answer, "data");
  const nlohmann::json* attributes = data ? member(*data, "attributes") : nullptr;
  const nlohmann::json* version = attributes ? member(*attributes, "version") : nullptr;
  if (!version) return {std::nullopt, "the answer has no data.attributes.version"};
  // A version of 3 or "" fails here, while a missing key fails above, so the two causes give
  // different messages.
  if (!version->is_string() || version->get_ref<const std::string&>().empty())
    return {std::nullopt, "the version is not a non-empty text"};
  return {version->get<std::string>(), {}};
}

bool isNewVersion(std::string_view serverVersion) {
  // Plain text inequality, so "1.2.0" or "v1.2" counts as new against "1.2".
  return serverVersion != kOwnVersion;
}

}  // namespace qm::backend
