// The option tiles against the handler table, on every tile the page can show: each
// character with each weapon its picker offers, and every pair of sets. Every control
// calls a handler of the table, and that handler writes exactly what the control shows.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "controls/handlers.h"
#include "controls/optiontiles.h"
#include "controls/pickers.h"
#include "damage/pass.h"
#include "state/registry.h"
#include "state/sets.h"
#include "state/weapons.h"

namespace qm {
namespace {

using S = MyHomePageState;

// Calls f with every tile the page can show, each once, on the state after a rebuild: the
// character and weapon tiles of each character with each weapon its picker offers, the two
// buff tiles of each character, and the artifact tile of every pair of sets.
void forEveryTile(const std::function<void(const S&, OptionTile, const std::string&)>& f) {
  for (const auto& [key, record] : *S{}.characterinfo) {
    S s;
    s.currentcharacter = key;
    rebuild(s, record.color);
    f(s, OptionTile::UsualBuffs, key);
    f(s, OptionTile::ManualAdjusts, key);
    for (const PickerOption& weapon : weaponPickerOptions(s)) {
      pickWeapon(s, weapon.key);
      rebuild(s, record.color);
      f(s, OptionTile::Character, key + " with " + std::string(weapon.key));
      f(s, OptionTile::Weapon, key + " with " + std::string(weapon.key));
    }
  }
  const auto sets = setPickerOptions();
  for (std::size_t a = 0; a < sets.size(); ++a)
    for (std::size_t b = a; b < sets.size(); ++b) {
      S s;
      artifactstatcontrol(s, "A", sets[a].key);
      artifactstatcontrol(s, "B", sets[b].key);
      rebuild(s, 0);
      f(s, OptionTile::Artifact, "sets " + std::string(sets[a].key) + " and " + std::string(sets[b].key));
    }
}

TEST(OptionTiles, EveryControlCallsAHandlerOfTheTable) {
  int checked = 0;
  std::set<std::string> missing;
  forEveryTile([&](const S& s, OptionTile tile, const std::string&) {
    for (const OptionControl& c : optionTile(s, tile))
      if (!c.handler.empty()) {
        ++checked;
        if (!findHandler(c.handler)) missing.insert(c.handler);
      }
  });
  EXPECT_GT(checked, 500);
  EXPECT_TRUE(missing.empty()) << [&] {
    std::string names;
    for (const std::string& n : missing) names += n + " ";
    return names;
  }();
}

// The fields a control's handler writes besides the one the control shows: the pairs the
// page documents (one deathmatch chip switches the other off, three Geo switches one Geo on,
// the seventh jade spear stack is its own flag, constellation 2 of yae and ayato moves the
// slider's count) and the number behind a digit field's text.
std::set<std::string> partnersOf(std::string_view field) {
  static const std::map<std::string_view, std::string> kPairs = {
      {"deathmatchOn", "deathmatch2On"},  {"deathmatch2On", "deathmatchOn"}, {"goroue3On", "goroue1On"},
      {"jadespearstack", "jadespear2On"}, {"yaec2On", "sesshousakuralv"},    {"ayatoc2On", "namisenstack"},
  };
  std::set<std::string> partners{std::string(field)};
  if (auto it = kPairs.find(field); it != kPairs.end()) partners.insert(it->second);
  constexpr std::string_view kController = "controller";
  if (field.ends_with(kController)) partners.emplace(field.substr(0, field.size() - kController.size()));
  return partners;
}

// Every field as text, in field-list order (the tables, which no handler writes, left empty).
std::vector<std::string> scalars(const S& s) {
  std::vector<std::string> texts;
  for (const FieldInfo& f : allFields()) texts.push_back(f.kind == FieldKind::Table ? "" : fieldText(s, f));
  return texts;
}

std::string shown(const S& s, std::string_view field) {
  const FieldInfo* f = findField(field);
  return f ? fieldText(s, *f) : "no field " + std::string(field);
}

// The control that calls the handler on the tile of the state.
const OptionControl* controlOf(const std::vector<OptionControl>& tile, const std::string& handler) {
  for (const OptionControl& c : tile)
    if (c.handler == handler) return &c;
  return nullptr;
}

class TileControl {
 public:
  TileControl(const S& s, OptionTile tile, const OptionControl& c, std::string where)
      : state_(s), tile_(tile), control_(c), where_(std::move(where) + ", " + c.handler) {}

  // Applies the control's handler to the state as it stands and returns the control as
  // the tile shows it afterwards; the fields written are collected.
  OptionControl apply(const HandlerValue& value) {
    const auto before = scalars(state_);
    const HandlerResult result = applyHandler(state_, control_.handler, value);
    EXPECT_FALSE(result.error) << where_ << ": " << result.error.value_or("");
    const auto now = scalars(state_);
    for (std::size_t i = 0; i < now.size(); ++i)
      if (before[i] != now[i]) written_.emplace(allFields()[i].name);
    const std::vector<OptionControl> tile = optionTile(state_, tile_);
    const OptionControl* after = controlOf(tile, control_.handler);
    EXPECT_NE(after, nullptr) << where_ << ": the control is gone after its own handler";
    return after ? *after : OptionControl{};
  }

  // Every field written is the control's own or a documented partner.
  void expectWroteOnlyItsOwn() const {
    const std::set<std::string> own = partnersOf(control_.field);
    for (const std::string& f : written_)
      EXPECT_TRUE(own.contains(f)) << where_ << " (showing " << control_.field << ") wrote " << f;
  }
  void expectWrote(bool wrote) const {
    EXPECT_EQ(written_.contains(std::string(control_.field)), wrote)
        << where_ << " shows " << control_.field << (wrote ? ", which its handler leaves" : "");
  }
  void expectWroteNothing() const {
    for (const std::string& f : written_) ADD_FAILURE() << where_ << " only shows, but wrote " << f;
  }
  const S& state() const { return state_; }
  const std::string& where() const { return where_; }

 private:
  S state_;
  OptionTile tile_;
  const OptionControl& control_;
  std::string where_;
  std::set<std::string> written_;
};

void checkControl(TileControl& t, const OptionControl& c) {
  switch (c.kind) {
    case OptionKind::Toggle: {
      const OptionControl after = t.apply(!c.selected);
      EXPECT_EQ(after.selected, !c.selected) << t.where();
      t.expectWrote(true);
      t.expectWroteOnlyItsOwn();
      break;
    }
    case OptionKind::Display:
      t.apply(!c.selected);
      t.expectWroteNothing();
      break;
    case OptionKind::Choice: {
      EXPECT_TRUE(t.apply(HandlerValue{}).selected) << t.where();
      EXPECT_TRUE(t.apply(HandlerValue{}).selected) << t.where() << ": a second tap keeps the chip";
      t.expectWrote(!c.selected);
      t.expectWroteOnlyItsOwn();
      break;
    }
    case OptionKind::ClearingChoice: {
      const bool first = t.apply(HandlerValue{}).selected;
      const bool second = t.apply(HandlerValue{}).selected;
      EXPECT_NE(first, c.selected) << t.where();
      EXPECT_NE(second, first) << t.where() << ": a second tap on the selected chip clears it";
      if (!second) {
        EXPECT_EQ(shown(t.state(), c.field), "0") << t.where();
      }
      t.expectWrote(true);
      t.expectWroteOnlyItsOwn();
      break;
    }
    case OptionKind::Slider: {
      const int at = divisionOf(c.lo, c.hi, c.divisions, c.value);
      const double value = divisionValue(c.lo, c.hi, c.divisions, at == 0 ? c.divisions : 0);
      const OptionControl after = t.apply(value);
      EXPECT_EQ(after.value, std::trunc(value)) << t.where();
      EXPECT_EQ(shown(t.state(), c.field), std::to_string(static_cast<Int>(value))) << t.where();
      t.expectWroteOnlyItsOwn();
      break;
    }
    case OptionKind::DropDown: {
      const Int value = static_cast<Int>(c.value == c.lo ? c.hi : c.lo);
      EXPECT_EQ(t.apply(value).value, static_cast<double>(value)) << t.where();
      t.expectWrote(true);
      t.expectWroteOnlyItsOwn();
      break;
    }
    case OptionKind::DigitField: {
      const std::string text = c.text == "7" ? "8" : "7";
      EXPECT_EQ(t.apply(text).text, text) << t.where();
      t.expectWrote(true);
      t.expectWroteOnlyItsOwn();
      break;
    }
    case OptionKind::Heading:
    case OptionKind::Break:
      break;
  }
}

TEST(OptionTiles, EveryControlsHandlerWritesWhatTheControlShows) {
  std::map<OptionKind, int> checked;
  forEveryTile([&](const S& s, OptionTile tile, const std::string& where) {
    const std::vector<OptionControl> controls = optionTile(s, tile);
    for (const OptionControl& c : controls) {
      if (c.handler.empty() || !findHandler(c.handler)) continue;
      TileControl control(s, tile, c, where);
      checkControl(control, c);
      ++checked[c.kind];
    }
  });
  for (OptionKind kind :
       {OptionKind::Toggle, OptionKind::Display, OptionKind::Choice, OptionKind::ClearingChoice,
        OptionKind::Slider, OptionKind::DropDown, OptionKind::DigitField})
    EXPECT_GT(checked[kind], 0) << "no control of kind " << static_cast<int>(kind);
}

}  // namespace
}  // namespace qm
