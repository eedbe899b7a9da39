// The eleven talent tables: character key -> row label -> talent level 1..15 -> number.
// The rows are generated from the talent data (talents_data.inc, see tools/gen_talents.py);
// the build compiles the generated literals and never reads the data file at run time.

#include <string>
#include <string_view>

#include "state/tables.h"

namespace qm::tables {
namespace {

// One entry as written in the data: an integer literal is a whole entry (128), a real
// literal is not (137.6), so the kind is decided by the C++ literal's own type.
struct Literal {
  TalentNumber number;
  constexpr Literal(int v) : number{static_cast<Real>(v), true} {}
  constexpr Literal(double v) : number{v, false} {}
};

// Exactly fifteen entries, level 1 first: a row that is short or long does not compile
// (Literal has no default, so a missing entry cannot be filled in silently).
TalentRow row(const Literal (&levels)[15]) {
  TalentRow r;
  for (Int level = 1; level <= 15; ++level) r.set(level, levels[level - 1].number);
  return r;
}

using TalentTables = KeyMap<std::string, TalentTable>;

const TalentTables& all() {
  static const TalentTables tables = {
#include "state/talents_data.inc"
  };
  return tables;
}

}  // namespace

// A character without talent tables gets one shared empty table, so every label lookup
// in it misses with nullptr instead of inserting anything.
const TalentTable& talents(std::string_view character) {
  static const TalentTable empty;
  const TalentTable* table = all().findBy(character);
  return table ? *table : empty;
}

}  // namespace qm::tables
