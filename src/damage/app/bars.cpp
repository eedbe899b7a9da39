#include "damage/app/bars.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "damage/barwidth.h"
#include "state/numberform.h"

namespace qm {

double Bars::width(int kind, double value, double scale) const {
  static constexpr BarKind kKinds[] = {BarKind::Damage, BarKind::Stat, BarKind::Hp, BarKind::Percent};
  static_assert(std::size(kKinds) == Percent + 1);
  if (kind < Damage || kind > Percent) return 0.0;
  // The scale fields are whole numbers from 1 to 10; keep anything stranger out of the
  // conversion.
  const std::int64_t tenths =
      std::isfinite(scale) ? static_cast<std::int64_t>(std::clamp(scale, 0.0, 10.0)) : 0;
  return barWidth(kKinds[kind], value, tenths);
}

QString Bars::oneDecimal(double value) const {
  return QString::fromStdString(format1dp(value));
}

}  // namespace qm
