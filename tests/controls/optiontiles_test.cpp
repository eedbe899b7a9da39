// The Options box's tiles: the amounts their captions state, which controls show, and
// that every caption piece looked up has an entry in the language files.

#include "controls/optiontiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "controls/pickers.h"
#include "state/sets.h"
#include "state/weapons.h"
#include "support/testnames.h"

namespace qm {
namespace {

// The five tiles the Options box can build; the shared-flag and language-file tests walk all of
// them so a control on any tile is counted.
constexpr OptionTile kAllTiles[] = {OptionTile::Character, OptionTile::Weapon, OptionTile::Artifact,
                                    OptionTile::UsualBuffs, OptionTile::ManualAdjusts};

// The first control of the tile that calls the handler, or else shows the field.
const OptionControl* find(const std::vector<OptionControl>& tile, std::string_view key) {
  // The whole tile is searched by handler before any field is tried, so a control whose handler
  // equals the key wins even when an earlier control shows a field of that name.
  for (const OptionControl& c : tile) {
    if (c.handler == key) return &c;
  }
  // The second pass finds chips that have no handler, such as display chips, by the field they
  // show, as the "witch2On" and "resolvestack" cases below need; nullptr is returned only when
  // neither pass matches.
  for (const OptionControl& c : tile) {
    if (c.field == key) return &c;
  }
  return nullptr;
}

// The refinement is assigned after the pick, so the tile is read at exactly the refinement the
// case asks for.
MyHomePageState withWeapon(std::string_view weapon, Int refinement) {
  MyHomePageState s;
  weaponstatcontrol(s, weapon);
  s.weaponref = refinement;
  return s;
}
// Fills slot A and then slot B; the cases pass one key twice to put a set on both slots, and two
// different keys (witch with blizzard) to put it on one slot only.
MyHomePageState withSets(std::string_view a, std::string_view b) {
  MyHomePageState s;
  artifactstatcontrol(s, "A", a);
  artifactstatcontrol(s, "B", b);
  return s;
}

// One caption check: what becomes the test name through gtestName, state is a factory so each run
// builds its own fresh state, control is the key handed to find, and caption is the expected plain
// text.
struct CaptionCase {
  const char* what;
  std::function<MyHomePageState()> state;
  OptionTile tile;
  const char* control;  // handler, or the field a chip without handler shows
  const char* caption;
};

// The parameter fixture that each CaptionCase below runs through.
class Captions : public testing::TestWithParam<CaptionCase> {};

// Builds the tile from the case's state, finds the control by handler or field, and compares the
// caption with its pieces flattened by plainText; ASSERT ends the case at once if the control is
// absent.
TEST_P(Captions, StateTheAmountForTheState) {
  const CaptionCase& c = GetParam();
  const auto tile = optionTile(c.state(), c.tile);
  const OptionControl* control = find(tile, c.control);
  ASSERT_NE(control, nullptr) << c.control;
  EXPECT_EQ(plainText(control->caption), c.caption);
}

// Thundering pulse at refinement 1 with the seal stack given, which the seal cases read as 12%,
// 24% and 40% for stacks 1 to 3.
MyHomePageState seals(Int stack) {
  MyHomePageState s = withWeapon("thunderingpulse", 1);
  s.thundersealstack = stack;
  return s;
}
// Engulfing lightning at refinement 1 with allER given; the cases expect 28.0% at 200, the 80% cap
// at 400, and the same cap when allER is NaN.
MyHomePageState engulfing(Real er) {
  MyHomePageState s = withWeapon("engulfinglightning", 1);
  s.allER = er;
  return s;
}
// Polar star at refinement 1 with the stack given; at 4 stacks the caption reads "ATK+48%" with no
// decimal, while 1 and 0 stacks read with one decimal.
MyHomePageState polar(Int stack) {
  MyHomePageState s = withWeapon("polarstar", 1);
  s.polarstarstack = stack;
  return s;
}
// The tweak runs after both slots are picked, so stack or ER values it sets stay as set when the
// tile is built.
MyHomePageState sets(const char* a, const char* b, void (*tweak)(MyHomePageState&)) {
  MyHomePageState s = withSets(a, b);
  tweak(s);
  return s;
}

// Short names that keep the case rows below on fewer lines.
const OptionTile W = OptionTile::Weapon;
const OptionTile A = OptionTile::Artifact;

// Each row pins one caption amount: amos goes from 12% at R1 to 24% at R5, skyward harp from 60%
// every 4.0s to 100% every 2.0s, jade cutter from 20% and 1.2% at R1 to 40% and 2.4% at R5, and
// witch reads "15%" on one slot but "15.0%" on two, rising to 37.5% at three stacks.
INSTANTIATE_TEST_SUITE_P(
    Parts, Captions,
    testing::Values(
        CaptionCase{"amos R1", [] { return withWeapon("amos", 1); }, W, "onamos1chip",
                    "Strong-Willed1: Normal and Charged Attack DMG + 12%"},
        CaptionCase{"amos R1 flight", [] { return withWeapon("amos", 1); }, W, "onamos2chip",
                    "Strong-Willed2: 8% every 0.1s the arrow is in the air for up to 5 times."},
        CaptionCase{"amos R5", [] { return withWeapon("amos", 5); }, W, "onamos1chip",
                    "Strong-Willed1: Normal and Charged Attack DMG + 24%"},
        CaptionCase{"amos R5 flight", [] { return withWeapon("amos", 5); }, W, "onamos2chip",
                    "Strong-Willed2: 16% every 0.1s the arrow is in the air for up to 5 times."},
        CaptionCase{"harp R1", [] { return withWeapon("skywardharp", 1); }, W, "onskywardharp2chip",
                    "Echoing Ballad2: 60% chance get a 125% Physical ATK AoE DMG every 4.0s"},
        CaptionCase{"harp R5", [] { return withWeapon("skywardharp", 5); }, W, "onskywardharp2chip",
                    "Echoing Ballad2: 100% chance get a 125% Physical ATK AoE DMG every 2.0s"},
        CaptionCase{"jade cutter R1", [] { return withWeapon("jadecutter", 1); }, W, "onjadecutterchip",
                    "Protector's Virtue: HP +20% & ATK + 1.2% of Max HP"},
        CaptionCase{"jade cutter R3", [] { return withWeapon("jadecutter", 3); }, W, "onjadecutterchip",
                    "Protector's Virtue: HP +30% & ATK + 1.8% of Max HP"},
        CaptionCase{"jade cutter R5", [] { return withWeapon("jadecutter", 5); }, W, "onjadecutterchip",
                    "Protector's Virtue: HP +40% & ATK + 2.4% of Max HP"},
        CaptionCase{"seal 1", [] { return seals(1); }, W, "onthunderingpulse2chip",
                    "Rule-by-thunder2: Normal ATK DMG +12% Thunder Seal stack lv1"},
        CaptionCase{"seal 2", [] { return seals(2); }, W, "onthunderingpulse2chip",
                    "Rule-by-thunder2: Normal ATK DMG +24% Thunder Seal stack lv2"},
        CaptionCase{"seal 3", [] { return seals(3); }, W, "onthunderingpulse2chip",
                    "Rule-by-thunder2: Normal ATK DMG +40% Thunder Seal stack lv3"},
        CaptionCase{"engulfing ER 200", [] { return engulfing(200); }, W, "onengulfing1chip",
                    "Timeless Dream-Eternal Stove1: ATK+28.0% (MAX 80%)"},
        CaptionCase{"engulfing ER 400", [] { return engulfing(400); }, W, "onengulfing1chip",
                    "Timeless Dream-Eternal Stove1: ATK+80.0% (MAX 80%)"},
        CaptionCase{"engulfing ER NaN", [] { return engulfing(std::numeric_limits<Real>::quiet_NaN()); }, W,
                    "onengulfing1chip", "Timeless Dream-Eternal Stove1: ATK+80.0% (MAX 80%)"},
        CaptionCase{"polar 4", [] { return polar(4); }, W, "onpolarstaratkchip", "ATK+48%"},
        CaptionCase{"polar 1", [] { return polar(1); }, W, "onpolarstaratkchip", "ATK+10.0%"},
        CaptionCase{"polar 0", [] { return polar(0); }, W, "onpolarstaratkchip", "ATK+0.0%"},
        CaptionCase{"widsith R1", [] { return withWeapon("widsith", 1); }, W, "onwidsithemchoice",
                    "EM + 240"},
        CaptionCase{"redhorn",
                    [] {
                      // DEF of 2000 makes the caption's share read 800.0, which is the 40% of 2000
                      // the same caption states.
                      MyHomePageState s = withWeapon("redhorn", 1);
                      s.alldef = 2000;
                      return s;
                    },
                    W, "onredhorn2chip",
                    "Gokadaiou Otogibanashi:Normal and Charged Attack DMG +40% of DEF(800.0)"},
        CaptionCase{"witch one slot", [] { return withSets("witch", "blizzard"); }, A, "witch2On",
                    "2 set: Pyro Damage +15% "},
        CaptionCase{"witch 0 stacks",
                    [] { return sets("witch", "witch", [](auto& s) { s.witchstack = 0; }); }, A, "witch2On",
                    "2 set: Pyro Damage +15.0% "},
        CaptionCase{"witch 3 stacks",
                    [] { return sets("witch", "witch", [](auto& s) { s.witchstack = 3; }); }, A, "witch2On",
                    "2 set: Pyro Damage +37.5% "},
        CaptionCase{"pale 2 stacks", [] { return sets("pale", "pale", [](auto& s) { s.palestack = 2; }); }, A,
                    "pale2On", "2 set: Physical Damage +50% "},
        CaptionCase{"pale 2 stacks 4set",
                    [] { return sets("pale", "pale", [](auto& s) { s.palestack = 2; }); }, A, "pale4On",
                    "4 set: ATK + 18% "},
        CaptionCase{"pale 1 stack", [] { return sets("pale", "pale", [](auto& s) { s.palestack = 1; }); }, A,
                    "pale2On", "2 set: Physical Damage +25% "},
        CaptionCase{"pale 0 stacks 4set",
                    [] { return sets("pale", "pale", [](auto& s) { s.palestack = 0; }); }, A, "pale4On",
                    "4 set: ATK + 0% "},
        CaptionCase{"tsuba ER 200", [] { return sets("tsuba", "tsuba", [](auto& s) { s.allER = 200; }); }, A,
                    "tsuba4On", "4 set: Elemental Burst Damage + 50% "},
        CaptionCase{"tsuba ER 320", [] { return sets("tsuba", "tsuba", [](auto& s) { s.allER = 320; }); }, A,
                    "tsuba4On", "4 set: Elemental Burst Damage + 75% "},
        CaptionCase{"husk 4 stacks", [] { return sets("husk", "husk", [](auto& s) { s.huskstack = 4; }); }, A,
                    "husk4On", "4 set: DEF + 24% & Geo Damage +24%"},
        CaptionCase{"raiden ER 100",
                    [] {
                      // Only the character and ER are set; the chip is found by the field
                      // resolvestack and must read a stack of 0.
                      MyHomePageState s;
                      s.currentcharacter = "raiden";
                      s.allER = 100;
                      return s;
                    },
                    OptionTile::Character, "resolvestack", "Resolve Stack: 0"}),
    [](const auto& info) { return testsupport::gtestName(info.param.what); });

// With allER at 100 the Electro bonus reads 0.0%, and the restoration values are printed with one
// decimal, so 2 shows as "2.0%" beside the 1.6.
TEST(OptionTiles, RaidenChipReadsTheElectroBonusFromEnergyRecharge) {
  MyHomePageState s;
  s.currentcharacter = "raiden";
  s.allER = 100;
  s.musouisshinenergyrestorationpercent = 2;
  s.musouisshinenergyrestorationvalue = 1.6;
  const auto tile = optionTile(s, OptionTile::Character);
  // Index 2 relies on the order of Raiden's character tile; if controls are added before it, this
  // picks another control.
  const OptionControl& chip = tile[2];
  EXPECT_EQ(plainText(chip.caption),
            "Enlightened One:Musou Isshin Energy restoration +2.0%(1.6) & Electro DMG +0.0%");
  // The chip shows as selected although it has no handler, so a tap cannot change it.
  EXPECT_TRUE(chip.selected);
  EXPECT_TRUE(chip.handler.empty());  // a tap does nothing at all
}

// With zhonglieOn set, every control on any tile that shows that field must be selected, and
// exactly three such controls must exist across the five tiles.
TEST(OptionTiles, SharedFlagsShowTheSameStateOnEveryChip) {
  MyHomePageState s;
  s.currentcharacter = "zhongli";
  s.zhonglieOn = true;
  int shown = 0;
  for (OptionTile tile : kAllTiles) {
    for (const OptionControl& c : optionTile(s, tile)) {
      if (c.field != "zhonglieOn") continue;
      EXPECT_TRUE(c.selected) << c.handler;
      ++shown;
    }
  }
  EXPECT_EQ(shown, 3);
}

// The lambda captures s by reference and rebuilds the tile on each call, so each check reads the
// state as changed by the lines just before it.
TEST(OptionTiles, SlidersFollowTheConstellationRanges) {
  MyHomePageState s;
  s.currentcharacter = "yae";
  auto slider = [&](const char* handler) { return *find(optionTile(s, OptionTile::Character), handler); };
  // Without constellation 2 yae's slider runs from 1 to 3; setting yaec2On moves both ends up by
  // one, to 2 and 4.
  EXPECT_EQ(slider("onsesshousakuraslider").lo, 1);
  EXPECT_EQ(slider("onsesshousakuraslider").hi, 3);
  s.yaec2On = true;
  EXPECT_EQ(slider("onsesshousakuraslider").lo, 2);
  EXPECT_EQ(slider("onsesshousakuraslider").hi, 4);
  s.currentcharacter = "ayato";
  // Ayato's slider has 4 divisions until ayatoc2On raises its top to 5 and its divisions to 5.
  EXPECT_EQ(slider("onnamisenslider").divisions, 4);
  s.ayatoc2On = true;
  EXPECT_EQ(slider("onnamisenslider").hi, 5);
  EXPECT_EQ(slider("onnamisenslider").divisions, 5);
  s.currentcharacter = "eula";
  EXPECT_EQ(slider("ongrimheartslider").divisions, 30);
}

// Each character's talent chips and sliders carry their own colours; choice chips and the
// other characters' constellation chips keep the toolkit's.
TEST(OptionTiles, CharacterControlsCarryTheirColours) {
  // One expected colour pair per control; a value of none, which is 0, means the control keeps the
  // toolkit's colour instead of one of its own.
  struct Row {
    const char* character;
    const char* handler;
    std::uint32_t selected, idle;
  };
  constexpr std::uint32_t none = 0;
  const Row rows[] = {
      {"ganyu", "onundividedheartchip", 0xFFFFC107, 0xFFFFE082},
      {"ganyu", "onganyuc1chip", none, none},
      {"yoimiya", "ontricksslider", 0xFFF44336, 0xFFEF9A9A},
      {"raiden", "onresolveslider", 0xFF9C27B0, 0xFFCE93D8},
      {"hutao", "onsanguinerougechip", 0xFFFFC107, 0xFFFFE082},
      {"hutao", "onparamitachip", 0xFFF44336, 0xFFEF9A9A},
      {"eula", "ongrimheart2chip", 0xFFFFC107, 0xFFFFE082},
      {"eula", "onglacialslider", 0xFF2196F3, 0xFF90CAF9},
      {"itto", "onroyaldescentchip", none, none},
      {"xiao", "onbaneofallevilchip", 0xFF4CAF50, none},
      {"xiao", "onconqueror25", none, none},
      {"zhongli", "onresonantwavesslider", 0xFFFFC107, 0xFFFFE082},
      {"yae", "onsesshousakuraslider", 0xFF9C27B0, 0xFFBA68C8},
      {"yae", "onyaec6chip", 0xFFBA68C8, none},
      {"ayato", "onsuiyuuchip", 0xFF64B5F6, none},
      {"ayato", "onayatoc2chip", 0xFF64B5F6, none},
  };
  // Each row gets a fresh state holding only the character, so no flag set for an earlier row can
  // change a later row's colours.
  for (const Row& row : rows) {
    MyHomePageState s;
    s.currentcharacter = row.character;
    const auto tile = optionTile(s, OptionTile::Character);
    const OptionControl* c = find(tile, row.handler);
    ASSERT_NE(c, nullptr) << row.handler;
    EXPECT_EQ(c->selectedColour, row.selected) << row.handler;
    EXPECT_EQ(c->idleColour, row.idle) << row.handler;
  }
  // The first display chip on Raiden's tile must carry one and the same colour whether selected or
  // idle.
  MyHomePageState raiden;
  raiden.currentcharacter = "raiden";
  const auto tile = optionTile(raiden, OptionTile::Character);
  const auto chip = std::find_if(tile.begin(), tile.end(),
                                 [](const OptionControl& c) { return c.kind == OptionKind::Display; });
  ASSERT_NE(chip, tile.end());
  EXPECT_EQ(chip->selectedColour, 0xFFCE93D8u);
  EXPECT_EQ(chip->idleColour, 0xFFCE93D8u);
}

// A flag of another character, undividedheartOn, left on in the state must not bring that
// character's chip onto Hu Tao's tile.
TEST(OptionTiles, OnlyTheCurrentCharactersBlocksShow) {
  MyHomePageState s;
  s.currentcharacter = "hutao";
  s.undividedheartOn = true;
  const auto hutao = optionTile(s, OptionTile::Character);
  EXPECT_EQ(find(hutao, "onundividedheartchip"), nullptr);
  ASSERT_NE(find(hutao, "onparamitachip"), nullptr);
  // Switching to ganyu without touching the flag shows the chip selected, so the flag stays in the
  // state while another character is current.
  s.currentcharacter = "ganyu";
  EXPECT_TRUE(find(optionTile(s, OptionTile::Character), "onundividedheartchip")->selected);
}

// Both weapons give a tile of two controls only, a heading reading "Weapon bonus" and the break
// after it.
TEST(OptionTiles, WeaponWithoutPassiveShowsTheHeadingAlone) {
  for (const char* weapon : {"favoniuslance", "polearm"}) {
    const auto tile = optionTile(withWeapon(weapon, 1), OptionTile::Weapon);
    ASSERT_EQ(tile.size(), 2u) << weapon;  // heading and the break after it
    EXPECT_EQ(plainText(tile[0].caption), "Weapon bonus");
  }
}

// Kagura's stack row is a plain choice with stack 3 selected from the start, while serpent's and
// widsith's rows are clearing choices that a second tap can empty.
TEST(OptionTiles, ChoiceRowsClearOrNotAsTheirWeaponSays) {
  const auto kagura = optionTile(withWeapon("kagura", 1), OptionTile::Weapon);
  EXPECT_EQ(find(kagura, "onkagurastack3")->kind, OptionKind::Choice);
  EXPECT_TRUE(find(kagura, "onkagurastack3")->selected);
  const auto serpent = optionTile(withWeapon("serpent", 1), OptionTile::Weapon);
  EXPECT_EQ(find(serpent, "onserpentstack5")->kind, OptionKind::ClearingChoice);
  const auto widsith = optionTile(withWeapon("widsith", 1), OptionTile::Weapon);
  EXPECT_EQ(find(widsith, "onwidsithatkchoice")->kind, OptionKind::ClearingChoice);
  // On a fresh widsith pick the ATK choice is the selected one and the DMG choice is not.
  EXPECT_TRUE(find(widsith, "onwidsithatkchoice")->selected);
  EXPECT_FALSE(find(widsith, "onwidsithdmgchoice")->selected);
}

// With gladiator on both slots and a bow user current, the 4-set chip is display-only: found by
// its field, selected, and with no handler.
TEST(OptionTiles, GladiatorChipsAreDisplayOnlyForBowsAndCatalysts) {
  MyHomePageState s = withSets("gladiator", "gladiator");
  s.currentcharacter = "ganyu";  // a bow
  const auto bow = optionTile(s, OptionTile::Artifact);
  const OptionControl* four = find(bow, "gladiator4On");
  ASSERT_NE(four, nullptr);
  EXPECT_EQ(four->kind, OptionKind::Display);
  EXPECT_TRUE(four->selected);
  EXPECT_TRUE(four->handler.empty());
  // With a sword user current, the same 4-set row has handler ongladiator4chip and is a toggle.
  s.currentcharacter = "ayaka";  // a sword
  EXPECT_EQ(find(optionTile(s, OptionTile::Artifact), "ongladiator4chip")->kind, OptionKind::Toggle);
}

// The Raiden support chip shows on Usual Buffs for other characters but is dropped while Raiden is
// the current character.
TEST(OptionTiles, RaidenSupportRowIsHiddenWhileRaidenIsShown) {
  MyHomePageState s;
  s.raideneOn = true;
  const auto others = optionTile(s, OptionTile::UsualBuffs);
  ASSERT_NE(find(others, "onraidenechip"), nullptr);
  s.currentcharacter = "raiden";
  const auto raiden = optionTile(s, OptionTile::UsualBuffs);
  EXPECT_EQ(find(raiden, "onraidenechip"), nullptr);
  // Exactly two controls go, the chip and its drop-down, so the tile is two shorter and the breaks
  // around them remain.
  EXPECT_EQ(raiden.size() + 2, others.size());  // chip and drop-down; both gaps stay
  const auto mona = std::find_if(raiden.begin(), raiden.end(),
                                 [](const OptionControl& c) { return c.handler == "onmonaqlvdropdown"; });
  // Both breaks after Mona's drop-down remain, so the goroue chip sits three places after it.
  ASSERT_LT(mona + 3, raiden.end());
  EXPECT_EQ(mona[1].kind, OptionKind::Break);
  EXPECT_EQ(mona[2].kind, OptionKind::Break);
  EXPECT_EQ(mona[3].handler, "ongoroue1chip");
}

// Four runs of two chip-and-field pairs, the right pair in a box 280 wide; the first three
// runs stand centred.
TEST(OptionTiles, ManualAdjustsAreFourRunsOfTwoPairs) {
  // Twenty controls are expected: four runs of five, each run being four controls followed by a
  // break.
  const auto tile = optionTile(MyHomePageState{}, OptionTile::ManualAdjusts);
  const std::vector<std::vector<std::string>> runs{
      {"onmanualatkchip", "onmanualatkinput", "onmanualcrpercentchip", "onmanualcrpercentinput"},
      {"onmanualatkpercentchip", "onmanualatkpercentinput", "onmanualcdpercentchip",
       "onmanualcdpercentinput"},
      {"onmanualemchip", "onmanualeminput", "onmanualdmgpercentchip", "onmanualdmgpercentinput"},
      {"onmanualresdebuffchip", "onmanualresdebuffinput", "onmanualbasicatkchip", "onmanualbasicatkinput"}};
  // Stopping here if the size differs keeps the indexing below inside the tile.
  ASSERT_EQ(tile.size(), runs.size() * 5);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    for (std::size_t i = 0; i < 4; ++i) {
      // For example, run 1 at place 2 is index 7, the chip onmanualcdpercentchip, which is the one
      // control in that run whose box is 280.
      const OptionControl& c = tile[r * 5 + i];
      EXPECT_EQ(c.handler, runs[r][i]);
      // Even places hold the chips (toggles) and odd places the digit fields, so each chip sits
      // just before its own field.
      EXPECT_EQ(c.kind, i % 2 == 0 ? OptionKind::Toggle : OptionKind::DigitField) << c.handler;
      EXPECT_EQ(c.box, i == 2 ? 280 : 0) << c.handler;
      EXPECT_EQ(c.centred, r < 3) << c.handler;
    }
    EXPECT_EQ(tile[r * 5 + 4].kind, OptionKind::Break);
  }
}

// A stored text of "5000" must be shown whole, even though the field's maxLength is 3.
TEST(OptionTiles, DigitFieldsShowTheStoredTextInFull) {
  MyHomePageState s;
  s.bennetbasicatkcontroller = "5000";
  const OptionControl* field = find(optionTile(s, OptionTile::UsualBuffs), "onbennetbasicatkinput");
  EXPECT_EQ(field->text, "5000");
  EXPECT_EQ(field->maxLength, 3);
}

// Every piece that the page looks up, for every character, weapon and set pair, has an
// entry in each language file.
TEST(OptionTiles, EveryLookedUpPieceIsInTheLanguageFiles) {
  // Every piece of caption or tooltip text marked translate is collected, as a set so a key shared
  // by several controls is checked only once.
  std::set<std::string> keys;
  auto collect = [&](const MyHomePageState& s) {
    for (OptionTile tile : kAllTiles) {
      for (const OptionControl& c : optionTile(s, tile)) {
        for (const Caption* caption : {&c.caption, &c.tooltip})
          for (const CaptionPiece& p : *caption)
            if (p.translate) keys.insert(p.text);
      }
    }
  };
  // Eleven characters, each with every weapon its picker offers, and with every set on both slots.
  for (const char* character :
       {"ganyu", "yoimiya", "ayaka", "raiden", "hutao", "eula", "itto", "xiao", "zhongli", "yae", "ayato"}) {
    MyHomePageState s;
    s.currentcharacter = character;
    for (const PickerOption& w : weaponPickerOptions(s)) {
      // Each weapon and set is applied to a copy, so each starts from the state holding only the
      // character.
      MyHomePageState held = s;
      weaponstatcontrol(held, w.key);
      collect(held);
    }
    for (const PickerOption& set : setPickerOptions()) {
      MyHomePageState held = s;
      artifactstatcontrol(held, "A", set.key);
      artifactstatcontrol(held, "B", set.key);
      collect(held);
    }
  }
  // Each language file must hold every collected key at its top level; the path is taken relative
  // to QM_TEST_DATA_DIR, and a file that will not open fails the test at once.
  for (const char* file : {"en.json", "zh-Hans.json", "ja-JP.json"}) {
    std::ifstream in(std::string(QM_TEST_DATA_DIR) + "/../../assets/langs/" + file);
    ASSERT_TRUE(in) << file;
    const nlohmann::json table = nlohmann::json::parse(in);
    for (const std::string& key : keys) EXPECT_TRUE(table.contains(key)) << file << ": " << key;
  }
}

}  // namespace
}  // namespace qm
