// The panel analysis on hand-set states: the shared rules and rows, and each panel's own
// formulas with the worked numbers they are known by. The panels read only fields, so a
// state with the fields a panel reads set is all a case needs.

#include "analysis/panelanalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "damage/hit.h"
#include "damage/pass.h"
#include "damage/steps.h"
#include "state/weapons.h"
#include "support/testnames.h"

namespace qm {
namespace {

using Setup = std::function<void(MyHomePageState&)>;

// Every step of the panel as "<stat><step>" -> gain text in English.
std::map<std::string, std::string> texts(const PanelAnalysis& a) {
  // Keys are "<stat><step>", such as "ATK+10%"; a later step with the same key would overwrite an
  // earlier one, and every text is built with the English word "DMG".
  std::map<std::string, std::string> out;
  auto add = [&](const GainStep& g) {
    out[std::string(g.stat) + std::string(g.step)] = gainText(g.gain, "DMG");
  };
  // A row adds one key for its large step and a second only when it has a roll step, so the Damage
  // Bonus and RES debuff rows give one key each.
  for (const GainRow& r : a.rows) {
    add(r.large);
    if (r.roll) add(*r.roll);
  }
  return out;
}

// The character's state after a full rebuild, then changed by setup. Where a panel reads
// the target's damage, the attack steps run again on the changed totals.
MyHomePageState stateOf(const std::string& character, const Setup& setup, bool rerunAttacks = false) {
  MyHomePageState s;
  s.currentcharacter = character;
  // The theme passed to the rebuild is the character's own colour entry, as the page would pass
  // it; setup runs only afterwards, so the values a case sets are not overwritten by the rebuild.
  rebuild(s, s.characterinfo->find(character)->color);
  setup(s);
  // Without this the target's damage fields keep what the rebuild computed from the totals before
  // setup changed them.
  if (rerunAttacks) {
    steps::attacksAyakaGanyuYoimiyaRaidenHutao(s);
    steps::attacksEulaIttoXiaoZhongliYaeAyato(s);
  }
  return s;
}

TEST(PanelAnalysisRules, EnemyResToMultiplier) {
  const struct {
    Int r;
    Real multiplier;
  } cases[] = {{-1, 1.005},        {0, 1.0},   {75, 0.25}, {76, 1.0 / 4.04},
               {799, 1.0 / 32.96}, {800, 0.0}, {999, 0.0}};
  // The cases fit a multiplier of 1 - r/200 below 0 (-1 gives 1.005), 1 - r/100 up to 75 (75 gives
  // 0.25) and 1/(1 + 4r/100) above it (76 gives 1/4.04, 799 gives 1/32.96), while 800 and 999 both
  // give 0.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(enemyresvtores(c.r), c.multiplier) << c.r;
}

TEST(PanelAnalysisRules, GainText) {
  const Real inf = std::numeric_limits<Real>::infinity();
  const struct {
    Real gain;
    const char* text;
  } cases[] = {{6.7234, "DMG+6.7%"},   {0.25, "DMG+0.3%"},         {-1e-14, "DMG+-0.0%"}, {0.0, "DMG+0.0%"},
               {inf, "DMG+Infinity%"}, {std::nan(""), "DMG+NaN%"}, {-3.25, "DMG+-3.3%"}};
  // The gain is rounded to one decimal with halves away from zero (0.25 to 0.3, -3.25 to -3.3),
  // the "+" is always written so negatives read "+-", a tiny negative keeps its sign, and infinity
  // and NaN are spelled out.
  for (const auto& c : cases) EXPECT_EQ(gainText(c.gain, "DMG"), c.text) << c.gain;
  // The word goes in unchanged, so a multibyte UTF-8 word works as well as "DMG".
  EXPECT_EQ(gainText(10.0, "伤害"), "伤害+10.0%");
}

// The generic rows through a panel that uses them unchanged (xiao: allCR, physical).
TEST(PanelAnalysisRules, ResDebuffRow) {
  const struct {
    Int v;
    const char* text;
  } cases[] = {{10, "DMG+11.1%"}, {5, "DMG+7.9%"},   {-20, "DMG+4.5%"},
               {0, "DMG+5.0%"},   {80, "DMG+26.0%"}, {85, "DMG+10.0%"},
               {76, "DMG+37.4%"}, {999, "DMG+NaN%"}, {805, "DMG+Infinity%"}};
  // The step lowers the resistance value by 10: from 10 the multiplier goes 0.9 to 1.0, +11.1 %;
  // from 85 it goes 1/4.4 to 0.25, +10.0 %; at 999 both multipliers are 0, so 0/0 gives NaN; at
  // 805 the value falls to 795, a nonzero multiplier over 0, so Infinity.
  for (const auto& c : cases) {
    const auto s = stateOf("xiao", [&](MyHomePageState& s) { s.enemyPhysicalresv = c.v; });
    EXPECT_EQ(texts(panelAnalysis(s))["RES debuff+10%"], c.text) << c.v;
  }
}

TEST(PanelAnalysisRules, CritRows) {
  const struct {
    Real cr, cd;
    const char *rateLarge, *rateRoll, *damageLarge, *damageRoll;
  } cases[] = {
      {50, 100, "DMG+6.7%", "DMG+2.6%", "DMG+3.3%", "DMG+2.6%"},
      {95, 100, "DMG+2.6%", "DMG+2.0%", "DMG+4.9%", "DMG+3.8%"},
      {100, 100, "DMG+0.0%", "DMG+0.0%", "DMG+5.0%", "DMG+3.9%"},
      {120, 150, "DMG+0.0%", "DMG+0.0%", "DMG+4.0%", "DMG+3.1%"},
      {std::nan(""), 150, "DMG+0.0%", "DMG+0.0%", "DMG+4.0%", "DMG+3.1%"},
  };
  // The texts fit a factor of 1 + rate × damage with the rate capped at 100: at 50/100 the factor
  // 1.5 becomes 1.6 with ten more rate, +6.7 %, and 1.55 with ten more damage, +3.3 %; at 95 the
  // rate step stops at 100, 2.0 over 1.95, +2.6 %. A NaN rate shows the same texts as the capped
  // 120.
  for (const auto& c : cases) {
    const auto s = stateOf("xiao", [&](MyHomePageState& s) {
      s.allCR = c.cr;
      s.allCD = c.cd;
    });
    auto t = texts(panelAnalysis(s));
    // At the cap the two factors are equal, and only the sign of a rounding residue is left.
    auto unsigned0 = [](std::string text) { return text == "DMG+-0.0%" ? std::string("DMG+0.0%") : text; };
    EXPECT_EQ(unsigned0(t["Crit Rate+10%"]), c.rateLarge) << c.cr;
    EXPECT_EQ(unsigned0(t["Crit Rate+3.9%"]), c.rateRoll) << c.cr;
    EXPECT_EQ(t["Crit Damage+10%"], c.damageLarge) << c.cr;
    EXPECT_EQ(t["Crit Damage+7.8%"], c.damageRoll) << c.cr;
  }
}

TEST(PanelAnalysisRules, DamageBonusRow) {
  const struct {
    double physical;
    const char* text;
  } cases[] = {{50.0, "DMG+6.7%"}, {100.0, "DMG+5.0%"}};
  for (const auto& c : cases) {
    // The general and plunge bonuses are zeroed so the physical bonus alone is the sum the step is
    // measured against: 50 gives 1.6 over 1.5, +6.7 %; 100 gives 2.1 over 2.0, +5.0 %.
    const auto s = stateOf("xiao", [&](MyHomePageState& s) {
      s.bonusPhysicalDMGpercent = c.physical;
      s.bonusDMGpercent = 0;
      s.bonusPlungeATKDMGpercent = 0;
    });
    EXPECT_EQ(texts(panelAnalysis(s))["Damage Bonus+10%"], c.text);
  }
}

TEST(PanelAnalysisFrame, TargetsSizesAndRowOrder) {
  const struct {
    const char* character;
    const char* target;
    int width;
    const char* rows;  // stat captions of the rows, top to bottom
  } cases[] = {
      {"ganyu", "Frostflake Arrow All", 500, "ATK|Crit Rate|Crit Damage|Damage Bonus|RES debuff|EM"},
      {"yoimiya", "Teika Fire Dance/per loop", 500, "ATK|Crit Rate|Crit Damage|Damage Bonus|RES debuff"},
      {"ayaka", "Soumetsu(Cutting)", 500, "ATK|Crit Rate|Crit Damage|Damage Bonus|RES debuff|EM"},
      {"raiden", "Musounohitotachi", 560,
       "ATK|Crit Rate|Crit Damage|Damage Bonus|RES debuff|Energy Recharge"},
      {"hutao", "Charged Attack Damage", 500, "ATK|Crit Rate|Crit Damage|Damage Bonus|RES debuff|EM|HP"},
      {"eula", "Lightfall Sword", 500, "ATK|Crit Rate|Crit Damage|Damage Bonus|RES debuff"},
      {"itto", "Arataki Kesagiri Combo Slash", 500, "ATK|Crit Rate|Crit Damage|Damage Bonus|RES debuff|DEF"},
      {"xiao", "High Plunge Damage", 500, "ATK|Crit Rate|Crit Damage|Damage Bonus|RES debuff"},
      {"yae", "Yakan Evocation: Sesshou Sakura DMG", 560,
       "ATK|Crit Rate|Crit Damage|Damage Bonus|RES debuff|EM"},
      {"ayato", "Shunsuiken 2-Hit Damage", 500, "ATK|Crit Rate|Crit Damage|Damage Bonus|RES debuff|HP"},
  };
  // Every panel with gains starts with the same five rows in the same order and puts its own stat
  // rows after them; all are 500 high, and only raiden and yae are 560 wide.
  for (const auto& c : cases) {
    const PanelAnalysis a = panelAnalysis(stateOf(c.character, [](MyHomePageState&) {}));
    EXPECT_EQ(a.kind, PanelAnalysis::Kind::kGains) << c.character;
    // With an identity translator the caption is the target keys as they stand, so yoimiya's two
    // parts come out joined by "/".
    EXPECT_EQ(targetCaption(a, [](std::string_view k) { return std::string(k); }), c.target);
    EXPECT_EQ(a.width, c.width) << c.character;
    EXPECT_EQ(a.height, 500) << c.character;
    std::string rows;
    for (const GainRow& r : a.rows) {
      if (!rows.empty()) rows += '|';
      rows += r.large.stat;
      // Only the Damage Bonus and RES debuff rows lack a roll step.
      const bool single = r.large.stat == "Damage Bonus" || r.large.stat == "RES debuff";
      EXPECT_EQ(r.roll.has_value(), !single) << c.character << " " << r.large.stat;
    }
    EXPECT_EQ(rows, c.rows);
  }
}

TEST(PanelAnalysisFrame, ZhongliHasAMessageAndOtherKeysNothing) {
  // zhongli is the one character here with a fixed 300 by 300 message panel and no rows; the
  // message is compared as the exact key the dialog translates.
  const PanelAnalysis z = panelAnalysis(stateOf("zhongli", [](MyHomePageState&) {}));
  EXPECT_EQ(z.kind, PanelAnalysis::Kind::kMessage);
  EXPECT_EQ(z.message, "There is no panel analysis for current charater");
  EXPECT_EQ(z.width, 300);
  EXPECT_EQ(z.height, 300);
  EXPECT_TRUE(z.rows.empty());

  // A key no panel knows gives kNone with neither rows nor target; this state is used as
  // constructed, without a rebuild.
  MyHomePageState other;
  other.currentcharacter = "nobody";
  const PanelAnalysis none = panelAnalysis(other);
  EXPECT_EQ(none.kind, PanelAnalysis::Kind::kNone);
  EXPECT_TRUE(none.rows.empty());
  EXPECT_TRUE(none.target.empty());
}

// The worked numbers of each panel: a setup and the gain texts it must show.
struct PanelCase {
  // Used only to name the test instance.
  const char* name;
  const char* character;
  Setup setup;
  // Keys as texts() builds them; only the steps listed here are checked, the panel's other steps
  // are ignored.
  std::map<std::string, std::string> expected;
  // Set by cases whose setup changes a total that the target's damage depends on; see stateOf.
  bool rerunAttacks = false;
};

// Turns off both Shenhe inputs so the Ganyu and Ayaka ATK cases measure the target without them.
void noShenhe(MyHomePageState& s) {
  s.shenheepressOn = false;
  s.shenheeholdOn = false;
}

// A fixed Itto build with crimson oni on, redhorn at refinement 1 and royal descent off; the cases
// below switch parts of it to show which of ATK and DEF the slash draws on.
void ittoBase(MyHomePageState& s) {
  s.basicatk = 769;
  s.allatk = 1200;
  s.alldef = 2500;
  s.lvldef = 959;
  s.aratakikesagiricomboslashdmgpercent = 180.2;
  s.crimsononiOn = true;
  s.royaldescentOn = false;
  s.weapon = "redhorn";
  s.weaponref = 1;
}

// The texts fit a hit of ATK × 116.45 % plus stacks × 1.11 % of HP: 2000 × 1.1645 + 0.0444 × 20000
// = 3217; ten percent of the 900 base adds about 105, +3.3 %, and ten percent of the 13715 level
// HP adds about 61, +1.9 %.
void ayatoBase(MyHomePageState& s) {
  s.basicatk = 900;
  s.allatk = 2000;
  s.allHP = 20000;
  s.lvlhp = 13715;
  s.shunsuikenhit2dmgpercent = 116.45;
  s.namisendmgbonuspercent = 1.11;
  s.namisenstack = 4;
  s.echo4On = false;
  s.yunjinqOn = false;
}

// Ten percent of the 10000 level HP is 1000 more HP; the homa cases show how much of it reaches
// the 2000 ATK the target reads.
void hutaoHp(MyHomePageState& s) {
  qm::weaponstatcontrol(s, "homa");
  s.lvlhp = 10000;
  s.allatk = 2000;
  s.weaponref = 1;
  s.eskilllv = 10;
}

// With the general and burst bonuses zeroed the bonus sum is the electro 50; the ER row's +2.7 %
// with no weapon or set effect fits 4 bonus points on 150 for ten ER, and 2.6 on 150, +1.7 %, for
// 6.5.
void raidenEr(MyHomePageState& s, Real er, bool engulfing, bool tsuba) {
  s.basicatk = 1000;
  s.allatk = 2000;
  s.weaponref = 1;
  s.allER = er;
  s.engulfingOn = engulfing;
  s.tsuba4On = tsuba;
  s.bonusElectroDMGpercent = 50;
  s.bonusBurstDMGpercent = 0;
  s.bonusDMGpercent = 0;
}

class PanelExamples : public testing::TestWithParam<PanelCase> {};

TEST_P(PanelExamples, ShowTheirGains) {
  const PanelCase& c = GetParam();
  auto shown = texts(panelAnalysis(stateOf(c.character, c.setup, c.rerunAttacks)));
  // operator[] yields an empty text for a step the panel lacks, so a missing step fails instead of
  // being skipped.
  for (const auto& [step, text] : c.expected) EXPECT_EQ(shown[step], text) << step;
}

// Each setup runs after the rebuild; the EM cases show the melt multiplier the EM rows measure
// gaining less when witch4On adds its own share or EM is already held: +18.5 % from 0, +16.1 %
// with witch4On, +10.6 % from 200.
const PanelCase kPanelCases[] = {
    {"GanyuAtkWithoutQuills",
     "ganyu",
     [](MyHomePageState& s) {
       // Ten percent of the 1000 base is 100 more ATK on 2000, +5.0 %, and 5.8 percent is 58 on
       // 2000, +2.9 %.
       noShenhe(s);
       s.basicatk = 1000;
       s.allatk = 2000;
     },
     {{"ATK+10%", "DMG+5.0%"}, {"ATK+5.8%", "DMG+2.9%"}},
     true},
    {"GanyuEmWithoutWitch",
     "ganyu",
     [](MyHomePageState& s) { s.allEM = 0, s.witch4On = false; },
     {{"EM+100", "DMG+18.5%"}, {"EM+23", "DMG+4.5%"}}},
    {"GanyuEmWithWitch",
     "ganyu",
     [](MyHomePageState& s) { s.allEM = 0, s.witch4On = true; },
     {{"EM+100", "DMG+16.1%"}, {"EM+23", "DMG+3.9%"}}},
    {"GanyuEm200",
     "ganyu",
     [](MyHomePageState& s) { s.allEM = 200, s.witch4On = false; },
     {{"EM+100", "DMG+10.6%"}, {"EM+23", "DMG+2.6%"}}},
    {"GanyuEm200WithWitch",
     "ganyu",
     [](MyHomePageState& s) { s.allEM = 200, s.witch4On = true; },
     {{"EM+100", "DMG+9.5%"}, {"EM+23", "DMG+2.3%"}}},
    {"GanyuBonusEqualSums",
     "ganyu",
     [](MyHomePageState& s) {
       // Arrow and bloom share the same sum of 50 here, so the step is simply 1.6 over 1.5, +6.7
       // %.
       s.shenheepressOn = true;
       s.bonusCryoDMGpercent = 50;
       s.bonusChargedATKDMGpercent = 0;
       s.bloomBonusChargedATKDMGpercent = 0;
       s.bonusDMGpercent = 0;
     },
     {{"Damage Bonus+10%", "DMG+6.7%"}},
     true},
    // Arrow and bloom with different sums: the pass's hit rule gives the target's damage.
    {"GanyuBonusDifferentSums",
     "ganyu",
     [](MyHomePageState& s) {
       // The arrow's 128 × 1.5 = 192 gains 1/15 and the bloom's 217.6 × 2.0 = 435.2 gains 1/20;
       // 12.8 + 21.76 over 627.2 is +5.5 %.
       noShenhe(s);
       s.allatk = 2000;
       s.frostflakedmgpercent = 128;
       s.frostflakebloomdmgpercent = 217.6;
       s.bonusCryoDMGpercent = 50;
       s.bonusChargedATKDMGpercent = 0;
       s.bloomBonusChargedATKDMGpercent = 50;
       s.bonusDMGpercent = 0;
       computeHit(
           s,
           {.out = QM_HIT(frostflake), .percent = 128, .stat = 2000, .element = Element::Cryo, .bonus = 50});
       computeHit(s, {.out = QM_HIT(frostflakebloom),
                      .percent = 217.6,
                      .stat = 2000,
                      .element = Element::Cryo,
                      .bonus = 100});
       // The target is the sum of the two hits just computed, so it carries their separate
       // bonuses.
       s.frostflakealldmgexp = s.frostflakebloomdmgexp + s.frostflakedmgexp;
     },
     {{"Damage Bonus+10%", "DMG+5.5%"}}},
    {"YoimiyaAtk",
     "yoimiya",
     [](MyHomePageState& s) {
       // With echo4On and yunjinqOn off the ATK row is the plain ratio, 100 and 58 more ATK on
       // 2000.
       s.echo4On = false;
       s.yunjinqOn = false;
       s.basicatk = 1000;
       s.allatk = 2000;
     },
     {{"ATK+10%", "DMG+5.0%"}, {"ATK+5.8%", "DMG+2.9%"}},
     true},
    {"AyakaAtk",
     "ayaka",
     [](MyHomePageState& s) {
       noShenhe(s);
       s.basicatk = 1000;
       s.allatk = 2000;
     },
     {{"ATK+10%", "DMG+5.0%"}, {"ATK+5.8%", "DMG+2.9%"}},
     true},
    {"AyakaCritWithBurstRate",
     "ayaka",
     [](MyHomePageState& s) {
       // The burst rate 6 joins the 80 for a rate of 86: the factor 1.86 becomes 1.96 with ten
       // more rate, +5.4 %, and 1.946 with ten more damage, +4.6 %.
       s.allCR = 80;
       s.burstCR = 6;
       s.allCD = 100;
     },
     {{"Crit Rate+10%", "DMG+5.4%"},
      {"Crit Rate+3.9%", "DMG+2.1%"},
      {"Crit Damage+10%", "DMG+4.6%"},
      {"Crit Damage+7.8%", "DMG+3.6%"}}},
    {"AyakaEm",
     "ayaka",
     [](MyHomePageState& s) { s.allEM = 0, s.witch4On = false; },
     {{"EM+100", "DMG+18.5%"}, {"EM+23", "DMG+4.5%"}}},
    {"AyakaEmWithWitch",
     "ayaka",
     [](MyHomePageState& s) { s.allEM = 0, s.witch4On = true; },
     {{"EM+100", "DMG+16.1%"}}},
    {"RaidenErPassiveOnly",
     "raiden",
     [](MyHomePageState& s) { raidenEr(s, 200, false, false); },
     {{"Energy Recharge+10%", "DMG+2.7%"}, {"Energy Recharge+6.5%", "DMG+1.7%"}}},
    {"RaidenErBoth",
     "raiden",
     [](MyHomePageState& s) {
       // Both steps multiply: ten ER gives 28 more ATK on 2000 through engulfing, +1.4 %, and 6.5
       // bonus points on a sum of 180, +3.6 %, together +5.1 %.
       raidenEr(s, 250, true, true);
       s.bonusElectroDMGpercent = 80;
     },
     {{"Energy Recharge+10%", "DMG+5.1%"}, {"Energy Recharge+6.5%", "DMG+3.3%"}}},
    // Engulfing at refinement 1 caps at 80 %: from 376 the large step reaches it and adds no ATK.
    {"RaidenEngulfingBelowCap",
     "raiden",
     [](MyHomePageState& s) { raidenEr(s, 375, true, false); },
     {{"Energy Recharge+10%", "DMG+4.1%"}}},
    {"RaidenEngulfingAtCap",
     "raiden",
     [](MyHomePageState& s) { raidenEr(s, 376, true, false); },
     {{"Energy Recharge+10%", "DMG+2.7%"}}},
    // The tsuba bonus caps at 75: the step counts in full below it and not at all from it.
    {"RaidenTsubaBelowCap",
     "raiden",
     [](MyHomePageState& s) { raidenEr(s, 289.9, false, true); },
     {{"Energy Recharge+10%", "DMG+4.3%"}, {"Energy Recharge+6.5%", "DMG+2.8%"}}},
    {"RaidenTsubaLargeAtCap",
     "raiden",
     [](MyHomePageState& s) { raidenEr(s, 290, false, true); },
     {{"Energy Recharge+10%", "DMG+2.7%"}, {"Energy Recharge+6.5%", "DMG+2.8%"}}},
    {"RaidenTsubaRollAtCap",
     "raiden",
     [](MyHomePageState& s) { raidenEr(s, 293.5, false, true); },
     {{"Energy Recharge+6.5%", "DMG+1.7%"}}},
    {"RaidenAtkRatio",
     "raiden",
     [](MyHomePageState& s) {
       s.basicatk = 1000;
       s.allatk = 2000;
     },
     {{"ATK+10%", "DMG+5.0%"}, {"ATK+5.8%", "DMG+2.9%"}}},
    {"EulaBonusWithC4",
     "eula",
     [](MyHomePageState& s) {
       // The C4 bonus enters the sum the step is measured against, so ten points show +5.5 %, less
       // than the 6.3 % that the 158.3 of these fields alone would give.
       s.eulac4On = true;
       s.bonusPhysicalDMGpercent = 58.3;
       s.bonusDMGpercent = 0;
       s.bonusBurstDMGpercent = 0;
     },
     {{"Damage Bonus+10%", "DMG+5.5%"}}},
    // Lightfall Sword's damage counts no burst crit rate, so neither does its panel.
    {"EulaCritWithoutBurstRate",
     "eula",
     [](MyHomePageState& s) {
       // Rate 50 and damage 100 give +6.7 % for ten more rate, as with no burst rate at all;
       // counting the 6 would have given a smaller gain.
       s.allCR = 50;
       s.burstCR = 6;
       s.allCD = 100;
     },
     {{"Crit Rate+10%", "DMG+6.7%"}, {"Crit Rate+3.9%", "DMG+2.6%"}}},
    {"HutaoEm",
     "hutao",
     [](MyHomePageState& s) { s.allEM = 0, s.witch4On = false; },
     {{"EM+100", "DMG+18.5%"}, {"EM+23", "DMG+4.5%"}}},
    {"HutaoEmWithWitch",
     "hutao",
     [](MyHomePageState& s) { s.allEM = 0, s.witch4On = true; },
     {{"EM+100", "DMG+16.1%"}, {"EM+23", "DMG+3.9%"}}},
    {"HutaoHpHomaParamita",
     "hutao",
     [](MyHomePageState& s) {
       // With paramita on, the same 1000 HP shows +3.5 %, about 70 more ATK on 2000, against the 8
       // that homa alone gives.
       hutaoHp(s);
       s.paramitaOn = true;
       s.lowhpOn = false;
     },
     {{"HP+10%", "DMG+3.5%"}, {"HP+5.8%", "DMG+2.0%"}}},
    {"HutaoHpHomaParamitaLowHp",
     "hutao",
     [](MyHomePageState& s) {
       hutaoHp(s);
       s.paramitaOn = true;
       s.lowhpOn = true;
     },
     {{"HP+10%", "DMG+4.0%"}, {"HP+5.8%", "DMG+2.3%"}}},
    {"HutaoHpHoma",
     "hutao",
     [](MyHomePageState& s) {
       // Homa alone: +0.4 % is 8 more ATK on 2000 for 1000 more HP.
       hutaoHp(s);
       s.paramitaOn = false;
       s.lowhpOn = false;
     },
     {{"HP+10%", "DMG+0.4%"}, {"HP+5.8%", "DMG+0.2%"}}},
    {"HutaoHpHomaLowHp",
     "hutao",
     [](MyHomePageState& s) {
       // With low HP the same 1000 HP shows +0.9 %, 18 more ATK on 2000.
       hutaoHp(s);
       s.paramitaOn = false;
       s.lowhpOn = true;
     },
     {{"HP+10%", "DMG+0.9%"}, {"HP+5.8%", "DMG+0.5%"}}},
    {"HutaoHpNothingDrawsOnIt",
     "hutao",
     [](MyHomePageState& s) {
       // With dragonsbane and paramita off nothing turns HP into ATK, so both HP steps show 0.0 %
       // even with low HP on.
       s.weapon = "dragonsbane";
       s.paramitaOn = false;
       s.lowhpOn = true;
       s.allatk = 2000;
     },
     {{"HP+10%", "DMG+0.0%"}, {"HP+5.8%", "DMG+0.0%"}}},
    // Paramita moves the bonus and the resistance to Pyro.
    {"HutaoParamitaElement",
     "hutao",
     [](MyHomePageState& s) {
       // Physical is set apart (bonus 0 and resistance 10 would show +10.0 % and +11.1 %), so the
       // expected +5.0 % and +26.0 % can only come from Pyro's 100 and 80.
       s.paramitaOn = true;
       s.bonusPyroDMGpercent = 100;
       s.bonusPhysicalDMGpercent = 0;
       s.bonusChargedATKDMGpercent = 0;
       s.bonusDMGpercent = 0;
       s.enemyPyroresv = 80;
       s.enemyPhysicalresv = 10;
     },
     {{"Damage Bonus+10%", "DMG+5.0%"}, {"RES debuff+10%", "DMG+26.0%"}}},
    {"XiaoBurstElement",
     "xiao",
     [](MyHomePageState& s) {
       // As with hutao, the physical values would give +10.0 % and +11.1 %; the expected texts
       // come from Anemo's bonus of 100 and resistance of 5.
       s.xiaoburstOn = true;
       s.bonusAnemoDMGpercent = 100;
       s.bonusPhysicalDMGpercent = 0;
       s.bonusPlungeATKDMGpercent = 0;
       s.bonusDMGpercent = 0;
       s.enemyAnemoresv = 5;
       s.enemyPhysicalresv = 10;
     },
     {{"Damage Bonus+10%", "DMG+5.0%"}, {"RES debuff+10%", "DMG+7.9%"}}},
    {"YaeEmWithoutBonus",
     "yae",
     [](MyHomePageState& s) {
       // With every bonus zeroed the texts fit 0.15 bonus points per EM: 100 EM is 15 points on a
       // sum of 100, +15.0 %, and 23 EM is 3.45 points, +3.5 %.
       s.bonusElectroDMGpercent = 0;
       s.bonusSkillDMGpercent = 0;
       s.bonusDMGpercent = 0;
     },
     {{"EM+100", "DMG+15.0%"}, {"EM+23", "DMG+3.5%"}}},
    // Sesshou Sakura's damage counts no burst crit rate, so neither does its panel.
    {"YaeCritWithoutBurstRate",
     "yae",
     [](MyHomePageState& s) {
       s.allCR = 50;
       s.burstCR = 6;
       s.allCD = 100;
     },
     {{"Crit Rate+10%", "DMG+6.7%"}, {"Crit Damage+10%", "DMG+3.3%"}}},
    {"IttoAtkOnly",
     "itto",
     [](MyHomePageState& s) {
       // Without crimson oni and with whiteblind the slash draws on ATK alone: 76.9 more ATK on
       // 1200 is +6.4 %, 44.6 is +3.7 %, and DEF gains nothing.
       ittoBase(s);
       s.crimsononiOn = false;
       s.weapon = "whiteblind";
     },
     {{"ATK+10%", "DMG+6.4%"}, {"ATK+5.8%", "DMG+3.7%"}, {"DEF+10%", "DMG+0.0%"}, {"DEF+7.3%", "DMG+0.0%"}}},
    {"IttoOniRedhorn1",
     "itto",
     ittoBase,
     {{"ATK+10%", "DMG+3.4%"}, {"ATK+5.8%", "DMG+2.0%"}, {"DEF+10%", "DMG+1.8%"}, {"DEF+7.3%", "DMG+1.3%"}}},
    {"IttoRedhorn5",
     "itto",
     [](MyHomePageState& s) {
       ittoBase(s);
       s.crimsononiOn = false;
       s.weaponref = 5;
     },
     {{"ATK+10%", "DMG+3.3%"}, {"ATK+5.8%", "DMG+1.9%"}, {"DEF+10%", "DMG+1.8%"}, {"DEF+7.3%", "DMG+1.3%"}}},
    {"IttoRoyalDescent",
     "itto",
     [](MyHomePageState& s) {
       // allatk is raised by the ATK that royal descent draws from DEF, 103.68 % of 2500, so the
       // total matches the switched-on state.
       ittoBase(s);
       s.royaldescentOn = true;
       s.royaldescentbeholdittotheevildef2atkpercent = 103.68;
       s.allatk = 1200 + 103.68 / 100 * 2500;
     },
     {{"ATK+10%", "DMG+1.6%"}, {"ATK+5.8%", "DMG+0.9%"}, {"DEF+10%", "DMG+2.9%"}, {"DEF+7.3%", "DMG+2.1%"}}},
    {"IttoTalent100",
     "itto",
     [](MyHomePageState& s) {
       // Only the talent percent changes from IttoOniRedhorn1, and the ATK steps fall from 3.4 %
       // and 2.0 % to 2.5 % and 1.5 %.
       ittoBase(s);
       s.aratakikesagiricomboslashdmgpercent = 100;
     },
     {{"ATK+10%", "DMG+2.5%"}, {"ATK+5.8%", "DMG+1.5%"}}},
    // The sixth constellation's 70 crit damage belong to the slash and count in its factor.
    {"IttoC6CritDamage",
     "itto",
     [](MyHomePageState& s) {
       // The 30 set here plus the 70 of the sixth constellation make the 100 of the 50/100 crit
       // case, hence its +6.7 % and +3.3 %.
       s.ittoc6On = true;
       s.allCR = 50;
       s.allCD = 30;
     },
     {{"Crit Rate+10%", "DMG+6.7%"}, {"Crit Damage+10%", "DMG+3.3%"}}},
    {"IttoRoyalDescentElement",
     "itto",
     [](MyHomePageState& s) {
       // The physical values again would show +10.0 % and +11.1 %; the expected +5.0 % and +10.0 %
       // come from Geo's 100 and 85.
       s.royaldescentOn = true;
       s.bonusGeoDMGpercent = 100;
       s.bonusPhysicalDMGpercent = 0;
       s.bonusChargedATKDMGpercent = 0;
       s.bonusDMGpercent = 0;
       s.enemyGeoresv = 85;
       s.enemyPhysicalresv = 10;
     },
     {{"Damage Bonus+10%", "DMG+5.0%"}, {"RES debuff+10%", "DMG+10.0%"}}},
    {"Ayato",
     "ayato",
     ayatoBase,
     {{"ATK+10%", "DMG+3.3%"}, {"ATK+5.8%", "DMG+1.9%"}, {"HP+10%", "DMG+1.9%"}, {"HP+5.8%", "DMG+1.1%"}}},
    {"AyatoWithoutStacks",
     "ayato",
     [](MyHomePageState& s) {
       // With no stacks the HP term is gone: 90 more ATK on 2000 is +4.5 %, and HP gains nothing.
       ayatoBase(s);
       s.namisenstack = 0;
     },
     {{"ATK+10%", "DMG+4.5%"}, {"ATK+5.8%", "DMG+2.6%"}, {"HP+10%", "DMG+0.0%"}, {"HP+5.8%", "DMG+0.0%"}}},
    // The echo share of ATK grows with the ATK step as well.
    {"AyatoEcho",
     "ayato",
     [](MyHomePageState& s) {
       ayatoBase(s);
       s.echo4On = true;
     },
     {{"ATK+10%", "DMG+3.5%"}, {"ATK+5.8%", "DMG+2.0%"}, {"HP+10%", "DMG+1.6%"}, {"HP+5.8%", "DMG+0.9%"}}},
    {"AyatoYunjin",
     "ayato",
     [](MyHomePageState& s) {
       // Yun Jin's inputs add a term that is neither ATK nor HP, so both rows fall from the Ayato
       // case, ATK from +3.3 % to +2.4 %.
       ayatoBase(s);
       s.yunjinqOn = true;
       s.yunjindef = 2000;
       s.yunjinqlv = 8;       // 51.46
       s.yunjinpartynum = 3;  // 7.5
     },
     {{"ATK+10%", "DMG+2.4%"}, {"ATK+5.8%", "DMG+1.4%"}, {"HP+10%", "DMG+1.4%"}, {"HP+5.8%", "DMG+0.8%"}}},
    {"AyatoBonus",
     "ayato",
     [](MyHomePageState& s) {
       // With C1 off and every bonus zeroed, ten points on a sum of 0 give 1.1 over 1.0, +10.0 %.
       s.ayatoc1On = false;
       s.bonusHydroDMGpercent = 0;
       s.bonusNormalATKDMGpercent = 0;
       s.bonusDMGpercent = 0;
     },
     {{"Damage Bonus+10%", "DMG+10.0%"}}},
    {"AyatoBonusC1",
     "ayato",
     [](MyHomePageState& s) {
       // C1 adds to the sum: +7.1 % fits ten points on 40, 1.5 over 1.4.
       s.ayatoc1On = true;
       s.bonusHydroDMGpercent = 0;
       s.bonusNormalATKDMGpercent = 0;
       s.bonusDMGpercent = 0;
     },
     {{"Damage Bonus+10%", "DMG+7.1%"}}},
};

// Each instance is named from the case's name, not from its character, since several cases share
// one.
INSTANTIATE_TEST_SUITE_P(Panels, PanelExamples, testing::ValuesIn(kPanelCases),
                         [](const auto& info) { return testsupport::gtestName(info.param.name); });

}  // namespace
}  // namespace qm
