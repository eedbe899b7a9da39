/*
 * Checks the build record's writer and reader as a pair. exportdata writes a MyHomePageState as a
 * text of "key":value members, and setbuild reads such a text back into a state and a theme id,
 * returning nullopt or an error message. everyMemberChanged moves every member away from its
 * default, so one write-then-read round trip shows that each member survives. The other tests edit
 * single members of the default text with withMember. They check what a successful read also does:
 * tick counters, set flags, weapon tables, controller texts, the theme id and manualset.
 */
#include "exchange/buildrecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "damage/pass.h"
#include "exchange/buildmembers.h"
#include "support/buildtexts.h"
#include "support/fieldsnapshot.h"

namespace qm {
namespace {

using fieldtest::differingFields;
using testing::defaultBuild;
using testing::splitMembers;
using testing::withMember;

// The other tests edit this default text, so a changed default fails here first, before it can
// confuse them.
TEST(BuildRecord, FreshStateWritesTheDefaultBuildText) {
  const MyHomePageState s;
  EXPECT_EQ(exportdata(s), defaultBuild());
}

TEST(BuildRecord, MemberKindsAndTheRenamedKeys) {
  // One counter per FieldKind, indexed by the enum's value. Table members are counted but not
  // checked; the four checked counts add up to 4 + 65 + 30 + 81 = 180.
  int counts[5] = {};
  for (const BuildMember& m : buildMembers()) ++counts[static_cast<int>(m.field->kind)];
  EXPECT_EQ(counts[static_cast<int>(FieldKind::Text)], 4);
  EXPECT_EQ(counts[static_cast<int>(FieldKind::Int)], 65);
  EXPECT_EQ(counts[static_cast<int>(FieldKind::Real)], 30);
  EXPECT_EQ(counts[static_cast<int>(FieldKind::Bool)], 81);
  // Lookups go by key, not by field name. Member 5 holds the field constellation under the key
  // "Constellation", which the refusal tests use, so looking up the field name gives -1.
  EXPECT_EQ(buildMembers()[0].field->name, "currentcharacter");
  EXPECT_EQ(buildMembers()[5].field->name, "constellation");
  EXPECT_EQ(buildMemberIndex("stat3ERpercentOn"), 70);  // member 71
  EXPECT_EQ(buildMemberIndex("enemylv"), 124);          // member 125, the first optional one
  // Indexes 0 to 123 are required and 124 onward are optional; EveryRequiredMemberIsRequired walks
  // the same boundary.
  EXPECT_FALSE(buildMembers()[124].required);
  EXPECT_TRUE(buildMembers()[123].required);
  EXPECT_EQ(buildMemberIndex("constellation"), -1);
}

// A value away from the default for every member, each one the reader accepts.
MyHomePageState everyMemberChanged() {
  MyHomePageState s;
  // The context starts with the character, and it gains each piece's rarity as rarity members are
  // set. Later rules for the same piece are therefore asked with that rarity already chosen.
  RuleContext context{"hutao"};
  for (const BuildMember& m : buildMembers()) {
    const FieldInfo& f = *m.field;
    // The member's index, taken from its address in the contiguous member array; it makes each
    // generated value distinct.
    const std::size_t i = static_cast<std::size_t>(&m - buildMembers().data());
    switch (f.kind) {
      case FieldKind::Int: {
        // 1000 plus the index, clamped into the member's bounds. Member 70, for example, gets 1070
        // unless its highest bound is lower.
        Int v = std::clamp(1000 + static_cast<Int>(i), static_cast<Int>(m.bounds.lowest),
                           static_cast<Int>(m.bounds.highest));
        if (m.rule) {
          const auto accepted = m.rule->accepted(context, m.piece);
          // A ruled member takes the last value its rule accepts, or the first one when the last
          // equals the fresh field's value. The result is readable and always differs from the
          // default: with accepted values 1 to 90 and a default of 90, it takes 1.
          v = accepted.back() != s.*f.intField ? accepted.back() : accepted.front();
          if (m.rarity) context.rarity[m.piece] = v;
        }
        s.*f.intField = v;
        break;
      }
      case FieldKind::Real:
        // 0.1 * i + 0.2, distinct per member: member 0 gets 0.2 and member 10 about 1.2. Several
        // of these are overwritten below with harder values.
        s.*f.realField = 0.1 * static_cast<Real>(i) + 0.2;
        break;
      case FieldKind::Bool:
        s.*f.boolField = !(s.*f.boolField);
        break;
      case FieldKind::Text:
      // Text keys must name things the reader accepts, so they are set by hand after the loop;
      // tables are not members of the record.
      case FieldKind::Table:
        break;
    }
  }
  s.currentcharacter = "hutao";
  s.weapon = "bow";  // the bows' "Custom" entry
  s.artifactAselect = "troupe";
  s.artifactBselect = "witch";
  // The awkward reals: whole, sums that do not add up, tiny, signed zero, and the ends of
  // what the sub-stat editor's arrows can leave in a field.
  s.stat1atkpercent = 20.0;
  // In doubles this is 0.30000000000000004, so the writer must print enough digits for the value
  // to read back equal.
  s.stat1hppercent = 0.1 + 0.2;
  s.stat1defpercent = 43.75;
  s.stat1CDpercent = 1e-7;
  // -0.0 compares equal to 0.0, so the round trip checks its sign separately with signbit.
  s.stat1CRpercent = -0.0;
  s.stat1ERpercent = std::numeric_limits<Real>::denorm_min();
  s.stat2atkpercent = 34.9;
  s.stat2hppercent = -0.1;
  s.manualatk = -50;
  // The largest typed number a reader takes, and the most negative one a field's digits spell.
  s.kazuhaem = kLargestReadNumber;
  s.manualresdebuff = -99;
  return s;
}

TEST(BuildRecord, RoundTripOfEveryMemberAwayFromItsDefault) {
  const MyHomePageState written = everyMemberChanged();
  const MyHomePageState fresh;
  // Guards the helper itself: a member left at its default would round-trip trivially and prove
  // nothing.
  for (const BuildMember& m : buildMembers())
    EXPECT_NE(fieldText(written, *m.field), fieldText(fresh, *m.field)) << m.key << " kept its default";

  const std::string text = exportdata(written);
  // A whole real keeps its ".0", so it is written as a real and not as an integer.
  EXPECT_NE(text.find(R"("stat1atkpercent":20.0,)"), std::string::npos);
  EXPECT_NE(text.find(R"("stat1hppercent":0.30000000000000004,)"), std::string::npos);
  EXPECT_NE(text.find(R"("stat1CRpercent":-0.0,)"), std::string::npos);
  EXPECT_NE(text.find(R"("manualatk":-50,)"), std::string::npos);
  // The writer writes whatever a field holds, also a number or a key that a reader refuses.
  MyHomePageState extreme = written;
  extreme.stat1EM = std::numeric_limits<Int>::min();
  extreme.stat1defpercent = 1e21;
  extreme.weapon = "bow \"custom\" \\ \n\t\x01 \xC3\xA9\xE4\xB8\xAD";
  const std::string extremeText = exportdata(extreme);
  EXPECT_NE(extremeText.find(R"("stat1EM":-9223372036854775808,)"), std::string::npos);
  EXPECT_NE(extremeText.find(R"("stat1defpercent":1e+21,)"), std::string::npos);
  EXPECT_NE(extremeText.find(R"("weapon":"bow \"custom\" \\ \n\t\u0001 é中")"), std::string::npos);

  MyHomePageState read;
  Int themeId = 0;
  // ASSERT stops the test on a refusal, since every later check compares against a successful
  // read.
  ASSERT_EQ(setbuild(read, themeId, text), std::nullopt);
  // Writing what was read reproduces the text byte for byte, including member order and number
  // spellings.
  EXPECT_EQ(exportdata(read), text);
  for (const BuildMember& m : buildMembers()) {
    EXPECT_EQ(fieldText(read, *m.field), fieldText(written, *m.field)) << m.key;
    // A member with a controller also gets its text field set to the same text as the value.
    if (m.controller) {
      EXPECT_EQ(read.*m.controller->textField, fieldText(written, *m.field)) << m.key;
    }
  }
  EXPECT_TRUE(std::signbit(read.stat1CRpercent));
  // The theme id follows the character that was read; hutao gives 4, the id the rebuild test
  // starts from.
  EXPECT_EQ(themeId, 4);
  EXPECT_TRUE(read.manualset);
  // Every slot's tick counter is recounted from its flags. everyMemberChanged flipped all ten
  // flags of each slot on, so each counter is 10.
  for (Int count :
       {read.stat1OnCount, read.stat2OnCount, read.stat3OnCount, read.stat4OnCount, read.stat5OnCount})
    EXPECT_EQ(count, 10);
}

// A page: the state and the theme id that the app keeps beside it.
struct Reading {
  MyHomePageState s;
  Int themeId = 0;
  // Reads into this page's own state and theme id and returns setbuild's result.
  std::optional<std::string> read(const std::string& text) { return setbuild(s, themeId, text); }
};

TEST(BuildReader, TheRecordsWeaponSurvivesTheRebuildThatSwitchesCharacter) {
  Reading page;
  page.themeId = 4;  // hutao on show, her default weapon on
  // Starting from theme 4, the rebuild installs hutao's default weapon.
  rebuild(page.s, page.themeId);
  ASSERT_EQ(page.s.weapon, "homa");

  // Reading alone already moves the theme id to 0 and sets manualset, before any rebuild.
  ASSERT_EQ(page.read(withMember(defaultBuild(), "weapon", R"("skywardharp")")), std::nullopt);
  EXPECT_EQ(page.themeId, 0);
  EXPECT_TRUE(page.s.manualset);
  // The first rebuild after a read switches the character to ganyu but keeps the record's weapon,
  // turns that weapon's flag on and clears manualset. A second rebuild keeps the weapon as well.
  rebuild(page.s, page.themeId);
  EXPECT_EQ(page.s.currentcharacter, "ganyu");
  EXPECT_EQ(page.s.weapon, "skywardharp");
  EXPECT_TRUE(page.s.skywardharpOn);
  EXPECT_FALSE(page.s.manualset);
  rebuild(page.s, page.themeId);
  EXPECT_EQ(page.s.weapon, "skywardharp");
}

TEST(BuildReader, MembersInAnyOrderAndUnknownMembersIgnored) {
  const std::string text = exportdata(everyMemberChanged());
  std::vector<std::string> members = splitMembers(text);
  std::reverse(members.begin(), members.end());
  // The unknown members include a lower-case constellation, a nested object with a "weapon"
  // inside, and a differently cased key holding a string. All of them must be skipped without
  // affecting the known members.
  members.insert(members.begin() + 7, R"("constellation":9)");
  members.insert(members.begin() + 3, R"("note":{"level":1,"list":[1,{"weapon":"x"}]})");
  members.push_back(R"("Level":"ninety")");

  Reading ordered, shuffled;
  ASSERT_EQ(ordered.read(text), std::nullopt);
  ASSERT_EQ(shuffled.read(testing::joinMembers(members)), std::nullopt);
  // The writer follows member order whatever order was read, so the shuffled read writes the
  // original text.
  EXPECT_EQ(exportdata(shuffled.s), text);
  EXPECT_TRUE(differingFields(ordered.s, shuffled.s).empty());
  EXPECT_EQ(shuffled.themeId, ordered.themeId);
}

TEST(BuildReader, TickCountersFollowTheFlags) {
  std::string four = defaultBuild();
  for (const char* flag : {"stat1atkpercentOn", "stat1CRpercentOn", "stat1CDpercentOn", "stat1EMOn"})
    four = withMember(four, flag, "true");
  std::string two = withMember(withMember(defaultBuild(), "stat1hpOn", "true"), "stat1defOn", "true");

  Reading page;
  // Slot 1 counts 0, then 4 after reading four ticked flags, then 2 after reading two. Counters
  // are recounted on each read, not added to (2, not 6).
  ASSERT_EQ(page.s.stat1OnCount, 0);
  ASSERT_EQ(page.read(four), std::nullopt);
  EXPECT_EQ(page.s.stat1OnCount, 4);
  EXPECT_EQ(page.s.stat2OnCount, 0);
  ASSERT_EQ(page.read(two), std::nullopt);
  EXPECT_EQ(page.s.stat1OnCount, 2);
}

TEST(BuildReader, SetFlagsFromBothSlots) {
  Reading page;
  // With troupe in slot A and blizzard still in B, blizzard's two-piece flag and troupe's
  // two-piece flag are on, but neither four-piece blizzard flag is.
  ASSERT_EQ(page.read(withMember(defaultBuild(), "artifactAselect", R"("troupe")")), std::nullopt);
  EXPECT_TRUE(page.s.blizzard2On);
  EXPECT_FALSE(page.s.blizzard4On);
  EXPECT_FALSE(page.s.blizzard4frozenOn);
  EXPECT_TRUE(page.s.troupe2On);

  // Blizzard in both slots turns on all three blizzard flags and clears troupe's.
  ASSERT_EQ(page.read(defaultBuild()), std::nullopt);
  EXPECT_TRUE(page.s.blizzard2On && page.s.blizzard4On && page.s.blizzard4frozenOn);
  EXPECT_FALSE(page.s.troupe2On);

  // A set key that reads like a slot name is no set, and fills neither slot.
  ASSERT_NE(page.read(withMember(defaultBuild(), "artifactAselect", R"("A")")), std::nullopt);
  // The refused read leaves both slots exactly as the previous successful read set them.
  EXPECT_EQ(page.s.artifactAselect, "blizzard");
  EXPECT_EQ(page.s.artifactBselect, "blizzard");
}

TEST(BuildReader, CustomWeaponKeyGivesAWeaponWithoutStats) {
  Reading page;
  // amos is on in a fresh state, so the custom bow key must visibly clear it.
  ASSERT_TRUE(page.s.amosOn);
  ASSERT_EQ(page.read(withMember(defaultBuild(), "weapon", R"("bow")")), std::nullopt);
  EXPECT_EQ(page.s.weapon, "bow");
  // The custom key still fills the attack table, with 19 levels all at 0, and leaves the percent
  // table empty.
  ASSERT_EQ(page.s.weaponatkmap.size(), 19u);
  for (const auto& [level, atk] : page.s.weaponatkmap) EXPECT_EQ(atk, 0) << level;
  EXPECT_TRUE(page.s.weaponatkpercentmap.empty());
  EXPECT_FALSE(page.s.amosOn || page.s.amos2On || page.s.brokenpinesOn);
}

TEST(BuildReader, OptionalMembersMissingOrNullKeepFieldAndText) {
  // A typed member sets both the number and its controller text, including a negative value.
  std::string typed = withMember(defaultBuild(), "kazuhaem", "950");
  typed = withMember(withMember(typed, "manualatk", "-50"), "enemylv", "90");
  Reading page;
  ASSERT_EQ(page.read(typed), std::nullopt);
  EXPECT_EQ(page.s.kazuhaem, 950);
  EXPECT_EQ(page.s.kazuhaemcontroller, "950");
  EXPECT_EQ(page.s.manualatkcontroller, "-50");
  const MyHomePageState before = page.s;

  std::string missing = typed, nulls = typed;
  // Required members are skipped. Each optional member is removed from one text and set to null in
  // the other.
  for (const BuildMember& m : buildMembers()) {
    if (m.required) continue;
    missing = withMember(missing, m.key, "");
    nulls = withMember(nulls, m.key, "null");
  }
  // enemylv is the first optional member, so its absence shows that the removal loop worked.
  ASSERT_EQ(missing.find("enemylv"), std::string::npos);
  std::ostringstream console;
  for (const std::string& text : {missing, nulls}) {
    ASSERT_EQ(setbuild(page.s, page.themeId, text, &console), std::nullopt);
    // Both texts must leave every field as the typed read left it: a missing or null optional
    // member changes nothing.
    EXPECT_EQ(differingFields(before, page.s), std::vector<std::string>{});
  }
  // Each read writes three lines to the given console; two reads give this exact output.
  EXPECT_EQ(console.str(), "80\nblizzard\nnull\n80\nblizzard\nnull\n");
}

TEST(BuildReader, RealMembersTakeIntegers) {
  Reading page;
  // An integer in a real member reads as 12.0 and is written back with its ".0".
  ASSERT_EQ(page.read(withMember(defaultBuild(), "stat2CDpercent", "12")), std::nullopt);
  EXPECT_EQ(page.s.stat2CDpercent, 12.0);
  EXPECT_NE(exportdata(page.s).find(R"("stat2CDpercent":12.0,)"), std::string::npos);
  ASSERT_EQ(page.read(withMember(defaultBuild(), "stat2CDpercent", "12.5")), std::nullopt);
  EXPECT_EQ(page.s.stat2CDpercent, 12.5);
}

}  // namespace
}  // namespace qm
