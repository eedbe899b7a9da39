/*
 * Checks the team-buff lookup tables in the tables namespace: each per-level table must hold
 * exactly its listed values under consecutive keys from 1. Worked sums combine entries the way a
 * buff would be calculated. Lookups of keys outside a table must return nullptr. The last test
 * also checks that an accessor hands back the same object on every call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/tables.h"

namespace qm {
namespace {

using namespace tables;

// Relies on the table iterating in ascending key order. The position in the walk then doubles as
// the expected key and as the index, less one, into values.
template <class V>
void expectKeyedFromOne(const char* name, const KeyMap<Int, V>& table, const std::vector<V>& values) {
  // ASSERT_EQ returns from this helper only, so the calling test goes on to its next table. It
  // also keeps a longer table from indexing values past its end.
  ASSERT_EQ(table.size(), values.size()) << name;
  // A gap or wrong start shows at that position. For keys 1, 2, 4, the third entry fails with k =
  // 4 against key = 3, and the remaining entries are misaligned too.
  Int key = 1;
  for (const auto& [k, v] : table) {
    EXPECT_EQ(k, key) << name;
    EXPECT_EQ(v, values[key - 1]) << name << " at " << key;
    ++key;
  }
}

TEST(TeamBuffsTest, RealTablesHoldTheirValuesByLevel) {
  struct Case {
    const char* name;
    // The case binds to the table the accessor returns rather than to a copy, so the checks read
    // the table the program uses.
    const RealByInt& table;
    std::vector<Real> values;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"raideneburstbonusmap", raideneburstbonusmap(), { 0.22,  0.23,  0.24,  0.25,  0.26,  0.27,  0.28,  0.29,  0.30,  0.30,  0.30,  0.30,  0.30,   0.30,   0.30}},
      {"bennetqatkmap",        bennetqatkmap(),        { 56.0,  60.2,  64.4,  70.0,  74.2,  78.4,  84.0,  89.6,  95.2, 100.8, 106.4, 112.0, 119.0,  126.0,  133.0}},
      {"kujoeatkmap",          kujoeatkmap(),          {42.96, 46.18,  49.4,  53.7, 56.92, 60.14, 64.44, 68.74, 73.03, 77.33, 81.62, 85.92, 91.29,  96.66, 102.03}},
      {"shenheequillmap",      shenheequillmap(),      {45.66, 49.08,  52.5, 57.07, 60.49, 63.92, 68.48, 73.05, 77.62, 82.18, 86.75, 91.31, 97.02, 102.73, 108.43}},
      {"yunjinqmap",           yunjinqmap(),           {32.16, 34.57, 36.98,  40.2, 42.61, 45.02, 48.24, 51.46, 54.67, 57.89,  61.1, 64.32, 68.34,  72.36,  76.38}},
      {"yunjinpartymap",       yunjinpartymap(),       {2.5, 5.0, 7.5, 11.5}},
  };
  // clang-format on
  for (const Case& c : cases) expectKeyedFromOne(c.name, c.table, c.values);
}

TEST(TeamBuffsTest, IntegerTablesHoldTheirValuesByLevel) {
  struct Case {
    const char* name;
    const IntByInt& table;
    std::vector<Int> values;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"goroudefmap",   goroudefmap(),   {206, 222, 237, 258, 273, 289, 309, 330, 350, 371, 392, 412, 438, 464, 490}},
      {"shenheqresmap", shenheqresmap(), {  6,   7,   8,   9,  10,  11,  12,  13,  14,  15,  15,  15,  15,  15,  15}},
      {"monaqmap",      monaqmap(),      { 42,  44,  46,  48,  50,  52,  54,  56,  58,  60,  60,  60,  60,  60,  60}},
  };
  // clang-format on
  for (const Case& c : cases) expectKeyedFromOne(c.name, c.table, c.values);
}

TEST(TeamBuffsTest, WorkedExamples) {
  // Bennett's burst at level 13 with constellation 1.
  EXPECT_DOUBLE_EQ(bennetqatkmap().get(13) + 20, 139.0);
  // Yun Jin's burst at level 8 with four element types in the party.
  EXPECT_DOUBLE_EQ(yunjinqmap().get(8) + yunjinpartymap().get(4), 62.96);
  // Raiden's skill at level 9 or above: 0.30 % per energy point; ganyu has 40, ayaka 80.
  for (Int level = 9; level <= 15; ++level) {
    // From level 9 every entry is 0.30, so 0.30 × 40 = 12.0 and 0.30 × 80 = 24.0. EXPECT_DOUBLE_EQ
    // absorbs the binary rounding of 0.30.
    EXPECT_DOUBLE_EQ(raideneburstbonusmap().get(level) * 40, 12.0) << level;
    EXPECT_DOUBLE_EQ(raideneburstbonusmap().get(level) * 80, 24.0) << level;
  }
  // Shenhe's burst: 6 at level 1, 15 from level 10 on.
  EXPECT_EQ(shenheqresmap().get(1), 6);
  for (Int level = 10; level <= 15; ++level) EXPECT_EQ(shenheqresmap().get(level), 15) << level;
}

TEST(TeamBuffsTest, KeysOutsideTheTableMissWithNullptr) {
  // Key 0 and key -1 fall below the first key, 1, and 16 is one past the last, 15.
  for (Int level : {0, 16, -1}) {
    EXPECT_EQ(raideneburstbonusmap().find(level), nullptr) << level;
    EXPECT_EQ(goroudefmap().find(level), nullptr) << level;
    EXPECT_EQ(monaqmap().find(level), nullptr) << level;
  }
  // yunjinpartymap holds keys 1 to 4 only, so 0 and 5 sit just outside it on either side.
  for (Int party : {0, 5}) EXPECT_EQ(yunjinpartymap().find(party), nullptr) << party;
  EXPECT_EQ(yunjinpartymap().size(), 4u);
  // Equal addresses show the accessor returns one shared object rather than building a fresh table
  // per call.
  EXPECT_EQ(&monaqmap(), &monaqmap());  // built once and shared
}

}  // namespace
}  // namespace qm
