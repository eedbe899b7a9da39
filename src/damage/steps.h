#pragma once
// The steps of the calculation pass, each in its own file, called in this order by
// recalculate (pass.cpp). Each step reads only the inputs and what earlier steps wrote.

#include "state/state.h"

namespace qm::steps {

void talentBuffs(MyHomePageState& s);         // talent-scaled buff percentages
void enemyDefence(MyHomePageState& s);        // enemydefdebuff
void statTotals(MyHomePageState& s);          // ER, HP, DEF, ATK, EM, CRIT Rate, burstCR, CRIT DMG
void damageBonuses(MyHomePageState& s);       // shield strength and every DMG bonus sum
void enemyResistances(MyHomePageState& s);    // resistance per element and its multiplier
void talentPercents(MyHomePageState& s);      // the current character's talent percentages
void reactions(MyHomePageState& s);           // reaction bonuses and damage
void genericAttacks(MyHomePageState& s);      // the physical hits every character has
void attacksAyakaGanyuYoimiyaRaidenHutao(MyHomePageState& s);   // ganyu, yoimiya, ayaka, raiden, hutao blocks
void attacksEulaIttoXiaoZhongliYaeAyato(MyHomePageState& s);  // eula, itto, xiao, zhongli, yae, ayato blocks
void comboTotals(MyHomePageState& s);         // natkall from the generic hits
void weaponExtraHits(MyHomePageState& s);     // echoing ballad and the weapon extra hits

// The talent table the state holds for the current character; null for a character
// without one.
const TalentTable* currentTalents(const MyHomePageState& s);

}  // namespace qm::steps
