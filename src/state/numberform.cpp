#include "state/numberform.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace qm {

std::string formatWhole(std::int64_t v) {
  return std::to_string(v);
}

static const char* nonFinite(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  return nullptr;
}

std::string formatReal(double v) {
  if (const char* s = nonFinite(v)) return s;
  if (v == 0.0) return std::signbit(v) ? "-0.0" : "0.0";
  // Shortest round-trip digits, then laid out in plain decimal for exponents in
  // [-6, 21) and in exponent form outside, as the page has always shown them.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view sci(buf, r.ptr - buf);
  bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  std::size_t e = sci.find('e');
  // to_chars writes the exponent with its sign ("e+21", "e-07"); from_chars takes no '+'.
  std::string_view exponentText = sci.substr(e + 1);
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;

  std::string out = negative ? "-" : "";
  if (exponent >= -6 && exponent < 21) {
    if (exponent < 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    } else {
      std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= intDigits) {
        out += digits;
        out.append(intDigits - digits.size(), '0');
        out += ".0";
      } else {
        out += digits.substr(0, intDigits);
        out += '.';
        out += digits.substr(intDigits);
      }
    }
  } else {
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += exponent < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(exponent));
  }
  return out;
}

std::string formatFixed(double v, int places) {
  if (const char* s = nonFinite(v)) return s;
  // From 1e21 on the page writes the number in exponent form, not as a row of digits.
  if (std::fabs(v) >= 1e21) return formatReal(v);
  char buf[400];
  // to_chars rounds the exact binary value correctly but breaks exact ties to even.
  // Look further: an exact tie shows as a 5 followed only by zeros (any residue of a
  // double whose next digit is 5 shows within 20 more digits).
  auto wide = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, places + 20);
  std::string text(buf, wide.ptr);
  std::size_t point = text.find('.');
  std::size_t cut = point + 1 + static_cast<std::size_t>(places);
  bool tie = text[cut] == '5' && text.find_first_not_of('0', cut + 1) == std::string::npos;
  if (!tie) {
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, places);
    return std::string(buf, r.ptr);
  }
  // Round the magnitude up: truncate and carry a one into the last kept digit.
  std::string kept = text.substr(0, places == 0 ? point : cut);
  std::size_t i = kept.size();
  bool carry = true;
  while (carry && i > 0) {
    --i;
    char& c = kept[i];
    if (c == '.') continue;
    if (c == '-') break;
    if (c == '9') {
      c = '0';
    } else {
      ++c;
      carry = false;
    }
  }
  if (carry) kept.insert(kept[0] == '-' ? 1 : 0, 1, '1');
  return kept;
}

std::string format2dpReal(double v) {
  if (const char* s = nonFinite(v)) return s;
  std::string fixed = formatFixed(v, 2);
  // Read back without the C locale, which under a German locale stops at the '.'.
  double rounded = 0.0;
  std::from_chars(fixed.data(), fixed.data() + fixed.size(), rounded);
  return formatReal(rounded);
}

}  // namespace qm
