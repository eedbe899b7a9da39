/*
 * Builds a compile-time table of every field of MyHomePageState from fields.def, each entry
 * holding the field's name, its kind and the one member pointer or table writer that kind uses,
 * and serves it both in declaration order and by name. The name index is hashed on first lookup;
 * its string_view keys point at the literals made by #name, so they stay valid for the whole run.
 * fieldText and setFieldFromText dispatch on the kind and go through the member pointer that kind
 * sets.
 */
#include "state/registry.h"

#include <charconv>
#include <cmath>
#include <unordered_map>

#include "state/joined.h"
#include "state/numberform.h"
#include "state/tablejson.h"

namespace qm {
namespace {

using S = MyHomePageState;

// A constant table, made by the compiler: no code runs to fill it. A function pushing a
// thousand entries one by one is a single huge function, and an optimising compiler (Clang
// at -O3) runs out of stack walking it.
constexpr FieldInfo kFields[] = {
#define QM_INT(name, def) {#name, FieldKind::Int, &S::name},
#define QM_REAL(name, def) {#name, FieldKind::Real, nullptr, &S::name},
#define QM_BOOL(name, def) {#name, FieldKind::Bool, nullptr, nullptr, &S::name},
#define QM_TEXT(name, def) {#name, FieldKind::Text, nullptr, nullptr, nullptr, &S::name},
#define QM_TABLE(type, name, init)                                                                 \
  {#name, FieldKind::Table, nullptr, nullptr, nullptr, nullptr, [](const S& s, std::string& out) { \
     appendJson(out, s.name);                                                                      \
   }},
#include "state/fields.def"
#undef QM_INT
#undef QM_REAL
#undef QM_BOOL
#undef QM_TEXT
#undef QM_TABLE
};

// A function-local static is built on the first call and only once, even with concurrent callers;
// if two entries shared a name, emplace would keep the first.
const std::unordered_map<std::string_view, const FieldInfo*>& fieldIndex() {
  static const auto index = [] {
    std::unordered_map<std::string_view, const FieldInfo*> m;
    for (const FieldInfo& f : kFields) m.emplace(f.name, &f);
    return m;
  }();
  return index;
}

// Succeeds only when from_chars consumed all of the text: "12" gives 12, while "12x", " 12" and
// "+12" fail, as does a value out of the type's range, which from_chars reports as
// result_out_of_range.
template <class T>
bool parseWhole(std::string_view text, T& out) {
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty();
}

}  // namespace

std::span<const FieldInfo> allFields() {
  return kFields;
}

const FieldInfo* findField(std::string_view name) {
  auto it = fieldIndex().find(name);
  return it == fieldIndex().end() ? nullptr : it->second;
}

std::string fieldText(const MyHomePageState& s, const FieldInfo& f) {
  switch (f.kind) {
    case FieldKind::Int:
      return formatWhole(s.*f.intField);
    case FieldKind::Real:
      return formatReal(s.*f.realField);
    case FieldKind::Bool:
      return s.*f.boolField ? "true" : "false";
    case FieldKind::Text:
      return s.*f.textField;
    case FieldKind::Table: {
      std::string out;
      f.writeTable(s, out);
      return out;
    }
  }
  return {};
}

std::optional<std::string> setFieldFromText(MyHomePageState& s, const FieldInfo& f, std::string_view text) {
  const std::string quoted = joined("\"", text, "\"");
  switch (f.kind) {
    case FieldKind::Int: {
      Int v;
      if (!parseWhole(text, v)) return std::string(f.name) + ": expected an integer, got " + quoted;
      s.*f.intField = v;
      return std::nullopt;
    }
    case FieldKind::Real: {
      double v;
      // from_chars accepts "inf" and "nan", so the isfinite test is what rejects them; "1e400"
      // already fails in parseWhole as out of range.
      if (!parseWhole(text, v) || !std::isfinite(v))
        return std::string(f.name) + ": expected a real number, got " + quoted;
      s.*f.realField = v;
      return std::nullopt;
    }
    case FieldKind::Bool:
      // Only the exact lowercase words match; "True" or "1" gives the error.
      if (text == "true") {
        s.*f.boolField = true;
      } else if (text == "false") {
        s.*f.boolField = false;
      } else {
        return std::string(f.name) + ": expected true or false, got " + quoted;
      }
      return std::nullopt;
    // Any text is accepted, the empty text included.
    case FieldKind::Text:
      s.*f.textField = std::string(text);
      return std::nullopt;
    case FieldKind::Table:
      return std::string(f.name) + ": a table cannot be set";
  }
  return std::string(f.name) + ": unknown field kind";
}

}  // namespace qm
