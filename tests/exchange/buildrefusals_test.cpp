// Records the reader refuses, and the promise that goes with every refusal: the build on
// screen is left exactly as it was.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "controls/handlers.h"
#include "controls/pickers.h"
#include "exchange/buildmembers.h"
#include "exchange/buildrecord.h"
#include "support/buildtexts.h"
#include "support/fieldsnapshot.h"

namespace qm {
namespace {

using testing::defaultBuild;
using testing::withMember;

// One refusal: a label for the trace, the text to read, and the message setbuild must return.
struct Refusal {
  const char* name;
  std::string text;
  std::string message;  // the whole message, or its start when it ends in "..."
};

// A build the user has on screen: another character, typed numbers, ticked sub-stats.
MyHomePageState buildOnScreen(Int& themeId) {
  MyHomePageState s;
  // The default text changed to raiden with another weapon, one ticked sub-stat and two typed
  // numbers. A refused read that still wrote something would then show up as a difference from
  // this build.
  std::string text = withMember(defaultBuild(), "character", R"("raiden")");
  text = withMember(withMember(text, "weapon", R"("engulfinglightning")"), "stat1CRpercentOn", "true");
  text = withMember(withMember(text, "kazuhaem", "950"), "manualatk", "-50");
  // ADD_FAILURE marks the test as failed but still returns the state, so every case runs.
  if (setbuild(s, themeId, text)) ADD_FAILURE() << "the build on screen does not read";
  s.manualset = false;  // as after the rebuild
  return s;
}

TEST(BuildReader, RefusedRecordsChangeNothing) {
  const std::string base = defaultBuild();
  // Each case edits one or two members of the default text, and messages quote the key and the
  // value as written. The lower-case constellation case removes "Constellation" and slips
  // "constellation":1 in through level's value; it is still refused as missing, so the lower-case
  // key does not stand in for it. The not-JSON case drops the closing brace.
  const Refusal cases[] = {
      {"real for an integer", withMember(base, "level", "80.0"), R"("level": expected an integer, got 80.0)"},
      {"exponent for an integer", withMember(base, "level", "8e1"),
       R"("level": expected an integer, got 8e1)"},
      {"string for a number", withMember(base, "kazuhaem", R"("950")"),
       R"("kazuhaem": expected an integer, got "950")"},
      {"string for a real", withMember(base, "stat4ERpercent", R"("5.8")"),
       R"("stat4ERpercent": expected a number, got "5.8")"},
      {"1 for a boolean", withMember(base, "vsetOn", "1"), R"("vsetOn": expected true or false, got 1)"},
      {"missing required member", withMember(base, "stat3CRpercent", ""),
       R"("stat3CRpercent": missing; members up to "stat5def" are required)"},
      {"lower-case constellation",
       withMember(withMember(base, "Constellation", ""), "level", R"(80,"constellation":1)"),
       R"("Constellation": missing...)"},
      {"null in a required member", withMember(base, "weapon", "null"),
       R"("weapon": expected a string, got null)"},
      {"level 85", withMember(base, "level", "85"),
       R"("level": 85 is not a character level (1, 10, 20, 30, 40, 50, 60, 70, 80, 90))"},
      {"talent level 16", withMember(base, "eburstlv", "16"),
       R"("eburstlv": 16 is not a talent level (1 to 15))"},
      {"weapon level 33", withMember(base, "weaponlv", "33"), R"("weaponlv": 33 is not a weapon level...)"},
      {"artifact level 3", withMember(base, "glv", "3"),
       R"("glv": 3 is not an artifact level at this rarity (1, 4, 8, 12, 16, 20))"},
      {"goblet code 12", withMember(base, "artifact4mainstatcat", "12"),
       R"("artifact4mainstatcat": 12 is not a goblet main-stat code (1 to 11))"},
      {"enemy type 0", withMember(base, "enemytype", "0"),
       R"("enemytype": 0 is not an enemy type (1 to 113))"},
      {"party of 5", withMember(base, "yunjinpartynum", "5"),
       R"("yunjinpartynum": 5 is not a party size (1 to 4))"},
      {"too large for the field", withMember(base, "stat1EM", "9223372036854775808"),
       R"("stat1EM": 9223372036854775808 is too large)"},
      {"too large for a real", withMember(base, "stat1atkpercent", "1e999"),
       R"("stat1atkpercent": 1e999 is too large)"},
      {"sub-stat far below its editor", withMember(base, "stat1atkpercent", "-1e300"),
       R"("stat1atkpercent": -1e300 is not a sub-stat value (-0.1 to 348.0))"},
      {"sub-stat past ten times its slider", withMember(base, "stat1atkpercent", "348.1"),
       R"("stat1atkpercent": 348.1 is not a sub-stat value (-0.1 to 348.0))"},
      {"whole sub-stat past ten times its slider", withMember(base, "stat1hp", "17941"),
       R"("stat1hp": 17941 is not a sub-stat value (0 to 17940))"},
      {"whole sub-stat below zero", withMember(base, "stat3EM", "-1"),
       R"("stat3EM": -1 is not a sub-stat value (0 to 1380))"},
      {"typed number below its field's digits", withMember(base, "manualresdebuff", "-100"),
       R"("manualresdebuff": -100 is too small)"},
      {"unknown weapon", withMember(base, "weapon", R"("amosbow")"),
       R"("weapon": "amosbow" is not a weapon (bow: amos, skywardharp, thunderingpulse, )"
       R"(prototypecrescent, rust, polarstar, hamayumi, bow))"},
      {"unknown set", withMember(base, "artifactBselect", R"("blizard")"),
       R"("artifactBselect": "blizard" is not an artifact set (blizzard, troupe, ...)"},
      {"object for an integer", withMember(base, "level", R"({"value":80})"),
       R"("level": expected an integer, got an object)"},
      // The last member fails: every member before it is refused with it.
      {"last member wrong", withMember(base, "manualresdebuff", "1.5"),
       R"("manualresdebuff": expected an integer, got 1.5)"},
      {"unknown character", withMember(base, "character", R"("nobody")"),
       R"("character": "nobody" is not a character (ganyu, yoimiya, ...)"},
      {"not JSON", base.substr(0, base.size() - 1),
       "the build text is not JSON: parse error at line 1, column..."},
      {"JSON array", "[" + base + "]", "the build text must be a JSON object, got an array"},
      {"JSON number", "80", "the build text must be a JSON object, got a number"},
      {"empty text", "", "the build text is empty"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    Int themeId = 0;
    // Each case starts from a freshly read build and its written text, so no case can leak into
    // the next.
    MyHomePageState s = buildOnScreen(themeId);
    const MyHomePageState before = s;
    const std::string written = exportdata(s);
    // ASSERT, because the unchanged-theme check below compares against this id.
    ASSERT_EQ(themeId, 3);

    const std::optional<std::string> error = setbuild(s, themeId, c.text);
    ASSERT_TRUE(error.has_value());
    // A message ending in "..." is matched by its start, for messages whose tails list long option
    // sets or parser positions.
    if (c.message.ends_with("...")) {
      EXPECT_TRUE(error->starts_with(c.message.substr(0, c.message.size() - 3))) << *error;
    } else {
      EXPECT_EQ(*error, c.message);
    }

    // The refusal promise: the written text, theme id, manualset, every scalar field and the
    // weapon attack table all stay as they were.
    EXPECT_EQ(exportdata(s), written);
    EXPECT_EQ(themeId, 3);
    // buildOnScreen cleared manualset, so a refused read must not set it again.
    EXPECT_FALSE(s.manualset);
    EXPECT_EQ(fieldtest::differingFields(before, s), std::vector<std::string>{});
    EXPECT_EQ(s.weaponatkmap, before.weaponatkmap);
  }
}

// Members 1 to 124 of the record (the character, its weapon and sets, the five pieces) are
// required: leaving out any one is refused, naming it, and changes nothing.
TEST(BuildReader, EveryRequiredMemberIsRequired) {
  const std::string base = defaultBuild();
  const std::vector<std::string> members = testing::splitMembers(base);
  // The default text has 180 members, and the first 124 of them are required.
  ASSERT_EQ(members.size(), 180u);
  // The key of member i is the text between its opening quote and the next one; "level":80 gives
  // level. This relies on no key containing a quote.
  auto keyOf = [&](std::size_t i) { return members[i].substr(1, members[i].find('"', 1) - 1); };
  for (std::size_t i = 0; i < 124; ++i) {
    const std::string key = keyOf(i);
    SCOPED_TRACE(key);
    Int themeId = 0;
    MyHomePageState s = buildOnScreen(themeId);
    const MyHomePageState before = s;
    // An empty value makes withMember drop the member entirely.
    const std::optional<std::string> error = setbuild(s, themeId, withMember(base, key, ""));
    ASSERT_TRUE(error.has_value());
    // The message names the removed key and the last required member, whichever member is missing.
    EXPECT_EQ(*error, "\"" + key + "\": missing; members up to \"stat5def\" are required");
    EXPECT_EQ(themeId, 3);
    EXPECT_EQ(fieldtest::differingFields(before, s), std::vector<std::string>{});
  }
  // The first optional member may be left out.
  MyHomePageState s;
  Int themeId = 0;
  // Index 124 is the first optional member, so the same removal there is read without error.
  EXPECT_EQ(setbuild(s, themeId, withMember(base, keyOf(124), "")), std::nullopt);
}

// Every range rule of the reader, just outside each end: refused, naming the member and the
// value; both ends themselves are read.
TEST(BuildReader, EveryRangeRuleRefusesJustOutsideEachEnd) {
  struct Range {
    const char* key;
    Int first;
    Int last;
  };
  // clang-format off
  const Range ranges[] = {
      {"level",                1, 90},   {"normalatklv",          1, 15},
      {"eskilllv",             1, 15},   {"eburstlv",             1, 15},
      {"Constellation",        0, 6},    {"weaponlv",             1, 90},
      {"weaponref",            1, 5},    {"fstar",                4, 5},
      {"pstar",                4, 5},    {"sstar",                4, 5},
      {"gstar",                4, 5},    {"cstar",                4, 5},
      {"flv",                  1, 20},   {"plv",                  1, 20},
      {"slv",                  1, 20},   {"glv",                  1, 20},
      {"clv",                  1, 20},   {"artifact3mainstatcat", 1, 5},
      {"artifact4mainstatcat", 1, 11},   {"artifact5mainstatcat", 1, 7},
      {"enemylv",              1, 100},  {"enemydefinput",        0, 100},
      {"enemytype",            1, 113},  {"bennetqlv",            1, 15},
      {"kujoelv",              1, 15},   {"raidenelv",            1, 15},
      {"gorouelv",             1, 15},   {"shenheelv",            1, 15},
      {"shenheqlv",            1, 15},   {"yunjinqlv",            1, 15},
      {"yunjinpartynum",       1, 4},    {"monaqlv",              1, 15},
  };
  // clang-format on
  const std::string base = defaultBuild();
  // Each rule is tried at first - 1 and last + 1, which must be refused, and at first and last,
  // which must read. Level, for example, tries 0 and 91 (refused) and 1 and 90 (read).
  for (const Range& r : ranges) {
    for (Int value : {r.first - 1, r.last + 1}) {
      SCOPED_TRACE(std::string(r.key) + " = " + std::to_string(value));
      MyHomePageState s;
      Int themeId = 0;
      // A fresh state's text, compared after the refusal to show nothing was written.
      const std::string written = exportdata(s);
      const std::optional<std::string> error =
          setbuild(s, themeId, withMember(base, r.key, std::to_string(value)));
      ASSERT_TRUE(error.has_value());
      std::string start = "\"";
      // Only the start of the message is pinned, because the text after "is not " differs from
      // rule to rule.
      start.append(r.key).append("\": ").append(std::to_string(value)).append(" is not ");
      EXPECT_TRUE(error->starts_with(start)) << *error;
      EXPECT_EQ(exportdata(s), written);
    }
    // All other members stay at their defaults, so the piece-level ends 1 and 20 must both be
    // valid at the default rarity.
    for (Int value : {r.first, r.last}) {
      MyHomePageState s;
      Int themeId = 0;
      const std::optional<std::string> error =
          setbuild(s, themeId, withMember(base, r.key, std::to_string(value)));
      EXPECT_FALSE(error.has_value()) << r.key << " = " << value << ": " << error.value_or("");
    }
  }
}

// Every member whose value a picker or a drop-down offers, given a value none of them
// offers: refused, naming the member and the value, and nothing changes. Weapons and sets
// are offered whatever the character, so an unknown one is a key no picker lists.
TEST(BuildReader, EveryPickedMemberRefusesAValueNothingOffers) {
  struct Unknown {
    std::string key;
    std::string value;  // as written in the text and in the message
  };
  std::vector<Unknown> unknowns;
  // Builds the bad values. Each picked member gets its key with "-unknown" appended, a string no
  // picker lists. Each Int member counted by a drop-down handler gets one value just below the
  // handler's range and one 100 past its top.
  for (const BuildMember& m : buildMembers()) {
    if (m.picked != PickedKey::None) unknowns.push_back({m.key, "\"" + m.key + "-unknown\""});
    for (const Handler& h : allHandlers())
      if (h.kind == HandlerKind::DropDown && m.field->kind == FieldKind::Int && h.count == m.field->intField)
        for (Int value : {static_cast<Int>(h.range.lo) - 1, static_cast<Int>(h.range.hi) + 100})
          unknowns.push_back({m.key, std::to_string(value)});
  }
  // clang-format off
  const std::vector<std::string> expected{
      "character", "weapon", "artifactAselect", "artifactBselect", "artifact3mainstatcat",
      "artifact4mainstatcat", "artifact5mainstatcat", "enemytype", "bennetqlv", "kujoelv",
      "raidenelv", "gorouelv", "shenheelv", "shenheqlv", "yunjinqlv", "yunjinpartynum", "monaqlv"};
  // clang-format on
  std::vector<std::string> keys;
  // A member's values are pushed together and in member order, so collapsing consecutive repeats
  // gives one entry per member. The expected list pins which members are picked or driven by a
  // drop-down.
  for (const Unknown& u : unknowns)
    if (keys.empty() || keys.back() != u.key) keys.push_back(u.key);
  EXPECT_EQ(keys, expected);

  const std::string base = defaultBuild();
  for (const Unknown& u : unknowns) {
    SCOPED_TRACE(u.key + " = " + u.value);
    Int themeId = 0;
    MyHomePageState s = buildOnScreen(themeId);
    const MyHomePageState before = s;
    const std::optional<std::string> error = setbuild(s, themeId, withMember(base, u.key, u.value));
    ASSERT_TRUE(error.has_value());
    // The value appears in the message as written in the text, quotes included for strings.
    EXPECT_TRUE(error->starts_with("\"" + u.key + "\": " + u.value + " is not ")) << *error;
    EXPECT_EQ(themeId, 3);
    EXPECT_EQ(fieldtest::differingFields(before, s), std::vector<std::string>{});
    EXPECT_EQ(s.weaponatkmap, before.weaponatkmap);
  }

  // What any picker offers is read, "Custom" keys and another weapon type's included, and
  // so is a key that the text spells with escapes.
  std::vector<std::pair<std::string, std::string>> offered{{"weapon", R"("\u0061mos")"}};
  // Every weapon of all five types is offered whatever the character is, as are the escaped
  // spelling added above and every set in both slots.
  for (const char* type : {"bow", "sword", "claymore", "polearm", "catalyst"})
    for (const PickerOption& o : weaponPickerOptions(type)) offered.emplace_back("weapon", o.key);
  for (const PickerOption& o : setPickerOptions())
    for (const char* slot : {"artifactAselect", "artifactBselect"}) offered.emplace_back(slot, o.key);
  // 1 escaped weapon, 45 weapon options across the five types, and 40 set entries, which are 20
  // sets times two slots.
  ASSERT_EQ(offered.size(), 1u + 45u + 40u);
  for (auto& [key, value] : offered) {
    // Picker keys come bare and are quoted here; the escaped entry is already quoted.
    if (!value.starts_with('"')) value = "\"" + value + "\"";
    MyHomePageState s;
    Int themeId = 0;
    // Each read starts from a fresh state, so an offered value only has to be valid with the
    // default build around it.
    EXPECT_EQ(setbuild(s, themeId, withMember(base, key, value)), std::nullopt) << key << " = " << value;
  }
}

}  // namespace
}  // namespace qm
