#include "backend/sharecheck.h"

#include <algorithm>
#include <array>
#include <boost/beast/core/string.hpp>
#include <cstddef>
#include <memory_resource>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "exchange/buildrecord.h"

namespace qm::backend {

namespace {

// The keys of the objects and arrays being read, innermost last (an array holds none);
// notes the first key that an object holds twice, at any depth. A JSON reader keeps one of
// the two values, and which one differs between readers: the calculator keeps the last, a
// page written from the text in order would show the first.
class KeyTracker final : public BuildTextObserver {
 public:
  std::optional<std::string> repeated;

  void enter() override { frames_.emplace_back(&memory_); }
  void leave() override { frames_.pop_back(); }
  void key(const std::string& key) override {
    if (repeated) return;
    auto* copy = static_cast<char*>(memory_.allocate(key.size(), 1));
    std::copy(key.begin(), key.end(), copy);
    if (!frames_.back().emplace(copy, key.size()).second) repeated = key;
  }
  std::size_t depth() const { return frames_.size(); }

 private:
  // A build text holds some 180 keys, and a heap block or two for each was half the cost of
  // the tracking: the keys and their sets take memory from one arena instead, which gives
  // nothing back before the reading ends. That is at most about thirty times the text's
  // size (a text of many small objects of one key each), 2 MB for a body of 64 KiB.
  std::array<std::byte, 16 * 1024> firstBlock_;
  std::pmr::monotonic_buffer_resource memory_{firstBlock_.data(), firstBlock_.size()};
  std::vector<std::pmr::unordered_set<std::string_view>> frames_;
};

// Reads a text for its repeated keys alone.
class RepeatedKeys : public nlohmann::json_sax<nlohmann::json> {
 public:
  KeyTracker keys;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return keys.enter(), true; }
  bool end_object() override { return keys.leave(), true; }
  bool start_array(std::size_t) override { return keys.enter(), true; }
  bool end_array() override { return keys.leave(), true; }
  bool key(string_t& key) override { return keys.key(key), true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }
};

std::optional<std::string> repeatedKey(std::string_view text) {
  RepeatedKeys reader;
  nlohmann::json::sax_parse(text, &reader);
  return reader.keys.repeated;
}

// Reads a share body in one pass: whether it is JSON, its repeated keys, and whether it is
// {"data":{"character":TEXT,"buildinfo":TEXT}} with nothing more, keeping the two texts.
class ShareReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  KeyTracker keys;
  bool bodyShaped = true;  // an object holding only "data", an object
  bool dataShaped = true;  // "data" holds only the texts "character" and "buildinfo"
  std::optional<std::string> character, buildinfo;

  bool shaped() const { return bodyShaped && bodyMembers_ == 1; }

  bool null() override { return value(Kind::Other); }
  bool boolean(bool) override { return value(Kind::Other); }
  bool number_integer(number_integer_t) override { return value(Kind::Other); }
  bool number_unsigned(number_unsigned_t) override { return value(Kind::Other); }
  bool number_float(number_float_t, const string_t&) override { return value(Kind::Other); }
  bool string(string_t& text) override { return value(Kind::String, &text); }
  bool binary(binary_t&) override { return value(Kind::Other); }
  bool start_object(std::size_t) override {
    value(Kind::Object);
    keys.enter();
    return true;
  }
  bool end_object() override { return keys.leave(), true; }
  bool start_array(std::size_t) override {
    value(Kind::Other);
    keys.enter();
    return true;
  }
  bool end_array() override { return keys.leave(), true; }
  bool key(string_t& key) override {
    keys.key(key);
    if (keys.depth() == 1) {
      bodyShaped = bodyShaped && key == "data" && bodyMembers_++ == 0;
    } else if (keys.depth() == 2 && bodyShaped) {
      dataShaped = dataShaped && (key == "character" || key == "buildinfo");
      dataKey_ = key;
    }
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  enum class Kind { Object, String, Other };
  // A value begins where the reader stands.
  bool value(Kind kind, std::string* text = nullptr) {
    if (keys.depth() <= 1) {
      bodyShaped = bodyShaped && kind == Kind::Object;  // the body, or "data"
    } else if (keys.depth() == 2 && bodyShaped) {
      if (kind != Kind::String)
        dataShaped = false;
      else
        (dataKey_ == "character" ? character : buildinfo) = std::move(*text);
    }
    return true;
  }
  int bodyMembers_ = 0;
  std::string dataKey_;
};

std::string jsonText(const std::string& key) {
  return nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

ShareCheck checkShare(std::string_view body) {
  ShareReader share;
  if (!nlohmann::json::sax_parse(body, &share)) return {std::nullopt, "the body is not JSON"};
  if (share.keys.repeated)
    return {std::nullopt, "the body holds the member " + jsonText(*share.keys.repeated) + " twice"};
  if (!share.shaped()) return {std::nullopt, "the body must be an object holding only \"data\""};
  if (!share.dataShaped || !share.character || !share.buildinfo)
    return {std::nullopt, "\"data\" must hold only the texts \"character\" and \"buildinfo\""};

  ShareRequest request{std::move(*share.character), std::move(*share.buildinfo)};
  // One reading of the build text looks for repeated keys and reads it as the calculator
  // does. A reading that stopped at a fault may not have met every key, and a repeated key
  // is the answer before any fault of the build: then the keys alone are read to the end.
  KeyTracker buildKeys;
  std::string character;
  const std::optional<std::string> error = checkbuild(request.buildinfo, character, &buildKeys);
  std::optional<std::string> repeated = std::move(buildKeys.repeated);
  if (error && !repeated) repeated = repeatedKey(request.buildinfo);
  if (repeated) return {std::nullopt, "\"buildinfo\" holds the member " + jsonText(*repeated) + " twice"};
  if (error) return {std::nullopt, "\"buildinfo\" is not a build: " + *error};
  if (character != request.character)
    return {std::nullopt, "\"character\" is not the character of the build"};
  return {std::move(request), {}};
}

bool bearerMatches(std::string_view authorization, std::string_view token) {
  // The scheme's name is case-insensitive in HTTP; the token is not.
  constexpr std::string_view scheme = "bearer ";
  if (token.empty() || authorization.size() < scheme.size() ||
      !boost::beast::iequals(boost::beast::string_view(authorization.data(), scheme.size()),
                             boost::beast::string_view(scheme.data(), scheme.size())))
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
