#pragma once
// The panel analysis: for the current character's one analysed attack, how much its
// expected damage grows, in percent, when one stat grows by a fixed step. It only reads
// what the last rebuild left in the state and writes nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/state.h"

namespace qm {

// One step of a stat: its caption key ("ATK"), the step as written ("+10%", never
// translated) and the gain in percent (5 means 5 %), unrounded.
struct GainStep {
  std::string_view stat;
  std::string_view step;
  Real gain = 0.0;
};

// One line of a panel: the large step, then the roll step (one artifact sub-stat roll)
// where the stat has one.
struct GainRow {
  GainStep large;
  std::optional<GainStep> roll;
};

struct PanelAnalysis {
  enum class Kind {
    kNone,     // a character key outside the eleven: the dialog shows its title alone
    kGains,    // target and gain rows
    kMessage,  // no analysis for this character: the message instead
  };
  Kind kind = Kind::kNone;
  // Caption keys of the analysed attack, shown translated and joined by kTargetJoiner.
  std::vector<std::string_view> target;
  int width = 0;  // the panel's box, in logical pixels
  int height = 0;
  std::vector<GainRow> rows;  // in the dialog's order
  std::string_view message;   // caption key, for kMessage
};

inline constexpr std::string_view kTargetJoiner = "/";
inline constexpr std::string_view kGainWordKey = "DMG";

// The analysis of the state's current character.
PanelAnalysis panelAnalysis(const MyHomePageState& s);

// The resistance multiplier of a remaining resistance in whole percent.
Real enemyresvtores(Int resistance);

// "<dmg word>+<gain to one decimal>%": DMG+6.7%, DMG+-0.0%, DMG+NaN%, DMG+Infinity%.
std::string gainText(Real gain, std::string_view dmgWord);

// The target's caption keys, each passed through translate, joined by kTargetJoiner.
template <class Translate>
std::string targetCaption(const PanelAnalysis& a, Translate&& translate) {
  std::string out;
  for (std::size_t i = 0; i < a.target.size(); ++i) {
    if (i > 0) out += kTargetJoiner;
    out += translate(a.target[i]);
  }
  return out;
}

}  // namespace qm
