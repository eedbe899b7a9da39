#pragma once
// The calculation pass. A rebuild is startOfBuild followed by recalculate.

#include "state/state.h"

namespace qm {

// Selects the character from the theme id, applies its default weapon when the
// character changed (unless an imported build just chose the weapon) and clears
// manualset.
void startOfBuild(MyHomePageState& s, Int themeId);

// Writes every derived field from the inputs and tables, in the fixed order.
// Never rounds and does no I/O.
void recalculate(MyHomePageState& s);

inline void rebuild(MyHomePageState& s, Int themeId) {
  startOfBuild(s, themeId);
  recalculate(s);
}

}  // namespace qm
