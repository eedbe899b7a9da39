#pragma once
// The probe's --do actions: a control's handler by name with the value its control would
// pass, applied through the page's handler table, each followed by the rebuild it causes.

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "controls/handlers.h"

namespace probe {

struct Action {
  const qm::Handler* handler = nullptr;
  qm::HandlerValue value;
};

// "NAME" or "NAME=VALUE", the value as text converted by the handler's kind; an error
// message for an unknown handler or a value its kind cannot take.
std::variant<Action, std::string> parseAction(std::string_view arg);

// Applies the actions in order, each followed by the rebuild it causes; lines the
// handlers write go to the console. Gives the number of rebuilds.
int runActions(qm::MyHomePageState& s, qm::Int themeId, std::span<const Action> actions,
               std::ostream& console);

}  // namespace probe
