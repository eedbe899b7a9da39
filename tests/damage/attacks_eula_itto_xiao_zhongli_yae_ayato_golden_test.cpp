// Whole-pass golden builds for eula, itto, xiao, zhongli, yae and ayato: a build a person
// can follow from the tables, worked out by hand.
//
// Every build: character level 90 against a level-90 enemy of type 1 (10 % resistance to
// everything, so R = 0.9) without DEF reduction, so D = 190 / 380 = 0.5; all talents at
// level 10; a "Custom" weapon of the character's type (base ATK 0, no sub-stat, no
// passive); five-star level-20 artifacts with every sub-stat off: flower 4780 HP, plume
// 311 ATK, ATK% sands 46.6, an elemental goblet 46.6 (or physical 58.3), CRIT DMG circlet
// 62.2; four-piece gladiator (18 % ATK, and 35 % normal-attack DMG for non-catalyst users).

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "damage/hit.h"
#include "damage/pass.h"
#include "state/sets.h"
#include "state/weapons.h"

namespace qm {
namespace {

constexpr Real kDR = 0.5 * 0.9;  // D x R for every hit that ignores no DEF

MyHomePageState build(Int themeId, const char* customWeapon, Int gobletCategory) {
  MyHomePageState s;
  rebuild(s, themeId);
  s.level = 90;
  s.enemylv = 90;
  s.normalatklv = s.eskilllv = s.eburstlv = 10;
  weaponstatcontrol(s, customWeapon);
  artifactstatcontrol(s, "A", "gladiator");
  artifactstatcontrol(s, "B", "gladiator");
  s.artifact3mainstatcat = 2;  // ATK%
  s.artifact4mainstatcat = gobletCategory;
  s.artifact5mainstatcat = 6;  // CRIT DMG
  return s;
}

// c = nc (1 + CD/100) and exp = nc (1 + CD/100 x CR/100) for a hit without the echo addition.
void expectHit(const MyHomePageState& s, HitOutputs out, Real nc, Real cd, Real cr, const char* what) {
  EXPECT_NEAR(s.*out.nc, nc, nc * 1e-9) << what << " nc";
  EXPECT_NEAR(s.*out.c, nc * (1 + cd / 100), nc * 1e-9) << what << " c";
  EXPECT_NEAR(s.*out.exp, nc * (1 + cd / 100 * cr / 100), nc * 1e-9) << what << " exp";
}

TEST(AttacksEulaIttoXiaoZhongliYaeAyatoGolden, Eula) {
  MyHomePageState s = build(5, "claymore", 5);  // physical goblet
  s.glacialstack = 10;
  recalculate(s);
  const Real atk = 342 * (1 + 0.466 + 0.18) + 311;  // 873.932
  const Real cd = 88.4 + 62.2, cr = 5;
  EXPECT_NEAR(s.allatk, atk, 1e-9);
  // Lightfall Sword with 10 stacks: 725.56 % + 10 x 148.24 %, physical 58.3 %.
  expectHit(s, QM_HIT(lightfallsword), atk * (7.2556 + 10 * 1.4824) * 1.583 * kDR, cd, cr, "lightfallsword");
  // Icetide Vortex (press) 263.52 %, no cryo bonus with a physical goblet.
  expectHit(s, QM_HIT(icetidevortexpress), atk * 2.6352 * 1.0 * kDR, cd, cr, "icetidevortexpress");
  // Roiling rime: half the sword's 725.56 %, no stacks.
  expectHit(s, QM_HIT(roilingrime), atk * 7.2556 / 2 * 1.583 * kDR, cd, cr, "roilingrime");
}

TEST(AttacksEulaIttoXiaoZhongliYaeAyatoGolden, Itto) {
  MyHomePageState s = build(6, "claymore", 11);  // geo goblet
  s.crimsononiOn = true;
  s.ittoc6On = true;
  recalculate(s);
  const Real atk = 227 * (1 + 0.466 + 0.18) + 311;  // 684.642
  const Real def = 959;
  const Real cd = 50 + 62.2, cr = 24.2;
  // Hit 1 156.62 %, physical, gladiator's 35 % normal-attack bonus.
  expectHit(s, QM_HIT(ittohit1), atk * 1.5662 * 1.35 * kDR, cd, cr, "ittohit1");
  // Masatsu Zetsugi 552.96 %, geo 46.6 %.
  expectHit(s, QM_HIT(masatsuzetsugiakaushiburst), atk * 5.5296 * 1.466 * kDR, cd, cr, "skill");
  // Combo slash 180.2 % plus Crimson Oni's 35 % DEF; the sixth constellation adds 70 % crit damage.
  expectHit(s, QM_HIT(aratakikesagiricomboslash), (atk * 1.802 + 0.35 * def) * 1.0 * kDR, cd + 70, cr,
            "combo slash");
}

TEST(AttacksEulaIttoXiaoZhongliYaeAyatoGolden, Xiao) {
  MyHomePageState s = build(7, "polearm", 10);  // anemo goblet
  recalculate(s);
  const Real atk = 349 * (1 + 0.466 + 0.18) + 311;  // 885.454
  const Real cd = 50 + 62.2, cr = 24.2;
  // Hit 1 49.14 %, physical, 35 % normal-attack bonus.
  expectHit(s, QM_HIT(xiaohit1), atk * 0.4914 * 1.35 * kDR, cd, cr, "physical hit 1");
  // Lemniscatic Wind Cycling 455.04 %, anemo 46.6 %.
  expectHit(s, QM_HIT(lemniscaticwindcycling), atk * 4.5504 * 1.466 * kDR, cd, cr, "skill");

  // Under his burst hit 1 is anemo and gains Bane of All Evil's 95.2 % and the 25 % all-DMG bonus.
  s.xiaoburstOn = true;
  recalculate(s);
  expectHit(s, QM_HIT(xiaohit1), atk * 0.4914 * (1 + (46.6 + 35 + 95.2 + 25) / 100) * kDR, cd, cr,
            "anemo hit 1");
}

TEST(AttacksEulaIttoXiaoZhongliYaeAyatoGolden, Zhongli) {
  MyHomePageState s = build(8, "polearm", 11);  // geo goblet
  recalculate(s);
  const Real atk = 251 * (1 + 0.466 + 0.18) + 311;  // 724.146
  const Real hp = 14695 + 4780;                     // 19475
  const Real geo = 1 + (28.8 + 46.6) / 100;         // ascension 28.8 % and the goblet
  const Real cd = 50 + 62.2, cr = 5;
  // Stone Stele (press) 28.8 % ATK plus 1.9 % HP.
  expectHit(s, QM_HIT(stonestelepress), (atk * 0.288 + hp * 0.019) * geo * kDR, cd, cr, "skill");
  // Planet Befall 899.72 % ATK plus 33 % HP.
  expectHit(s, QM_HIT(planetbefall), (atk * 8.9972 + hp * 0.33) * geo * kDR, cd, cr, "burst");
  // Jade Shield: 2712 plus 23.04 % HP, no shield strength, times 1.5.
  EXPECT_NEAR(s.jadeshieldabsorption, (2712 + 0.2304 * hp) * 1.5, 1e-9 * 10000);
}

TEST(AttacksEulaIttoXiaoZhongliYaeAyatoGolden, Yae) {
  MyHomePageState s = build(9, "catalyst", 9);  // electro goblet
  s.yaec6On = true;
  recalculate(s);
  const Real atk = 340 * (1 + 0.466 + 0.18) + 311;  // 870.64
  const Real cd = 50 + 62.2, cr = 24.2;
  // Hit 1 71.39 %, electro 46.6 %; a catalyst gets no gladiator normal-attack bonus.
  expectHit(s, QM_HIT(yaehit1), atk * 0.7139 * 1.466 * kDR, cd, cr, "hit 1");
  // Tenko Thunderbolt 600.87 %.
  expectHit(s, QM_HIT(tenkothunderbolt), atk * 6.0087 * 1.466 * kDR, cd, cr, "burst");
  // Sesshou Sakura level 1 109.21 %, ignoring 60 % DEF: D = 190 / (190 x 0.4 + 190).
  expectHit(s, QM_HIT(sesshousakura), atk * 1.0921 * 1.466 * (190 / 266.0) * 0.9, cd, cr, "skill");
}

TEST(AttacksEulaIttoXiaoZhongliYaeAyatoGolden, Ayato) {
  MyHomePageState s = build(10, "sword", 7);  // hydro goblet
  recalculate(s);
  const Real atk = 299 * (1 + 0.466 + 0.18) + 311;  // 803.154
  const Real hp = 13715 + 4780;                     // 18495
  const Real strike = 1 + (46.6 + 35) / 100;        // hydro and gladiator's normal-attack bonus
  const Real cd = 88.4 + 62.2, cr = 5;
  // Shunsuiken hit 1 104.55 % plus Namisen: 4 stacks of 1.11 % HP.
  expectHit(s, QM_HIT(shunsuikenhit1), (atk * 1.0455 + hp * 1.11 * 4 / 100) * strike * kDR, cd, cr, "strike");
  // Bloomwater Blade 119.62 %, hydro 46.6 %.
  expectHit(s, QM_HIT(bloomwaterblade), atk * 1.1962 * 1.466 * kDR, cd, cr, "burst");
  // The extra strike: 450 % ATK without Namisen.
  expectHit(s, QM_HIT(shunsuikenextra), atk * 4.5 * strike * kDR, cd, cr, "extra strike");
}

}  // namespace
}  // namespace qm
