/*
 * Looks up a stat box by name and appends statPanelText of its rows; an unknown name leaves out
 * untouched.
 */
#include "statpanels.h"

#include "damage/statpanelrows.h"

namespace probe {

bool printStatPanel(const qm::MyHomePageState& s, std::string_view name, std::string& out) {
  const std::optional<qm::StatPanelId> id = qm::statPanelNamed(name);
  if (!id) return false;
  out += qm::statPanelText(qm::statPanelRows(s, *id));
  return true;
}

}  // namespace probe
