// Number members of the build record far beyond anything a control produces, and at the
// ends of what their controls produce. A far value is either refused, naming the member and
// changing nothing, or read and computed with soundly, on every panel and in the panel
// analysis; a control's own ends are always read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/panelanalysis.h"
#include "controls/handlers.h"
#include "controls/substateditor.h"
#include "damage/damagepanels.h"
#include "damage/pass.h"
#include "damage/statpanelrows.h"
#include "exchange/buildmembers.h"
#include "exchange/buildrecord.h"
#include "state/numberform.h"
#include "state/registry.h"
#include "support/buildtexts.h"
#include "support/fieldsnapshot.h"

namespace qm {
namespace {

using testing::defaultBuild;
using testing::withMember;

// The default build of a character with every switch on, so that each number reaches the pass.
std::string everySwitchOn(const std::string& character) {
  std::string text = withMember(defaultBuild(), "character", "\"" + character + "\"");
  for (const BuildMember& m : buildMembers())
    if (m.field->kind == FieldKind::Bool) text = withMember(text, m.key, "true");
  return text;
}

// What a pass must leave: every real a number, and every whole number far from the ends
// of 64 bits, where a sum that wrapped around lands.
std::vector<std::string> unsoundFields(const MyHomePageState& s) {
  constexpr Int kFar = Int{1} << 62;
  std::vector<std::string> names;
  for (const FieldInfo& f : allFields()) {
    const bool unsound = (f.kind == FieldKind::Real && !std::isfinite(s.*f.realField)) ||
                         (f.kind == FieldKind::Int && (s.*f.intField > kFar || s.*f.intField < -kFar));
    if (unsound) names.emplace_back(f.name);
  }
  return names;
}

bool spellsNoNumber(const std::string& text) {
  return text.find("NaN") != std::string::npos || text.find("Infinity") != std::string::npos;
}

// What the page shows after a pass that no number can be: every amount, bar and gain of the
// four stat panels, the four damage panels and the panel analysis, and their texts.
std::vector<std::string> unsoundOutput(const MyHomePageState& s) {
  std::vector<std::string> found = unsoundFields(s);
  const Translate english = [](std::string_view key) { return std::string(key); };
  for (DamagePanel panel :
       {DamagePanel::Normal, DamagePanel::Skill, DamagePanel::Burst, DamagePanel::Reactions})
    for (const PanelLine& line : damagePanelLines(s, panel, english)) {
      bool unsound = std::any_of(line.valueTexts.begin(), line.valueTexts.end(), spellsNoNumber);
      for (double v : line.values) unsound = unsound || !std::isfinite(v);
      for (double w : line.widths) unsound = unsound || !std::isfinite(w);
      if (unsound) found.push_back("damage panel: " + panelLineText(line));
    }
  for (StatPanelId id :
       {StatPanelId::Basic, StatPanelId::Crit, StatPanelId::Damageplus, StatPanelId::Reaction})
    for (const PanelSection& section : statPanelRows(s, id).sections) {
      for (const LegendEntry& e : section.entries)
        if (e.shown && (!std::isfinite(e.amount) || spellsNoNumber(e.value) || spellsNoNumber(e.tail)))
          found.push_back("stat panel: " + entryCaption(e) + " " + e.value);
      for (const BarSlot& bar : section.bars)
        if (bar.shown && !std::isfinite(bar.width)) found.push_back("stat panel: a bar");
    }
  for (const GainRow& row : panelAnalysis(s).rows)
    for (const std::optional<GainStep>& step : {std::optional<GainStep>(row.large), row.roll})
      if (step && !std::isfinite(step->gain))
        found.push_back("analysis: " + std::string(step->stat) + std::string(step->step) + " " +
                        gainText(step->gain, kGainWordKey));
  return found;
}

// What no control can bring about either: a negative total of a stat or a negative damage.
std::vector<std::string> negativeOutput(const MyHomePageState& s) {
  std::vector<std::string> found;
  for (const char* total : {"allatk", "allHP", "alldef", "allEM"}) {
    const FieldInfo* f = findField(total);
    const Real v = f->kind == FieldKind::Real ? s.*f->realField : static_cast<Real>(s.*f->intField);
    if (v < 0) found.push_back(std::string(total) + " " + std::to_string(v));
  }
  const Translate english = [](std::string_view key) { return std::string(key); };
  for (DamagePanel panel :
       {DamagePanel::Normal, DamagePanel::Skill, DamagePanel::Burst, DamagePanel::Reactions})
    for (const PanelLine& line : damagePanelLines(s, panel, english))
      if (std::any_of(line.values.begin(), line.values.end(), [](double v) { return v < 0; }))
        found.push_back("damage panel: " + panelLineText(line));
  return found;
}

// What reading a build text onto a page leaves: its state and theme id, and the refusal.
struct Read {
  MyHomePageState state;
  Int themeId = 0;
  std::optional<std::string> error;
};

struct Scene {
  std::string character;
  std::string text;  // the build text the page shows
  MyHomePageState state;
  Int themeId = 0;

  // `other` read onto this scene's page.
  Read read(const std::string& other) const {
    Read r{state, themeId, std::nullopt};
    r.error = setbuild(r.state, r.themeId, other);
    return r;
  }
};

std::vector<Scene> everyCharacter() {
  std::vector<Scene> scenes;
  for (const auto& [character, record] : *MyHomePageState{}.characterinfo) {
    Scene scene{character, everySwitchOn(character), {}, 0};
    if (auto error = setbuild(scene.state, scene.themeId, scene.text)) ADD_FAILURE() << *error;
    rebuild(scene.state, scene.themeId);
    scenes.push_back(std::move(scene));
  }
  return scenes;
}

// `value` as `key` on the scene's page: refused naming the member (the refusal starting
// with `errorStart`), changing nothing, or read and every panel and the analysis sound.
void expectRefusedOrSound(const Scene& scene, const std::string& key, const std::string& value,
                          const std::string& errorStart) {
  SCOPED_TRACE(scene.character + ": " + key + " = " + value);
  Read r = scene.read(withMember(scene.text, key, value));
  if (r.error) {
    EXPECT_TRUE(r.error->starts_with(errorStart)) << *r.error;
    EXPECT_EQ(fieldtest::differingFields(scene.state, r.state), std::vector<std::string>{});
    EXPECT_EQ(r.themeId, scene.themeId);
  } else {
    rebuild(r.state, r.themeId);
    EXPECT_EQ(unsoundOutput(r.state), std::vector<std::string>{});
    EXPECT_EQ(negativeOutput(r.state), std::vector<std::string>{});
  }
}

TEST(BuildReader, EveryIntegerMemberFarOutIsRefusedOrComputedSoundly) {
  constexpr Int kTrillion = 1'000'000'000'000;
  const Int far[] = {std::numeric_limits<Int>::min(), -kTrillion, kTrillion, std::numeric_limits<Int>::max()};
  int members = 0;
  for (const Scene& scene : everyCharacter()) {
    for (const BuildMember& m : buildMembers()) {
      if (m.field->kind != FieldKind::Int) continue;
      ++members;
      for (Int value : far) expectRefusedOrSound(scene, m.key, std::to_string(value), "\"" + m.key + "\": ");
    }
  }
  EXPECT_EQ(members, 65 * 11);
}

// The real members (the sub-stat percentages) hold a value beside a switch, and a switch
// that is off keeps the value out of every total; but a tick in the sub-stat editor brings
// it in, so a far value counts as if its switch were on.
TEST(BuildReader, EveryRealMemberFarOutIsRefusedOrComputedSoundly) {
  const char* far[] = {"-1e300", "-1e12", "1e12", "1e300"};
  int members = 0;
  for (const Scene& scene : everyCharacter()) {
    for (const BuildMember& m : buildMembers()) {
      if (m.field->kind != FieldKind::Real) continue;
      ++members;
      for (const std::string value : far)
        expectRefusedOrSound(scene, m.key, value, "\"" + m.key + "\": " + value + " ");
    }
  }
  EXPECT_EQ(members, 30 * 11);
}

// The ends of what a member's control produces: a slider's or drop-down's range (both
// ranges where a constellation moves it), a digit field's zero and its longest number, and
// the sub-stat editor's zero and the top of its slider; the lowest end first, then the top.
std::vector<Int> controlEnds(const BuildMember& m) {
  std::vector<Int> ends;
  for (const Handler& h : allHandlers()) {
    if (h.count == nullptr || h.count != m.field->intField) continue;
    if (h.kind == HandlerKind::Slider || h.kind == HandlerKind::DropDown) {
      for (const ControlRange& r : {h.range, h.widens ? h.wide : h.range})
        ends.insert(ends.end(), {static_cast<Int>(r.lo), static_cast<Int>(r.hi)});
    } else if (h.kind == HandlerKind::DigitText) {
      Int longest = 0;
      for (int d = 0; d < h.digits; ++d) longest = longest * 10 + 9;
      // A build read earlier may hold a negative number, which the field shows with its sign.
      ends.insert(ends.end(), {0, longest, -longest});
    }
  }
  const std::string piece = "stat" + std::to_string(m.piece);
  if (m.piece != 0 && m.key.starts_with(piece))
    if (const SubStatRow* row = findSubStatRow(std::string_view(m.key).substr(piece.size()));
        row && !row->percent)
      ends.insert(ends.end(), {0, static_cast<Int>(row->max)});
  return ends;
}

TEST(BuildReader, EveryIntegerMemberAtTheEndsOfItsControlIsRead) {
  for (const Scene& scene : everyCharacter()) {
    std::string lowest = scene.text, highest = scene.text;
    for (const BuildMember& m : buildMembers()) {
      if (m.field->kind != FieldKind::Int) continue;
      const std::vector<Int> ends = controlEnds(m);
      ASSERT_FALSE(ends.empty()) << m.key << " has no control";
      for (Int value : ends) {
        SCOPED_TRACE(scene.character + ": " + m.key + " = " + std::to_string(value));
        Read r = scene.read(withMember(scene.text, m.key, std::to_string(value)));
        ASSERT_EQ(r.error, std::nullopt);
        EXPECT_EQ(r.state.*m.field->intField, value);
        rebuild(r.state, r.themeId);
        EXPECT_EQ(unsoundOutput(r.state), std::vector<std::string>{});
      }
      lowest = withMember(lowest, m.key, std::to_string(ends.front()));
      highest = withMember(highest, m.key, std::to_string(ends[1]));
    }
    // Every member at one end at once.
    for (const std::string& text : {lowest, highest}) {
      Read r = scene.read(text);
      ASSERT_EQ(r.error, std::nullopt) << scene.character;
      rebuild(r.state, r.themeId);
      EXPECT_EQ(unsoundOutput(r.state), std::vector<std::string>{}) << scene.character;
    }
  }
}

// The sub-stat editor's row of a piece member, with the piece's prefix "stat<n>".
const SubStatRow& rowOf(const BuildMember& m) {
  return *findSubStatRow(std::string_view(m.key).substr(std::string("stat1").size()));
}

// A percentage sub-stat at the ends of its row's slider, and one arrow step past them where
// an arrow lands from a value off the 0.1 grid: read as written, and computed with soundly.
TEST(BuildReader, EveryRealMemberAtTheEndsOfItsEditorIsRead) {
  for (const Scene& scene : everyCharacter()) {
    std::string lowest = scene.text, highest = scene.text;
    for (const BuildMember& m : buildMembers()) {
      if (m.field->kind != FieldKind::Real) continue;
      const SubStatRow& row = rowOf(m);
      const SubStatReach reach = subStatReach(row);
      for (Real value : {reach.lowest, 0.0, row.max, reach.highest}) {
        SCOPED_TRACE(scene.character + ": " + m.key + " = " + formatReal(value));
        Read r = scene.read(withMember(scene.text, m.key, formatReal(value)));
        ASSERT_EQ(r.error, std::nullopt);
        EXPECT_EQ(r.state.*m.field->realField, value);
        rebuild(r.state, r.themeId);
        EXPECT_EQ(unsoundOutput(r.state), std::vector<std::string>{});
        EXPECT_EQ(negativeOutput(r.state), std::vector<std::string>{});
      }
      lowest = withMember(lowest, m.key, formatReal(reach.lowest));
      highest = withMember(highest, m.key, formatReal(reach.highest));
    }
    for (const std::string& text : {lowest, highest}) {
      Read r = scene.read(text);
      ASSERT_EQ(r.error, std::nullopt) << scene.character;
      rebuild(r.state, r.themeId);
      EXPECT_EQ(unsoundOutput(r.state), std::vector<std::string>{}) << scene.character;
      EXPECT_EQ(negativeOutput(r.state), std::vector<std::string>{}) << scene.character;
    }
  }
}

// A sub-stat member's value field as a real, whichever kind it is.
Real valueOf(const MyHomePageState& s, const BuildMember& m) {
  return m.field->kind == FieldKind::Real ? s.*m.field->realField : static_cast<Real>(s.*m.field->intField);
}

// A value as a build text writes it into the member: a real with its fraction, a whole
// number without.
std::string memberText(const BuildMember& m, Real value) {
  return m.field->kind == FieldKind::Real ? formatReal(value) : formatWhole(static_cast<Int>(value));
}

bool isSubStatValue(const BuildMember& m) {
  return m.piece != 0 && !m.counted && m.key.starts_with("stat");
}

// A sub-stat above the top of its editor row's slider, as a build written by hand or by
// another program brings it: at 1.2, 2 and 10 times the top it is read as stored and the
// editor's row shows it so, one member at a time and every sub-stat of every piece at once,
// with every panel and the analysis sound.
TEST(BuildReader, EverySubStatAboveItsSliderIsReadAsStored) {
  int members = 0;
  for (const Scene& scene : everyCharacter()) {
    for (double times : {1.2, 2.0, 10.0}) {
      std::string all = scene.text;
      for (const BuildMember& m : buildMembers()) {
        if (!isSubStatValue(m)) continue;
        ++members;
        const SubStatRow& row = rowOf(m);
        const Real value = row.percent ? row.max * times : std::round(row.max * times);
        const std::string text = memberText(m, value);
        SCOPED_TRACE(scene.character + ": " + m.key + " = " + text);
        Read r = scene.read(withMember(scene.text, m.key, text));
        ASSERT_EQ(r.error, std::nullopt);
        EXPECT_EQ(valueOf(r.state, m), value);
        EXPECT_EQ(subStatRowView(r.state, m.piece, row).number, text);
        rebuild(r.state, r.themeId);
        EXPECT_EQ(unsoundOutput(r.state), std::vector<std::string>{});
        EXPECT_EQ(negativeOutput(r.state), std::vector<std::string>{});
        all = withMember(all, m.key, text);
      }
      SCOPED_TRACE(scene.character + ": every sub-stat at " + formatReal(times) + " times its top");
      Read r = scene.read(all);
      ASSERT_EQ(r.error, std::nullopt);
      rebuild(r.state, r.themeId);
      EXPECT_EQ(unsoundOutput(r.state), std::vector<std::string>{});
      EXPECT_EQ(negativeOutput(r.state), std::vector<std::string>{});
    }
  }
  EXPECT_EQ(members, 11 * 3 * 50);
}

// The read top of every sub-stat member is its bound: the top and one editor step below it
// are read, one step past it is refused naming the member, the value and both ends, and so
// are the far values, each leaving the page as it was.
TEST(BuildReader, EverySubStatIsReadUpToItsReadTopAndRefusedPastIt) {
  const std::vector<Scene> scenes = everyCharacter();
  const Scene& scene = scenes.front();
  int members = 0;
  for (const BuildMember& m : buildMembers()) {
    if (!isSubStatValue(m)) continue;
    ++members;
    const SubStatRow& row = rowOf(m);
    const Real step = row.percent ? 0.1 : 1;
    const Real top = row.percent ? roundTo1dp(row.max * 10) : row.max * 10;
    const std::string ends = " is not a sub-stat value (" + memberText(m, subStatReach(row).lowest) + " to " +
                             memberText(m, top) + ")";
    for (Real value : {top, roundTo1dp(top - step)}) {
      SCOPED_TRACE(m.key + " = " + memberText(m, value));
      Read r = scene.read(withMember(scene.text, m.key, memberText(m, value)));
      ASSERT_EQ(r.error, std::nullopt);
      EXPECT_EQ(valueOf(r.state, m), value);
    }
    const std::string past = memberText(m, roundTo1dp(top + step));
    std::vector<std::pair<std::string, std::string>> refused{{past, "\"" + m.key + "\": " + past + ends}};
    for (const char* far : {"1000000000000", "-1000000000000", "1e12", "-1e12", "1e300", "-1e300"}) {
      const bool real = std::string_view(far).find('e') != std::string_view::npos;
      if (real && !row.percent) continue;  // a whole member refuses a real for its kind
      refused.emplace_back(far, "\"" + m.key + "\": " + far + ends);
    }
    for (const auto& [value, message] : refused) {
      SCOPED_TRACE(m.key + " = " + value);
      Read r = scene.read(withMember(scene.text, m.key, value));
      EXPECT_EQ(r.error, message);
      EXPECT_EQ(fieldtest::differingFields(scene.state, r.state), std::vector<std::string>{});
      EXPECT_EQ(r.themeId, scene.themeId);
    }
  }
  EXPECT_EQ(members, 50);
}

// Whatever the sub-stat editor leaves in a field, starting from any value the reader took
// (off the 0.1 grid too), the page writes into a build text that reads back the same.
TEST(BuildReader, WhatTheSubStatEditorLeavesReadsBack) {
  const std::string base = defaultBuild();
  for (const BuildMember& m : buildMembers()) {
    if (m.piece == 0 || m.counted || !m.key.starts_with("stat")) continue;
    const SubStatRow& row = rowOf(m);
    const SubStatReach reach = subStatReach(row);
    const bool percent = m.field->kind == FieldKind::Real;
    std::vector<std::string> starts{formatWhole(0), formatWhole(static_cast<Int>(row.max)),
                                    memberText(m, row.max * 10)};
    if (percent)
      starts = {formatReal(reach.lowest), "0.04", formatReal(row.max - 0.05), formatReal(reach.highest),
                formatReal(row.max * 10)};
    for (const std::string& start : starts) {
      MyHomePageState read;
      Int themeId = 0;
      ASSERT_EQ(setbuild(read, themeId, withMember(base, m.key, start)), std::nullopt)
          << m.key << " = " << start;
      for (const auto& [action, position] : {std::pair{SubStatAction::Left, 0.0},
                                             {SubStatAction::Right, 0.0},
                                             {SubStatAction::Slider, 0.0},
                                             {SubStatAction::Slider, row.max}}) {
        SCOPED_TRACE(m.key + " from " + start + ", action " + std::to_string(static_cast<int>(action)));
        MyHomePageState edited = read;
        applySubStatAction(edited, m.piece, row, action, position);
        const std::string written = exportdata(edited);
        MyHomePageState again;
        Int againTheme = 0;
        ASSERT_EQ(setbuild(again, againTheme, written), std::nullopt);
        EXPECT_EQ(exportdata(again), written);
      }
    }
  }
}

}  // namespace
}  // namespace qm
