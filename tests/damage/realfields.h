#pragma once
// Which real fields of the record an operation changed: compare two records field by
// field, a NaN that stays NaN counting as unchanged.

#include <cmath>
#include <set>
#include <string>

#include "state/registry.h"

namespace qm::realfields {

inline std::set<std::string> changed(const MyHomePageState& before, const MyHomePageState& after) {
  std::set<std::string> names;
  for (const FieldInfo& f : allFields()) {
    if (f.kind != FieldKind::Real) continue;
    const Real a = before.*f.realField;
    const Real b = after.*f.realField;
    if (a != b && !(std::isnan(a) && std::isnan(b))) names.insert(std::string(f.name));
  }
  return names;
}

// The three result fields of each stem, e.g. hit1 -> hit1dmgnc, hit1dmgexp, hit1dmgc.
inline std::set<std::string> results(std::initializer_list<const char*> stems, const char* infix = "dmg") {
  std::set<std::string> names;
  for (const char* stem : stems)
    for (const char* kind : {"nc", "exp", "c"}) names.insert(std::string(stem) + infix + kind);
  return names;
}

}  // namespace qm::realfields
