/*
 * Writes the panel analysis of a page state as tab-separated English lines. panelAnalysis decides
 * between no output, a message line, or a target line followed by gain steps.
 */
#include "probe/analysis.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "analysis/panelanalysis.h"

namespace qm::probe {
namespace {

// to_chars with no format gives the shortest text that reads back to the same double; NaN and the
// infinities are spelled out before it.
std::string shortest(Real v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

void stepLine(std::string& out, const GainStep& g) {
  out += g.stat;
  out += g.step;
  out += '\t';
  out += gainText(g.gain, kGainWordKey);
  out += '\t';
  out += shortest(g.gain);
  out += '\n';
}

}  // namespace

std::string analysisText(const MyHomePageState& s) {
  const PanelAnalysis a = panelAnalysis(s);
  std::string out;
  switch (a.kind) {
    case PanelAnalysis::Kind::kNone:
      break;
    case PanelAnalysis::Kind::kMessage:
      out += "message\t";
      out += a.message;
      out += '\n';
      break;
    case PanelAnalysis::Kind::kGains:
      // English is the caption keys themselves.
      out += "target\t";
      out += targetCaption(a, [](std::string_view key) { return key; });
      out += '\n';
      for (const GainRow& r : a.rows) {
        stepLine(out, r.large);
        // A row's roll step follows its large step only when the row has one.
        if (r.roll) stepLine(out, *r.roll);
      }
      break;
  }
  return out;
}

}  // namespace qm::probe
