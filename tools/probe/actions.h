#pragma once
// The probe's actions after the first rebuild, in the order given: a control's handler
// by name with the value its control would pass (--do), a pick in the weapon or a set
// picker (--do pickweapon=KEY, --do pickset=A:KEY), and a sub-stat editor action
// (--edit K:ROW:ACTION[=VALUE]). Each goes through the same functions as the page and is
// followed by the rebuild it causes.

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "controls/handlers.h"
#include "controls/substateditor.h"

namespace probe {

struct HandlerAction {
  const qm::Handler* handler = nullptr;
  qm::HandlerValue value;
};
struct WeaponPick {
  std::string key;
};
struct SetPick {
  std::string slot;
  std::string key;
};
struct SubStatEdit {
  int piece = 0;
  const qm::SubStatRow* row = nullptr;
  qm::SubStatAction action = qm::SubStatAction::Press;
  double value = 0;
};
using Action = std::variant<HandlerAction, WeaponPick, SetPick, SubStatEdit>;

// --do's argument: "NAME" or "NAME=VALUE", the value as text converted by the handler's
// kind, or a pick; an error message for an unknown handler or a value its kind cannot take.
std::variant<Action, std::string> parseAction(std::string_view arg);
// --edit's argument: "K:ROW:ACTION" or "K:ROW:ACTION=VALUE".
std::variant<Action, std::string> parseEdit(std::string_view arg);

// Applies the actions in order, each followed by the rebuild it causes; lines the handlers
// write go to the console. Gives the number of rebuilds, or the refusal of a pick that the
// picker does not offer at that point.
std::variant<int, std::string> runActions(qm::MyHomePageState& s, qm::Int themeId,
                                          std::span<const Action> actions, std::ostream& console);

}  // namespace probe
