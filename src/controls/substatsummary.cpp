/*
 * Builds the sub-stat lines of one artifact piece by walking the ten kinds of kOrder in their
 * fixed order. For each kind it looks up two registry fields: the value and its "On" tick. A kind
 * is listed only when both fields exist and the tick is a set Bool. Its value is formatted as a
 * real or a whole number according to the field's kind, and left empty for any other kind.
 */
#include "controls/substatsummary.h"

#include <array>

#include "state/numberform.h"
#include "state/registry.h"

namespace qm {
namespace {

struct SubstatKind {
  std::string_view suffix;  // field name after "stat<N>"
  std::string_view caption;
  std::string_view separator;
};

// clang-format off
constexpr std::array<SubstatKind, 10> kOrder{{
    {"atkpercent", "ATK",               "%:"},
    {"hppercent",  "HP",                "%:"},
    {"defpercent", "DEF",               "%:"},
    {"CRpercent",  "Critical Rate",     "%:"},
    {"CDpercent",  "Critical Damage",   "%:"},
    {"EM",         "Elemental Mastery", ":"},
    {"ERpercent",  "Energy Recharge",   "%:"},
    {"atk",        "ATK",               ":"},
    {"hp",         "HP",                ":"},
    {"def",        "DEF",               ":"},
}};
// clang-format on

}  // namespace

std::vector<SubstatLine> substatSummary(const MyHomePageState& s, int piece) {
  std::vector<SubstatLine> lines;
  // Piece numbers outside 1 to 5 give no lines, so no field name is ever built for them.
  if (piece < 1 || piece > 5) return lines;
  for (const SubstatKind& kind : kOrder) {
    // For piece 2 and the kind "CRpercent" this builds "stat2CRpercent", and the tick looked up
    // next is "stat2CRpercentOn".
    const std::string name = "stat" + std::to_string(piece) + std::string(kind.suffix);
    const FieldInfo* value = findField(name);
    const FieldInfo* flag = findField(name + "On");
    if (!value || !flag || flag->kind != FieldKind::Bool || !(s.*flag->boolField)) continue;
    std::string text = value->kind == FieldKind::Real  ? formatReal(s.*value->realField)
                       : value->kind == FieldKind::Int ? formatWhole(s.*value->intField)
                                                       : std::string();
    lines.push_back({kind.caption, kind.separator, std::move(text)});
  }
  return lines;
}

}  // namespace qm
