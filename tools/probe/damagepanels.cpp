/*
 * Looks up a damage panel by name and appends its lines, each made by panelLineText and ended with
 * a newline; an unknown name leaves out untouched.
 */
#include "probe/damagepanels.h"

#include "damage/damagepanels.h"

namespace probe {

bool printDamagePanel(const qm::MyHomePageState& s, std::string_view name, std::string& out) {
  const std::optional<qm::DamagePanel> panel = qm::damagePanelNamed(name);
  if (!panel) return false;
  // English captions are their own keys.
  const qm::Translate english = [](std::string_view key) { return std::string(key); };
  for (const qm::PanelLine& line : qm::damagePanelLines(s, *panel, english)) {
    out += qm::panelLineText(line);
    out += '\n';
  }
  return true;
}

}  // namespace probe
