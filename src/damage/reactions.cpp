// Elemental Mastery bonuses, reaction multipliers and the damage of the transformative
// reactions. Transformative damage takes neither DMG bonuses, crits nor the enemy's
// defence: only the level base, the multiplier and the element's resistance. The
// amplifying multipliers (vaporize, melt) are only stored; the damage panels apply them.

#include "damage/steps.h"

namespace qm::steps {
namespace {

// n / d, or 0 where d is 0. Only an imported build can bring the mastery that far below
// zero (-1400 or -2000), and an infinite reaction bonus would poison every shown value.
Real ratioOrZero(Real n, Real d) {
  return d == 0.0 ? 0.0 : n / d;
}

}  // namespace

void reactions(MyHomePageState& s) {
  const Real em = static_cast<Real>(s.allEM);
  const Real base = s.reactionlevelmap->get(s.level);
  const Real thunderbird = s.thunderbird4On ? 0.4 : 0.0;
  const Real witchTransformative = s.witch4On ? 0.4 : 0.0;
  const Real witchAmplifying = s.witch4On ? 0.15 : 0.0;

  s.basicmeltpercent = ratioOrZero(25.0 * em, 9.0 * em + 12600.0);
  s.basicsuperconductpercent = ratioOrZero(16.0 * em, em + 2000.0);
  const Real transformative = 1.0 + s.basicsuperconductpercent;

  s.superconductDMGpercent = (transformative + thunderbird) * 100.0;
  s.superconductDMG = base * s.superconductDMGpercent / 100.0 * s.enemyCryores;

  s.overloadDMGpercent = (transformative + thunderbird + witchTransformative) * 100.0;
  s.overloadDMG = base * 4.0 * s.overloadDMGpercent / 100.0 * s.enemyPyrores;

  s.electrochargedDMGpercent = (transformative + thunderbird) * 100.0;
  s.electrochargedDMG = base * 2.4 * s.electrochargedDMGpercent / 100.0 * s.enemyElectrores;

  s.shatteredDMGpercent = transformative * 100.0;
  s.shatteredDMG = base * 3.0 * s.shatteredDMGpercent / 100.0 * s.enemyPhysicalres;

  s.vaporizeDMGpercent = 100.0 * (1.0 + s.basicmeltpercent + witchAmplifying);
  s.meltDMGpercent = s.vaporizeDMGpercent;

  s.swirlDMGpercent = transformative * 100.0;
  const Real swirl = base * 1.2 * s.swirlDMGpercent / 100.0;
  s.swirlDMGonHydro = swirl * s.enemyHydrores;
  s.swirlDMGonPyro = swirl * s.enemyPyrores;
  s.swirlDMGonElectro = swirl * s.enemyElectrores;
  s.swirlDMGonCryo = swirl * s.enemyCryores;
}

}  // namespace qm::steps
