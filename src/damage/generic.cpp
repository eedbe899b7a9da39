// The attacks that are no one character's own: the physical normal, charged, aimed and
// plunging hits every character has, the normal-attack combo built from them, and the
// extra hits that weapons add.
//
// The generic hits read the shared talent fields, which keep the values of the last
// character that had the row; the page shows only the ones the current character has.
// They stay Physical whatever element a character's own hits take.

#include <array>
#include <cstddef>
#include <string_view>

#include "damage/hit.h"
#include "damage/steps.h"

namespace qm::steps {
namespace {

using S = MyHomePageState;

constexpr unsigned kNormalFlats = kEcho | kRedhorn | kZhongli | kYunjin;
constexpr unsigned kChargedFlats = kRedhorn | kZhongli;
constexpr unsigned kPlungeFlats = kZhongli;

// The sixth normal hit exists only where the current character's table has the row; for
// everyone else its results stay at the 0 the pass cleared them to.
bool hasSixthHit(const S& s) {
  const TalentTable* table = currentTalents(s);
  return table && table->findBy(std::string_view("6hitDMG"));
}

}  // namespace

void genericAttacks(MyHomePageState& s) {
  const Real normal = s.bonusPhysicalDMGpercent + s.bonusNormalATKDMGpercent + s.bonusDMGpercent;
  const Real charged = s.bonusPhysicalDMGpercent + s.bonusChargedATKDMGpercent + s.bonusDMGpercent;
  const Real plunge = s.bonusPhysicalDMGpercent + s.bonusDMGpercent + s.bonusPlungeATKDMGpercent;
  const Real atk = s.allatk;

  // clang-format off
  const Hit hits[] = {
      {.out = QM_HIT(hit1),                  .percent = s.hit1dmgpercent,                  .stat = atk, .bonus = normal,  .flats = kNormalFlats},
      {.out = QM_HIT(hit2),                  .percent = s.hit2dmgpercent,                  .stat = atk, .bonus = normal,  .flats = kNormalFlats},
      {.out = QM_HIT(hit3),                  .percent = s.hit3dmgpercent,                  .stat = atk, .bonus = normal,  .flats = kNormalFlats},
      {.out = QM_HIT(hit4),                  .percent = s.hit4dmgpercent,                  .stat = atk, .bonus = normal,  .flats = kNormalFlats},
      {.out = QM_HIT(hit5),                  .percent = s.hit5dmgpercent,                  .stat = atk, .bonus = normal,  .flats = kNormalFlats},
      {.out = QM_HIT(chargedatk),            .percent = s.chargedattackdmgpercent,         .stat = atk, .bonus = charged, .flats = kChargedFlats},
      {.out = QM_HIT(chargedattackspinning), .percent = s.chargedattackspinningdmgpercent, .stat = atk, .bonus = charged, .flats = kChargedFlats},
      {.out = QM_HIT(chargedattackfinal),    .percent = s.chargedattackfinaldmgpercent,    .stat = atk, .bonus = charged, .flats = kChargedFlats},
      {.out = QM_HIT(aim),                   .percent = s.aimdmgpercent,                   .stat = atk, .bonus = charged, .flats = kNoFlat},
      {.out = QM_HIT(plunge),                .percent = s.plungedmgpercent,                .stat = atk, .bonus = plunge,  .flats = kPlungeFlats},
      {.out = QM_HIT(lplunge),               .percent = s.lplungedmgpercent,               .stat = atk, .bonus = plunge,  .flats = kPlungeFlats},
      {.out = QM_HIT(hplunge),               .percent = s.hplungedmgpercent,               .stat = atk, .bonus = plunge,  .flats = kPlungeFlats},
  };
  const Hit hit6 =
      {.out = QM_HIT(hit6),                  .percent = s.hit6dmgpercent,                  .stat = atk, .bonus = normal,  .flats = kNormalFlats};
  // clang-format on

  computeRows(s, hits);
  if (hasSixthHit(s)) computeHit(s, hit6);
}

namespace {

// How the sixth hit joins a combo.
enum class Sixth { kWhenPositive, kAlways, kNever };

struct Combo {
  std::string_view character;   // empty: every character not listed
  std::array<Real, 5> weights;  // of hits 1 to 5
  Sixth sixth;
};

// clang-format off
constexpr std::array<Combo, 6> kCombos = {{
    {"ayaka",   {1, 1, 1, 3, 1}, Sixth::kWhenPositive},
    {"raiden",  {1, 1, 1, 2, 1}, Sixth::kWhenPositive},
    {"eula",    {1, 1, 2, 1, 2}, Sixth::kNever},
    {"zhongli", {1, 1, 1, 1, 4}, Sixth::kAlways},
    {"ayato",   {1, 1, 1, 2, 1}, Sixth::kNever},
    {"",        {1, 1, 1, 1, 1}, Sixth::kWhenPositive},
}};
// clang-format on

const Combo& comboOf(const S& s) {
  for (const Combo& c : kCombos)
    if (c.character == s.currentcharacter) return c;
  return kCombos.back();
}

// The weighted chain of one kind of result (all nc, all exp or all c).
Real chainSum(const Combo& combo, const std::array<Real, 6>& h) {
  Real sum = 0.0;
  for (std::size_t i = 0; i < combo.weights.size(); ++i) sum += combo.weights[i] * h[i];
  // A NaN sixth hit is not greater than 0, so it stays out.
  if (combo.sixth == Sixth::kAlways || (combo.sixth == Sixth::kWhenPositive && h[5] > 0.0)) sum += h[5];
  return sum;
}

}  // namespace

void comboTotals(MyHomePageState& s) {
  const Combo& combo = comboOf(s);
  s.natkalldmgnc =
      chainSum(combo, {s.hit1dmgnc, s.hit2dmgnc, s.hit3dmgnc, s.hit4dmgnc, s.hit5dmgnc, s.hit6dmgnc});
  s.natkalldmgexp =
      chainSum(combo, {s.hit1dmgexp, s.hit2dmgexp, s.hit3dmgexp, s.hit4dmgexp, s.hit5dmgexp, s.hit6dmgexp});
  s.natkalldmgc = chainSum(combo, {s.hit1dmgc, s.hit2dmgc, s.hit3dmgc, s.hit4dmgc, s.hit5dmgc, s.hit6dmgc});
}

void weaponExtraHits(MyHomePageState& s) {
  const Real r = static_cast<Real>(s.weaponref);
  const Real atk = s.allatk;
  const Real bonus = s.bonusPhysicalDMGpercent + s.bonusDMGpercent;

  // Shown only with their weapons, but computed on every pass.
  // clang-format off
  const Hit always[] = {
      {.out = QM_HIT(echoingballad),   .percent = 125.0,          .stat = atk, .bonus = bonus},
      {.out = QM_HIT(skypiercingfang), .percent = 5.0 * r + 15.0,  .stat = atk, .bonus = bonus},
      {.out = QM_HIT(blackwing),       .percent = 15.0 * r + 25.0, .stat = atk, .bonus = bonus},
  };
  // clang-format on
  computeRows(s, always);

  const std::string_view weapon = s.weapon;
  if (weapon == "skywardpride") {
    computeHit(s, {.out = QM_HIT(vacuumblade), .percent = 20.0 * r + 60.0, .stat = atk, .bonus = bonus});
  } else if (weapon == "skywardatlas") {
    // The atlas's own all-DMG bonus is elemental; its physical cloud does not take it.
    const Real atlasTerm = 3.0 * r + 9.0;
    computeHit(s,
               {.out = QM_HIT(atlas), .percent = 40.0 * r + 120.0, .stat = atk, .bonus = bonus - atlasTerm});
  } else if (weapon == "sealord") {
    computeHit(s, {.out = QM_HIT(tuna), .percent = 25.0 * r + 75.0, .stat = atk, .bonus = bonus});
  } else if (weapon == "crescentpike") {
    computeHit(s,
               {.out = QM_HIT_NODMG(crescentpike), .percent = 5.0 * r + 15.0, .stat = atk, .bonus = bonus});
  } else if (weapon == "dragonspine") {
    // clang-format off
    computeHit(s, {.out = QM_HIT_NODMG(dragonspine),    .percent = 15.0 * r + 65.0,  .stat = atk, .bonus = bonus});
    computeHit(s, {.out = QM_HIT_NODMG(dragonspineice), .percent = 40.0 * r + 160.0, .stat = atk, .bonus = bonus});
    // clang-format on
  } else if (weapon == "snowtomb") {
    // clang-format off
    computeHit(s, {.out = QM_HIT(everfrost),    .percent = 15.0 * r + 65.0,  .stat = atk, .bonus = bonus});
    computeHit(s, {.out = QM_HIT(everfrostice), .percent = 40.0 * r + 160.0, .stat = atk, .bonus = bonus});
    // clang-format on
  }
}

}  // namespace qm::steps
