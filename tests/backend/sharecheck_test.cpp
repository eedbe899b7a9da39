// What a share post must be before anything is stored, checked without a server.

#include "backend/sharecheck.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "backendtestsupport.h"
#include "exchange/buildrecord.h"

namespace qm::backendtest {
namespace {

// The default build with `members` (JSON as written) added after its first member.
std::string defaultBuildWith(const std::string& members) {
  std::string build = defaultBuild();
  return build.insert(build.find(",\"level\""), "," + members);
}

TEST(ShareCheck, AKeyHeldTwiceAnywhereIsRefusedByName) {
  struct Case {
    const char* name;
    std::string body;
    std::string error;
  };
  const std::string build = defaultBuild();
  const std::string inBuild = "\"buildinfo\" holds the member ";
  const Case cases[] = {
      {"the character twice, the page's and the calculator's apart",
       shareBody(defaultBuildWith(R"("character":"hutao")")), inBuild + "\"character\" twice"},
      {"a number member twice", shareBody(defaultBuildWith(R"("level":90)")), inBuild + "\"level\" twice"},
      {"the second written with an escape", shareBody(defaultBuildWith(R"("\u006cevel":90)")),
       inBuild + "\"level\" twice"},
      {"inside a member the calculator ignores", shareBody(defaultBuildWith(R"("notes":[{"a":1,"a":2}])")),
       inBuild + "\"a\" twice"},
      {"the body's character twice",
       R"({"data":{"character":"hutao","character":"ganyu","buildinfo":)" + nlohmann::json(build).dump() +
           "}}",
       "the body holds the member \"character\" twice"},
      {"the body's data twice",
       R"({"data":{"character":"hutao","buildinfo":"{}"},"data":)" +
           nlohmann::json::parse(shareBody(build))["data"].dump() + "}",
       "the body holds the member \"data\" twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const backend::ShareCheck check = backend::checkShare(c.body);
    EXPECT_FALSE(check.request);
    EXPECT_EQ(check.error, c.error);
  }
}

// A build the calculator refuses is refused in the calculator's own words, unless it also
// holds a key twice: that is said first, wherever in the text the build's fault lies.
TEST(ShareCheck, ABuildTheCalculatorRefusesIsRefusedInItsWords) {
  struct Case {
    const char* name;
    std::string build;
    const char* repeated;  // the key held twice, or nullptr for the calculator's message
  };
  const std::string build = defaultBuild();
  const Case cases[] = {
      {"empty", "", nullptr},
      {"not JSON", build.substr(0, build.size() - 1), nullptr},
      {"an array", "[" + build + "]", nullptr},
      {"a member the tables refuse", withMember(build, "level", "85"), nullptr},
      {"a number beyond a double", withMember(build, "stat1atkpercent", "1e999"), nullptr},
      {"a key twice inside an array", R"([{"a":1,"a":2}])", "a"},
      {"a key twice, then text that is not JSON", defaultBuildWith(R"("level":90)") + "}", "level"},
      {"a key twice after a member the tables refuse",
       withMember(build, "manualresdebuff", R"(1.5,"x":1,"x":2)"), "x"},
      {"the empty key twice", defaultBuildWith(R"("":1,"":2)"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string expected;
    if (c.repeated) {
      expected = "\"buildinfo\" holds the member \"" + std::string(c.repeated) + "\" twice";
    } else {
      MyHomePageState s;
      Int themeId = 0;
      const std::optional<std::string> refusal = setbuild(s, themeId, c.build);
      ASSERT_TRUE(refusal);
      expected = "\"buildinfo\" is not a build: " + *refusal;
    }
    const backend::ShareCheck check = backend::checkShare(shareBody(c.build));
    EXPECT_FALSE(check.request);
    EXPECT_EQ(check.error, expected);
  }
}

// Sub-stats above the top of their editor's slider, as a build written by hand brings them,
// are shared as the calculator reads them: a flower with six ticks and flat HP 1800, and
// every sub-stat up to ten times its slider's top. One step past that, or a far value, is
// refused in the calculator's words.
TEST(ShareCheck, SubStatsAboveTheirSliderAreSharedUpToTheCalculatorsBound) {
  std::string flower = defaultBuild();
  for (const char* tick : {"stat1atkpercentOn", "stat1hppercentOn", "stat1CRpercentOn", "stat1CDpercentOn",
                           "stat1EMOn", "stat1hpOn"})
    flower = withMember(flower, tick, "true");
  flower = withMember(withMember(flower, "stat1hp", "1800"), "stat1atkpercent", "41.8");
  const std::string atTheBound =
      withMember(withMember(flower, "stat5hp", "17940"), "stat5CRpercent", "234.0");
  for (const std::string& build : {flower, atTheBound}) {
    const backend::ShareCheck check = backend::checkShare(shareBody(build));
    ASSERT_TRUE(check.request) << check.error;
    EXPECT_EQ(check.request->buildinfo, build);
  }
  const std::pair<std::string, std::string> refused[] = {
      {withMember(flower, "stat5hp", "17941"), R"("stat5hp": 17941 is not a sub-stat value (0 to 17940))"},
      {withMember(flower, "stat5CRpercent", "234.1"),
       R"("stat5CRpercent": 234.1 is not a sub-stat value (-0.1 to 234.0))"},
      {withMember(flower, "stat1hp", "1000000000000"),
       R"("stat1hp": 1000000000000 is not a sub-stat value (0 to 17940))"},
      {withMember(flower, "stat1atkpercent", "-1e12"),
       R"("stat1atkpercent": -1e12 is not a sub-stat value (-0.1 to 348.0))"},
  };
  for (const auto& [build, refusal] : refused) {
    SCOPED_TRACE(refusal);
    const backend::ShareCheck check = backend::checkShare(shareBody(build));
    EXPECT_FALSE(check.request);
    EXPECT_EQ(check.error, "\"buildinfo\" is not a build: " + refusal);
  }
}

TEST(ShareCheck, TheSameKeyInDifferentObjectsIsTaken) {
  const std::string build = defaultBuildWith(R"("notes":{"level":1,"character":{"level":2}})");
  const backend::ShareCheck check = backend::checkShare(shareBody(build));
  ASSERT_TRUE(check.request) << check.error;
  EXPECT_EQ(check.request->buildinfo, build);
  EXPECT_EQ(check.request->character, "ganyu");
}

// The scheme's name in any case; the token exactly, whole and alone.
TEST(ShareCheck, TheTokenIsTakenAfterTheBearerSchemeInAnyCase) {
  const std::string token = "Tok3n";
  const std::pair<std::string, bool> cases[] = {
      {"Bearer Tok3n", true}, {"bearer Tok3n", true},   {"BEARER Tok3n", true},   {"Bearer tok3n", false},
      {"Bearer Tok3", false}, {"Bearer Tok3nn", false}, {"Bearer  Tok3n", false}, {"Basic Tok3n", false},
      {"Bearer", false},      {"BearerTok3n", false},   {"Bearer+Tok3n", false},  {"", false},
  };
  for (const auto& [authorization, matches] : cases)
    EXPECT_EQ(backend::bearerMatches(authorization, token), matches) << authorization;
  EXPECT_FALSE(backend::bearerMatches("Bearer ", "")) << "no token set matches nothing";
}

}  // namespace
}  // namespace qm::backendtest
