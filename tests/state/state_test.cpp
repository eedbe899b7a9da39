/*
 * Checks a default-constructed MyHomePageState field by field, then the field registry built over
 * it. allFields must list each field once, with a known count and known first and last names.
 * setFieldFromText must parse text according to each field's type and leave the field unchanged
 * when it rejects the text. fieldText must print tables as compact JSON. Cases inside one test
 * share a single state, so their order matters.
 */
#include "state/state.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "state/registry.h"

namespace qm {
namespace {

TEST(StateRecord, FreshRecordDefaults) {
  const MyHomePageState s;
  EXPECT_EQ(s.currentcharacter, "ganyu");
  EXPECT_EQ(s.lastcharacter, "");
  EXPECT_EQ(s.level, 80);
  EXPECT_EQ(s.normalatklv, 8);
  EXPECT_EQ(s.eskilllv, 8);
  EXPECT_EQ(s.eburstlv, 8);
  EXPECT_EQ(s.constellation, 0);
  EXPECT_EQ(s.weapon, "amos");
  EXPECT_EQ(s.weaponlv, 80);
  EXPECT_EQ(s.weaponref, 1);
  EXPECT_EQ(s.artifactAselect, "blizzard");
  EXPECT_EQ(s.artifactBselect, "blizzard");
  EXPECT_TRUE(s.blizzard2On && s.blizzard4On && s.blizzard4frozenOn);
  // Braced lists gather the five artifact stars and the five artifact levels, so one loop checks
  // every slot.
  for (Int star : {s.fstar, s.pstar, s.sstar, s.gstar, s.cstar}) EXPECT_EQ(star, 5);
  for (Int lv : {s.flv, s.plv, s.slv, s.glv, s.clv}) EXPECT_EQ(lv, 20);
  EXPECT_EQ(s.artifact3mainstatcat, 2);
  EXPECT_EQ(s.artifact4mainstatcat, 8);
  EXPECT_EQ(s.artifact5mainstatcat, 6);
  EXPECT_EQ(s.enemytype, 1);
  EXPECT_EQ(s.enemylv, 80);
  EXPECT_EQ(s.dmgscale, 10);
  EXPECT_EQ(s.statscale, 10);
  EXPECT_EQ(s.serverversion, "1.2");
  // Weapon flags that start on before any weapon is applied.
  EXPECT_TRUE(s.brokenpinesOn && s.hamayumiOn && s.goldenmajestyshieldOn && s.vortexshieldOn);
  // Derived values before the first pass.
  EXPECT_EQ(s.baseCR, 5.0);
  EXPECT_EQ(s.baseCD, 50.0);
  EXPECT_EQ(s.enemyCryores, 10.0);
  EXPECT_EQ(s.enemyDendroresv, 10);
  // Text-entry controllers hold their numbers' start values.
  EXPECT_EQ(s.bennetbasicatkcontroller, "500");
  EXPECT_EQ(s.kujobasicatkcontroller, "869");
  EXPECT_EQ(s.kazuhaemcontroller, "800");
  EXPECT_EQ(s.shenheatkcontroller, "2700");
  EXPECT_EQ(s.yunjindefcontroller, "2000");
  EXPECT_EQ(s.manualresdebuffcontroller, "0");
  EXPECT_EQ(s.raidenelv, 9);
  // The weapon tables hold the default weapon's values until one is applied.
  EXPECT_EQ(s.weaponatkmap.get(80), 532);
  EXPECT_EQ(s.weaponatkpercentmap.get(90), 49.6);
  EXPECT_TRUE(s.weaponCDmap.empty());
}

TEST(FieldRegistry, EveryFieldOnceInDeclarationOrder) {
  std::set<std::string_view> names;
  // insert returns false on a repeated name, and the streamed name shows which field was listed
  // twice.
  for (const FieldInfo& f : allFields()) EXPECT_TRUE(names.insert(f.name).second) << f.name;
  EXPECT_EQ(allFields().size(), 1008u);
  EXPECT_EQ(allFields().front().name, "bannerready");
  EXPECT_EQ(allFields().back().name, "statscale");
  EXPECT_EQ(findField("nosuchfield"), nullptr);
}

TEST(FieldRegistry, TypedWritesByName) {
  MyHomePageState s;
  struct Case {
    const char* field;
    const char* text;
    bool ok;
    const char* after;
  };
  // The cases run in order on the same state, so each rejected write is checked by reading back
  // what the last accepted write left: after "90" succeeds, "90.0" and "" both fail and level
  // still reads "90"; "5" into a real field reads back as "5.0".
  const Case cases[] = {
      {"level", "90", true, "90"},          {"level", "90.0", false, "90"},
      {"level", "", false, "90"},           {"weaponCR", "5", true, "5.0"},
      {"weaponCR", "7.5", true, "7.5"},     {"weaponCR", "x", false, "7.5"},
      {"paramitaOn", "true", true, "true"}, {"paramitaOn", "1", false, "true"},
      {"weapon", "rust", true, "rust"},     {"characterinfo", "{}", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + "=" + c.text);
    const FieldInfo* f = findField(c.field);
    ASSERT_NE(f, nullptr);
    auto error = setFieldFromText(s, *f, c.text);
    // A write succeeds exactly when no error comes back, and any error text must name the field it
    // was for.
    EXPECT_EQ(!error.has_value(), c.ok);
    if (error) {
      EXPECT_NE(error->find(c.field), std::string::npos) << *error;
    }
    // A null after skips the read-back, as for the characterinfo case whose printed form is not
    // compared.
    if (c.after) {
      EXPECT_EQ(fieldText(s, *f), c.after);
    }
  }
}

TEST(FieldRegistry, TablesPrintAsCompactJson) {
  MyHomePageState s;
  // Table keys print as quoted strings in ascending numeric order with no spaces, an empty table
  // prints as {}, and talent numbers keep their kind: 128 prints without a fraction and 137.6 with
  // one.
  EXPECT_EQ(fieldText(s, *findField("characterindex")),
            R"({"0":"ganyu","1":"yoimiya","2":"ayaka","3":"raiden","4":"hutao","5":"eula",)"
            R"("6":"itto","7":"xiao","8":"zhongli","9":"yae","10":"ayato"})");
  EXPECT_EQ(fieldText(s, *findField("weaponCDmap")), "{}");
  const std::string talents = fieldText(s, *findField("ganyutalents"));
  EXPECT_NE(talents.find(R"("Frostflake Arrow DMG":{"1":128,"2":137.6)"), std::string::npos);
}

}  // namespace
}  // namespace qm
