#pragma once
// Build texts for tests and benchmarks: the default build as the app exports it, the same
// text with one member changed or left out, its members one by one, and share bodies as
// the app writes them. Needs QM_TEST_DATA_DIR.

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qm::testing {

// A file's text without its closing line breaks.
inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

// The build text of a new page's inputs, as the app exports it.
inline std::string defaultBuild() {
  return readFile(QM_TEST_DATA_DIR "/default_build.txt");
}

// The text with the member `key` given `value` (JSON as written), or without the member
// when `value` is empty. A string value may hold commas and escaped quotes; the member
// must be there, since a test that edits a member it does not have proves nothing.
inline std::string withMember(std::string text, std::string_view key, std::string_view value) {
  std::string prefix = "\"";
  prefix.append(key).append("\":");
  const std::size_t at = text.find(prefix);
  if (at == std::string::npos) throw std::logic_error("no member " + std::string(key));
  const std::size_t from = at + prefix.size();
  std::size_t to = from;
  if (to < text.size() && text[to] == '"') {
    for (++to; to < text.size() && text[to] != '"'; ++to)
      if (text[to] == '\\') ++to;
    ++to;
  }
  to = text.find_first_of(",}", to);
  if (to == std::string::npos) throw std::logic_error("member " + std::string(key) + " does not end");
  if (!value.empty()) return text.replace(from, to - from, value);
  if (text[to] == ',') return text.erase(at, to + 1 - at);
  const std::size_t start = at > 1 && text[at - 1] == ',' ? at - 1 : at;
  return text.erase(start, to - start);
}
// The default build with one member's value replaced.
inline std::string withMember(std::string_view key, std::string_view value) {
  return withMember(defaultBuild(), key, value);
}

// The members of a build text whose values hold no comma (every text these tests edit),
// each as "key":value.
inline std::vector<std::string> splitMembers(std::string_view text) {
  std::vector<std::string> members;
  text.remove_prefix(1);
  text.remove_suffix(1);
  while (!text.empty()) {
    std::size_t comma = text.find(',');
    members.emplace_back(text.substr(0, comma));
    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
  }
  return members;
}

inline std::string joinMembers(const std::vector<std::string>& members) {
  std::string out = "{";
  for (const std::string& m : members) out += (out.size() > 1 ? "," : "") + m;
  return out + "}";
}

// A share body as the app writes it: compact, "character" then "buildinfo".
inline std::string shareBody(const std::string& buildinfo, const std::string& character = "ganyu") {
  nlohmann::ordered_json body = {{"data", {{"character", character}, {"buildinfo", buildinfo}}}};
  return body.dump();
}

}  // namespace qm::testing
