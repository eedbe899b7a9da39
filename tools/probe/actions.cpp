/*
 * Turns --do and --edit arguments into Action values, then plays them on a page state. The parsers
 * only check and convert text, giving a message in place of an Action when it does not fit, and
 * resolve the handler and sub-stat row to pointers once. runActions applies the actions in order
 * and rebuilds after those that ask for it.
 */
#include "probe/actions.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "controls/pickers.h"
#include "damage/pass.h"

namespace probe {
namespace {

// The whole text must be one number: leading spaces or a '+' fail in from_chars, trailing text
// such as "0.5x" fails the end check, and NaN is refused.
std::optional<double> readReal(std::string_view text) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || std::isnan(value)) return std::nullopt;
  return value;
}

}  // namespace

// With no '=' the value is absent rather than empty, so "NAME" and "NAME=" reach the conversion
// differently. pickweapon and pickset are matched first, so they win over a handler of the same
// name.
std::variant<Action, std::string> parseAction(std::string_view arg) {
  const std::size_t eq = arg.find('=');
  const std::string_view name = arg.substr(0, eq);
  const std::optional<std::string_view> text =
      eq == std::string_view::npos ? std::nullopt : std::optional(arg.substr(eq + 1));
  if (name == "pickweapon") {
    if (!text || text->empty()) return "pickweapon needs a weapon key";
    return Action{WeaponPick{std::string(*text)}};
  }
  if (name == "pickset") {
    const std::size_t colon = text ? text->find(':') : std::string_view::npos;
    if (colon == std::string_view::npos) return "pickset needs A:KEY or B:KEY";
    return Action{SetPick{std::string(text->substr(0, colon)), std::string(text->substr(colon + 1))}};
  }
  const qm::Handler* handler = qm::findHandler(name);
  if (!handler) return "no handler is named \"" + std::string(name) + "\"";
  auto value = qm::handlerValueFromText(*handler, text);
  if (auto* error = std::get_if<std::string>(&value)) return *error;
  return Action{HandlerAction{handler, std::get<qm::HandlerValue>(std::move(value))}};
}

// "3:ROW:NAME=0.25" splits at the first two colons into piece "3", row key "ROW", and action
// "NAME" with value text "0.25". Fewer than two colons gives the usage message.
std::variant<Action, std::string> parseEdit(std::string_view arg) {
  const std::string usage =
      "--edit needs K:ROW:ACTION or K:ROW:ACTION=VALUE, not \"" + std::string(arg) + "\"";
  const std::size_t first = arg.find(':');
  const std::size_t second = first == std::string_view::npos ? first : arg.find(':', first + 1);
  if (second == std::string_view::npos) return usage;
  const std::string_view piece = arg.substr(0, first);
  const std::string_view rowKey = arg.substr(first + 1, second - first - 1);
  std::string_view actionName = arg.substr(second + 1);
  std::optional<std::string_view> text;
  if (const std::size_t eq = actionName.find('='); eq != std::string_view::npos) {
    text = actionName.substr(eq + 1);
    actionName = actionName.substr(0, eq);
  }
  SubStatEdit edit;
  if (piece.size() != 1 || piece[0] < '0' + qm::kFirstPiece || piece[0] > '0' + qm::kLastPiece)
    return "no artifact piece " + std::string(piece) + " (1 flower to 5 circlet)";
  edit.piece = piece[0] - '0';
  edit.row = qm::findSubStatRow(rowKey);
  if (!edit.row) return "no sub-stat row \"" + std::string(rowKey) + "\"";
  const auto action = qm::subStatActionByName(actionName);
  if (!action) return "no sub-stat action \"" + std::string(actionName) + "\"";
  edit.action = *action;
  // A tick needs a value: with none, the empty optional equals neither string and the message is
  // returned; =true stores 1 and =false leaves 0.
  if (edit.action == qm::SubStatAction::Tick) {
    if (text == "true")
      edit.value = 1;
    else if (text != "false")
      return "tick needs =true or =false";
  } else if (edit.action == qm::SubStatAction::Slider) {
    const std::optional<double> position = text ? readReal(*text) : std::nullopt;
    if (!position) return "slider needs =POSITION, a number";
    edit.value = *position;
  } else if (text) {
    return std::string(actionName) + " takes no value";
  }
  return Action{edit};
}

// The first handler error or refused pick ends the run with its message, while earlier actions
// stay applied. Picks always rebuild; a sub-stat edit rebuilds only when applySubStatAction
// returns true.
std::variant<int, std::string> runActions(qm::MyHomePageState& s, qm::Int themeId,
                                          std::span<const Action> actions, std::ostream& console) {
  int rebuilds = 0;
  for (const Action& action : actions) {
    bool rebuildsNow = false;
    if (const auto* a = std::get_if<HandlerAction>(&action)) {
      const qm::HandlerResult result = qm::applyHandler(s, a->handler->name, a->value);
      if (result.error) return *result.error;
      if (!result.console.empty()) console << result.console << '\n';
      rebuildsNow = result.rebuilds;
    } else if (const auto* pick = std::get_if<WeaponPick>(&action)) {
      if (!qm::pickWeapon(s, pick->key)) return "the weapon picker offers no \"" + pick->key + "\" here";
      rebuildsNow = true;
    } else if (const auto* pick = std::get_if<SetPick>(&action)) {
      if (!qm::pickSet(s, pick->slot, pick->key))
        return "the set pickers offer no \"" + pick->slot + ":" + pick->key + "\"";
      rebuildsNow = true;
    } else if (const auto* edit = std::get_if<SubStatEdit>(&action)) {
      rebuildsNow = qm::applySubStatAction(s, edit->piece, *edit->row, edit->action, edit->value);
    }
    if (rebuildsNow) {
      qm::rebuild(s, themeId);
      ++rebuilds;
    }
  }
  return rebuilds;
}

}  // namespace probe
