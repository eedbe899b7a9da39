#pragma once
// The sub-stat card of an artifact piece: one line per ticked sub-stat, in a fixed order.

#include <string>
#include <string_view>
#include <vector>

#include "state/state.h"

namespace qm {

struct SubstatLine {
  std::string_view caption;    // translation key
  std::string_view separator;  // "%:" or ":", not translated
  std::string value;           // percentages as reals ("5.8", "10.0"), the rest whole
};

// Piece 1 flower to 5 circlet; empty when no sub-stat of the piece is ticked or the piece
// number is out of range.
std::vector<SubstatLine> substatSummary(const MyHomePageState& s, int piece);

}  // namespace qm
