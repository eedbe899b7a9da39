#pragma once
// The Options box's five tiles as data: for the state as it stands after a rebuild, the
// controls each tile shows, in reading order, with their captions (amounts worked out
// here, next to the bonus rows they state), what they show and the handler they call.
// The page lays them out; it computes nothing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "state/state.h"

namespace qm {

enum class OptionTile { Character, Weapon, Artifact, UsualBuffs, ManualAdjusts };
inline constexpr int kOptionTileCount = 5;

enum class OptionKind {
  Heading,         // a line of text
  Break,           // ends a run; the next control starts a new line after a gap
  Toggle,          // a chip that calls its handler with the opposite of what it shows
  Display,         // a chip whose state is fixed or set elsewhere; a tap only rebuilds, or
                   // does nothing at all when it has no handler
  Choice,          // one of a row; selected while the count equals its number
  ClearingChoice,  // as Choice, and a second tap on the selected chip clears the count
  Slider,          // over divisions between lo and hi; label is the caption
  DropDown,        // whole numbers lo..hi
  DigitField,      // digits only, at most maxLength of them; shows its stored text
};

// One piece of a caption: text looked up in the translation table as a whole, or shown
// as it stands (signs, numbers).
struct CaptionPiece {
  std::string text;
  bool translate = false;
  bool operator==(const CaptionPiece&) const = default;
};
using Caption = std::vector<CaptionPiece>;

struct OptionControl {
  OptionKind kind = OptionKind::Break;
  std::string handler{};     // empty: no handler
  std::string_view field{};  // what the control shows (its flag, count or text field)
  Caption caption{};
  Caption tooltip{};  // empty: none
  bool selected = false;
  double lo = 0, hi = 0;
  int divisions = 0;
  double value = 0;    // slider and drop-down: the stored value
  int maxLength = 0;   // digit field
  int width = 0;       // digit field, in pixels
  std::string text{};  // digit field: the stored text
  // Chip: its fill when selected and when not; slider: its active and inactive track.
  // ARGB; 0 leaves the toolkit's colour.
  std::uint32_t selectedColour = 0, idleColour = 0;
  bool centred = false;  // its line stands centred across the tile
  int box = 0;           // above 0: it opens a box this wide holding it and the rest of its
                         // run, centred in the box
  bool operator==(const OptionControl&) const = default;
};

std::vector<OptionControl> optionTile(const MyHomePageState& s, OptionTile tile);

// The caption's text with no translation: the English caption, used by tests and tools.
std::string plainText(const Caption& caption);

}  // namespace qm
