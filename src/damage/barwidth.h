#pragma once
// Widths of the page's proportional bars, in logical pixels. Damage bars use the damage
// scale, stat and HP segments the stat scale, percentage segments no scale at all.

#include <cstdint>

namespace qm {

enum class BarKind { Damage, Stat, Hp, Percent };

// No bar grows past this, so an absurd input cannot make an item the scene graph or a
// scroll view chokes on; real builds stay far below it.
inline constexpr double kMaxBarWidth = 100000.0;

// The width of a bar for `value` at `scale` tenths of full size (Percent ignores the
// scale). Never negative, never more than kMaxBarWidth; a value that is not a finite
// number, or a negative one, gives no bar (0).
double barWidth(BarKind kind, double value, std::int64_t scale);

}  // namespace qm
