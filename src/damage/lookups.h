#pragma once
// Lookups in the level and talent tables that several steps read: a key a table lacks
// gives 0 (or the fallback named), never an entry.

#include <string>
#include <string_view>

#include "state/state.h"

namespace qm::steps {

// A main-stat table at a piece's star and level; 0 for a star or level that is no key.
template <class V>
V mainStat(const KeyMap<Int, KeyMap<Int, V>>* table, Int star, Int level) {
  const KeyMap<Int, V>* byLevel = table->find(star);
  return byLevel ? byLevel->get(level) : V{};
}

// The character's value at its level, or the fallback for a character the table lacks.
template <class V>
V characterValue(const KeyMap<std::string, KeyMap<Int, V>>* table, const MyHomePageState& s, V fallback) {
  const KeyMap<Int, V>* byLevel = table->find(s.currentcharacter);
  return byLevel ? byLevel->get(s.level) : fallback;
}

// A talent row's value at a level, found by the row's label; 0 for a label or a level the
// table lacks.
inline Real talentValue(const TalentTable* table, std::string_view label, Int level) {
  const TalentRow* row = table->findBy(label);
  return row ? row->get(level).value : 0.0;
}

}  // namespace qm::steps
