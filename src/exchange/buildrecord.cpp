// The build text writer. Written by hand rather than through a JSON library's dump so
// that the form is ours to keep: reals always carry a fraction and the member order is
// the record's.

#include "exchange/buildrecord.h"

#include <charconv>
#include <string>
#include <vector>

#include "exchange/buildmembers.h"
#include "state/jsontext.h"
#include "state/numberform.h"

namespace qm {

namespace {

// What precedes each member's value: the separator, the key in quotes and the colon.
const std::vector<std::string>& memberPrefixes() {
  static const std::vector<std::string> prefixes = [] {
    std::vector<std::string> p;
    for (const BuildMember& m : buildMembers()) {
      std::string prefix = p.empty() ? "{" : ",";
      appendJsonString(prefix, m.key);
      p.push_back(prefix + ':');
    }
    return p;
  }();
  return prefixes;
}

}  // namespace

std::string exportdata(const MyHomePageState& s) {
  const auto members = buildMembers();
  const auto& prefixes = memberPrefixes();
  std::string out;
  out.reserve(4096);
  for (std::size_t i = 0; i < members.size(); ++i) {
    out += prefixes[i];
    const FieldInfo& f = *members[i].field;
    switch (f.kind) {
      case FieldKind::Int: {
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, s.*f.intField);
        out.append(buf, r.ptr);
        break;
      }
      case FieldKind::Real:
        // Every way into a real input refuses NaN and infinities, so this is always a JSON number.
        out += formatReal(s.*f.realField);
        break;
      case FieldKind::Bool:
        out += s.*f.boolField ? "true" : "false";
        break;
      case FieldKind::Text:
        appendJsonString(out, s.*f.textField);
        break;
      case FieldKind::Table:
        break;  // no member carries a table
    }
  }
  out += '}';
  return out;
}

}  // namespace qm
