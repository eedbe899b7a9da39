#pragma once
// Number forms shared by every panel and tool. Halves round away from zero on the
// exact decimal value of the double (so 10.25 -> 10.3, 1.005 -> 1.00 because the
// double below 1.005 is what is stored).

#include <cstdint>
#include <string>

namespace qm {

std::string formatWhole(std::int64_t v);
// Shortest text that reads back as the same double; ".0" on whole values.
// NaN and infinities read "NaN", "Infinity" and "-Infinity".
std::string formatReal(double v);
// Exactly `places` digits after the point; from 1e21 on in size, the real form (1e+21).
std::string formatFixed(double v, int places);
inline std::string format1dp(double v) {
  return formatFixed(v, 1);
}
inline std::string format2dp(double v) {
  return formatFixed(v, 2);
}
// Rounded to two places, then in real form (46.60 -> "46.6", 46.0 -> "46.0").
std::string format2dpReal(double v);

}  // namespace qm
