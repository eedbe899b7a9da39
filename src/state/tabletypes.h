#pragma once
// The shapes of the built-in game tables. Every table is keyed by the key value
// itself (a level, a rarity, a character key), never by position.

#include <cstdint>
#include <string>

#include "state/keymap.h"

namespace qm {

using Int = std::int64_t;
using Real = double;

// One character record, entries in their fixed order.
struct CharacterRecord {
  std::string iconimage;
  std::string splashimage;
  std::string element;  // cryo, pyro, electro, geo, anemo, hydro
  std::string wtype;    // bow, sword, polearm, claymore, catalyst
  Int color = 0;        // theme id
  std::string en;       // English display name
  Int energy = 0;       // burst energy cost
  friend bool operator==(const CharacterRecord&, const CharacterRecord&) = default;
};

// A talent table value: whole numbers stay integers (128), others are reals (137.6).
struct TalentNumber {
  Real value = 0.0;
  bool whole = false;
  friend bool operator==(const TalentNumber&, const TalentNumber&) = default;
};

using IntByInt = KeyMap<Int, Int>;                        // level key -> integer
using RealByInt = KeyMap<Int, Real>;                      // level key -> real
using TextByInt = KeyMap<Int, std::string>;               // theme id -> character key
using TextByText = KeyMap<std::string, std::string>;      // key -> picture path
using IntLevelsByText = KeyMap<std::string, IntByInt>;    // character -> level -> integer
using RealLevelsByText = KeyMap<std::string, RealByInt>;  // character -> level -> real
using IntLevelsByInt = KeyMap<Int, IntByInt>;             // rarity -> artifact level -> integer
using RealLevelsByInt = KeyMap<Int, RealByInt>;           // rarity -> artifact level -> real
using IntByText = KeyMap<std::string, Int>;               // element -> resistance
using ResistanceTable = KeyMap<Int, IntByText>;           // enemy type -> element -> resistance
using CharacterInfoTable = KeyMap<std::string, CharacterRecord>;
using TalentRow = KeyMap<Int, TalentNumber>;         // talent level 1..15 -> value
using TalentTable = KeyMap<std::string, TalentRow>;  // row label -> row

}  // namespace qm
