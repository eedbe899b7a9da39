/*
 * Turns the row tables into PanelLine records for one panel under the current state.
 * damagePanelLines picks the reaction list or the current character's rows, adding the weapon rows
 * to the normal panel. appendRows then checks each row's condition and fills in its title,
 * colours, three values and bar widths. Melt and Vaporize lines are worked out from the header
 * line of their tile, which must already be in the output. panelLineText flattens a line to
 * tab-separated text, and damagePanelCaptions collects every translation key the tables use.
 */
#include "damage/damagepanels.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "damage/barwidth.h"
#include "damage/damagepanelrows.h"
#include "state/numberform.h"

namespace qm {
namespace {

using namespace panelrows;

// The single colour given to all three slots of HP and shield bars.
constexpr std::uint32_t kBarColor = 0xFF212121;

// The first switch turns the three toggle hues into an element hue or Grey. The second picks three
// colours, one per value slot (nc, exp, c). Grey and any unlisted hue fall to the default set.
std::array<std::uint32_t, 3> colorsOf(Hue hue, const S& s) {
  switch (hue) {
    case Hue::Paramita:
      hue = s.paramitaOn ? Hue::Red : Hue::Grey;
      break;
    case Hue::RoyalDescent:
      hue = s.royaldescentOn ? Hue::Yellow : Hue::Grey;
      break;
    case Hue::XiaoBurst:
      hue = s.xiaoburstOn ? Hue::Green : Hue::Grey;
      break;
    default:
      break;
  }
  switch (hue) {
    case Hue::LightBlue:
      return {0xFF81D4FA, 0xFF29B6F6, 0xFF039BE5};
    case Hue::Red:
      return {0xFFEF9A9A, 0xFFEF5350, 0xFFE53935};
    case Hue::DeepRed:
      return {0xFFF44336, 0xFFD32F2F, 0xFFB71C1C};
    case Hue::Purple:
      return {0xFF9C27B0, 0xFF7B1FA2, 0xFF4A148C};
    case Hue::Yellow:
      return {0xFFFDD835, 0xFFFBC02D, 0xFFF9A825};
    case Hue::Green:
      return {0xFFA5D6A7, 0xFF66BB6A, 0xFF43A047};
    case Hue::Blue:
      return {0xFF90CAF9, 0xFF42A5F5, 0xFF1E88E5};
    default:
      return {0xFF9E9E9E, 0xFF616161, 0xFF212121};
  }
}

bool holds(const Condition& when, const S& s) {
  // A null flag imposes nothing; a set flag hides the row while that state bool is false.
  if (when.flag && !(s.*when.flag)) return false;
  // Only rows that name a weapon are compared with s.weapon; rows with no weapon pass this check.
  if (when.weapon && s.weapon != when.weapon) return false;
  return true;
}

double numberOf(const Piece& p, const S& s) {
  // A set field takes priority over compute.
  return p.field ? s.*p.field : p.compute(s);
}

// Pieces are concatenated in order. Only Caption pieces pass through translate, so numbers and
// punctuation are never translated.
std::string titleOf(const Title& title, const S& s, const Translate& translate) {
  std::string out;
  for (const Piece& p : title) {
    switch (p.form) {
      case Piece::Caption:
        out += translate(p.text);
        break;
      case Piece::Text:
        out += p.text;
        break;
      case Piece::AsReal:
        out += formatReal(numberOf(p, s));
        break;
      case Piece::OneDp:
        out += format1dp(numberOf(p, s));
        break;
      case Piece::TwoDp:
        out += format2dp(numberOf(p, s));
        break;
      case Piece::TwoDpReal:
        out += format2dpReal(numberOf(p, s));
        break;
      case Piece::PerRefinement:
        // Integer arithmetic before formatting; e.g. 15 × 3 + 65 gives 110.
        out += formatWhole(p.perRef * s.weaponref + p.base);
        break;
    }
  }
  return out;
}

// A block's texts and bar widths, from its three values.
void fillBlock(PanelLine& line, const S& s) {
  // Clearing first keeps a refill from appending twice. Each of the values gets one text and one
  // width on the damage scale.
  line.valueTexts.clear();
  line.widths.clear();
  for (double v : line.values) {
    line.valueTexts.push_back(format1dp(v));
    line.widths.push_back(barWidth(BarKind::Damage, v, s.dmgscale));
  }
}

// The hit-point and reaction bars follow no scale: value / 500 and value / 50. The
// unscaled kind draws 2 pixels per unit, and halving a divisor is exact in binary, so
// (value / 1000) x 2 is value / 500 to the last bit.
double unscaledWidth(double value, double divisor) {
  // Example: value 1000 with divisor 500 becomes 1000 / 1000 = 1 unit, drawn 2 pixels wide, which
  // equals 1000 / 500.
  return barWidth(BarKind::Percent, value / (divisor * 2.0), 0);
}

// These names start every panel key and are what damagePanelNamed matches; "" is reached only for
// a value outside the enum.
const char* panelName(DamagePanel panel) {
  switch (panel) {
    case DamagePanel::Normal:
      return "normal";
    case DamagePanel::Skill:
      return "skill";
    case DamagePanel::Burst:
      return "burst";
    case DamagePanel::Reactions:
      return "reactions";
  }
  return "";
}

void appendRows(std::vector<PanelLine>& out, std::span<const Row> rows, const std::string& keyStem,
                const S& s, const Translate& translate) {
  // Copied into line.tile, so Header and Body lines share the key of the Tile line that opened
  // them.
  std::string tileKey;
  // The shown header block of the current tile, by index: `out` may move as it grows.
  constexpr std::size_t kNone = SIZE_MAX;
  std::size_t tileHeader = kNone;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    // The index counts skipped rows too, so a row's key does not change when the conditions on
    // other rows flip.
    std::string key = keyStem + std::to_string(i);
    // Reset before the condition check, so a hidden tile still cuts off the previous tile's
    // header.
    if (row.place == Place::Tile) {
      tileKey = key;
      tileHeader = kNone;
    } else if (row.place == Place::Alone) {
      tileKey.clear();
      tileHeader = kNone;
    }
    // Skipped rows still update tile tracking (above) but add no line.
    if (!holds(row.when, s)) continue;

    PanelLine line;
    line.key = std::move(key);
    line.tile = tileKey;
    // Header rows are flagged too, but only a Tile row updates tileHeader below.
    line.tileHeader = row.place == Place::Tile || row.place == Place::Header;
    line.titleColor = row.titleColor;
    switch (row.kind) {
      case Kind::Hit:
        line.title = titleOf(row.title, s, translate);
        line.colors = colorsOf(row.hue, s);
        // Each stem names three state fields, stored in the order nc, exp, c to match the three
        // colours.
        line.values = {s.*row.stem.nc, s.*row.stem.exp, s.*row.stem.c};
        fillBlock(line, s);
        break;
      case Kind::Melt:
      case Kind::Vaporize: {
        // No shown header, for example when the tile was hidden or the row sits after an Alone
        // row, so the line is dropped.
        if (tileHeader == kNone) continue;  // the tables put these under a header only
        const bool melt = row.kind == Kind::Melt;
        const double percent = melt ? s.meltDMGpercent : s.vaporizeDMGpercent;
        line.title = translate(melt ? "Melt" : "Vaporize") + ":(" + format1dp(percent * row.factor) + "%)";
        const PanelLine& header = out[tileHeader];
        line.colors = header.colors;
        // Header 1000, factor 1.5, meltDMGpercent 120: the title shows 180, and each value becomes
        // 1000 × 1.5 × 120 / 100 = 1800.
        for (std::size_t k = 0; k < 3; ++k) line.values[k] = header.values[k] * row.factor * percent / 100.0;
        fillBlock(line, s);
        break;
      }
      case Kind::HpBar: {
        const double value = s.*row.barValue;
        line.kind = PanelLineKind::HpBar;
        line.title = titleOf(row.title, s, translate) + ":(" + formatReal(value) + ")";
        line.colors = {kBarColor, kBarColor, kBarColor};
        line.values = {value, 0.0, 0.0};
        // A single width; the second and third values stay zero and get no bar.
        line.widths = {unscaledWidth(value, 500.0)};
        break;
      }
      case Kind::Shield: {
        const double value = s.*row.barValue;
        line.kind = PanelLineKind::ShieldBar;
        line.title = titleOf(row.title, s, translate) + ":(" + format1dp(value) + ")";
        line.colors = {kBarColor, kBarColor, kBarColor};
        line.values = {value, 0.0, 0.0};
        // Unlike the HP bar, the shield bar follows dmgscale.
        line.widths = {barWidth(BarKind::Damage, value, s.dmgscale)};
        break;
      }
    }
    out.push_back(std::move(line));
    // Recorded after the push, as an index, so Melt and Vaporize rows later in the tile read this
    // line.
    if (row.place == Place::Tile) tileHeader = out.size() - 1;
  }
}

void appendReactions(std::vector<PanelLine>& out, const S& s, const Translate& translate) {
  const auto all = reactions();
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Reaction& r = all[i];
    // Value lines append "/j", e.g. "reactions/4/2" for Swirl's third line.
    const std::string key = std::string("reactions/") + std::to_string(i);
    PanelLine title;
    title.kind = PanelLineKind::ReactionTitle;
    title.key = key;
    // Electro-Charged with a percent of 100 and factor 2.4 prints the one-decimal form of 240,
    // followed by "% × 2)".
    title.title = translate(r.caption) + ":(" + format1dp(s.*r.percent * r.factor) + r.closing;
    out.push_back(std::move(title));
    for (std::size_t j = 0; j < r.lines.size(); ++j) {
      const ReactionLine& l = r.lines[j];
      const double value = s.*l.value;
      PanelLine line;
      line.kind = PanelLineKind::ReactionValue;
      line.key = key + "/" + std::to_string(j);
      line.title = translate(l.caption) + ":";
      line.colors = {l.color, l.color, l.color};
      line.values = {value, 0.0, 0.0};
      line.valueTexts = {format1dp(value) + l.suffix};
      // Reaction bars use divisor 50, so a value of 100 is drawn 4 pixels wide.
      line.widths = {unscaledWidth(value, 50.0)};
      out.push_back(std::move(line));
    }
  }
}

}  // namespace

std::optional<DamagePanel> damagePanelNamed(std::string_view name) {
  // Exact, case-sensitive match against the four names; anything else gives nullopt.
  for (DamagePanel p : {DamagePanel::Normal, DamagePanel::Skill, DamagePanel::Burst, DamagePanel::Reactions})
    if (name == panelName(p)) return p;
  return std::nullopt;
}

bool hasBurstPanel(std::string_view character) {
  const CharacterRows* rows = charactersRows(character);
  // False for an unknown character as well as for one with hasBurst unset.
  return rows && rows->hasBurst;
}

std::vector<PanelLine> damagePanelLines(const MyHomePageState& s, DamagePanel panel,
                                        const Translate& translate) {
  std::vector<PanelLine> out;
  // Reactions ignore the current character, so this panel is produced even for an unknown key.
  if (panel == DamagePanel::Reactions) {
    appendReactions(out, s, translate);
    return out;
  }
  const CharacterRows* rows = charactersRows(s.currentcharacter);
  // An unknown current character gives an empty panel rather than an error.
  if (!rows) return out;
  // For example "skill/zhongli/". Weapon rows use a fixed stem, so their keys do not include the
  // character.
  const std::string keyStem = std::string(panelName(panel)) + "/" + s.currentcharacter + "/";
  switch (panel) {
    case DamagePanel::Normal:
      appendRows(out, rows->normal, keyStem, s, translate);
      appendRows(out, weaponRows(), "normal/weapon/", s, translate);
      break;
    case DamagePanel::Skill:
      appendRows(out, rows->skill, keyStem, s, translate);
      break;
    case DamagePanel::Burst:
      // The hasBurst check is repeated here, so a character without a burst yields no lines even
      // if burst holds rows.
      if (rows->hasBurst) appendRows(out, rows->burst, keyStem, s, translate);
      break;
    case DamagePanel::Reactions:
      break;
  }
  return out;
}

std::string panelLineText(const PanelLine& line) {
  // Title, then each value text, then each width, all separated by tabs. A reaction title line has
  // neither values nor widths.
  std::string out = line.title;
  for (const std::string& v : line.valueTexts) out += '\t' + v;
  for (double w : line.widths) out += '\t' + formatReal(w);
  return out;
}

std::vector<std::string_view> damagePanelCaptions() {
  // The set sorts and removes duplicates. Every view refers to a string literal, so the returned
  // list stays valid.
  std::set<std::string_view> keys{"Normal ATK DMG Panel",
                                  "Elemental Skill Panel",
                                  "Elemental Burst Panel",
                                  "Elemental Reactions Panel",
                                  "Melt",
                                  "Vaporize"};
  auto addTitle = [&](const Title& title) {
    for (const Piece& p : title)
      if (p.form == Piece::Caption) keys.insert(p.text);
  };
  // Melt and Vaporize rows have empty titles and add nothing, which is why those two keys are
  // seeded above.
  for (const CharacterRows& c : characters())
    for (const auto* rows : {&c.normal, &c.skill, &c.burst})
      for (const Row& row : *rows) addTitle(row.title);
  for (const Row& row : weaponRows()) addTitle(row.title);
  for (const Reaction& r : reactions()) {
    keys.insert(r.caption);
    for (const ReactionLine& l : r.lines) keys.insert(l.caption);
  }
  return {keys.begin(), keys.end()};
}

}  // namespace qm
