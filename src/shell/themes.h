#pragma once
// The eleven themes. A theme is the Material style built from one primary swatch and
// nothing else; its id is also the character selection (id n is the n-th character).

#include <QColor>
#include <QString>
#include <optional>

namespace qm {

enum class Swatch { kRed, kPurple, kIndigo, kBlue, kGreen, kBrown };

struct Theme {
  int id = 0;
  Swatch primary = Swatch::kBlue;
};

inline constexpr int kDefaultThemeId = 0;

// The theme with this id, or nothing for an id without one.
std::optional<Theme> themeById(int id);
int themeCount();

QString swatchName(Swatch swatch);
// The swatch's 500 shade, the colour Material uses for a primary swatch.
QColor swatchColor(Swatch swatch);

}  // namespace qm
