#pragma once
// The weapon data: applying a weapon key to the record.

#include <string_view>

#include "state/state.h"

namespace qm {

// Stores the key in `weapon`, resets every weapon table and per-level weapon stat,
// fills the tables of a known weapon and sets its passive flags. A key that names no
// known weapon (the picker's per-type "Custom" keys among them) leaves a weapon with
// no stats and no passive. Never fails.
void weaponstatcontrol(MyHomePageState& s, std::string_view key);

// The weapon each character starts with; empty for a key that is no character.
std::string_view defaultWeapon(std::string_view character);

}  // namespace qm
