#pragma once
// A record with one character on screen after a full rebuild, and one row of a bonus
// table as it stands.

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "damage/bonusterms.h"
#include "damage/pass.h"
#include "state/registry.h"
#include "state/tables.h"

namespace qm::totalsfixture {

// The theme id that selects the character.
inline Int themeOf(std::string_view key) {
  const CharacterRecord* info = tables::characterinfo().findBy(key);
  EXPECT_NE(info, nullptr) << key;
  return info ? info->color : 0;
}

inline MyHomePageState forCharacter(std::string_view key) {
  MyHomePageState s;
  rebuild(s, themeOf(key));
  return s;
}

// A number field by name, as a real; NaN (and a failure) for a name that is no field.
inline Real numberField(const MyHomePageState& s, std::string_view name) {
  const FieldInfo* f = findField(name);
  EXPECT_NE(f, nullptr) << name;
  if (!f) return NAN;
  return f->kind == FieldKind::Int ? static_cast<Real>(s.*f->intField) : s.*f->realField;
}

// Sets a field by name from its text, as a build text would; a name that is no field, or
// a text the field refuses, fails the test.
inline void set(MyHomePageState& s, std::string_view field, std::string_view value) {
  const FieldInfo* f = findField(field);
  ASSERT_NE(f, nullptr) << field;
  ASSERT_FALSE(setFieldFromText(s, *f, value).has_value()) << field << "=" << value;
}

// The row of that name; a name the table lacks fails the test.
inline TermValue term(const MyHomePageState& s, BonusTarget target, std::string_view name) {
  TermValue found{name, 0.0, false};
  bool seen = false;
  forEachTerm(s, target, [&](const TermValue& t) {
    if (t.name == name) found = t, seen = true;
  });
  EXPECT_TRUE(seen) << "no row " << name << " for " << targetField(target);
  return found;
}

}  // namespace qm::totalsfixture
