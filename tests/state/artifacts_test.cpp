/*
 * Checks the fixed tables in qm::tables that hold artifact main-stat values by rarity and piece
 * level, the default weapon's ATK by level, and the image paths for weapons and artifact sets.
 * Each table is reached through a getter that returns a const reference. Cells are read with find,
 * which returns a pointer that is null on a miss, or with get, which these tests show yields zero
 * on a miss. The named table lists let one loop run the same key, level-cap and growth checks over
 * every main-stat table and name the table that failed. keysOf compares keys in iteration order,
 * so the tests pin each table's key order as well as its contents.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/tables.h"

namespace qm::tables {
namespace {

// Rarity keys every main-stat table must hold; keysOf output is compared against this, so the
// order matters too.
const std::vector<Int> kRarities = {4, 5};
// Level keys under each rarity, in ascending order; GrowWithLevelAndRarity relies on this order to
// compare each level with the one before it.
const std::vector<Int> kPieceLevels = {1, 4, 8, 12, 16, 20};

// Collects keys in the map's own iteration order, so comparing the result with a vector checks
// both which keys exist and their order. Map::Entry must be a pair-like type whose first_type is
// the key.
template <class Map>
std::vector<typename Map::Entry::first_type> keysOf(const Map& map) {
  std::vector<typename Map::Entry::first_type> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

// Pairs a table getter with its name so a failing loop iteration reports which table broke.
struct NamedIntTable {
  const char* name;
  const IntLevelsByInt& (*table)();
};
struct NamedRealTable {
  const char* name;
  const RealLevelsByInt& (*table)();
};

// The five main-stat tables with integer (flat) values.
const std::vector<NamedIntTable> kFlatTables = {
    {"flowerhpmap", flowerhpmap}, {"plumeatkmap", plumeatkmap},   {"sandsemmap", sandsemmap},
    {"gobletemmap", gobletemmap}, {"circletemmap", circletemmap},
};
// The fourteen main-stat tables with Real (percentage) values; every shape and growth test loops
// over this list.
const std::vector<NamedRealTable> kPercentTables = {
    {"sandshppercentmap", sandshppercentmap},
    {"sandsatkpercentmap", sandsatkpercentmap},
    {"sandsdefpercentmap", sandsdefpercentmap},
    {"sandserpercentmap", sandserpercentmap},
    {"goblethppercentmap", goblethppercentmap},
    {"gobletatkpercentmap", gobletatkpercentmap},
    {"gobletdefpercentmap", gobletdefpercentmap},
    {"gobletphysicalmap", gobletphysicalmap},
    {"gobletelementmap", gobletelementmap},
    {"circlethppercentmap", circlethppercentmap},
    {"circletatkpercentmap", circletatkpercentmap},
    {"circletdefpercentmap", circletdefpercentmap},
    {"circletcrmap", circletcrmap},
    {"circletcdmap", circletcdmap},
};

// Reads one cell, failing the test (not crashing it) when the cell is missing.
template <class Table>
auto at(const Table& table, Int rarity, Int level) {
  using Value = typename Table::Entry::second_type::Entry::second_type;
  // An unknown rarity gives a null row, and the level lookup is then skipped rather than
  // dereferencing it.
  const auto* byLevel = table.find(rarity);
  const Value* value = byLevel ? byLevel->find(level) : nullptr;
  EXPECT_NE(value, nullptr) << "rarity " << rarity << " level " << level;
  // On a miss the EXPECT above has already marked the test failed; returning a value-initialised
  // Value (0 or 0.0) lets the caller's comparison run instead of crashing.
  return value ? *value : Value{};
}

// ATK is keyed at level 1 and then every five levels from 5 to 90; the EM table for the default
// weapon is empty.
TEST(InitialWeaponTables, HoldTheDefaultWeaponBeforeAnyIsApplied) {
  const std::vector<Int> levels = {1, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90};
  EXPECT_EQ(keysOf(initialweaponatkmap()), levels);
  EXPECT_EQ(initialweaponatkmap().get(1), 46);
  EXPECT_EQ(initialweaponatkmap().get(45), 287);
  EXPECT_EQ(initialweaponatkmap().get(80), 532);
  EXPECT_EQ(initialweaponatkmap().get(90), 608);
  EXPECT_TRUE(initialweaponEMmap().empty());
}

// Levels between keys are not interpolated: find(2) is null even though 1 and 5 exist. get on the
// empty EM table yields 0.
TEST(InitialWeaponTables, LevelBetweenKeysMisses) {
  EXPECT_EQ(initialweaponatkmap().find(2), nullptr);
  EXPECT_EQ(initialweaponatkmap().find(91), nullptr);
  EXPECT_EQ(initialweaponEMmap().find(80), nullptr);
  EXPECT_EQ(initialweaponEMmap().get(80), 0);
}

struct PercentCase {
  const RealLevelsByInt& (*table)();
  Int rarity;
  Int level;
  Real expected;
};

TEST(MainStatTables, PercentValues) {
  const PercentCase cases[] = {
      {circletcdmap, 5, 12, 41.0},     {circletcrmap, 4, 4, 9.0},        {sandshppercentmap, 5, 1, 9.0},
      {sandsatkpercentmap, 5, 1, 9.0}, {sandserpercentmap, 5, 1, 10.0},  {sandserpercentmap, 4, 20, 38.7},
      {gobletelementmap, 5, 20, 46.6}, {gobletphysicalmap, 5, 20, 58.3}, {circletdefpercentmap, 4, 8, 25.7},
      {circletcrmap, 5, 20, 31.1},     {circletcdmap, 4, 1, 10.8},       {gobletdefpercentmap, 5, 16, 48.4},
  };
  // EXPECT_DOUBLE_EQ tolerates a few ULPs, so a literal such as 38.7 matches the stored value even
  // if the two come from different roundings.
  for (const PercentCase& c : cases)
    EXPECT_DOUBLE_EQ(at(c.table(), c.rarity, c.level), c.expected)
        << "rarity " << c.rarity << " level " << c.level;
}

struct FlatCase {
  const IntLevelsByInt& (*table)();
  Int rarity;
  Int level;
  Int expected;
};

TEST(MainStatTables, FlatValues) {
  const FlatCase cases[] = {
      {flowerhpmap, 4, 20, 3571}, {flowerhpmap, 5, 1, 920},  {flowerhpmap, 5, 20, 4780},
      {plumeatkmap, 4, 20, 232},  {plumeatkmap, 5, 12, 205}, {plumeatkmap, 5, 20, 311},
      {sandsemmap, 5, 20, 187},   {gobletemmap, 4, 1, 32},   {circletemmap, 4, 16, 139},
  };
  for (const FlatCase& c : cases)
    EXPECT_EQ(at(c.table(), c.rarity, c.level), c.expected) << "rarity " << c.rarity << " level " << c.level;
}

// For each table, the rarity keys must be exactly 4 and 5, and each rarity's levels exactly 1, 4,
// 8, 12, 16 and 20, in that order.
TEST(MainStatTables, EveryTableHasBothRaritiesAndAllSixLevels) {
  for (const auto& t : kFlatTables) {
    EXPECT_EQ(keysOf(t.table()), kRarities) << t.name;
    for (const auto& [rarity, byLevel] : t.table()) EXPECT_EQ(keysOf(byLevel), kPieceLevels) << t.name;
  }
  for (const auto& t : kPercentTables) {
    EXPECT_EQ(keysOf(t.table()), kRarities) << t.name;
    for (const auto& [rarity, byLevel] : t.table()) EXPECT_EQ(keysOf(byLevel), kPieceLevels) << t.name;
  }
}

// A 4-star piece stops at level 16; level 20 must not read higher.
TEST(MainStatTables, FourStarLevelTwentyRepeatsLevelSixteen) {
  // at records a failure for either missing side, so a table lacking level 20 or 16 fails here as
  // well as in the shape test.
  for (const auto& t : kFlatTables) EXPECT_EQ(at(t.table(), 4, 20), at(t.table(), 4, 16)) << t.name;
  for (const auto& t : kPercentTables) EXPECT_EQ(at(t.table(), 4, 20), at(t.table(), 4, 16)) << t.name;
}

// Guards against a slipped digit: a piece never loses main stat by levelling, and a 5-star
// piece always beats a 4-star one of the same level.
TEST(MainStatTables, GrowWithLevelAndRarity) {
  // Generic lambda so the same check serves int and Real tables. Across levels equality is allowed
  // (4-star levels 16 and 20 are equal); across rarity the 5-star value must be strictly greater
  // at every level.
  auto check = [](const auto& table, const char* name) {
    for (Int rarity : kRarities)
      for (std::size_t i = 1; i < kPieceLevels.size(); ++i)
        EXPECT_GE(at(table, rarity, kPieceLevels[i]), at(table, rarity, kPieceLevels[i - 1]))
            << name << " rarity " << rarity << " level " << kPieceLevels[i];
    for (Int level : kPieceLevels)
      EXPECT_GT(at(table, 5, level), at(table, 4, level)) << name << " " << level;
  };
  for (const auto& t : kFlatTables) check(t.table(), t.name);
  for (const auto& t : kPercentTables) check(t.table(), t.name);
}

// Whole tables are compared with ==, so each listed table must match its reference in every
// rarity, level and value.
TEST(MainStatTables, StatsThatGrowAlikeShareTheirNumbers) {
  for (auto table : {sandsatkpercentmap, goblethppercentmap, gobletatkpercentmap, gobletelementmap,
                     circlethppercentmap, circletatkpercentmap})
    EXPECT_EQ(table(), sandshppercentmap());
  for (auto table : {gobletdefpercentmap, gobletphysicalmap, circletdefpercentmap})
    EXPECT_EQ(table(), sandsdefpercentmap());
  EXPECT_EQ(gobletemmap(), sandsemmap());
  EXPECT_EQ(circletemmap(), sandsemmap());
  // Energy recharge keeps its own numbers; this guards against its table being the HP% one.
  EXPECT_NE(sandserpercentmap(), sandshppercentmap());
}

// Only rarities 4 and 5 exist, so 3 and 0 miss. The chained find(5) and find(4) are dereferenced
// without a check; the shape test guarantees those rows exist.
TEST(MainStatTables, UnknownRarityOrLevelMisses) {
  EXPECT_EQ(flowerhpmap().find(3), nullptr);
  EXPECT_EQ(circletcdmap().find(0), nullptr);
  EXPECT_EQ(circletcdmap().find(5)->find(2), nullptr);
  EXPECT_EQ(plumeatkmap().find(4)->find(0), nullptr);
  // Level 21 is not a key, and get turns the miss into 0.
  EXPECT_EQ(sandsemmap().find(5)->get(21), 0);
}

TEST(WeaponImage, HoldsEveryWeaponAndTheFiveTypeIcons) {
  // 59 entries: the weapons plus the five weapon-type icons checked below.
  EXPECT_EQ(weaponimage().size(), 59u);
  EXPECT_EQ(weaponimage().begin()->first, "amos");
  // end() - 1 needs a random-access iterator; it pins haran as the last entry in iteration order.
  EXPECT_EQ((weaponimage().end() - 1)->first, "haran");
  // rfind(prefix, 0) can only match at position 0, so comparing with 0 is a starts-with check.
  for (const auto& [key, path] : weaponimage()) EXPECT_EQ(path.rfind("images/weapon/", 0), 0u) << key;
}

TEST(WeaponImage, Pictures) {
  const std::pair<std::string, std::string> cases[] = {
      {"amos", "images/weapon/Weapon_Amos.png"},
      {"jadecutter", "images/weapon/Weapon_Primordial_Jade_Cutter.png"},
      {"catch", "images/weapon/Weapon_The_Catch.png"},
      {"sealord", "images/weapon/Weapon_Luxurious_Sea-Lord.png"},
      {"lostprayer", "images/weapon/Weapon_Lost_Prayer_to_the_Sacred_Winds.png"},
      // Three weapons keep pictures outside the usual naming.
      {"redhorn", "images/weapon/ittobis.png"},
      {"kagura", "images/weapon/yaebis.png"},
      {"haran", "images/weapon/ayatobis.png"},
      {"bow", "images/weapon/Icon_Bow.png"},
      {"sword", "images/weapon/Icon_Sword.png"},
      {"claymore", "images/weapon/Icon_Claymore.png"},
      {"polearm", "images/weapon/Icon_Polearm.png"},
      {"catalyst", "images/weapon/Icon_Catalyst.png"},
  };
  for (const auto& [key, path] : cases) {
    const std::string* found = weaponimage().find(key);
    // ASSERT stops the whole test on the first missing key, because the next line dereferences the
    // pointer.
    ASSERT_NE(found, nullptr) << key;
    EXPECT_EQ(*found, path);
  }
}

// Lookup is exact and case-sensitive: a differently cased key and the empty key both miss.
TEST(WeaponImage, UnknownWeaponMisses) {
  EXPECT_EQ(weaponimage().find("custom"), nullptr);
  EXPECT_EQ(weaponimage().find("Amos"), nullptr);
  EXPECT_EQ(weaponimage().find(""), nullptr);
}

TEST(ArtifactImage, KeysAreTheSetKeysInOrder) {
  const std::vector<std::string> keys = {"blizzard", "troupe",      "royal",          "gladiator",
                                         "maiden",   "thunderbird", "thundersoother", "reminiscenceofshime",
                                         "witch",    "tsuba",       "pale",           "husk",
                                         "blood",    "viridescent", "archaic",        "tenacity",
                                         "bolide",   "echo",        "vermillion",     "heartofdepth"};
  // Twenty set keys in this order; the same keys drive the set flags in sets_test.
  EXPECT_EQ(keysOf(artifactimage()), keys);
  for (const auto& [key, path] : artifactimage()) {
    // Every set picture sits directly under images/ with the Item_ prefix, never in the weapon
    // folder.
    EXPECT_EQ(path.rfind("images/Item_", 0), 0u) << key;
    EXPECT_EQ(path.find("weapon/"), std::string::npos) << key;
  }
}

TEST(ArtifactImage, Pictures) {
  const std::pair<std::string, std::string> cases[] = {
      {"blizzard", "images/Item_Snowswept_Memory.png"},
      {"troupe", "images/Item_Troupes_Dawnlight.png"},  // no apostrophe, unlike its neighbours
      {"maiden", "images/Item_Maiden's_Distant_Love.png"},
      {"witch", "images/Item_Witch's_Flower_of_Blaze.png"},
      {"viridescent", "images/Item_In_Remembrance_of_Viridescent_Fields.png"},
      {"heartofdepth", "images/Item_Gilded_Corsage.png"},
  };
  for (const auto& [key, path] : cases) {
    const std::string* found = artifactimage().find(key);
    ASSERT_NE(found, nullptr) << key;
    EXPECT_EQ(*found, path);
  }
  // A key absent from the list misses rather than falling back to some default picture.
  EXPECT_EQ(artifactimage().find("noblesse"), nullptr);
}

}  // namespace
}  // namespace qm::tables
