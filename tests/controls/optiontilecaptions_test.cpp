// The amounts the option tiles state against what the page adds for the same switch: a
// stat-box entry or a weapon's damage block shows a number that a caption of its switch
// states, and each switch on its own states what its own rows add, on every tile the page
// can show, at refinements 1 and 5.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "controls/handlers.h"
#include "controls/optiontiles.h"
#include "controls/pickers.h"
#include "damage/bonusterms.h"
#include "damage/damagepanelrows.h"
#include "damage/damagepanels.h"
#include "damage/pass.h"
#include "damage/statpanelrows.h"
#include "state/numberform.h"
#include "state/registry.h"
#include "state/sets.h"

namespace qm {
namespace {

using S = MyHomePageState;

// Every number written in the text ("Pyro DMG +33%" holds 33, "0.1s" holds 0.1).
void numbersIn(std::string_view text, std::vector<double>& out) {
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
    if (ec == std::errc()) out.push_back(v);
    i = static_cast<std::size_t>(end - text.data()) + (ec == std::errc() ? 0 : 1);
  }
}

// The page as it stands: its five tiles and what a tile's switches are named by.
struct Page {
  S s;
  std::vector<OptionControl> tiles[kOptionTileCount];

  explicit Page(const S& state) : s(state) {
    for (int t = 0; t < kOptionTileCount; ++t) tiles[t] = optionTile(s, static_cast<OptionTile>(t));
  }

  // The numbers the captions of a switch state: the controls that show the field of that
  // name, and, for a row named after the weapon (its key or a flag that starts with it),
  // every control of the weapon tile, with each per-stack amount times the stack chosen
  // there (and twice that while a chip that raises the effect by 100% is on). Empty where
  // no such caption states a number.
  std::vector<double> statedFor(std::string_view name) const {
    const bool weaponRow = !s.weapon.empty() && name.starts_with(s.weapon);
    std::vector<double> numbers, stacks;
    double raised = 1;
    for (int t = 0; t < kOptionTileCount; ++t)
      for (const OptionControl& c : tiles[t]) {
        const bool onWeaponTile = weaponRow && t == static_cast<int>(OptionTile::Weapon);
        if (!onWeaponTile && (c.field.empty() || c.field != name)) continue;
        std::vector<double> own;
        for (const CaptionPiece& p : c.caption) numbersIn(p.text, own);
        const bool chosenStack =
            (c.kind == OptionKind::Choice || c.kind == OptionKind::ClearingChoice) && c.selected;
        (chosenStack ? stacks : numbers)
            .insert((chosenStack ? stacks : numbers).end(), own.begin(), own.end());
        if (onWeaponTile && c.kind == OptionKind::Toggle && c.selected && own == std::vector<double>{100})
          raised = 2;
      }
    const std::size_t perStack = numbers.size();
    for (double k : stacks)
      for (std::size_t i = 0; i < perStack; ++i) numbers.push_back(numbers[i] * k * raised);
    return numbers;
  }
};

// Whether a caption states the amount: as shown to one decimal or in whole digits. A
// caption writes a sign apart from the number ("Charged ATK DMG - 10%").
bool states(const std::vector<double>& numbers, double amount) {
  amount = std::fabs(amount);
  for (double n : numbers)
    if (std::fabs(n - amount) <= 0.05 + 1e-9 || n == std::round(amount)) return true;
  return false;
}

// The percentage an entry shows: in parentheses after its caption where it has them
// ("%(40.0)"); otherwise its amount, unless the amount is a share of ATK, HP or DEF in points.
bool entryPercent(const PanelSection& section, const LegendEntry& e, double& percent) {
  const std::string caption = entryCaption(e);
  const auto open = caption.rfind('(');
  if (open != std::string::npos) {
    const char* first = caption.data() + open + 1;
    return std::from_chars(first, caption.data() + caption.size(), percent).ec == std::errc();
  }
  if (section.key == "ATK" || section.key == "HP" || section.key == "DEF") return false;
  percent = e.amount;
  return true;
}

// The character's, the weapon's and the pieces' own parts of a total, which no switch adds.
bool isBase(const LegendEntry& e) {
  for (std::string_view base :
       {"level", "character", "weapon", "baseER", "baseEM", "a1", "a2", "a3", "a4", "a5"})
    if (e.key == base) return true;
  return false;
}

// The names of the rows that add exactly what the entry shows (the boxes show a total's
// rows under the total, which is not always the sum the rows make).
std::vector<std::string_view> termsOf(const S& s, const LegendEntry& e) {
  std::vector<std::string_view> names;
  for (int t = 0; t < kBonusTargetCount; ++t) {
    const auto target = static_cast<BonusTarget>(t);
    forEachTerm(s, target, [&](const TermValue& v) {
      if (v.applies && v.amount == e.amount) names.push_back(v.name);
    });
  }
  return names;
}

// The name of the flag field a block's condition reads; empty for none.
std::string_view flagName(bool S::*flag) {
  if (flag)
    for (const FieldInfo& f : allFields())
      if (f.kind == FieldKind::Bool && f.boolField == flag) return f.name;
  return {};
}

int checked = 0;

void expectCaptionsStateTheAmounts(const S& state, const std::string& where) {
  // Every switch of every tile on, so that its rows show.
  S on = state;
  for (int t = 0; t < kOptionTileCount; ++t)
    for (const OptionControl& c : optionTile(on, static_cast<OptionTile>(t)))
      if (c.kind == OptionKind::Toggle) applyHandler(on, c.handler, true);
  rebuild(on, on.characterinfo->find(on.currentcharacter)->color);
  const Page page(on);

  for (StatPanelId id :
       {StatPanelId::Basic, StatPanelId::Crit, StatPanelId::Damageplus, StatPanelId::Reaction}) {
    const StatPanelRows rows = statPanelRows(on, id);
    for (std::size_t i = 0; i < rows.sections.size(); ++i) {
      const PanelSection& section = rows.sections[i];
      for (const LegendEntry& e : section.entries) {
        double percent = 0;
        if (!e.shown || isBase(e) || !entryPercent(section, e, percent)) continue;
        std::vector<double> stated;
        for (std::string_view name : termsOf(on, e)) {
          const std::vector<double> more = page.statedFor(name);
          stated.insert(stated.end(), more.begin(), more.end());
        }
        if (stated.empty()) continue;
        ++checked;
        EXPECT_TRUE(states(stated, percent))
            << where << ": " << rows.title << " / " << entryCaption(e) << " shows " << percent
            << ", which no caption of its switch states";
      }
    }
  }

  const auto weaponRows = panelrows::weaponRows();
  for (const PanelLine& line :
       damagePanelLines(on, DamagePanel::Normal, [](std::string_view k) { return std::string(k); })) {
    if (!line.key.starts_with("normal/weapon/")) continue;
    const std::size_t row = std::stoul(line.key.substr(std::string_view("normal/weapon/").size()));
    const std::vector<double> stated = page.statedFor(flagName(weaponRows[row].when.flag));
    if (stated.empty()) continue;
    std::vector<double> inTitle;
    numbersIn(line.title.substr(line.title.rfind('(')), inTitle);
    ASSERT_EQ(inTitle.size(), 1u) << where << ": " << line.title;
    ++checked;
    EXPECT_TRUE(states(stated, inTitle.front()))
        << where << ": " << line.title << ", which no caption states";
  }
}

// Calls f with every state whose tiles the tests read, after a rebuild, with the theme id
// that keeps its character: each character with each weapon its picker offers at
// refinements 1 and 5, and every pair of sets with a bow user and a sword user (the
// gladiator chips switch only for melee weapons).
void forEveryScene(const std::function<void(const S&, Int, const std::string&)>& f) {
  for (const auto& [key, record] : *S{}.characterinfo) {
    S s;
    rebuild(s, record.color);
    for (const PickerOption& weapon : weaponPickerOptions(s))
      for (Int ref : {1, 5}) {
        S w = s;
        pickWeapon(w, weapon.key);
        w.weaponref = ref;
        rebuild(w, record.color);
        f(w, record.color, key + " with " + std::string(weapon.key) + " R" + std::to_string(ref));
      }
  }
  const auto sets = setPickerOptions();
  for (const char* character : {"ganyu", "ayaka"}) {
    const Int theme = S{}.characterinfo->find(character)->color;
    for (std::size_t a = 0; a < sets.size(); ++a)
      for (std::size_t b = a; b < sets.size(); ++b) {
        S s;
        rebuild(s, theme);
        artifactstatcontrol(s, "A", sets[a].key);
        artifactstatcontrol(s, "B", sets[b].key);
        rebuild(s, theme);
        f(s, theme,
          std::string(character) + " with sets " + std::string(sets[a].key) + " and " +
              std::string(sets[b].key));
      }
  }
}

TEST(OptionTileCaptions, EveryStatedAmountIsTheAmountItsRowShows) {
  forEveryScene([](const S& s, Int, const std::string& where) { expectCaptionsStateTheAmounts(s, where); });
  EXPECT_GT(checked, 1000);
}

// The amounts a caption states: numbers with a sign before them ("+ 25%", "- 10%", "+80")
// or a percent sign after them ("by 35% of"); not the numbers in a name ("Constellation2",
// "2 Pyro", "Gorou(skill:3 geo)", "(R5)", "lv3").
std::vector<double> amountsIn(std::string_view text) {
  std::vector<double> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (!digit || (i > 0 && ((text[i - 1] >= '0' && text[i - 1] <= '9') || text[i - 1] == '.'))) continue;
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
    if (ec != std::errc()) continue;
    const std::size_t after = static_cast<std::size_t>(end - text.data());
    std::size_t before = i;
    while (before > 0 && text[before - 1] == ' ') --before;
    const bool signed_ = before > 0 && (text[before - 1] == '+' || text[before - 1] == '-');
    if (signed_ || (after < text.size() && text[after] == '%')) out.push_back(v);
  }
  return out;
}

// What a row adds in the unit its caption states it in: on the ATK, HP and DEF totals the
// percentage of the base the row takes a share of (its amount on a base of 100), elsewhere
// the amount itself. Nothing for a row of flat points on those totals, which no caption
// states as a percentage.
std::optional<Real> amountAsStated(const S& s, BonusTarget target, std::string_view name) {
  if (target != BonusTarget::kATK && target != BonusTarget::kHP && target != BonusTarget::kDEF)
    return termAmount(s, target, name);
  auto onBase = [&](Int base) {
    S b = s;
    b.basicatk = b.lvlhp = b.lvldef = base;
    b.allHP = b.alldef = static_cast<Real>(base);
    return termAmount(b, target, name);
  };
  const Real share = onBase(100);
  if (std::fabs(onBase(200) - 2 * share) > 1e-9 * std::max(1.0, std::fabs(share))) return std::nullopt;
  return share;
}

std::string listed(const std::vector<double>& numbers) {
  std::string out;
  for (double n : numbers) out += (out.empty() ? "" : ", ") + formatReal(n);
  return out.empty() ? "nothing" : out;
}

// Each switch of each tile on its own, every other switch of the page off: every row of
// the bonus tables named by the switch's field that adds something is stated by a caption
// of a chip showing that same field, in the unit the caption uses. Another row's amount
// in the caption does not count, however equal.
TEST(OptionTileCaptions, EachSwitchAloneStatesWhatItsOwnRowsAdd) {
  int switches = 0, rows = 0;
  forEveryScene([&](const S& scene, Int themeId, const std::string& where) {
    std::vector<OptionControl> toggles;
    for (int t = 0; t < kOptionTileCount; ++t)
      for (const OptionControl& c : optionTile(scene, static_cast<OptionTile>(t)))
        if (c.kind == OptionKind::Toggle) toggles.push_back(c);
    S off = scene;
    for (const OptionControl& c : toggles) applyHandler(off, c.handler, false);

    for (const OptionControl& toggle : toggles) {
      S s = off;
      applyHandler(s, toggle.handler, true);
      rebuild(s, themeId);
      std::vector<double> stated;
      for (int t = 0; t < kOptionTileCount; ++t)
        for (const OptionControl& c : optionTile(s, static_cast<OptionTile>(t)))
          if ((c.kind == OptionKind::Toggle || c.kind == OptionKind::Display) && c.field == toggle.field) {
            const std::vector<double> own = amountsIn(plainText(c.caption));
            stated.insert(stated.end(), own.begin(), own.end());
          }
      if (stated.empty()) continue;  // "Bennet(burst)": the caption names the buff only
      ++switches;
      for (int t = 0; t < kBonusTargetCount; ++t) {
        const auto target = static_cast<BonusTarget>(t);
        forEachTerm(s, target, [&](const TermValue& v) {
          if (v.name != toggle.field || !v.applies) return;
          const std::optional<Real> amount = amountAsStated(s, target, v.name);
          if (!amount || *amount == 0) return;
          ++rows;
          EXPECT_TRUE(states(stated, *amount))
              << where << ": " << toggle.handler << " on its own adds " << formatReal(*amount) << " to "
              << targetField(target) << " through its row " << v.name << ", but its captions state "
              << listed(stated);
        });
      }
    }
  });
  EXPECT_GT(switches, 1000);
  EXPECT_GT(rows, 1000);
}

// A set's captions are shown by the set's own flags, not by a switch: every pair of sets in
// the two slots (one set alone shows its 2-piece bonus, the same set in both its 4-piece
// bonus too). Each flag the artifact tile shows, chip or display, states what the flag adds:
// every row of the bonus tables named by it, in the unit the caption uses, and, for a flag
// that adds to no bonus sum, each reaction percentage the pass gives otherwise with it off.
TEST(OptionTileCaptions, EverySetStatesWhatItsFlagsAdd) {
  std::set<std::string_view> bonusFields;
  for (int t = 0; t < kBonusTargetCount; ++t) bonusFields.insert(targetField(static_cast<BonusTarget>(t)));
  std::set<std::string> flags;
  int rows = 0;
  forEveryScene([&](const S& s, Int, const std::string& where) {
    std::map<std::string, std::vector<double>> stated;  // by flag
    for (const OptionControl& c : optionTile(s, OptionTile::Artifact))
      if ((c.kind == OptionKind::Toggle || c.kind == OptionKind::Display) && !c.field.empty()) {
        const std::vector<double> own = amountsIn(plainText(c.caption));
        std::vector<double>& numbers = stated[std::string(c.field)];
        numbers.insert(numbers.end(), own.begin(), own.end());
      }
    for (const auto& entry : stated) {
      // Named references, not a structured binding: the lambdas below use them, and Clang 14
      // cannot capture a binding.
      const std::string& flag = entry.first;
      const std::vector<double>& numbers = entry.second;
      if (numbers.empty()) continue;
      flags.insert(flag);
      auto expectStated = [&](Real amount, std::string_view what) {
        ++rows;
        EXPECT_TRUE(states(numbers, amount))
            << where << ": " << flag << " adds " << formatReal(amount) << " to " << what
            << ", but its captions state " << listed(numbers);
      };
      bool addsToASum = false;
      for (int t = 0; t < kBonusTargetCount; ++t) {
        const auto target = static_cast<BonusTarget>(t);
        forEachTerm(s, target, [&](const TermValue& v) {
          if (v.name != flag || !v.applies) return;
          addsToASum = true;
          const std::optional<Real> amount = amountAsStated(s, target, v.name);
          if (amount && *amount != 0) expectStated(*amount, targetField(target));
        });
      }
      if (addsToASum) continue;
      S on = s, off = s;
      const FieldInfo* field = findField(flag);
      ASSERT_NE(field, nullptr) << flag;
      off.*field->boolField = false;
      recalculate(on);
      recalculate(off);
      for (const FieldInfo& f : allFields()) {
        if (f.kind != FieldKind::Real || !f.name.ends_with("DMGpercent") || bonusFields.contains(f.name))
          continue;
        const Real added = on.*f.realField - off.*f.realField;
        if (added != 0) expectStated(added, f.name);
      }
    }
  });
  // Every set flag whose caption states an amount, on the 2-piece and the 4-piece side.
  EXPECT_GT(flags.size(), 30u);
  EXPECT_GT(rows, 1000);
}

}  // namespace
}  // namespace qm
