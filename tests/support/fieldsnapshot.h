#pragma once
// Shows which fields of the record an operation wrote: move every scalar off its value,
// take a snapshot, run the operation, and compare; or compare two states field by field.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "state/registry.h"

namespace qm::fieldtest {

// Flips truth values, shifts numbers and extends text, so that an operation writing a
// field back to its default still shows up as a change.
inline void perturbScalars(MyHomePageState& s) {
  for (const FieldInfo& f : allFields()) {
    switch (f.kind) {
      case FieldKind::Int:
        s.*f.intField += 3;
        break;
      case FieldKind::Real:
        s.*f.realField += 0.25;
        break;
      case FieldKind::Bool:
        s.*f.boolField = !(s.*f.boolField);
        break;
      case FieldKind::Text:
        s.*f.textField += "~";
        break;
      case FieldKind::Table:
        break;
    }
  }
}

inline std::map<std::string, std::string> snapshot(const MyHomePageState& s) {
  std::map<std::string, std::string> texts;
  for (const FieldInfo& f : allFields()) texts.emplace(std::string(f.name), fieldText(s, f));
  return texts;
}

inline std::set<std::string> changedFields(const std::map<std::string, std::string>& before,
                                           const MyHomePageState& after) {
  std::set<std::string> changed;
  for (const auto& [name, text] : snapshot(after))
    if (before.at(name) != text) changed.insert(name);
  return changed;
}

// Names of the scalar fields (tables aside) in which two states differ.
inline std::vector<std::string> differingFields(const MyHomePageState& a, const MyHomePageState& b) {
  std::vector<std::string> names;
  for (const FieldInfo& f : allFields())
    if (f.kind != FieldKind::Table && fieldText(a, f) != fieldText(b, f)) names.emplace_back(f.name);
  return names;
}

}  // namespace qm::fieldtest
