// Team-buff tables: a supporting member's talent level (or the party make-up) -> the
// value of the effect. Keyed 1 to 15 although the level drop-downs stop at 13, so the
// tables stay complete if the drop-downs ever grow.

#include <cstddef>

#include "state/tables.h"

namespace qm::tables {
namespace {

namespace values {
// clang-format off
// Level:                                    1      2      3      4      5      6      7      8      9     10     11     12     13      14      15
constexpr Real raideneburstbonusmap[] = { 0.22,  0.23,  0.24,  0.25,  0.26,  0.27,  0.28,  0.29,  0.30,  0.30,  0.30,  0.30,  0.30,   0.30,   0.30};
constexpr Real bennetqatkmap[]        = { 56.0,  60.2,  64.4,  70.0,  74.2,  78.4,  84.0,  89.6,  95.2, 100.8, 106.4, 112.0, 119.0,  126.0,  133.0};
constexpr Real kujoeatkmap[]          = {42.96, 46.18,  49.4,  53.7, 56.92, 60.14, 64.44, 68.74, 73.03, 77.33, 81.62, 85.92, 91.29,  96.66, 102.03};
constexpr Int  goroudefmap[]          = {  206,   222,   237,   258,   273,   289,   309,   330,   350,   371,   392,   412,   438,    464,    490};
constexpr Real shenheequillmap[]      = {45.66, 49.08,  52.5, 57.07, 60.49, 63.92, 68.48, 73.05, 77.62, 82.18, 86.75, 91.31, 97.02, 102.73, 108.43};
constexpr Int  shenheqresmap[]        = {    6,     7,     8,     9,    10,    11,    12,    13,    14,    15,    15,    15,    15,     15,     15};
constexpr Real yunjinqmap[]           = {32.16, 34.57, 36.98,  40.2, 42.61, 45.02, 48.24, 51.46, 54.67, 57.89,  61.1, 64.32, 68.34,  72.36,  76.38};
constexpr Int  monaqmap[]             = {   42,    44,    46,    48,    50,    52,    54,    56,    58,    60,    60,    60,    60,     60,     60};

// Party element types:                    1     2     3     4
constexpr Real yunjinpartymap[]       = {2.5,  5.0,  7.5, 11.5};
// clang-format on
}  // namespace values

// Keys start at 1. The expected count is checked so a dropped value cannot shift a row.
template <std::size_t Expected, class V, std::size_t N>
KeyMap<Int, V> keyedFromOne(const V (&vals)[N]) {
  static_assert(N == Expected, "a team-buff row is missing or has an extra value");
  KeyMap<Int, V> map;
  for (std::size_t i = 0; i < N; ++i) map.set(static_cast<Int>(i + 1), vals[i]);
  return map;
}

constexpr std::size_t kLevels = 15;
constexpr std::size_t kPartySizes = 4;

}  // namespace

const RealByInt& raideneburstbonusmap() {
  static const RealByInt table = keyedFromOne<kLevels>(values::raideneburstbonusmap);
  return table;
}

const RealByInt& bennetqatkmap() {
  static const RealByInt table = keyedFromOne<kLevels>(values::bennetqatkmap);
  return table;
}

const RealByInt& kujoeatkmap() {
  static const RealByInt table = keyedFromOne<kLevels>(values::kujoeatkmap);
  return table;
}

const IntByInt& goroudefmap() {
  static const IntByInt table = keyedFromOne<kLevels>(values::goroudefmap);
  return table;
}

const RealByInt& shenheequillmap() {
  static const RealByInt table = keyedFromOne<kLevels>(values::shenheequillmap);
  return table;
}

const IntByInt& shenheqresmap() {
  static const IntByInt table = keyedFromOne<kLevels>(values::shenheqresmap);
  return table;
}

const RealByInt& yunjinqmap() {
  static const RealByInt table = keyedFromOne<kLevels>(values::yunjinqmap);
  return table;
}

const RealByInt& yunjinpartymap() {
  static const RealByInt table = keyedFromOne<kPartySizes>(values::yunjinpartymap);
  return table;
}

const IntByInt& monaqmap() {
  static const IntByInt table = keyedFromOne<kLevels>(values::monaqmap);
  return table;
}

}  // namespace qm::tables
