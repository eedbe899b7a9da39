// quillmere-probe: starts from a fresh page state, applies its options in order and
// prints FIELD=VALUE lines. A developer's window into the core without the UI.

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "state/registry.h"
#include "state/sets.h"
#include "state/state.h"
#include "state/weapons.h"

namespace {

constexpr int kUsageError = 2;

int usage(const std::string& message) {
  std::cerr << "quillmere-probe: " << message << "\n"
            << "usage: quillmere-probe [--character KEY] [--weapon KEY] [--slot A=KEY|B=KEY]\n"
               "                       [--set FIELD=VALUE] [--all] [FIELD]...\n";
  return kUsageError;
}

struct Probe {
  qm::MyHomePageState state;
  qm::Int themeId = 0;  // the app's theme switcher id, which selects the character
};

// Splits "NAME=VALUE"; false when there is no '='.
bool splitAssignment(std::string_view arg, std::string_view& name, std::string_view& value) {
  std::size_t eq = arg.find('=');
  if (eq == std::string_view::npos) return false;
  name = arg.substr(0, eq);
  value = arg.substr(eq + 1);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  Probe probe;
  qm::MyHomePageState& s = probe.state;
  std::vector<const qm::FieldInfo*> wanted;
  bool all = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    auto needValue = [&](std::string_view& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string_view value;
    if (arg == "--all") {
      all = true;
    } else if (arg == "--character") {
      if (!needValue(value)) return usage("--character needs a character key");
      const qm::CharacterRecord* record = s.characterinfo->find(std::string(value));
      if (!record) return usage("unknown character \"" + std::string(value) + "\"");
      probe.themeId = record->color;
      s.currentcharacter = std::string(value);
    } else if (arg == "--weapon") {
      if (!needValue(value)) return usage("--weapon needs a weapon key");
      qm::weaponstatcontrol(s, value);
    } else if (arg == "--slot") {
      std::string_view slot, set;
      if (!needValue(value) || !splitAssignment(value, slot, set) || (slot != "A" && slot != "B"))
        return usage("--slot needs A=KEY or B=KEY");
      qm::artifactstatcontrol(s, slot, set);
    } else if (arg == "--set") {
      std::string_view name, text;
      if (!needValue(value) || !splitAssignment(value, name, text)) return usage("--set needs FIELD=VALUE");
      const qm::FieldInfo* field = qm::findField(name);
      if (!field) return usage("unknown field \"" + std::string(name) + "\"");
      if (auto error = qm::setFieldFromText(s, *field, text)) return usage(*error);
    } else if (arg.starts_with("--")) {
      return usage("unknown option " + std::string(arg));
    } else {
      const qm::FieldInfo* field = qm::findField(arg);
      if (!field) return usage("unknown field \"" + std::string(arg) + "\"");
      wanted.push_back(field);
    }
  }

  std::string out;
  auto print = [&](const qm::FieldInfo& f) {
    out += f.name;
    out += '=';
    out += qm::fieldText(s, f);
    out += '\n';
  };
  if (all)
    for (const qm::FieldInfo& f : qm::allFields()) print(f);
  for (const qm::FieldInfo* f : wanted) print(*f);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
