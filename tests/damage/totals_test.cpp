#include <gtest/gtest.h>

#include <string>

#include "damage/bonusterms.h"
#include "damage/pass.h"
#include "damage/rules.h"
#include "state/weapons.h"
#include "totalsfixture.h"

namespace qm {
namespace {

using S = MyHomePageState;
using totalsfixture::forCharacter;
using totalsfixture::term;
using totalsfixture::themeOf;

TEST(TalentBuffs, LookedUpAtTheCurrentTalentLevels) {
  S s = forCharacter("itto");
  s.eburstlv = 10;
  s.eskilllv = 10;
  recalculate(s);
  EXPECT_DOUBLE_EQ(s.royaldescentbeholdittotheevildef2atkpercent, 103.68);
  EXPECT_DOUBLE_EQ(s.baneofallevilbonusdmgpercent, 95.2);
  EXPECT_DOUBLE_EQ(s.namisendmgbonuspercent, 1.11);
  EXPECT_DOUBLE_EQ(s.suiyuunormalatkdmgbonuspercent, 20.0);
}

TEST(TalentBuffs, RaidenAndEulaValuesKeepTheirValueWhileAnotherCharacterIsOn) {
  S s = forCharacter("raiden");
  s.eskilllv = 1;
  recalculate(s);
  EXPECT_DOUBLE_EQ(s.transcendenceburstbuff, 0.22);
  EXPECT_EQ(s.icetideresdecreasepercent, 0);

  rebuild(s, themeOf("eula"));
  EXPECT_EQ(s.icetideresdecreasepercent, 16);

  s.eskilllv = 10;
  rebuild(s, themeOf("ganyu"));
  EXPECT_DOUBLE_EQ(s.transcendenceburstbuff, 0.22);
  EXPECT_EQ(s.icetideresdecreasepercent, 16);
}

TEST(EnemyDefence, AyakaC4AddsThirtyWhoeverIsOn) {
  struct Case {
    const char* character;
    bool c4;
    Int input;
    Int expected;
  };
  for (const Case& c : {Case{"ayaka", true, 0, 30}, Case{"ayaka", true, 45, 75}, Case{"ayaka", false, 45, 45},
                        Case{"ganyu", true, 45, 75}}) {
    S s = forCharacter(c.character);
    s.ayakac4On = c.c4;
    s.enemydefinput = c.input;
    recalculate(s);
    EXPECT_EQ(s.enemydefdebuff, c.expected) << c.character << " c4=" << c.c4 << " input=" << c.input;
  }
}

TEST(EnemyDefence, DefenceFactorOfTheTotalReduction) {
  struct Case {
    Int level, enemyLevel, reduction;
    Real ignored, expected;
  };
  for (const Case& c :
       {Case{90, 90, 0, 0.0, 0.5}, Case{90, 90, 30, 0.0, 1.0 / 1.7}, Case{90, 90, 0, 0.6, 1.0 / 1.4},
        Case{80, 100, 100, 0.0, 1.0}, Case{90, 110, 20, 0.0, 190.0 / (0.8 * 210.0 + 190.0)}}) {
    EXPECT_DOUBLE_EQ(enemyDefFactor(c.level, c.enemyLevel, c.reduction, c.ignored), c.expected)
        << c.level << "/" << c.enemyLevel << " reduction " << c.reduction << " ignored " << c.ignored;
  }
  S s = forCharacter("ayaka");
  s.level = s.enemylv = 90;
  s.ayakac4On = true;
  recalculate(s);
  EXPECT_DOUBLE_EQ(enemyDefFactor(s.level, s.enemylv, s.enemydefdebuff, 0.0), 1.0 / 1.7);
}

TEST(StatTotals, EveryTotalIsItsBasePlusItsBonus) {
  for (const char* c :
       {"ganyu", "yoimiya", "ayaka", "raiden", "hutao", "eula", "itto", "xiao", "zhongli", "yae", "ayato"}) {
    const S s = forCharacter(c);
    EXPECT_GT(s.lvlhp, 0) << c;
    EXPECT_EQ(s.basicatk, s.levelatk + s.weaponatk) << c;
    EXPECT_DOUBLE_EQ(s.allER, s.baseER + s.bonusER) << c;
    EXPECT_DOUBLE_EQ(s.allHP, s.lvlhp + s.bonusHP) << c;
    EXPECT_DOUBLE_EQ(s.alldef, s.lvldef + s.bonusdef) << c;
    EXPECT_DOUBLE_EQ(s.allatk, s.basicatk + s.bonusatk) << c;
    EXPECT_EQ(s.allEM, s.lvlEM + s.bonusEM) << c;
    EXPECT_DOUBLE_EQ(s.allCR, s.baseCR + s.bonusCR) << c;
    EXPECT_DOUBLE_EQ(s.allCD, s.baseCD + s.bonusCD) << c;
  }
}

TEST(StatTotals, PlumeFlatAtkIsLeftOutFlowerFlatHpCounts) {
  S s = forCharacter("ganyu");
  const Real atk = s.allatk;
  const Real hp = s.allHP;
  s.stat2atkOn = true;
  s.stat2atk = 50;
  s.stat1hpOn = true;
  s.stat1hp = 500;
  recalculate(s);
  EXPECT_DOUBLE_EQ(s.allatk, atk);
  EXPECT_DOUBLE_EQ(s.allHP, hp + 500);
}

TEST(StatTotals, MainStatsReadTheirOwnPiecesStarAndLevel) {
  S s = forCharacter("ganyu");
  s.sstar = 4;
  s.slv = 4;
  s.gstar = 5;
  s.glv = 20;
  s.cstar = 4;
  s.clv = 8;
  s.artifact3mainstatcat = s.artifact4mainstatcat = s.artifact5mainstatcat = 4;
  recalculate(s);
  const Int sands = s.sandsemmap->find(4)->get(4);
  const Int goblet = s.gobletemmap->find(5)->get(20);
  const Int circlet = s.circletemmap->find(4)->get(8);
  EXPECT_NE(sands, goblet);
  EXPECT_EQ(s.a3EM, sands);
  EXPECT_EQ(s.a4EM, goblet);
  EXPECT_EQ(s.a5EM, circlet);
  EXPECT_EQ(s.allEM, s.weaponEM + sands + goblet + circlet);

  // Another category leaves the stored table value but adds nothing.
  s.artifact4mainstatcat = 2;
  recalculate(s);
  EXPECT_EQ(s.a4EMmain, goblet);
  EXPECT_EQ(s.a4EM, 0);
}

TEST(StatTotals, EngulfingIsCappedAtTenRPlusSeventyPercent) {
  struct Case {
    Real extraER, percent;
  };
  for (const Case& c : {Case{0, 0}, Case{100, 28}, Case{250, 70}, Case{300, 80}, Case{500, 80}}) {
    S s = forCharacter("ganyu");
    s.engulfingOn = true;
    s.stat1ERpercentOn = true;
    s.stat1ERpercent = c.extraER;
    recalculate(s);
    ASSERT_DOUBLE_EQ(s.allER, 100 + c.extraER);
    EXPECT_NEAR(term(s, BonusTarget::kATK, "engulfingOn").amount, s.basicatk * c.percent / 100, 1e-9)
        << "allER " << s.allER;
  }
}

TEST(StatTotals, PolarStarFourStacksGiveMoreThanFourSingleStacks) {
  struct Case {
    Int stack, refinement;
    Real percent;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{1, 1, 10}, Case{3, 1, 30}, Case{4, 1, 48}, Case{4, 5, 96}}) {
    S s = forCharacter("ganyu");
    weaponstatcontrol(s, "polarstar");
    s.polarstarstack = c.stack;
    s.weaponref = c.refinement;
    recalculate(s);
    EXPECT_DOUBLE_EQ(term(s, BonusTarget::kATK, "polarstar").amount, s.basicatk * c.percent / 100)
        << "stack " << c.stack << " r" << c.refinement;
  }
}

TEST(StatTotals, AyatoC2NeedsThreeNamisenStacks) {
  for (Int stack : {2, 3, 5}) {
    S s = forCharacter("ayato");
    const Real hp = s.allHP;
    s.ayatoc2On = true;
    s.namisenstack = stack;
    recalculate(s);
    EXPECT_DOUBLE_EQ(s.allHP - hp, stack >= 3 ? 0.5 * s.lvlhp : 0.0) << "stack " << stack;
  }
}

TEST(StatTotals, HutaoC6KeepsTheUncappedCritRate) {
  S s = forCharacter("hutao");
  s.stat5CRpercentOn = true;
  s.stat5CRpercent = 20;
  recalculate(s);
  const Real without = s.allCR;
  s.hutaoc6On = true;
  recalculate(s);
  EXPECT_DOUBLE_EQ(s.allCR, without + 100);
  EXPECT_GT(s.allCR, 100);
}

TEST(StatTotals, WeaponPassivesThatNeedNoToggle) {
  struct Case {
    const char* weapon;
    BonusTarget target;
    Real (*expected)(const S&);  // at refinement 2
  };
  const Case cases[] = {
      {"homa", BonusTarget::kHP, [](const S& s) { return s.lvlhp * 25.0 / 100; }},
      {"homa", BonusTarget::kATK, [](const S& s) { return s.allHP * 1.0 / 100; }},
      {"redhorn", BonusTarget::kDEF, [](const S& s) { return s.lvldef * 35.0 / 100; }},
      {"brokenpines", BonusTarget::kATK, [](const S& s) { return s.basicatk * 20.0 / 100; }},
      {"wolf", BonusTarget::kATK, [](const S& s) { return s.basicatk * 25.0 / 100; }},
  };
  for (const Case& c : cases) {
    S s = forCharacter("zhongli");
    weaponstatcontrol(s, c.weapon);
    s.weaponref = 2;
    recalculate(s);
    const TermValue t = term(s, c.target, c.weapon);
    EXPECT_TRUE(t.applies) << c.weapon;
    EXPECT_DOUBLE_EQ(t.amount, c.expected(s)) << c.weapon << " of " << targetField(c.target);

    weaponstatcontrol(s, "deathmatch");
    recalculate(s);
    EXPECT_FALSE(term(s, c.target, c.weapon).applies) << c.weapon;
  }
}

TEST(StatTotals, BurstCritRateOnlyWithTheCatch) {
  struct Case {
    const char* weapon;
    Int refinement;
    Real burstCR;
  };
  for (const Case& c : {Case{"catch", 1, 6.0}, Case{"catch", 5, 12.0}, Case{"deathmatch", 5, 0.0}}) {
    S s = forCharacter("raiden");
    weaponstatcontrol(s, c.weapon);
    s.weaponref = c.refinement;
    recalculate(s);
    EXPECT_DOUBLE_EQ(s.burstCR, c.burstCR) << c.weapon << " r" << c.refinement;
  }
}

}  // namespace
}  // namespace qm
