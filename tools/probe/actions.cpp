#include "probe/actions.h"

#include <optional>

#include "damage/pass.h"

namespace probe {

std::variant<Action, std::string> parseAction(std::string_view arg) {
  const std::size_t eq = arg.find('=');
  const std::string_view name = arg.substr(0, eq);
  const std::optional<std::string_view> text =
      eq == std::string_view::npos ? std::nullopt : std::optional(arg.substr(eq + 1));
  const qm::Handler* handler = qm::findHandler(name);
  if (!handler) return "no handler is named \"" + std::string(name) + "\"";
  auto value = qm::handlerValueFromText(*handler, text);
  if (auto* error = std::get_if<std::string>(&value)) return *error;
  return Action{handler, std::get<qm::HandlerValue>(std::move(value))};
}

int runActions(qm::MyHomePageState& s, qm::Int themeId, std::span<const Action> actions,
               std::ostream& console) {
  int rebuilds = 0;
  for (const Action& action : actions) {
    const qm::HandlerResult result = qm::applyHandler(s, action.handler->name, action.value);
    if (!result.console.empty()) console << result.console << '\n';
    if (result.rebuilds) {
      qm::rebuild(s, themeId);
      ++rebuilds;
    }
  }
  return rebuilds;
}

}  // namespace probe
