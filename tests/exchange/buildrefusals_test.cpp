// Records the reader refuses, and the promise that goes with every refusal: the build on
// screen is left exactly as it was.

#include <gtest/gtest.h>

#include <string>

#include "buildtext_helpers.h"
#include "exchange/buildrecord.h"

namespace qm {
namespace {

using testing::defaultBuildText;
using testing::withMember;

struct Refusal {
  const char* name;
  std::string text;
  std::string message;  // the whole message, or its start when it ends in "..."
};

// A build the user has on screen: another character, typed numbers, ticked sub-stats.
MyHomePageState buildOnScreen(Int& themeId) {
  MyHomePageState s;
  std::string text = withMember(defaultBuildText(), "character", R"("raiden")");
  text = withMember(withMember(text, "weapon", R"("engulfinglightning")"), "stat1CRpercentOn", "true");
  text = withMember(withMember(text, "kazuhaem", "950"), "manualatk", "-50");
  if (setbuild(s, themeId, text)) ADD_FAILURE() << "the build on screen does not read";
  s.manualset = false;  // as after the rebuild
  return s;
}

TEST(BuildReader, RefusedRecordsChangeNothing) {
  const std::string base = defaultBuildText();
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
    MyHomePageState s = buildOnScreen(themeId);
    const MyHomePageState before = s;
    const std::string written = exportdata(s);
    ASSERT_EQ(themeId, 3);

    const std::optional<std::string> error = setbuild(s, themeId, c.text);
    ASSERT_TRUE(error.has_value());
    if (c.message.ends_with("...")) {
      EXPECT_TRUE(error->starts_with(c.message.substr(0, c.message.size() - 3))) << *error;
    } else {
      EXPECT_EQ(*error, c.message);
    }

    EXPECT_EQ(exportdata(s), written);
    EXPECT_EQ(themeId, 3);
    EXPECT_FALSE(s.manualset);
    EXPECT_EQ(testing::differingFields(before, s), std::vector<std::string>{});
    EXPECT_EQ(s.weaponatkmap, before.weaponatkmap);
  }
}

}  // namespace
}  // namespace qm
