// Integer members of the build record far beyond anything a control produces, and at the
// ends of what their controls produce. A far value is either refused, naming the member and
// changing nothing, or read and computed with soundly; a control's own ends are always read.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "controls/handlers.h"
#include "controls/substateditor.h"
#include "damage/pass.h"
#include "exchange/buildmembers.h"
#include "exchange/buildrecord.h"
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

TEST(BuildReader, EveryIntegerMemberFarOutIsRefusedOrComputedSoundly) {
  constexpr Int kTrillion = 1'000'000'000'000;
  const Int far[] = {std::numeric_limits<Int>::min(), -kTrillion, kTrillion, std::numeric_limits<Int>::max()};
  int members = 0;
  for (const Scene& scene : everyCharacter()) {
    for (const BuildMember& m : buildMembers()) {
      if (m.field->kind != FieldKind::Int) continue;
      ++members;
      for (Int value : far) {
        SCOPED_TRACE(scene.character + ": " + m.key + " = " + std::to_string(value));
        Read r = scene.read(withMember(scene.text, m.key, std::to_string(value)));
        if (r.error) {
          EXPECT_TRUE(r.error->starts_with("\"" + m.key + "\": ")) << *r.error;
          EXPECT_EQ(fieldtest::differingFields(scene.state, r.state), std::vector<std::string>{});
          EXPECT_EQ(r.themeId, scene.themeId);
        } else {
          rebuild(r.state, r.themeId);
          EXPECT_EQ(unsoundFields(r.state), std::vector<std::string>{});
        }
      }
    }
  }
  EXPECT_EQ(members, 65 * 11);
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
        EXPECT_EQ(unsoundFields(r.state), std::vector<std::string>{});
      }
      lowest = withMember(lowest, m.key, std::to_string(ends.front()));
      highest = withMember(highest, m.key, std::to_string(ends[1]));
    }
    // Every member at one end at once.
    for (const std::string& text : {lowest, highest}) {
      Read r = scene.read(text);
      ASSERT_EQ(r.error, std::nullopt) << scene.character;
      rebuild(r.state, r.themeId);
      EXPECT_EQ(unsoundFields(r.state), std::vector<std::string>{}) << scene.character;
    }
  }
}

}  // namespace
}  // namespace qm
