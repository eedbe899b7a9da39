#pragma once
// The four damage panels of the page's fourth column (normal attacks, skill, burst,
// reactions) as lines: what each block, hit-point bar, shield bar and reaction line
// shows, worked out from the state after a pass. The page and the probe both draw from
// these lines, so a title or a number can only be written one way.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/state.h"

namespace qm {

enum class DamagePanel { Normal, Skill, Burst, Reactions };

// "normal", "skill", "burst", "reactions"; nullopt for any other name.
std::optional<DamagePanel> damagePanelNamed(std::string_view name);

enum class PanelLineKind {
  Block,          // a damage block: title, three values, three stacked bars
  HpBar,          // a title and one bar at value / 500, no scale
  ShieldBar,      // a label and one bar on the damage scale
  ReactionTitle,  // a reaction's title line
  ReactionValue,  // "DMG:" and a value in the reaction's colour, one bar at value / 50, no scale
};

// Colours are ARGB.
struct PanelLine {
  PanelLineKind kind = PanelLineKind::Block;
  // Stable while the same character stays: a line keeps its row across rebuilds by its key.
  std::string key;
  // The tile the line belongs to ("" for none) and whether it is one of the tile's header
  // lines, which show while the tile is collapsed.
  std::string tile;
  bool tileHeader = false;
  std::string title;
  std::uint32_t titleColor = 0xFF000000;
  // Blocks: non-critical, expected, critical. Bars and reaction values: the first only.
  std::array<std::uint32_t, 3> colors{};
  std::array<double, 3> values{};
  // As shown: the numbers of a block, the value of a reaction line; none for a bar.
  std::vector<std::string> valueTexts;
  // In logical pixels, in the order of the values.
  std::vector<double> widths;
};

// A caption's translation; the identity gives the English page.
using Translate = std::function<std::string(std::string_view key)>;

// The lines of one panel for the current character, top to bottom, every block of every
// tile included (the page hides the bodies of collapsed tiles). The burst panel of itto
// and xiao has no lines: they have no such panel.
std::vector<PanelLine> damagePanelLines(const MyHomePageState& s, DamagePanel panel,
                                        const Translate& translate);

// Whether the character's page has a burst panel.
bool hasBurstPanel(std::string_view character);

// One text line per panel line: the title, then the value texts, then the widths in real
// form, separated by tabs; empty lists leave no field.
std::string panelLineText(const PanelLine& line);

// Every caption key the four panels can look up, for the language files' check.
std::vector<std::string_view> damagePanelCaptions();

}  // namespace qm
