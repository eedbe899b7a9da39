#pragma once
// The members of the build record: which field each key carries, in the record's fixed
// order, whether a reader must find it, and which whole numbers the tables that read the
// field can look up.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "state/registry.h"

namespace qm {

// What a reader knows while it checks a record member by member: the members that the
// later rules depend on come earlier in the record.
struct RuleContext {
  std::string_view character;
  Int rarity[6] = {};  // by piece 1 to 5, once that piece's rarity is checked
};

// The whole numbers that an integer member accepts: the keys of the table that reads the
// field, or a range where a formula reads it. Keys are ascending.
struct ValueRule {
  std::string_view what;  // "a character level", for the message
  std::span<const Int> (*accepted)(const RuleContext&, int piece);
};

struct BuildMember {
  std::string key;
  const FieldInfo* field;                 // the field that the member carries
  bool required;                          // members 1 to 124; the others may be missing or null
  const ValueRule* rule;                  // integer members the tables read; nullptr: any
  int piece;                              // artifact piece 1 to 5 of a piece member, else 0
  bool counted;                           // a sub-stat flag, counted in its piece's OnCount
  bool rarity;                            // the piece's rarity, which its level rule reads
  const FieldInfo* controller = nullptr;  // the text-entry controller showing the number
};

inline constexpr std::size_t kBuildMemberCount = 180;

// The largest magnitude read for an integer member that no table looks up (the typed
// numbers and the sub-stat amounts). Far beyond anything a control produces, yet the pass
// adds these up, converts them to reals and back: up to 2^53 a real holds them exactly,
// and even every such member at once sums to far less than 64 bits hold.
inline constexpr Int kLargestReadNumber = Int{1} << 53;

// The members, in record order.
std::span<const BuildMember> buildMembers();

// Index into buildMembers() of a key; -1 for a key that is no member.
int buildMemberIndex(std::string_view key);

// The tick counter of a piece (stat1OnCount to stat5OnCount).
Int MyHomePageState::*onCountField(int piece);

// "1 to 15" for a run, "1, 10, 20" otherwise.
std::string describeValues(std::span<const Int> values);

}  // namespace qm
