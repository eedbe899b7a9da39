#pragma once
// --panel for the damage panels of the fourth column: normal, skill, burst, reactions.

#include <string>
#include <string_view>

#include "state/state.h"

namespace probe {

// Appends the panel's lines to `out` (English captions) and gives true, or gives false
// when `name` is none of the damage panels.
bool printDamagePanel(const qm::MyHomePageState& s, std::string_view name, std::string& out);

}  // namespace probe
