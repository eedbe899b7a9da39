/*
 * Checks the damage steps that fill each attack's no-crit, expected and crit fields (nc, exp, c).
 * genericAttacks is checked for normal, charged and plunge hits, comboTotals for the per-character
 * normal-attack loop, and weaponExtraHits for the weapon hits, with computeHit's defence factor
 * tested on its own. baseState gives every attack type its own bonus sum, and physical resistance
 * its own factor, so a hit that reads the wrong term lands on a different number. The wiring test
 * runs the three steps in that order, changes one input, reruns them and compares the set of real
 * fields that moved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "damage/hit.h"
#include "damage/pass.h"
#include "damage/steps.h"
#include "realfields.h"

namespace qm {
namespace {

using S = MyHomePageState;
using realfields::results;

void expectClose(Real actual, Real expected, const std::string& what = "") {
  // The tolerance is relative to the expected value, so an expected 0 must match exactly.
  EXPECT_NEAR(actual, expected, std::abs(expected) * 1e-12) << what;
}

// Level 90 against level 90 without reduction: D = 0.5. Physical resistance 0.9, every
// other element 0.5, so a hit that takes the wrong element shows. Distinct bonuses per
// attack type: normal B = 1.35, charged 1.45, plunge 1.55, weapon hits 1.15.
S baseState() {
  S s;
  s.currentcharacter = "ganyu";
  s.weapon = "amos";
  s.weaponref = 1;
  s.level = 90;
  s.enemylv = 90;
  s.enemydefdebuff = 0;
  s.allatk = 2000;
  s.alldef = 1000;
  // HP matters to the zhongli addition: with 20000 his hit1 base becomes 2278 in place of 2000.
  s.allHP = 20000;
  s.allCR = 50;
  s.allCD = 100;
  // Resistances are used directly as the factor R in the products below, not as percentages.
  s.enemyPhysicalres = 0.9;
  s.enemyPyrores = s.enemyHydrores = s.enemyCryores = s.enemyElectrores = s.enemyAnemores = s.enemyGeores =
      0.5;
  // The normal bonus sum is physical 10 + normal 20 + all 5 = 35, so B = 1.35. Charged and plunge
  // swap in 30 and 40, giving 1.45 and 1.55.
  s.bonusPhysicalDMGpercent = 10;
  s.bonusNormalATKDMGpercent = 20;
  s.bonusChargedATKDMGpercent = 30;
  s.bonusPlungeATKDMGpercent = 40;
  s.bonusDMGpercent = 5;
  s.bonusCryoDMGpercent = 50;
  s.bonusBurstDMGpercent = 60;
  s.bonusSkillDMGpercent = 70;
  s.hit1dmgpercent = 100;
  s.hit2dmgpercent = 110;
  s.hit3dmgpercent = 120;
  s.hit4dmgpercent = 130;
  s.hit5dmgpercent = 140;
  s.hit6dmgpercent = 150;
  s.chargedattackdmgpercent = 160;
  s.chargedattackspinningdmgpercent = 170;
  s.chargedattackfinaldmgpercent = 180;
  s.aimdmgpercent = 190;
  s.plungedmgpercent = 200;
  s.lplungedmgpercent = 210;
  s.hplungedmgpercent = 220;
  return s;
}

TEST(GenericAttacks, EachTakesItsPercentBonusSumAndPhysicalResistance) {
  struct Case {
    HitOutputs out;
    // The expected exp is nc × 1.5 and c is nc × 2.0 for every case.
    Real nc;  // allatk x p / 100 x B x D x R
  };
  // clang-format off
  const Case cases[] = {
      {QM_HIT(hit1),                  2000 * 1.00 * 1.35 * 0.5 * 0.9},
      {QM_HIT(hit2),                  2000 * 1.10 * 1.35 * 0.5 * 0.9},
      {QM_HIT(hit3),                  2000 * 1.20 * 1.35 * 0.5 * 0.9},
      {QM_HIT(hit4),                  2000 * 1.30 * 1.35 * 0.5 * 0.9},
      {QM_HIT(hit5),                  2000 * 1.40 * 1.35 * 0.5 * 0.9},
      {QM_HIT(hit6),                  2000 * 1.50 * 1.35 * 0.5 * 0.9},
      {QM_HIT(chargedatk),            2000 * 1.60 * 1.45 * 0.5 * 0.9},
      {QM_HIT(chargedattackspinning), 2000 * 1.70 * 1.45 * 0.5 * 0.9},
      {QM_HIT(chargedattackfinal),    2000 * 1.80 * 1.45 * 0.5 * 0.9},
      {QM_HIT(aim),                   2000 * 1.90 * 1.45 * 0.5 * 0.9},
      {QM_HIT(plunge),                2000 * 2.00 * 1.55 * 0.5 * 0.9},
      {QM_HIT(lplunge),               2000 * 2.10 * 1.55 * 0.5 * 0.9},
      {QM_HIT(hplunge),               2000 * 2.20 * 1.55 * 0.5 * 0.9},
  };
  // clang-format on
  S s = baseState();
  // Only the generic step runs here, so the combo totals and weapon fields are not involved.
  steps::genericAttacks(s);
  for (const Case& c : cases) {
    expectClose(s.*c.out.nc, c.nc);
    expectClose(s.*c.out.c, c.nc * 2.0);    // CD 100
    expectClose(s.*c.out.exp, c.nc * 1.5);  // CR 50, CD 100
  }
}

TEST(GenericAttacks, FlatAdditionsJoinTheBase) {
  struct Case {
    const char* what;
    std::function<void(S&)> change;
    // 0.6075 is 1.35 × 0.5 × 0.9, hit1's B × D × R at 100 %.
    Real hit1nc, hit1exp, hit1c;  // bases of hit1 (nc, exp, c), B x D x R = 0.6075 after
    // The aim base is 2000 × 190 % = 3800, taken with the charged factor 1.45 × 0.45. It stays
    // 3800 in every case.
    Real aimBase;
  };
  const std::vector<Case> cases = {
      {"none", [](S&) {}, 2000, 2000, 2000, 3800},
      {"zhongli", [](S& s) { s.currentcharacter = "zhongli"; }, 2278, 2278, 2278, 3800},
      {"redhorn r1", [](S& s) { s.weapon = "redhorn"; }, 2400, 2400, 2400, 3800},
      {"redhorn r5",
       [](S& s) {
         s.weapon = "redhorn";
         s.weaponref = 5;
       },
       2800, 2800, 2800, 3800},
      {"echo", [](S& s) { s.echo4On = true; }, 2000, 2705.6, 3400, 3800},
  };
  for (const Case& c : cases) {
    S s = baseState();
    c.change(s);
    steps::genericAttacks(s);
    expectClose(s.hit1dmgnc, c.hit1nc * 0.6075, c.what);
    expectClose(s.hit1dmgexp, c.hit1exp * 0.6075 * 1.5, c.what);
    expectClose(s.hit1dmgc, c.hit1c * 0.6075 * 2.0, c.what);
    expectClose(s.aimdmgnc, c.aimBase * 1.45 * 0.45, c.what);
  }
}

TEST(GenericAttacks, SixthHitOnlyForCharactersWithTheRow) {
  for (const char* character :
       {"yoimiya", "ganyu", "ayaka", "raiden", "hutao", "eula", "itto", "xiao", "zhongli", "yae", "ayato"}) {
    S s = baseState();
    s.currentcharacter = character;
    // Zeroing HP removes the zhongli addition, so his sixth hit is plain 2000 × 150 %.
    s.allHP = 0;  // no zhongli addition
    // Cleared beforehand, so a character whose hits never write hit6 still reads 0.
    s.hit6dmgnc = s.hit6dmgexp = s.hit6dmgc = 0.0;
    steps::genericAttacks(s);
    // The characters expected to get a sixth hit from the step. All the others must leave it at
    // zero.
    const std::set<std::string> six = {"ganyu", "hutao", "xiao", "zhongli"};
    const Real nc = six.count(character) ? 2000 * 1.5 * 0.6075 : 0.0;
    expectClose(s.hit6dmgnc, nc, character);
    expectClose(s.hit6dmgc, nc * 2.0, character);
    expectClose(s.hit6dmgexp, nc * 1.5, character);
  }
}

TEST(GenericAttacks, SwitchingFromGanyuToAyakaKeepsThePercentButClearsTheSixthHit) {
  S s;
  // Theme 0 is expected to give ganyu, who has a sixth hit.
  rebuild(s, 0);  // ganyu
  const Real ganyuSixth = s.hit6dmgpercent;
  ASSERT_GT(ganyuSixth, 0.0);
  ASSERT_GT(s.hit6dmgnc, 0.0);
  rebuild(s, 2);  // ayaka
  ASSERT_EQ(s.currentcharacter, "ayaka");
  // The talent percent survives the switch, but the outputs for the sixth hit are cleared, and
  // Ayaka's loop weights hit4 three times.
  EXPECT_EQ(s.hit6dmgpercent, ganyuSixth);
  EXPECT_EQ(s.hit6dmgnc, 0.0);
  EXPECT_EQ(s.hit6dmgexp, 0.0);
  EXPECT_EQ(s.hit6dmgc, 0.0);
  EXPECT_DOUBLE_EQ(s.natkalldmgnc, s.hit1dmgnc + s.hit2dmgnc + s.hit3dmgnc + 3 * s.hit4dmgnc + s.hit5dmgnc);
}

TEST(GenericAttacks, CritRateEdges) {
  struct Case {
    const char* what;
    Real cr, cd;
    bool echo;
    Real expOverNc;
  };
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  // The expected/no-crit ratio is 1 + CR/100 × CD/100, with CR capped at 100 from above. NaN
  // counts as 100, and a negative CR is not raised: −10 gives 1 − 0.1 = 0.9.
  const std::vector<Case> cases = {
      {"CR 120 is capped", 120, 100, false, 2.0},
      {"CR 100", 100, 100, false, 2.0},
      {"CR NaN counts as 100", nan, 100, false, 2.0},
      {"negative CR enters unchanged", -10, 100, false, 0.9},
      {"CR 0", 0, 100, false, 1.0},
  };
  for (const Case& c : cases) {
    S s = baseState();
    s.allCR = c.cr;
    s.allCD = c.cd;
    steps::genericAttacks(s);
    expectClose(s.hit1dmgexp, s.hit1dmgnc * c.expOverNc, c.what);
  }
  // CR 120 without the echo: the expected value is the critical one.
  S s = baseState();
  s.allCR = 120;
  steps::genericAttacks(s);
  // With CR capped at 100 the expected value is the crit value.
  EXPECT_DOUBLE_EQ(s.hit1dmgexp, s.hit1dmgc);
  // With it, the expected base adds 35.28 % of ATK where the critical one adds 70 %.
  s.echo4On = true;
  steps::genericAttacks(s);
  EXPECT_LT(s.hit1dmgexp, s.hit1dmgc);
  // The factor 2.0 is the capped CR times CD 100, so the two values differ only by their echo
  // additions.
  expectClose(s.hit1dmgexp, (2000 + 705.6) * 0.6075 * 2.0);
  expectClose(s.hit1dmgc, (2000 + 1400) * 0.6075 * 2.0);
  // Charged attacks take no echo addition, so with CR capped their exp and c stay equal.
  EXPECT_DOUBLE_EQ(s.chargedatkdmgexp, s.chargedatkdmgc);  // charged attacks take no echo
}

TEST(HitRule, DefenceFactor) {
  struct Case {
    Int level, enemyLevel, reduction;
    Real ignore, d;
  };
  // The cases fit (L + 100) / ((1 − reduction)(1 − ignore)(E + 100) + (L + 100)). For example, 80
  // against 100 with 30 reduction gives 180 / (0.7 × 200 + 180), and 100 reduction drops the enemy
  // term to give 1.
  const Case cases[] = {
      {90, 90, 0, 0.0, 0.5},
      {90, 90, 100, 0.0, 1.0},
      {90, 90, 0, 0.6, 190.0 / (76 + 190)},
      {80, 100, 30, 0.0, 180.0 / (0.7 * 200 + 180)},
  };
  for (const Case& c : cases) {
    S s = baseState();
    s.level = c.level;
    s.enemylv = c.enemyLevel;
    s.enemydefdebuff = c.reduction;
    computeHit(s, {.out = QM_HIT(hit1), .percent = 100, .stat = 1000, .defIgnore = c.ignore});
    // The stat is taken as given at 100 %, and hit1 is physical, so R is 0.9.
    expectClose(s.hit1dmgnc, 1000 * c.d * 0.9);
  }
}

TEST(ComboTotals, WeightsPerCharacter) {
  struct Case {
    const char* character;
    Real h6;
    // Hit k's value is 10^(k−1), so each digit of nc from the right is that hit's weight. Ayaka's
    // 113111 counts hit4 three times.
    Real nc;  // hits 1..5 are 1, 10, 100, 1000, 10000, so the weights read as digits
  };
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  // clang-format off
  const Case cases[] = {
      {"ayaka",   100000, 113111},
      {"ayaka",   0,       13111},
      {"raiden",  100000, 112111},
      {"raiden",  -5,      12111},
      {"eula",    100000,  21211},
      {"zhongli", 100000, 141111},
      {"zhongli", -5,      41106},
      {"ayato",   100000,  12111},
      {"ganyu",   100000, 111111},
      {"itto",    100000, 111111},
      {"ganyu",   -5,      11111},
      {"ganyu",   nan,     11111},
  };
  // clang-format on
  for (const Case& c : cases) {
    // A default state with only the six hit fields set, so the totals depend on those hits and on
    // the character alone.
    S s;
    s.currentcharacter = c.character;
    const Real hits[6] = {1, 10, 100, 1000, 10000, c.h6};
    Real S::*nc[6] = {&S::hit1dmgnc, &S::hit2dmgnc, &S::hit3dmgnc,
                      &S::hit4dmgnc, &S::hit5dmgnc, &S::hit6dmgnc};
    Real S::*exp[6] = {&S::hit1dmgexp, &S::hit2dmgexp, &S::hit3dmgexp,
                       &S::hit4dmgexp, &S::hit5dmgexp, &S::hit6dmgexp};
    Real S::*cr[6] = {&S::hit1dmgc, &S::hit2dmgc, &S::hit3dmgc, &S::hit4dmgc, &S::hit5dmgc, &S::hit6dmgc};
    for (int i = 0; i < 6; ++i) {
      s.*nc[i] = hits[i];
      // exp and c are set to 2× and 3× the no-crit hits, so all three totals are checked with the
      // same weights.
      s.*exp[i] = 2 * hits[i];
      s.*cr[i] = 3 * hits[i];
    }
    steps::comboTotals(s);
    EXPECT_EQ(s.natkalldmgnc, c.nc) << c.character << " h6 " << c.h6;
    EXPECT_EQ(s.natkalldmgexp, 2 * c.nc) << c.character << " h6 " << c.h6;
    EXPECT_EQ(s.natkalldmgc, 3 * c.nc) << c.character << " h6 " << c.h6;
  }
  // zhongli always adds the sixth hit, also one that is not a number.
  S s;
  s.currentcharacter = "zhongli";
  s.hit6dmgnc = nan;
  steps::comboTotals(s);
  // Unlike the other characters, zhongli's NaN sixth hit is added and turns the total into NaN.
  EXPECT_TRUE(std::isnan(s.natkalldmgnc));
}

TEST(WeaponExtraHits, PercentsPerWeaponAndRefinement) {
  struct Case {
    const char* weapon;
    Int r;
    HitOutputs out;
    Real percent;
    // The sum the state would carry with this weapon: Skyward Pride adds 8 at r1 and 16 at r5.
    Real allDmg;  // bonusDMGpercent as the pass would sum it for this weapon
  };
  // clang-format off
  const Case cases[] = {
      {"amos",         1, QM_HIT(echoingballad),         125, 5},
      {"dragonspine",  4, QM_HIT(echoingballad),         125, 5},
      {"amos",         1, QM_HIT(skypiercingfang),        20, 5},
      {"amos",         5, QM_HIT(skypiercingfang),        40, 5},
      {"amos",         1, QM_HIT(blackwing),              40, 5},
      {"amos",         3, QM_HIT(blackwing),              70, 5},
      {"skywardpride", 1, QM_HIT(vacuumblade),            80, 5 + 8},
      {"skywardpride", 5, QM_HIT(vacuumblade),           160, 5 + 16},
      {"sealord",      1, QM_HIT(tuna),                  100, 5},
      {"sealord",      5, QM_HIT(tuna),                  200, 5},
      {"crescentpike", 1, QM_HIT_NODMG(crescentpike),     20, 5},
      {"crescentpike", 5, QM_HIT_NODMG(crescentpike),     40, 5},
      {"dragonspine",  1, QM_HIT_NODMG(dragonspine),      80, 5},
      {"dragonspine",  1, QM_HIT_NODMG(dragonspineice),  200, 5},
      {"snowtomb",     2, QM_HIT(everfrost),              95, 5},
      {"snowtomb",     2, QM_HIT(everfrostice),          240, 5},
  };
  // clang-format on
  for (const Case& c : cases) {
    S s = baseState();
    s.weapon = c.weapon;
    s.weaponref = c.r;
    s.bonusDMGpercent = c.allDmg;
    steps::weaponExtraHits(s);
    // Weapon hits take physical 10 + all-DMG and no attack-type bonus. Skyward Pride at r5 gives
    // 2000 × 1.60 × 1.31 × 0.45.
    const Real nc = 2000 * c.percent / 100 * (1 + (10 + c.allDmg) / 100) * 0.5 * 0.9;
    const std::string what = std::string(c.weapon) + " r" + std::to_string(c.r);
    expectClose(s.*c.out.nc, nc, what);
    expectClose(s.*c.out.c, nc * 2.0, what);
    expectClose(s.*c.out.exp, nc * 1.5, what);
  }
}

TEST(WeaponExtraHits, AtlasLeavesOutItsOwnAllDmgTerm) {
  S s = baseState();
  s.weapon = "skywardatlas";
  s.weaponref = 1;
  // Although 17 goes in, the expected B is 1.15, the same as without the atlas term.
  s.bonusDMGpercent = 5 + 12;  // the atlas term at r = 1 is 12
  steps::weaponExtraHits(s);
  expectClose(s.atlasdmgnc, 2000 * 1.6 * 1.15 * 0.45);
  s.weaponref = 5;
  s.bonusDMGpercent = 5 + 24;
  steps::weaponExtraHits(s);
  // At r5 the percent doubles to 320, while the atlas's own 24 is still left out of B.
  expectClose(s.atlasdmgnc, 2000 * 3.2 * 1.15 * 0.45);
}

TEST(WeaponExtraHits, WeaponHitsOnlyWithTheirWeapon) {
  struct Case {
    const char* weapon;
    std::set<std::string> own;
  };
  const std::vector<Case> cases = {
      {"amos", {}},
      {"skywardpride", results({"vacuumblade"})},
      {"skywardatlas", results({"atlas"})},
      {"sealord", results({"tuna"})},
      {"crescentpike", results({"crescentpike"}, "")},
      {"dragonspine", results({"dragonspine", "dragonspineice"}, "")},
      {"snowtomb", results({"everfrost", "everfrostice"})},
      {"skywardharp", {}},
      {"nosuchweapon", {}},
  };
  // The three hits computed whatever the weapon, joined below with every weapon's own hits.
  std::set<std::string> allWeaponHits = results({"echoingballad", "skypiercingfang", "blackwing"});
  for (const Case& c : cases) allWeaponHits.insert(c.own.begin(), c.own.end());
  for (const Case& c : cases) {
    S before = baseState();
    // Every weapon hit starts at −7, so any write by the step shows up as a changed field.
    for (const std::string& name : allWeaponHits) before.*findField(name)->realField = -7.0;
    before.weapon = c.weapon;
    S after = before;
    steps::weaponExtraHits(after);
    // Every weapon, even an unknown one, recomputes the three common hits and only its own extras.
    std::set<std::string> expected = results({"echoingballad", "skypiercingfang", "blackwing"});
    expected.insert(c.own.begin(), c.own.end());
    EXPECT_EQ(realfields::changed(before, after), expected) << c.weapon;
  }
}

// Raising one input changes exactly the attacks that should take it, and nothing else.
TEST(GenericAttacks, WiringOfBonusesAndAdditions) {
  const std::set<std::string> normal = results({"hit1", "hit2", "hit3", "hit4", "hit5", "hit6", "natkall"});
  const std::set<std::string> charged =
      results({"chargedatk", "chargedattackspinning", "chargedattackfinal", "aim"});
  const std::set<std::string> chargedMelee =
      results({"chargedatk", "chargedattackspinning", "chargedattackfinal"});
  const std::set<std::string> plunge = results({"plunge", "lplunge", "hplunge"});
  const std::set<std::string> weapon =
      results({"echoingballad", "skypiercingfang", "blackwing", "everfrost", "everfrostice"});
  auto join = [](std::initializer_list<std::set<std::string>> sets) {
    std::set<std::string> all;
    for (const auto& set : sets) all.insert(set.begin(), set.end());
    return all;
  };
  std::set<std::string> echoFields;
  for (const char* stem : {"hit1", "hit2", "hit3", "hit4", "hit5", "hit6", "natkall"})
    for (const char* kind : {"dmgexp", "dmgc"}) echoFields.insert(std::string(stem) + kind);

  struct Case {
    const char* what;
    std::function<void(S&)> change;
    std::set<std::string> changed;
  };
  const std::vector<Case> cases = {
      {"normal bonus", [](S& s) { s.bonusNormalATKDMGpercent += 10; }, normal},
      {"charged bonus", [](S& s) { s.bonusChargedATKDMGpercent += 10; }, charged},
      {"plunge bonus", [](S& s) { s.bonusPlungeATKDMGpercent += 10; }, plunge},
      {"physical bonus", [](S& s) { s.bonusPhysicalDMGpercent += 10; },
       join({normal, charged, plunge, weapon})},
      {"all-DMG bonus", [](S& s) { s.bonusDMGpercent += 10; }, join({normal, charged, plunge, weapon})},
      {"cryo bonus", [](S& s) { s.bonusCryoDMGpercent += 10; }, {}},
      {"burst bonus", [](S& s) { s.bonusBurstDMGpercent += 10; }, {}},
      {"skill bonus", [](S& s) { s.bonusSkillDMGpercent += 10; }, {}},
      {"cryo resistance", [](S& s) { s.enemyCryores = 0.7; }, {}},
      {"physical resistance", [](S& s) { s.enemyPhysicalres = 0.7; },
       join({normal, charged, plunge, weapon})},
      {"echo", [](S& s) { s.echo4On = true; }, echoFields},
      {"redhorn", [](S& s) { s.weapon = "redhorn"; }, join({normal, chargedMelee})},
      {"zhongli current", [](S& s) { s.currentcharacter = "zhongli"; }, join({normal, chargedMelee, plunge})},
      {"yunjin", [](S& s) { s.yunjinqOn = true; }, normal},
      {"shenhe", [](S& s) { s.shenheepressOn = true; }, {}},
      {"burst crit rate", [](S& s) { s.burstCR = 30; }, {}},
  };
  for (const Case& c : cases) {
    S before = baseState();
    // Snow-tombed is chosen so its two Everfrost hits are part of the weapon set checked below.
    before.weapon = "snowtomb";
    // Runs the steps in pass order, so the combo totals read the hits just computed.
    auto run = [](S& s) {
      steps::genericAttacks(s);
      steps::comboTotals(s);
      steps::weaponExtraHits(s);
    };
    run(before);
    // Changed after the first run, so before holds the new input beside the old results, and the
    // rerun shows only what that input moves.
    c.change(before);  // the input changes, the results are still the old ones
    S after = before;
    run(after);
    EXPECT_EQ(realfields::changed(before, after), c.changed) << c.what;
  }
}

}  // namespace
}  // namespace qm
