/*
 * Checks steps::talentPercents, which fills the state's percent fields from the current
 * character's talent tables and picks each row's entry by the normal attack, skill or burst level.
 * A table of spot checks names each target field through a pointer to member. Other tests first
 * set fields to sentinels and then compare whole states with realfields::changed, so they see
 * exactly which fields the step wrote. Levels or totem levels with no entry come out as 0, and an
 * unknown character writes nothing. A table pointer set on the state replaces the built-in table
 * and is read by row label.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "damage/steps.h"
#include "realfields.h"
#include "state/registry.h"

namespace qm {
namespace {

using S = MyHomePageState;

// One spot check: the three talent levels to set, and the field that must then hold expected.
struct LevelCase {
  const char* character;
  Int normal, skill, burst;
  // Pointer to member, read as s.*field, so one case type can check any Real field of the state.
  Real S::*field;
  Real expected;
};

// Values as the talent data gives them at the named level.
// clang-format off
const LevelCase kLevelCases[] = {
    {"ganyu",   1,  8,  8,  &S::hit1dmgpercent,                  31.73},
    {"ganyu",   6,  8,  8,  &S::hit1dmgpercent,                  46.13},
    {"ganyu",   15, 8,  8,  &S::hit6dmgpercent,                  167.43},
    {"ganyu",   2,  8,  8,  &S::frostflakedmgpercent,            137.6},
    {"ganyu",   8,  9,  8,  &S::trailoftheqilinhppercent,        204.0},
    {"ganyu",   8,  8,  13, &S::celestialshowerdmgpercent,       149.33},
    {"ayaka",   8,  8,  8,  &S::hit4dmgpercent,                  38.71},
    {"raiden",  8,  8,  8,  &S::chargedattackdmgpercent,         170.23},
    {"raiden",  8,  8,  1,  &S::musoushinsetsuhit4dmgpercent,    61.86},
    {"raiden",  8,  8,  12, &S::resolvepercent,                  1.45},
    {"raiden",  8,  8,  5,  &S::musouisshinenergyrestoration,    2.0},
    {"hutao",   1,  8,  8,  &S::hit5dmgpercent,                  68.47},
    {"hutao",   8,  8,  8,  &S::hit6dmgpercent,                  135.78},
    {"eula",    8,  8,  8,  &S::chargedattackspinningdmgpercent, 117.6},
    {"eula",    8,  8,  11, &S::lighyfallswordperstackdmgpercent, 160.23},
    {"itto",    1,  8,  8,  &S::saichimonjislashdmgpercent,      90.47},
    {"itto",    8,  7,  8,  &S::masatsuzetsugiakaushiburstdmgpercent, 460.8},
    {"xiao",    8,  8,  8,  &S::hit6dmgpercent,                  151.37},
    {"zhongli", 8,  8,  8,  &S::hit6dmgpercent,                  93.15},
    {"zhongli", 8,  15, 8,  &S::zhonglishieldbaseabsorption,     3893.0},
    {"zhongli", 8,  8,  3,  &S::planetbefalldmgpercent,          487.8},
    {"yae",     8,  8,  4,  &S::tenkothunderboltdmgpercent,      417.27},
    {"ayato",   8,  4,  8,  &S::shunsuikenhit2dmgpercent,        75.35},
    {"ayato",   8,  8,  8,  &S::plungedmgpercent,                109.28},
    {"yoimiya", 8,  8,  8,  &S::aimdmgpercent,                   74.97},
    {"yoimiya", 8,  1,  8,  &S::teikafiredancebonuspercent,      137.91},
};
// clang-format on

TEST(TalentPercents, ReadsTheRowAtItsTalentLevel) {
  // A fresh state per case keeps values written for one character from satisfying the next case's
  // check.
  for (const LevelCase& c : kLevelCases) {
    S s;
    s.currentcharacter = c.character;
    s.normalatklv = c.normal;
    s.eskilllv = c.skill;
    s.eburstlv = c.burst;
    steps::talentPercents(s);
    // The levels print as normal/skill/burst, which tells apart cases that differ only in one
    // level, such as ganyu at 8/8/8 and 8/9/8.
    EXPECT_DOUBLE_EQ(s.*c.field, c.expected)
        << c.character << " " << c.normal << "/" << c.skill << "/" << c.burst;
  }
}

// sesshousakuradmgpercent follows sesshousakuralv and not eskilllv. The skill level stays at 10
// while the totem level moves from 1 to 3, and the levels 0 and 5 read 0.0.
TEST(TalentPercents, SesshouSakuraFollowsTheTotemLevel) {
  struct Case {
    Int totem;
    Real expected;
  };
  // A totem level without a row reads as the tables' answer for a miss.
  for (const Case& c : {Case{1, 109.21}, Case{3, 170.64}, Case{0, 0.0}, Case{5, 0.0}}) {
    S s;
    s.currentcharacter = "yae";
    s.eskilllv = 10;
    s.sesshousakuralv = c.totem;
    // -1.0 is in no table, so a 0.0 afterwards shows the step wrote the field rather than leaving
    // it alone.
    s.sesshousakuradmgpercent = -1.0;
    steps::talentPercents(s);
    EXPECT_DOUBLE_EQ(s.sesshousakuradmgpercent, c.expected) << c.totem;
  }
}

TEST(TalentPercents, ALevelOutsideTheTableReadsZero) {
  S s;
  s.hit1dmgpercent = -1.0;
  // Level 16 lies past the table's rows. The character is left as the state's default, and the
  // -1.0 preset proves that the 0.0 was written.
  s.normalatklv = 16;
  steps::talentPercents(s);
  EXPECT_EQ(s.hit1dmgpercent, 0.0);
}

// Every real field starts at a value no table holds, so each one the step writes shows.
S markedState(const char* character) {
  S s;
  s.currentcharacter = character;
  // Only Real fields get the marker. Fields of other kinds keep whatever the state starts with.
  for (const FieldInfo& f : allFields())
    if (f.kind == FieldKind::Real) s.*f.realField = -7.0;
  return s;
}

TEST(TalentPercents, WritesOnlyTheCurrentCharactersRows) {
  struct Case {
    const char* character;
    std::set<std::string> written;
  };
  // Each set lists exactly the Real fields the step must write for that character, matched against
  // the names realfields::changed reports.
  const std::vector<Case> cases = {
      // No sixth hit and no aimed shot: the fields of the last character that had them stay.
      {"ayaka",
       {"hit1dmgpercent", "hit2dmgpercent", "hit3dmgpercent", "hit4dmgpercent", "hit5dmgpercent",
        "chargedattackdmgpercent", "plungedmgpercent", "lplungedmgpercent", "hplungedmgpercent",
        "hyoukadmgpercent", "soumetsucuttingdmgpercent", "soumetsubloomdmgpercent"}},
      // The RES decrease is read before the resistances, not here.
      {"eula",
       {"hit1dmgpercent", "hit2dmgpercent", "hit3dmgpercent", "hit4dmgpercent", "hit5dmgpercent",
        "plungedmgpercent", "lplungedmgpercent", "hplungedmgpercent", "chargedattackspinningdmgpercent",
        "chargedattackfinaldmgpercent", "icetidevortexpressdmgpercent", "icetidevortexholddmgpercent",
        "icewhirlbranddmgpercent", "glacialilluminationdmgpercent", "lightfallswordbasedmgpercent",
        "lighyfallswordperstackdmgpercent"}},
      {"yae",
       {"hit1dmgpercent", "hit2dmgpercent", "hit3dmgpercent", "chargedattackdmgpercent", "plungedmgpercent",
        "lplungedmgpercent", "hplungedmgpercent", "sesshousakuradmgpercent", "tenkokenshindmgpercent",
        "tenkothunderboltdmgpercent"}},
      {"nobody", {}},
  };
  for (const Case& c : cases) {
    const S before = markedState(c.character);
    S after = before;
    steps::talentPercents(after);
    // changed gives the names of Real fields whose values differ between the two states, so
    // written must match with no extra or missing name. The "nobody" case shows that an unknown
    // character writes no field at all.
    EXPECT_EQ(realfields::changed(before, after), c.written) << c.character;
  }
}

// Every talent value is above 0, so a field written as 0 names a label the table lacks.
TEST(TalentPercents, EveryRowOfEveryCharacterIsFound) {
  for (const char* character :
       {"yoimiya", "ganyu", "ayaka", "raiden", "hutao", "eula", "itto", "xiao", "zhongli", "yae", "ayato"}) {
    const S before = markedState(character);
    S after = before;
    steps::talentPercents(after);
    const std::set<std::string> written = realfields::changed(before, after);
    // The floor of 7 makes a character whose rows are all skipped fail here, instead of passing
    // the positivity loop below on an empty set.
    EXPECT_GE(written.size(), 7u) << character;
    for (const std::string& name : written)
      EXPECT_GT(after.*findField(name)->realField, 0.0) << character << " " << name;
  }
}

TEST(TalentPercents, EulaLeavesTheResDecreaseToTheEarlierStep) {
  S s;
  s.currentcharacter = "eula";
  // Setting 3 and reading it back unchanged shows that talentPercents leaves this field alone for
  // eula.
  s.icetideresdecreasepercent = 3;
  steps::talentPercents(s);
  EXPECT_EQ(s.icetideresdecreasepercent, 3);
}

TEST(TalentPercents, ATableOtherThanTheBuiltInOneIsReadByLabel) {
  // The custom table holds one label, 1hitDMG, with an entry only at level 8. Getting 55.5 back
  // shows the lookup read this table through ganyutalents and landed on level 8, with the state's
  // other fields at their defaults.
  TalentTable custom;
  TalentRow row;
  row.set(8, TalentNumber{55.5, false});
  custom.set("1hitDMG", row);
  S s;
  s.ganyutalents = &custom;
  // -1.0 marks hit2dmgpercent, so the 0.0 checked below is a write and not a leftover default.
  s.hit2dmgpercent = -1.0;
  steps::talentPercents(s);
  EXPECT_DOUBLE_EQ(s.hit1dmgpercent, 55.5);
  EXPECT_EQ(s.hit2dmgpercent, 0.0);  // listed for ganyu but missing from this table
}

}  // namespace
}  // namespace qm
