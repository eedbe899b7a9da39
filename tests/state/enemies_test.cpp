/*
 * Checks enemyresmap, which maps enemy type numbers to resistance values keyed by element name,
 * with 999 marking immunity. The resistance helper reads one value, recording a failure and
 * returning -1 on a miss so that loops carry on. The tests cover key order, value range, uniform
 * types, spot values, types with identical values that stay as separate entries, and misses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/tables.h"

namespace qm::tables {
namespace {

// The element keys every type must list, in this order.
const std::vector<std::string> kElements = {"physical", "pyro",  "hydro", "dendro",
                                            "electro",  "anemo", "cryo",  "geo"};

Int resistance(Int type, const std::string& element) {
  const IntByText* entry = enemyresmap().find(type);
  EXPECT_NE(entry, nullptr) << "type " << type;
  const Int* value = entry ? entry->find(element) : nullptr;
  EXPECT_NE(value, nullptr) << "type " << type << " " << element;
  // -1 only keeps the caller running after the EXPECTs above have already failed the test.
  return value ? *value : -1;
}

TEST(EnemyResistance, TypesOneTo113InOrder) {
  // Size 113 together with keys counting up from 1 means the keys are exactly 1 to 113.
  ASSERT_EQ(enemyresmap().size(), 113u);
  Int expected = 1;
  for (const auto& [type, entry] : enemyresmap()) EXPECT_EQ(type, expected++);
}

TEST(EnemyResistance, EveryTypeListsTheEightElementsInOrder) {
  for (const auto& [type, entry] : enemyresmap()) {
    std::vector<std::string> keys;
    for (const auto& [element, value] : entry) keys.push_back(element);
    EXPECT_EQ(keys, kElements) << "type " << type;
  }
}

// 999 is immunity; anything else is a plain percentage within the game's range.
TEST(EnemyResistance, ValuesAreImmunityOrWithinRange) {
  // Range bounds apply only to non-immunity values; 999 is skipped.
  for (const auto& [type, entry] : enemyresmap())
    for (const auto& [element, value] : entry)
      if (value != 999) {
        EXPECT_GE(value, -50) << "type " << type << " " << element;
        EXPECT_LE(value, 210) << "type " << type << " " << element;
      }
}

TEST(EnemyResistance, UniformTypes) {
  // Each of these types has the same value for all eight elements, such as 210 for type 105 and
  // -50 for type 106.
  const std::pair<Int, Int> cases[] = {{1, 10}, {29, 10}, {87, 25}, {89, 20}, {105, 210}, {106, -50}};
  for (const auto& [type, value] : cases)
    for (const std::string& element : kElements) EXPECT_EQ(resistance(type, element), value) << type;
}

struct Case {
  Int type;
  const char* element;
  Int expected;
};

TEST(EnemyResistance, Values) {
  const Case cases[] = {
      {4, "anemo", 999},    {4, "cryo", 999},     {4, "physical", 10},   {4, "geo", 10},
      {2, "physical", 70},  {3, "physical", -20}, {11, "geo", 999},      {18, "geo", 70},
      {25, "physical", 80}, {25, "dendro", 110},  {33, "physical", 130}, {33, "pyro", 170},
      {33, "cryo", 110},    {52, "physical", 15}, {52, "hydro", 999},    {59, "physical", 20},
      {59, "pyro", -40},    {59, "geo", -40},     {66, "pyro", -40},     {66, "hydro", 999},
      {66, "anemo", 15},    {88, "geo", -20},     {97, "hydro", 50},     {97, "pyro", 0},
      {98, "hydro", 20},    {98, "cryo", -30},    {100, "electro", 0},   {100, "physical", -50},
      {101, "hydro", 70},   {101, "electro", 70}, {101, "geo", 0},       {107, "physical", 40},
      {107, "geo", 70},     {113, "pyro", 30},    {113, "hydro", 10},
  };
  for (const Case& c : cases)
    EXPECT_EQ(resistance(c.type, c.element), c.expected) << c.type << " " << c.element;
}

// Some types share their numbers but stay separate entries, since the enemy list names them apart.
TEST(EnemyResistance, TwinTypesStaySeparate) {
  EXPECT_EQ(*enemyresmap().find(66), *enemyresmap().find(69));
  EXPECT_EQ(*enemyresmap().find(70), *enemyresmap().find(71));
  // Equal contents but different entry addresses, so 66 and 69 are two separate entries.
  EXPECT_NE(enemyresmap().find(66), enemyresmap().find(69));
}

// Keys 0, 114 and -1 miss; element keys are case-sensitive, and get on an unknown element yields
// 0.
TEST(EnemyResistance, UnknownTypeOrElementMisses) {
  EXPECT_EQ(enemyresmap().find(0), nullptr);
  EXPECT_EQ(enemyresmap().find(114), nullptr);
  EXPECT_EQ(enemyresmap().find(-1), nullptr);
  EXPECT_EQ(enemyresmap().find(1)->find("quantum"), nullptr);
  EXPECT_EQ(enemyresmap().find(1)->find("Pyro"), nullptr);
  EXPECT_EQ(enemyresmap().find(1)->get("quantum"), 0);
}

}  // namespace
}  // namespace qm::tables
