// The damage panels' lines for each of the eleven characters on a busy build: every line
// in order, its title, and the values of the attack it names (looked up by field name,
// apart from the panel's own tables); amplifying blocks against their header.

#include "damage/damagepanels.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "controls/pickers.h"
#include "damage/barwidth.h"
#include "damage/pass.h"
#include "state/numberform.h"
#include "state/registry.h"
#include "state/tables.h"
#include "state/weapons.h"

namespace qm {
namespace {

// Passed to damagePanelLines as its text lookup and returns each caption key unchanged, so every
// expected title below is written against the key text as it stands.
std::string english(std::string_view key) {
  return std::string(key);
}

// Resolves the name through findField and reads the value through the field's member pointer. A
// missing name or a non-real field records a non-fatal failure and returns NaN, so the test goes
// on and the NaN then fails whatever exact comparison it reaches.
double field(const MyHomePageState& s, const std::string& name) {
  const FieldInfo* f = findField(name);
  if (!f || f->kind != FieldKind::Real) {
    ADD_FAILURE() << "no real field " << name;
    return std::numeric_limits<double>::quiet_NaN();
  }
  return s.*f->realField;
}

// "1-Hit Damage:({hit1dmgpercent}%)" with the field in real form.
std::string expand(const MyHomePageState& s, std::string text) {
  // Each pass cuts out the first {name}, braces included, and puts formatReal of that field in its
  // place. The scan then starts again from the front until no '{' is left, so
  // "({hit1dmgpercent}%)" becomes "(" + formatReal(hit1dmgpercent) + "%)".
  for (std::size_t open; (open = text.find('{')) != std::string::npos;) {
    const std::size_t close = text.find('}', open);
    const std::string name = text.substr(open + 1, close - open - 1);
    text.replace(open, close - open + 1, formatReal(field(s, name)));
  }
  return text;
}

// A busy build of the character: talents, constellation and every infusion and stack on.
MyHomePageState busy(const std::string& character) {
  MyHomePageState s;
  s.currentcharacter = character;
  // The character must be in characterinfo, because find's result is dereferenced without a check.
  const Int themeId = tables::characterinfo().find(character)->color;
  // The first rebuild loads the character's own data under its theme, and the fields set below are
  // then overridden on top of that.
  rebuild(s, themeId);
  s.level = 90;
  s.normalatklv = 9;
  s.eskilllv = 10;
  s.eburstlv = 11;
  s.constellation = 6;
  // All five toggles are switched on for every character, so each panel shows whatever lines
  // depend on any of them.
  s.paramitaOn = s.royaldescentOn = s.xiaoburstOn = s.ayatoc6On = s.lowhpOn = true;
  // 60 resolve stacks feed raiden's Resolve Bonus figures and 7 glacial stacks feed eula's
  // Lightfall Sword figure in the table.
  s.resolvestack = 60;
  s.glacialstack = 7;
  // Block widths are checked with barWidth at this same scale.
  s.dmgscale = 7;
  // Recomputes the derived fields with the levels, constellation, toggles and stacks set above,
  // which the expected values in the table rely on.
  rebuild(s, themeId);
  return s;
}

// What one line must show. `stem` names the attack ("hit1" for hit1dmgnc, hit1dmgexp,
// hit1dmgc); "melt K" and "vaporize K" amplify their tile's header.
struct Expected {
  // Either a field stem, or a word and an argument split by one space: "melt K"/"vaporize K" with
  // a multiplier, or "hp F"/"shield F" with the field to read.
  const char* stem;
  // nullptr skips the expanded-title check. Melt, vaporize and shield lines have their titles
  // checked in their own branches.
  const char* title;
};
struct Case {
  const char* character;
  // Which of the character's panels is listed.
  DamagePanel panel;
  // The panel's whole output in order. An empty list means the panel must show no lines at all.
  std::vector<Expected> lines;
};

// clang-format off
std::vector<Case> cases() {
  using enum DamagePanel;
  // A melt or vaporize entry is checked against the last block that headed its own tile, which
  // need not be the line just before it.
  return {
    {"ganyu", Normal, {
      {"ganyucaim", "Charged Aim Shoot Damage:({ganyucaimdmgpercent}%)"},
      {"hit1", "1-Hit Damage:({hit1dmgpercent}%)"}, {"hit2", "2-Hit Damage:({hit2dmgpercent}%)"},
      {"hit3", "3-Hit Damage:({hit3dmgpercent}%)"}, {"hit4", "4-Hit Damage:({hit4dmgpercent}%)"},
      {"hit5", "5-Hit Damage:({hit5dmgpercent}%)"}, {"hit6", "6-Hit Damage:({hit6dmgpercent}%)"},
      {"aim", "Aim Shoot Damage:({aimdmgpercent}%)"}, {"plunge", "Plunge Damage:({plungedmgpercent}%)"},
      {"lplunge", "Low Plunge Damage:({lplungedmgpercent}%)"}, {"hplunge", "High Plunge Damage:({hplungedmgpercent}%)"},
      {"melt 1.5", nullptr},
      {"frostflake", "Frostflake Arrow:({frostflakedmgpercent}%)"}, {"melt 1.5", nullptr},
      {"frostflakebloom", "Frostflake Bloom:({frostflakebloomdmgpercent}%)"}, {"melt 1.5", nullptr},
      {"frostflakeall", "Frostflake Arrow All"}, {"melt 1.5", nullptr}}},
    {"ganyu", Skill, {
      {"hp trailoftheqilinhp", "Trail of the Qilin HP:({trailoftheqilinhp})"},
      {"trailoftheqilin", "Trail of the Qilin DMG:({trailoftheqilindmgpercent}%)"}, {"melt 1.5", nullptr}}},
    {"ganyu", Burst, {
      {"celestialshower", "Celestial Shower/per Ice Shard:({celestialshowerdmgpercent}%)"}, {"melt 1.5", nullptr}}},

    {"yoimiya", Normal, {
      {"yoimiyacaim", "Charged Aim Shoot Damage:({yoimiyacaimdmgpercent}%)"},
      {"hit1", "1-Hit Damage:({hit1dmgpercent}% × 2)"}, {"hit2", "2-Hit Damage:({hit2dmgpercent}%)"},
      {"hit3", "3-Hit Damage:({hit3dmgpercent}%)"}, {"hit4", "4-Hit Damage:({hit4dmgpercent}% × 2)"},
      {"hit5", "5-Hit Damage:({hit5dmgpercent}%)"}, {"aim", "Aim Shoot Damage:({aimdmgpercent}%)"},
      {"plunge", "Plunge Damage:({plungedmgpercent}%)"}, {"lplunge", "Low Plunge Damage:({lplungedmgpercent}%)"},
      {"hplunge", "High Plunge Damage:({hplungedmgpercent}%)"},
      {"kindlingarrow", "Kindling Arrow:({kindlingdmgpercent}% × 3)"}}},
    {"yoimiya", Skill, {
      {"teikafiredanceallhit", "Teika Fire Dance/per loop:({teikafiredancebonuspercent}%)Normal Attack Damage"},
      {"teikafiredancehit1", "1-Hit Damage:({hit1dmgpercent}% × {teikafiredancebonuspercent}% × 2)"},
      {"teikafiredancehit2", "2-Hit Damage:({hit2dmgpercent}%)×{teikafiredancebonuspercent}%"},
      {"teikafiredancehit3", "3-Hit Damage:({hit3dmgpercent}%)×{teikafiredancebonuspercent}%"},
      {"teikafiredancehit4", "4-Hit Damage:({hit4dmgpercent}% × {teikafiredancebonuspercent}% × 2)"},
      {"teikafiredancehit5", "5-Hit Damage:({hit5dmgpercent}%)×{teikafiredancebonuspercent}%"}}},
    {"yoimiya", Burst, {
      {"ryukinsaxifrage", "Ryukin Saxifrage:({ryukinsaxifragedmgpercent}%)"}, {"vaporize 1.5", nullptr}, {"melt 2", nullptr},
      {"aurousblaze", "Aurous Blaze:({aurousblazedmgpercent}%)"}, {"vaporize 1.5", nullptr}, {"melt 2", nullptr}}},

    {"ayaka", Normal, {
      {"natkall", "Normal Attack Damage/per loop:(100%)"},
      {"hit1", "1-Hit Damage:({hit1dmgpercent}%)"}, {"hit2", "2-Hit Damage:({hit2dmgpercent}%)"},
      {"hit3", "3-Hit Damage:({hit3dmgpercent}%)"}, {"hit4", "4-Hit Damage:({hit4dmgpercent}% × 3)"},
      {"hit5", "5-Hit Damage:({hit5dmgpercent}%)"},
      {"chargedatk", "Charged Attack Damage:({chargedattackdmgpercent}% × 3)"},
      {"plunge", "Plunge Damage:({plungedmgpercent}%)"}, {"lplunge", "Low Plunge Damage:({lplungedmgpercent}%)"},
      {"hplunge", "High Plunge Damage:({hplungedmgpercent}%)"},
      {"cyrochargedatk", "SenhoCharged Attack Damage:({chargedattackdmgpercent}% × 3)"},
      {"cyrohit1", "1-Hit Damage:({hit1dmgpercent}%)"}, {"cyrohit2", "2-Hit Damage:({hit2dmgpercent}%)"},
      {"cyrohit3", "3-Hit Damage:({hit3dmgpercent}%)"}, {"cyrohit4", "4-Hit Damage:({hit4dmgpercent}% × 3)"},
      {"cyrohit5", "5-Hit Damage:({hit5dmgpercent}%)"}, {"cyroplunge", "Plunge Damage:({plungedmgpercent}%)"},
      {"cyrolplunge", "Low Plunge Damage:({lplungedmgpercent}%)"},
      {"cyrohplunge", "High Plunge Damage:({hplungedmgpercent}%)"}}},
    {"ayaka", Skill, {{"hyouka", "Hyouka:({hyoukadmgpercent}%)"}, {"melt 1.5", nullptr}}},
    {"ayaka", Burst, {
      {"soumetsucutting", "Soumetsu(Cutting):({soumetsucuttingdmgpercent}%)"}, {"melt 1.5", nullptr},
      {"soumetsubloom", "Soumetsu(Bloom):({soumetsubloomdmgpercent}%)"}, {"melt 1.5", nullptr}}},

    {"raiden", Normal, {
      {"natkall", "Normal Attack Damage/per loop:(100%)"},
      {"hit1", "1-Hit Damage:({hit1dmgpercent}%)"}, {"hit2", "2-Hit Damage:({hit2dmgpercent}%)"},
      {"hit3", "3-Hit Damage:({hit3dmgpercent}%)"}, {"hit4", "4-Hit Damage:({hit4dmgpercent}% × 2)"},
      {"hit5", "5-Hit Damage:({hit5dmgpercent}%)"}, {"chargedatk", "Charged Attack Damage:({chargedattackdmgpercent}%)"},
      {"plunge", "Plunge Damage:({plungedmgpercent}%)"}, {"lplunge", "Low Plunge Damage:({lplungedmgpercent}%)"},
      {"hplunge", "High Plunge Damage:({hplungedmgpercent}%)"}}},
    {"raiden", Skill, {
      {"transcendence", "Transcendence: Baleful Omen:({transcendencedmgpercent}%) {transcendenceburstbuff}% Per energy E-Burst DMG Bonus"},
      {"transcendenceco", "Transcendence: Baleful Omen Coordinated Atk:({transcendencecodmgpercent}%)"}}},
    {"raiden", Burst, {
      // 60 stacks: resolveinitpercent 7.39 and resolvepercent 1.38 at burst level 11.
      {"musounohitotachi", "Musounohitotachi:({musounohitotachidmgpercent}%) + Resolve Bonus:(443.40%)"},
      {"musoushinsetsuhit1", "1-Hit Damage:({musoushinsetsuhit1dmgpercent}%) + Resolve Bonus:(82.80%)"},
      {"musoushinsetsuhit2", "2-Hit Damage:({musoushinsetsuhit2dmgpercent}%) + Resolve Bonus:(82.80%)"},
      {"musoushinsetsuhit3", "3-Hit Damage:({musoushinsetsuhit3dmgpercent}%) + Resolve Bonus:(82.80%)"},
      {"musoushinsetsuhit4", "4-Hit Damage:({musoushinsetsuhit4dmgpercent}%) + Resolve Bonus:(82.80%)"},
      {"musoushinsetsuhit5", "5-Hit Damage:({musoushinsetsuhit5dmgpercent}%) + Resolve Bonus:(82.80%)"},
      {"musoushinsetsuchargedatk", "Charged Attack Damage:({musoushinsetsuchargedatkdmgpercent}%) + Resolve Bonus:(82.80%)"},
      {"musoushinsetsuplunge", "Plunge Damage:({musoushinsetsuplungedmgpercent}%) + Resolve Bonus:(82.80%)"},
      {"musoushinsetsulplunge", "Low Plunge Damage:({musoushinsetsulplungedmgpercent}%) + Resolve Bonus:(82.80%)"},
      {"musoushinsetsuhplunge", "High Plunge Damage:({musoushinsetsuhplungedmgpercent}%) + Resolve Bonus:(82.80%)"}}},

    {"hutao", Normal, {
      {"hutaochargedatk", "Charged Attack Damage:({chargedattackdmgpercent}% )"},
      {"vaporize 1.5", nullptr}, {"melt 2", nullptr},
      {"hutaohit1", "1-Hit Damage:({hit1dmgpercent}%)"}, {"hutaohit2", "2-Hit Damage:({hit2dmgpercent}%)"},
      {"hutaohit3", "3-Hit Damage:({hit3dmgpercent}%)"}, {"hutaohit4", "4-Hit Damage:({hit4dmgpercent}% × 3)"},
      {"hutaohit5", "5-Hit Damage:({hit5dmgpercent}%)"}, {"hutaoplunge", "Plunge Damage:({plungedmgpercent}%)"},
      {"hutaolplunge", "Low Plunge Damage:({lplungedmgpercent}%)"},
      {"hutaohplunge", "High Plunge Damage:({hplungedmgpercent}%)"}}},
    {"hutao", Skill, {{"bloodblossom", "Blood Blossom DMG:({bloodblossomdmgpercent}%)"}}},
    {"hutao", Burst, {
      {"spiritsoother", "Spirit Soother DMG:({spiritsootherlowhpdmgpercent}%)"}, {"vaporize 1.5", nullptr}, {"melt 2", nullptr}}},

    {"eula", Normal, {
      {"natkall", "Normal Attack Damage/per loop:(100%)"},
      {"hit1", "1-Hit Damage:({hit1dmgpercent}%)"}, {"hit2", "2-Hit Damage:({hit2dmgpercent}%)"},
      {"hit3", "3-Hit Damage:({hit3dmgpercent}% × 2)"}, {"hit4", "4-Hit Damage:({hit4dmgpercent}% )"},
      {"hit5", "5-Hit Damage:({hit5dmgpercent}% × 2)"},
      {"chargedattackspinning", "Charged Attack Spinning Damage:({chargedattackspinningdmgpercent}%)"},
      {"chargedattackfinal", "Charged Attack Final Damage:({chargedattackfinaldmgpercent}%)"},
      {"plunge", "Plunge Damage:({plungedmgpercent}%)"}, {"lplunge", "Low Plunge Damage:({lplungedmgpercent}%)"},
      {"hplunge", "High Plunge Damage:({hplungedmgpercent}%)"}}},
    {"eula", Skill, {
      {"icetidevortexpress", "IceTide Vortex(press):({icetidevortexpressdmgpercent}%)"},
      {"icetidevortexhold", "IceTide Vortex(hold):({icetidevortexholddmgpercent}%)"},
      {"icewhirlbrand", "Icewhirl Brand:({icewhirlbranddmgpercent}%)"},
      // Half of the sword's 784.25 % at burst level 11: 392.125, an exact half, rounds up.
      {"roilingrime", "Roiling Rime:(392.13%)"}}},
    {"eula", Burst, {
      {"glacialillumination", "Glacial Illumination:({glacialilluminationdmgpercent}%)"},
      // 784.25 % + 7 stacks x 160.23 %.
      {"lightfallsword", "Lightfall Sword:(1905.86%)"}}},

    {"itto", Normal, {
      {"aratakikesagiricomboslash", "Arataki Kesagiri Combo Slash:({aratakikesagiricomboslashdmgpercent}%)"},
      {"aratakikesagirifinalslash", "Arataki Kesagiri Final Slash:({aratakikesagirifinalslashdmgpercent}% )"},
      {"saichimonjislash", "Saichimonji Slash:({saichimonjislashdmgpercent}% )"},
      {"ittohit1", "1-Hit Damage:({hit1dmgpercent}%)"}, {"ittohit2", "2-Hit Damage:({hit2dmgpercent}%)"},
      {"ittohit3", "3-Hit Damage:({hit3dmgpercent}%)"}, {"ittohit4", "4-Hit Damage:({hit4dmgpercent}%)"},
      {"ittoplunge", "Plunge Damage:({plungedmgpercent}%)"}, {"ittolplunge", "Low Plunge Damage:({lplungedmgpercent}%)"},
      {"ittohplunge", "High Plunge Damage:({hplungedmgpercent}%)"}}},
    {"itto", Skill, {
      {"masatsuzetsugiakaushiburst", "Masatsu Zetsugi: Akaushi Burst DMG:({masatsuzetsugiakaushiburstdmgpercent}%)"},
      {"hp allHP", "Masatsu Zetsugi: Akaushi Burst HP:({allHP})"}}},
    {"itto", Burst, {}},

    {"xiao", Normal, {
      {"xiaohplunge", "High Plunge Damage:({hplungedmgpercent}%)"},
      {"xiaohit1", "1-Hit Damage:({hit1dmgpercent}% × 2)"}, {"xiaohit2", "2-Hit Damage:({hit2dmgpercent}%)"},
      {"xiaohit3", "3-Hit Damage:({hit3dmgpercent}%)"}, {"xiaohit4", "4-Hit Damage:({hit4dmgpercent}% × 2)"},
      {"xiaohit5", "5-Hit Damage:({hit5dmgpercent}%)"}, {"xiaohit6", "6-Hit Damage:({hit6dmgpercent}%)"},
      {"xiaochargedatk", "Charged Attack Damage:({chargedattackdmgpercent}% )"},
      {"xiaoplunge", "Plunge Damage:({plungedmgpercent}%)"}, {"xiaolplunge", "Low Plunge Damage:({lplungedmgpercent}%)"}}},
    {"xiao", Skill, {{"lemniscaticwindcycling", "Lemniscatic Wind Cycling DMG:({lemniscaticwindcyclingdmgpercent}%)"}}},
    {"xiao", Burst, {}},

    {"zhongli", Normal, {
      {"natkall", "Normal Attack Damage/per loop:(100%)"},
      {"hit1", "1-Hit Damage:({hit1dmgpercent}% × 2)"}, {"hit2", "2-Hit Damage:({hit2dmgpercent}%)"},
      {"hit3", "3-Hit Damage:({hit3dmgpercent}%)"}, {"hit4", "4-Hit Damage:({hit4dmgpercent}%)"},
      {"hit5", "5-Hit Damage:({hit5dmgpercent}% × 4)"}, {"hit6", "6-Hit Damage:({hit6dmgpercent}%)"},
      {"chargedatk", "Charged Attack Damage:({chargedattackdmgpercent}% )"},
      {"plunge", "Plunge Damage:({plungedmgpercent}%)"}, {"lplunge", "Low Plunge Damage:({lplungedmgpercent}%)"},
      {"hplunge", "High Plunge Damage:({hplungedmgpercent}%)"}}},
    {"zhongli", Skill, {
      {"stonestelepress", "Stone Stele Press DMG:({stonestelepressdmgpercent}%)"},
      {"stonestelehold", "Stone Stele Hold DMG:({stonesteleholddmgpercent}%)"},
      {"resonance", "Resonance DMG:({resonancedmgpercent}%)"},
      {"shield jadeshieldabsorption", nullptr}}},
    {"zhongli", Burst, {{"planetbefall", "Planet Befall DMG:({planetbefalldmgpercent}%)"}}},

    {"yae", Normal, {
      {"yaechargedatk", "Charged Attack Damage:({chargedattackdmgpercent}% )"},
      {"yaehit1", "1-Hit Damage:({hit1dmgpercent}% × 2)"}, {"yaehit2", "2-Hit Damage:({hit2dmgpercent}%)"},
      {"yaehit3", "3-Hit Damage:({hit3dmgpercent}%)"}, {"yaeplunge", "Plunge Damage:({plungedmgpercent}%)"},
      {"yaelplunge", "Low Plunge Damage:({lplungedmgpercent}%)"}, {"yaehplunge", "High Plunge Damage:({hplungedmgpercent}%)"}}},
    {"yae", Skill, {{"sesshousakura", "Yakan Evocation: Sesshou Sakura DMG:({sesshousakuradmgpercent}%)"}}},
    {"yae", Burst, {
      {"tenkokenshin", "Great Secret Art:Tenko Kenshin DMG:({tenkokenshindmgpercent}%)"},
      {"tenkothunderbolt", "Tenko Thunderbolt DMG:({tenkothunderboltdmgpercent}%)"}}},

    {"ayato", Normal, {
      {"natkall", "Normal Attack Damage/per loop:(100%)"},
      {"hit1", "1-Hit Damage:({hit1dmgpercent}%)"}, {"hit2", "2-Hit Damage:({hit2dmgpercent}%)"},
      {"hit3", "3-Hit Damage:({hit3dmgpercent}%)"}, {"hit4", "4-Hit Damage:({hit4dmgpercent}% × 2)"},
      {"hit5", "5-Hit Damage:({hit5dmgpercent}%)"}, {"chargedatk", "Charged Attack Damage:({chargedattackdmgpercent}%)"},
      {"plunge", "Plunge Damage:({plungedmgpercent}%)"}, {"lplunge", "Low Plunge Damage:({lplungedmgpercent}%)"},
      {"hplunge", "High Plunge Damage:({hplungedmgpercent}%)"}}},
    {"ayato", Skill, {
      {"shunsuikenhit1", "Shunsuiken 1-Hit Damage:({shunsuikenhit1dmgpercent}%)"}, {"vaporize 2", nullptr},
      {"shunsuikenhit2", "Shunsuiken 2-Hit Damage:({shunsuikenhit2dmgpercent}%)"}, {"vaporize 2", nullptr},
      {"shunsuikenhit3", "Shunsuiken 3-Hit Damage:({shunsuikenhit3dmgpercent}%)"}, {"vaporize 2", nullptr},
      {"shunsuikenextra", "Shunsuiken Extra Damage:(450% × 2)"}, {"vaporize 2", nullptr},
      {"waterillusion", "WaterIllusion Damage:({waterillusiondmgpercent}%)"}, {"vaporize 2", nullptr}}},
    {"ayato", Burst, {
      {"bloomwaterblade", "Bloomwater Blade DMG:({bloomwaterbladedmgpercent}%)"}, {"vaporize 2", nullptr}}},
  };
}
// clang-format on

// The three fields of a stem; the weapon hits that drop the "dmg" are found too.
std::array<double, 3> stemValues(const MyHomePageState& s, const std::string& stem) {
  // Picks the naming by probing for "<stem>dmgnc". "hit1" reads hit1dmgnc, hit1dmgexp and
  // hit1dmgc. A stem with no such field, such as "crescentpike", reads crescentpikenc,
  // crescentpikeexp and crescentpikec instead. The order nc, exp, c matches the panel's value
  // order.
  const std::string mid = findField(stem + "dmgnc") ? "dmg" : "";
  return {field(s, stem + mid + "nc"), field(s, stem + mid + "exp"), field(s, stem + mid + "c")};
}

// Checks a three-value block exactly: the kind, each value, its one-decimal text and its bar width
// at the state's dmgscale. EXPECT_EQ on doubles means the expected values must be read from the
// same fields, or computed in the same order, as the panel.
void expectBlockNumbers(const MyHomePageState& s, const PanelLine& line, const std::array<double, 3>& values,
                        const std::string& what) {
  EXPECT_EQ(line.kind, PanelLineKind::Block) << what;
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(line.values[k], values[k]) << what << " value " << k;
    // A fatal assert here stops the test before valueTexts[k] is read past the end of a shorter
    // vector.
    ASSERT_EQ(line.valueTexts.size(), 3u) << what;
    EXPECT_EQ(line.valueTexts[k], format1dp(values[k])) << what;
    EXPECT_EQ(line.widths[k], barWidth(BarKind::Damage, values[k], s.dmgscale)) << what;
  }
}

TEST(DamagePanels, EveryLineOfEveryCharacterShowsItsAttack) {
  for (const Case& c : cases()) {
    const MyHomePageState s = busy(c.character);
    // One panel's lines for this character, with captions passed through english.
    const std::vector<PanelLine> lines = damagePanelLines(s, c.panel, english);
    const std::string where =
        std::string(c.character) + " panel " + std::to_string(static_cast<int>(c.panel));
    // Fatal, because the loop below indexes c.lines by the panel's line index.
    ASSERT_EQ(lines.size(), c.lines.size()) << where;
    // Zeroed so that a melt or vaporize line met before any header expects zeros.
    std::array<double, 3> header{};
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const PanelLine& line = lines[i];
      const std::string stem = c.lines[i].stem;
      const std::string what = where + " line " + std::to_string(i) + " (" + stem + ")";
      // For a plain stem space is npos, so substr keeps the whole stem as the word.
      const auto space = stem.find(' ');
      const std::string word = stem.substr(0, space);
      if (word == "melt" || word == "vaporize") {
        double k = 0;
        // Parses the multiplier after the space, so "melt 1.5" gives k = 1.5. A failed parse
        // leaves k at 0.
        std::from_chars(stem.data() + space + 1, stem.data() + stem.size(), k);
        // The reaction's own bonus percent from the busy state, scaled by k for the title and for
        // each value.
        const double percent = word == "melt" ? s.meltDMGpercent : s.vaporizeDMGpercent;
        EXPECT_EQ(line.title, (word == "melt" ? "Melt:(" : "Vaporize:(") + format1dp(percent * k) + "%)")
            << what;
        // Each value is header × k × percent / 100, in that order, so the exact comparison holds
        // only if the panel multiplies the same way.
        expectBlockNumbers(
            s, line,
            {header[0] * k * percent / 100, header[1] * k * percent / 100, header[2] * k * percent / 100},
            what);
      } else if (word == "hp" || word == "shield") {
        // The part after "hp " or "shield " names the field. Only the first value is checked,
        // since these bars carry a single number.
        const double value = field(s, stem.substr(space + 1));
        EXPECT_EQ(line.kind, word == "hp" ? PanelLineKind::HpBar : PanelLineKind::ShieldBar) << what;
        EXPECT_EQ(line.values[0], value) << what;
        if (word == "shield") {
          // The table gives the shield line no title, so its expected title is built from the
          // field here.
          EXPECT_EQ(line.title, "Jade Shield Absorption:(" + format1dp(value) + ")") << what;
        }
      } else {
        const std::array<double, 3> values = stemValues(s, stem);
        expectBlockNumbers(s, line, values, what);
        // Only a block that heads its own tile (tileHeader set and tile equal to its key) becomes
        // the header that later melt or vaporize lines amplify.
        if (line.tileHeader && line.tile == line.key) header = values;
      }
      // Entries with a null title were already checked above or carry none to check.
      if (c.lines[i].title) {
        EXPECT_EQ(line.title, expand(s, c.lines[i].title)) << what;
      }
    }
  }
}

// The infusion toggles recolour every block of their character's normal-attack panel.
TEST(DamagePanels, InfusionTogglesRecolourTheirCharactersBlocks) {
  using Colors = std::array<std::uint32_t, 3>;
  // The colours expected on every normal-attack block while the toggle is off.
  const Colors grey{0xFF9E9E9E, 0xFF616161, 0xFF212121};
  struct Toggle {
    const char* character;
    // A member pointer, so one loop can flip each character's own flag.
    bool MyHomePageState::*flag;
    Colors on;
  };
  const Toggle toggles[] = {
      {"hutao", &MyHomePageState::paramitaOn, {0xFFEF9A9A, 0xFFEF5350, 0xFFE53935}},
      {"itto", &MyHomePageState::royaldescentOn, {0xFFFDD835, 0xFFFBC02D, 0xFFF9A825}},
      {"xiao", &MyHomePageState::xiaoburstOn, {0xFFA5D6A7, 0xFF66BB6A, 0xFF43A047}},
  };
  for (const Toggle& t : toggles) {
    for (bool on : {false, true}) {
      // busy turns every toggle on, so each run then sets only this character's flag to the value
      // under test.
      MyHomePageState s = busy(t.character);
      s.*t.flag = on;
      // Recomputes the state after the flip, so the panel reads the toggled build rather than
      // busy's.
      recalculate(s);
      // Every line of the panel is compared, so any line left in the other colours fails.
      for (const PanelLine& line : damagePanelLines(s, DamagePanel::Normal, english))
        EXPECT_EQ(line.colors, on ? t.on : grey) << t.character << " " << on << ": " << line.title;
    }
  }
}

// What degenerate numbers look like, and which bars follow the damage scale.
TEST(DamagePanels, OddNumbersAndFixedBars) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  MyHomePageState s = busy("ganyu");
  // A scale other than busy's 7, so bars that follow the scale and bars that do not give different
  // widths.
  s.dmgscale = 3;
  // Ganyu's normal panel starts with the charged aim shot, so normal[1] is the hit1 block.
  s.hit1dmgnc = nan;
  s.hit1dmgc = inf;
  s.trailoftheqilinhp = 12345;
  s.superconductDMG = 5000;
  std::vector<PanelLine> normal = damagePanelLines(s, DamagePanel::Normal, english);
  // NaN and infinity are shown by name and both give a zero-width bar.
  EXPECT_EQ(normal[1].valueTexts[0], "NaN");
  EXPECT_EQ(normal[1].widths[0], 0.0);
  EXPECT_EQ(normal[1].valueTexts[2], "Infinity");
  EXPECT_EQ(normal[1].widths[2], 0.0);
  std::vector<PanelLine> skill = damagePanelLines(s, DamagePanel::Skill, english);
  EXPECT_EQ(skill[0].title, "Trail of the Qilin HP:(12345.0)");
  // An HP bar's width is expected as the fixed 24.69 for 12345, whatever the damage scale.
  EXPECT_EQ(skill[0].widths, std::vector<double>{24.69});
  std::vector<PanelLine> reactions = damagePanelLines(s, DamagePanel::Reactions, english);
  EXPECT_EQ(reactions[1].widths, std::vector<double>{100.0});
  s.trailoftheqilinhp = nan;
  // A NaN HP shows as "NaN" with a zero width, like the damage blocks.
  EXPECT_EQ(damagePanelLines(s, DamagePanel::Skill, english)[0].title, "Trail of the Qilin HP:(NaN)");
  EXPECT_EQ(damagePanelLines(s, DamagePanel::Skill, english)[0].widths, std::vector<double>{0.0});

  // Zhongli's skill panel ends in the shield bar, as the case table lists, so back() is that bar.
  MyHomePageState z = busy("zhongli");
  z.jadeshieldabsorption = 5000;
  // The shield width follows barWidth at each damage scale, while its title stays the same.
  for (Int scale : {10, 5}) {
    z.dmgscale = scale;
    const PanelLine shield = damagePanelLines(z, DamagePanel::Skill, english).back();
    EXPECT_EQ(shield.widths, std::vector<double>{barWidth(BarKind::Damage, 5000, scale)});
    EXPECT_EQ(shield.title, "Jade Shield Absorption:(5000.0)");
  }
}

// The weapon extra-hit blocks under the normal-attack panel, by weapon: the title before
// its percentage, the percentage as perRef x refinement + base, and the attack's stem.
struct WeaponBlock {
  // Weapon key as the pickers and pickWeapon take it.
  const char* weapon;
  // Title text before the ":(".
  const char* caption;
  // Percentage = perRef × refinement + base. Vacuum Blade at refinement 5 is 20 × 5 + 60 = 160,
  // titled "Vacuum Blade:(160%)".
  int perRef, base;
  // Field stem handed to stemValues.
  const char* stem;
};
// clang-format off
const WeaponBlock kWeaponBlocks[] = {
    {"skywardharp",  "Echoing Ballad Physical AoE",        0,  125, "echoingballad"},
    {"skywardblade", "Sky-Piercing Fang additional ATK",   5,  15,  "skypiercingfang"},
    {"skywardspine", "Black Wing Vacuum Blade AoE",        15, 25,  "blackwing"},
    {"skywardpride", "Vacuum Blade",                       20, 60,  "vacuumblade"},
    {"skywardatlas", "Skyward AtlasPhysical DMG",          40, 120, "atlas"},
    {"snowtomb",     "Everfrost Icicle",                   15, 65,  "everfrost"},
    {"snowtomb",     "Everfrost Icicle(Affected by Cryo)", 40, 160, "everfrostice"},
    {"sealord",      "a huge onrush of tuna",              25, 75,  "tuna"},
    {"dragonspine",  "Dragon Spine",                       15, 65,  "dragonspine"},
    {"dragonspine",  "Dragon SpineCryo",                   40, 160, "dragonspineice"},
    {"crescentpike", "Crescent Pike",                      5,  15,  "crescentpike"},
};
// clang-format on

// Every weapon any picker offers, at refinements 1 and 5: the panel ends in exactly that
// weapon's blocks, in order, each showing its own attack's three values.
TEST(DamagePanels, EveryWeaponShowsExactlyItsOwnBlocks) {
  // emplace keeps the first character met for each weapon, so each weapon is tested once, with
  // whichever wielder characterinfo's order reaches first.
  std::map<std::string, std::string> wielder;  // weapon -> a character whose picker offers it
  for (const auto& [key, record] : tables::characterinfo()) {
    MyHomePageState s;
    // A fresh state rebuilt under this character's theme, so the picker lists the weapons offered
    // to that character.
    rebuild(s, record.color);
    for (const PickerOption& w : weaponPickerOptions(s)) wielder.emplace(w.key, key);
  }
  // Counts checked blocks, so a table entry for a weapon no picker offers shows up as a shortfall.
  int blocks = 0;
  for (const auto& [weapon, character] : wielder)
    for (Int ref : {1, 5}) {
      const Int theme = tables::characterinfo().find(character)->color;
      MyHomePageState s;
      rebuild(s, theme);
      // Fatal, because the rest of the checks would run against whichever weapon was left in
      // place.
      ASSERT_TRUE(pickWeapon(s, weapon));
      s.weaponref = ref;
      // Rebuilt again so the panel reflects the picked weapon at the refinement just set.
      rebuild(s, theme);
      std::vector<PanelLine> shown;
      for (PanelLine& line : damagePanelLines(s, DamagePanel::Normal, english))
        if (line.key.starts_with("normal/weapon/")) shown.push_back(std::move(line));
      std::vector<const WeaponBlock*> own;
      for (const WeaponBlock& b : kWeaponBlocks)
        if (weapon == b.weapon) own.push_back(&b);
      const std::string where = weapon + " at refinement " + std::to_string(ref);
      // A weapon with no rows in the table must show no weapon blocks at all.
      ASSERT_EQ(shown.size(), own.size()) << where;
      for (std::size_t i = 0; i < own.size(); ++i) {
        const WeaponBlock& b = *own[i];
        EXPECT_EQ(shown[i].title,
                  std::string(b.caption) + ":(" + std::to_string(b.perRef * ref + b.base) + "%)")
            << where;
        expectBlockNumbers(s, shown[i], stemValues(s, b.stem), where + " " + b.stem);
        // A positive no-crit value means the block shows a computed hit rather than an empty or
        // zeroed field.
        EXPECT_GT(shown[i].values[0], 0.0) << where << " " << b.stem;
        ++blocks;
      }
    }
  // Each table row has to be met exactly twice, once per refinement tried.
  EXPECT_EQ(blocks, 2 * static_cast<int>(std::size(kWeaponBlocks)));
}

TEST(DamagePanels, EveryCaptionIsInEveryLanguageFile) {
  for (const char* language : {"en", "zh-Hans", "ja-JP"}) {
    // The language files are found relative to the test data directory. A missing file stops that
    // language's loop.
    std::ifstream in(std::string(QM_TEST_DATA_DIR) + "/../../assets/langs/" + language + ".json");
    ASSERT_TRUE(in) << language;
    // parse throws on malformed JSON, which fails the test.
    const nlohmann::json captions = nlohmann::json::parse(in);
    // Every caption key the panels use must be a top-level key in each file.
    for (std::string_view key : damagePanelCaptions())
      EXPECT_TRUE(captions.contains(std::string(key))) << language << ": " << key;
  }
}

}  // namespace
}  // namespace qm
