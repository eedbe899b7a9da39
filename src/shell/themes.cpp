/*
 * Holds the fixed table of themes and maps swatches to names and colours. Each entry's index in
 * the table equals its id, so themeById needs only a range check before indexing: ids 0 to 10
 * exist, while -1 or 11 give nothing. The red and blue here are the same values as SnackBarQueue's
 * kRed and kBlue, which are kept separately.
 */
#include "shell/themes.h"

#include <array>

namespace qm {

namespace {

// clang-format off
constexpr std::array<Theme, 11> kThemes{{
  // id  primary              character
  {  0, Swatch::kBlue   },  // ganyu
  {  1, Swatch::kRed    },  // yoimiya
  {  2, Swatch::kBlue   },  // ayaka
  {  3, Swatch::kPurple },  // raiden
  {  4, Swatch::kRed    },  // hutao
  {  5, Swatch::kBlue   },  // eula
  {  6, Swatch::kBrown  },  // itto
  {  7, Swatch::kGreen  },  // xiao
  {  8, Swatch::kBrown  },  // zhongli
  {  9, Swatch::kPurple },  // yae
  { 10, Swatch::kIndigo },  // ayato
}};
// clang-format on

}  // namespace

std::optional<Theme> themeById(int id) {
  // Checked before the cast to size_t, where a negative id would become a huge index.
  if (id < 0 || id >= static_cast<int>(kThemes.size())) return std::nullopt;
  return kThemes[static_cast<std::size_t>(id)];
}

int themeCount() {
  return static_cast<int>(kThemes.size());
}

// Lower-case names; a value outside the enumerators falls through to an empty string.
QString swatchName(Swatch swatch) {
  switch (swatch) {
    case Swatch::kRed:
      return QStringLiteral("red");
    case Swatch::kPurple:
      return QStringLiteral("purple");
    case Swatch::kIndigo:
      return QStringLiteral("indigo");
    case Swatch::kBlue:
      return QStringLiteral("blue");
    case Swatch::kGreen:
      return QStringLiteral("green");
    case Swatch::kBrown:
      return QStringLiteral("brown");
  }
  return {};
}

QColor swatchColor(Swatch swatch) {
  switch (swatch) {
    case Swatch::kRed:
      return QColor(0xF4, 0x43, 0x36);
    case Swatch::kPurple:
      return QColor(0x9C, 0x27, 0xB0);
    case Swatch::kIndigo:
      return QColor(0x3F, 0x51, 0xB5);
    case Swatch::kBlue:
      return QColor(0x21, 0x96, 0xF3);
    case Swatch::kGreen:
      return QColor(0x4C, 0xAF, 0x50);
    case Swatch::kBrown:
      return QColor(0x79, 0x55, 0x48);
  }
  // Reached only for a value outside the enumerators; a default QColor is invalid.
  return {};
}

}  // namespace qm
