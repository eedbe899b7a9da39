// The own attacks of eula, itto, xiao, zhongli, yae and ayato, computed by their block
// alone from totals, bonus sums, resistance multipliers and talent percentages set by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "damage/hit.h"
#include "damage/steps.h"
#include "stems.h"

namespace qm {
namespace {

// Bonus sums, resistance multipliers and totals of the hand-made state. Every bonus field
// holds its own value, so a row that adds a wrong field cannot come out right by chance.
constexpr Real kPhysical = 50, kPyro = 1, kHydro = 45, kCryo = 40, kElectro = 35, kAnemo = 20, kGeo = 30;
// Normal, charged, plunge, skill, burst and all-DMG bonuses are kept distinct from each other and
// from the element bonuses. A row that sums the wrong three fields therefore gets a different
// multiplier. For example, skill 12 taken in place of burst 16 shifts B by 0.04.
constexpr Real kNormal = 4, kCharged = 6, kPlunge = 8, kSkill = 12, kBurst = 16, kAll = 10;
// These are plain multipliers applied as R, not resistance percentages, and every element has its
// own value. For example, a hydro row that read the cryo field would come out 0.8 / 0.7 times too
// large.
constexpr Real kRPhysical = 0.9, kRPyro = 0.6, kRHydro = 0.7, kRCryo = 0.8, kRElectro = 0.75, kRAnemo = 0.95,
               kRGeo = 0.85;
// With CR 60 and CD 150, every crit check uses c = 2.5 × nc and exp = (1 + 1.5 × 0.6) × nc = 1.9 ×
// nc, unless a test overrides them.
constexpr Real kAtk = 2000, kDef = 1000, kHP = 20000, kCR = 60, kCD = 150;
// Level 90 against level 90 without DEF reduction: D = 190 / (190 + 190).
constexpr Real kD = 0.5;
// The same with 60 % of the DEF ignored: D = 190 / (190 x 0.4 + 190).
constexpr Real kDIgnored = 190.0 / (190.0 * 0.4 + 190.0);

// Row lists are function-local statics built on first call, so the returned reference stays valid
// for the whole run. Any name other than the six falls through to the empty list, so changedStems
// on such a name yields an empty set.
const std::vector<Stem>& rowsOf(const std::string& character) {
  static const std::vector<Stem> eula = {
      STEM(icetidevortexpress), STEM(icetidevortexhold),   STEM(icewhirlbrand),
      STEM(roilingrime),        STEM(glacialillumination), STEM(lightfallsword),
  };
  static const std::vector<Stem> itto = {
      STEM(ittohit1),
      STEM(ittohit2),
      STEM(ittohit3),
      STEM(ittohit4),
      STEM(ittoplunge),
      STEM(ittolplunge),
      STEM(ittohplunge),
      STEM(aratakikesagiricomboslash),
      STEM(aratakikesagirifinalslash),
      STEM(saichimonjislash),
      STEM(masatsuzetsugiakaushiburst),
  };
  static const std::vector<Stem> xiao = {
      STEM(xiaohit1),
      STEM(xiaohit2),
      STEM(xiaohit3),
      STEM(xiaohit4),
      STEM(xiaohit5),
      STEM(xiaohit6),
      STEM(xiaochargedatk),
      STEM(xiaoplunge),
      STEM(xiaolplunge),
      STEM(xiaohplunge),
      STEM(lemniscaticwindcycling),
  };
  static const std::vector<Stem> zhongli = {
      STEM(stonestelepress),
      STEM(stonestelehold),
      STEM(resonance),
      STEM(planetbefall),
  };
  static const std::vector<Stem> yae = {
      STEM(yaehit1),    STEM(yaehit2),    STEM(yaehit3),       STEM(yaechargedatk), STEM(yaeplunge),
      STEM(yaelplunge), STEM(yaehplunge), STEM(sesshousakura), STEM(tenkokenshin),  STEM(tenkothunderbolt),
  };
  static const std::vector<Stem> ayato = {
      STEM(shunsuikenhit1),  STEM(shunsuikenhit2), STEM(shunsuikenhit3),
      STEM(shunsuikenextra), STEM(waterillusion),  STEM(bloomwaterblade),
  };
  // The empty fallback is returned by reference, so it must outlive the call. That is why it is a
  // static and not a temporary.
  static const std::vector<Stem> none;
  if (character == "eula") return eula;
  if (character == "itto") return itto;
  if (character == "xiao") return xiao;
  if (character == "zhongli") return zhongli;
  if (character == "yae") return yae;
  if (character == "ayato") return ayato;
  return none;
}

// The order only sets the loop order. Each loop looks rows up by name, and the final count checks
// compare the rows visited against the case tables.
const std::vector<std::string> kCharacters = {"eula", "itto", "xiao", "zhongli", "yae", "ayato"};

using S = MyHomePageState;

// Every talent percentage the six blocks read.
void setAllPercents(MyHomePageState& s, Real p) {
  // clang-format off
  for (Real S::*f :
      {&S::hit1dmgpercent, &S::hit2dmgpercent, &S::hit3dmgpercent, &S::hit4dmgpercent, &S::hit5dmgpercent,
       &S::hit6dmgpercent, &S::chargedattackdmgpercent, &S::plungedmgpercent, &S::lplungedmgpercent,
       &S::hplungedmgpercent, &S::icetidevortexpressdmgpercent, &S::icetidevortexholddmgpercent,
       &S::icewhirlbranddmgpercent, &S::glacialilluminationdmgpercent, &S::lightfallswordbasedmgpercent,
       &S::aratakikesagiricomboslashdmgpercent, &S::aratakikesagirifinalslashdmgpercent,
       &S::saichimonjislashdmgpercent, &S::masatsuzetsugiakaushiburstdmgpercent,
       &S::lemniscaticwindcyclingdmgpercent, &S::stonestelepressdmgpercent, &S::stonesteleholddmgpercent,
       &S::resonancedmgpercent, &S::planetbefalldmgpercent, &S::sesshousakuradmgpercent,
       &S::tenkokenshindmgpercent, &S::tenkothunderboltdmgpercent, &S::shunsuikenhit1dmgpercent,
       &S::shunsuikenhit2dmgpercent, &S::shunsuikenhit3dmgpercent, &S::waterillusiondmgpercent,
       &S::bloomwaterbladedmgpercent})
    s.*f = p;
  // clang-format on
}

// The totals, bonus sums and resistance multipliers are written straight into the state, with no
// stat pass. Only the attack step runs on it, so each expected value follows from the constants
// above. The weapon is a claymore and every stack count is zero, so no weapon, Namisen or Glacial
// addition applies unless a test turns one on.
MyHomePageState handMade(const std::string& character) {
  MyHomePageState s;
  s.currentcharacter = character;
  s.weapon = "claymore";
  s.level = 90;
  s.enemylv = 90;
  // With no DEF reduction and both levels at 90, D = 190 / (190 + 190) = 0.5, which is kD.
  s.enemydefdebuff = 0;
  s.allatk = kAtk;
  s.alldef = kDef;
  s.allHP = kHP;
  s.allCR = kCR;
  s.allCD = kCD;
  // burstCR starts at 0. The crit-rate test raises it to show that no row here reads it.
  s.burstCR = 0;
  s.bonusPhysicalDMGpercent = kPhysical;
  s.bonusPyroDMGpercent = kPyro;
  s.bonusHydroDMGpercent = kHydro;
  s.bonusCryoDMGpercent = kCryo;
  s.bonusElectroDMGpercent = kElectro;
  s.bonusAnemoDMGpercent = kAnemo;
  s.bonusGeoDMGpercent = kGeo;
  s.bonusNormalATKDMGpercent = kNormal;
  s.bonusChargedATKDMGpercent = kCharged;
  s.bonusPlungeATKDMGpercent = kPlunge;
  s.bonusSkillDMGpercent = kSkill;
  s.bonusBurstDMGpercent = kBurst;
  s.bonusDMGpercent = kAll;
  s.enemyPhysicalres = kRPhysical;
  s.enemyPyrores = kRPyro;
  s.enemyHydrores = kRHydro;
  s.enemyCryores = kRCryo;
  s.enemyElectrores = kRElectro;
  s.enemyAnemores = kRAnemo;
  s.enemyGeores = kRGeo;
  // With every talent percentage at 100, P/100 = 1 in each row. nc then reduces to ATK × B × D ×
  // R, plus any flat addition.
  setAllPercents(s, 100);
  // Zeroing the per-stack percentage and the stack counts leaves Lightfall Sword at its base
  // percentage and Namisen adding nothing. Tests raise these fields one at a time.
  s.lighyfallswordperstackdmgpercent = 0;
  s.glacialstack = 0;
  s.namisendmgbonuspercent = 0;
  s.namisenstack = 0;
  return s;
}

// The tolerance is relative to the expected value. An expected 0 therefore allows no difference at
// all, and the row must come out exactly zero.
void expectNear(Real actual, Real expected, const std::string& what) {
  EXPECT_NEAR(actual, expected, std::abs(expected) * 1e-9) << what;
}

// nc, and the two crit values of a row without the echo addition: c = nc (1 + CD/100),
// exp = nc (1 + CD/100 x CR/100).
void expectHit(const MyHomePageState& s, HitOutputs out, Real nc, const std::string& what, Real cd = kCD,
               Real cr = kCR) {
  // The field checks dereference the member pointers in HitOutputs against the state, so one
  // helper serves every row.
  expectNear(s.*out.nc, nc, what + " nc");
  // Example with the defaults: nc 1000 and CD 150 give c = 1000 × 2.5 = 2500.
  expectNear(s.*out.c, nc * (1 + cd / 100), what + " c");
  // The expected value averages crit by the rate. For nc 1000, CD 150 and CR 60: 1000 × (1 + 1.5 ×
  // 0.6) = 1900.
  expectNear(s.*out.exp, nc * (1 + cd / 100 * cr / 100), what + " exp");
}

// Stems of the character whose nc, c or exp differ between the two states.
std::set<std::string> changedStems(const MyHomePageState& a, const MyHomePageState& b,
                                   const std::string& character) {
  // The comparison is exact (!=), so any change in nc, c or exp, however small, puts the stem in
  // the set. The set is ordered by name, so tests can compare it with a literal set.
  std::set<std::string> changed;
  for (const Stem& row : rowsOf(character))
    if (a.*row.out.nc != b.*row.out.nc || a.*row.out.c != b.*row.out.c || a.*row.out.exp != b.*row.out.exp)
      changed.insert(row.name);
  return changed;
}

// The state is taken by value and the step runs on the copy. The caller's state is left unchanged,
// so a test can compute a baseline and then keep editing the same variable.
MyHomePageState computed(MyHomePageState s) {
  steps::attacksEulaIttoXiaoZhongliYaeAyato(s);
  return s;
}

// Element and bonus sum of every row: with every percentage at 100 and no flat addition,
// nc = ATK x P/100 x B x D x R.
TEST(AttacksEulaIttoXiaoZhongliYaeAyato, EveryRowTakesItsElementAndBonusSum) {
  // percent is the effective talent percentage the row should use, bonus is the summed DMG bonus
  // in percent, and r is the resistance multiplier of the row's element.
  struct Case {
    std::string character;
    std::string stem;
    Real percent;
    Real bonus;
    Real r;
  };
  // Roiling Rime is expected at half the talent percentage, and the extra strike at a fixed 450 %
  // whatever the percentage fields hold. Example for icetidevortexpress: 2000 × 1 × (1 + 62/100) ×
  // 0.5 × 0.8 = 1296.
  const std::vector<Case> cases = {
      {"eula", "icetidevortexpress", 100, kCryo + kSkill + kAll, kRCryo},
      {"eula", "icetidevortexhold", 100, kCryo + kSkill + kAll, kRCryo},
      {"eula", "icewhirlbrand", 100, kCryo + kSkill + kAll, kRCryo},
      {"eula", "roilingrime", 100 / 2.0, kPhysical + kAll + kBurst, kRPhysical},
      {"eula", "glacialillumination", 100, kCryo + kAll + kBurst, kRCryo},
      {"eula", "lightfallsword", 100, kPhysical + kAll + kBurst, kRPhysical},
      {"itto", "ittohit1", 100, kPhysical + kNormal + kAll, kRPhysical},
      {"itto", "ittohit2", 100, kPhysical + kNormal + kAll, kRPhysical},
      {"itto", "ittohit3", 100, kPhysical + kNormal + kAll, kRPhysical},
      {"itto", "ittohit4", 100, kPhysical + kNormal + kAll, kRPhysical},
      {"itto", "ittoplunge", 100, kPhysical + kAll + kPlunge, kRPhysical},
      {"itto", "ittolplunge", 100, kPhysical + kAll + kPlunge, kRPhysical},
      {"itto", "ittohplunge", 100, kPhysical + kAll + kPlunge, kRPhysical},
      {"itto", "aratakikesagiricomboslash", 100, kPhysical + kCharged + kAll, kRPhysical},
      {"itto", "aratakikesagirifinalslash", 100, kPhysical + kCharged + kAll, kRPhysical},
      {"itto", "saichimonjislash", 100, kPhysical + kCharged + kAll, kRPhysical},
      {"itto", "masatsuzetsugiakaushiburst", 100, kGeo + kSkill + kAll, kRGeo},
      {"xiao", "xiaohit1", 100, kPhysical + kNormal + kAll, kRPhysical},
      {"xiao", "xiaohit2", 100, kPhysical + kNormal + kAll, kRPhysical},
      {"xiao", "xiaohit3", 100, kPhysical + kNormal + kAll, kRPhysical},
      {"xiao", "xiaohit4", 100, kPhysical + kNormal + kAll, kRPhysical},
      {"xiao", "xiaohit5", 100, kPhysical + kNormal + kAll, kRPhysical},
      {"xiao", "xiaohit6", 100, kPhysical + kNormal + kAll, kRPhysical},
      {"xiao", "xiaochargedatk", 100, kPhysical + kCharged + kAll, kRPhysical},
      {"xiao", "xiaoplunge", 100, kPhysical + kAll + kPlunge, kRPhysical},
      {"xiao", "xiaolplunge", 100, kPhysical + kAll + kPlunge, kRPhysical},
      {"xiao", "xiaohplunge", 100, kPhysical + kAll + kPlunge, kRPhysical},
      {"xiao", "lemniscaticwindcycling", 100, kAnemo + kSkill + kAll, kRAnemo},
      {"zhongli", "stonestelepress", 100, kGeo + kSkill + kAll, kRGeo},
      {"zhongli", "stonestelehold", 100, kGeo + kSkill + kAll, kRGeo},
      {"zhongli", "resonance", 100, kGeo + kSkill + kAll, kRGeo},
      {"zhongli", "planetbefall", 100, kGeo + kBurst + kAll, kRGeo},
      {"yae", "yaehit1", 100, kElectro + kNormal + kAll, kRElectro},
      {"yae", "yaehit2", 100, kElectro + kNormal + kAll, kRElectro},
      {"yae", "yaehit3", 100, kElectro + kNormal + kAll, kRElectro},
      {"yae", "yaechargedatk", 100, kElectro + kCharged + kAll, kRElectro},
      {"yae", "yaeplunge", 100, kElectro + kAll + kPlunge, kRElectro},
      {"yae", "yaelplunge", 100, kElectro + kAll + kPlunge, kRElectro},
      {"yae", "yaehplunge", 100, kElectro + kAll + kPlunge, kRElectro},
      {"yae", "sesshousakura", 100, kElectro + kSkill + kAll, kRElectro},
      {"yae", "tenkokenshin", 100, kElectro + kBurst + kAll, kRElectro},
      {"yae", "tenkothunderbolt", 100, kElectro + kBurst + kAll, kRElectro},
      {"ayato", "shunsuikenhit1", 100, kHydro + kNormal + kAll, kRHydro},
      {"ayato", "shunsuikenhit2", 100, kHydro + kNormal + kAll, kRHydro},
      {"ayato", "shunsuikenhit3", 100, kHydro + kNormal + kAll, kRHydro},
      {"ayato", "shunsuikenextra", 450, kHydro + kNormal + kAll, kRHydro},
      {"ayato", "waterillusion", 100, kHydro + kSkill + kAll, kRHydro},
      {"ayato", "bloomwaterblade", 100, kHydro + kBurst + kAll, kRHydro},
  };
  // The counter is checked against the case count at the end. Every case must be reached by some
  // row and no row may be visited twice, so a stem dropped from rowsOf fails the test.
  size_t checked = 0;
  for (const std::string& character : kCharacters) {
    MyHomePageState s = handMade(character);
    // Zeroing HP removes Zhongli's HP-scaled additions. Each row is then the pure percentage term,
    // and the flat-additions test covers the HP part alone.
    s.allHP = 0;  // zhongli's HP additions are the flat-additions test's
    steps::attacksEulaIttoXiaoZhongliYaeAyato(s);
    for (const Stem& row : rowsOf(character)) {
      // Rows are matched to cases by stem name. ASSERT_NE ends the test at once if a row has no
      // case, so the iterator is never dereferenced at end().
      const auto it =
          std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.stem == row.name; });
      ASSERT_NE(it, cases.end()) << row.name;
      // Example for ayato shunsuikenextra: 2000 × 450/100 × (1 + 59/100) × 0.5 × 0.7 = 5008.5.
      expectHit(s, row.out, kAtk * it->percent / 100 * (1 + it->bonus / 100) * kD * it->r, row.name);
      ++checked;
    }
  }
  EXPECT_EQ(checked, cases.size());
}

// Flat additions of every row: with every percentage and bonus at 0, every resistance
// multiplier 1 and CRIT DMG 0, nc = base x D and c = (base + echo's 70 % ATK) x D.
TEST(AttacksEulaIttoXiaoZhongliYaeAyato, EveryRowTakesExactlyItsFlatAdditions) {
  // Per the comment: 2700 × 73.05 / 100 = 1972.35, added to Eula's cryo rows only.
  const Real shenhe = 2700 * 73.05 / 100;           // shenheatk 2700, quill level 8
  // 2000 × 58.96 / 100 = 1179.2, which the case table adds to normal attacks only.
  const Real yunjin = 2000 * (51.46 + 7.5) / 100;   // yunjindef 2000, level 8, three elements
  // At refinement 1 this is 40 % of DEF: 1000 × 0.4 = 400. It goes on Itto's normal and charged
  // rows but not his plunges.
  const Real redhorn = kDef * (10 * 1 + 30) / 100;  // r = 1
  // 350 with DEF 1000, added to the combo and final slash only.
  const Real crimsonOni = 0.35 * kDef;              //
  // 20000 × 0.019 = 380 for each skill row.
  const Real zhongliSkill = kHP * 1.9 / 100;        //
  // 20000 × 0.33 = 6600 for the burst.
  const Real zhongliBurst = kHP * 33 / 100;         //
  // 1.2 × 4 = 4.8 % of HP, that is 960, on the three Shunsuiken hits.
  const Real namisen = kHP * 1.2 * 4 / 100;         // namisendmgbonuspercent 1.2, four stacks
  // The extra strike is 9000 with every percentage at 0, which shows its 450 % does not come from
  // a percentage field.
  const Real extraStrike = kAtk * 450 / 100;        //
  // 1400, which enters c only and never nc.
  const Real echo = kAtk * 70 / 100;                // crit base only
  // flat is the expected base before D. echo marks the rows whose c should also include the 70 %
  // ATK.
  struct Case {
    std::string stem;
    Real flat;
    bool echo;
  };
  const std::vector<Case> cases = {
      {"icetidevortexpress", shenhe, false},
      {"icetidevortexhold", shenhe, false},
      {"icewhirlbrand", shenhe, false},
      {"roilingrime", 0, false},
      {"glacialillumination", shenhe, false},
      {"lightfallsword", 0, false},
      {"ittohit1", redhorn + yunjin, true},
      {"ittohit2", redhorn + yunjin, true},
      {"ittohit3", redhorn + yunjin, true},
      {"ittohit4", redhorn + yunjin, true},
      {"ittoplunge", 0, false},
      {"ittolplunge", 0, false},
      {"ittohplunge", 0, false},
      {"aratakikesagiricomboslash", crimsonOni + redhorn, false},
      {"aratakikesagirifinalslash", crimsonOni + redhorn, false},
      {"saichimonjislash", redhorn, false},
      {"masatsuzetsugiakaushiburst", 0, false},
      {"xiaohit1", yunjin, true},
      {"xiaohit2", yunjin, true},
      {"xiaohit3", yunjin, true},
      {"xiaohit4", yunjin, true},
      {"xiaohit5", yunjin, true},
      {"xiaohit6", yunjin, true},
      {"xiaochargedatk", 0, false},
      {"xiaoplunge", 0, false},
      {"xiaolplunge", 0, false},
      {"xiaohplunge", 0, false},
      {"lemniscaticwindcycling", 0, false},
      {"stonestelepress", zhongliSkill, false},
      {"stonestelehold", zhongliSkill, false},
      {"resonance", zhongliSkill, false},
      {"planetbefall", zhongliBurst, false},
      {"yaehit1", yunjin, true},
      {"yaehit2", yunjin, true},
      {"yaehit3", yunjin, true},
      {"yaechargedatk", 0, false},
      {"yaeplunge", 0, false},
      {"yaelplunge", 0, false},
      {"yaehplunge", 0, false},
      {"sesshousakura", 0, false},
      {"tenkokenshin", 0, false},
      {"tenkothunderbolt", 0, false},
      {"shunsuikenhit1", namisen + yunjin, true},
      {"shunsuikenhit2", namisen + yunjin, true},
      {"shunsuikenhit3", namisen + yunjin, true},
      {"shunsuikenextra", extraStrike + yunjin, true},
      {"waterillusion", 0, false},
      {"bloomwaterblade", 0, false},
  };
  size_t checked = 0;
  for (const std::string& character : kCharacters) {
    MyHomePageState s = handMade(character);
    // Percentages at 0 leave only the flat additions, so each row's nc measures exactly what is
    // added on top.
    setAllPercents(s, 0);
    // With every bonus at 0, B = 1. Together with the resistances set to 1 below, nc = flat × D.
    for (Real S::*f :
         {&S::bonusPhysicalDMGpercent, &S::bonusHydroDMGpercent, &S::bonusCryoDMGpercent,
          &S::bonusElectroDMGpercent, &S::bonusAnemoDMGpercent, &S::bonusGeoDMGpercent,
          &S::bonusNormalATKDMGpercent, &S::bonusChargedATKDMGpercent, &S::bonusPlungeATKDMGpercent,
          &S::bonusSkillDMGpercent, &S::bonusBurstDMGpercent, &S::bonusDMGpercent})
      s.*f = 0;
    for (Real S::*f : {&S::enemyPhysicalres, &S::enemyHydrores, &S::enemyCryores, &S::enemyElectrores,
                       &S::enemyAnemores, &S::enemyGeores})
      s.*f = 1;
    // CRIT DMG 0 makes c equal nc apart from the echo addition, so any gap between c and nc is the
    // echo term alone.
    s.allCD = 0;
    // Both Shenhe toggles are on, yet the shenhe value in the case table is counted once per row.
    s.shenheepressOn = s.shenheeholdOn = true;  // both on count once
    s.shenheatk = 2700;
    s.shenheelv = 8;
    s.yunjinqOn = true;
    s.yunjindef = 2000;
    s.yunjinqlv = 8;
    s.yunjinpartynum = 3;
    s.echo4On = true;
    // A weapon name is stored in the same field that held the claymore type, and it switches on
    // the DEF addition computed as redhorn.
    s.weapon = "redhorn";
    s.weaponref = 1;
    s.crimsononiOn = true;
    s.namisendmgbonuspercent = 1.2;
    s.namisenstack = 4;
    steps::attacksEulaIttoXiaoZhongliYaeAyato(s);
    for (const Stem& row : rowsOf(character)) {
      const auto it =
          std::find_if(cases.begin(), cases.end(), [&](const Case& c) { return c.stem == row.name; });
      ASSERT_NE(it, cases.end()) << row.name;
      // Rows expected at 0 get a zero tolerance here, so a stray addition of any size fails the
      // test.
      EXPECT_NEAR(s.*row.out.nc, it->flat * kD, 1e-9 * it->flat) << row.name;
      // Example for ittohit1: nc = (400 + 1179.2) × 0.5 = 789.6, and c = (1579.2 + 1400) × 0.5 =
      // 1489.6.
      EXPECT_NEAR(s.*row.out.c, (it->flat + (it->echo ? echo : 0)) * kD, 1e-9 * (it->flat + echo))
          << row.name;
      ++checked;
    }
  }
  EXPECT_EQ(checked, cases.size());
}

// Here B = 1.59, D = 0.5 and R = 0.7. c adds the full 70 % ATK before applying CD: 3400 × 2.5 ×
// 0.5565. exp adds only 35.28 % of ATK, then applies the 1.9 crit average, so its addition is not
// 70 % either.
TEST(AttacksEulaIttoXiaoZhongliYaeAyato, EchoAddsSeventyPercentAtkToCritAndAFractionToExpected) {
  MyHomePageState s = handMade("ayato");
  s.echo4On = true;
  steps::attacksEulaIttoXiaoZhongliYaeAyato(s);
  const Real b = 1 + (kHydro + kNormal + kAll) / 100;
  expectNear(s.shunsuikenhit2dmgnc, kAtk * b * kD * kRHydro, "nc");
  expectNear(s.shunsuikenhit2dmgc, (kAtk + kAtk * 0.70) * 2.5 * b * kD * kRHydro, "c");
  expectNear(s.shunsuikenhit2dmgexp, (kAtk + kAtk * 0.3528) * (1 + 1.5 * 0.6) * b * kD * kRHydro, "exp");
}

// Every output starts at the sentinel -7. After one step, the rows of the five other characters
// must still hold it and the current character's rows must all have changed. Because ganyu is none
// of the six, every row stays at -7 in that case.
TEST(AttacksEulaIttoXiaoZhongliYaeAyato, OnlyTheCurrentCharactersBlockRuns) {
  for (const std::string& current : {std::string("ganyu"), std::string("eula"), std::string("ayato")}) {
    MyHomePageState s = handMade(current);
    for (const std::string& character : kCharacters)
      for (const Stem& row : rowsOf(character)) s.*row.out.nc = s.*row.out.c = s.*row.out.exp = -7;
    // The shield output gets the same sentinel. It stays at -7 in all three runs because Zhongli
    // is never the current character here.
    s.jadeshieldabsorption = -7;
    steps::attacksEulaIttoXiaoZhongliYaeAyato(s);
    for (const std::string& character : kCharacters) {
      for (const Stem& row : rowsOf(character)) {
        const bool untouched = s.*row.out.nc == -7 && s.*row.out.c == -7 && s.*row.out.exp == -7;
        EXPECT_EQ(untouched, character != current) << current << " current, " << row.name;
      }
    }
    EXPECT_EQ(s.jadeshieldabsorption, -7) << current;
  }
}

// A character's own toggles and stacks move none of the numbers of the one on screen.
TEST(AttacksEulaIttoXiaoZhongliYaeAyato, OtherCharactersTogglesChangeNothing) {
  // For each of the six, the toggles and stacks of the other five are switched on. The current
  // character's rows must match a baseline computed without them, field for field and exactly.
  for (const std::string& current : kCharacters) {
    const MyHomePageState before = computed(handMade(current));
    MyHomePageState s = handMade(current);
    // The comma operator chains several assignments under one if without braces.
    if (current != "eula") s.eulac4On = true, s.glacialstack = 10, s.lighyfallswordperstackdmgpercent = 150;
    if (current != "itto") s.royaldescentOn = s.crimsononiOn = s.ittoc6On = true;
    if (current != "xiao") s.xiaoburstOn = true;
    if (current != "yae") s.yaec6On = true;
    if (current != "ayato") s.ayatoc1On = true, s.namisenstack = 4, s.namisendmgbonuspercent = 1.2;
    steps::attacksEulaIttoXiaoZhongliYaeAyato(s);
    EXPECT_TRUE(changedStems(before, s, current).empty()) << current;
  }
}

// allCR 95 with burstCR 10: no row of these six adds burstCR, bursts included.
TEST(AttacksEulaIttoXiaoZhongliYaeAyato, ExpectedValuesUseAllCritRateAlone) {
  // With allCR 95 and burstCR 10, exp must be nc × (1 + 1.5 × 0.95) = 2.425 × nc for every row. An
  // added burstCR would give 2.575 × nc on the burst rows instead.
  for (const std::string& character : kCharacters) {
    MyHomePageState s = handMade(character);
    s.allCR = 95;
    s.burstCR = 10;
    steps::attacksEulaIttoXiaoZhongliYaeAyato(s);
    for (const Stem& row : rowsOf(character))
      expectNear(s.*row.out.exp, s.*row.out.nc * (1 + kCD / 100 * 95 / 100), row.name);
  }
}

// B = 1 + (50 + 10 + 16)/100 = 1.76 for the physical burst rows. With no stacks the sword is 2000
// × 7 × 1.76 × 0.45 = 11088.
TEST(AttacksEulaIttoXiaoZhongliYaeAyato, EulaStacksAndFourthConstellation) {
  MyHomePageState s = handMade("eula");
  s.lightfallswordbasedmgpercent = 700;
  s.lighyfallswordperstackdmgpercent = 150;
  const MyHomePageState noStacks = computed(s);
  expectHit(noStacks, QM_HIT(lightfallsword), 2000 * 7.0 * 1.76 * 0.5 * 0.9, "0 stacks");

  // Thirty stacks raise the percentage to 700 + 30 × 150 = 5200 %. Only the sword may change,
  // because Roiling Rime takes no stacks.
  s.glacialstack = 30;
  const MyHomePageState stacked = computed(s);
  EXPECT_EQ(changedStems(noStacks, stacked, "eula"), std::set<std::string>{"lightfallsword"});
  expectHit(stacked, QM_HIT(lightfallsword), 2000 * (7.0 + 30 * 1.5) * 1.76 * 0.5 * 0.9, "30 stacks");

  // The fourth constellation must raise B from 1.76 to 2.01, a 25-point addition. It applies to
  // both physical burst rows and to nothing else. Rime stays at half of 700 %, that is 3.5.
  s.eulac4On = true;
  const MyHomePageState c4 = computed(s);
  EXPECT_EQ(changedStems(stacked, c4, "eula"), (std::set<std::string>{"lightfallsword", "roilingrime"}));
  expectHit(c4, QM_HIT(lightfallsword), 2000 * (7.0 + 30 * 1.5) * 2.01 * 0.5 * 0.9, "c4 sword");
  expectHit(c4, QM_HIT(roilingrime), 2000 * 3.5 * 2.01 * 0.5 * 0.9, "c4 rime");
}

// The baseline has every Itto toggle off. Each block below turns on one toggle and checks which
// stems move and the value of one row.
TEST(AttacksEulaIttoXiaoZhongliYaeAyato, IttoToggles) {
  const MyHomePageState plain = computed(handMade("itto"));
  const std::set<std::string> arm = {"ittohit1",
                                     "ittohit2",
                                     "ittohit3",
                                     "ittohit4",
                                     "ittoplunge",
                                     "ittolplunge",
                                     "ittohplunge",
                                     "aratakikesagiricomboslash",
                                     "aratakikesagirifinalslash",
                                     "saichimonjislash"};
  {
    MyHomePageState s = handMade("itto");
    // Royal descent is expected to make every physical row geo, while the burst row, already geo,
    // stays the same. Plunge: B = 1 + 48/100, R = 0.85, giving 2000 × 1.48 × 0.425 = 1258.
    s.royaldescentOn = true;
    steps::attacksEulaIttoXiaoZhongliYaeAyato(s);
    EXPECT_EQ(changedStems(plain, s, "itto"), arm);
    expectHit(s, QM_HIT(ittohplunge), 2000 * (1 + (30 + 10 + 8) / 100.0) * 0.5 * 0.85, "geo plunge");
    expectHit(s, QM_HIT(saichimonjislash), 2000 * (1 + (30 + 6 + 10) / 100.0) * 0.5 * 0.85, "geo slash");
  }
  {
    MyHomePageState s = handMade("itto");
    s.crimsononiOn = true;
    steps::attacksEulaIttoXiaoZhongliYaeAyato(s);
    EXPECT_EQ(changedStems(plain, s, "itto"),
              (std::set<std::string>{"aratakikesagiricomboslash", "aratakikesagirifinalslash"}));
  }
  {
    MyHomePageState s = handMade("itto");
    // The weapon's DEF addition must reach the four hits and the three charged rows but not the
    // plunges or the burst. Hit 3: (2000 + 400) × 1.64 × 0.45 = 1771.2.
    s.weapon = "redhorn";
    s.weaponref = 1;
    steps::attacksEulaIttoXiaoZhongliYaeAyato(s);
    EXPECT_EQ(
        changedStems(plain, s, "itto"),
        (std::set<std::string>{"ittohit1", "ittohit2", "ittohit3", "ittohit4", "aratakikesagiricomboslash",
                               "aratakikesagirifinalslash", "saichimonjislash"}));
    expectHit(s, QM_HIT(ittohit3), (2000 + 0.4 * 1000) * 1.64 * 0.5 * 0.9, "redhorn hit");
  }
  {
    MyHomePageState s = handMade("itto");
    // The sixth constellation may change only crit. Every nc must equal the baseline, and the
    // three charged rows get CD 150 + 70 = 220, so c = 3.2 × nc.
    s.ittoc6On = true;
    steps::attacksEulaIttoXiaoZhongliYaeAyato(s);
    EXPECT_EQ(changedStems(plain, s, "itto"),
              (std::set<std::string>{"aratakikesagiricomboslash", "aratakikesagirifinalslash",
                                     "saichimonjislash"}));
    for (const Stem& row : rowsOf("itto")) EXPECT_EQ(s.*row.out.nc, plain.*row.out.nc) << row.name;
    expectHit(s, QM_HIT(aratakikesagirifinalslash), 2000 * 1.66 * 0.5 * 0.9, "c6 slash", 220);
  }
}

// The burst is expected to turn the ten normal, charged and plunge rows anemo, while the skill is
// unchanged. Hit 6: B = 1 + (20 + 4 + 10)/100 = 1.34 with R = 0.95.
TEST(AttacksEulaIttoXiaoZhongliYaeAyato, XiaoBurstTurnsHisAttacksAnemo) {
  const MyHomePageState plain = computed(handMade("xiao"));
  MyHomePageState s = handMade("xiao");
  s.xiaoburstOn = true;
  steps::attacksEulaIttoXiaoZhongliYaeAyato(s);
  EXPECT_EQ(changedStems(plain, s, "xiao"),
            (std::set<std::string>{"xiaohit1", "xiaohit2", "xiaohit3", "xiaohit4", "xiaohit5", "xiaohit6",
                                   "xiaochargedatk", "xiaoplunge", "xiaolplunge", "xiaohplunge"}));
  expectHit(s, QM_HIT(xiaohit6), 2000 * (1 + (20 + 4 + 10) / 100.0) * 0.5 * 0.95, "anemo hit 6");
  expectHit(s, QM_HIT(xiaochargedatk), 2000 * (1 + (20 + 6 + 10) / 100.0) * 0.5 * 0.95, "anemo charged");
  expectHit(s, QM_HIT(xiaolplunge), 2000 * (1 + (20 + 10 + 8) / 100.0) * 0.5 * 0.95, "anemo plunge");
}

TEST(AttacksEulaIttoXiaoZhongliYaeAyato, ZhongliShield) {
  MyHomePageState s = handMade("zhongli");
  s.zhonglishieldbaseabsorption = 2506;
  s.zhongliadditionalshieldabsorptionpercent = 23.04;
  s.bonusshieldstrength = 0;
  steps::attacksEulaIttoXiaoZhongliYaeAyato(s);
  expectNear(s.jadeshieldabsorption, 1.5 * (2506 + 0.2304 * 20000), "shield");

  s.bonusshieldstrength = 35;
  steps::attacksEulaIttoXiaoZhongliYaeAyato(s);
  expectNear(s.jadeshieldabsorption, 1.5 * (2506 + 0.2304 * 20000) * 1.35, "stronger shield");
}

// Ignoring 60 % of DEF gives D = 190 / 266 ≈ 0.714 in place of 0.5. Only Sesshou Sakura may
// change: 2000 × 1.57 × 0.714 × 0.75.
TEST(AttacksEulaIttoXiaoZhongliYaeAyato, YaeSixthConstellationIgnoresDefOnTheSkillOnly) {
  const MyHomePageState plain = computed(handMade("yae"));
  MyHomePageState s = handMade("yae");
  s.yaec6On = true;
  steps::attacksEulaIttoXiaoZhongliYaeAyato(s);
  EXPECT_EQ(changedStems(plain, s, "yae"), std::set<std::string>{"sesshousakura"});
  expectHit(s, QM_HIT(sesshousakura), 2000 * (1 + (35 + 12 + 10) / 100.0) * kDIgnored * 0.75, "skill");
}

// With 1.12 % × 4 stacks = 4.48 % HP = 896, hit 1 is (2000 + 896) × 1.59 × 0.35. Dropping the
// stacks moves hits 1 to 3 but not the extra strike. The first constellation lifts B to 1.99, a
// 40-point addition, on all four Shunsuiken rows.
TEST(AttacksEulaIttoXiaoZhongliYaeAyato, AyatoNamisenAndFirstConstellation) {
  MyHomePageState s = handMade("ayato");
  s.namisendmgbonuspercent = 1.12;
  s.namisenstack = 4;
  const MyHomePageState plain = computed(s);

  s.namisenstack = 0;
  const MyHomePageState noStacks = computed(s);
  EXPECT_EQ(changedStems(plain, noStacks, "ayato"),
            (std::set<std::string>{"shunsuikenhit1", "shunsuikenhit2", "shunsuikenhit3"}));
  expectHit(plain, QM_HIT(shunsuikenhit1), (2000 + 20000 * 1.12 * 4 / 100) * 1.59 * 0.5 * 0.7, "Namisen");
  expectHit(noStacks, QM_HIT(shunsuikenhit1), 2000 * 1.59 * 0.5 * 0.7, "no Namisen");

  s.namisenstack = 4;
  s.ayatoc1On = true;
  const MyHomePageState c1 = computed(s);
  EXPECT_EQ(changedStems(plain, c1, "ayato"),
            (std::set<std::string>{"shunsuikenhit1", "shunsuikenhit2", "shunsuikenhit3", "shunsuikenextra"}));
  expectHit(c1, QM_HIT(shunsuikenextra), 2000 * 4.5 * 1.99 * 0.5 * 0.7, "c1 extra strike");
}

}  // namespace
}  // namespace qm
