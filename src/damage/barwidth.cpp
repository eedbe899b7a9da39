#include "damage/barwidth.h"

#include <cmath>

namespace qm {

namespace {

// The value / divisor x scale / 10 of the scaled bars, in that order of operations.
double scaled(double value, double divisor, std::int64_t scale) {
  return value / divisor * static_cast<double>(scale) / 10.0;
}

double rawWidth(BarKind kind, double value, std::int64_t scale) {
  switch (kind) {
    case BarKind::Damage:
      return scaled(value, 50.0, scale);
    case BarKind::Stat:
      return scaled(value, 7.0, scale);
    case BarKind::Hp:
      return scaled(value, 75.0, scale);
    case BarKind::Percent:
      return value * 2.0;
  }
  return 0.0;
}

}  // namespace

double barWidth(BarKind kind, double value, std::int64_t scale) {
  // Only degenerate inputs are not finite; drawing no bar for them is enough.
  if (!std::isfinite(value)) return 0.0;
  const double width = rawWidth(kind, value, scale);
  // Negatives (and -0) draw nothing; a finite value whose width overflows is as
  // degenerate as an infinite one.
  if (!(width > 0.0) || !std::isfinite(width)) return 0.0;
  return width;
}

}  // namespace qm
