/*
 * Tests weaponstatcontrol(state, key), which records the key and fills the base-ATK table for 19
 * levels. It fills exactly one sub-stat table, sets that weapon's passive flags and clears the
 * others, and zeroes the per-level weapon stats. It must change nothing outside a fixed set of
 * fields. Helpers reach tables and flags through lists of pointers to members, so every test names
 * them the same way. subTables flattens each table to a name and its (level, value) pairs, which
 * filledSubTable, at and keysOf then read. defaultWeapon's mapping from character key to weapon
 * key is checked at the end.
 */
#include "state/weapons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/fieldsnapshot.h"
#include "state/tables.h"

namespace qm {
namespace {

using S = MyHomePageState;

// The 19 levels every filled curve must carry, in ascending order. keysOf results are compared
// with this list, so a missing, extra or misordered level fails.
const std::vector<Int> kLevels = {1, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90};

using Entries = std::vector<std::pair<Int, Real>>;

// Copies a table in its iteration order, casting each value to Real. This lets the integer tables,
// base ATK and Elemental Mastery, compare with the real-valued ones.
template <class Map>
Entries entriesOf(const Map& map) {
  Entries entries;
  for (const auto& [level, value] : map) entries.emplace_back(level, static_cast<Real>(value));
  return entries;
}

// The thirteen real-valued sub-stat tables. The names are the strings WeaponCase::subTable and
// filledSubTable use.
const std::vector<std::pair<std::string, RealByInt S::*>> kRealSubTables = {
    {"weaponatkpercentmap", &S::weaponatkpercentmap},
    {"weapondefpercentmap", &S::weapondefpercentmap},
    {"weaponERpercentmap", &S::weaponERpercentmap},
    {"weaponPhysicalDMGpercentmap", &S::weaponPhysicalDMGpercentmap},
    {"weaponPyroDMGpercentmap", &S::weaponPyroDMGpercentmap},
    {"weaponHydroDMGpercentmap", &S::weaponHydroDMGpercentmap},
    {"weaponCryoDMGpercentmap", &S::weaponCryoDMGpercentmap},
    {"weaponElectroDMGpercentmap", &S::weaponElectroDMGpercentmap},
    {"weaponAnemoDMGpercentmap", &S::weaponAnemoDMGpercentmap},
    {"weaponGeoDMGpercentmap", &S::weaponGeoDMGpercentmap},
    {"weaponHPpercentmap", &S::weaponHPpercentmap},
    {"weaponCRmap", &S::weaponCRmap},
    {"weaponCDmap", &S::weaponCDmap},
};

// The fourteen sub-stat tables by name; Elemental Mastery is read as a real to compare alike.
std::map<std::string, Entries> subTables(const S& s) {
  // std::map keeps the names in alphabetical order, which is the order filledSubTable joins them
  // in.
  std::map<std::string, Entries> tables = {{"weaponEMmap", entriesOf(s.weaponEMmap)}};
  for (const auto& [name, table] : kRealSubTables) tables[name] = entriesOf(s.*table);
  return tables;
}

// Puts an entry into every sub-stat table, including those no weapon fills, so that a
// table the application forgets to empty shows.
void fillEverySubTable(S& s) {
  // Any entry makes a table non-empty. A table weaponstatcontrol fails to clear then appears in
  // filledSubTable's result.
  for (const auto& [name, table] : kRealSubTables) (s.*table).set(90, 1.5);
  s.weaponEMmap.set(90, 15);
}

std::vector<Int> keysOf(const Entries& entries) {
  std::vector<Int> keys;
  for (const auto& [level, value] : entries) keys.push_back(level);
  return keys;
}

// A linear search returning NaN when the level is absent. NaN equals nothing, so a missing level
// fails EXPECT_DOUBLE_EQ instead of passing as 0.
Real at(const Entries& entries, Int level) {
  for (const auto& [key, value] : entries)
    if (key == level) return value;
  return std::numeric_limits<Real>::quiet_NaN();
}

// The one sub-stat table that holds entries, or "" when all are empty.
std::string filledSubTable(const S& s) {
  std::string filled;
  for (const auto& [name, entries] : subTables(s))
    if (!entries.empty()) filled += filled.empty() ? name : "+" + name;
  return filled;
}

// The 26 passive flags. setAllFlags writes all of them, and flagsOn reports the set ones by name.
const std::vector<std::pair<std::string, bool S::*>> kFlags = {
    {"amosOn", &S::amosOn},
    {"amos2On", &S::amos2On},
    {"skywardharpOn", &S::skywardharpOn},
    {"prototypecrescentOn", &S::prototypecrescentOn},
    {"rustOn", &S::rustOn},
    {"jadecutterOn", &S::jadecutterOn},
    {"thunderingpulseOn", &S::thunderingpulseOn},
    {"thundersealOn", &S::thundersealOn},
    {"mistsplitterOn", &S::mistsplitterOn},
    {"mistsplitteremblemOn", &S::mistsplitteremblemOn},
    {"skywardbladeOn", &S::skywardbladeOn},
    {"skywardblade2On", &S::skywardblade2On},
    {"amenomaOn", &S::amenomaOn},
    {"blackcliffOn", &S::blackcliffOn},
    {"blackswordOn", &S::blackswordOn},
    {"engulfingOn", &S::engulfingOn},
    {"engulfing2On", &S::engulfing2On},
    {"wolf2On", &S::wolf2On},
    {"skywardspineOn", &S::skywardspineOn},
    {"skywardspine2On", &S::skywardspine2On},
    {"jadespearOn", &S::jadespearOn},
    {"jadespear2On", &S::jadespear2On},
    {"deathmatchOn", &S::deathmatchOn},
    {"deathmatch2On", &S::deathmatch2On},
    {"dragonsbaneOn", &S::dragonsbaneOn},
    {"brokenpinesOn", &S::brokenpinesOn},
};

void setAllFlags(S& s, bool on) {
  for (const auto& [name, flag] : kFlags) s.*flag = on;
}

std::set<std::string> flagsOn(const S& s) {
  std::set<std::string> on;
  for (const auto& [name, flag] : kFlags)
    if (s.*flag) on.insert(name);
  return on;
}

// Key, sub-stat table, base ATK at levels 1 and 90 and summed over the 19 levels, the sub-stat
// likewise. The sums catch a mistyped value anywhere between the ends.
struct WeaponCase {
  const char* key;
  const char* subTable;
  // The base-ATK values are whole numbers, so their sum is exact. For dragonsbane the sub-stat
  // fields hold whole Elemental Mastery values.
  Int atk1, atk90, atkSum;
  Real sub1, sub90, subSum;
};

// clang-format off
const WeaponCase kWeapons[] = {
    {"amos",                      "weaponatkpercentmap",          46, 608, 5696, 10.8, 49.6,  570.2},
    {"skywardharp",               "weaponCRmap",                  48, 674, 6279,  4.8, 22.1,  253.5},
    {"prototypecrescent",         "weaponatkpercentmap",          42, 510, 4876,  9.0, 41.3,  475.2},
    {"thunderingpulse",           "weaponCDmap",                  46, 608, 5696, 14.4, 66.2,  760.2},
    {"kagura",                    "weaponCDmap",                  46, 608, 5696, 14.4, 66.2,  760.2},
    {"rust",                      "weaponatkpercentmap",          42, 510, 4876,  9.0, 41.3,  475.2},
    {"mistsplitterreforged",      "weaponCDmap",                  48, 674, 6279,  9.6, 44.1,  506.9},
    {"jadecutter",                "weaponCRmap",                  44, 542, 5112,  9.6, 44.1,  506.9},
    {"skywardblade",              "weaponERpercentmap",           46, 608, 5696, 12.0, 55.1,  633.6},
    {"amenomakageuchi",           "weaponatkpercentmap",          41, 454, 4390, 12.0, 55.1,  633.6},
    {"blackclifflongsword",       "weaponCDmap",                  44, 565, 5367,  8.0, 36.8,  422.4},
    {"theblacksword",             "weaponCRmap",                  42, 510, 4876,  6.0, 27.6,  316.9},
    {"engulfinglightning",        "weaponERpercentmap",           46, 608, 5696, 12.0, 55.1,  633.6},
    {"catch",                     "weaponERpercentmap",           42, 510, 4876, 10.0, 45.9,  528.1},
    {"skywardspine",              "weaponERpercentmap",           48, 674, 6279,  8.0, 36.8,  422.4},
    {"favoniuslance",             "weaponERpercentmap",           44, 565, 5367,  6.7, 30.6,  352.0},
    {"homa",                      "weaponCDmap",                  46, 608, 5696, 14.4, 66.2,  760.2},
    {"primordialjadewingedspear", "weaponCRmap",                  48, 674, 6279,  4.8, 22.1,  253.5},
    {"deathmatch",                "weaponCRmap",                  41, 454, 4390,  8.0, 36.8,  422.4},
    {"dragonsbane",               "weaponEMmap",                  41, 454, 4390,   48,  221,   2535},
    {"dragonspine",               "weaponPhysicalDMGpercentmap",  41, 454, 4390, 15.0, 69.0,  792.7},
    {"crescentpike",              "weaponPhysicalDMGpercentmap",  44, 565, 5367,  7.5, 34.5,  396.3},
    {"brokenpines",               "weaponPhysicalDMGpercentmap",  49, 741, 6865,  4.5, 20.7,  237.6},
    {"redhorn",                   "weaponCDmap",                  44, 542, 5112, 19.2, 88.2, 1013.7},
    {"wolf",                      "weaponatkpercentmap",          46, 608, 5696, 10.8, 49.6,  570.2},
    {"sealord",                   "weaponatkpercentmap",          41, 454, 4390, 12.0, 55.1,  633.6},
    {"hamayumi",                  "weaponatkpercentmap",          41, 454, 4390, 12.0, 55.1,  633.6},
    {"serpent",                   "weaponCRmap",                  42, 510, 4876,  6.0, 27.6,  316.9},
    {"widsith",                   "weaponCDmap",                  42, 510, 4876, 12.0, 55.1,  633.6},
    {"polarstar",                 "weaponCRmap",                  46, 608, 5696,  7.2, 33.1,  380.2},
    {"haran",                     "weaponCRmap",                  46, 608, 5696,  7.2, 33.1,  380.2},
    {"lostprayer",                "weaponCRmap",                  46, 608, 5696,  7.2, 33.1,  380.2},
    {"blacktassel",               "weaponHPpercentmap",           38, 354, 3517, 10.2, 46.9,  539.3},
    {"whitetassel",               "weaponCRmap",                  39, 401, 3940,  5.1, 23.4,  269.3},
    {"snowtomb",                  "weaponPhysicalDMGpercentmap",  44, 565, 5367,  7.5, 34.5,  396.3},
    {"vortex",                    "weaponatkpercentmap",          46, 608, 5696, 10.8, 49.6,  570.2},
    {"unforged",                  "weaponatkpercentmap",          46, 608, 5696, 10.8, 49.6,  570.2},
    {"memoryofdust",              "weaponatkpercentmap",          46, 608, 5696, 10.8, 49.6,  570.2},
    {"skywardpride",              "weaponERpercentmap",           48, 674, 6279,  8.0, 36.8,  422.4},
    {"skywardatlas",              "weaponatkpercentmap",          48, 674, 6279,  7.2, 33.1,  380.2},
};
// clang-format on

// Every weapon is checked at both ends of its curves, with the default character (a bow user)
// current: the weapon's type is never compared with the character's.
TEST(WeaponStatControl, EachWeaponFillsBaseAtkAndExactlyItsOneSubStat) {
  // Each case starts from a fresh record with every sub-stat table prefilled. The single-table
  // check therefore proves clearing as well as filling.
  for (const WeaponCase& c : kWeapons) {
    SCOPED_TRACE(c.key);
    S s;
    fillEverySubTable(s);
    weaponstatcontrol(s, c.key);
    EXPECT_EQ(s.weapon, c.key);

    const Entries atk = entriesOf(s.weaponatkmap);
    // Requiring exactly kLevels means 19 entries, from level 1 to level 90.
    EXPECT_EQ(keysOf(atk), kLevels);
    EXPECT_EQ(s.weaponatkmap.get(1), c.atk1);
    EXPECT_EQ(s.weaponatkmap.get(90), c.atk90);

    EXPECT_EQ(filledSubTable(s), c.subTable);
    // Reads the expected table by name even if filledSubTable disagreed, so its values are still
    // checked.
    const Entries sub = subTables(s).at(c.subTable);
    EXPECT_EQ(keysOf(sub), kLevels);
    EXPECT_DOUBLE_EQ(at(sub, 1), c.sub1);
    EXPECT_DOUBLE_EQ(at(sub, 90), c.sub90);

    Real atkSum = 0.0, subSum = 0.0;
    for (const auto& [level, value] : atk) atkSum += value;
    for (const auto& [level, value] : sub) subSum += value;
    // Whole-number sums are exact in a double, so equality is used. The decimal sub-stat values
    // such as 10.8 carry rounding error, hence EXPECT_NEAR.
    EXPECT_EQ(atkSum, static_cast<Real>(c.atkSum));
    EXPECT_NEAR(subSum, c.subSum, 1e-9);

    // Two values swapped within a curve show as a step down.
    for (std::size_t i = 1; i < kLevels.size(); ++i) {
      // Swapping two inner values leaves the ends and the sums unchanged. Only this
      // strict-increase check catches it, as a step down somewhere in the curve.
      EXPECT_LT(atk[i - 1].second, atk[i].second) << "base ATK at level " << kLevels[i];
      EXPECT_LT(sub[i - 1].second, sub[i].second) << "sub-stat at level " << kLevels[i];
    }
  }
}

struct LevelCase {
  const char* key;
  Int level;
  Int atk;
  Real sub;
};

// One row per sub-stat curve, between the ends; together they pass through every base-ATK curve.
// clang-format off
const LevelCase kLevelCases[] = {
    {"amos",                 1,  46, 10.8},
    {"dragonsbane",          1,  41,   48},
    {"redhorn",              5,  58, 22.3},
    {"homa",                10,  82, 19.6},
    {"catch",               15,  91, 15.7},
    {"dragonspine",         20,  99, 26.5},
    {"skywardharp",         25, 188,  9.5},
    {"blacktassel",         30, 129, 22.2},
    {"rust",                35, 187, 21.4},
    {"theblacksword",       40, 205, 15.5},
    {"dragonsbane",         40, 184,  124},
    {"whitetassel",         45, 202, 14.2},
    {"blackclifflongsword", 50, 293, 23.8},
    {"jadecutter",          55, 324, 30.5},
    {"favoniuslance",       60, 361, 22.6},
    {"wolf",                65, 435, 38.7},
    {"polarstar",           70, 457, 27.3},
    {"sealord",             75, 387, 47.9},
    {"snowtomb",            80, 497, 31.5},
    {"brokenpines",         85, 709, 19.8},
};
// clang-format on

TEST(WeaponStatControl, ValuesAtLevelsBetweenTheEnds) {
  // filledSubTable must name exactly one table. If it names none or two, subTables(s).at throws
  // std::out_of_range for that row.
  for (const LevelCase& c : kLevelCases) {
    SCOPED_TRACE(std::string(c.key) + " level " + std::to_string(c.level));
    S s;
    weaponstatcontrol(s, c.key);
    EXPECT_EQ(s.weaponatkmap.get(c.level), c.atk);
    EXPECT_DOUBLE_EQ(at(subTables(s).at(filledSubTable(s)), c.level), c.sub);
  }
}

// The picture table names the 40 weapons, more bows the calculator has no numbers for, and
// the five per-type "Custom" entries: exactly the 40 get stats.
TEST(WeaponStatControl, ExactlyTheFortyWeaponsHaveData) {
  // Forty distinct keys also proves kWeapons has no duplicate rows.
  std::set<std::string> expected;
  for (const WeaponCase& c : kWeapons) expected.insert(c.key);
  ASSERT_EQ(expected.size(), 40u);

  std::set<std::string> withData;
  // Every key in the picture table is applied. A nonzero base ATK at level 90 counts as having
  // data, because unknown keys leave zeroes (see the next test).
  for (const auto& [key, picture] : tables::weaponimage()) {
    S s;
    weaponstatcontrol(s, key);
    if (s.weaponatkmap.get(90) != 0) withData.insert(key);
  }
  EXPECT_EQ(withData, expected);
}

TEST(WeaponStatControl, KeysThatNameNoWeaponLeaveAWeaponWithoutStats) {
  // The keys are type names, a capitalised and a space-padded form of a real key, the empty string
  // and a key with no data. The lookup matches exact strings only.
  for (const char* key :
       {"bow", "sword", "claymore", "polearm", "catalyst", "Amos", "amos ", "", "alleyhunter"}) {
    SCOPED_TRACE(std::string("key '") + key + "'");
    S s;
    setAllFlags(s, true);
    fillEverySubTable(s);
    weaponstatcontrol(s, key);
    // The key is recorded even when it names no weapon.
    EXPECT_EQ(s.weapon, key);
    EXPECT_EQ(keysOf(entriesOf(s.weaponatkmap)), kLevels);
    // The default of -1 makes a missing level fail, so this separates an absent entry from a
    // stored zero.
    for (Int level : kLevels) EXPECT_EQ(s.weaponatkmap.get(level, -1), 0) << "level " << level;
    EXPECT_EQ(filledSubTable(s), "");
    EXPECT_EQ(flagsOn(s), std::set<std::string>{});
  }
}

struct FlagCase {
  const char* key;
  std::set<std::string> on;  // every other one of the 26 flags is off
};

// Each expected name must appear in kFlags, since flagsOn only reports those.
const FlagCase kFlagCases[] = {
    {"amos", {"amosOn", "amos2On"}},
    {"skywardharp", {"skywardharpOn"}},
    {"prototypecrescent", {"prototypecrescentOn"}},
    {"rust", {"rustOn"}},
    {"jadecutter", {"jadecutterOn"}},
    {"thunderingpulse", {"thunderingpulseOn", "thundersealOn"}},
    {"mistsplitterreforged", {"mistsplitterOn", "mistsplitteremblemOn"}},
    {"skywardblade", {"skywardbladeOn", "skywardblade2On"}},
    {"amenomakageuchi", {"amenomaOn"}},
    {"blackclifflongsword", {"blackcliffOn"}},
    {"theblacksword", {"blackswordOn"}},
    {"engulfinglightning", {"engulfingOn", "engulfing2On"}},
    {"skywardspine", {"skywardspineOn", "skywardspine2On"}},
    {"primordialjadewingedspear", {"jadespearOn"}},
    {"deathmatch", {"deathmatchOn"}},
    {"dragonsbane", {"dragonsbaneOn"}},
    {"brokenpines", {"brokenpinesOn"}},
    {"wolf", {}},  // wolf2On is never switched on, only kept: see the next test
    {"homa", {}},
    {"hamayumi", {}},
    {"polearm", {}},
};

// From all flags off (the user switched the weapon's passives off on the tile, then picked the
// same weapon again) and from all on (every other weapon's flags left over).
TEST(WeaponStatControl, SetsItsOwnPassiveFlagsAndClearsAllOthers) {
  // Starting from all flags off shows the weapon sets its own flags. Starting from all on shows it
  // clears every other flag.
  for (bool before : {false, true}) {
    for (const FlagCase& c : kFlagCases) {
      SCOPED_TRACE(std::string(c.key) + (before ? ", all flags on before" : ", all flags off before"));
      S s;
      setAllFlags(s, before);
      weaponstatcontrol(s, c.key);
      std::set<std::string> expected = c.on;
      // wolf leaves wolf2On as it found it, so with every flag on beforehand it stays on.
      if (before && std::string(c.key) == "wolf") expected.insert("wolf2On");
      EXPECT_EQ(flagsOn(s), expected);
    }
  }
}

TEST(WeaponStatControl, WolfKeepsItsPartyBonusChoiceAndAnyOtherKeyClearsIt) {
  S s;
  s.wolf2On = true;
  weaponstatcontrol(s, "wolf");
  EXPECT_TRUE(s.wolf2On);
  weaponstatcontrol(s, "unforged");
  EXPECT_FALSE(s.wolf2On);
  // Because the previous call cleared the flag, picking wolf again cannot restore it.
  weaponstatcontrol(s, "wolf");
  EXPECT_FALSE(s.wolf2On);
}

TEST(WeaponStatControl, JadeSpearStartsBelowFullStacksButKeepsTheStackCount) {
  S s;
  s.jadespearstack = 7;
  s.jadespear2On = true;
  weaponstatcontrol(s, "primordialjadewingedspear");
  EXPECT_TRUE(s.jadespearOn);
  // jadespear2On is cleared even if it was on, while the stack count of 7 passes through
  // unchanged.
  EXPECT_FALSE(s.jadespear2On);
  EXPECT_EQ(s.jadespearstack, 7);
}

// Every weapon applied after every other gives the same tables and flags as applied to a
// fresh record: nothing of the previous weapon survives.
TEST(WeaponStatControl, NothingOfThePreviousWeaponSurvives) {
  // The fresh result is computed once per next weapon, then compared after each of the 40 previous
  // weapons, giving 1600 pairs.
  for (const WeaponCase& next : kWeapons) {
    S fresh;
    weaponstatcontrol(fresh, next.key);
    for (const WeaponCase& previous : kWeapons) {
      SCOPED_TRACE(std::string(previous.key) + " then " + next.key);
      S s;
      weaponstatcontrol(s, previous.key);
      weaponstatcontrol(s, next.key);
      // Compares whole tables, keys and values, against the fresh result.
      EXPECT_TRUE(s.weaponatkmap == fresh.weaponatkmap);
      EXPECT_EQ(subTables(s), subTables(fresh));
      EXPECT_EQ(flagsOn(s), flagsOn(fresh));
    }
  }
}

TEST(WeaponStatControl, ChangingWeaponKeepsLevelAndRefinement) {
  S s;
  s.weaponlv = 90;
  s.weaponref = 5;
  weaponstatcontrol(s, "amos");
  weaponstatcontrol(s, "brokenpines");
  EXPECT_EQ(s.weaponlv, 90);
  EXPECT_EQ(s.weaponref, 5);
  // 741 and 20.7 are brokenpines' level-90 values from kWeapons, read at the kept level.
  EXPECT_EQ(s.weaponatkmap.get(s.weaponlv), 741);
  EXPECT_DOUBLE_EQ(s.weaponPhysicalDMGpercentmap.get(s.weaponlv), 20.7);
  // amos filled weaponatkpercentmap, and brokenpines must have emptied it.
  EXPECT_TRUE(s.weaponatkpercentmap.empty());
}

// Every field starts at a nonzero value, so a field left alone shows. A known weapon, the EM
// weapon and a type name that is no weapon must all zero it.
TEST(WeaponStatControl, ZeroesEveryPerLevelWeaponStat) {
  const std::vector<Real S::*> reals = {
      &S::weaponHPpercent,
      &S::weaponHPpercentstat,
      &S::weaponatkpercent,
      &S::weaponatkpercentstat,
      &S::weapondefpercent,
      &S::weapondefpercentstat,
      &S::weaponERpercent,
      &S::weaponCR,
      &S::weaponCD,
      &S::weaponPhysicalDMGpercent,
      &S::weaponPyroDMGpercent,
      &S::weaponHydroDMGpercent,
      &S::weaponCryoDMGpercent,
      &S::weaponElectroDMGpercent,
      &S::weaponAnemoDMGpercent,
      &S::weaponGeoDMGpercent,
  };
  for (const char* key : {"amos", "dragonsbane", "sword"}) {
    SCOPED_TRACE(key);
    S s;
    for (Real S::*field : reals) s.*field = 12.5;
    s.weaponEM = 40;
    weaponstatcontrol(s, key);
    // The index identifies the field, since the list holds no names.
    for (std::size_t i = 0; i < reals.size(); ++i) EXPECT_EQ(s.*reals[i], 0.0) << "stat #" << i;
    EXPECT_EQ(s.weaponEM, 0);
  }
}

// Everything a weapon may write; any other field changing is a fault. weaponatk is not here:
// the calculation pass owns it.
std::set<std::string> writableByWeapon() {
  // The nineteen scalar and table fields a weapon may write, apart from the sub-stat tables and
  // flags added below.
  std::set<std::string> names = {
      "weapon",
      "weaponatkmap",
      "weaponHPpercent",
      "weaponHPpercentstat",
      "weaponatkpercent",
      "weaponatkpercentstat",
      "weapondefpercent",
      "weapondefpercentstat",
      "weaponERpercent",
      "weaponCR",
      "weaponCD",
      "weaponPhysicalDMGpercent",
      "weaponPyroDMGpercent",
      "weaponHydroDMGpercent",
      "weaponCryoDMGpercent",
      "weaponElectroDMGpercent",
      "weaponAnemoDMGpercent",
      "weaponGeoDMGpercent",
      "weaponEM",
  };
  // Adds the fourteen sub-stat table names, then the 26 flags: 19 + 14 + 26 = 59, the count
  // asserted in the test.
  for (const auto& [name, entries] : subTables(S{})) names.insert(name);
  for (const auto& [name, flag] : kFlags) names.insert(name);
  return names;
}

TEST(WeaponStatControl, WritesNoOtherField) {
  const std::set<std::string> writable = writableByWeapon();
  ASSERT_EQ(writable.size(), 59u);
  // Covers weapons with and without flags, the Elemental Mastery weapon, a type name and an
  // unknown key.
  for (const char* key : {"amos", "wolf", "primordialjadewingedspear", "dragonsbane", "claymore", "nope"}) {
    SCOPED_TRACE(key);
    S s;
    // changedFields names each field whose value differs from the snapshot, and each of those must
    // be in the writable set.
    fieldtest::perturbScalars(s);
    const auto before = fieldtest::snapshot(s);
    weaponstatcontrol(s, key);
    for (const std::string& name : fieldtest::changedFields(before, s))
      EXPECT_TRUE(writable.contains(name)) << name << " was written";
  }
}

// Matching is exact: a capitalised character key, the empty string and a weapon key all give the
// empty string.
TEST(DefaultWeapon, OneWeaponPerCharacter) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ganyu", "amos"},
      {"ayaka", "mistsplitterreforged"},
      {"yoimiya", "thunderingpulse"},
      {"raiden", "engulfinglightning"},
      {"hutao", "homa"},
      {"eula", "brokenpines"},
      {"itto", "redhorn"},
      {"xiao", "primordialjadewingedspear"},
      {"zhongli", "homa"},
      {"yae", "kagura"},
      {"ayato", "haran"},
      {"Ganyu", ""},
      {"", ""},
      {"amos", ""},
  };
  // The character is streamed on failure, so a mismatch names its row.
  for (const auto& [character, weapon] : cases) EXPECT_EQ(defaultWeapon(character), weapon) << character;
}

}  // namespace
}  // namespace qm
