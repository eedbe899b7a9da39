#pragma once
// The probe's --analysis: the panel analysis of the final state, in English.

#include <string>

#include "state/state.h"

namespace qm::probe {

// "target<TAB><caption>" and then one line per step, "<stat><step><TAB><gain text><TAB>
// <gain>", the gain unrounded in shortest round-trip form (inf, -inf, nan); for the
// character without an analysis "message<TAB><message>". Every line ends in a newline.
std::string analysisText(const MyHomePageState& s);

}  // namespace qm::probe
