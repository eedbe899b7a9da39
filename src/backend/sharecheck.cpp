#include "backend/sharecheck.h"

#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "exchange/buildrecord.h"

namespace qm::backend {

namespace {

// Finds the first key that an object of the text holds twice, at any depth. A JSON reader
// keeps one of the two values, and which one differs between readers: the calculator keeps
// the last, a page written from the text in order would show the first.
class RepeatedKeys : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::optional<std::string> repeated;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return objects_.emplace_back(), true; }
  bool end_object() override { return objects_.pop_back(), true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool key(string_t& key) override {
    if (objects_.back().insert(key).second) return true;
    repeated = key;
    return false;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  std::vector<std::set<std::string>> objects_;
};

std::optional<std::string> repeatedKey(std::string_view text) {
  RepeatedKeys keys;
  nlohmann::json::sax_parse(text, &keys);
  return keys.repeated;
}

std::string jsonText(const std::string& key) {
  return nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

ShareCheck checkShare(std::string_view body) {
  const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_discarded()) return {std::nullopt, "the body is not JSON"};
  if (auto key = repeatedKey(body))
    return {std::nullopt, "the body holds the member " + jsonText(*key) + " twice"};
  const auto data = json.is_object() && json.size() == 1 ? json.find("data") : json.end();
  if (data == json.end() || !data->is_object())
    return {std::nullopt, "the body must be an object holding only \"data\""};
  const auto character = data->find("character");
  const auto buildinfo = data->find("buildinfo");
  if (data->size() != 2 || character == data->end() || buildinfo == data->end() || !character->is_string() ||
      !buildinfo->is_string())
    return {std::nullopt, "\"data\" must hold only the texts \"character\" and \"buildinfo\""};

  ShareRequest request{character->get<std::string>(), buildinfo->get<std::string>()};
  if (auto key = repeatedKey(request.buildinfo))
    return {std::nullopt, "\"buildinfo\" holds the member " + jsonText(*key) + " twice"};
  MyHomePageState state;
  Int themeId = 0;
  if (auto error = setbuild(state, themeId, request.buildinfo))
    return {std::nullopt, "\"buildinfo\" is not a build: " + *error};
  if (state.currentcharacter != request.character)
    return {std::nullopt, "\"character\" is not the character of the build"};
  return {std::move(request), {}};
}

bool bearerMatches(std::string_view authorization, std::string_view token) {
  // The scheme's name is case-insensitive in HTTP; the token is not.
  constexpr std::string_view scheme = "bearer ";
  if (token.empty() || authorization.size() < scheme.size()) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i)
    if ((authorization[i] >= 'A' && authorization[i] <= 'Z' ? authorization[i] + ('a' - 'A')
                                                            : authorization[i]) != scheme[i])
      return false;
  const std::string_view given = authorization.substr(scheme.size());
  // Every byte of the expected token is read whatever the given one holds.
  unsigned char difference = given.size() == token.size() ? 0 : 1;
  for (std::size_t i = 0; i < token.size(); ++i) {
    const unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
    difference |= static_cast<unsigned char>(g ^ static_cast<unsigned char>(token[i]));
  }
  return difference == 0;
}

bool isWellFormedToken(std::string_view token) {
  if (token.size() != 256) return false;
  for (char c : token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace qm::backend
