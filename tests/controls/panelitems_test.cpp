// What the input and enemy panels list: the sub-stat lines of a piece and the enemy types.

#include <gtest/gtest.h>

#include <set>

#include "controls/enemytypes.h"
#include "controls/substatsummary.h"
#include "state/tables.h"

namespace {

std::string joined(const std::vector<qm::SubstatLine>& lines) {
  std::string out;
  for (const auto& l : lines) out += std::string(l.caption) + std::string(l.separator) + l.value + "|";
  return out;
}

TEST(SubstatSummary, TickedLinesInTheFixedOrderWithTheirNumberForms) {
  qm::MyHomePageState s;
  EXPECT_EQ(joined(qm::substatSummary(s, 1)), "");
  s.stat1EM = 23;
  s.stat1EMOn = true;
  s.stat1atkpercent = 5.8;
  s.stat1atkpercentOn = true;
  s.stat1hppercent = 12.0;  // a value without its tick is not listed
  EXPECT_EQ(joined(qm::substatSummary(s, 1)), "ATK%:5.8|Elemental Mastery:23|");
  s.stat2CDpercent = 10.0;
  s.stat2CDpercentOn = true;
  s.stat2atk = 18;
  s.stat2atkOn = true;  // listed although no total counts the plume's flat ATK
  EXPECT_EQ(joined(qm::substatSummary(s, 2)), "Critical Damage%:10.0|ATK:18|");
  EXPECT_EQ(joined(qm::substatSummary(s, 6)), "");
}

TEST(EnemyTypes, EveryTypeOnceAndEachKeysTheResistanceTable) {
  std::set<qm::Int> values;
  for (const qm::EnemyType& e : qm::enemyTypes()) {
    EXPECT_TRUE(values.insert(e.value).second) << e.caption;
    EXPECT_NE(qm::tables::enemyresmap().find(e.value), nullptr) << e.caption;
  }
  EXPECT_EQ(values.size(), 113u);
  EXPECT_EQ(qm::enemyTypes()[2].caption, "Ruin Grader");
  EXPECT_EQ(qm::enemyTypes()[2].value, 74);
  EXPECT_EQ(qm::enemyTypes().back().value, 113);
}

}  // namespace
