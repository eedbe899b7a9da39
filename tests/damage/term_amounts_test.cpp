// Every conditional row of the stat totals and DMG bonus sums at refinement 2, where
// each a x r + b form gives its own number: the amount the row adds once its condition
// holds, worked out by hand from the passive, set or buff it stands for.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "damage/bonusterms.h"
#include "damage/pass.h"
#include "state/registry.h"
#include "state/weapons.h"
#include "totalsfixture.h"

namespace qm {
namespace {

using S = MyHomePageState;
using totalsfixture::forCharacter;
using totalsfixture::term;
using enum BonusTarget;

// What an amount is a percentage of; kFlat is the amount itself.
enum Per { kFlat, kLvlHp, kLvlDef, kBasicAtk, kAllHP, kAllDef, kAllEM, kERAbove100 };

// One field change a row makes before the recalculation, given as the field's registered name and
// its value as text, such as huskstack with "3". Both members default to nullptr, so a brace list
// in kRows that gives fewer than four settings leaves the other slots of Setting[4] empty. The
// loop skips those slots.
struct Setting {
  // Resolved with findField. A name the registry does not know stops the test through the ASSERT
  // in the loop.
  const char* field = nullptr;
  // Parsed by setFieldFromText according to the field's kind. Toggles are spelled "true" or
  // "false" and numbers are written as decimal text, such as "10" for a talent level.
  const char* value = nullptr;
};

// One expected term. The test builds the character's state, may swap the weapon, applies the
// settings and recalculates. It then finds the term called name in the sum for target and compares
// its amount with amount percent of the base that per selects. Several rows share a name and
// target but differ in settings: thundersealOn at 1, 2 and 3 stacks expects 15, 30 and 50. So a
// row is one point on a curve, not a unique key.
struct Row {
  const char* character;
  const char* weapon;   // applied after the character's default weapon; nullptr keeps that one
  Setting settings[4];  // the unused ones have no field
  // The total or DMG bonus sum the term is searched in; targetField turns it into the field name
  // printed on failure. One name can appear under several targets: kazuhatOn expects the same 40
  // under kPyro, kHydro, kCryo and kElectro.
  BonusTarget target;
  // The label the term carries in its sum. For most rows it is the toggle field that was set. For
  // terms that come from the weapon or the character itself it is that name, as with homa,
  // polarstar or raiden. homa's row with lowhpOn true is looked up as lowhpOn at 1.2 of allHP, not
  // as homa.
  const char* name;
  // A percentage of the base that per selects; the test multiplies by the base and then divides by
  // 100. Zero means the term must report that it does not apply, as with kagura at two stacks
  // under kAllDMG. A negative value, such as rustOn's -10 on charged attacks, still counts as
  // applying.
  Real amount;
  // Chooses the base through of(). kFlat makes the amount itself the expected value.
  Per per;
};

// Reads the base from the state after recalculate, so a base that is a total already holds
// everything that recalculation added. Worked: with kERAbove100 and allER at 250, the base is 150,
// so raiden's 40 row expects 40 × 150 / 100 = 60. With kFlat the base is 100, so goroue1On's 371
// row expects 371 × 100 / 100 = 371.
Real of(const S& s, Per per) {
  switch (per) {
    case kFlat:
      // 100 cancels the division by 100 in the test, so flat rows are compared against their
      // amount unchanged.
      return 100.0;
    case kLvlHp:
      // Level stats are converted to Real before the multiply. Worked: 25 of an lvlhp of 10000
      // expects 25 × 10000 / 100 = 2500.0.
      return static_cast<Real>(s.lvlhp);
    case kLvlDef:
      return static_cast<Real>(s.lvldef);
    case kBasicAtk:
      return static_cast<Real>(s.basicatk);
    case kAllHP:
      // allHP and alldef are read as recalculate left them. A row like jadecutterOn's 1.5 of allHP
      // is therefore checked against that state's HP total, with every other term turned on by the
      // settings already in it.
      return s.allHP;
    case kAllDef:
      return s.alldef;
    case kAllEM:
      return static_cast<Real>(s.allEM);
    case kERAbove100:
      // Only the part of Energy Recharge above 100 counts. An allER of exactly 100 gives a base of
      // 0, and a total below 100 would give a negative base.
      return s.allER - 100.0;
  }
  // Reached only if per holds a value outside the enumerators.
  return 0.0;
}

// clang-format off
const Row kRows[] = {
    // Energy Recharge
    {"ganyu",   nullptr,            {{"tsuba2On", "true"}},                                    kER,         "tsuba2On",             20,     kFlat},
    {"ganyu",   nullptr,            {{"engulfing2On", "true"}},                                kER,         "engulfing2On",         35,     kFlat},
    // HP
    {"ganyu",   nullptr,            {{"jadecutterOn", "true"}},                                kHP,         "jadecutterOn",         25,     kLvlHp},
    {"ganyu",   nullptr,            {{"tenacity2On", "true"}},                                 kHP,         "tenacity2On",          20,     kLvlHp},
    {"ganyu",   "homa",             {},                                                        kHP,         "homa",                 25,     kLvlHp},
    {"ayato",   nullptr,            {{"ayatoc2On", "true"}, {"namisenstack", "3"}},            kHP,         "ayatoc2On",            50,     kLvlHp},
    // DEF
    {"ganyu",   nullptr,            {{"deathmatchOn", "true"}},                                kDEF,        "deathmatchOn",         20,     kLvlDef},
    {"ganyu",   "redhorn",          {},                                                        kDEF,        "redhorn",              35,     kLvlDef},
    {"ganyu",   nullptr,            {{"husk2On", "true"}},                                     kDEF,        "husk2On",              30,     kLvlDef},
    {"ganyu",   nullptr,            {{"husk4On", "true"}, {"huskstack", "3"}},                 kDEF,        "husk4On",              18,     kLvlDef},
    {"eula",    nullptr,            {{"grimheart2On", "true"}, {"grimheartstack", "2"}},       kDEF,        "grimheart2On",         60,     kLvlDef},
    {"ganyu",   nullptr,            {{"goroue1On", "true"}, {"gorouelv", "10"}},               kDEF,        "goroue1On",            371,    kFlat},
    {"ganyu",   nullptr,            {{"goroutalentOn", "true"}},                               kDEF,        "goroutalentOn",        25,     kLvlDef},
    // ATK
    {"ganyu",   nullptr,            {{"prototypecrescentOn", "true"}},                         kATK,        "prototypecrescentOn",  45,     kBasicAtk},
    {"ganyu",   nullptr,            {{"deathmatchOn", "true"}},                                kATK,        "deathmatchOn",         20,     kBasicAtk},
    {"ganyu",   nullptr,            {{"deathmatch2On", "true"}},                               kATK,        "deathmatch2On",        30,     kBasicAtk},
    {"ganyu",   nullptr,            {{"pyro2On", "true"}},                                     kATK,        "pyro2On",              25,     kBasicAtk},
    {"ganyu",   nullptr,            {{"tena4pOn", "true"}},                                    kATK,        "tena4pOn",             20,     kBasicAtk},
    {"ganyu",   nullptr,            {{"nob4pOn", "true"}},                                     kATK,        "nob4pOn",              20,     kBasicAtk},
    {"ganyu",   nullptr,            {{"gladiator2On", "true"}},                                kATK,        "gladiator2On",         18,     kBasicAtk},
    {"ganyu",   nullptr,            {{"reminiscence2On", "true"}},                             kATK,        "reminiscence2On",      18,     kBasicAtk},
    {"ganyu",   nullptr,            {{"echo2On", "true"}},                                     kATK,        "echo2On",              18,     kBasicAtk},
    {"ganyu",   nullptr,            {{"vermillion2On", "true"}},                               kATK,        "vermillion2On",        18,     kBasicAtk},
    {"ganyu",   nullptr,            {{"vermillion4On", "true"}, {"vermillionstack", "3"}},     kATK,        "vermillion4On",        38,     kBasicAtk},
    {"ganyu",   nullptr,            {{"royal4On", "true"}},                                    kATK,        "royal4On",             20,     kBasicAtk},
    {"ganyu",   nullptr,            {{"dragonslayerOn", "true"}},                              kATK,        "dragonslayerOn",       48,     kBasicAtk},
    {"ganyu",   nullptr,            {{"bennetqOn", "true"}, {"bennetbasicatk", "800"},
                                     {"bennetqlv", "10"}, {"bennetc1On", "true"}},             kATK,        "bennetqOn",            966.4,  kFlat},
    {"ganyu",   nullptr,            {{"kujoeOn", "true"}, {"kujobasicatk", "1000"},
                                     {"kujoelv", "10"}},                                       kATK,        "kujoeOn",              773.3,  kFlat},
    {"ganyu",   nullptr,            {{"manualatkOn", "true"}, {"manualatk", "123"}},           kATK,        "manualatk",            123,    kFlat},
    {"ganyu",   nullptr,            {{"manualatkpercentOn", "true"}, {"manualatkpercent", "7"}}, kATK,      "manualatkpercent",     7,      kBasicAtk},
    {"ganyu",   nullptr,            {{"blackcliffOn", "true"}, {"blackcliffstack", "2"}},      kATK,        "blackcliffOn",         30,     kBasicAtk},
    {"ganyu",   nullptr,            {{"jadespearOn", "true"}, {"jadespearstack", "3"}},        kATK,        "jadespearOn",          11.7,   kBasicAtk},
    {"ganyu",   nullptr,            {{"thunderingpulseOn", "true"}},                           kATK,        "thunderingpulseOn",    25,     kBasicAtk},
    {"ganyu",   nullptr,            {{"jadecutterOn", "true"}},                                kATK,        "jadecutterOn",         1.5,    kAllHP},
    {"ganyu",   "homa",             {{"lowhpOn", "false"}},                                    kATK,        "homa",                 1.0,    kAllHP},
    {"ganyu",   "homa",             {{"lowhpOn", "true"}},                                     kATK,        "lowhpOn",              1.2,    kAllHP},
    {"ganyu",   "widsith",          {{"widsithchoice", "1"}},                                  kATK,        "widsith",              75,     kBasicAtk},
    {"hutao",   nullptr,            {{"paramitaOn", "true"}, {"eskilllv", "10"}},              kATK,        "paramitaOn",           6.26,   kAllHP},
    {"ganyu",   "brokenpines",      {},                                                        kATK,        "brokenpines",          20,     kBasicAtk},
    {"ganyu",   nullptr,            {{"brokenpinesOn", "true"}},                               kATK,        "brokenpinesOn",        25,     kBasicAtk},
    {"ganyu",   nullptr,            {{"pale4On", "true"}, {"palestack", "2"}},                 kATK,        "pale4On",              18,     kBasicAtk},
    {"ganyu",   "wolf",             {},                                                        kATK,        "wolf",                 25,     kBasicAtk},
    {"ganyu",   "wolf",             {{"wolf2On", "true"}},                                     kATK,        "wolf2On",              50,     kBasicAtk},
    {"ganyu",   "unforged",         {{"goldenmajestystack", "3"}, {"goldenmajestyshieldOn", "true"}},
                                                                                               kATK,        "goldenmajesty",        30,     kBasicAtk},
    {"ganyu",   "memoryofdust",     {{"goldenmajestystack", "2"}, {"goldenmajestyshieldOn", "false"}},
                                                                                               kATK,        "goldenmajesty",        10,     kBasicAtk},
    {"ganyu",   "vortex",           {{"vortexstack", "4"}, {"vortexshieldOn", "false"}},       kATK,        "vortex",               20,     kBasicAtk},
    {"ganyu",   "polarstar",        {{"polarstarstack", "2"}},                                 kATK,        "polarstar",            25,     kBasicAtk},
    {"ganyu",   "polarstar",        {{"polarstarstack", "4"}},                                 kATK,        "polarstar",            60,     kBasicAtk},
    {"itto",    nullptr,            {{"royaldescentOn", "true"}, {"eburstlv", "10"}},          kATK,        "royaldescentOn",       103.68, kAllDef},
    // Elemental Mastery
    {"ganyu",   nullptr,            {{"troupe2On", "true"}},                                   kEM,         "troupe2On",            80,     kFlat},
    {"ganyu",   "widsith",          {{"widsithchoice", "3"}},                                  kEM,         "widsith",              300,    kFlat},
    {"ganyu",   nullptr,            {{"manualEMOn", "true"}, {"manualEM", "50"}},              kEM,         "manualEM",             50,     kFlat},
    // CRIT Rate and CRIT DMG
    {"ganyu",   nullptr,            {{"undividedheartOn", "true"}},                            kCR,         "undividedheartOn",     20,     kFlat},
    {"ganyu",   nullptr,            {{"skywardbladeOn", "true"}},                              kCR,         "skywardbladeOn",       5,      kFlat},
    {"ganyu",   nullptr,            {{"skywardspineOn", "true"}},                              kCR,         "skywardspineOn",       10,     kFlat},
    {"ganyu",   nullptr,            {{"blizzard4On", "true"}},                                 kCR,         "blizzard4On",          20,     kFlat},
    {"ganyu",   nullptr,            {{"blizzard4frozenOn", "true"}},                           kCR,         "blizzard4frozenOn",    20,     kFlat},
    {"ganyu",   nullptr,            {{"cryo2On", "true"}},                                     kCR,         "cryo2On",              15,     kFlat},
    {"ganyu",   nullptr,            {{"manualCRpercentOn", "true"}, {"manualCRpercent", "12"}}, kCR,        "manualCRpercent",      12,     kFlat},
    {"hutao",   nullptr,            {{"hutaoc6On", "true"}},                                   kCR,         "hutaoc6On",            100,    kFlat},
    {"ganyu",   nullptr,            {{"skywardharpOn", "true"}},                               kCD,         "skywardharpOn",        25,     kFlat},
    {"ganyu",   nullptr,            {{"manualCDpercentOn", "true"}, {"manualCDpercent", "14"}}, kCD,        "manualCDpercent",      14,     kFlat},
    // Shield strength
    {"ganyu",   nullptr,            {{"bolide2On", "true"}},                                   kShield,     "bolide2On",            35,     kFlat},
    {"ganyu",   nullptr,            {{"tenacity4On", "true"}},                                 kShield,     "tenacity4On",          30,     kFlat},
    {"ganyu",   "vortex",           {},                                                        kShield,     "vortex",               25,     kFlat},
    {"zhongli", nullptr,            {{"zhonglieOn", "true"}, {"resonantwavesstack", "3"}},     kShield,     "zhonglieOn",           15,     kFlat},
    // Normal attack
    {"ganyu",   nullptr,            {{"amosOn", "true"}},                                      kNormalATK,  "amosOn",               15,     kFlat},
    {"ganyu",   nullptr,            {{"amos2On", "true"}, {"amosflighttime", "3"}},            kNormalATK,  "amos2On",              30,     kFlat},
    {"ganyu",   nullptr,            {{"rustOn", "true"}},                                      kNormalATK,  "rustOn",               50,     kFlat},
    {"ganyu",   nullptr,            {{"reminiscence4On", "true"}},                             kNormalATK,  "reminiscence4On",      50,     kFlat},
    {"ayaka",   nullptr,            {{"sanctificationOn", "true"}},                            kNormalATK,  "sanctificationOn",     30,     kFlat},
    {"ayaka",   nullptr,            {{"gladiator4On", "true"}},                                kNormalATK,  "gladiator4On",         35,     kFlat},
    {"ganyu",   nullptr,            {{"thundersealOn", "true"}, {"thundersealstack", "1"}},    kNormalATK,  "thundersealOn",        15,     kFlat},
    {"ganyu",   nullptr,            {{"thundersealOn", "true"}, {"thundersealstack", "2"}},    kNormalATK,  "thundersealOn",        30,     kFlat},
    {"ganyu",   nullptr,            {{"thundersealOn", "true"}, {"thundersealstack", "3"}},    kNormalATK,  "thundersealOn",        50,     kFlat},
    {"ganyu",   nullptr,            {{"blackswordOn", "true"}},                                kNormalATK,  "blackswordOn",         25,     kFlat},
    {"ganyu",   nullptr,            {{"shenheeholdOn", "true"}},                               kNormalATK,  "shenheeholdOn",        15,     kFlat},
    {"ganyu",   nullptr,            {{"yunjinc2On", "true"}},                                  kNormalATK,  "yunjinc2On",           15,     kFlat},
    {"ganyu",   nullptr,            {{"bolide4On", "true"}},                                   kNormalATK,  "bolide4On",            40,     kFlat},
    {"xiao",    nullptr,            {{"xiaoburstOn", "true"}, {"eburstlv", "10"}},             kNormalATK,  "xiaoburstOn",          95.2,   kFlat},
    {"ganyu",   "hamayumi",         {{"hamayumiOn", "true"}},                                  kNormalATK,  "hamayumi",             40,     kFlat},
    {"ganyu",   "hamayumi",         {{"hamayumiOn", "false"}},                                 kNormalATK,  "hamayumi",             20,     kFlat},
    {"ganyu",   "whitetassel",      {},                                                        kNormalATK,  "whitetassel",          30,     kFlat},
    {"ganyu",   "haran",            {{"wavespikestack", "2"}},                                 kNormalATK,  "haran",                50,     kFlat},
    {"ayato",   nullptr,            {{"suiyuuOn", "true"}, {"eburstlv", "10"}},                kNormalATK,  "suiyuuOn",             20,     kFlat},
    {"ganyu",   nullptr,            {{"heartofdepth4On", "true"}},                             kNormalATK,  "heartofdepth4On",      30,     kFlat},
    // Charged attack
    {"ganyu",   nullptr,            {{"amosOn", "true"}},                                      kChargedATK, "amosOn",               15,     kFlat},
    {"ganyu",   nullptr,            {{"reminiscence4On", "true"}},                             kChargedATK, "reminiscence4On",      50,     kFlat},
    {"ganyu",   nullptr,            {{"amos2On", "true"}, {"amosflighttime", "2"}},            kChargedATK, "amos2On",              20,     kFlat},
    {"ayaka",   nullptr,            {{"sanctificationOn", "true"}},                            kChargedATK, "sanctificationOn",     30,     kFlat},
    {"ganyu",   nullptr,            {{"rustOn", "true"}},                                      kChargedATK, "rustOn",               -10,    kFlat},
    {"ayaka",   nullptr,            {{"ayakac6On", "true"}},                                   kChargedATK, "ayakac6On",            298,    kFlat},
    {"ganyu",   nullptr,            {{"troupe4On", "true"}},                                   kChargedATK, "troupe4On",            35,     kFlat},
    {"ganyu",   nullptr,            {{"blackswordOn", "true"}},                                kChargedATK, "blackswordOn",         25,     kFlat},
    {"ganyu",   nullptr,            {{"shenheeholdOn", "true"}},                               kChargedATK, "shenheeholdOn",        15,     kFlat},
    {"ganyu",   nullptr,            {{"bolide4On", "true"}},                                   kChargedATK, "bolide4On",            40,     kFlat},
    {"ganyu",   nullptr,            {{"heartofdepth4On", "true"}},                             kChargedATK, "heartofdepth4On",      30,     kFlat},
    {"xiao",    nullptr,            {{"xiaoburstOn", "true"}, {"eburstlv", "10"}},             kChargedATK, "xiaoburstOn",          95.2,   kFlat},
    {"ganyu",   "hamayumi",         {{"hamayumiOn", "true"}},                                  kChargedATK, "hamayumi",             30,     kFlat},
    {"ganyu",   "hamayumi",         {{"hamayumiOn", "false"}},                                 kChargedATK, "hamayumi",             15,     kFlat},
    // Plunging attack
    {"ganyu",   nullptr,            {{"reminiscence4On", "true"}},                             kPlungeATK,  "reminiscence4On",      50,     kFlat},
    {"ganyu",   nullptr,            {{"shenheeholdOn", "true"}},                               kPlungeATK,  "shenheeholdOn",        15,     kFlat},
    {"xiao",    nullptr,            {{"xiaoburstOn", "true"}, {"eburstlv", "10"}},             kPlungeATK,  "xiaoburstOn",          95.2,   kFlat},
    // Elemental skill
    {"ganyu",   nullptr,            {{"shenheepressOn", "true"}},                              kSkill,      "shenheepressOn",       15,     kFlat},
    {"yae",     nullptr,            {},                                                        kSkill,      "yae",                  15,     kAllEM},
    {"ganyu",   "polarstar",        {},                                                        kSkill,      "polarstar",            15,     kFlat},
    {"xiao",    nullptr,            {{"dissolutionpercent", "30"}},                            kSkill,      "xiao",                 30,     kFlat},
    {"ganyu",   "kagura",           {{"kagurastack", "2"}},                                    kSkill,      "kagura",               30,     kFlat},
    // Elemental burst
    {"ganyu",   nullptr,            {{"royal2On", "true"}},                                    kBurst,      "royal2On",             20,     kFlat},
    {"ganyu",   "catch",            {},                                                        kBurst,      "catch",                20,     kFlat},
    {"ganyu",   "polarstar",        {},                                                        kBurst,      "polarstar",            15,     kFlat},
    {"ganyu",   "sealord",          {},                                                        kBurst,      "sealord",              15,     kFlat},
    {"ganyu",   nullptr,            {{"shenheepressOn", "true"}},                              kBurst,      "shenheepressOn",       15,     kFlat},
    // All DMG
    {"ganyu",   "skywardatlas",     {},                                                        kAllDMG,     "skywardatlas",         15,     kFlat},
    {"ganyu",   nullptr,            {{"thundersoother4On", "true"}},                           kAllDMG,     "thundersoother4On",    35,     kFlat},
    {"ganyu",   nullptr,            {{"monaqOn", "true"}, {"monaqlv", "8"}},                   kAllDMG,     "monaqOn",              56,     kFlat},
    {"ganyu",   nullptr,            {{"jadespear2On", "true"}},                                kAllDMG,     "jadespear2On",         15,     kFlat},
    {"ganyu",   nullptr,            {{"dragonsbaneOn", "true"}},                               kAllDMG,     "dragonsbaneOn",        24,     kFlat},
    {"ganyu",   nullptr,            {{"manualDMGpercentOn", "true"}, {"manualDMGpercent", "9"}}, kAllDMG,   "manualDMGpercent",     9,      kFlat},
    {"ganyu",   "skywardpride",     {},                                                        kAllDMG,     "skywardpride",         10,     kFlat},
    {"ganyu",   "lostprayer",       {{"lostprayerstack", "3"}},                                kAllDMG,     "lostprayer",           30,     kFlat},
    {"ganyu",   "serpent",          {{"serpentstack", "4"}},                                   kAllDMG,     "serpent",              28,     kFlat},
    {"ganyu",   nullptr,            {{"geo2On", "true"}},                                      kAllDMG,     "geo2On",               15,     kFlat},
    {"xiao",    nullptr,            {{"xiaoburstOn", "true"}, {"conquerorpercent", "20"}},     kAllDMG,     "xiaoburstOn",          20,     kFlat},
    {"ganyu",   "kagura",           {{"kagurastack", "3"}},                                    kAllDMG,     "kagura",               15,     kFlat},
    {"ganyu",   "kagura",           {{"kagurastack", "2"}},                                    kAllDMG,     "kagura",               0,      kFlat},
    {"ganyu",   "widsith",          {{"widsithchoice", "2"}},                                  kAllDMG,     "widsith",              60,     kFlat},
    // Elements
    {"ganyu",   nullptr,            {{"pale2On", "true"}, {"pale4On", "false"}},               kPhysical,   "pale2On",              25,     kFlat},
    {"ganyu",   nullptr,            {{"pale2On", "true"}, {"pale4On", "true"}, {"palestack", "2"}},
                                                                                               kPhysical,   "pale2On",              50,     kFlat},
    {"ganyu",   nullptr,            {{"pale2On", "true"}, {"pale4On", "true"}, {"palestack", "1"}},
                                                                                               kPhysical,   "pale2On",              25,     kFlat},
    {"eula",    nullptr,            {{"eulac1On", "true"}},                                    kPhysical,   "eulac1On",             30,     kFlat},
    {"ganyu",   nullptr,            {{"blood2On", "true"}},                                    kPhysical,   "blood2On",             25,     kFlat},
    {"yoimiya", nullptr,            {{"tricksstack", "4"}},                                    kPyro,       "tricks",               8,      kFlat},
    {"yoimiya", nullptr,            {{"bonfiresOn", "true"}},                                  kPyro,       "bonfiresOn",           25,     kFlat},
    {"ganyu",   nullptr,            {{"mistsplitterOn", "true"}},                              kPyro,       "mistsplitterOn",       15,     kFlat},
    {"ganyu",   "haran",            {},                                                        kPyro,       "haran",                15,     kFlat},
    {"ganyu",   nullptr,            {{"witch2On", "true"}, {"witch4On", "false"}},             kPyro,       "witch2On",             15,     kFlat},
    {"ganyu",   nullptr,            {{"witch2On", "true"}, {"witch4On", "true"}, {"witchstack", "2"}},
                                                                                               kPyro,       "witch2On",             30,     kFlat},
    {"hutao",   nullptr,            {{"lowhpOn", "true"}},                                     kPyro,       "lowhpOn",              33,     kFlat},
    {"ganyu",   nullptr,            {{"kazuhatOn", "true"}, {"kazuhaem", "1000"}},             kPyro,       "kazuhatOn",            40,     kFlat},
    {"ganyu",   nullptr,            {{"kazuhatOn", "true"}, {"kazuhaem", "1000"}},             kHydro,      "kazuhatOn",            40,     kFlat},
    {"ganyu",   nullptr,            {{"heartofdepth2On", "true"}},                             kHydro,      "heartofdepth2On",      15,     kFlat},
    {"ayato",   "mistsplitterreforged", {{"mistsplitteremblemOn", "true"}, {"mistsplitterstack", "2"}},
                                                                                               kHydro,      "mistsplitteremblemOn", 20,     kFlat},
    {"ganyu",   nullptr,            {{"kazuhatOn", "true"}, {"kazuhaem", "1000"}},             kCryo,       "kazuhatOn",            40,     kFlat},
    {"ganyu",   nullptr,            {{"blizzard2On", "true"}},                                 kCryo,       "blizzard2On",          15,     kFlat},
    {"ganyu",   nullptr,            {{"harmonyheavenearthOn", "true"}},                        kCryo,       "harmonyheavenearthOn", 20,     kFlat},
    {"ayaka",   nullptr,            {{"kantenOn", "true"}},                                    kCryo,       "kantenOn",             18,     kFlat},
    {"ganyu",   nullptr,            {{"shenheqOn", "true"}},                                   kCryo,       "shenheqOn",            15,     kFlat},
    {"ganyu",   nullptr,            {{"kazuhatOn", "true"}, {"kazuhaem", "1000"}},             kElectro,    "kazuhatOn",            40,     kFlat},
    {"ganyu",   nullptr,            {{"thunderbird2On", "true"}},                              kElectro,    "thunderbird2On",       15,     kFlat},
    {"raiden",  nullptr,            {},                                                        kElectro,    "raiden",               40,     kERAbove100},
    {"yae",     nullptr,            {{"yaec4On", "true"}},                                     kElectro,    "yaec4On",              20,     kFlat},
    {"ganyu",   nullptr,            {{"viridescent2On", "true"}},                              kAnemo,      "viridescent2On",       15,     kFlat},
    {"ganyu",   nullptr,            {{"husk4On", "true"}, {"huskstack", "3"}},                 kGeo,        "husk4On",              18,     kFlat},
    {"ganyu",   nullptr,            {{"goroue3On", "true"}},                                   kGeo,        "goroue3On",            15,     kFlat},
    {"ganyu",   nullptr,            {{"archaic2On", "true"}},                                  kGeo,        "archaic2On",           15,     kFlat},
};
// clang-format on

TEST(TermAmounts, EveryConditionalRowAtRefinementTwo) {
  // Each row starts from a fresh forCharacter state, so settings and weapons from earlier rows
  // cannot carry over into later ones.
  for (const Row& row : kRows) {
    S s = forCharacter(row.character);
    // weaponstatcontrol puts the named weapon on top of the character's default. Rows with nullptr
    // test terms from sets, buffs or the character's own kit while that default weapon is kept.
    if (row.weapon) weaponstatcontrol(s, row.weapon);
    // Set after the weapon is applied and before recalculate, so the test rather than the weapon
    // call decides the refinement the terms see. Stacked curves then read at this refinement, such
    // as polarstar's 25 at two stacks and 60 at four.
    s.weaponref = 2;
    // All four slots are walked; aggregate initialisation leaves the unlisted ones with a null
    // field.
    for (const Setting& set : row.settings) {
      if (!set.field) continue;
      // Names go through the registry. A misspelled field stops the test here instead of leaving a
      // toggle off and turning the row into an unrelated failure or a false pass.
      const FieldInfo* f = findField(set.field);
      ASSERT_NE(f, nullptr) << set.field;
      // setFieldFromText gives std::nullopt on success and a value otherwise. ASSERT_EQ prints the
      // field name and ends the test, so no later row runs after a bad setting.
      ASSERT_EQ(setFieldFromText(s, *f, set.value), std::nullopt) << set.field;
    }
    // One recalculation after every setting is in place, so settings that act together are seen
    // together. pale2On expects 25 on kPhysical alone or with one pale stack, and 50 with pale4On
    // true and palestack at 2.
    recalculate(s);
    // TermValue carries whether the term applies and the amount it adds to that sum.
    const TermValue t = term(s, row.target, row.name);
    // The failure text names the term, the sum's field and the character. This separates rows that
    // share a name under different targets or characters.
    const std::string where =
        std::string(row.name) + " of " + std::string(targetField(row.target)) + " for " + row.character;
    // A row whose amount is zero must report a term that does not apply; every other row, negative
    // ones included, must apply.
    EXPECT_EQ(t.applies, row.amount != 0.0) << where;
    // Worked: tena4pOn at 20 with kBasicAtk on a basicatk of 900 expects 20 × 900 / 100 = 180.
    const Real expected = row.amount * of(s, row.per) / 100.0;
    // The tolerance is one part in a billion of the expected size, and std::abs keeps it positive
    // for rustOn's -10. For a zero row the tolerance is 0, so the term's amount must be exactly
    // 0.0.
    EXPECT_NEAR(t.amount, expected, 1e-9 * std::abs(expected)) << where;
  }
}

}  // namespace
}  // namespace qm
