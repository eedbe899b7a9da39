/*
 * Runs one rebuild: startOfBuild settles the character and its default weapon, then recalculate
 * runs the steps in a fixed order, where later steps such as comboTotals read the hit results that
 * genericAttacks and the character steps wrote.
 */
#include "damage/pass.h"

#include "damage/steps.h"
#include "state/weapons.h"

namespace qm {

void startOfBuild(MyHomePageState& s, Int themeId) {
  // A theme id that names no character leaves the current one in place.
  if (const std::string* key = s.characterindex->find(themeId)) s.currentcharacter = *key;
  const std::string_view weapon = defaultWeapon(s.currentcharacter);
  if (!weapon.empty() && s.lastcharacter != s.currentcharacter) {
    if (!s.manualset) weaponstatcontrol(s, weapon);
    s.lastcharacter = s.currentcharacter;
  }
  s.manualset = false;
}

void recalculate(MyHomePageState& s) {
  steps::talentBuffs(s);
  steps::enemyDefence(s);
  steps::statTotals(s);
  steps::damageBonuses(s);
  steps::enemyResistances(s);
  // Cleared before the attack steps because the sixth hit is written only for characters whose
  // table has it; otherwise a previous character's value would reach comboTotals.
  s.hit6dmgnc = s.hit6dmgexp = s.hit6dmgc = 0.0;
  steps::talentPercents(s);
  steps::reactions(s);
  steps::genericAttacks(s);
  steps::attacksAyakaGanyuYoimiyaRaidenHutao(s);
  steps::attacksEulaIttoXiaoZhongliYaeAyato(s);
  steps::comboTotals(s);
  steps::weaponExtraHits(s);
}

}  // namespace qm
