// The first steps of the pass: talent-scaled buffs, the enemy's DEF reduction and the
// stat totals. Each total is its base plus the sum of its rows (bonusterms.cpp); this
// file stores the base and the pieces' shares that those rows read.

#include "damage/bonusterms.h"
#include "damage/lookups.h"
#include "damage/steps.h"

namespace qm::steps {
namespace {

using S = MyHomePageState;

// What a percentage sub-stat or main stat adds, as a flat amount of the base.
Real share(bool on, Int base, Real percent) {
  return on ? static_cast<Real>(base) * percent / 100.0 : 0.0;
}

// The artifact pieces' part of an HP, DEF or ATK total: what each piece's percentage
// sub-stat adds, and the main-stat value of sands, goblet and circlet with what it adds
// while the piece's category code selects it. One table per stat, one routine for all.
struct PercentFamily {
  Int categoryCode;
  bool S::*subOn[5];
  Real S::*subPercent[5];
  Real S::*subShare[5];
  const RealLevelsByInt* S::*mainTable[3];
  Real S::*mainValue[3];
  Real S::*mainShare[3];
};

// clang-format off
constexpr PercentFamily kHpFamily{
    1,
    {&S::stat1hppercentOn, &S::stat2hppercentOn, &S::stat3hppercentOn, &S::stat4hppercentOn, &S::stat5hppercentOn},
    {&S::stat1hppercent,   &S::stat2hppercent,   &S::stat3hppercent,   &S::stat4hppercent,   &S::stat5hppercent},
    {&S::a1percenthp,      &S::a2percenthp,      &S::a3percentHP,      &S::a4percentHP,      &S::a5percentHP},
    {&S::sandshppercentmap, &S::goblethppercentmap, &S::circlethppercentmap},
    {&S::a3HPpercentMain,   &S::a4HPpercentMain,    &S::a5HPpercentMain},
    {&S::a3percentHPMain,   &S::a4percentHPMain,    &S::a5percentHPMain}};
constexpr PercentFamily kDefFamily{
    3,
    {&S::stat1defpercentOn, &S::stat2defpercentOn, &S::stat3defpercentOn, &S::stat4defpercentOn, &S::stat5defpercentOn},
    {&S::stat1defpercent,   &S::stat2defpercent,   &S::stat3defpercent,   &S::stat4defpercent,   &S::stat5defpercent},
    {&S::a1percentdef,      &S::a2percentdef,      &S::a3percentdef,      &S::a4percentdef,      &S::a5percentdef},
    {&S::sandsdefpercentmap, &S::gobletdefpercentmap, &S::circletdefpercentmap},
    {&S::a3defpercentMain,   &S::a4defpercentMain,    &S::a5defpercentMain},
    {&S::a3percentdefMain,   &S::a4percentdefMain,    &S::a5percentdefMain}};
constexpr PercentFamily kAtkFamily{
    2,
    {&S::stat1atkpercentOn, &S::stat2atkpercentOn, &S::stat3atkpercentOn, &S::stat4atkpercentOn, &S::stat5atkpercentOn},
    {&S::stat1atkpercent,   &S::stat2atkpercent,   &S::stat3atkpercent,   &S::stat4atkpercent,   &S::stat5atkpercent},
    {&S::a1percentatk,      &S::a2percentatk,      &S::a3percentatk,      &S::a4percentatk,      &S::a5percentatk},
    {&S::sandsatkpercentmap, &S::gobletatkpercentmap, &S::circletatkpercentmap},
    {&S::a3atkpercentMain,   &S::a4atkpercentMain,    &S::a5atkpercentMain},
    {&S::a3percentatkMain,   &S::a4percentatkMain,    &S::a5percentatkMain}};
// clang-format on

void pieceShares(S& s, const PercentFamily& f, Int base) {
  for (int i = 0; i < 5; ++i) s.*f.subShare[i] = share(s.*f.subOn[i], base, s.*f.subPercent[i]);
  const Int star[3] = {s.sstar, s.gstar, s.cstar};
  const Int level[3] = {s.slv, s.glv, s.clv};
  const Int category[3] = {s.artifact3mainstatcat, s.artifact4mainstatcat, s.artifact5mainstatcat};
  for (int i = 0; i < 3; ++i) {
    s.*f.mainValue[i] = mainStat(s.*f.mainTable[i], star[i], level[i]);
    s.*f.mainShare[i] = share(category[i] == f.categoryCode, base, s.*f.mainValue[i]);
  }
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
  pieceShares(s, kHpFamily, base);
  s.a1hp = mainStat(s.flowerhpmap, s.fstar, s.flv);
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
  pieceShares(s, kDefFamily, base);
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
  pieceShares(s, kAtkFamily, base);
  s.a2atk = mainStat(s.plumeatkmap, s.pstar, s.plv);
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
  // Ayaka's fourth constellation weakens the enemy for the whole party, whoever is on screen.
  s.enemydefdebuff = s.enemydefinput + (s.ayakac4On ? 30 : 0);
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
