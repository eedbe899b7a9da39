#pragma once
// The damage rules every attack shares: the defence multiplier, the resistance
// multiplier and the expected-crit factor.

#include <cmath>

#include "state/tabletypes.h"

namespace qm {

// (L + 100) / ((1 - DD/100) (EL + 100) (1 - ignored) + L + 100). Integer inputs are
// taken as reals, so no integer division can creep in.
inline Real enemyDefFactor(Int level, Int enemyLevel, Int defReduction, Real ignoredShare) {
  const Real l = static_cast<Real>(level) + 100.0;
  const Real el = static_cast<Real>(enemyLevel) + 100.0;
  return l / ((1.0 - static_cast<Real>(defReduction) / 100.0) * el * (1.0 - ignoredShare) + l);
}

// Resistance r in percent to its damage multiplier: below 0 half the reduction
// counts, up to 75 it is linear, above it the multiplier falls off, and from 800
// (immunity is written 999) no damage gets through.
inline Real resistanceMultiplier(Real r) {
  if (r < 0) return 1.0 - r / 200.0;
  if (r < 76) return 1.0 - r / 100.0;
  if (r < 800) return 1.0 / (4.0 * r / 100.0 + 1.0);
  return 0.0;
}

// 1 + CD/100 x min(CR, 100)/100; a crit rate that is not a number counts as 100, a
// negative one enters unchanged.
inline Real critExpFactor(Real critDamage, Real critRate) {
  const Real capped = (std::isnan(critRate) || critRate >= 100.0) ? 100.0 : critRate;
  return 1.0 + (critDamage / 100.0 * capped) / 100.0;
}

}  // namespace qm
