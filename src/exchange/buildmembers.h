#pragma once
// The members of the build record: which field each key carries, in the record's fixed
// order, whether a reader must find it, and which values it may hold: the whole numbers
// the tables that read the field can look up or its control offers, the numbers its control
// can leave in the field (a sub-stat also above its slider, as its editor shows it), the
// keys a picker offers. The controls' own tables give these.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "state/registry.h"

namespace qm {

struct SubStatRow;

// What a reader knows while it checks a record member by member: the members that the
// later rules depend on come earlier in the record.
struct RuleContext {
  std::string_view character;
  Int rarity[6] = {};  // by piece 1 to 5, once that piece's rarity is checked
};

// The whole numbers that an integer member accepts: the keys of the table that reads the
// field, or what its slider or drop-down offers where a formula reads it. Keys are ascending.
struct ValueRule {
  std::string_view what;  // "a character level", for the message
  std::span<const Int> (*accepted)(const RuleContext&, int piece);
};

// The numbers that a number member no table keys accepts: the reach of its control, and
// for a sub-stat up to its read top.
struct NumberBounds {
  Real lowest = 0;
  Real highest = 0;
  // "a sub-stat value", for the message that names the ends; empty where an end is one of
  // size alone, refused as too small or too large.
  std::string_view what;
};

// The string members whose values are a picker's keys.
enum class PickedKey : unsigned char { None, Character, Weapon, Set };

struct BuildMember {
  std::string key;
  const FieldInfo* field;                 // the field that the member carries
  bool required;                          // members 1 to 124; the others may be missing or null
  const ValueRule* rule;                  // integer members the tables read or a list offers
  NumberBounds bounds;                    // the other integer members and every real one
  PickedKey picked;                       // string members
  int piece;                              // artifact piece 1 to 5 of a piece member, else 0
  bool counted;                           // a sub-stat flag, counted in its piece's OnCount
  bool rarity;                            // the piece's rarity, which its level rule reads
  const FieldInfo* controller = nullptr;  // the text-entry controller showing the number
};

inline constexpr std::size_t kBuildMemberCount = 180;

// The largest amount read for a number typed into a digit field. The field shows a read
// number whole, also one longer than typing allows, so only size bounds it: the pass adds
// these up, converts them to reals and back, and up to 2^53 a real holds them exactly;
// even every such member at once sums to far less than 64 bits hold.
inline constexpr Int kLargestReadNumber = Int{1} << 53;

// A sub-stat read from a build may stand above the top of its editor row's slider, which is
// six of the stat's largest rolls, the most one piece carries: a roll added by hand, or a
// build another program wrote. The editor shows such a value as stored, and the reader takes
// it up to this many times the row's top: sixty of the largest rolls, far past any piece.
// Soundness does not set the bound (with every sub-stat of all five pieces at a million times
// its top, every total, panel and gain is still a finite number, none negative); slips set it,
// and it catches only some of them. It is inclusive, so a value up to the row's top written
// with one digit too many or its decimal point dropped is read (Critical Rate 23.4 as 234, the
// bound itself); only a value already above the top lands past it that way (HP 1800 as 18000;
// 41.8 as 418 on the ATK%, HP%, Critical Rate and Energy Recharge rows, while the DEF% and
// Critical Damage rows read 418). A slip by two digits lands past it for any value above a
// tenth of the top (5.83 as 583 on every percentage row). Such a value is refused naming the
// member, the value and the bounds instead of swamping every total without a word.
inline constexpr int kSubStatReadFactor = 10;

// The largest value read for a sub-stat of that editor row: kSubStatReadFactor times its
// top, on the 0.1 grid of a percentage row.
double subStatReadTop(const SubStatRow& row);

// The members, in record order.
std::span<const BuildMember> buildMembers();

// Index into buildMembers() of a key; -1 for a key that is no member.
int buildMemberIndex(std::string_view key);

// The tick counter of a piece (stat1OnCount to stat5OnCount).
Int MyHomePageState::*onCountField(int piece);

// "1 to 15" for a run, "1, 10, 20" otherwise.
std::string describeValues(std::span<const Int> values);

}  // namespace qm
