#pragma once
// By-name access to the fields of MyHomePageState: typed read and write of any
// scalar field by its name, and the JSON text of any field (tables included).

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "state/state.h"

namespace qm {

enum class FieldKind { Int, Real, Bool, Text, Table };

struct FieldInfo {
  std::string_view name;
  FieldKind kind;
  Int MyHomePageState::*intField = nullptr;
  Real MyHomePageState::*realField = nullptr;
  bool MyHomePageState::*boolField = nullptr;
  std::string MyHomePageState::*textField = nullptr;
  void (*writeTable)(const MyHomePageState&, std::string& out) = nullptr;
};

// Every field, in declaration order.
std::span<const FieldInfo> allFields();
// nullptr for a name that is no field.
const FieldInfo* findField(std::string_view name);

// The value as the developer tools print it: integers in digits, reals in their
// shortest round-trip form with ".0" on whole values, true/false, text as it is,
// tables as compact JSON.
std::string fieldText(const MyHomePageState& s, const FieldInfo& f);

// Writes a scalar field from text, typed as the field. Gives an error message on a
// table field or text that does not spell a value of the field's kind; nothing is
// written then.
std::optional<std::string> setFieldFromText(MyHomePageState& s, const FieldInfo& f, std::string_view text);

}  // namespace qm
