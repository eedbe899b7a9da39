/*
 * Turns one attack row into its three damage results. resistanceOf picks the enemy's resistance
 * multiplier field for the row's element. flatAddition sums the standard flat additions whose
 * flags the row names and whose state holds. computeHit combines base, DMG bonus, defence factor,
 * resistance and crit, and writes the non-critical, expected and critical results through the
 * row's member pointers.
 */
#include "damage/hit.h"

#include "damage/rules.h"

namespace qm {

Real resistanceOf(const MyHomePageState& s, Element e) {
  switch (e) {
    case Element::Physical:
      return s.enemyPhysicalres;
    case Element::Pyro:
      return s.enemyPyrores;
    case Element::Hydro:
      return s.enemyHydrores;
    case Element::Cryo:
      return s.enemyCryores;
    case Element::Electro:
      return s.enemyElectrores;
    case Element::Anemo:
      return s.enemyAnemores;
    case Element::Geo:
      return s.enemyGeores;
  }
  // Reached only for an Element value outside the enumerators; a multiplier of 0 then zeroes all
  // three results.
  return 0.0;
}

Real flatAddition(const MyHomePageState& s, unsigned flats) {
  Real add = 0.0;
  if ((flats & kRedhorn) && s.weapon == "redhorn")
    add += s.alldef * (10.0 * static_cast<Real>(s.weaponref) + 30.0) / 100.0;
  if ((flats & kZhongli) && s.currentcharacter == "zhongli") add += s.allHP * 1.39 / 100.0;
  if ((flats & kYunjin) && s.yunjinqOn)
    add += static_cast<Real>(s.yunjindef) *
           (s.yunjinqmap->get(s.yunjinqlv) + s.yunjinpartymap->get(s.yunjinpartynum)) / 100.0;
  if ((flats & kShenhe) && (s.shenheepressOn || s.shenheeholdOn))
    add += static_cast<Real>(s.shenheatk) * s.shenheequillmap->get(s.shenheelv) / 100.0;
  return add;
}

void computeHit(MyHomePageState& s, const Hit& hit) {
  const Real base = hit.stat * hit.percent / 100.0 + flatAddition(s, hit.flats) + hit.extraFlat;
  const bool echo = (hit.flats & kEcho) && s.echo4On;
  // Example: with echo4On and allatk 1000, the critical base gains 700 and the expected base
  // 352.8, while the non-critical result keeps the plain base.
  const Real baseCrit = echo ? base + s.allatk * 70.0 / 100.0 : base;
  const Real baseExp = echo ? base + s.allatk * 35.28 / 100.0 : base;

  const Real b = 1.0 + hit.bonus / 100.0;
  const Real d = enemyDefFactor(s.level, s.enemylv, s.enemydefdebuff, hit.defIgnore);
  const Real r = resistanceOf(s, hit.element);
  const Real critDamage = s.allCD + hit.extraCritDamage;
  const Real critRate = hit.burstCrit ? s.allCR + s.burstCR : s.allCR;

  s.*hit.out.c = baseCrit * (1.0 + critDamage / 100.0) * b * d * r;
  s.*hit.out.nc = base * b * d * r;
  s.*hit.out.exp = baseExp * b * d * r * critExpFactor(critDamage, critRate);
}

}  // namespace qm
