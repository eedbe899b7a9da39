/*
 * Tests steps::reactions on a default state: the mastery fractions and 4-piece set bonuses it
 * writes into each reaction's percentage, the transformative damage it builds from a level base, a
 * reaction factor and the enemy resistance, and how it handles mastery that zeroes a denominator
 * or a level outside its table. Each test sets only the inputs it needs, calls reactions once and
 * reads the result fields.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "damage/steps.h"

namespace qm {
namespace {

using S = MyHomePageState;

// One row of expectations: the mastery and the two set toggles, then the two bonus fractions and
// the percentage each multiplier should reach.
struct MultiplierCase {
  Int em;
  bool thunderbird, witch;
  Real melt, transformativeBonus;  // the two mastery bonuses, as fractions
  // Percentages where 100 means no bonus; at 1000 mastery every transformative one expects 100 *
  // (1 + 16000/3000), about 633.3.
  Real superconduct, overload, electrocharged, shattered, swirl, amplifying;
};

// clang-format off
const MultiplierCase kMultiplierCases[] = {
    // em    tb     witch  melt             transformative   sc    ol    ec    sh    sw    vap/melt
    {0,    false, false, 0.0,             0.0,             100,  100,  100,  100,  100,  100},
    {0,    true,  false, 0.0,             0.0,             140,  140,  140,  100,  100,  100},
    {0,    false, true,  0.0,             0.0,             100,  140,  100,  100,  100,  115},
    {0,    true,  true,  0.0,             0.0,             140,  180,  140,  100,  100,  115},
    {1000, false, false, 25000.0 / 21600, 16000.0 / 3000,
     100 * (1 + 16000.0 / 3000), 100 * (1 + 16000.0 / 3000), 100 * (1 + 16000.0 / 3000),
     100 * (1 + 16000.0 / 3000), 100 * (1 + 16000.0 / 3000), 100 * (1 + 25000.0 / 21600)},
};
// clang-format on

TEST(Reactions, MultipliersFollowMasteryAndSets) {
  for (const MultiplierCase& c : kMultiplierCases) {
    S s;
    s.allEM = c.em;
    s.thunderbird4On = c.thunderbird;
    s.witch4On = c.witch;
    steps::reactions(s);
    SCOPED_TRACE(testing::Message() << "em " << c.em << " tb " << c.thunderbird << " witch " << c.witch);
    EXPECT_DOUBLE_EQ(s.basicmeltpercent, c.melt);
    EXPECT_DOUBLE_EQ(s.basicsuperconductpercent, c.transformativeBonus);
    EXPECT_DOUBLE_EQ(s.superconductDMGpercent, c.superconduct);
    EXPECT_DOUBLE_EQ(s.overloadDMGpercent, c.overload);
    EXPECT_DOUBLE_EQ(s.electrochargedDMGpercent, c.electrocharged);
    EXPECT_DOUBLE_EQ(s.shatteredDMGpercent, c.shattered);
    EXPECT_DOUBLE_EQ(s.swirlDMGpercent, c.swirl);
    EXPECT_DOUBLE_EQ(s.vaporizeDMGpercent, c.amplifying);
    EXPECT_DOUBLE_EQ(s.meltDMGpercent, c.amplifying);
  }
}

TEST(Reactions, TransformativeDamageIsLevelBaseTimesFactorTimesResistance) {
  S s;
  s.level = 90;  // base 723
  s.allEM = 0;
  s.enemyPyrores = 0.9;
  s.enemyCryores = 0.8;
  s.enemyElectrores = 0.7;
  s.enemyPhysicalres = 0.6;
  s.enemyHydrores = 0.5;
  // Bonuses and defence must not enter.
  s.bonusDMGpercent = 50;
  s.bonusPyroDMGpercent = 50;
  s.enemydefdebuff = 40;
  steps::reactions(s);
  // At level 90 the base is 723, so overload is 723 * 4 * 0.9 = 2602.8; the bonus and defence
  // fields set above must leave it unchanged.
  EXPECT_DOUBLE_EQ(s.overloadDMG, 723 * 4 * 0.9);
  EXPECT_DOUBLE_EQ(s.superconductDMG, 723 * 0.8);
  EXPECT_DOUBLE_EQ(s.electrochargedDMG, 723 * 2.4 * 0.7);
  EXPECT_DOUBLE_EQ(s.shatteredDMG, 723 * 3 * 0.6);
  EXPECT_DOUBLE_EQ(s.swirlDMGonHydro, 723 * 1.2 * 0.5);
  EXPECT_DOUBLE_EQ(s.swirlDMGonPyro, 723 * 1.2 * 0.9);
  EXPECT_DOUBLE_EQ(s.swirlDMGonElectro, 723 * 1.2 * 0.7);
  EXPECT_DOUBLE_EQ(s.swirlDMGonCryo, 723 * 1.2 * 0.8);
}

TEST(Reactions, MasteryAndSetsScaleTheDamage) {
  S s;
  s.level = 90;
  s.allEM = 1000;
  s.thunderbird4On = true;
  s.witch4On = true;
  s.enemyPyrores = 0.9;
  steps::reactions(s);
  // The bonuses add before scaling: the mastery fraction plus 0.8 for overload with both sets on
  // (180 in the table), times 4 and the resistance.
  EXPECT_DOUBLE_EQ(s.overloadDMG, 723 * 4 * (1 + 16000.0 / 3000 + 0.8) * 0.9);
}

TEST(Reactions, MasteryThatZeroesADenominatorGivesNoBonusInsteadOfInfinity) {
  struct Case {
    Int em;
    Real melt, transformative;
  };
  // At -1400 the test expects melt to fall back to 0, and at -2000 the transformative fraction;
  // the other fraction keeps its ratio.
  for (const Case& c : {Case{-1400, 0.0, 16.0 * -1400 / 600}, Case{-2000, 25.0 * -2000 / -5400, 0.0}}) {
    S s;
    s.level = 90;
    s.allEM = c.em;
    steps::reactions(s);
    EXPECT_DOUBLE_EQ(s.basicmeltpercent, c.melt) << c.em;
    EXPECT_DOUBLE_EQ(s.basicsuperconductpercent, c.transformative) << c.em;
    EXPECT_TRUE(std::isfinite(s.overloadDMG) && std::isfinite(s.meltDMGpercent)) << c.em;
  }
}

TEST(Reactions, ALevelOutsideTheTableGivesNoDamage) {
  S s;
  // Level 95 is outside the table, so the transformative damage stays 0.
  s.level = 95;
  steps::reactions(s);
  EXPECT_EQ(s.overloadDMG, 0.0);
  EXPECT_EQ(s.swirlDMGonCryo, 0.0);
}

}  // namespace
}  // namespace qm
