// The stat boxes against the pass: for many builds the shown entries of every section add
// up to the total the pass stored, and the texts the boxes show for the builds that make
// rows appear, vanish or change form.

#include "damage/statpanelrows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "damage/pass.h"
#include "state/registry.h"
#include "state/weapons.h"
#include "totalsfixture.h"

namespace qm {
namespace {

using S = MyHomePageState;
constexpr StatPanelId kPanels[] = {StatPanelId::Basic, StatPanelId::Crit, StatPanelId::Damageplus,
                                   StatPanelId::Reaction};
constexpr const char* kCharacters[] = {"ganyu", "yoimiya", "ayaka",   "raiden", "hutao", "eula",
                                       "itto",  "xiao",    "zhongli", "yae",    "ayato"};
constexpr const char* kWeapons[] = {"amos",
                                    "skywardharp",
                                    "prototypecrescent",
                                    "thunderingpulse",
                                    "kagura",
                                    "rust",
                                    "mistsplitterreforged",
                                    "jadecutter",
                                    "skywardblade",
                                    "amenomakageuchi",
                                    "blackclifflongsword",
                                    "theblacksword",
                                    "engulfinglightning",
                                    "catch",
                                    "skywardspine",
                                    "favoniuslance",
                                    "homa",
                                    "primordialjadewingedspear",
                                    "deathmatch",
                                    "dragonsbane",
                                    "dragonspine",
                                    "crescentpike",
                                    "brokenpines",
                                    "redhorn",
                                    "wolf",
                                    "sealord",
                                    "hamayumi",
                                    "serpent",
                                    "widsith",
                                    "polarstar",
                                    "haran",
                                    "lostprayer",
                                    "blacktassel",
                                    "whitetassel",
                                    "snowtomb",
                                    "vortex",
                                    "unforged",
                                    "memoryofdust",
                                    "skywardpride",
                                    "skywardatlas"};

using totalsfixture::set;

// The character with a weapon, every toggle on and the manual adjustments, stacks and
// sub-stats set, so nearly every row of every table counts somewhere in the sweep.
S everythingOn(std::string_view character, std::string_view weapon, Int widsithChoice, Int gobletCode) {
  S s;
  rebuild(s, totalsfixture::themeOf(character));
  if (!weapon.empty()) weaponstatcontrol(s, weapon);
  for (const FieldInfo& f : allFields())
    if (f.kind == FieldKind::Bool && f.name.ends_with("On")) s.*(f.boolField) = true;
  for (const char* field : {"stat1atk", "stat3atk", "stat1hp", "stat2hp", "stat1def", "stat2def", "stat1EM",
                            "stat2EM", "manualatk", "manualatkpercent", "manualbasicatk", "manualEM",
                            "manualCRpercent", "manualCDpercent", "manualDMGpercent"})
    set(s, field, "17");
  set(s, "tricksstack", "3");
  set(s, "witchstack", "2");
  set(s, "grimheartstack", "2");
  set(s, "weaponref", "3");
  set(s, "dissolutionpercent", "17");
  s.widsithchoice = widsithChoice;
  s.artifact3mainstatcat = 1 + gobletCode % 5;
  s.artifact4mainstatcat = gobletCode;
  s.artifact5mainstatcat = 1 + gobletCode % 6;
  rebuild(s, totalsfixture::themeOf(character));
  return s;
}

std::vector<std::pair<std::string, S>> sweep() {
  std::vector<std::pair<std::string, S>> builds;
  for (const char* c : kCharacters) {
    S plain;
    rebuild(plain, totalsfixture::themeOf(c));
    builds.emplace_back(std::string(c) + " as it starts", plain);
    for (Int code = 1; code <= 11; ++code)
      builds.emplace_back(std::string(c) + " everything on, goblet " + std::to_string(code),
                          everythingOn(c, "", 1 + code % 3, code));
    for (const char* w : kWeapons)
      for (Int choice = 1; choice <= 3; ++choice)
        builds.emplace_back(std::string(c) + " everything on with " + w + " choice " + std::to_string(choice),
                            everythingOn(c, w, choice, 4 + choice));
  }
  return builds;
}

// A section shows exactly the terms its total is made of: its shown entries add up to the
// total the pass stored. Counts every section checked and every entry slot ever shown.
struct SumCheck {
  int sections = 0;
  std::set<std::tuple<int, std::size_t, std::size_t>> everShown;
  std::set<std::tuple<int, std::size_t, std::size_t>> all;

  void operator()(const S& s, const std::string& name) {
    for (StatPanelId id : kPanels) {
      const StatPanelRows rows = statPanelRows(s, id);
      for (std::size_t i = 0; i < rows.sections.size(); ++i) {
        const PanelSection& section = rows.sections[i];
        for (std::size_t e = 0; e < section.entries.size(); ++e) {
          all.emplace(static_cast<int>(id), i, e);
          if (section.entries[e].shown) everShown.emplace(static_cast<int>(id), i, e);
        }
        if (section.totalField.empty()) continue;
        Real sum = 0;
        for (const LegendEntry& e : section.entries)
          if (e.shown) sum += e.amount;
        const Real total = totalsfixture::numberField(s, section.totalField) - section.totalOffset;
        ASSERT_NEAR(sum, total, 1e-9 * std::max(1.0, std::fabs(total)))
            << name << ": " << rows.title << " / " << section.totalField;
        ++sections;
      }
    }
  }
};

TEST(StatPanelRows, ShownEntriesAddUpToTheTotalThePassStored) {
  SumCheck check;
  for (const auto& [name, s] : sweep()) check(s, name);
  EXPECT_GT(check.sections, 10000);
  // An entry that no build shows names a term the tables lack or a condition that never
  // holds. The exceptions are parts no table fills: no character has an elemental or
  // physical DMG bonus by level but Geo, no weapon an elemental one, none DEF%.
  std::set<std::tuple<int, std::size_t, std::size_t>> noTableFills = {{0, 2, 1}};
  for (std::size_t family = 3; family <= 8; ++family) noTableFills.emplace(2, family, 0);
  for (std::size_t family = 4; family <= 9; ++family) noTableFills.emplace(2, family, 1);
  for (const auto& slot : check.all)
    EXPECT_EQ(check.everShown.contains(slot), !noTableFills.contains(slot))
        << "panel " << std::get<0>(slot) << " section " << std::get<1>(slot) << " entry "
        << std::get<2>(slot);
}

// Every toggle on, every stack at 1 (where the rows that need stacks start), and a value
// of its own in every sub-stat of every piece and every typed number, none of them whole
// where the field is real: an entry that reads another piece's or another source's value,
// or hides below its threshold, changes a sum.
S distinctBuild(std::string_view character, std::string_view weapon, Int code) {
  S s;
  rebuild(s, totalsfixture::themeOf(character));
  if (!weapon.empty()) weaponstatcontrol(s, weapon);
  Int k = 0;
  for (const FieldInfo& f : allFields()) {
    const std::string_view n = f.name;
    const bool piece = n.starts_with("stat") && n.size() > 4 && n[4] >= '1' && n[4] <= '5';
    if (f.kind == FieldKind::Bool && n.ends_with("On")) {
      s.*(f.boolField) = true;
    } else if (f.kind == FieldKind::Int && n.ends_with("stack")) {
      s.*(f.intField) = 1;
    } else if (piece && f.kind == FieldKind::Real) {
      s.*(f.realField) = 1.3 + 0.7 * static_cast<Real>(++k);
    } else if (piece && f.kind == FieldKind::Int && !n.ends_with("OnCount")) {
      s.*(f.intField) = 11 + 3 * (++k);
    } else if (f.kind == FieldKind::Int && findField(std::string(n) + "controller")) {
      s.*(f.intField) = (n.ends_with("percent") || n == "manualresdebuff" ? 3 : 503) + 7 * (++k);
    }
  }
  s.dissolutionpercent = 15;
  s.weaponref = 1 + code % 5;
  s.artifact3mainstatcat = 1 + code % 5;
  s.artifact4mainstatcat = code;
  s.artifact5mainstatcat = 1 + code % 7;
  rebuild(s, totalsfixture::themeOf(character));
  return s;
}

// The rows the page rounds to whole digits although their amounts have fractions.
bool roundedToWholeDigits(std::string_view key) {
  return key == "Emblem of Severed Fate" || key == "Transcendence" || key == "Raiden(skill)";
}

// Every entry on distinct builds: the sums hold, and an entry shown in whole digits has a
// whole amount (a row in the wrong number form drops the fraction it has).
TEST(StatPanelRows, EveryEntryReadsItsOwnTermInItsOwnForm) {
  SumCheck check;
  int builds = 0;
  for (const char* c : kCharacters)
    for (const char* w : kWeapons)
      for (Int code = 1; code <= 11; code += 5) {
        const S s = distinctBuild(c, w, code);
        const std::string name = std::string(c) + " with " + w + ", code " + std::to_string(code);
        check(s, name);
        ++builds;
        for (StatPanelId id : kPanels)
          for (const PanelSection& section : statPanelRows(s, id).sections)
            for (const LegendEntry& e : section.entries)
              if (e.shown && e.value.find_first_of(".eIN") == std::string::npos &&
                  !roundedToWholeDigits(e.key)) {
                EXPECT_EQ(e.amount, std::round(e.amount))
                    << name << ": " << entryCaption(e) << " shows " << e.value << " for " << e.amount;
              }
      }
  EXPECT_GT(check.sections, 1000);
  EXPECT_GT(builds, 1000);
}

TEST(StatPanelRows, BarWidthsAreFiniteAndNeverNegative) {
  S s = everythingOn("hutao", "homa", 1, 6);
  s.manualatk = -500;
  s.manualCRpercent = -40;
  // A number that is not one reaches the ATK total through a real input (no whole number holds it).
  s.stat1atkpercentOn = true;
  s.stat1atkpercent = NAN;
  rebuild(s, totalsfixture::themeOf("hutao"));
  ASSERT_TRUE(std::isnan(s.allatk));
  for (StatPanelId id : kPanels)
    for (const PanelSection& section : statPanelRows(s, id).sections)
      for (const BarSlot& bar : section.bars) EXPECT_TRUE(std::isfinite(bar.width) && bar.width >= 0);
}

// A second fill for another state keeps every slot: texts change, the list does not.
TEST(StatPanelRows, RefillKeepsTheSlots) {
  StatPanelRows rows;
  fillStatPanel(everythingOn("xiao", "polarstar", 1, 10), StatPanelId::Damageplus, rows);
  std::vector<std::size_t> sizes;
  for (const PanelSection& section : rows.sections)
    sizes.push_back(section.entries.size() * 1000 + section.bars.size());
  fillStatPanel(totalsfixture::forCharacter("ganyu"), StatPanelId::Damageplus, rows);
  std::vector<std::size_t> after;
  for (const PanelSection& section : rows.sections)
    after.push_back(section.entries.size() * 1000 + section.bars.size());
  EXPECT_EQ(sizes, after);
}

struct Case {
  const char* what;
  const char* character;
  const char* weapon;  // nullptr: the character's own
  std::vector<std::pair<const char*, const char*>> settings;
  StatPanelId panel;
  std::vector<const char*> present;  // whole lines of the --panel text
  std::vector<const char*> absent;   // line starts that must not appear
};

std::string panelText(const Case& c) {
  S s;
  rebuild(s, totalsfixture::themeOf(c.character));
  if (c.weapon) weaponstatcontrol(s, c.weapon);
  for (const auto& [field, value] : c.settings) set(s, field, value);
  rebuild(s, totalsfixture::themeOf(c.character));
  std::string text = "\n";
  text += statPanelText(statPanelRows(s, c.panel));
  return text;
}

TEST(StatPanelRows, ShownTexts) {
  using enum StatPanelId;
  const std::vector<Case> cases = {
      {"the shield section comes with its first term",
       "ganyu",
       nullptr,
       {{"tenacity4On", "true"}},
       Basic,
       {"Shield Strength:30.0%\t-", "Tenacity4\t30\t60.0"},
       {}},
      {"no shield, no shield section", "ganyu", nullptr, {}, Basic, {}, {"Shield Strength", "Tenacity4"}},
      {"the catch at refinement 5",
       "raiden",
       "catch",
       {{"weaponref", "5"}},
       Crit,
       {"Elemental Burst Critical Rate:12.0%\t-", "The Catch\t12.0\t24.0"},
       {}},
      {"another weapon: no burst line, no catch entry",
       "raiden",
       nullptr,
       {},
       Crit,
       {},
       {"Elemental Burst Critical Rate", "The Catch"}},
      {"vortex with three stacks and a shield",
       "zhongli",
       "vortex",
       {{"weaponref", "1"}, {"vortexstack", "3"}, {"vortexshieldOn", "true"}},
       Basic,
       {"Golden Majesty%(24.0)"},
       {}},
      {"vortex without stacks", "zhongli", "vortex", {{"vortexstack", "0"}}, Basic, {}, {"Golden Majesty%("}},
      {"unforged without stacks still shows",
       "zhongli",
       "unforged",
       {{"goldenmajestystack", "0"}},
       Basic,
       {"Golden Majesty%(0.0)\t0.0\t0.0"},
       {}},
      {"memory of dust without stacks does not",
       "zhongli",
       "memoryofdust",
       {{"goldenmajestystack", "0"}},
       Basic,
       {},
       {"Golden Majesty"}},
      {"blackcliff with two stacks",
       "ayaka",
       "blackclifflongsword",
       {{"weaponref", "1"}, {"blackcliffOn", "true"}, {"blackcliffstack", "2"}},
       Basic,
       {"Press the Advantage%(24.0)"},
       {}},
      {"polar star, four stacks",
       "ganyu",
       "polarstar",
       {{"weaponref", "1"}, {"polarstarstack", "4"}},
       Basic,
       {"Polar Star%(48.0)"},
       {}},
      {"polar star, three stacks",
       "ganyu",
       "polarstar",
       {{"weaponref", "1"}, {"polarstarstack", "3"}},
       Basic,
       {"Polar Star%(30.0)"},
       {}},
      {"the rust row alone",
       "ganyu",
       "rust",
       {{"rustOn", "true"}},
       Damageplus,
       {"Charged Attack Damage:-10.0%\t-", "Rapid Firing\t-10\t-"},
       {}},
      {"witch 2 with the 4-piece",
       "hutao",
       nullptr,
       {{"witch2On", "true"}, {"witch4On", "true"}, {"witchstack", "0"}},
       Damageplus,
       {"witch2\t15.0\t30.0"},
       {}},
      {"witch 2 alone", "hutao", nullptr, {{"witch2On", "true"}}, Damageplus, {"witch2\t15\t30.0"}, {}},
      {"xiao's burst left on for another character",
       "ganyu",
       nullptr,
       {{"xiaoburstOn", "true"}},
       Damageplus,
       {},
       {"Bane of All Evil", "Conqueror of Evil"}},
      {"eula's constellation left on for another character",
       "ganyu",
       nullptr,
       {{"eulac1On", "true"}},
       Damageplus,
       {},
       {"Constellation1"}},
      {"yoimiya's tricks left on for another character",
       "ganyu",
       nullptr,
       {{"tricksstack", "3"}},
       Damageplus,
       {"Pyro Damage:6.0%\t-", "Tricks of the Trouble-Maker\t6\t12.0"},
       {}},
      {"no mastery: no reaction line, no EM entry",
       "eula",
       nullptr,
       {},
       Reaction,
       {"Elemental Mastery:0 + 0.0 = 0.0\t-"},
       {"EM\t", "Vaporize", "Swirl"}},
      {"the first mastery bar keeps full size",
       "ganyu",
       "widsith",
       {{"statscale", "5"}, {"stat1EMOn", "true"}, {"stat1EM", "70"}},
       Reaction,
       {"a1\t70\t5.0"},
       {}},
      {"a whole-digit figure with a fraction is rounded: the emblem's quarter of 142.4% energy recharge",
       "ganyu",
       nullptr,
       {{"tsuba4On", "true"}, {"stat1ERpercentOn", "true"}, {"stat1ERpercent", "42.4"}},
       Damageplus,
       {"Emblem of Severed Fate\t36\t"},
       {}},
      {"a circlet of crit rate stands in the crit rate strip",
       "ganyu",
       nullptr,
       {{"artifact5mainstatcat", "5"}},
       Crit,
       {"a5\t31.1\t62.2"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = panelText(c);
    for (const char* line : c.present)
      EXPECT_NE(text.find(std::string("\n") + line), std::string::npos) << text;
    for (const char* start : c.absent)
      EXPECT_EQ(text.find(std::string("\n") + start), std::string::npos) << text;
  }
}

TEST(StatPanelRows, PanelNames) {
  EXPECT_EQ(statPanelNamed("basic"), StatPanelId::Basic);
  EXPECT_EQ(statPanelNamed("reaction"), StatPanelId::Reaction);
  EXPECT_EQ(statPanelNamed("normal"), std::nullopt);
  EXPECT_EQ(statPanelNamed("Basic"), std::nullopt);
}

}  // namespace
}  // namespace qm
