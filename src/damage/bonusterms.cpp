// The rows of every stat total and DMG bonus sum. A row reads only inputs and what the
// pass has stored before its target is summed (the piece shares of its own total, and
// allHP, alldef, allER, allEM where a row says so).
//
// A row names the character on screen only where its effect works on that character
// alone; every other toggle and stack of a character counts whoever is on screen, as a
// party member's effect does.

#include "damage/bonusterms.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

#include "damage/lookups.h"

namespace qm {
namespace {

using S = MyHomePageState;

// weaponref as a Real, so row formulas such as 5 * r(s) + 15 are worked in floating point;
// weaponref 1 gives 20.
Real r(const S& s) {
  return static_cast<Real>(s.weaponref);
}
// Exact match against currentcharacter; rows use it for effects that help only the character on
// screen.
bool is(const S& s, std::string_view character) {
  return s.currentcharacter == character;
}
// Exact match against the weapon key.
bool wields(const S& s, std::string_view weapon) {
  return s.weapon == weapon;
}

// p percent of a base; the bases of the percentage rows of HP, DEF and ATK.
Real hpPct(const S& s, Real p) {
  // Converts lvlhp to Real before multiplying; lvlhp 15000 and p 20 give 3000 HP.
  return static_cast<Real>(s.lvlhp) * p / 100.0;
}
// Same as hpPct, on lvldef.
Real defPct(const S& s, Real p) {
  return static_cast<Real>(s.lvldef) * p / 100.0;
}
// Same, on basicatk; basicatk 700 and p 18 give 126 ATK.
Real atkPct(const S& s, Real p) {
  return static_cast<Real>(s.basicatk) * p / 100.0;
}

// Null when characterinfo has no record for the key on screen; each caller in this file checks for
// that.
const CharacterRecord* current(const S& s) {
  return s.characterinfo->find(s.currentcharacter);
}
// False for a missing record, so the emblem row then adds nothing.
bool currentElementIs(const S& s, std::string_view element) {
  const CharacterRecord* c = current(s);
  return c && c->element == element;
}
// Bows and catalysts get nothing from the gladiator 4-piece bonus.
bool meleeWeaponType(const S& s) {
  // A missing record counts as not melee, so gladiator4On then adds nothing.
  const CharacterRecord* c = current(s);
  return c && c->wtype != "bow" && c->wtype != "catalyst";
}

// Doubles the stack percentage of the goldenmajesty and vortex rows while their shield toggle is
// set.
Real shieldFactor(bool shielded) {
  return shielded ? 2.0 : 1.0;
}
// 0.04 per point of kazuhaem; 900 gives 36, added to the Pyro, Hydro, Cryo and Electro sums.
Real kazuhaAmount(const S& s) {
  return 0.04 * static_cast<Real>(s.kazuhaem);
}
// The same stored percent goes into the normal, charged and plunge sums through their xiaoburstOn
// rows.
Real baneOfAllEvil(const S& s) {
  return s.baneofallevilbonusdmgpercent;
}
// Both conditions are needed; the burst toggle with another character on screen adds nothing.
bool xiaoBurst(const S& s) {
  return is(s, "xiao") && s.xiaoburstOn;
}
// The HP bonus of Ayato's second constellation needs three Namisen stacks.
bool ayatoC2WithThreeStacks(const S& s) {
  // Adds 0.5 × lvlhp in kHP, and only with Ayato on screen and the toggle set as well.
  return is(s, "ayato") && s.ayatoc2On && s.namisenstack >= 3;
}
// widsithchoice picks one of three rows: 1 adds ATK, 2 the all-DMG bonus, 3 EM.
bool widsith(const S& s, Int choice) {
  return wields(s, "widsith") && s.widsithchoice == choice;
}
// Either weapon feeds the same goldenmajesty row.
bool goldenMajestyWeapon(const S& s) {
  return wields(s, "unforged") || wields(s, "memoryofdust");
}
// A weapon table that has an entry for the weapon level.
bool hasLevel(const RealByInt& table, const S& s) {
  // A weapon's stat rows count only when its table has an entry for weaponlv; otherwise the stored
  // stat is left out of the sum.
  return table.contains(s.weaponlv);
}

// bennetbasicatk times the table value at bennetqlv plus 20 with bennetc1On, over 100; 800 and a
// table value of 100 give 800 × 120 / 100 = 960 flat ATK.
Real bennetAmount(const S& s) {
  return s.bennetbasicatk * (s.bennetqatkmap->get(s.bennetqlv) + (s.bennetc1On ? 20 : 0)) / 100;
}
// kujobasicatk times the table value at kujoelv, over 100, as flat ATK.
Real kujoAmount(const S& s) {
  return s.kujobasicatk * s.kujoeatkmap->get(s.kujoelv) / 100;
}
// Raiden's skill as a team buff scales with the burst energy of the character it helps.
Real raidenSupportAmount(const S& s) {
  // A missing record counts as energy 0 and adds nothing; 80 energy and a table value of 0.25 give
  // 20.
  const CharacterRecord* c = current(s);
  return static_cast<Real>(c ? c->energy : 0) * s.raideneburstbonusmap->get(s.raidenelv);
}
// Read from hutaotalents at eskilllv; paramitaOn takes it as a percent of allHP.
Real paramitaPercent(const S& s) {
  return steps::talentValue(s.hutaotalents, "paramita atk increase", s.eskilllv);
}
// Percent of alldef that royaldescentOn adds to ATK.
Real royalDescentPercent(const S& s) {
  return s.royaldescentbeholdittotheevildef2atkpercent;
}
// (r + 3) per stack, doubled when shielded: weaponref 1, 5 stacks and a shield give 4 × 5 × 2 =
// 40, then taken as a percent of basicatk.
Real goldenMajestyPercent(const S& s) {
  return (r(s) + 3) * s.goldenmajestystack * shieldFactor(s.goldenmajestyshieldOn);
}
// The vortex ATK row uses the same formula with its own stack and shield toggle.
Real vortexPercent(const S& s) {
  return (r(s) + 3) * s.vortexstack * shieldFactor(s.vortexshieldOn);
}
// One row: its name, its condition and its amount, each an expression of the state s.
#define QM_TERM(NAME, CONDITION, AMOUNT)                                              \
  BonusTerm {                                                                         \
    NAME, []([[maybe_unused]] const S& s) -> bool { return CONDITION; },              \
        []([[maybe_unused]] const S& s) -> Real { return static_cast<Real>(AMOUNT); } \
  }

// clang-format off
constexpr BonusTerm kER[] = {
    QM_TERM("weaponERpercent", hasLevel(s.weaponERpercentmap, s), s.weaponERpercent),
    QM_TERM("a3percentERMain", s.artifact3mainstatcat == 5,       s.a3percentERMain),
    QM_TERM("stat1ERpercent",  s.stat1ERpercentOn,                s.stat1ERpercent),
    QM_TERM("stat2ERpercent",  s.stat2ERpercentOn,                s.stat2ERpercent),
    QM_TERM("stat3ERpercent",  s.stat3ERpercentOn,                s.stat3ERpercent),
    QM_TERM("stat4ERpercent",  s.stat4ERpercentOn,                s.stat4ERpercent),
    QM_TERM("stat5ERpercent",  s.stat5ERpercentOn,                s.stat5ERpercent),
    QM_TERM("tsuba2On",        s.tsuba2On,                        20),
    QM_TERM("engulfing2On",    s.engulfing2On,                    5 * r(s) + 25),
};

// a1hp is the one unconditional row; the HP main stat of artifacts 3, 4 and 5 counts only when
// that artifact's code is 1.
constexpr BonusTerm kHP[] = {
    QM_TERM("weaponHPpercentstat", hasLevel(s.weaponHPpercentmap, s), s.weaponHPpercentstat),
    QM_TERM("a1percenthp",         s.stat1hppercentOn,                s.a1percenthp),
    QM_TERM("a2percenthp",         s.stat2hppercentOn,                s.a2percenthp),
    QM_TERM("a3percentHP",         s.stat3hppercentOn,                s.a3percentHP),
    QM_TERM("a4percentHP",         s.stat4hppercentOn,                s.a4percentHP),
    QM_TERM("a5percentHP",         s.stat5hppercentOn,                s.a5percentHP),
    QM_TERM("stat1hp",             s.stat1hpOn,                       s.stat1hp),
    QM_TERM("stat2hp",             s.stat2hpOn,                       s.stat2hp),
    QM_TERM("stat3hp",             s.stat3hpOn,                       s.stat3hp),
    QM_TERM("stat4hp",             s.stat4hpOn,                       s.stat4hp),
    QM_TERM("stat5hp",             s.stat5hpOn,                       s.stat5hp),
    QM_TERM("a1hp",                true,                              s.a1hp),
    QM_TERM("a3percentHPMain",     s.artifact3mainstatcat == 1,       s.a3percentHPMain),
    QM_TERM("a4percentHPMain",     s.artifact4mainstatcat == 1,       s.a4percentHPMain),
    QM_TERM("a5percentHPMain",     s.artifact5mainstatcat == 1,       s.a5percentHPMain),
    QM_TERM("jadecutterOn",        s.jadecutterOn,                    hpPct(s, 5 * r(s) + 15)),
    QM_TERM("tenacity2On",         s.tenacity2On,                     0.2 * s.lvlhp),
    QM_TERM("homa",                wields(s, "homa"),                 hpPct(s, 5 * r(s) + 15)),
    QM_TERM("ayatoc2On",           ayatoC2WithThreeStacks(s),         0.5 * s.lvlhp),
};

// Code 3 marks DEF main stats. Every bonus row but goroue1On is a share of lvldef; goroue1On adds
// its table value as flat DEF.
constexpr BonusTerm kDEF[] = {
    QM_TERM("weapondefpercentstat", hasLevel(s.weapondefpercentmap, s), s.weapondefpercentstat),
    QM_TERM("a1percentdef",         s.stat1defpercentOn,                s.a1percentdef),
    QM_TERM("a2percentdef",         s.stat2defpercentOn,                s.a2percentdef),
    QM_TERM("a3percentdef",         s.stat3defpercentOn,                s.a3percentdef),
    QM_TERM("a4percentdef",         s.stat4defpercentOn,                s.a4percentdef),
    QM_TERM("a5percentdef",         s.stat5defpercentOn,                s.a5percentdef),
    QM_TERM("stat1def",             s.stat1defOn,                       s.stat1def),
    QM_TERM("stat2def",             s.stat2defOn,                       s.stat2def),
    QM_TERM("stat3def",             s.stat3defOn,                       s.stat3def),
    QM_TERM("stat4def",             s.stat4defOn,                       s.stat4def),
    QM_TERM("stat5def",             s.stat5defOn,                       s.stat5def),
    QM_TERM("a3percentdefMain",     s.artifact3mainstatcat == 3,        s.a3percentdefMain),
    QM_TERM("a4percentdefMain",     s.artifact4mainstatcat == 3,        s.a4percentdefMain),
    QM_TERM("a5percentdefMain",     s.artifact5mainstatcat == 3,        s.a5percentdefMain),
    QM_TERM("deathmatchOn",         s.deathmatchOn,                     defPct(s, 4 * r(s) + 12)),
    QM_TERM("redhorn",              wields(s, "redhorn"),               defPct(s, 7 * r(s) + 21)),
    QM_TERM("husk2On",              s.husk2On,                          defPct(s, 30)),
    QM_TERM("husk4On",              s.husk4On,                          defPct(s, 6 * s.huskstack)),
    QM_TERM("grimheart2On",         s.grimheart2On,                     defPct(s, 30 * s.grimheartstack)),
    QM_TERM("goroue1On",            s.goroue1On,                        s.goroudefmap->get(s.gorouelv)),
    QM_TERM("goroutalentOn",        s.goroutalentOn,                    defPct(s, 25)),
};

// jadecutterOn, homa, lowhpOn and paramitaOn read allHP and royaldescentOn reads alldef, so ATK
// must be summed after the HP and DEF totals are stored. lowhpOn also requires wielding homa, and
// wolf2On requires wolf.
constexpr BonusTerm kATK[] = {
    QM_TERM("weaponatkpercentstat", hasLevel(s.weaponatkpercentmap, s), s.weaponatkpercentstat),
    QM_TERM("a1percentatk",         s.stat1atkpercentOn,                s.a1percentatk),
    QM_TERM("a2percentatk",         s.stat2atkpercentOn,                s.a2percentatk),
    QM_TERM("a3percentatk",         s.stat3atkpercentOn,                s.a3percentatk),
    QM_TERM("a4percentatk",         s.stat4atkpercentOn,                s.a4percentatk),
    QM_TERM("a5percentatk",         s.stat5atkpercentOn,                s.a5percentatk),
    // The plume's flat-ATK sub-stat (stat2atk) is not part of the total.
    QM_TERM("stat1atk",             s.stat1atkOn,                       s.stat1atk),
    QM_TERM("stat3atk",             s.stat3atkOn,                       s.stat3atk),
    QM_TERM("stat4atk",             s.stat4atkOn,                       s.stat4atk),
    QM_TERM("stat5atk",             s.stat5atkOn,                       s.stat5atk),
    QM_TERM("a2atk",                true,                               s.a2atk),
    QM_TERM("a3percentatkMain",     s.artifact3mainstatcat == 2,        s.a3percentatkMain),
    QM_TERM("a4percentatkMain",     s.artifact4mainstatcat == 2,        s.a4percentatkMain),
    QM_TERM("a5percentatkMain",     s.artifact5mainstatcat == 2,        s.a5percentatkMain),
    QM_TERM("prototypecrescentOn",  s.prototypecrescentOn,              atkPct(s, 9 * r(s) + 27)),
    QM_TERM("deathmatchOn",         s.deathmatchOn,                     atkPct(s, 4 * r(s) + 12)),
    QM_TERM("deathmatch2On",        s.deathmatch2On,                    atkPct(s, 6 * r(s) + 18)),
    QM_TERM("pyro2On",              s.pyro2On,                          atkPct(s, 25)),
    QM_TERM("tena4pOn",             s.tena4pOn,                         atkPct(s, 20)),
    QM_TERM("nob4pOn",              s.nob4pOn,                          atkPct(s, 20)),
    QM_TERM("gladiator2On",         s.gladiator2On,                     atkPct(s, 18)),
    QM_TERM("reminiscence2On",      s.reminiscence2On,                  atkPct(s, 18)),
    QM_TERM("echo2On",              s.echo2On,                          atkPct(s, 18)),
    QM_TERM("vermillion2On",        s.vermillion2On,                    atkPct(s, 18)),
    QM_TERM("vermillion4On",        s.vermillion4On,
            atkPct(s, 10 * s.vermillionstack + 8)),
    QM_TERM("royal4On",             s.royal4On,                         atkPct(s, 20)),
    QM_TERM("dragonslayerOn",       s.dragonslayerOn,                   atkPct(s, 48)),
    QM_TERM("bennetqOn",            s.bennetqOn,                        bennetAmount(s)),
    QM_TERM("kujoeOn",              s.kujoeOn,                          kujoAmount(s)),
    QM_TERM("manualatk",            s.manualatkOn,                      s.manualatk),
    QM_TERM("manualatkpercent",     s.manualatkpercentOn,               atkPct(s, s.manualatkpercent)),
    QM_TERM("blackcliffOn",         s.blackcliffOn,
            atkPct(s, 3 * r(s) + 9) * s.blackcliffstack),
    QM_TERM("jadespearOn",          s.jadespearOn,
            atkPct(s, 2.5 + 0.7 * r(s)) * s.jadespearstack),
    QM_TERM("thunderingpulseOn",    s.thunderingpulseOn,                atkPct(s, 5 * r(s) + 15)),
    QM_TERM("jadecutterOn",         s.jadecutterOn,                     s.allHP * (0.9 + 0.3 * r(s)) / 100),
    QM_TERM("homa",                 wields(s, "homa"),                  s.allHP * (0.6 + 0.2 * r(s)) / 100),
    QM_TERM("lowhpOn",              wields(s, "homa") && s.lowhpOn,     s.allHP * (0.8 + 0.2 * r(s)) / 100),
    QM_TERM("widsith",              widsith(s, 1),                      atkPct(s, 15 * r(s) + 45)),
    QM_TERM("paramitaOn",           is(s, "hutao") && s.paramitaOn,     s.allHP * paramitaPercent(s) / 100),
    QM_TERM("engulfingOn",          s.engulfingOn,
            s.basicatk / 100.0 * engulfingPercent(s)),
    QM_TERM("brokenpines",          wields(s, "brokenpines"),           atkPct(s, 4 * r(s) + 12)),
    QM_TERM("brokenpinesOn",        s.brokenpinesOn,                    atkPct(s, 5 * r(s) + 15)),
    QM_TERM("pale4On",              s.pale4On,                          atkPct(s, 9 * s.palestack)),
    QM_TERM("wolf",                 wields(s, "wolf"),                  atkPct(s, 5 * r(s) + 15)),
    QM_TERM("wolf2On",              wields(s, "wolf") && s.wolf2On,     atkPct(s, 10 * r(s) + 30)),
    QM_TERM("goldenmajesty",        goldenMajestyWeapon(s),             atkPct(s, goldenMajestyPercent(s))),
    QM_TERM("vortex",               wields(s, "vortex"),                atkPct(s, vortexPercent(s))),
    QM_TERM("polarstar",            wields(s, "polarstar"),             atkPct(s, polarStarPercent(s))),
    QM_TERM("royaldescentOn",       is(s, "itto") && s.royaldescentOn,
            s.alldef * royalDescentPercent(s) / 100),
};

// Code 4 marks EM main stats; widsith choice 3 with weaponref 1 adds 240.
constexpr BonusTerm kEM[] = {
    QM_TERM("a3EM",      s.artifact3mainstatcat == 4, s.a3EM),
    QM_TERM("a4EM",      s.artifact4mainstatcat == 4, s.a4EM),
    QM_TERM("a5EM",      s.artifact5mainstatcat == 4, s.a5EM),
    QM_TERM("stat1EM",   s.stat1EMOn,                 s.stat1EM),
    QM_TERM("stat2EM",   s.stat2EMOn,                 s.stat2EM),
    QM_TERM("stat3EM",   s.stat3EMOn,                 s.stat3EM),
    QM_TERM("stat4EM",   s.stat4EMOn,                 s.stat4EM),
    QM_TERM("stat5EM",   s.stat5EMOn,                 s.stat5EM),
    QM_TERM("troupe2On", s.troupe2On,                 80),
    QM_TERM("widsith",   widsith(s, 3),               60 * r(s) + 180),
    QM_TERM("manualEM",  s.manualEMOn,                s.manualEM),
};

// Codes are per artifact: 5 picks crit rate on artifact 5 here, ER on artifact 3 in kER and the
// Physical goblet on artifact 4. skywardbladeOn adds 4 at weaponref 1.
constexpr BonusTerm kCR[] = {
    QM_TERM("weaponCR",          hasLevel(s.weaponCRmap, s),           s.weaponCR),
    QM_TERM("a5CR",              s.artifact5mainstatcat == 5,          s.a5CR),
    QM_TERM("stat1CRpercent",    s.stat1CRpercentOn,                   s.stat1CRpercent),
    QM_TERM("stat2CRpercent",    s.stat2CRpercentOn,                   s.stat2CRpercent),
    QM_TERM("stat3CRpercent",    s.stat3CRpercentOn,                   s.stat3CRpercent),
    QM_TERM("stat4CRpercent",    s.stat4CRpercentOn,                   s.stat4CRpercent),
    QM_TERM("stat5CRpercent",    s.stat5CRpercentOn,                   s.stat5CRpercent),
    QM_TERM("undividedheartOn",  is(s, "ganyu") && s.undividedheartOn, 20),
    QM_TERM("skywardbladeOn",    s.skywardbladeOn,                     r(s) + 3),
    QM_TERM("skywardspineOn",    s.skywardspineOn,                     2 * r(s) + 6),
    QM_TERM("blizzard4On",       s.blizzard4On,                        20),
    QM_TERM("blizzard4frozenOn", s.blizzard4frozenOn,                  20),
    QM_TERM("cryo2On",           s.cryo2On,                            15),
    QM_TERM("manualCRpercent",   s.manualCRpercentOn,                  s.manualCRpercent),
    QM_TERM("hutaoc6On",         s.hutaoc6On,                          100),
};

// Code 6 on artifact 5 picks crit damage; skywardharpOn adds 20 at weaponref 1.
constexpr BonusTerm kCD[] = {
    QM_TERM("weaponCD",        hasLevel(s.weaponCDmap, s),  s.weaponCD),
    QM_TERM("a5CD",            s.artifact5mainstatcat == 6, s.a5CD),
    QM_TERM("stat1CDpercent",  s.stat1CDpercentOn,          s.stat1CDpercent),
    QM_TERM("stat2CDpercent",  s.stat2CDpercentOn,          s.stat2CDpercent),
    QM_TERM("stat3CDpercent",  s.stat3CDpercentOn,          s.stat3CDpercent),
    QM_TERM("stat4CDpercent",  s.stat4CDpercentOn,          s.stat4CDpercent),
    QM_TERM("stat5CDpercent",  s.stat5CDpercentOn,          s.stat5CDpercent),
    QM_TERM("skywardharpOn",   s.skywardharpOn,             5 * r(s) + 15),
    QM_TERM("manualCDpercent", s.manualCDpercentOn,         s.manualCDpercent),
};

// zhonglieOn adds 5 per resonantwavesstack only with Zhongli on screen; 5 stacks give 25.
constexpr BonusTerm kShield[] = {
    QM_TERM("bolide2On",   s.bolide2On,                      35),
    QM_TERM("tenacity4On", s.tenacity4On,                    30),
    QM_TERM("vortex",      wields(s, "vortex"),              5 * r(s) + 15),
    QM_TERM("zhonglieOn",  is(s, "zhongli") && s.zhonglieOn, 5 * s.resonantwavesstack),
};

// amos2On grows with amosflighttime: weaponref 1 and 3 give 8 × 3 = 24. hamayumi doubles while
// hamayumiOn is set, 24 against 12 at weaponref 1, and haran multiplies by wavespikestack.
constexpr BonusTerm kNormalATK[] = {
    QM_TERM("amosOn",           s.amosOn,                             3 * r(s) + 9),
    QM_TERM("amos2On",          s.amos2On,                            (2 * r(s) + 6) * s.amosflighttime),
    QM_TERM("rustOn",           s.rustOn,                             10 * r(s) + 30),
    QM_TERM("reminiscence4On",  s.reminiscence4On,                    50),
    QM_TERM("sanctificationOn", s.sanctificationOn,                   30),
    QM_TERM("gladiator4On",     s.gladiator4On && meleeWeaponType(s), 35),
    QM_TERM("thundersealOn",    s.thundersealOn,                      thundersealAmount(s)),
    QM_TERM("blackswordOn",     s.blackswordOn,                       5 * r(s) + 15),
    QM_TERM("shenheeholdOn",    s.shenheeholdOn,                      15),
    QM_TERM("yunjinc2On",       s.yunjinc2On,                         15),
    QM_TERM("bolide4On",        s.bolide4On,                          40),
    QM_TERM("xiaoburstOn",      xiaoBurst(s),                         baneOfAllEvil(s)),
    QM_TERM("hamayumi",         wields(s, "hamayumi"),
            s.hamayumiOn ? 8 * r(s) + 24 : 4 * r(s) + 12),
    QM_TERM("whitetassel",      wields(s, "whitetassel"),             6 * r(s) + 18),
    QM_TERM("haran",            wields(s, "haran"),                   (5 * r(s) + 15) * s.wavespikestack),
    QM_TERM("suiyuuOn",         is(s, "ayato") && s.suiyuuOn,         s.suiyuunormalatkdmgbonuspercent),
    QM_TERM("heartofdepth4On",  s.heartofdepth4On,                    30),
};

// rustOn lowers this sum by 10. bloomChargedBonus starts from this total and swaps the amos2On
// part for its own stack count.
constexpr BonusTerm kChargedATK[] = {
    QM_TERM("amosOn",           s.amosOn,                             3 * r(s) + 9),
    QM_TERM("reminiscence4On",  s.reminiscence4On,                    50),
    QM_TERM("amos2On",          s.amos2On,                            (2 * r(s) + 6) * s.amosflighttime),
    QM_TERM("sanctificationOn", s.sanctificationOn,                   30),
    QM_TERM("rustOn",           s.rustOn,                             -10),
    QM_TERM("ayakac6On",        s.ayakac6On,                          298),
    QM_TERM("troupe4On",        s.troupe4On,                          35),
    QM_TERM("blackswordOn",     s.blackswordOn,                       5 * r(s) + 15),
    QM_TERM("shenheeholdOn",    s.shenheeholdOn,                      15),
    QM_TERM("bolide4On",        s.bolide4On,                          40),
    QM_TERM("heartofdepth4On",  s.heartofdepth4On,                    30),
    QM_TERM("xiaoburstOn",      xiaoBurst(s),                         baneOfAllEvil(s)),
    QM_TERM("hamayumi",         wields(s, "hamayumi"),
            s.hamayumiOn ? 6 * r(s) + 18 : 3 * r(s) + 9),
};

// Only three rows reach plunges, and none depends on the weapon.
constexpr BonusTerm kPlungeATK[] = {
    QM_TERM("reminiscence4On", s.reminiscence4On, 50),
    QM_TERM("shenheeholdOn",   s.shenheeholdOn,   15),
    QM_TERM("xiaoburstOn",     xiaoBurst(s),      baneOfAllEvil(s)),
};

// The yae row reads the stored allEM: 1000 EM adds 150. The xiao row adds dissolutionpercent
// whenever Xiao is on screen, burst or not.
constexpr BonusTerm kSkill[] = {
    QM_TERM("shenheepressOn", s.shenheepressOn,       15),
    QM_TERM("yae",            is(s, "yae"),           0.15 * s.allEM),
    QM_TERM("polarstar",      wields(s, "polarstar"), 3 * r(s) + 9),
    QM_TERM("xiao",           is(s, "xiao"),          s.dissolutionpercent),
    QM_TERM("kagura",         wields(s, "kagura"),    (3 * r(s) + 9) * s.kagurastack),
};

// tsuba4On adds a quarter of allER up to 75: 250 gives 62.5, 320 gives the cap. The raiden and
// raideneOn rows exclude each other through is(s, "raiden").
constexpr BonusTerm kBurst[] = {
    QM_TERM("royal2On",       s.royal2On,                      20),
    QM_TERM("tsuba4On",       s.tsuba4On,                      std::min(s.allER / 4, 75.0)),
    QM_TERM("catch",          wields(s, "catch"),              4 * r(s) + 12),
    QM_TERM("polarstar",      wields(s, "polarstar"),          3 * r(s) + 9),
    QM_TERM("raiden",         is(s, "raiden"),                 s.transcendenceburstbuff * 90),
    QM_TERM("raideneOn",      !is(s, "raiden") && s.raideneOn, raidenSupportAmount(s)),
    QM_TERM("sealord",        wields(s, "sealord"),            3 * r(s) + 9),
    QM_TERM("shenheepressOn", s.shenheepressOn,                15),
};

// lostprayer adds 8 per stack at weaponref 1; this kagura row counts only at exactly 3 stacks, on
// top of the per-stack kSkill row.
constexpr BonusTerm kAllDMG[] = {
    QM_TERM("skywardatlas",      wields(s, "skywardatlas"),                 3 * r(s) + 9),
    QM_TERM("thundersoother4On", s.thundersoother4On,                       35),
    QM_TERM("monaqOn",           s.monaqOn,                                 s.monaqmap->get(s.monaqlv)),
    QM_TERM("jadespear2On",      s.jadespear2On,                            3 * r(s) + 9),
    QM_TERM("dragonsbaneOn",     s.dragonsbaneOn,                           4 * r(s) + 16),
    QM_TERM("manualDMGpercent",  s.manualDMGpercentOn,                      s.manualDMGpercent),
    QM_TERM("skywardpride",      wields(s, "skywardpride"),                 2 * r(s) + 6),
    QM_TERM("lostprayer",        wields(s, "lostprayer"),
            s.lostprayerstack * (2 * r(s) + 6)),
    QM_TERM("serpent",           wields(s, "serpent"),                      (r(s) + 5) * s.serpentstack),
    QM_TERM("geo2On",            s.geo2On,                                  15),
    QM_TERM("xiaoburstOn",       xiaoBurst(s),                              s.conquerorpercent),
    QM_TERM("kagura",            wields(s, "kagura") && s.kagurastack == 3, 3 * r(s) + 9),
    QM_TERM("widsith",           widsith(s, 2),                             12 * r(s) + 36),
};

// The character, weapon and goblet parts that every element sum starts with; CODE is
// the element's goblet main-stat code.
#define QM_ELEMENT_PARTS(E, CODE)                                                               \
    QM_TERM("level" #E "DMGpercent",  true,                           s.level##E##DMGpercent),  \
    QM_TERM("weapon" #E "DMGpercent", true,                           s.weapon##E##DMGpercent), \
    QM_TERM("a4" #E "DMGpercent",     s.artifact4mainstatcat == CODE, s.a4##E##DMGpercent)

// The two weapons that add to every element but Physical; the emblem only to the
// element of the character on screen.
#define QM_MISTSPLITTER_AND_HARAN(ELEMENT)                                                                 \
    QM_TERM("mistsplitterOn",       s.mistsplitterOn,                                       3 * r(s) + 9), \
    QM_TERM("haran",                wields(s, "haran"),                                     3 * r(s) + 9), \
    QM_TERM("mistsplitteremblemOn", s.mistsplitteremblemOn && currentElementIs(s, ELEMENT), emblemAmount(s))

// pale2On gives 25, or 50 when pale4On is set with exactly 2 stacks. Physical gets no mistsplitter
// or haran rows.
constexpr BonusTerm kPhysical[] = {
    QM_ELEMENT_PARTS(Physical, 5),
    QM_TERM("pale2On",  s.pale2On,                   25 + (s.pale4On && s.palestack == 2 ? 25 : 0)),
    QM_TERM("eulac1On", is(s, "eula") && s.eulac1On, 30),
    QM_TERM("blood2On", s.blood2On,                  25),
};

// tricks always counts, 2 per tricksstack. witch2On adds 15, plus 7.5 per witchstack with
// witch4On: 3 stacks give 37.5.
constexpr BonusTerm kPyro[] = {
    QM_ELEMENT_PARTS(Pyro, 6),
    QM_TERM("tricks",     true,                             2 * s.tricksstack),
    QM_TERM("bonfiresOn", s.bonfiresOn,                     25),
    QM_MISTSPLITTER_AND_HARAN("pyro"),
    QM_TERM("witch2On",   s.witch2On,                       15 + (s.witch4On ? 7.5 * s.witchstack : 0.0)),
    QM_TERM("lowhpOn",    is(s, "hutao") && s.lowhpOn,      33),
    QM_TERM("kazuhatOn",  s.kazuhatOn,                      kazuhaAmount(s)),
};

// Hydro adds only kazuhatOn and heartofdepth2On to the shared parts.
constexpr BonusTerm kHydro[] = {
    QM_ELEMENT_PARTS(Hydro, 7),
    QM_MISTSPLITTER_AND_HARAN("hydro"),
    QM_TERM("kazuhatOn",       s.kazuhatOn,       kazuhaAmount(s)),
    QM_TERM("heartofdepth2On", s.heartofdepth2On, 15),
};

// shenheqOn adds 15 here, while the same toggle also lowers Physical and Cryo resistance in
// enemyResistances.
constexpr BonusTerm kCryo[] = {
    QM_ELEMENT_PARTS(Cryo, 8),
    QM_MISTSPLITTER_AND_HARAN("cryo"),
    QM_TERM("kazuhatOn",            s.kazuhatOn,                              kazuhaAmount(s)),
    QM_TERM("blizzard2On",          s.blizzard2On,                            15),
    QM_TERM("harmonyheavenearthOn", s.harmonyheavenearthOn,                   20),
    QM_TERM("kantenOn",             s.kantenOn,                               18),
    QM_TERM("shenheqOn",            s.shenheqOn,                              15),
};

// The raiden row adds 0.4 per ER point above 100: allER 250 gives 60, and allER under 100 makes it
// negative.
constexpr BonusTerm kElectro[] = {
    QM_ELEMENT_PARTS(Electro, 9),
    QM_MISTSPLITTER_AND_HARAN("electro"),
    QM_TERM("kazuhatOn",      s.kazuhatOn,               kazuhaAmount(s)),
    QM_TERM("thunderbird2On", s.thunderbird2On,          15),
    QM_TERM("raiden",         is(s, "raiden"),           (s.allER - 100) * 0.4),
    QM_TERM("yaec4On",        s.yaec4On && is(s, "yae"), 20),
};

// Anemo gets no kazuhatOn row.
constexpr BonusTerm kAnemo[] = {
    QM_ELEMENT_PARTS(Anemo, 10),
    QM_MISTSPLITTER_AND_HARAN("anemo"),
    QM_TERM("viridescent2On", s.viridescent2On, 15),
};

// husk4On adds 6 per huskstack here, as well as 6 % of lvldef per stack in kDEF.
constexpr BonusTerm kGeo[] = {
    QM_ELEMENT_PARTS(Geo, 11),
    QM_MISTSPLITTER_AND_HARAN("geo"),
    QM_TERM("husk4On",    s.husk4On,    6 * s.huskstack),
    QM_TERM("goroue3On",  s.goroue3On,  15),
    QM_TERM("archaic2On", s.archaic2On, 15),
};
// clang-format on

#undef QM_MISTSPLITTER_AND_HARAN
#undef QM_ELEMENT_PARTS
#undef QM_TERM

// Adds one row whose functions are known at compile time, so they are inlined.
template <const auto& table, std::size_t i>
void addRow(const S& s, Real& sum) {
  // The row is a compile-time copy; its amount runs only when the condition holds, so the table
  // lookups inside amounts run only for active rows.
  constexpr BonusTerm row = table[i];
  if (row.condition(s)) sum += row.amount(s);
}

template <const auto& table, std::size_t... i>
Real sumRows(const S& s, std::index_sequence<i...>) {
  // The fold adds rows in table order; the order only affects floating-point rounding.
  Real sum = 0.0;
  (addRow<table, i>(s, sum), ...);
  return sum;
}

template <const auto& table>
Real sumRows(const S& s) {
  // Expands to one addRow call per row of the table.
  return sumRows<table>(s, std::make_index_sequence<std::size(table)>());
}

}  // namespace

// Stacks 1 and 2 have their own values; every other value, 0 included, takes 10 × r + 30, which is
// 40 at weaponref 1.
Real thundersealAmount(const S& s) {
  switch (s.thundersealstack) {
    case 1:
      return 3 * r(s) + 9;
    case 2:
      return 6 * r(s) + 18;
    default:
      return 10 * r(s) + 30;
  }
}

// Same shape: at weaponref 1, 1 stack gives 8, 2 stacks 16, any other value 28.
Real emblemAmount(const S& s) {
  switch (s.mistsplitterstack) {
    case 1:
      return 2 * r(s) + 6;
    case 2:
      return 4 * r(s) + 12;
    default:
      return 7 * r(s) + 21;
  }
}

// ER above 100 times (7r + 21) percent, capped at 10r + 70: weaponref 1 and allER 250 give 150 ×
// 28 / 100 = 42, under the cap of 80. The engulfingOn row takes it as a percent of basicatk.
Real engulfingPercent(const S& s) {
  // Written as a comparison so that a total that is not a number still gives the cap.
  const Real t = (s.allER - 100) * (7 * r(s) + 21) / 100;
  const Real cap = 10 * r(s) + 70;
  return t < cap ? t : cap;
}

// Four stacks give more than four single stacks.
Real polarStarPercent(const S& s) {
  // At weaponref 1, 3 stacks give 10 × 3 = 30, while 4 stacks give 48 rather than 40.
  return s.polarstarstack == 4 ? 12 * r(s) + 36 : (7.5 + 2.5 * r(s)) * s.polarstarstack;
}

// Returns a view of the table kept for the target; an enum value outside the cases gives an empty
// span.
std::span<const BonusTerm> bonusTerms(BonusTarget target) {
  switch (target) {
    case BonusTarget::kER:
      return kER;
    case BonusTarget::kHP:
      return kHP;
    case BonusTarget::kDEF:
      return kDEF;
    case BonusTarget::kATK:
      return kATK;
    case BonusTarget::kEM:
      return kEM;
    case BonusTarget::kCR:
      return kCR;
    case BonusTarget::kCD:
      return kCD;
    case BonusTarget::kShield:
      return kShield;
    case BonusTarget::kNormalATK:
      return kNormalATK;
    case BonusTarget::kChargedATK:
      return kChargedATK;
    case BonusTarget::kPlungeATK:
      return kPlungeATK;
    case BonusTarget::kSkill:
      return kSkill;
    case BonusTarget::kBurst:
      return kBurst;
    case BonusTarget::kAllDMG:
      return kAllDMG;
    case BonusTarget::kPhysical:
      return kPhysical;
    case BonusTarget::kPyro:
      return kPyro;
    case BonusTarget::kHydro:
      return kHydro;
    case BonusTarget::kCryo:
      return kCryo;
    case BonusTarget::kElectro:
      return kElectro;
    case BonusTarget::kAnemo:
      return kAnemo;
    case BonusTarget::kGeo:
      return kGeo;
  }
  return {};
}

// Must name the same tables as bonusTerms, so the rows termAmount finds are the rows summed here;
// each case instantiates its own compile-time sum.
Real sumTerms(const MyHomePageState& s, BonusTarget target) {
  switch (target) {
    case BonusTarget::kER:
      return sumRows<kER>(s);
    case BonusTarget::kHP:
      return sumRows<kHP>(s);
    case BonusTarget::kDEF:
      return sumRows<kDEF>(s);
    case BonusTarget::kATK:
      return sumRows<kATK>(s);
    case BonusTarget::kEM:
      return sumRows<kEM>(s);
    case BonusTarget::kCR:
      return sumRows<kCR>(s);
    case BonusTarget::kCD:
      return sumRows<kCD>(s);
    case BonusTarget::kShield:
      return sumRows<kShield>(s);
    case BonusTarget::kNormalATK:
      return sumRows<kNormalATK>(s);
    case BonusTarget::kChargedATK:
      return sumRows<kChargedATK>(s);
    case BonusTarget::kPlungeATK:
      return sumRows<kPlungeATK>(s);
    case BonusTarget::kSkill:
      return sumRows<kSkill>(s);
    case BonusTarget::kBurst:
      return sumRows<kBurst>(s);
    case BonusTarget::kAllDMG:
      return sumRows<kAllDMG>(s);
    case BonusTarget::kPhysical:
      return sumRows<kPhysical>(s);
    case BonusTarget::kPyro:
      return sumRows<kPyro>(s);
    case BonusTarget::kHydro:
      return sumRows<kHydro>(s);
    case BonusTarget::kCryo:
      return sumRows<kCryo>(s);
    case BonusTarget::kElectro:
      return sumRows<kElectro>(s);
    case BonusTarget::kAnemo:
      return sumRows<kAnemo>(s);
    case BonusTarget::kGeo:
      return sumRows<kGeo>(s);
  }
  return 0.0;
}

// Linear search by name in the target's table; the first row with that name wins and its amount is
// returned without checking its condition. An unknown name gives 0.
Real termAmount(const MyHomePageState& s, BonusTarget target, std::string_view name) {
  for (const BonusTerm& t : bonusTerms(target)) {
    if (t.name == name) return t.amount(s);
  }
  return 0.0;
}

// The name of the state field each target's sum is stored in, matching the fields damageBonuses
// assigns; an enum value outside the cases gives an empty view.
std::string_view targetField(BonusTarget target) {
  switch (target) {
    case BonusTarget::kER:
      return "bonusER";
    case BonusTarget::kHP:
      return "bonusHP";
    case BonusTarget::kDEF:
      return "bonusdef";
    case BonusTarget::kATK:
      return "bonusatk";
    case BonusTarget::kEM:
      return "bonusEM";
    case BonusTarget::kCR:
      return "bonusCR";
    case BonusTarget::kCD:
      return "bonusCD";
    case BonusTarget::kShield:
      return "bonusshieldstrength";
    case BonusTarget::kNormalATK:
      return "bonusNormalATKDMGpercent";
    case BonusTarget::kChargedATK:
      return "bonusChargedATKDMGpercent";
    case BonusTarget::kPlungeATK:
      return "bonusPlungeATKDMGpercent";
    case BonusTarget::kSkill:
      return "bonusSkillDMGpercent";
    case BonusTarget::kBurst:
      return "bonusBurstDMGpercent";
    case BonusTarget::kAllDMG:
      return "bonusDMGpercent";
    case BonusTarget::kPhysical:
      return "bonusPhysicalDMGpercent";
    case BonusTarget::kPyro:
      return "bonusPyroDMGpercent";
    case BonusTarget::kHydro:
      return "bonusHydroDMGpercent";
    case BonusTarget::kCryo:
      return "bonusCryoDMGpercent";
    case BonusTarget::kElectro:
      return "bonusElectroDMGpercent";
    case BonusTarget::kAnemo:
      return "bonusAnemoDMGpercent";
    case BonusTarget::kGeo:
      return "bonusGeoDMGpercent";
  }
  return {};
}

}  // namespace qm
