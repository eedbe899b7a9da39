/*
 * Applies the page's named control handlers to the state and turns text from the developer probe
 * into handler values. findHandler looks a name up in a map built once from allHandlers.
 * applyHandler then picks a path by the row's kind, checks that the value holds the type that kind
 * takes, writes through the row's member pointers and reports whether a rebuild follows.
 * controlRange chooses which range a slider or drop-down offers as the state stands. divisionValue
 * and divisionOf convert between a slider's divisions and stored values.
 */
#include "controls/handlers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "state/numberform.h"

namespace qm {
namespace {

using K = HandlerKind;

// Names the value a kind takes, for refusal messages; kinds that take nothing fall through to "no
// value".
const char* valueNoun(K kind) {
  switch (kind) {
    case K::Slider:
      return "a slider value (a real number)";
    case K::DropDown:
      return "an item value (a whole number)";
    case K::Chip:
    case K::ResettingChip:
    case K::AlsoOnChip:
    case K::PairedChip:
      return "a selected state (true or false)";
    case K::DigitText:
      return "a text";
    case K::RebuildOnly:
    case K::ClearingStack:
    case K::Choice:
    case K::JadeSpear:
    case K::IconTap:
      break;
  }
  return "no value";
}

HandlerResult failure(std::string message) {
  HandlerResult result;
  result.error = std::move(message);
  return result;
}

HandlerResult refused(const Handler& h) {
  return failure(std::string(h.name) + " takes " + valueNoun(h.kind));
}

HandlerResult rebuilt() {
  HandlerResult result;
  result.rebuilds = true;
  return result;
}

// The whole number a digit field's text spells; 0 for an empty text, for anything but a
// plain run of digits (a lone "-" from a build file) and for a run longer than the field
// takes (the field cuts what is typed, so only a caller other than the page sends one).
Int digitsValue(std::string_view text, int digits) {
  Int value = 0;
  // from_chars runs first, but its value is returned only when every check passes. "-5" fails the
  // first-character test and "12a" stops short of the end. With digits 2, "123" is too long. Each
  // of these gives 0.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || text.size() > static_cast<std::size_t>(digits) || text.front() < '0' ||
      text.front() > '9' || ec != std::errc() || end != text.data() + text.size())
    return 0;
  return value;
}

}  // namespace

const Handler* findHandler(std::string_view name) {
  // Built once, on first call, over the table's static rows, so the stored pointers stay valid.
  // For a repeated name, emplace would keep the first row.
  static const auto byName = [] {
    std::unordered_map<std::string_view, const Handler*> map;
    for (const Handler& h : allHandlers()) map.emplace(h.name, &h);
    return map;
  }();
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

std::optional<ControlRange> controlRange(const MyHomePageState& s, const Handler& h) {
  if (h.kind != K::Slider && h.kind != K::DropDown) return std::nullopt;
  // The member pointer is tested before it is read, so a slider with no widening flag always
  // offers range.
  return h.widens && s.*h.widens ? h.wide : h.range;
}

HandlerResult applyHandler(MyHomePageState& s, std::string_view name, const HandlerValue& value) {
  const Handler* found = findHandler(name);
  if (!found) return failure("no handler is named \"" + std::string(name) + "\"");
  const Handler& h = *found;
  switch (h.kind) {
    case K::Slider: {
      // isfinite also rejects NaN, which clamp could not order. Example: onlevelslider given 95.7
      // clamps to 90. Given 10.89, the value at division 1, it truncates to 10.
      const double* v = std::get_if<double>(&value);
      if (!v || !std::isfinite(*v)) return refused(h);
      const ControlRange r = *controlRange(s, h);
      s.*h.count = static_cast<Int>(std::trunc(std::clamp(*v, r.lo, r.hi)));
      return rebuilt();
    }
    case K::DropDown: {
      const Int* v = std::get_if<Int>(&value);
      if (!v) return refused(h);
      const ControlRange r = *controlRange(s, h);
      // Compared as doubles because the range is stored that way. On failure nothing is written.
      if (static_cast<double>(*v) < r.lo || static_cast<double>(*v) > r.hi)
        return failure(std::string(h.name) + " lists the items " + formatWhole(static_cast<Int>(r.lo)) +
                       " to " + formatWhole(static_cast<Int>(r.hi)) + ", not " + formatWhole(*v));
      s.*h.count = *v;
      return rebuilt();
    }
    case K::Chip:
    case K::ResettingChip:
    case K::AlsoOnChip:
    case K::PairedChip: {
      const bool* v = std::get_if<bool>(&value);
      if (!v) return refused(h);
      // The count is reset before the flag is written, whether the chip goes on or off. AlsoOnChip
      // acts on its partner only when switched on; PairedChip sets its partner to the opposite
      // either way.
      if (h.kind == K::ResettingChip) s.*h.count = h.number;
      s.*h.flag = *v;
      if (h.kind == K::AlsoOnChip && *v) s.*h.other = true;
      if (h.kind == K::PairedChip) s.*h.other = !*v;
      return rebuilt();
    }
    case K::RebuildOnly:
      return rebuilt();
    case K::ClearingStack:
      // Example: with serpentstack at 3, a tap on stack 3 stores 0 and a tap on stack 2 stores 2.
      s.*h.count = (s.*h.count == h.number) ? 0 : h.number;
      return rebuilt();
    case K::Choice:
      s.*h.count = h.number;
      return rebuilt();
    case K::JadeSpear:
      s.*h.count = h.number;
      s.*h.flag = h.number == 7;
      return rebuilt();
    case K::DigitText: {
      const std::string* v = std::get_if<std::string>(&value);
      if (!v) return refused(h);
      // The text is kept as given even when its number reads as 0, so the field still holds what
      // was typed.
      s.*h.count = digitsValue(*v, h.digits);
      s.*h.text = *v;
      return rebuilt();
    }
    case K::IconTap: {
      HandlerResult result;
      // No value is read, nothing is written and no rebuild is asked for.
      result.console = "Card tapped.";
      return result;
    }
  }
  return refused(h);
}

std::variant<HandlerValue, std::string> handlerValueFromText(const Handler& h,
                                                             std::optional<std::string_view> text) {
  const std::string needs = std::string(h.name) + " takes " + valueNoun(h.kind);
  auto readNumber = [&](auto& out) {
    if (!text) return false;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), out);
    // Emptiness is checked after parsing. For a double, from_chars accepts "inf" and "nan", which
    // the slider case then refuses through isfinite.
    return ec == std::errc() && end == text->data() + text->size() && !text->empty();
  };
  switch (h.kind) {
    case K::Slider: {
      double v = 0;
      if (!readNumber(v) || !std::isfinite(v)) return needs;
      return HandlerValue{v};
    }
    case K::DropDown: {
      Int v = 0;
      if (!readNumber(v)) return needs;
      return HandlerValue{v};
    }
    case K::Chip:
    case K::ResettingChip:
    case K::AlsoOnChip:
    case K::PairedChip:
      if (text == "true") return HandlerValue{true};
      if (text == "false") return HandlerValue{false};
      return needs;
    case K::DigitText:
      // A missing text becomes an empty one, which applyHandler stores as 0.
      return HandlerValue{std::string(text.value_or(""))};
    case K::RebuildOnly:
    case K::ClearingStack:
    case K::Choice:
    case K::JadeSpear:
    case K::IconTap:
      break;
  }
  // Tap kinds get monostate, whatever text came with them.
  return HandlerValue{};
}

double divisionValue(double lo, double hi, int divisions, int k) {
  if (divisions <= 0) return lo;
  return (static_cast<double>(k) / divisions) * (hi - lo) + lo;
}

// Tries every division from 0 up to divisions; the strict < keeps the lower division on a tie.
// Example: lo 1, hi 5, 4 divisions, stored 2.5 gives values 1, 2, 3, 4, 5. Divisions 1 and 2 are
// both 0.5 away, so 1 wins. With 0 divisions the result is 0.
int divisionOf(double lo, double hi, int divisions, double stored) {
  int best = 0;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (int k = 0; k <= divisions; ++k) {
    const double distance = std::fabs(divisionValue(lo, hi, divisions, k) - stored);
    if (distance < bestDistance) {
      best = k;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace qm
