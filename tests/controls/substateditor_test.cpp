// The sub-stat editor's row actions on the real state: arrows at and near their bounds,
// the slider's rounding and truncation, the four-ticks rule and the row press.

#include "controls/substateditor.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <sstream>
#include <string>

#include "state/registry.h"
#include "support/testnames.h"

namespace qm {
namespace {

// Looks up a row by its key and reports a failure that names the key when none is found.
const SubStatRow& row(std::string_view key) {
  const SubStatRow* r = findSubStatRow(key);
  EXPECT_NE(r, nullptr) << key;
  return *r;
}

// Reads a field as text by the name stat<piece><key><suffix>. For example, piece 2, key atkpercent
// and suffix On give stat2atkpercentOn. An unknown name fails the test and reads as the empty
// string.
std::string field(const MyHomePageState& s, int piece, std::string_view key, std::string_view suffix = "") {
  std::string name = "stat" + std::to_string(piece) + std::string(key) + std::string(suffix);
  const FieldInfo* f = findField(name);
  EXPECT_NE(f, nullptr) << name;
  return f ? fieldText(s, *f) : "";
}

// Writes the field through the same text parsing used for any named field. An unknown name or a
// true result from setFieldFromText fails the helper's assertions.
void set(MyHomePageState& s, int piece, std::string_view key, std::string_view text) {
  const FieldInfo* f = findField("stat" + std::to_string(piece) + std::string(key));
  SCOPED_TRACE(key);
  ASSERT_NE(f, nullptr);
  ASSERT_FALSE(setFieldFromText(s, *f, text));
}

// One step case: the piece and row, the text stored before the step, the action with its value
// (only Slider uses the value), and the text expected afterwards.
struct StepCase {
  int piece;
  const char* key;
  const char* start;
  SubStatAction action;
  double value;
  const char* expected;
};

class SubStatSteps : public testing::TestWithParam<StepCase> {};

TEST_P(SubStatSteps, StoresTheSteppedValueAndRebuilds) {
  const StepCase& c = GetParam();
  MyHomePageState s;
  set(s, c.piece, c.key, c.start);
  EXPECT_TRUE(applySubStatAction(s, c.piece, row(c.key), c.action, c.value));
  EXPECT_EQ(field(s, c.piece, c.key), c.expected);
  // Each case starts with the tick off, and the On field must still read false after the action.
  EXPECT_EQ(field(s, c.piece, c.key, "On"), "false") << "value actions never tick";
}

using A = SubStatAction;

// The piece, the row and the action: stat2_atkpercent_Right_from_34_7, stat4_atk_Slider_to_113_9.
std::string stepName(const testing::TestParamInfo<StepCase>& info) {
  const StepCase& c = info.param;
  // The array is indexed by the enum's integer value, so it must follow SubStatAction's
  // declaration order.
  const char* const actions[] = {"Tick", "Left", "Right", "Slider", "Press"};  // SubStatAction's order
  std::ostringstream words;
  words << "stat" << c.piece << ' ' << c.key << ' ' << actions[static_cast<int>(c.action)];
  // Slider cases are named by their target value and all other cases by their starting text.
  // gtestName turns the words into a valid test name.
  if (c.action == A::Slider) {
    words << " to " << c.value;
  } else {
    words << " from " << c.start;
  }
  return testsupport::gtestName(words.str());
}

// Right and Left move one step and stop at a bound: atkpercent on piece 2 stays at 34.8, hp on
// piece 5 at 1794, and Left stays at 0. Integer rows cut a slider value down (113.9 gives 113),
// while percent rows round to one decimal (12.36 gives 12.4). A value already past a bound stays
// put, including the int64 and double limits. An off-grid 34.75 steps to 34.9.
INSTANTIATE_TEST_SUITE_P(
    Rows, SubStatSteps,
    testing::Values(
        StepCase{2, "atkpercent", "34.7", A::Right, 0, "34.8"},
        StepCase{2, "atkpercent", "34.8", A::Right, 0, "34.8"},
        StepCase{3, "CRpercent", "23.3", A::Right, 0, "23.4"}, StepCase{5, "hp", "1793", A::Right, 0, "1794"},
        StepCase{5, "hp", "1794", A::Right, 0, "1794"}, StepCase{1, "ERpercent", "0.0", A::Left, 0, "0.0"},
        StepCase{1, "def", "1", A::Left, 0, "0"}, StepCase{1, "def", "0", A::Left, 0, "0"},
        StepCase{4, "atk", "0", A::Slider, 113.9, "113"}, StepCase{4, "atk", "0", A::Slider, 114, "114"},
        StepCase{4, "CDpercent", "0.0", A::Slider, 12.36, "12.4"},
        StepCase{1, "hppercent", "0.0", A::Slider, 0.04, "0.0"},
        StepCase{1, "EM", "0", A::Slider, 137.9, "137"},
        // Values off the grid or out of range come only from a loaded build.
        StepCase{2, "atkpercent", "34.75", A::Right, 0, "34.9"},
        StepCase{2, "atkpercent", "34.9", A::Right, 0, "34.9"},
        StepCase{2, "atkpercent", "0.04", A::Left, 0, "-0.1"},
        StepCase{2, "atkpercent", "-0.1", A::Left, 0, "-0.1"},
        StepCase{3, "hp", "9223372036854775807", A::Right, 0, "9223372036854775807"},
        StepCase{3, "hp", "-9223372036854775808", A::Left, 0, "-9223372036854775808"},
        StepCase{3, "defpercent", "1.7976931348623157e+308", A::Left, 0, "1.7976931348623157e+308"},
        StepCase{3, "defpercent", "-1e+300", A::Right, 0, "-1e+300"}),
    stepName);

TEST(SubStatEditor, ThirtyRightPressesFromZeroGiveExactlyThree) {
  MyHomePageState s;
  // Exact equality with 3.0 shows that the result does not carry the drift of adding 0.1 thirty
  // times.
  for (int i = 0; i < 30; ++i) applySubStatAction(s, 3, row("ERpercent"), SubStatAction::Right);
  EXPECT_EQ(s.stat3ERpercent, 3.0);
}

TEST(SubStatEditor, TicksHoldAPieceToFourAndEachPieceCountsItsOwn) {
  MyHomePageState s;
  const auto tick = [&](int piece, const char* key, bool on) {
    // A tick passes on as the value 1 and an untick as 0.
    return applySubStatAction(s, piece, row(key), SubStatAction::Tick, on ? 1 : 0);
  };
  for (const char* key : {"atkpercent", "CRpercent", "CDpercent", "EM"}) EXPECT_TRUE(tick(4, key, true));
  EXPECT_EQ(s.stat4OnCount, 4);
  // With four ticks on piece 4, a fifth tick returns false, leaves hp's flag off and keeps the
  // count at four.
  EXPECT_FALSE(tick(4, "hp", true)) << "a fifth tick is refused without a rebuild";
  EXPECT_FALSE(s.stat4hpOn);
  EXPECT_EQ(s.stat4OnCount, 4);
  // Piece 5 keeps its own count, so a full piece 4 does not block it.
  EXPECT_TRUE(tick(5, "hp", true)) << "the circlet is not held by the goblet's ticks";

  s.stat4atkpercent = 12.5;
  // Unticking frees a place for hp, and the stored value 12.5 stays.
  EXPECT_TRUE(tick(4, "atkpercent", false));
  EXPECT_EQ(s.stat4OnCount, 3);
  EXPECT_EQ(s.stat4atkpercent, 12.5) << "an untick keeps the value";
  EXPECT_TRUE(tick(4, "hp", true));
  EXPECT_EQ(s.stat4OnCount, 4);
}

// A loaded build sets the flags but not the counts. Every piece, the flower included,
// counts its flags afresh at each tick, so it can never be left refusing every tick.
TEST(SubStatEditor, TicksFollowTheFlagsOfALoadedBuild) {
  const char* const keys[] = {"atkpercent", "hppercent", "defpercent", "CRpercent", "CDpercent", "EM"};
  for (int piece = kFirstPiece; piece <= kLastPiece; ++piece) {
    SCOPED_TRACE(piece);
    MyHomePageState s;
    const auto tick = [&](const char* key, bool on) {
      return applySubStatAction(s, piece, row(key), SubStatAction::Tick, on ? 1 : 0);
    };
    const auto load = [&](int ticked) {  // what reading a build does to the flags
      // Sets the first `ticked` of the six flags to true and the rest to false directly through
      // the fields, leaving the count as the earlier ticks left it.
      for (int i = 0; i < 6; ++i) set(s, piece, std::string(keys[i]) + "On", i < ticked ? "true" : "false");
    };
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(tick(keys[i], true));
    // The count still says four, but with every flag cleared, four new ticks from keys[2] onward
    // must all be taken.
    load(0);
    for (int i = 2; i < 6; ++i) EXPECT_TRUE(tick(keys[i], true)) << keys[i];

    // Six flags on: ERpercent is refused. Unticking two leaves four, which still refuses a tick. A
    // third untick leaves three, so one more tick is taken.
    load(6);
    EXPECT_FALSE(tick("ERpercent", true));
    EXPECT_TRUE(tick(keys[0], false));
    EXPECT_TRUE(tick(keys[1], false));
    EXPECT_FALSE(tick(keys[0], true)) << "four still ticked";
    EXPECT_TRUE(tick(keys[2], false));
    EXPECT_TRUE(tick("ERpercent", true)) << "three ticked: one more is taken";
  }
}

TEST(SubStatEditor, ARowPressRebuildsAndWritesNothingButThePageRefresh) {
  MyHomePageState s;
  s.stat2CRpercent = 3.9;
  s.stat2CRpercentOn = true;
  // The copy made before the press lets the checks show that the value, its tick and the count are
  // unchanged.
  const MyHomePageState before = s;
  EXPECT_TRUE(applySubStatAction(s, 2, row("CRpercent"), SubStatAction::Press));
  EXPECT_EQ(s.stat2CRpercent, before.stat2CRpercent);
  EXPECT_EQ(s.stat2CRpercentOn, before.stat2CRpercentOn);
  EXPECT_EQ(s.stat2OnCount, before.stat2OnCount);
  EXPECT_EQ(s.dialoglabel, "3.9") << "the row's value refreshes the page";
}

TEST(SubStatEditor, RowViewShowsTheValueAsStored) {
  MyHomePageState s;
  s.stat1atkpercent = 12;
  s.stat1CDpercent = 5.83;
  s.stat1EM = 138;
  s.stat1EMOn = true;
  // 12 shows as 12.0, 5.83 keeps both of its decimals, and EM shows as an integer. The position is
  // the stored number.
  EXPECT_EQ(subStatRowView(s, 1, row("atkpercent")).number, "12.0");
  EXPECT_EQ(subStatRowView(s, 1, row("CDpercent")).number, "5.83");
  const SubStatRowView em = subStatRowView(s, 1, row("EM"));
  EXPECT_EQ(em.number, "138");
  EXPECT_TRUE(em.ticked);
  EXPECT_EQ(em.position, 138.0);
}

TEST(SubStatEditor, RoundingDoesNotFollowTheUsersLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // setlocale may return null, so the saved name falls back to C.
  const std::string saved = old ? old : "C";
  // The decimal-comma locale applies to the whole process. If it cannot be set, the test is
  // skipped; otherwise the old locale is restored at the end, even after a failed EXPECT.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  EXPECT_EQ(roundTo1dp(12.36), 12.4);
  EXPECT_EQ(roundTo1dp(0.1 + 0.2), 0.3);
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(SubStatEditor, RoundingKeepsWhatOneDecimalCannotHold) {
  EXPECT_EQ(roundTo1dp(10.25), 10.3);
  // 10.25 is exact in binary and rounds up, while 0.15 is stored just below and rounds down.
  // DBL_MAX and NaN come back unchanged, and -0.04 rounds to zero.
  EXPECT_EQ(roundTo1dp(0.15), 0.1) << "the double below 0.15 is what is stored";
  EXPECT_EQ(roundTo1dp(DBL_MAX), DBL_MAX);
  EXPECT_TRUE(std::isnan(roundTo1dp(NAN)));
  EXPECT_EQ(roundTo1dp(-0.04), 0.0);
}

}  // namespace
}  // namespace qm
