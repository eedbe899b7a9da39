// The own attacks of eula, itto, xiao, zhongli, yae and ayato. Each block runs only
// while its character is current; the other characters' fields keep their last values,
// so a toggle of one character can never move another one's numbers.

#include <string>

#include "damage/hit.h"
#include "damage/steps.h"

namespace qm::steps {
namespace {

using enum Element;

// Gathers Eula's six hits into one table and hands it to computeRows. The three Cryo skill rows
// and the Cryo burst row carry the kShenhe flats; the two Physical rows carry none and use the
// sword bonus instead.
void eula(MyHomePageState& s) {
  // The ATK total is the stat of every row here, so a change to allatk moves all six results.
  const Real atk = s.allatk;
  const Real all = s.bonusDMGpercent;
  // Bonus sums are plain additions of percentages: with 46.6 Cryo, 20 skill and 15 all-DMG bonus,
  // cryoSkill is 81.6.
  const Real cryoSkill = s.bonusCryoDMGpercent + s.bonusSkillDMGpercent + all;
  // Same as cryoSkill with the burst bonus in place of the skill bonus; only glacialillumination
  // uses it.
  const Real cryoBurst = s.bonusCryoDMGpercent + all + s.bonusBurstDMGpercent;
  // The fourth constellation strengthens the physical sword hits only.
  const Real sword = s.bonusPhysicalDMGpercent + all + s.bonusBurstDMGpercent + (s.eulac4On ? 25.0 : 0.0);
  // The rime takes half the sword's base and none of the stacks.
  const Real rimePercent = s.lightfallswordbasedmgpercent / 2.0;
  // Base plus a per-stack share times glacialstack; with base 367, 75 per stack and 10 stacks this
  // gives 367 + 750 = 1117. The stack count is converted to Real before the product.
  const Real swordPercent =
      s.lightfallswordbasedmgpercent + s.lighyfallswordperstackdmgpercent * static_cast<Real>(s.glacialstack);

  // clang-format off
  const Hit rows[] = {
    {.out = QM_HIT(icetidevortexpress),  .percent = s.icetidevortexpressdmgpercent,  .stat = atk, .element = Cryo,     .bonus = cryoSkill, .flats = kShenhe},
    {.out = QM_HIT(icetidevortexhold),   .percent = s.icetidevortexholddmgpercent,   .stat = atk, .element = Cryo,     .bonus = cryoSkill, .flats = kShenhe},
    {.out = QM_HIT(icewhirlbrand),       .percent = s.icewhirlbranddmgpercent,       .stat = atk, .element = Cryo,     .bonus = cryoSkill, .flats = kShenhe},
    {.out = QM_HIT(roilingrime),         .percent = rimePercent,                     .stat = atk, .element = Physical, .bonus = sword},
    {.out = QM_HIT(glacialillumination), .percent = s.glacialilluminationdmgpercent, .stat = atk, .element = Cryo,     .bonus = cryoBurst, .flats = kShenhe},
    {.out = QM_HIT(lightfallsword),      .percent = swordPercent,                    .stat = atk, .element = Physical, .bonus = sword},
  };
  // clang-format on
  computeRows(s, rows);
}

// Computes Itto's hits in two passes: first the four normal hits and three plunges, then the three
// slashes and the masatsuzetsugiakaushiburst row. Royal Descent also raises ATK through the
// royaldescentOn row of the ATK total, which reads alldef and counts only with Itto on screen.
void itto(MyHomePageState& s) {
  const Real atk = s.allatk;
  const Real all = s.bonusDMGpercent;
  // Royal Descent turns his normal, charged and plunging attacks geo, bonus and resistance alike.
  const Element arm = s.royaldescentOn ? Geo : Physical;
  // Each of normal, plunge and charged below starts from armBonus, so the one toggle moves all
  // three sums together.
  const Real armBonus = s.royaldescentOn ? s.bonusGeoDMGpercent : s.bonusPhysicalDMGpercent;
  const Real normal = armBonus + s.bonusNormalATKDMGpercent + all;
  const Real plunge = armBonus + all + s.bonusPlungeATKDMGpercent;
  const Real charged = armBonus + s.bonusChargedATKDMGpercent + all;
  // Used only by masatsuzetsugiakaushiburst, which stays Geo whatever Royal Descent says.
  const Real skill = s.bonusGeoDMGpercent + s.bonusSkillDMGpercent + all;
  // Thirty-five percent of the DEF total as flat damage, e.g. 0.35 × 2000 = 700; zero while the
  // toggle is off.
  const Real crimsonOni = s.crimsononiOn ? 0.35 * s.alldef : 0.0;
  // 70 with the toggle, otherwise 0, passed as extraCritDamage to all three slashes.
  const Real slashCD = s.ittoc6On ? 70.0 : 0.0;
  // Bitwise OR of three flat flags; only the four normal hits carry it, the plunges carry no flats
  // and the slashes only kRedhorn.
  constexpr unsigned kHitFlats = kEcho | kRedhorn | kYunjin;

  // clang-format off
  const Hit hits[] = {
    {.out = QM_HIT(ittohit1),    .percent = s.hit1dmgpercent,    .stat = atk, .element = arm, .bonus = normal, .flats = kHitFlats},
    {.out = QM_HIT(ittohit2),    .percent = s.hit2dmgpercent,    .stat = atk, .element = arm, .bonus = normal, .flats = kHitFlats},
    {.out = QM_HIT(ittohit3),    .percent = s.hit3dmgpercent,    .stat = atk, .element = arm, .bonus = normal, .flats = kHitFlats},
    {.out = QM_HIT(ittohit4),    .percent = s.hit4dmgpercent,    .stat = atk, .element = arm, .bonus = normal, .flats = kHitFlats},
    {.out = QM_HIT(ittoplunge),  .percent = s.plungedmgpercent,  .stat = atk, .element = arm, .bonus = plunge},
    {.out = QM_HIT(ittolplunge), .percent = s.lplungedmgpercent, .stat = atk, .element = arm, .bonus = plunge},
    {.out = QM_HIT(ittohplunge), .percent = s.hplungedmgpercent, .stat = atk, .element = arm, .bonus = plunge},
  };
  // clang-format on
  computeRows(s, hits);

  // Crimson Oni's share of DEF joins the two Kesagiri slashes only; the sixth constellation's crit
  // damage joins all three slashes.
  // clang-format off
  const Hit slashes[] = {
    {.out = QM_HIT(aratakikesagiricomboslash),  .percent = s.aratakikesagiricomboslashdmgpercent,  .stat = atk,
     .element = arm, .bonus = charged, .flats = kRedhorn, .extraFlat = crimsonOni, .extraCritDamage = slashCD},
    {.out = QM_HIT(aratakikesagirifinalslash),  .percent = s.aratakikesagirifinalslashdmgpercent,  .stat = atk,
     .element = arm, .bonus = charged, .flats = kRedhorn, .extraFlat = crimsonOni, .extraCritDamage = slashCD},
    {.out = QM_HIT(saichimonjislash),           .percent = s.saichimonjislashdmgpercent,           .stat = atk,
     .element = arm, .bonus = charged, .flats = kRedhorn,                          .extraCritDamage = slashCD},
    {.out = QM_HIT(masatsuzetsugiakaushiburst), .percent = s.masatsuzetsugiakaushiburstdmgpercent, .stat = atk,
     .element = Geo, .bonus = skill},
  };
  // clang-format on
  computeRows(s, slashes);
}

// Computes Xiao's eleven rows in one pass. With his burst on and Xiao on screen, the bonus tables
// also add baneofallevilbonusdmgpercent to the normal, charged and plunge sums and
// conquerorpercent to the all-DMG sum; the skill sum gets dissolutionpercent whenever he is on
// screen.
void xiao(MyHomePageState& s) {
  const Real atk = s.allatk;
  const Real all = s.bonusDMGpercent;
  // His burst turns the normal, charged and plunging attacks anemo.
  const Element arm = s.xiaoburstOn ? Anemo : Physical;
  // Switching the element also switches which element sum is added, so the Physical bonus never
  // reaches the Anemo hits.
  const Real armBonus = s.xiaoburstOn ? s.bonusAnemoDMGpercent : s.bonusPhysicalDMGpercent;
  const Real normal = armBonus + s.bonusNormalATKDMGpercent + all;
  const Real charged = armBonus + s.bonusChargedATKDMGpercent + all;
  const Real plunge = armBonus + all + s.bonusPlungeATKDMGpercent;
  // Used only by lemniscaticwindcycling, which is Anemo with or without the burst.
  const Real skill = s.bonusAnemoDMGpercent + s.bonusSkillDMGpercent + all;
  // Only the six normal hits carry these flats; the charged attack and the plunges carry none.
  constexpr unsigned kHitFlats = kEcho | kYunjin;

  // clang-format off
  const Hit rows[] = {
    {.out = QM_HIT(xiaohit1),               .percent = s.hit1dmgpercent,                   .stat = atk, .element = arm,   .bonus = normal,  .flats = kHitFlats},
    {.out = QM_HIT(xiaohit2),               .percent = s.hit2dmgpercent,                   .stat = atk, .element = arm,   .bonus = normal,  .flats = kHitFlats},
    {.out = QM_HIT(xiaohit3),               .percent = s.hit3dmgpercent,                   .stat = atk, .element = arm,   .bonus = normal,  .flats = kHitFlats},
    {.out = QM_HIT(xiaohit4),               .percent = s.hit4dmgpercent,                   .stat = atk, .element = arm,   .bonus = normal,  .flats = kHitFlats},
    {.out = QM_HIT(xiaohit5),               .percent = s.hit5dmgpercent,                   .stat = atk, .element = arm,   .bonus = normal,  .flats = kHitFlats},
    {.out = QM_HIT(xiaohit6),               .percent = s.hit6dmgpercent,                   .stat = atk, .element = arm,   .bonus = normal,  .flats = kHitFlats},
    {.out = QM_HIT(xiaochargedatk),         .percent = s.chargedattackdmgpercent,          .stat = atk, .element = arm,   .bonus = charged},
    {.out = QM_HIT(xiaoplunge),             .percent = s.plungedmgpercent,                 .stat = atk, .element = arm,   .bonus = plunge},
    {.out = QM_HIT(xiaolplunge),            .percent = s.lplungedmgpercent,                .stat = atk, .element = arm,   .bonus = plunge},
    {.out = QM_HIT(xiaohplunge),            .percent = s.hplungedmgpercent,                .stat = atk, .element = arm,   .bonus = plunge},
    {.out = QM_HIT(lemniscaticwindcycling), .percent = s.lemniscaticwindcyclingdmgpercent, .stat = atk, .element = Anemo, .bonus = skill},
  };
  // clang-format on
  computeRows(s, rows);
}

// Computes Zhongli's four hits, each with an HP share as extraFlat, then stores the shield
// absorption, which needs no row.
void zhongli(MyHomePageState& s) {
  const Real atk = s.allatk;
  const Real all = s.bonusDMGpercent;
  const Real skill = s.bonusGeoDMGpercent + s.bonusSkillDMGpercent + all;
  const Real burst = s.bonusGeoDMGpercent + s.bonusBurstDMGpercent + all;
  // His skill and burst hits scale with HP as well; these are his own, not the generic hits' share.
  const Real skillHP = s.allHP * 1.9 / 100.0;
  // With allHP 40000 this is 13200, against 760 for the skill share.
  const Real burstHP = s.allHP * 33.0 / 100.0;

  // clang-format off
  const Hit rows[] = {
    {.out = QM_HIT(stonestelepress), .percent = s.stonestelepressdmgpercent, .stat = atk, .element = Geo, .bonus = skill, .extraFlat = skillHP},
    {.out = QM_HIT(stonestelehold),  .percent = s.stonesteleholddmgpercent,  .stat = atk, .element = Geo, .bonus = skill, .extraFlat = skillHP},
    {.out = QM_HIT(resonance),       .percent = s.resonancedmgpercent,       .stat = atk, .element = Geo, .bonus = skill, .extraFlat = skillHP},
    {.out = QM_HIT(planetbefall),    .percent = s.planetbefalldmgpercent,    .stat = atk, .element = Geo, .bonus = burst, .extraFlat = burstHP},
  };
  // clang-format on
  computeRows(s, rows);

  // Base plus HP share, scaled by shield strength and then by 1.5: with base 2500, 23.04 % of
  // 40000 HP and strength 35, (2500 + 9216) × 1.35 × 1.5 = 23724.9. bonusshieldstrength is the
  // kShield sum that damageBonuses stores.
  s.jadeshieldabsorption =
      (s.zhonglishieldbaseabsorption + s.zhongliadditionalshieldabsorptionpercent / 100.0 * s.allHP) *
      (1.0 + s.bonusshieldstrength / 100.0) * 1.5;
}

// Computes Yae's ten rows, all Electro, in one pass. The skill sum already holds 15 % of allEM
// from the kSkill row that counts while Yae is on screen.
void yae(MyHomePageState& s) {
  const Real atk = s.allatk;
  const Real all = s.bonusDMGpercent;
  // The Electro sum, which holds the yaec4On row when Yae is on screen, is shared by all five
  // bonus sums below.
  const Real electro = s.bonusElectroDMGpercent;
  const Real normal = electro + s.bonusNormalATKDMGpercent + all;
  const Real charged = electro + s.bonusChargedATKDMGpercent + all;
  const Real plunge = electro + all + s.bonusPlungeATKDMGpercent;
  const Real skill = electro + s.bonusSkillDMGpercent + all;
  const Real burst = electro + s.bonusBurstDMGpercent + all;
  // 0.6 with the toggle, otherwise 0; given as defIgnore to the sesshousakura row only.
  const Real sakuraIgnore = s.yaec6On ? 0.6 : 0.0;
  // Only the three normal hits carry these flats.
  constexpr unsigned kHitFlats = kEcho | kYunjin;

  // clang-format off
  const Hit rows[] = {
    {.out = QM_HIT(yaehit1),          .percent = s.hit1dmgpercent,             .stat = atk, .element = Electro, .bonus = normal,  .flats = kHitFlats},
    {.out = QM_HIT(yaehit2),          .percent = s.hit2dmgpercent,             .stat = atk, .element = Electro, .bonus = normal,  .flats = kHitFlats},
    {.out = QM_HIT(yaehit3),          .percent = s.hit3dmgpercent,             .stat = atk, .element = Electro, .bonus = normal,  .flats = kHitFlats},
    {.out = QM_HIT(yaechargedatk),    .percent = s.chargedattackdmgpercent,    .stat = atk, .element = Electro, .bonus = charged},
    {.out = QM_HIT(yaeplunge),        .percent = s.plungedmgpercent,           .stat = atk, .element = Electro, .bonus = plunge},
    {.out = QM_HIT(yaelplunge),       .percent = s.lplungedmgpercent,          .stat = atk, .element = Electro, .bonus = plunge},
    {.out = QM_HIT(yaehplunge),       .percent = s.hplungedmgpercent,          .stat = atk, .element = Electro, .bonus = plunge},
    {.out = QM_HIT(sesshousakura),    .percent = s.sesshousakuradmgpercent,    .stat = atk, .element = Electro, .bonus = skill,   .defIgnore = sakuraIgnore},
    {.out = QM_HIT(tenkokenshin),     .percent = s.tenkokenshindmgpercent,     .stat = atk, .element = Electro, .bonus = burst},
    {.out = QM_HIT(tenkothunderbolt), .percent = s.tenkothunderboltdmgpercent, .stat = atk, .element = Electro, .bonus = burst},
  };
  // clang-format on
  computeRows(s, rows);
}

// Computes Ayato's six rows. The four strike rows share one bonus sum built on the normal-attack
// bonus, and the first three also add the Namisen flat.
void ayato(MyHomePageState& s) {
  const Real atk = s.allatk;
  const Real all = s.bonusDMGpercent;
  const Real hydro = s.bonusHydroDMGpercent;
  // With 46.6 Hydro, 30 normal, 15 all-DMG and the first constellation on, strike is 46.6 + 30 +
  // 15 + 40 = 131.6. The normal-attack sum also holds suiyuunormalatkdmgbonuspercent while
  // suiyuuOn is set and Ayato is on screen.
  const Real strike = hydro + s.bonusNormalATKDMGpercent + all + (s.ayatoc1On ? 40.0 : 0.0);
  const Real skill = hydro + s.bonusSkillDMGpercent + all;
  const Real burst = hydro + s.bonusBurstDMGpercent + all;
  // HP times per-stack percent times stacks: 20000 HP, 0.56 % and 4 stacks give 20000 × 0.56 × 4 /
  // 100 = 448.
  const Real namisen = s.allHP * s.namisendmgbonuspercent * static_cast<Real>(s.namisenstack) / 100.0;
  constexpr unsigned kHitFlats = kEcho | kYunjin;
  // The sixth constellation's extra strike: a fixed 450 % ATK, without Namisen.
  constexpr Real kExtraStrikePercent = 450.0;

  // clang-format off
  const Hit rows[] = {
    {.out = QM_HIT(shunsuikenhit1),  .percent = s.shunsuikenhit1dmgpercent,  .stat = atk, .element = Hydro, .bonus = strike, .flats = kHitFlats, .extraFlat = namisen},
    {.out = QM_HIT(shunsuikenhit2),  .percent = s.shunsuikenhit2dmgpercent,  .stat = atk, .element = Hydro, .bonus = strike, .flats = kHitFlats, .extraFlat = namisen},
    {.out = QM_HIT(shunsuikenhit3),  .percent = s.shunsuikenhit3dmgpercent,  .stat = atk, .element = Hydro, .bonus = strike, .flats = kHitFlats, .extraFlat = namisen},
    {.out = QM_HIT(shunsuikenextra), .percent = kExtraStrikePercent,         .stat = atk, .element = Hydro, .bonus = strike, .flats = kHitFlats},
    {.out = QM_HIT(waterillusion),   .percent = s.waterillusiondmgpercent,   .stat = atk, .element = Hydro, .bonus = skill},
    {.out = QM_HIT(bloomwaterblade), .percent = s.bloomwaterbladedmgpercent, .stat = atk, .element = Hydro, .bonus = burst},
  };
  // clang-format on
  computeRows(s, rows);
}

}  // namespace

// Runs the block of the character named by currentcharacter. The six names differ, so at most one
// block runs; any other name changes nothing here.
void attacksEulaIttoXiaoZhongliYaeAyato(MyHomePageState& s) {
  const std::string& cur = s.currentcharacter;
  if (cur == "eula") eula(s);
  if (cur == "itto") itto(s);
  if (cur == "xiao") xiao(s);
  if (cur == "zhongli") zhongli(s);
  if (cur == "yae") yae(s);
  if (cur == "ayato") ayato(s);
}

}  // namespace qm::steps
