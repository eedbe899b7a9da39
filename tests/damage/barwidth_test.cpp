/*
 * Checks barWidth against a table of kind, value, scale and expected width: each bar kind at
 * several scales, zero, negative and non-finite values, and very large values that are not capped.
 */
#include "damage/barwidth.h"

#include <gtest/gtest.h>

#include <limits>

namespace qm {
namespace {

// NaN and both infinities feed the cases where a non-finite value must give a zero width.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One table row: the kind, value and scale passed to barWidth, and the width expected back.
struct WidthCase {
  BarKind kind;
  double value;
  std::int64_t scale;
  double width;
};

// The expected widths fit value × scale / 500 for Damage, / 70 for Stat and / 750 for Hp, while
// Percent is value × 2 at any scale. For example, 10000 × 10 / 500 = 200, 700 × 1 / 70 = 10 and
// 46.6 × 2 = 93.2.
TEST(BarWidth, WidthsByKindAndScale) {
  // clang-format off
  const WidthCase cases[] = {
      {BarKind::Damage,  10000.0, 10, 200.0},
      {BarKind::Damage,  10000.0,  5, 100.0},
      {BarKind::Damage,  10000.0,  1,  20.0},
      {BarKind::Stat,      700.0, 10, 100.0},
      {BarKind::Stat,      100.0, 10, 100.0 / 7.0},   // a real division for an integer value
      {BarKind::Stat,      700.0,  1,  10.0},
      {BarKind::Hp,       7500.0, 10, 100.0},
      {BarKind::Hp,       7500.0,  3,  30.0},
      {BarKind::Percent,    50.0, 10, 100.0},
      {BarKind::Percent,    50.0,  1, 100.0},         // no scale
      {BarKind::Percent,    46.6,  4,  93.2},
      {BarKind::Damage,      0.0, 10,   0.0},
      {BarKind::Damage,     -1.0, 10,   0.0},         // a negative value draws nothing
      {BarKind::Stat,      -70.0, 10,   0.0},
      {BarKind::Percent,    -0.5, 10,   0.0},
      {BarKind::Damage,     kNaN, 10,   0.0},
      {BarKind::Damage,     kInf, 10,   0.0},
      {BarKind::Hp,        -kInf, 10,   0.0},
      {BarKind::Percent,    kNaN, 10,   0.0},
      {BarKind::Damage,      1e6, 10, 20000.0},
      {BarKind::Damage,      4e7, 10, 800000.0},      // no width is capped: long bars scroll
      {BarKind::Damage,     1e21, 10, 2e19},
      {BarKind::Stat,        7e9, 10, 1e9},
      {BarKind::Percent,     1e9, 10, 2e9},
      {BarKind::Percent,   1e308, 10, 0.0},           // the width overflows, the value does not
  };
  // clang-format on
  for (const WidthCase& c : cases) {
    // EXPECT_DOUBLE_EQ allows a few ulps, so cases such as 100 / 7 and 93.2 need not match bit for
    // bit.
    EXPECT_DOUBLE_EQ(barWidth(c.kind, c.value, c.scale), c.width)
        << "kind " << static_cast<int>(c.kind) << " value " << c.value << " scale " << c.scale;
  }
}

}  // namespace
}  // namespace qm
