#pragma once
// The rows of the four stat breakdown boxes of the page's third column (Basic, Crit,
// Damageplus, Reaction): every header line, legend entry and bar, with its text, colour,
// width and whether it is shown. The amounts and conditions of rows that are terms of a
// total come from the bonus-term tables, so a row shows exactly what the pass added.
//
// Every box has a fixed list of slots: filling it again for a new state changes texts,
// widths and "shown" flags in place, never the number or order of slots, so the page can
// keep its items (and animate its bars) across rebuilds.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "damage/barwidth.h"
#include "state/state.h"

namespace qm {

enum class StatPanelId { Basic, Crit, Damageplus, Reaction };

// "basic", "crit", "damageplus", "reaction"; nothing for any other name.
std::optional<StatPanelId> statPanelNamed(std::string_view name);

// A legend entry. Its caption is the translation of key, then (when key2 is not empty)
// ":" and the translation of key2, then tail as it stands.
struct LegendEntry {
  std::string_view key;
  std::string_view key2;
  std::string tail;
  std::string value;        // the text under the caption
  std::uint32_t color = 0;  // ARGB
  bool shown = false;
  Real amount = 0;  // what the entry stands for in its section's total, unrounded
};

struct BarSlot {
  std::uint32_t color = 0;
  double width = 0;  // logical pixels at the current scale
  bool shown = false;
  int entry = 0;  // the legend entry it draws
};

struct PanelSection {
  // Header line: the translation of key, then tail; no header line where key is empty.
  std::string_view key;
  std::string tail;
  bool headerShown = false;
  bool stripShown = false;  // the legend row and the bar row
  bool scrolls = false;     // the strip sits in a sideways-scrolling view
  double gapAfter = 0;      // empty space after the strip, in logical pixels
  std::vector<LegendEntry> entries;
  std::vector<BarSlot> bars;  // in drawing order
  // The field whose value the shown entries add up to, less totalOffset.
  std::string_view totalField;
  Real totalOffset = 0;
};

struct StatPanelRows {
  std::string_view title;
  std::vector<PanelSection> sections;
};

// Fills rows for the state. A second call for the same box reuses the slots in place.
void fillStatPanel(const MyHomePageState& s, StatPanelId id, StatPanelRows& rows);
StatPanelRows statPanelRows(const MyHomePageState& s, StatPanelId id);

// The caption of an entry with English captions (a key is its own English text).
std::string entryCaption(const LegendEntry& e);

// The developer tool's form: one line per shown title, header or legend entry: its texts
// separated by a TAB, then the entry's bar width ("-" for a line without a bar).
std::string statPanelText(const StatPanelRows& rows);

// Every translation key the four boxes use.
std::vector<std::string_view> statPanelCaptions();

}  // namespace qm
