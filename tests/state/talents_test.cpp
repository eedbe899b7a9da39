/*
 * Tests the talent tables that tables::talents returns. It checks each character's labels in
 * stored order, that every row holds levels 1 to 15 with values that never fall, that chosen rows
 * and single values match exactly, and that whole-ness agrees with both the value and its
 * appendJson text. It also checks that absent attacks have no row and that failed lookups return
 * null without growing the tables. Expected numbers are written as int or double literals, and Num
 * turns the literal's type into the entry's whole flag.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "state/tablejson.h"
#include "state/tables.h"

namespace qm {
namespace {

using tables::talents;

// The eleven characters with talent tables; the label-order test asserts that its case list has
// exactly this many entries.
const std::vector<std::string> kCharacters = {"yoimiya", "ganyu", "ayaka",   "raiden", "hutao", "eula",
                                              "itto",    "xiao",  "zhongli", "yae",    "ayato"};

// Expected entries written the way the data writes them: 128 is whole, 137.6 is not.
struct Num {
  TalentNumber number;
  // An int literal such as 128 becomes a whole entry and a double literal such as 137.6 a real
  // one, so 25 and 25.0 would expect different kinds.
  Num(int v) : number{static_cast<Real>(v), true} {}
  Num(double v) : number{v, false} {}
};

// Null when the character, label or level is absent; the row is dereferenced only after the label
// lookup has succeeded.
const TalentNumber* lookup(const std::string& character, const std::string& label, Int level) {
  const TalentRow* row = talents(character).find(label);
  return row ? row->find(level) : nullptr;
}

TEST(TalentsTest, LabelsAreExactlyTheseInThisOrder) {
  struct Case {
    std::string character;
    std::vector<std::string> labels;
  };
  const std::vector<Case> cases = {
      {"yoimiya",
       {"1hitDMG", "2hitDMG", "3hitDMG", "4hitDMG", "5hitDMG", "AimShootDMG", "ChargedAimShootDMG",
        "PlungeDMG", "LPlungeDMG", "HPlungeDMG", "KindlingArrowDMG", "Teika Fire Dance Bonus",
        "Ryukin Saxifrage DMG", "Aurous Blaze DMG"}},
      {"ganyu",
       {"1hitDMG", "2hitDMG", "3hitDMG", "4hitDMG", "5hitDMG", "6hitDMG", "AimShootDMG", "ChargedAimShootDMG",
        "PlungeDMG", "LPlungeDMG", "HPlungeDMG", "Frostflake Arrow DMG", "Frostflake Arrow Bloom DMG",
        "Trail of the Qilin DMG", "Trail of the Qilin HP", "Celestial Shower DMG"}},
      {"ayaka",
       {"1hitDMG", "2hitDMG", "3hitDMG", "4hitDMG", "5hitDMG", "ChargedAttackDMG", "PlungeDMG", "LPlungeDMG",
        "HPlungeDMG", "Kamisato Art: Hyouka DMG", "Kamisato Art: Soumetsu(Cutting) DMG",
        "Kamisato Art: Soumetsu(Bloom) DMG"}},
      {"raiden",
       {"1hitDMG",
        "2hitDMG",
        "3hitDMG",
        "4hitDMG",
        "5hitDMG",
        "ChargedAttackDMG",
        "PlungeDMG",
        "LPlungeDMG",
        "HPlungeDMG",
        "transcendence",
        "transcendenceco",
        "transcendencebuff",
        "Secret Art: Musoushinsetsu Musounohitotachi DMG",
        "Secret Art: Musoushinsetsu 1hitDMG",
        "Secret Art: Musoushinsetsu 2hitDMG",
        "Secret Art: Musoushinsetsu 3hitDMG",
        "Secret Art: Musoushinsetsu 4hitDMG",
        "Secret Art: Musoushinsetsu 5hitDMG",
        "Secret Art: Musoushinsetsu ChargedAttackDMG",
        "Secret Art: Musoushinsetsu PlungeDMG",
        "Secret Art: Musoushinsetsu LPlungeDMG",
        "Secret Art: Musoushinsetsu HPlungeDMG",
        "Resolve Bonus Init",
        "Resolve Bonus",
        "Musou Isshin Energy Restoration"}},
      {"hutao",
       {"1hitDMG", "2hitDMG", "3hitDMG", "4hitDMG", "5hitDMG", "6hitDMG", "ChargedAttackDMG", "PlungeDMG",
        "LPlungeDMG", "HPlungeDMG", "paramita atk increase", "Blood Blossom DMG", "Spirit Soother DMG",
        "Spirit Soother Low HP DMG"}},
      {"eula",
       {"1hitDMG", "2hitDMG", "3hitDMG", "4hitDMG", "5hitDMG", "ChargedAttackSpinningDMG",
        "ChargedAttackFinalDMG", "PlungeDMG", "LPlungeDMG", "HPlungeDMG", "Icetide Vortex Press DMG",
        "Icetide Vortex Hold DMG", "Icewhirl Brand DMG", "Icetide RES Decrease", "Glacial Illumination DMG",
        "Lightfall Sword Base DMG", "Lightfall Sword Per Stack DMG"}},
      {"itto",
       {"1hitDMG", "2hitDMG", "3hitDMG", "4hitDMG", "Arataki Kesagiri Combo Slash DMG",
        "Arataki Kesagiri Final Slash DMG", "Saichimonji Slash DMG", "PlungeDMG", "LPlungeDMG", "HPlungeDMG",
        "Masatsu Zetsugi:Akaushi Burst DMG", "Royal Descent:Behold, Itto the Evil DEF2ATK"}},
      {"xiao",
       {"1hitDMG", "2hitDMG", "3hitDMG", "4hitDMG", "5hitDMG", "6hitDMG", "ChargedAttackDMG", "PlungeDMG",
        "LPlungeDMG", "HPlungeDMG", "Lemniscatic Wind Cycling DMG", "Bane of All Evil DMG Bonus"}},
      {"zhongli",
       {"1hitDMG", "2hitDMG", "3hitDMG", "4hitDMG", "5hitDMG", "6hitDMG", "ChargedAttackDMG", "PlungeDMG",
        "LPlungeDMG", "HPlungeDMG", "Stone Stele Press DMG", "Stone Stele Hold DMG", "Resonance DMG",
        "Shield Base Absorption", "Additional Shield Absorption", "Planet Befall DMG"}},
      {"yae",
       {"1hitDMG", "2hitDMG", "3hitDMG", "ChargedAttackDMG", "PlungeDMG", "LPlungeDMG", "HPlungeDMG",
        "Sesshou Sakura LV1 DMG", "Sesshou Sakura LV2 DMG", "Sesshou Sakura LV3 DMG",
        "Sesshou Sakura LV4 DMG", "Tenko Kenshin DMG", "Tenko Thunderbolt DMG"}},
      {"ayato",
       {"1hitDMG", "2hitDMG", "3hitDMG", "4hitDMG", "5hitDMG", "ChargedAttackDMG", "PlungeDMG", "LPlungeDMG",
        "HPlungeDMG", "Shunsuiken 1hit DMG", "Shunsuiken 2hit DMG", "Shunsuiken 3hit DMG",
        "Namisen DMG Bonus", "Water Illusion DMG", "Bloomwater Blade DMG", "Suiyuu NormalATK DMG Bonus"}},
  };
  ASSERT_EQ(cases.size(), kCharacters.size());
  for (const Case& c : cases) {
    std::vector<std::string> actual;
    // Structured bindings walk the table in its own iteration order, so the comparison fails on a
    // reordered label as well as on a missing or extra one.
    for (const auto& [label, row] : talents(c.character)) actual.push_back(label);
    EXPECT_EQ(actual, c.labels) << c.character;
  }
}

TEST(TalentsTest, EveryRowHoldsLevelsOneToFifteenInOrderAndNeverDecreases) {
  std::size_t labels = 0, numbers = 0;
  for (const std::string& character : kCharacters) {
    for (const auto& [label, row] : talents(character)) {
      ++labels;
      // ASSERT stops at the first row without 15 entries, because the level checks below would
      // mean nothing for it.
      ASSERT_EQ(row.size(), 15u) << character << " / " << label;
      Int expectedLevel = 1;
      const TalentNumber* previous = nullptr;
      for (const auto& [level, number] : row) {
        ++numbers;
        // Levels must come out as 1, 2, ..., 15 in iteration order.
        EXPECT_EQ(level, expectedLevel++) << character << " / " << label;
        if (previous) {
          // Equal neighbours are allowed, as in rows that stay at 25 from level 10 on.
          EXPECT_LE(previous->value, number.value) << character << " / " << label << " at " << level;
        }
        previous = &number;
      }
    }
  }
  // 167 labels times 15 levels gives the 2505 numbers.
  EXPECT_EQ(labels, 167u);
  EXPECT_EQ(numbers, 2505u);
}

TEST(TalentsTest, RowsKnownInFullMatchEntryForEntry) {
  struct Case {
    std::string character, label;
    std::vector<Num> levels;
  };
  // In a row of mixed literals such as 1.6, 1.7, 1.8, 1.9, 2, 2.1, the bare 2 expects level 5 to
  // be a whole entry and its neighbours real ones.
  const std::vector<Case> cases = {
      {"ganyu",
       "1hitDMG",
       {31.73, 34.32, 36.9, 40.59, 43.17, 46.13, 50.18, 54.24, 58.3, 62.73, 67.8, 73.77, 79.74, 85.7, 92.21}},
      {"ganyu",
       "Frostflake Arrow DMG",
       {128, 137.6, 147.2, 160, 169.6, 179.2, 192, 204.8, 217.6, 230.4, 243.2, 256, 272, 288, 304}},
      {"zhongli",
       "Shield Base Absorption",
       {1232, 1356, 1489, 1633, 1787, 1951, 2126, 2311, 2506, 2712, 2927, 3153, 3389, 3636, 3893}},
      {"eula", "Icetide RES Decrease", {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 25, 25, 25, 25, 25}},
      {"raiden",
       "transcendencebuff",
       {0.22, 0.23, 0.24, 0.25, 0.26, 0.27, 0.28, 0.29, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3, 0.3}},
      {"raiden",
       "Musou Isshin Energy Restoration",
       {1.6, 1.7, 1.8, 1.9, 2, 2.1, 2.2, 2.3, 2.4, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5}},
      {"ayato", "Suiyuu NormalATK DMG Bonus", {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 20, 20, 20, 20, 20}},
      {"hutao",
       "paramita atk increase",
       {3.84, 4.07, 4.3, 4.6, 4.83, 5.06, 5.36, 5.66, 5.96, 6.26, 6.56, 6.85, 7.15, 7.45, 7.75}},
  };
  for (const Case& c : cases) {
    // Guards against a case of the wrong length before levels - 1 indexes into it.
    ASSERT_EQ(c.levels.size(), 15u);
    for (Int level = 1; level <= 15; ++level) {
      const TalentNumber* actual = lookup(c.character, c.label, level);
      ASSERT_NE(actual, nullptr) << c.character << " / " << c.label << " at " << level;
      // The expected number comes from Num, so its whole flag follows the literal written in the
      // case.
      EXPECT_EQ(*actual, c.levels[level - 1].number) << c.character << " / " << c.label << " at " << level;
    }
  }
}

TEST(TalentsTest, SingleValuesKeepTheirKind) {
  struct Case {
    std::string character, label;
    Int level;
    Num expected;
  };
  const std::vector<Case> cases = {
      {"ganyu", "Frostflake Arrow DMG", 1, 128},
      {"ganyu", "Frostflake Arrow DMG", 2, 137.6},
      {"ganyu", "Frostflake Arrow DMG", 15, 304},
      {"yae", "Sesshou Sakura LV3 DMG", 10, 170.64},
      {"itto", "Saichimonji Slash DMG", 1, 90.47},
      {"zhongli", "Shield Base Absorption", 15, 3893},
      {"eula", "Icetide RES Decrease", 10, 25},
      {"eula", "Icetide RES Decrease", 15, 25},
      {"raiden", "transcendencebuff", 9, 0.3},
      {"raiden", "transcendencebuff", 15, 0.3},
      {"yoimiya", "Teika Fire Dance Bonus", 1, 137.91},  // the whole multiplier, not the increase
      {"yoimiya", "ChargedAimShootDMG", 1, 124},
      {"raiden", "Resolve Bonus Init", 1, 3.89},
      {"raiden", "Resolve Bonus", 1, 0.73},
      // Strikes that the data sums instead of counting one of them.
      {"hutao", "5hitDMG", 1, 68.47},
      {"raiden", "Secret Art: Musoushinsetsu 4hitDMG", 1, 61.86},
      {"raiden", "Secret Art: Musoushinsetsu ChargedAttackDMG", 1, 135.96},
      // Strikes repeated by the calculation: the row holds one.
      {"ayaka", "4hitDMG", 1, 22.65},
      {"zhongli", "5hitDMG", 1, 10.75},
      {"yae", "Tenko Kenshin DMG", 1, 260},
  };
  for (const Case& c : cases) {
    const TalentNumber* actual = lookup(c.character, c.label, c.level);
    ASSERT_NE(actual, nullptr) << c.character << " / " << c.label << " at " << c.level;
    EXPECT_EQ(*actual, c.expected.number) << c.character << " / " << c.label << " at " << c.level;
  }
}

// The data writes a whole value as an integer and every other value as a real, so an
// entry is whole exactly when its value has no fraction; a whole entry prints as digits
// alone and a real one with its fraction.
TEST(TalentsTest, EveryEntryIsWholeExactlyWhenItsValueHasNoFraction) {
  std::size_t entries = 0;
  for (const std::string& character : kCharacters)
    for (const auto& [label, row] : talents(character))
      for (const auto& [level, number] : row) {
        ++entries;
        const std::string where = character + " / " + label + " at " + std::to_string(level);
        // trunc leaves a value unchanged only when it has no fraction, so 128 must be flagged
        // whole and 137.6 must not.
        EXPECT_EQ(number.whole, std::trunc(number.value) == number.value) << where << ": " << number.value;
        std::string text;
        appendJson(text, number);
        // A real entry's text must contain a '.' or an exponent 'e', and a whole entry's text
        // neither, so the printed kind matches the flag.
        EXPECT_EQ(text.find_first_of(".e") == std::string::npos, number.whole) << where << ": " << text;
      }
  // Same total as the level-order test, which shows every entry was visited.
  EXPECT_EQ(entries, 2505u);
}

TEST(TalentsTest, MissingAttacksHaveNoRow) {
  const std::vector<std::pair<std::string, std::string>> absent = {
      {"ayaka", "6hitDMG"},
      {"raiden", "6hitDMG"},
      {"eula", "6hitDMG"},
      {"ayato", "6hitDMG"},
      {"itto", "5hitDMG"},
      {"itto", "6hitDMG"},
      {"yae", "4hitDMG"},
      {"yae", "5hitDMG"},
      {"yae", "6hitDMG"},
      {"yoimiya", "ChargedAttackDMG"},
      {"ganyu", "ChargedAttackDMG"},
      {"eula", "ChargedAttackDMG"},
      {"itto", "ChargedAttackDMG"},
  };
  // find on a label the table lacks must return null rather than some default row.
  for (const auto& [character, label] : absent)
    EXPECT_EQ(talents(character).find(label), nullptr) << character << " / " << label;
}

TEST(TalentsTest, YaeSkillRowsAreNamedByTotemLevel) {
  for (Int totem = 1; totem <= 4; ++totem) {
    // Totem counts 1 to 4 build the labels "Sesshou Sakura LV1 DMG" through "Sesshou Sakura LV4
    // DMG".
    const std::string label = "Sesshou Sakura LV" + std::to_string(totem) + " DMG";
    EXPECT_NE(talents("yae").find(label), nullptr) << label;
  }
}

TEST(TalentsTest, MissesGiveNullptrAndNeverInsert) {
  const TalentTable& unknown = talents("nobody");
  EXPECT_TRUE(unknown.empty());
  EXPECT_EQ(&talents(""), &unknown);      // one shared empty table for every unknown key
  EXPECT_TRUE(talents("Ganyu").empty());  // keys are case-sensitive
  EXPECT_EQ(unknown.find("1hitDMG"), nullptr);

  const TalentTable& ganyu = talents("ganyu");
  const std::size_t labels = ganyu.size();
  // Near-misses in capitalisation, spacing, a trailing blank, and the empty label all return null,
  // so find matches labels exactly.
  for (const char* label : {"1HitDMG", "Frostflake Arrow DMG ", "Frostflake ArrowDMG", ""})
    EXPECT_EQ(ganyu.find(label), nullptr) << '"' << label << '"';
  const TalentRow* row = ganyu.find("1hitDMG");
  ASSERT_NE(row, nullptr);
  // Levels outside 1 to 15, including 0 and negatives, find nothing.
  for (Int level : {0, 16, -1}) EXPECT_EQ(row->find(level), nullptr) << level;
  // The size is unchanged after all the failed finds, so a miss never inserts an entry.
  EXPECT_EQ(ganyu.size(), labels);
  EXPECT_EQ(row->size(), 15u);
  EXPECT_EQ(&talents("ganyu"), &ganyu);  // built once and shared
}

}  // namespace
}  // namespace qm
