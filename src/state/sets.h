#pragma once
// The artifact set slots and the set-bonus flags they switch.

#include <string_view>

#include "state/state.h"

namespace qm {

// Slot "A" or "B" stores the set key in that slot; any other slot stores nothing.
// Then every set flag is recomputed from the two slots. Never fails.
void artifactstatcontrol(MyHomePageState& s, std::string_view slot, std::string_view set);

}  // namespace qm
