#pragma once
// The texts the back-end tests and benchmarks send: the default build, builds with one member
// changed, and share bodies as the app writes them. Needs QM_TEST_DATA_DIR.

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

namespace qm::backendtest {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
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

// A build text with one member's value replaced (JSON as written).
inline std::string buildWith(std::string text, const std::string& key, const std::string& value) {
  const std::string prefix = "\"" + key + "\":";
  const std::size_t at = text.find(prefix);
  if (at == std::string::npos) throw std::logic_error("no member " + key);
  const std::size_t from = at + prefix.size();
  const std::size_t to = text.find_first_of(",}", text[from] == '"' ? text.find('"', from + 1) : from);
  return text.replace(from, to - from, value);
}
// The default build with one member's value replaced.
inline std::string buildWith(const std::string& key, const std::string& value) {
  return buildWith(defaultBuild(), key, value);
}

// A share body as the app writes it: compact, "character" then "buildinfo".
inline std::string shareBody(const std::string& buildinfo, const std::string& character = "ganyu") {
  nlohmann::ordered_json body = {{"data", {{"character", character}, {"buildinfo", buildinfo}}}};
  return body.dump();
}

}  // namespace qm::backendtest
