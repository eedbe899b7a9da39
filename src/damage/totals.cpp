// The first steps of the pass: talent-scaled buffs, the enemy's DEF reduction and the
// stat totals. Each total is its base plus the sum of its rows (bonusterms.cpp); this
// file stores the base and the pieces' shares that those rows read.

#include <string_view>

#include "damage/bonusterms.h"
#include "damage/steps.h"

namespace qm::steps {
namespace {

using S = MyHomePageState;

Real talentValue(const TalentTable* table, std::string_view label, Int level) {
  const TalentRow* row = table->findBy(label);
  return row ? row->get(level).value : 0.0;
}

// A main-stat table at a piece's star and level; 0 for a star or level that is no key.
template <class V>
V mainStat(const KeyMap<Int, KeyMap<Int, V>>* table, Int star, Int level) {
  const KeyMap<Int, V>* byLevel = table->find(star);
  return byLevel ? byLevel->get(level) : V{};
}

// The character's value at its level, or the fallback for a character the table lacks.
template <class V>
V characterValue(const KeyMap<std::string, KeyMap<Int, V>>* table, const S& s, V fallback) {
  const KeyMap<Int, V>* byLevel = table->find(s.currentcharacter);
  return byLevel ? byLevel->get(s.level) : fallback;
}

// What a percentage sub-stat or main stat adds, as a flat amount of the base.
Real share(bool on, Int base, Real percent) {
  return on ? static_cast<Real>(base) * percent / 100.0 : 0.0;
}

void energyRecharge(S& s) {
  s.baseER = characterValue(s.baseERmap, s, 100.0);
  if (const Real* v = s.weaponERpercentmap.find(s.weaponlv)) s.weaponERpercent = *v;
  s.a3ERpercentMain = mainStat(s.sandserpercentmap, s.sstar, s.slv);
  s.a3percentERMain = s.artifact3mainstatcat == 5 ? s.a3ERpercentMain : 0.0;
  s.bonusER = sumTerms(s, BonusTarget::kER);
  s.allER = s.baseER + s.bonusER;
}

void hitPoints(S& s) {
  s.lvlhp = characterValue(s.lvlhpmap, s, Int{0});
  const Int base = s.lvlhp;
  if (const Real* v = s.weaponHPpercentmap.find(s.weaponlv)) {
    s.weaponHPpercent = *v;
    s.weaponHPpercentstat = share(true, base, *v);
  } else {
    s.weaponHPpercentstat = 0.0;
  }
  s.a1percenthp = share(s.stat1hppercentOn, base, s.stat1hppercent);
  s.a2percenthp = share(s.stat2hppercentOn, base, s.stat2hppercent);
  s.a3percentHP = share(s.stat3hppercentOn, base, s.stat3hppercent);
  s.a4percentHP = share(s.stat4hppercentOn, base, s.stat4hppercent);
  s.a5percentHP = share(s.stat5hppercentOn, base, s.stat5hppercent);
  s.a1hp = mainStat(s.flowerhpmap, s.fstar, s.flv);
  s.a3HPpercentMain = mainStat(s.sandshppercentmap, s.sstar, s.slv);
  s.a4HPpercentMain = mainStat(s.goblethppercentmap, s.gstar, s.glv);
  s.a5HPpercentMain = mainStat(s.circlethppercentmap, s.cstar, s.clv);
  s.a3percentHPMain = share(s.artifact3mainstatcat == 1, base, s.a3HPpercentMain);
  s.a4percentHPMain = share(s.artifact4mainstatcat == 1, base, s.a4HPpercentMain);
  s.a5percentHPMain = share(s.artifact5mainstatcat == 1, base, s.a5HPpercentMain);
  s.bonusHP = sumTerms(s, BonusTarget::kHP);
  s.allHP = static_cast<Real>(s.lvlhp) + s.bonusHP;
}

void defence(S& s) {
  s.lvldef = characterValue(s.lvldefmap, s, Int{0});
  const Int base = s.lvldef;
  if (const Real* v = s.weapondefpercentmap.find(s.weaponlv)) {
    s.weapondefpercent = *v;
    s.weapondefpercentstat = share(true, base, *v);
  } else {
    s.weapondefpercentstat = 0.0;
  }
  s.a1percentdef = share(s.stat1defpercentOn, base, s.stat1defpercent);
  s.a2percentdef = share(s.stat2defpercentOn, base, s.stat2defpercent);
  s.a3percentdef = share(s.stat3defpercentOn, base, s.stat3defpercent);
  s.a4percentdef = share(s.stat4defpercentOn, base, s.stat4defpercent);
  s.a5percentdef = share(s.stat5defpercentOn, base, s.stat5defpercent);
  s.a3defpercentMain = mainStat(s.sandsdefpercentmap, s.sstar, s.slv);
  s.a4defpercentMain = mainStat(s.gobletdefpercentmap, s.gstar, s.glv);
  s.a5defpercentMain = mainStat(s.circletdefpercentmap, s.cstar, s.clv);
  s.a3percentdefMain = share(s.artifact3mainstatcat == 3, base, s.a3defpercentMain);
  s.a4percentdefMain = share(s.artifact4mainstatcat == 3, base, s.a4defpercentMain);
  s.a5percentdefMain = share(s.artifact5mainstatcat == 3, base, s.a5defpercentMain);
  s.bonusdef = sumTerms(s, BonusTarget::kDEF);
  s.alldef = static_cast<Real>(s.lvldef) + s.bonusdef;
}

void attack(S& s) {
  s.levelatk = characterValue(s.levelatkmap, s, Int{0});
  s.weaponatk = s.weaponatkmap.get(s.weaponlv);
  s.basicatk = s.levelatk + s.weaponatk + (s.manualbasicatkOn ? s.manualbasicatk : 0);
  const Int base = s.basicatk;
  const Real* weaponPercent = s.weaponatkpercentmap.find(s.weaponlv);
  s.weaponatkpercent = weaponPercent ? *weaponPercent : 0.0;
  s.weaponatkpercentstat = share(true, base, s.weaponatkpercent);
  s.a1percentatk = share(s.stat1atkpercentOn, base, s.stat1atkpercent);
  s.a2percentatk = share(s.stat2atkpercentOn, base, s.stat2atkpercent);
  s.a3percentatk = share(s.stat3atkpercentOn, base, s.stat3atkpercent);
  s.a4percentatk = share(s.stat4atkpercentOn, base, s.stat4atkpercent);
  s.a5percentatk = share(s.stat5atkpercentOn, base, s.stat5atkpercent);
  s.a2atk = mainStat(s.plumeatkmap, s.pstar, s.plv);
  s.a3atkpercentMain = mainStat(s.sandsatkpercentmap, s.sstar, s.slv);
  s.a4atkpercentMain = mainStat(s.gobletatkpercentmap, s.gstar, s.glv);
  s.a5atkpercentMain = mainStat(s.circletatkpercentmap, s.cstar, s.clv);
  s.a3percentatkMain = share(s.artifact3mainstatcat == 2, base, s.a3atkpercentMain);
  s.a4percentatkMain = share(s.artifact4mainstatcat == 2, base, s.a4atkpercentMain);
  s.a5percentatkMain = share(s.artifact5mainstatcat == 2, base, s.a5atkpercentMain);
  s.bonusatk = sumTerms(s, BonusTarget::kATK);
  s.allatk = static_cast<Real>(s.basicatk) + s.bonusatk;
}

void elementalMastery(S& s) {
  if (const Int* v = s.weaponEMmap.find(s.weaponlv)) s.weaponEM = *v;
  s.lvlEM = s.weaponEM;
  s.a3EMmain = mainStat(s.sandsemmap, s.sstar, s.slv);
  s.a4EMmain = mainStat(s.gobletemmap, s.gstar, s.glv);
  s.a5EMmain = mainStat(s.circletemmap, s.cstar, s.clv);
  s.a3EM = s.artifact3mainstatcat == 4 ? s.a3EMmain : 0;
  s.a4EM = s.artifact4mainstatcat == 4 ? s.a4EMmain : 0;
  s.a5EM = s.artifact5mainstatcat == 4 ? s.a5EMmain : 0;
  // Every row is a whole number of points, so the real sum is exact.
  s.bonusEM = static_cast<Int>(sumTerms(s, BonusTarget::kEM));
  s.allEM = s.lvlEM + s.bonusEM;
}

void critRate(S& s) {
  s.baseCR = characterValue(s.baseCRmap, s, 5.0);
  const Real* weapon = s.weaponCRmap.find(s.weaponlv);
  s.weaponCR = weapon ? *weapon : 0.0;
  s.a5CRmain = mainStat(s.circletcrmap, s.cstar, s.clv);
  s.a5CR = s.artifact5mainstatcat == 5 ? s.a5CRmain : 0.0;
  s.bonusCR = sumTerms(s, BonusTarget::kCR);
  s.allCR = s.baseCR + s.bonusCR;
  s.burstCR = s.weapon == "catch" ? 4.5 + 1.5 * static_cast<Real>(s.weaponref) : 0.0;
}

void critDamage(S& s) {
  s.baseCD = characterValue(s.baseCDmap, s, 50.0);
  if (const Real* v = s.weaponCDmap.find(s.weaponlv)) s.weaponCD = *v;
  s.a5CDmain = mainStat(s.circletcdmap, s.cstar, s.clv);
  s.a5CD = s.artifact5mainstatcat == 6 ? s.a5CDmain : 0.0;
  s.bonusCD = sumTerms(s, BonusTarget::kCD);
  s.allCD = s.baseCD + s.bonusCD;
}

}  // namespace

void talentBuffs(MyHomePageState& s) {
  s.royaldescentbeholdittotheevildef2atkpercent =
      talentValue(s.ittotalents, "Royal Descent:Behold, Itto the Evil DEF2ATK", s.eburstlv);
  s.baneofallevilbonusdmgpercent = talentValue(s.xiaotalents, "Bane of All Evil DMG Bonus", s.eburstlv);
  s.namisendmgbonuspercent = talentValue(s.ayatotalents, "Namisen DMG Bonus", s.eskilllv);
  s.suiyuunormalatkdmgbonuspercent = talentValue(s.ayatotalents, "Suiyuu NormalATK DMG Bonus", s.eburstlv);
  // These two keep their last value while another character is on screen.
  if (s.currentcharacter == "raiden")
    s.transcendenceburstbuff = talentValue(s.raidentalents, "transcendencebuff", s.eskilllv);
  if (s.currentcharacter == "eula")
    s.icetideresdecreasepercent =
        static_cast<Int>(talentValue(s.eulatalents, "Icetide RES Decrease", s.eskilllv));
}

void enemyDefence(MyHomePageState& s) {
  // Ayaka's fourth constellation is hers alone: left on, it must not weaken the enemy
  // for another character.
  const bool ayakaC4 = s.ayakac4On && s.currentcharacter == "ayaka";
  s.enemydefdebuff = s.enemydefinput + (ayakaC4 ? 30 : 0);
}

void statTotals(MyHomePageState& s) {
  // ATK reads allER, allHP and alldef, so it comes after them.
  energyRecharge(s);
  hitPoints(s);
  defence(s);
  attack(s);
  elementalMastery(s);
  critRate(s);
  critDamage(s);
}

}  // namespace qm::steps
