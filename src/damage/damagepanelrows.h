#pragma once
// The rows from which the damage panels are drawn: per character, per panel, one row per
// block or bar, in the order the page shows them. damagepanels.cpp turns them into lines.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "damage/hit.h"
#include "state/state.h"

namespace qm::panelrows {

using S = MyHomePageState;

// Bar colour sets. The last three follow an infusion toggle: the element's set while it
// is on, grey while it is off.
enum class Hue {
  Grey,
  LightBlue,
  Red,
  DeepRed,
  Purple,
  Yellow,
  Green,
  Blue,
  Paramita,
  RoyalDescent,
  XiaoBurst
};

inline constexpr std::uint32_t kBlackTitle = 0xFF000000;
inline constexpr std::uint32_t kRedTitle = 0xFFF44336;
inline constexpr std::uint32_t kBlueTitle = 0xFF2196F3;

// One piece of a title: a caption looked up in the translations, literal text, or a
// number in one of the page's forms, read from a field or worked out from the state.
struct Piece {
  enum Form { Caption, Text, AsReal, OneDp, TwoDp, TwoDpReal, PerRefinement } form;
  const char* text = nullptr;
  Real S::*field = nullptr;
  double (*compute)(const S&) = nullptr;
  int perRef = 0, base = 0;  // PerRefinement: perRef x weaponref + base, a whole number
};
using Title = std::vector<Piece>;

// A tile starts a tile with its header block; Header adds a second header block; Body
// rows belong to the last tile; Alone rows stand outside any tile.
enum class Place { Tile, Header, Body, Alone };
// Melt and Vaporize amplify the header block of their tile.
enum class Kind { Hit, Melt, Vaporize, HpBar, Shield };

// Shown only while the flag is set or the weapon is on; always when neither is named.
struct Condition {
  bool S::*flag = nullptr;
  const char* weapon = nullptr;
};

struct Row {
  Place place = Place::Alone;
  Kind kind = Kind::Hit;
  Hue hue = Hue::Grey;
  Title title{};
  HitOutputs stem{};
  double factor = 0.0;  // Melt and Vaporize
  std::uint32_t titleColor = kBlackTitle;
  Real S::*barValue = nullptr;  // HpBar and Shield
  Condition when{};
};

struct CharacterRows {
  std::string_view character;
  std::vector<Row> normal{}, skill{}, burst{};
  bool hasBurst = true;
};

// The eleven characters, in theme-id order.
std::span<const CharacterRows> characters();
// nullptr for a key that names no character.
const CharacterRows* charactersRows(std::string_view character);
// The weapon extra hits under the normal-attack panel.
std::span<const Row> weaponRows();

// The reactions panel: a title line per reaction and one or four value lines under it.
struct ReactionLine {
  const char* caption;  // "DMG", "DMG on Cryo", ...
  Real S::*value;
  std::uint32_t color;
  const char* suffix;  // after the value text (" × 2" on electro-charged)
};
struct Reaction {
  const char* caption;
  Real S::*percent;
  double factor;        // the title prints the percentage times this
  const char* closing;  // after the percentage
  std::vector<ReactionLine> lines;
};
std::span<const Reaction> reactions();

}  // namespace qm::panelrows
