#pragma once
// The page's control handlers: one table row per handler name, with its kind and the
// field(s) it writes, and one entry point that applies a handler to the state. The page
// (through the home page object) and the developer probe reach the state's inputs only
// through this table, so a name outside it reaches nothing.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "state/state.h"

namespace qm {

enum class HandlerKind {
  Slider,         // stores the whole part of the slider's value, kept in its range
  DropDown,       // stores the chosen item's value; refuses a number it does not list
  Chip,           // stores the chip's new selected state
  RebuildOnly,    // writes nothing, only rebuilds
  ClearingStack,  // stores its number, or 0 when the field already holds it
  Choice,         // stores its number, whatever the argument
  JadeSpear,      // stores its number and whether it is the top stack
  ResettingChip,  // stores a fixed number in a count, then the selected state
  AlsoOnChip,     // stores the selected state and, when on, switches a second flag on
  PairedChip,     // stores the selected state and its opposite in the partner flag
  DigitText,      // stores the text read as a whole number and keeps the text
  IconTap,        // writes a console line, no change, no rebuild
};

// What a slider or drop-down offers: a slider moves from lo to hi (over that many
// divisions when it has them, otherwise freely), a drop-down lists the whole numbers lo
// to hi. The views read it from here, and the handler keeps what it stores inside it.
struct ControlRange {
  double lo = 0, hi = 0;
  int divisions = 0;
  bool operator==(const ControlRange&) const = default;
};

struct Handler {
  std::string_view name;
  HandlerKind kind;
  Int MyHomePageState::*count = nullptr;         // Slider, DropDown, stacks, ResettingChip, DigitText
  bool MyHomePageState::*flag = nullptr;         // chips; JadeSpear's top-stack flag
  bool MyHomePageState::*other = nullptr;        // AlsoOnChip / PairedChip partner
  std::string MyHomePageState::*text = nullptr;  // DigitText controller
  Int number = 0;                                // stack/choice number, ResettingChip's fixed count
  ControlRange range{};                          // Slider, DropDown
  bool MyHomePageState::*widens = nullptr;       // Slider: while this flag is on it offers wide
  ControlRange wide{};
  int digits = 0;  // DigitText: the most digits its field takes
};

// The range of the handler's control as the state stands (two character sliders move
// with a constellation); nullopt for a handler that is no slider or drop-down.
std::optional<ControlRange> controlRange(const MyHomePageState& state, const Handler& handler);

// The tools column's two bar-scale sliders, which the page handles itself.
inline constexpr ControlRange kScaleSliderRange{1, 10, 9};

// What a control passes: nothing (taps), a selected state, a slider's real value, a
// drop-down item's value or a field's text.
using HandlerValue = std::variant<std::monostate, bool, double, Int, std::string>;

struct HandlerResult {
  bool rebuilds = false;
  std::optional<std::string> error;  // set when nothing was applied
  std::string_view console;          // a line the handler writes to the console, if any
};

// Every handler, in table order.
std::span<const Handler> allHandlers();
// nullptr for a name that is no handler.
const Handler* findHandler(std::string_view name);

// Applies the named handler with the value its control passed. An unknown name, a value
// the handler's kind cannot take, or a drop-down value that is none of its items, is
// refused with a message and changes nothing. A slider value past an end of its range
// stores that end, so the stored value is always one the control can show.
HandlerResult applyHandler(MyHomePageState& state, std::string_view name, const HandlerValue& value);

// The value of a handler's control from text, as the developer probe receives it: a
// chip takes true/false, a slider a real number, a drop-down a whole number, a text
// field the text as typed; taps take nothing (any text is ignored). An error message
// when the text does not spell such a value.
std::variant<HandlerValue, std::string> handlerValueFromText(const Handler& handler,
                                                             std::optional<std::string_view> text);

// A slider over d divisions between lo and hi reports at division k the value
// (k / d) * (hi - lo) + lo, in that order in double precision, so its whole part is
// always a key of the table the slider indexes.
double divisionValue(double lo, double hi, int divisions, int k);
// The division whose value lies nearest the stored value (the thumb's place).
int divisionOf(double lo, double hi, int divisions, double stored);

}  // namespace qm
