// quillmere-probe: starts from a fresh page state, applies its options in order, rebuilds
// once and prints FIELD=VALUE lines, then the build text when asked. A developer's window
// into the core without the UI.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "damage/pass.h"
#include "exchange/buildrecord.h"
#include "probe/actions.h"
#include "probe/analysis.h"
#include "probe/damagepanels.h"
#include "probe/statpanels.h"
#include "state/registry.h"
#include "state/sets.h"
#include "state/state.h"
#include "state/weapons.h"

namespace {

// Exit codes: 1 when a --build file cannot be read or setbuild rejects it, printed without the
// usage text; 2 for every error that goes through usage, including a pick refused while the
// actions run.
constexpr int kBuildError = 1;
constexpr int kUsageError = 2;

int usage(const std::string& message) {
  std::cerr
      << "quillmere-probe: " << message << "\n"
      << "usage: quillmere-probe [--character KEY] [--weapon KEY] [--slot A=KEY|B=KEY]\n"
         "                       [--set FIELD=VALUE] [--build FILE] [--do HANDLER[=VALUE]]... [--rebuilds]\n"
         "                       [--edit K:ROW:ACTION[=VALUE]]... [--do pickweapon=KEY] [--do "
         "pickset=A:KEY]\n"
         "                       [--all] [--analysis] [--export] [--panel NAME] [FIELD]...\n"
         "panels: basic, crit, damageplus, reaction, normal, skill, burst, reactions\n";
  return kUsageError;
}

// The page state together with the theme id that every startOfBuild, rebuild and runActions call
// is given alongside it; --character sets the id from the chosen record.
struct Probe {
  qm::MyHomePageState state;
  qm::Int themeId = 0;  // the app's theme switcher id, which selects the character
};

// Reads in binary so the build text reaches setbuild byte for byte; an empty file gives empty text
// and still counts as read.
bool readFile(std::string_view path, std::string& text) {
  std::ifstream in{std::string(path), std::ios::binary};
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  text = bytes.str();
  return true;
}

// Splits "NAME=VALUE"; false when there is no '='.
bool splitAssignment(std::string_view arg, std::string_view& name, std::string_view& value) {
  // Splits at the first '=', so "--set F=a=b" gives the value "a=b", and "=x" gives an empty name.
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
  bool exportText = false;
  bool countRebuilds = false;
  std::vector<probe::Action> actions;  // run after the one rebuild of the other options
  bool analysis = false;
  std::optional<std::string_view> panel;
  // The options that the page follows with a rebuild (its first frame, a character tile, an
  // import) take the start of one here, so that a character switch puts its default weapon
  // on where the page would, and a later --weapon stays; the whole rebuild runs once at the end.
  qm::startOfBuild(s, probe.themeId);

  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Takes the next argument whatever it is, so "--weapon --all" uses "--all" as the weapon key;
    // it gives false only at the end of the list.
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
      // The key must be found in characterinfo; the record's color becomes the theme id, and
      // startOfBuild runs again for the new character.
      const qm::CharacterRecord* record = s.characterinfo->find(std::string(value));
      if (!record) return usage("unknown character \"" + std::string(value) + "\"");
      probe.themeId = record->color;
      s.currentcharacter = std::string(value);
      qm::startOfBuild(s, probe.themeId);
    } else if (arg == "--weapon") {
      if (!needValue(value)) return usage("--weapon needs a weapon key");
      qm::weaponstatcontrol(s, value);
    } else if (arg == "--slot") {
      std::string_view slot, set;
      // Both parts are required and the slot must be exactly A or B; the set key is not checked
      // here.
      if (!needValue(value) || !splitAssignment(value, slot, set) || (slot != "A" && slot != "B"))
        return usage("--slot needs A=KEY or B=KEY");
      qm::artifactstatcontrol(s, slot, set);
    } else if (arg == "--set") {
      std::string_view name, text;
      if (!needValue(value) || !splitAssignment(value, name, text)) return usage("--set needs FIELD=VALUE");
      const qm::FieldInfo* field = qm::findField(name);
      if (!field) return usage("unknown field \"" + std::string(name) + "\"");
      if (auto error = qm::setFieldFromText(s, *field, text)) return usage(*error);
    } else if (arg == "--build") {
      std::string text;
      if (!needValue(value)) return usage("--build needs a file");
      if (!readFile(value, text)) {
        std::cerr << "quillmere-probe: cannot read " << value << "\n";
        return kBuildError;
      }
      if (auto error = qm::setbuild(s, probe.themeId, text)) {
        std::cerr << "quillmere-probe: " << value << ": " << *error << "\n";
        return kBuildError;
      }
      qm::startOfBuild(s, probe.themeId);
    } else if (arg == "--do") {
      if (!needValue(value)) return usage("--do needs a handler name");
      // --do and --edit only parse here and queue the action, so an unknown handler or bad value
      // stops the program before any action runs.
      auto action = probe::parseAction(value);
      if (auto* error = std::get_if<std::string>(&action)) return usage(*error);
      actions.push_back(std::get<probe::Action>(action));
    } else if (arg == "--edit") {
      if (!needValue(value)) return usage("--edit needs K:ROW:ACTION");
      auto action = probe::parseEdit(value);
      if (auto* error = std::get_if<std::string>(&action)) return usage(*error);
      actions.push_back(std::get<probe::Action>(action));
    } else if (arg == "--rebuilds") {
      countRebuilds = true;
    } else if (arg == "--analysis") {
      analysis = true;
    } else if (arg == "--panel") {
      if (!needValue(value)) return usage("--panel needs a panel name");
      panel = value;
    } else if (arg == "--export") {
      exportText = true;
    } else if (arg.starts_with("--")) {
      return usage("unknown option " + std::string(arg));
    } else {
      const qm::FieldInfo* field = qm::findField(arg);
      if (!field) return usage("unknown field \"" + std::string(arg) + "\"");
      wanted.push_back(field);
    }
  }

  // The one rebuild of everything set above; the queued actions run after it, and only their
  // rebuilds are counted.
  qm::rebuild(s, probe.themeId);
  // Lines that the handlers write go to stderr, keeping stdout for the printed results.
  const auto ran = probe::runActions(s, probe.themeId, actions, std::cerr);
  if (auto* refusal = std::get_if<std::string>(&ran)) return usage(*refusal);
  const int rebuilds = std::get<int>(ran);

  // All output collects here and is written once at the end, so an unknown panel found below
  // leaves stdout empty.
  std::string out;
  auto print = [&](const qm::FieldInfo& f) {
    out += f.name;
    out += '=';
    out += qm::fieldText(s, f);
    out += '\n';
  };
  // --all prints every field before the named ones, so a named field is printed a second time.
  if (all)
    for (const qm::FieldInfo& f : qm::allFields()) print(f);
  for (const qm::FieldInfo* f : wanted) print(*f);
  // Only the last --panel given is kept, and stat boxes are tried before damage panels.
  if (panel && !probe::printStatPanel(s, *panel, out) && !probe::printDamagePanel(s, *panel, out))
    return usage("unknown panel \"" + std::string(*panel) + "\"");
  if (analysis) out += qm::probe::analysisText(s);
  // The build text exactly as "Export Data" saves it: nothing after the closing brace.
  if (exportText) out += qm::exportdata(s);
  // The export text ends without a newline, so the count needs one first to start its own line.
  if (countRebuilds) out += (exportText ? "\nrebuilds=" : "rebuilds=") + std::to_string(rebuilds) + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
