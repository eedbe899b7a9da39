#pragma once
// The sub-stat editor of an artifact piece: its ten rows and the five things a row can
// do (tick, left arrow, right arrow, slider, row press). One implementation for all five
// pieces; the dialog and the developer probe both go through it.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "state/state.h"

namespace qm {

struct SubStatRow {
  std::string_view key;         // field suffix: stat<K><key>, stat<K><key>On
  std::string_view captionKey;  // translation key
  std::string_view separator;   // "%:" or ":", never translated
  bool percent;                 // a real value stepped by 0.1, else an integer stepped by 1
  double max;                   // slider end and the right arrow's bound
};

// The editor's rows in the order the dialog shows them. Not the order of the piece
// card's lines, nor of the build record's members.
std::span<const SubStatRow> subStatRows();
// The row with that key, or nullptr.
const SubStatRow* findSubStatRow(std::string_view key);

// The values a row's controls can leave in its field when they start from any value in
// the same reach: 0 to the row's top, and on a percentage row one step of 0.1 past either
// end, where an arrow lands from a value off the 0.1 grid (0.04 steps down to -0.1, 34.75
// up to 34.9); from there the arrows stop. A build text holding any of these values is one
// the page itself can write.
struct SubStatReach {
  double lowest = 0;
  double highest = 0;
};
SubStatReach subStatReach(const SubStatRow& row);

constexpr int kFirstPiece = 1;  // flower
constexpr int kLastPiece = 5;   // circlet

enum class SubStatAction { Tick, Left, Right, Slider, Press };

// The action's name as the probe spells it (tick, left, right, slider, press), or nullopt.
std::optional<SubStatAction> subStatActionByName(std::string_view name);

// Applies one action of piece 1..5's row to the state. `value` is the box's new state
// (non-zero for ticked) for Tick and the slider's position for Slider; it is ignored
// otherwise. Returns whether the page behind the editor rebuilds: every action does but
// a refused tick, and it leaves the row's value text in dialoglabel as the editor's page
// refresh. A piece outside 1..5 changes nothing and rebuilds nothing.
bool applySubStatAction(MyHomePageState& s, int piece, const SubStatRow& row, SubStatAction action,
                        double value = 0);

// What a row shows, read afresh from the state.
struct SubStatRowView {
  bool ticked;
  std::string number;  // the value exactly as stored: 12.0, 5.83, 138
  double position;     // the slider's position: the value as a real number
};
SubStatRowView subStatRowView(const MyHomePageState& s, int piece, const SubStatRow& row);

// x written with one decimal (exact halves away from zero) and read back: 12.36 -> 12.4,
// 0.1 + 0.2 -> 0.3. Values the text form cannot hold in one decimal (from 1e21 up, NaN,
// infinities) come back as they were.
double roundTo1dp(double x);

}  // namespace qm
