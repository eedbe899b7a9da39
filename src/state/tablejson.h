#pragma once
// Compact JSON text of the built-in tables, keyed by their keys (the developer tools
// print tables this way).

#include <string>

#include "state/tabletypes.h"

namespace qm {

void appendJson(std::string& out, Int v);
void appendJson(std::string& out, Real v);
void appendJson(std::string& out, const std::string& v);
void appendJson(std::string& out, const CharacterRecord& v);
void appendJson(std::string& out, const TalentNumber& v);

template <class K, class V>
void appendJson(std::string& out, const KeyMap<K, V>& map) {
  out += '{';
  bool first = true;
  for (const auto& [key, value] : map) {
    if (!first) out += ',';
    first = false;
    if constexpr (std::is_same_v<K, std::string>) {
      appendJson(out, key);
    } else {
      out += '"';
      out += std::to_string(key);
      out += '"';
    }
    out += ':';
    appendJson(out, value);
  }
  out += '}';
}

template <class T>
void appendJson(std::string& out, const T* table) {
  if (table)
    appendJson(out, *table);
  else
    out += "null";
}

}  // namespace qm
