/*
 * Turns the screen and row sizes held by PageLayout into layout numbers. Free functions map a
 * width to a size class, a class to a span in twelfths, and a span to whole pixels; PageLayout's
 * cell widths chain sizeClassOf, the span and cellWidth on its stored sizes.
 */
#include "shell/pagelayout.h"

#include <cmath>

namespace qm {

namespace layout {

double panelHeight(double screenHeight) {
  // The height less 200 is used only above 800, else 400: height 1100 gives 900, but 1000 gives
  // 400 because 800 is not above 800.
  const double tall = screenHeight - 200.0;
  return tall > 800.0 ? tall : 400.0;
}

bool isWide(double screenWidth) {
  return screenWidth > kWideAbove;
}

// Bounds are inclusive and tried in rising order: 599 is xs, 600 sm, 1200 md, 1201 lg, 1801 xl; a
// NaN width fails every test and lands on xl.
SizeClass sizeClassOf(double screenWidth) {
  if (screenWidth <= kExtraSmallMax) return SizeClass::kExtraSmall;
  if (screenWidth <= kSmallMax) return SizeClass::kSmall;
  if (screenWidth <= kWideAbove) return SizeClass::kMedium;
  if (screenWidth <= kLargeMax) return SizeClass::kLarge;
  return SizeClass::kExtraLarge;
}

QString sizeClassName(SizeClass sizeClass) {
  switch (sizeClass) {
    case SizeClass::kExtraSmall:
      return QStringLiteral("xs");
    case SizeClass::kSmall:
      return QStringLiteral("sm");
    case SizeClass::kMedium:
      return QStringLiteral("md");
    case SizeClass::kLarge:
      return QStringLiteral("lg");
    case SizeClass::kExtraLarge:
      return QStringLiteral("xl");
  }
  return {};
}

int contentSpan(SizeClass sizeClass) {
  // Large and wider take 3 of 12, four cells to a line; narrower classes take the whole row.
  return sizeClass >= SizeClass::kLarge ? 3 : 12;
}

int toolsSpan(SizeClass sizeClass) {
  return sizeClass >= SizeClass::kLarge ? 6 : 12;
}

double cellWidth(double rowWidth, int span) {
  if (!(rowWidth > 0.0)) return 0.0;  // also a NaN width
  // Row 1001 with span 3 gives floor(250.25) = 250, so four such cells never exceed the row.
  return std::floor(rowWidth * span / 12.0);
}

}  // namespace layout

double PageLayout::contentCellWidth() const {
  return layout::cellWidth(rowWidth_, layout::contentSpan(layout::sizeClassOf(screenWidth_)));
}

double PageLayout::toolsCellWidth() const {
  return layout::cellWidth(rowWidth_, layout::toolsSpan(layout::sizeClassOf(screenWidth_)));
}

// The one changed signal serves every property, so any input change refreshes all derived values,
// and an equal value emits nothing.
void PageLayout::assign(double& member, double value) {
  if (member == value) return;
  member = value;
  emit changed();
}

}  // namespace qm
