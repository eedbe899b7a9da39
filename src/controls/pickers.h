#pragma once
// The weapon picker and the two artifact set pickers: what they offer and what a pick
// does. The dialogs and the developer probe both go through these.

#include <span>
#include <string_view>

#include "state/state.h"

namespace qm {

struct PickerOption {
  std::string_view name;  // translation key of the shown name
  std::string_view key;   // weapon or set key a pick passes on
};

// The weapons offered to a character of this weapon type, "Custom" last (its key is
// the type itself); empty for a type that is none of the five.
std::span<const PickerOption> weaponPickerOptions(std::string_view weaponType);
// The offer for the current character.
std::span<const PickerOption> weaponPickerOptions(const MyHomePageState& s);
// Whether the weapon picker of some weapon type offers the key ("Custom" keys included).
bool someWeaponPickerOffers(std::string_view key);
// The twenty sets both set pickers offer, in the pickers' order.
std::span<const PickerOption> setPickerOptions();

// The result a picker closes with after a pick, which the page keeps in dialoglabel.
inline constexpr std::string_view kPickedLabel = "user1";

// A pick in the weapon picker: when the current character's picker offers the key,
// applies the weapon, closes the picker with kPickedLabel and says true; otherwise
// changes nothing. The page then rebuilds once, as after any dialog that closes with a
// result.
bool pickWeapon(MyHomePageState& s, std::string_view key);
// A pick in set picker A or B (slot "A" or "B"), alike; false, and nothing changed, for
// another slot or a set the pickers do not offer.
bool pickSet(MyHomePageState& s, std::string_view slot, std::string_view key);

}  // namespace qm
