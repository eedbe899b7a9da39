#pragma once
// Widths of the page's proportional bars, in logical pixels. Damage bars use the damage
// scale, stat and HP segments the stat scale, percentage segments no scale at all.

#include <cstdint>

namespace qm {

enum class BarKind { Damage, Stat, Hp, Percent };

// The width of a bar for `value` at `scale` tenths of full size (Percent ignores the
// scale). Never negative and never capped: a bar longer than its panel scrolls sideways.
// A value that is not a finite number, a negative one, or one whose width is not finite
// gives no bar (0).
double barWidth(BarKind kind, double value, std::int64_t scale);

}  // namespace qm
