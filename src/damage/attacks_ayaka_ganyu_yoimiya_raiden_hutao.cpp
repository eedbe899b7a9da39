// The own attacks of ayaka, ganyu, yoimiya, raiden and hutao. Each block runs only
// while its character is on screen; the fields of the others keep their last values,
// which nothing shows meanwhile. So a character's toggles and stacks are read only
// inside that character's block and cannot leak into anyone else's numbers.

#include <cstddef>
#include <iterator>
#include <string>

#include "damage/hit.h"
#include "damage/rules.h"
#include "damage/steps.h"

namespace qm::steps {
namespace {

// Ayaka's infusion: her normal, charged and plunging attacks also exist as cryo hits,
// beside the generic physical ones and with the same talent percentages.
void ayaka(MyHomePageState& s) {
  constexpr Element kCryo = Element::Cryo;
  // The normal-attack rows take the echo, shenhe and yunjin flat additions; all other rows take
  // only shenhe's.
  constexpr unsigned kHitFlats = kEcho | kShenhe | kYunjin;
  const Real atk = s.allatk;
  // Every row shares the cryo and all-damage bonus, and each attack type adds its own term. A
  // normal hit therefore counts the cryo, the all-damage and the normal-attack percent together.
  const Real cryo = s.bonusCryoDMGpercent + s.bonusDMGpercent;
  const Real normal = cryo + s.bonusNormalATKDMGpercent;
  const Real charged = cryo + s.bonusChargedATKDMGpercent;
  const Real plunge = cryo + s.bonusPlungeATKDMGpercent;
  const Real skill = cryo + s.bonusSkillDMGpercent;
  // The two burst rows also set burstCrit, so they use the burst crit rules.
  const Real burst = cryo + s.bonusBurstDMGpercent;

  // clang-format off
  const Hit rows[] = {
      {.out = QM_HIT(cyrohit1),        .percent = s.hit1dmgpercent,            .stat = atk, .element = kCryo, .bonus = normal,  .flats = kHitFlats},
      {.out = QM_HIT(cyrohit2),        .percent = s.hit2dmgpercent,            .stat = atk, .element = kCryo, .bonus = normal,  .flats = kHitFlats},
      {.out = QM_HIT(cyrohit3),        .percent = s.hit3dmgpercent,            .stat = atk, .element = kCryo, .bonus = normal,  .flats = kHitFlats},
      {.out = QM_HIT(cyrohit4),        .percent = s.hit4dmgpercent,            .stat = atk, .element = kCryo, .bonus = normal,  .flats = kHitFlats},
      {.out = QM_HIT(cyrohit5),        .percent = s.hit5dmgpercent,            .stat = atk, .element = kCryo, .bonus = normal,  .flats = kHitFlats},
      {.out = QM_HIT(cyrochargedatk),  .percent = s.chargedattackdmgpercent,   .stat = atk, .element = kCryo, .bonus = charged, .flats = kShenhe},
      {.out = QM_HIT(cyroplunge),      .percent = s.plungedmgpercent,          .stat = atk, .element = kCryo, .bonus = plunge,  .flats = kShenhe},
      {.out = QM_HIT(cyrolplunge),     .percent = s.lplungedmgpercent,         .stat = atk, .element = kCryo, .bonus = plunge,  .flats = kShenhe},
      {.out = QM_HIT(cyrohplunge),     .percent = s.hplungedmgpercent,         .stat = atk, .element = kCryo, .bonus = plunge,  .flats = kShenhe},
      {.out = QM_HIT(hyouka),          .percent = s.hyoukadmgpercent,          .stat = atk, .element = kCryo, .bonus = skill,   .flats = kShenhe},
      {.out = QM_HIT(soumetsucutting), .percent = s.soumetsucuttingdmgpercent, .stat = atk, .element = kCryo, .bonus = burst,   .flats = kShenhe, .burstCrit = true},
      {.out = QM_HIT(soumetsubloom),   .percent = s.soumetsubloomdmgpercent,   .stat = atk, .element = kCryo, .bonus = burst,   .flats = kShenhe, .burstCrit = true},
  };
  // clang-format on
  computeRows(s, rows);
}

// Computes ganyu's charged shots, skill and burst from her attack and cryo bonuses, then sums one
// full frostflake shot and derives the qilin's hit points. Every row takes only the shenhe flats.
void ganyu(MyHomePageState& s) {
  constexpr Element kCryo = Element::Cryo;
  const Real atk = s.allatk;
  const Real cryo = s.bonusCryoDMGpercent + s.bonusDMGpercent;
  const Real charged = cryo + s.bonusChargedATKDMGpercent;
  // The bloom counts the flight-time passive of amos differently from the arrow itself.
  const Real bloomCharged = cryo + s.bloomBonusChargedATKDMGpercent;
  const Real skill = cryo + s.bonusSkillDMGpercent;
  const Real burst = cryo + s.bonusBurstDMGpercent;

  // clang-format off
  const Hit rows[] = {
      {.out = QM_HIT(ganyucaim),       .percent = s.ganyucaimdmgpercent,       .stat = atk, .element = kCryo, .bonus = charged,      .flats = kShenhe},
      {.out = QM_HIT(frostflake),      .percent = s.frostflakedmgpercent,      .stat = atk, .element = kCryo, .bonus = charged,      .flats = kShenhe},
      {.out = QM_HIT(frostflakebloom), .percent = s.frostflakebloomdmgpercent, .stat = atk, .element = kCryo, .bonus = bloomCharged, .flats = kShenhe},
      {.out = QM_HIT(trailoftheqilin), .percent = s.trailoftheqilindmgpercent, .stat = atk, .element = kCryo, .bonus = skill,        .flats = kShenhe},
      {.out = QM_HIT(celestialshower), .percent = s.celestialshowerdmgpercent, .stat = atk, .element = kCryo, .bonus = burst,        .flats = kShenhe, .burstCrit = true},
  };
  // clang-format on
  computeRows(s, rows);

  // One frostflake arrow: the arrow and its bloom.
  s.frostflakealldmgc = s.frostflakebloomdmgc + s.frostflakedmgc;
  // Crit, non-crit and expected values each add the arrow and its bloom separately.
  s.frostflakealldmgnc = s.frostflakebloomdmgnc + s.frostflakedmgnc;
  s.frostflakealldmgexp = s.frostflakebloomdmgexp + s.frostflakedmgexp;
  // Example: 20000 HP at a percentage of 120 gives a qilin of 24000 HP.
  s.trailoftheqilinhp = s.allHP * s.trailoftheqilinhppercent / 100.0;
}

// Computes yoimiya's aimed shots, dance hits and burst. The dance multiplier is a percent: at 150,
// a hit-1 percentage of 70 becomes a 105 percent pyro arrow. The dance hits take the echo and
// yunjin flats, and the other rows take no flat at all.
void yoimiya(MyHomePageState& s) {
  constexpr Element kPyro = Element::Pyro;
  constexpr unsigned kHitFlats = kEcho | kYunjin;
  const Real atk = s.allatk;
  const Real pyro = s.bonusPyroDMGpercent + s.bonusDMGpercent;
  const Real normal = pyro + s.bonusNormalATKDMGpercent;
  const Real charged = pyro + s.bonusChargedATKDMGpercent;
  const Real burst = pyro + s.bonusBurstDMGpercent;
  // While her skill lasts, her normal attacks turn into pyro arrows at a multiple of
  // the normal-attack percentages.
  const Real dance = s.teikafiredancebonuspercent / 100.0;

  // clang-format off
  const Hit rows[] = {
      {.out = QM_HIT(yoimiyacaim),        .percent = s.yoimiyacaimdmgpercent,     .stat = atk, .element = kPyro, .bonus = charged},
      {.out = QM_HIT(kindlingarrow),      .percent = s.kindlingdmgpercent,        .stat = atk, .element = kPyro, .bonus = charged},
      {.out = QM_HIT(teikafiredancehit1), .percent = s.hit1dmgpercent * dance,    .stat = atk, .element = kPyro, .bonus = normal, .flats = kHitFlats},
      {.out = QM_HIT(teikafiredancehit2), .percent = s.hit2dmgpercent * dance,    .stat = atk, .element = kPyro, .bonus = normal, .flats = kHitFlats},
      {.out = QM_HIT(teikafiredancehit3), .percent = s.hit3dmgpercent * dance,    .stat = atk, .element = kPyro, .bonus = normal, .flats = kHitFlats},
      {.out = QM_HIT(teikafiredancehit4), .percent = s.hit4dmgpercent * dance,    .stat = atk, .element = kPyro, .bonus = normal, .flats = kHitFlats},
      {.out = QM_HIT(teikafiredancehit5), .percent = s.hit5dmgpercent * dance,    .stat = atk, .element = kPyro, .bonus = normal, .flats = kHitFlats},
      {.out = QM_HIT(ryukinsaxifrage),    .percent = s.ryukinsaxifragedmgpercent, .stat = atk, .element = kPyro, .bonus = burst,  .burstCrit = true},
      {.out = QM_HIT(aurousblaze),        .percent = s.aurousblazedmgpercent,     .stat = atk, .element = kPyro, .bonus = burst,  .burstCrit = true},
  };
  // clang-format on
  computeRows(s, rows);

  // The whole chain. Hits 1 and 4 shoot two arrows each and count twice, but the
  // echo proc belongs to the hit, not the arrow: the second arrow's echo share is taken
  // off the expected value again, valued at the full crit factor.
  const HitOutputs chain[] = {QM_HIT(teikafiredancehit1), QM_HIT(teikafiredancehit2),
                              QM_HIT(teikafiredancehit3), QM_HIT(teikafiredancehit4),
                              QM_HIT(teikafiredancehit5)};
  // Arrows per hit, in chain order; hits 1 and 4 count twice.
  constexpr Real kArrows[] = {2.0, 1.0, 1.0, 2.0, 1.0};
  // Each total is a weighted sum over the five hits. For example, non-crit hit values of 100, 120,
  // 150, 110 and 130 give 200 + 120 + 150 + 220 + 130 = 820.
  Real c = 0.0, nc = 0.0, exp = 0.0;
  for (std::size_t i = 0; i < std::size(chain); ++i) {
    c += kArrows[i] * s.*chain[i].c;
    nc += kArrows[i] * s.*chain[i].nc;
    exp += kArrows[i] * s.*chain[i].exp;
  }
  // Zero unless echo4On. Otherwise it is 2 × 35.28 percent of attack, scaled by (1 + crit damage),
  // (1 + normal bonus), the enemy defence factor with no ignore, and the enemy pyro resistance
  // factor.
  const Real echoTwice =
      s.echo4On ? 2.0 * (atk * 35.28 / 100.0) * (1.0 + s.allCD / 100.0) * (1.0 + normal / 100.0) *
                      enemyDefFactor(s.level, s.enemylv, s.enemydefdebuff, 0.0) * s.enemyPyrores
                : 0.0;
  s.teikafiredanceallhitdmgc = c;
  s.teikafiredanceallhitdmgnc = nc;
  // Only the expected value loses the echo share; the crit and non-crit totals stay plain weighted
  // sums.
  s.teikafiredanceallhitdmgexp = exp - echoTwice;
}

// Computes raiden's skill and burst-mode attacks, adding resolve to the burst percentages, then
// her energy restoration while the burst lasts.
void raiden(MyHomePageState& s) {
  constexpr Element kElectro = Element::Electro;
  const Real atk = s.allatk;
  const Real electro = s.bonusElectroDMGpercent + s.bonusDMGpercent;
  const Real skill = electro + s.bonusSkillDMGpercent;
  // Everything she does while her burst lasts is burst damage, whatever attack it looks like.
  const Real burst = electro + s.bonusBurstDMGpercent;
  // For example, 60 stacks at a resolvepercent of 0.389 add 23.34 to the percentage of every later
  // burst hit.
  const Real stacks = static_cast<Real>(s.resolvestack);
  const Real initial = s.resolveinitpercent * stacks;  // on the opening slash
  const Real perHit = s.resolvepercent * stacks;       // on every later burst hit
  // With raidenc2On, every burst-mode row ignores 0.6 of the defence; the skill rows never do.
  const Real ignore = s.raidenc2On ? 0.6 : 0.0;

  // clang-format off
  const Hit rows[] = {
      {.out = QM_HIT(transcendence),            .percent = s.transcendencedmgpercent,                     .stat = atk, .element = kElectro, .bonus = skill},
      {.out = QM_HIT(transcendenceco),          .percent = s.transcendencecodmgpercent,                   .stat = atk, .element = kElectro, .bonus = skill},
      {.out = QM_HIT(musounohitotachi),         .percent = s.musounohitotachidmgpercent + initial,        .stat = atk, .element = kElectro, .bonus = burst, .burstCrit = true, .defIgnore = ignore},
      {.out = QM_HIT(musoushinsetsuhit1),       .percent = s.musoushinsetsuhit1dmgpercent + perHit,       .stat = atk, .element = kElectro, .bonus = burst, .burstCrit = true, .defIgnore = ignore},
      {.out = QM_HIT(musoushinsetsuhit2),       .percent = s.musoushinsetsuhit2dmgpercent + perHit,       .stat = atk, .element = kElectro, .bonus = burst, .burstCrit = true, .defIgnore = ignore},
      {.out = QM_HIT(musoushinsetsuhit3),       .percent = s.musoushinsetsuhit3dmgpercent + perHit,       .stat = atk, .element = kElectro, .bonus = burst, .burstCrit = true, .defIgnore = ignore},
      {.out = QM_HIT(musoushinsetsuhit4),       .percent = s.musoushinsetsuhit4dmgpercent + perHit,       .stat = atk, .element = kElectro, .bonus = burst, .burstCrit = true, .defIgnore = ignore},
      {.out = QM_HIT(musoushinsetsuhit5),       .percent = s.musoushinsetsuhit5dmgpercent + perHit,       .stat = atk, .element = kElectro, .bonus = burst, .burstCrit = true, .defIgnore = ignore},
      {.out = QM_HIT(musoushinsetsuchargedatk), .percent = s.musoushinsetsuchargedatkdmgpercent + perHit, .stat = atk, .element = kElectro, .bonus = burst, .burstCrit = true, .defIgnore = ignore},
      {.out = QM_HIT(musoushinsetsuplunge),     .percent = s.musoushinsetsuplungedmgpercent + perHit,     .stat = atk, .element = kElectro, .bonus = burst, .burstCrit = true, .defIgnore = ignore},
      {.out = QM_HIT(musoushinsetsulplunge),    .percent = s.musoushinsetsulplungedmgpercent + perHit,    .stat = atk, .element = kElectro, .bonus = burst, .burstCrit = true, .defIgnore = ignore},
      {.out = QM_HIT(musoushinsetsuhplunge),    .percent = s.musoushinsetsuhplungedmgpercent + perHit,    .stat = atk, .element = kElectro, .bonus = burst, .burstCrit = true, .defIgnore = ignore},
  };
  // clang-format on
  computeRows(s, rows);

  // Energy restored per hit while the burst lasts, raised by 0.6 % per point of ER above 100.
  s.musouisshinenergyrestorationpercent = (s.allER - 100.0) * 0.6;
  // Example: 200 ER gives (200 − 100) × 0.6 = 60 percent, so a base restoration of 2.5 becomes 1.6
  // × 2.5 = 4.
  s.musouisshinenergyrestorationvalue =
      (1.0 + s.musouisshinenergyrestorationpercent / 100.0) * s.musouisshinenergyrestoration;
}

// Computes hu tao's attacks. Her normal, charged and plunge rows switch element and bonus with
// paramitaOn, while her skill and burst rows stay pyro either way. Only the normal hits take the
// echo and yunjin flats.
void hutao(MyHomePageState& s) {
  constexpr Element kPyro = Element::Pyro;
  constexpr unsigned kHitFlats = kEcho | kYunjin;
  const Real atk = s.allatk;
  // Paramita Papilio infuses her normal, charged and plunging attacks with pyro.
  const Element infusion = s.paramitaOn ? Element::Pyro : Element::Physical;
  // Without paramitaOn these rows are physical and take the physical bonus instead of the pyro
  // one.
  const Real infused = (s.paramitaOn ? s.bonusPyroDMGpercent : s.bonusPhysicalDMGpercent) + s.bonusDMGpercent;
  const Real normal = infused + s.bonusNormalATKDMGpercent;
  const Real charged = infused + s.bonusChargedATKDMGpercent;
  const Real plunge = infused + s.bonusPlungeATKDMGpercent;
  const Real pyro = s.bonusPyroDMGpercent + s.bonusDMGpercent;
  const Real skill = pyro + s.bonusSkillDMGpercent;
  const Real burst = pyro + s.bonusBurstDMGpercent;
  // With hutaoc2On the blood blossom gains a flat 10 percent of max HP, so 30000 HP adds 3000 to
  // it.
  const Real bloodBlossomHp = s.hutaoc2On ? 0.1 * s.allHP : 0.0;
  // lowhpOn picks the low-HP burst percentage in place of the normal one.
  const Real soother = s.lowhpOn ? s.spiritsootherlowhpdmgpercent : s.spiritsootherdmgpercent;

  // clang-format off
  const Hit rows[] = {
      {.out = QM_HIT(hutaohit1),       .percent = s.hit1dmgpercent,          .stat = atk, .element = infusion, .bonus = normal,  .flats = kHitFlats},
      {.out = QM_HIT(hutaohit2),       .percent = s.hit2dmgpercent,          .stat = atk, .element = infusion, .bonus = normal,  .flats = kHitFlats},
      {.out = QM_HIT(hutaohit3),       .percent = s.hit3dmgpercent,          .stat = atk, .element = infusion, .bonus = normal,  .flats = kHitFlats},
      {.out = QM_HIT(hutaohit4),       .percent = s.hit4dmgpercent,          .stat = atk, .element = infusion, .bonus = normal,  .flats = kHitFlats},
      {.out = QM_HIT(hutaohit5),       .percent = s.hit5dmgpercent,          .stat = atk, .element = infusion, .bonus = normal,  .flats = kHitFlats},
      {.out = QM_HIT(hutaochargedatk), .percent = s.chargedattackdmgpercent, .stat = atk, .element = infusion, .bonus = charged},
      {.out = QM_HIT(hutaoplunge),     .percent = s.plungedmgpercent,        .stat = atk, .element = infusion, .bonus = plunge},
      {.out = QM_HIT(hutaolplunge),    .percent = s.lplungedmgpercent,       .stat = atk, .element = infusion, .bonus = plunge},
      {.out = QM_HIT(hutaohplunge),    .percent = s.hplungedmgpercent,       .stat = atk, .element = infusion, .bonus = plunge},
      {.out = QM_HIT(bloodblossom),    .percent = s.bloodblossomdmgpercent,  .stat = atk, .element = kPyro,    .bonus = skill,   .extraFlat = bloodBlossomHp},
      {.out = QM_HIT(spiritsoother),   .percent = soother,                   .stat = atk, .element = kPyro,    .bonus = burst,   .burstCrit = true},
  };
  // clang-format on
  computeRows(s, rows);
}

}  // namespace

// Matches the character name exactly; a character outside these five runs nothing here.
void attacksAyakaGanyuYoimiyaRaidenHutao(MyHomePageState& s) {
  const std::string& cur = s.currentcharacter;
  if (cur == "ayaka") {
    ayaka(s);
  } else if (cur == "ganyu") {
    ganyu(s);
  } else if (cur == "yoimiya") {
    yoimiya(s);
  } else if (cur == "raiden") {
    raiden(s);
  } else if (cur == "hutao") {
    hutao(s);
  }
}

}  // namespace qm::steps
