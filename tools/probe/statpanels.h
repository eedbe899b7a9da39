#pragma once
// --panel for the stat boxes of the third column: basic, crit, damageplus, reaction.

#include <string>
#include <string_view>

#include "state/state.h"

namespace probe {

// Appends the box's lines to `out` (English captions) and gives true, or gives false when
// `name` is none of the stat boxes.
bool printStatPanel(const qm::MyHomePageState& s, std::string_view name, std::string& out);

}  // namespace probe
