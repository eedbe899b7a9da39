#pragma once
// The contributions to every stat total and DMG bonus sum, kept as data: one table of
// rows per target. A row is named by the field that gates it (or, for a weapon passive
// that needs no toggle, by the weapon key); a fixed part such as an artifact piece's
// share is named by the field that holds its amount. The pass sums a table to get the
// bonus of its target, and the page lists the same rows, so no rule is written twice.

#include <span>
#include <string_view>

#include "state/state.h"

namespace qm {

enum class BonusTarget {
  kER,          // bonusER
  kHP,          // bonusHP
  kDEF,         // bonusdef
  kATK,         // bonusatk
  kEM,          // bonusEM
  kCR,          // bonusCR
  kCD,          // bonusCD
  kShield,      // bonusshieldstrength
  kNormalATK,   // bonusNormalATKDMGpercent
  kChargedATK,  // bonusChargedATKDMGpercent
  kPlungeATK,   // bonusPlungeATKDMGpercent
  kSkill,       // bonusSkillDMGpercent
  kBurst,       // bonusBurstDMGpercent
  kAllDMG,      // bonusDMGpercent
  kPhysical,    // bonusPhysicalDMGpercent
  kPyro,        // bonusPyroDMGpercent
  kHydro,       // bonusHydroDMGpercent
  kCryo,        // bonusCryoDMGpercent
  kElectro,     // bonusElectroDMGpercent
  kAnemo,       // bonusAnemoDMGpercent
  kGeo,         // bonusGeoDMGpercent
};
inline constexpr int kBonusTargetCount = static_cast<int>(BonusTarget::kGeo) + 1;

// One row. amount is asked only while condition holds, so it may rely on it (a talent
// lookup of the character the condition names, a weapon's own stack count).
struct BonusTerm {
  std::string_view name;
  bool (*condition)(const MyHomePageState&);
  Real (*amount)(const MyHomePageState&);
};

// A row as it stands for one state: amount is 0 while the row does not apply.
struct TermValue {
  std::string_view name;
  Real amount;
  bool applies;
};

std::span<const BonusTerm> bonusTerms(BonusTarget target);

// Amounts with a rule of their own, which the option captions state as well.
// Rule-by-thunder's seal bonus and Mistsplitter's emblem bonus, by stack count.
Real thundersealAmount(const MyHomePageState& s);
Real emblemAmount(const MyHomePageState& s);
// Engulfing lightning's ATK percent from energy recharge, up to its cap.
Real engulfingPercent(const MyHomePageState& s);
Real polarStarPercent(const MyHomePageState& s);

// The amount of the target's row of that name for the state, whether or not the row
// applies now (a caption states what a chip would add); 0 for a name not in the table.
Real termAmount(const MyHomePageState& s, BonusTarget target, std::string_view name);

// The field that the pass stores the target's sum in ("bonusatk", "bonusPyroDMGpercent").
std::string_view targetField(BonusTarget target);

// Calls f(TermValue) for every row of the target's table, in table order.
template <class F>
void forEachTerm(const MyHomePageState& s, BonusTarget target, F&& f) {
  for (const BonusTerm& t : bonusTerms(target)) {
    const bool applies = t.condition(s);
    f(TermValue{t.name, applies ? t.amount(s) : 0.0, applies});
  }
}

// The sum of the rows that apply, in table order: the bonus the pass stores. The same
// rows as forEachTerm, with every condition and amount inlined.
Real sumTerms(const MyHomePageState& s, BonusTarget target);

}  // namespace qm
