#pragma once
// Names for the rows of table-driven tests. A row's name is made of its own words (the
// handler, field, character or case it checks), so that it stays the same from build to
// build and `ctest -R` or `--gtest_filter` can pick the row.

#include <cctype>
#include <string>
#include <string_view>

namespace qm::testsupport {

// The words as a name gtest takes (letters, digits and '_'): letters and digits stay, a
// minus sign that starts a number reads "minus", and every other run of characters becomes
// one '_'. "Protector's Virtue" gives Protector_s_Virtue, "from -0.1" gives from_minus0_1.
inline std::string gtestName(std::string_view words) {
  const auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  std::string name;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const char c = words[i];
    const bool negative = c == '-' && i + 1 < words.size() &&
                          std::isdigit(static_cast<unsigned char>(words[i + 1])) &&
                          (i == 0 || !alnum(words[i - 1]));
    if (negative) {
      if (!name.empty() && name.back() != '_') name += '_';
      name += "minus";
    } else if (alnum(c)) {
      name += c;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  if (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

}  // namespace qm::testsupport
