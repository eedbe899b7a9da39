// The names of table rows: a row's words give one name gtest takes, and two rows whose words
// differ only in a number's sign never share one (gtest would refuse the second).

#include "support/testnames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace qm::testsupport {
namespace {

TEST(GtestName, KeepsLettersAndDigitsAndSpellsAMinusSign) {
  // clang-format off
  const std::pair<const char*, const char*> cases[] = {
      {"Protector's Virtue", "Protector_s_Virtue"},
      {"from -0.1",          "from_minus0_1"},
      {"from 0.1",           "from_0_1"},
      {"-5",                 "minus5"},
      {"(-3)",               "minus3"},
      {"at -1, -2",          "at_minus1_minus2"},
      {"--1",                "minus1"},
      {"a-1",                "a_1"},   // a hyphen inside words, not a sign
      {"x - 1",              "x_1"},   // a dash between words
      {"-x",                 "x"},
      {"ends with -",        "ends_with"},
      {"  spaced  out  ",    "spaced_out"},
      {"",                   ""},
  };
  // clang-format on
  for (const auto& [words, name] : cases) EXPECT_EQ(gtestName(words), name) << '"' << words << '"';
}

TEST(GtestName, RowsThatDifferInANumbersSignGetNamesOfTheirOwn) {
  const std::pair<const char*, const char*> rows[] = {
      {"from -0.1", "from 0.1"}, {"-5", "5"}, {"level -1 to 2", "level 1 to 2"}, {"a, -1", "a, 1"}};
  for (const auto& [negative, positive] : rows)
    EXPECT_NE(gtestName(negative), gtestName(positive)) << negative;
  // And a name is one gtest takes.
  for (const auto& [negative, positive] : rows)
    for (const std::string& name : {gtestName(negative), gtestName(positive)})
      EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"),
                std::string::npos)
          << name;
}

}  // namespace
}  // namespace qm::testsupport
