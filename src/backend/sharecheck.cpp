#include "backend/sharecheck.h"

#include <nlohmann/json.hpp>

#include "exchange/buildrecord.h"

namespace qm::backend {

ShareCheck checkShare(std::string_view body) {
  const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_discarded()) return {std::nullopt, "the body is not JSON"};
  const auto data = json.is_object() && json.size() == 1 ? json.find("data") : json.end();
  if (data == json.end() || !data->is_object())
    return {std::nullopt, "the body must be an object holding only \"data\""};
  const auto character = data->find("character");
  const auto buildinfo = data->find("buildinfo");
  if (data->size() != 2 || character == data->end() || buildinfo == data->end() || !character->is_string() ||
      !buildinfo->is_string())
    return {std::nullopt, "\"data\" must hold only the texts \"character\" and \"buildinfo\""};

  ShareRequest request{character->get<std::string>(), buildinfo->get<std::string>()};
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
