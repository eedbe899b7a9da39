/*
 * Checks the per-character tables: base ATK, DEF and HP by level, ascension stat rows, character
 * records with their color index, element icons and the reaction base by level. cellOf wraps any
 * character-then-level table as one Lookup, so integer and Real tables share the single kCells
 * list, with nullopt standing for a miss at either step. keysOf compares keys in iteration order,
 * which pins both the written order of each table and its coverage. Tests check pointers before
 * dereferencing them, except where an earlier ASSERT has already ensured the entry exists.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "state/tables.h"

namespace qm {
namespace {

// A by-character-then-level table viewed as one lookup, so that integer and real
// tables share a single case list. nullopt: the table has no such character or level.
using Lookup = std::optional<Real> (*)(const std::string& character, Int level);

// The getter is a non-type template parameter, so each instantiation is a plain function matching
// Lookup. Integer cells are widened to Real: levelatkmap's yoimiya at 10 gives 65, returned as
// 65.0.
template <class Table, const Table& (*Get)()>
std::optional<Real> cellOf(const std::string& character, Int level) {
  const auto* row = Get().find(character);
  // Unknown character: a miss, not a zero.
  if (!row) return std::nullopt;
  const auto* value = row->find(level);
  // Level not among the row's keys: also a miss.
  if (!value) return std::nullopt;
  return static_cast<Real>(*value);
}

struct TableRef {
  const char* name;
  Lookup lookup;
};

const TableRef kAtk{"levelatkmap", cellOf<IntLevelsByText, tables::levelatkmap>};
const TableRef kDef{"lvldefmap", cellOf<IntLevelsByText, tables::lvldefmap>};
const TableRef kHp{"lvlhpmap", cellOf<IntLevelsByText, tables::lvlhpmap>};
const TableRef kCD{"baseCDmap", cellOf<RealLevelsByText, tables::baseCDmap>};
const TableRef kER{"baseERmap", cellOf<RealLevelsByText, tables::baseERmap>};
const TableRef kCR{"baseCRmap", cellOf<RealLevelsByText, tables::baseCRmap>};
const TableRef kGeo{"levelGeoDMGpercentmap", cellOf<RealLevelsByText, tables::levelGeoDMGpercentmap>};

// One expected cell; expected of nullopt means the lookup must miss at the character or the level.
struct Cell {
  TableRef table;
  const char* character;
  Int level;
  std::optional<Real> expected;
};

const std::vector<Cell> kCells = {
    // yoimiya's level-10 ATK is not her level-1 value; DEF and HP do repeat it.
    {kAtk, "yoimiya", 1, 25.0},
    {kAtk, "yoimiya", 10, 65.0},
    {kDef, "yoimiya", 10, 48.0},
    {kHp, "yoimiya", 10, 791.0},
    // ayaka's ATK at 70 breaks from eula's otherwise identical row.
    {kAtk, "ayaka", 70, 238.0},
    {kAtk, "eula", 70, 262.0},
    // ganyu at 30: ATK repeats 20, DEF and HP have values of their own.
    {kAtk, "ganyu", 20, 68.0},
    {kAtk, "ganyu", 30, 68.0},
    {kDef, "ganyu", 30, 169.0},
    {kHp, "ganyu", 30, 2632.0},
    {kDef, "yae", 50, 294.0},
    {kDef, "yae", 60, 369.0},
    {kDef, "yae", 70, 435.0},
    {kHp, "hutao", 90, 15552.0},
    {kAtk, "hutao", 1, 8.0},
    // Ascension stats switch on at 50 and hold from 60 to 70.
    {kCR, "yoimiya", 90, 24.2},
    {kCR, "yae", 40, 5.0},
    {kCR, "xiao", 50, 9.8},
    {kCR, "itto", 70, 14.6},
    {kCD, "ganyu", 50, 59.6},
    {kCD, "ayato", 40, 50.0},
    {kCD, "hutao", 90, 88.4},
    {kER, "raiden", 70, 116.0},
    {kER, "raiden", 1, 100.0},
    {kGeo, "zhongli", 40, 0.0},
    {kGeo, "zhongli", 50, 7.2},
    {kGeo, "zhongli", 90, 28.8},
    // Characters whose ascension does not raise the stat are absent (the plain base applies).
    {kCR, "ganyu", 50, std::nullopt},
    {kCD, "raiden", 90, std::nullopt},
    {kER, "ganyu", 90, std::nullopt},
    {kGeo, "itto", 90, std::nullopt},
    // A level between the keys, or an unknown character, is a miss.
    {kAtk, "ganyu", 55, std::nullopt},
    {kCD, "ganyu", 0, std::nullopt},
    {kHp, "nobody", 90, std::nullopt},
};

TEST(CharacterTables, CellsIncludingTheOddOnes) {
  for (const Cell& c : kCells) {
    SCOPED_TRACE(std::string(c.table.name) + " " + c.character + " " + std::to_string(c.level));
    // Optionals compare equal only when both are empty or both hold equal values. The values are
    // compared exactly, so 24.2 must match the stored value bit for bit.
    EXPECT_EQ(c.table.lookup(c.character, c.level), c.expected);
  }
}

// Key order of the base stat tables; unlike characterinfo, hutao comes before eula here.
const std::vector<std::string> kThemeOrder = {"ganyu", "yoimiya", "ayaka",   "raiden", "hutao", "eula",
                                              "itto",  "xiao",    "zhongli", "yae",    "ayato"};
// The level keys every base stat and ascension row must hold.
const std::vector<Int> kLevelKeys = {1, 10, 20, 30, 40, 50, 60, 70, 80, 90};

template <class Map>
std::vector<typename Map::Entry::first_type> keysOf(const Map& map) {
  std::vector<typename Map::Entry::first_type> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

TEST(CharacterTables, CharacterInfoKeepsItsWrittenOrderWithEulaBeforeHutao) {
  EXPECT_EQ(keysOf(tables::characterinfo()),
            (std::vector<std::string>{"ganyu", "yoimiya", "ayaka", "raiden", "eula", "hutao", "itto", "xiao",
                                      "zhongli", "yae", "ayato"}));
  // The whole record is compared with ==, so every field of yae's entry must match.
  const CharacterRecord yae{
      "images/yaemiko.png", "images/yaemiko_splash.png", "electro", "catalyst", 9, "Yae Miko", 90};
  EXPECT_EQ(*tables::characterinfo().find("yae"), yae);
}

TEST(CharacterTables, CharacterIndexIsTheInverseOfColor) {
  const auto& info = tables::characterinfo();
  const auto& index = tables::characterindex();
  // Equal sizes plus the lookups in both directions below make index and info a one-to-one match,
  // with ids 0 to 10.
  ASSERT_EQ(index.size(), info.size());
  EXPECT_EQ(keysOf(index), (std::vector<Int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  for (const auto& [id, character] : index) {
    SCOPED_TRACE(character);
    ASSERT_NE(info.find(character), nullptr);
    EXPECT_EQ(info.find(character)->color, id);
  }
  for (const auto& [character, record] : info) {
    SCOPED_TRACE(character);
    ASSERT_NE(index.find(record.color), nullptr);
    EXPECT_EQ(*index.find(record.color), character);
  }
}

// The six element keys, in order; each character's element must name one of them.
TEST(CharacterTables, EveryCharacterElementHasAnIcon) {
  EXPECT_EQ(keysOf(tables::elementimage()),
            (std::vector<std::string>{"cryo", "pyro", "electro", "geo", "anemo", "hydro"}));
  for (const auto& [character, record] : tables::characterinfo()) {
    SCOPED_TRACE(character);
    EXPECT_NE(tables::elementimage().find(record.element), nullptr);
  }
}

// Every base stat table covers every character at every level key. Values must never fall;
// previous starts at 0, so the first value must also be non-negative.
TEST(CharacterTables, BaseStatRowsCoverEveryCharacterAndLevelKeyAndNeverFall) {
  for (const auto* table : {&tables::levelatkmap(), &tables::lvldefmap(), &tables::lvlhpmap()}) {
    EXPECT_EQ(keysOf(*table), kThemeOrder);
    for (const auto& [character, row] : *table) {
      SCOPED_TRACE(character);
      EXPECT_EQ(keysOf(row), kLevelKeys);
      Int previous = 0;
      for (const auto& [level, value] : row) {
        EXPECT_GE(value, previous) << "level " << level;
        previous = value;
      }
    }
  }
}

// Each ascension table holds exactly its listed characters, in order, and every row equals the
// first.
TEST(CharacterTables, AscensionTablesHoldOnlyTheirCharactersWithOneSharedRow) {
  struct Expectation {
    const RealLevelsByText& table;
    std::vector<std::string> characters;
  };
  const Expectation expectations[] = {
      {tables::baseCDmap(), {"ganyu", "ayaka", "hutao", "eula", "ayato"}},
      {tables::baseERmap(), {"raiden"}},
      {tables::baseCRmap(), {"yoimiya", "itto", "xiao", "yae"}},
      {tables::levelGeoDMGpercentmap(), {"zhongli"}},
  };
  for (const Expectation& e : expectations) {
    ASSERT_EQ(keysOf(e.table), e.characters);
    // begin() is safe here because the ASSERT above has proved the key list equals a non-empty
    // list.
    const RealByInt& first = e.table.begin()->second;
    EXPECT_EQ(keysOf(first), kLevelKeys);
    for (const auto& [character, row] : e.table) EXPECT_EQ(row, first) << character;
  }
}

// get on the empty table returns 0.0 rather than failing.
TEST(CharacterTables, ElementTablesWithoutDataAreEmpty) {
  EXPECT_TRUE(tables::emptyLevelDMGpercentmap().empty());
  EXPECT_EQ(tables::emptyLevelDMGpercentmap().find(80), nullptr);
  EXPECT_EQ(tables::emptyLevelDMGpercentmap().get(80), 0.0);
}

TEST(CharacterTables, ReactionBaseCoversEveryLevel) {
  const RealByInt& reaction = tables::reactionlevelmap();
  // 90 entries whose keys run 1, 2, 3 and so on with no gaps, so every level from 1 to 90 is
  // present.
  ASSERT_EQ(reaction.size(), 90u);
  Int expectedLevel = 1;
  for (const auto& [level, value] : reaction) EXPECT_EQ(level, expectedLevel++);

  const std::pair<Int, Real> spots[] = {{1, 8.0},    {2, 9.0},    {10, 17.0},  {11, 18.0},  {50, 162.0},
                                        {51, 168.0}, {60, 246.0}, {80, 538.0}, {89, 703.0}, {90, 723.0}};
  for (const auto& [level, expected] : spots) {
    ASSERT_NE(reaction.find(level), nullptr) << level;
    EXPECT_EQ(*reaction.find(level), expected) << level;
  }
  EXPECT_EQ(reaction.find(0), nullptr);
  EXPECT_EQ(reaction.find(91), nullptr);
}

}  // namespace
}  // namespace qm
