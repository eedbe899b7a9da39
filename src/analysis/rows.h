#pragma once
// The gain rows that every panel builds the same way, and the two steps of each stat.
// The arithmetic keeps a fixed order of evaluation: whether a gain that is zero in
// exact arithmetic prints "0.0" or "-0.0" depends on it.

#include <initializer_list>

#include "analysis/panelanalysis.h"
#include "damage/rules.h"

namespace qm::analysis {

// A stat's caption key with its large and roll step (literal and amount).
struct StatSteps {
  std::string_view stat;
  std::string_view largeStep;
  Real large;
  std::string_view rollStep;
  Real roll;  // unused where rollStep is empty
};

// ATK and HP steps are shares of the base value; crit, ER and DEF steps as named.
inline constexpr StatSteps kAtk{"ATK", "+10%", 0.1, "+5.8%", 0.058};
inline constexpr StatSteps kCritRate{"Crit Rate", "+10%", 10.0, "+3.9%", 3.9};
inline constexpr StatSteps kCritDamage{"Crit Damage", "+10%", 10.0, "+7.8%", 7.8};
inline constexpr StatSteps kDamageBonus{"Damage Bonus", "+10%", 0.1, "", 0.0};
inline constexpr StatSteps kResDebuff{"RES debuff", "+10%", 10.0, "", 0.0};
inline constexpr StatSteps kEm{"EM", "+100", 100.0, "+23", 23.0};
inline constexpr StatSteps kEnergyRecharge{"Energy Recharge", "+10%", 10.0, "+6.5%", 6.5};
inline constexpr StatSteps kHp{"HP", "+10%", 0.1, "+5.8%", 0.058};
inline constexpr StatSteps kDef{"DEF", "+10%", 0.1, "+7.3%", 0.073};

// The row of a stat whose gain for a step amount is gain(amount).
template <class Gain>
GainRow row(const StatSteps& steps, Gain&& gain) {
  GainRow r{{steps.stat, steps.largeStep, gain(steps.large)}, std::nullopt};
  if (!steps.rollStep.empty()) r.roll = GainStep{steps.stat, steps.rollStep, gain(steps.roll)};
  return r;
}

// 1 + b1/100 + b2/100 + ..., summed left to right.
inline Real bonusSum(std::initializer_list<Real> fields) {
  Real sum = 1.0;
  for (Real b : fields) sum += b / 100.0;
  return sum;
}

// The expected crit factor's growth when the crit rate grows by the step; the cap applies
// to the stepped rate.
inline GainRow critRateRow(Real critRate, Real critDamage) {
  return row(kCritRate, [&](Real step) {
    return critExpFactor(critDamage, critRate + step) * 100.0 / critExpFactor(critDamage, critRate) - 100.0;
  });
}

inline GainRow critDamageRow(Real critRate, Real critDamage) {
  return row(kCritDamage, [&](Real step) {
    return critExpFactor(critDamage + step, critRate) * 100.0 / critExpFactor(critDamage, critRate) - 100.0;
  });
}

// Ten points more in the target's bonus sum.
inline GainRow damageBonusRow(Real sum) {
  return row(kDamageBonus, [&](Real step) { return (sum + step) * 100.0 / sum - 100.0; });
}

// Ten points less resistance of the target's element. The resistance is a whole number of
// percent, so the step is too.
inline GainRow resDebuffRow(Int resistance) {
  return row(kResDebuff, [&](Real step) {
    return enemyresvtores(resistance - static_cast<Int>(step)) / enemyresvtores(resistance) * 100.0 - 100.0;
  });
}

// The ratio rows of a target whose damage is proportional to the total ATK.
inline GainRow atkRatioRow(Int baseAtk, Real totalAtk) {
  return row(kAtk, [&](Real k) { return k * static_cast<Real>(baseAtk) * 100.0 / totalAtk; });
}

// The amplifying-reaction (melt, vaporize) share of mastery m: 25m / (9m + 12600).
inline Real amplifyingShare(Real m) {
  return 25.0 * m / (9.0 * m + 12600.0);
}

}  // namespace qm::analysis
