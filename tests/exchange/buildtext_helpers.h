#pragma once
// Helpers for the build record tests: the fixture, edits of one member of a build text,
// and a field-by-field comparison of two states.

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "state/registry.h"
#include "state/state.h"

namespace qm::testing {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string defaultBuildText() {
  return readFile(QM_TEST_DATA_DIR "/default_build.txt");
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

// The text with the member `key` given `value` (JSON as written), or without the member
// when `value` is empty.
inline std::string withMember(std::string_view text, std::string_view key, std::string_view value) {
  std::vector<std::string> members = splitMembers(text);
  const std::string prefix = "\"" + std::string(key) + "\":";
  std::vector<std::string> out;
  for (std::string& m : members) {
    if (!m.starts_with(prefix)) {
      out.push_back(std::move(m));
    } else if (!value.empty()) {
      out.push_back(prefix + std::string(value));
    }
  }
  return joinMembers(out);
}

// Names of the scalar fields (tables aside) in which two states differ.
inline std::vector<std::string> differingFields(const MyHomePageState& a, const MyHomePageState& b) {
  std::vector<std::string> names;
  for (const FieldInfo& f : allFields())
    if (f.kind != FieldKind::Table && fieldText(a, f) != fieldText(b, f)) names.emplace_back(f.name);
  return names;
}

}  // namespace qm::testing
