/*
 * Implements the sub-stat editor for all five artifact pieces from one table of ten rows. kRows
 * describes each row, and kPieces maps each piece to member pointers into MyHomePageState: the
 * row's value (real or integer), its tick flag, and the piece's tick count. applySubStatAction
 * checks the piece, applies the action through applyToFields and then writes the row's new text
 * into dialoglabel. A row is located by its address within kRows, so every SubStatRow passed in
 * must come from subStatRows or findSubStatRow. Values on percentage rows are kept on the 0.1 grid
 * by roundTo1dp.
 */
#include "controls/substateditor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "state/numberform.h"

namespace qm {
namespace {

// clang-format off
constexpr std::array<SubStatRow, 10> kRows{{
    {"atkpercent", "ATK",               "%:", true,  34.8},
    {"hppercent",  "HP",                "%:", true,  34.8},
    {"defpercent", "DEF",               "%:", true,  43.8},
    {"CRpercent",  "Critical Rate",     "%:", true,  23.4},
    {"CDpercent",  "Critical Damage",   "%:", true,  46.8},
    {"EM",         "Elemental Mastery", ":",  false, 138},
    {"ERpercent",  "Energy Recharge",   "%:", true,  39},
    {"hp",         "HP",                ":",  false, 1794},
    {"atk",        "ATK",               ":",  false, 114},
    {"def",        "DEF",               ":",  false, 138},
}};
// clang-format on

// What an arrow moves a percentage row by.
constexpr double kPercentStep = 0.1;

// One piece's fields, in the row order above.
struct RowFields {
  Real MyHomePageState::*real;  // null on integer rows
  Int MyHomePageState::*whole;  // null on percentage rows
  bool MyHomePageState::*on;
};
// count holds the number of ticked rows on the piece; tick recomputes it from the flags and then
// updates it.
struct PieceFields {
  std::array<RowFields, 10> rows;
  Int MyHomePageState::*count;
};

// clang-format off
#define QM_REAL_ROW(K, key) RowFields{&MyHomePageState::stat##K##key, nullptr, &MyHomePageState::stat##K##key##On}
// The macros paste the piece number and the key into field names, so piece 1's ATK% row becomes
// stat1atkpercent and stat1atkpercentOn. The row order in QM_PIECE must match kRows, because one
// rowIndex indexes both.
#define QM_INT_ROW(K, key)  RowFields{nullptr, &MyHomePageState::stat##K##key, &MyHomePageState::stat##K##key##On}
#define QM_PIECE(K)                                                                          \
  PieceFields{{QM_REAL_ROW(K, atkpercent), QM_REAL_ROW(K, hppercent), QM_REAL_ROW(K, defpercent), \
               QM_REAL_ROW(K, CRpercent),  QM_REAL_ROW(K, CDpercent), QM_INT_ROW(K, EM),          \
               QM_REAL_ROW(K, ERpercent),  QM_INT_ROW(K, hp),         QM_INT_ROW(K, atk),         \
               QM_INT_ROW(K, def)},                                                               \
              &MyHomePageState::stat##K##OnCount}

// Index piece - 1: piece 1 is element 0 and piece 5 is element 4.
const std::array<PieceFields, 5> kPieces{QM_PIECE(1), QM_PIECE(2), QM_PIECE(3), QM_PIECE(4), QM_PIECE(5)};
// clang-format on
#undef QM_REAL_ROW
#undef QM_INT_ROW
#undef QM_PIECE

std::size_t rowIndex(const SubStatRow& row) {
  // Pointer difference within kRows; it is meaningful only when row is an element of kRows.
  return static_cast<std::size_t>(&row - kRows.data());
}

bool validPiece(int piece) {
  return piece >= kFirstPiece && piece <= kLastPiece;
}

// The four-ticks rule. The count is taken afresh from the piece's flags first, so a
// loaded build (which sets the flags, not the count) can never leave a piece stuck.
bool tick(MyHomePageState& s, const PieceFields& f, std::size_t i, bool ticked) {
  // Example: with three flags on, ticking a fourth row passes and sets the count to 4; a fifth
  // tick is then refused, and the count stays 4.
  Int count = 0;
  for (const RowFields& r : f.rows) count += s.*r.on ? 1 : 0;
  s.*f.count = count;
  // Only ticking is refused; unticking always passes, even at four.
  if (count >= 4 && ticked) return false;
  s.*f.rows[i].on = ticked;
  s.*f.count = count + (ticked ? 1 : -1);
  return true;
}

}  // namespace

std::span<const SubStatRow> subStatRows() {
  return kRows;
}

const SubStatRow* findSubStatRow(std::string_view key) {
  // Linear search over the ten rows; the pointer it returns lies inside kRows, as rowIndex
  // requires.
  for (const SubStatRow& row : kRows)
    if (row.key == key) return &row;
  return nullptr;
}

std::optional<SubStatAction> subStatActionByName(std::string_view name) {
  // Names match only as spelled here, in lower case.
  if (name == "tick") return SubStatAction::Tick;
  if (name == "left") return SubStatAction::Left;
  if (name == "right") return SubStatAction::Right;
  if (name == "slider") return SubStatAction::Slider;
  if (name == "press") return SubStatAction::Press;
  return std::nullopt;
}

// Formats with format1dp and parses the text back with from_chars. If parsing fails or leaves
// characters unread, x is returned unchanged, e.g. 12.36 gives "12.4" and then 12.4.
double roundTo1dp(double x) {
  if (!std::isfinite(x)) return x;
  const std::string text = format1dp(x);
  double back = x;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
  return ec == std::errc{} && end == text.data() + text.size() ? back : x;
}

SubStatReach subStatReach(const SubStatRow& row) {
  // Integer rows reach exactly 0 to max; percentage rows reach one step past each end, e.g. ATK%
  // with max 34.8 gives -0.1 to 34.9.
  if (!row.percent) return {0, row.max};
  return {roundTo1dp(0 - kPercentStep), roundTo1dp(row.max + kPercentStep)};
}

namespace {

bool applyToFields(MyHomePageState& s, int piece, const SubStatRow& row, SubStatAction action, double value) {
  // The piece was already checked by the caller, so piece - 1 is 0 to 4.
  const PieceFields& f = kPieces[static_cast<std::size_t>(piece - 1)];
  const std::size_t i = rowIndex(row);
  const double max = row.max;
  switch (action) {
    case SubStatAction::Tick:
      // Any non-zero value counts as ticked.
      return tick(s, f, i, value != 0);
    case SubStatAction::Press:
      // A press changes nothing but still returns true, so the page rebuilds.
      return true;
    case SubStatAction::Slider: {
      // A slider only reports positions within its range; anything else is held to it.
      const double p = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, max);
      if (row.percent)
        s.*f.rows[i].real = roundTo1dp(p);
      else
        s.*f.rows[i].whole = static_cast<Int>(std::trunc(p));
      return true;
    }
    case SubStatAction::Right:
      if (row.percent) {
        Real& v = s.*f.rows[i].real;
        // The bound is checked before stepping, so on ATK% the arrow goes from 34.7 to 34.8 and
        // then stops.
        if (v < max) v = roundTo1dp(v + kPercentStep);
      } else {
        Int& v = s.*f.rows[i].whole;
        if (v < static_cast<Int>(max)) ++v;
      }
      return true;
    case SubStatAction::Left:
      if (row.percent) {
        Real& v = s.*f.rows[i].real;
        if (v > 0) v = roundTo1dp(v - kPercentStep);
      } else {
        Int& v = s.*f.rows[i].whole;
        if (v > 0) --v;
      }
      return true;
  }
  // Reached only for a value outside the five named actions; false means no rebuild.
  return false;
}

}  // namespace

bool applySubStatAction(MyHomePageState& s, int piece, const SubStatRow& row, SubStatAction action,
                        double value) {
  // validPiece must run first, because applyToFields indexes kPieces without checking.
  if (!validPiece(piece) || !applyToFields(s, piece, row, action, value)) return false;
  // The editor's page refresh: any text stands for "something changed"; the row's value serves.
  s.dialoglabel = subStatRowView(s, piece, row).number;
  return true;
}

SubStatRowView subStatRowView(const MyHomePageState& s, int piece, const SubStatRow& row) {
  // A piece outside 1 to 5 shows as unticked, with empty text and position 0.
  if (!validPiece(piece)) return {false, {}, 0};
  const PieceFields& f = kPieces[static_cast<std::size_t>(piece - 1)];
  const std::size_t i = rowIndex(row);
  if (row.percent) {
    const Real v = s.*f.rows[i].real;
    return {s.*f.rows[i].on, formatReal(v), v};
  }
  const Int v = s.*f.rows[i].whole;
  return {s.*f.rows[i].on, formatWhole(v), static_cast<double>(v)};
}

}  // namespace qm
