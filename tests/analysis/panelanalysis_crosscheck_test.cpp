// Every gain against the pass itself: step the stat through an input the page offers,
// rebuild, and compare the target's relative change with the row. The builds keep away
// from every cap and from the shares of ATK that a row leaves out on purpose (the echo
// shares of yoimiya's chain, the ATK that jade cutter draws from HP), so the two must
// agree to rounding. A row wired to the wrong field, bonus or crit rate shows at once.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/panelanalysis.h"
#include "damage/pass.h"
#include "state/weapons.h"
#include "support/testnames.h"

namespace qm {
namespace {

using Setup = std::function<void(MyHomePageState&)>;
using S = MyHomePageState;

struct Build {
  const char* character;
  Real S::*target;  // the analysed attack's expected damage
  Setup setup;
};

void PrintTo(const Build& b, std::ostream* os) {
  *os << b.character;
}

// The state after setup and a rebuild, as the page would hold it. The character comes
// first, with its default weapon, so that a weapon the setup picks stays.
S built(const Build& b, const Setup& change = {}) {
  S s;
  const Int theme = s.characterinfo->find(b.character)->color;
  rebuild(s, theme);
  b.setup(s);
  if (change) change(s);
  rebuild(s, theme);
  return s;
}

// Adds amount to an input that the stat's total sums, on top of what it holds already.
template <class V>
void addTo(bool& on, V& value, V amount) {
  value = (on ? value : V{}) + amount;
  on = true;
}

// The input that adds a row's step to the stat; amount is the step as the row gives it.
void applyStep(S& s, std::string_view stat, Real amount) {
  if (stat == "ATK") {
    addTo(s.stat1atkpercentOn, s.stat1atkpercent, amount * 100.0);
  } else if (stat == "HP") {
    addTo(s.stat1hppercentOn, s.stat1hppercent, amount * 100.0);
  } else if (stat == "DEF") {
    addTo(s.stat1defpercentOn, s.stat1defpercent, amount * 100.0);
  } else if (stat == "Crit Rate") {
    addTo(s.stat1CRpercentOn, s.stat1CRpercent, amount);
  } else if (stat == "Crit Damage") {
    addTo(s.stat1CDpercentOn, s.stat1CDpercent, amount);
  } else if (stat == "Energy Recharge") {
    addTo(s.stat1ERpercentOn, s.stat1ERpercent, amount);
  } else if (stat == "Damage Bonus") {
    addTo(s.manualDMGpercentOn, s.manualDMGpercent, Int{10});
  } else if (stat == "RES debuff") {
    addTo(s.manualresdebuffOn, s.manualresdebuff, Int{10});
  } else if (stat == "EM") {
    addTo(s.manualEMOn, s.manualEM, static_cast<Int>(amount));
  } else {
    FAIL() << "no input steps " << stat;
  }
}

Real stepAmount(std::string_view step) {
  const struct {
    std::string_view literal;
    Real amount;
  } kSteps[] = {{"+10%", 10.0}, {"+5.8%", 5.8}, {"+3.9%", 3.9},  {"+7.8%", 7.8},
                {"+6.5%", 6.5}, {"+7.3%", 7.3}, {"+100", 100.0}, {"+23", 23.0}};
  for (const auto& s : kSteps)
    if (s.literal == step) return s.amount;
  ADD_FAILURE() << "unknown step " << step;
  return 0.0;
}

// Shares of a base value are written as fractions in the rows (0.1), points as points.
Real rowAmount(std::string_view stat, std::string_view step) {
  const bool share = stat == "ATK" || stat == "HP" || stat == "DEF";
  return share ? stepAmount(step) / 100.0 : stepAmount(step);
}

class PanelCrossCheck : public testing::TestWithParam<Build> {};

TEST_P(PanelCrossCheck, EveryGainMatchesARebuildWithTheStatStepped) {
  const Build& b = GetParam();
  const S before = built(b);
  const PanelAnalysis a = panelAnalysis(before);
  ASSERT_EQ(a.kind, PanelAnalysis::Kind::kGains);

  int checked = 0;
  auto check = [&](const GainStep& g) {
    const S after = built(b, [&](S& s) { applyStep(s, g.stat, rowAmount(g.stat, g.step)); });
    // The EM rows of the amplifying characters measure the melt and vaporize multiplier:
    // the gain of the target when it melts or vaporizes.
    const bool amplifying = g.stat == "EM" && b.character != std::string("yae");
    const Real x0 = amplifying ? before.meltDMGpercent : before.*b.target;
    const Real x1 = amplifying ? after.meltDMGpercent : after.*b.target;
    EXPECT_NEAR(g.gain, (x1 / x0 - 1.0) * 100.0, 1e-9) << b.character << " " << g.stat << g.step;
    ++checked;
  };
  for (const GainRow& r : a.rows) {
    check(r.large);
    if (r.roll) check(*r.roll);
  }
  EXPECT_GE(checked, 8);
}

// Each build switches on what the character's panel reads, within its caps.
const Build kBuilds[] = {
    {"ganyu", &S::frostflakealldmgexp,
     [](S& s) {
       s.shenheepressOn = true;
       s.witch4On = true;
       s.amos2On = true;
       s.amosflighttime = 2;
     }},
    {"yoimiya", &S::teikafiredanceallhitdmgexp, [](S& s) { s.bonfiresOn = true; }},
    {"ayaka", &S::soumetsucuttingdmgexp,
     [](S& s) {
       s.shenheeholdOn = true;
       s.kantenOn = true;
     }},
    {"raiden", &S::musounohitotachidmgexp,
     [](S& s) {
       weaponstatcontrol(s, "catch");  // a burst crit rate
       s.engulfingOn = true;           // ATK from ER, well below its cap
       s.tsuba4On = true;              // burst bonus from ER, below 75
       s.raidenc2On = true;
     }},
    {"hutao", &S::hutaochargedatkdmgexp,
     [](S& s) {
       weaponstatcontrol(s, "homa");
       s.paramitaOn = true;
       s.lowhpOn = true;
       s.witch4On = true;
     }},
    {"eula", &S::lightfallsworddmgexp,
     [](S& s) {
       s.eulac4On = true;
       s.glacialstack = 13;
     }},
    {"itto", &S::aratakikesagiricomboslashdmgexp,
     [](S& s) {
       weaponstatcontrol(s, "redhorn");
       s.crimsononiOn = true;
       s.royaldescentOn = true;
       s.ittoc6On = true;
     }},
    {"xiao", &S::xiaohplungedmgexp, [](S& s) { s.xiaoburstOn = true; }},
    {"yae", &S::sesshousakuradmgexp,
     [](S& s) {
       weaponstatcontrol(s, "catch");  // its burst crit rate is none of Sesshou Sakura's
       s.yaec6On = true;
     }},
    {"ayato", &S::shunsuikenhit2dmgexp,
     [](S& s) {
       s.echo4On = true;
       s.yunjinqOn = true;
       s.ayatoc1On = true;
       s.namisenstack = 4;
     }},
};

INSTANTIATE_TEST_SUITE_P(Characters, PanelCrossCheck, testing::ValuesIn(kBuilds),
                         [](const auto& info) { return testsupport::gtestName(info.param.character); });

// The same builds with a burst crit rate: the catch first, unless the build picks a weapon
// of its own. A burst target counts it in its crit factor, every other target leaves it.
std::vector<Build> withABurstCritRate() {
  std::vector<Build> builds;
  for (const Build& b : kBuilds)
    builds.push_back({b.character, b.target, [setup = b.setup](S& s) {
                        weaponstatcontrol(s, "catch");
                        setup(s);
                      }});
  return builds;
}

INSTANTIATE_TEST_SUITE_P(WithABurstCritRate, PanelCrossCheck, testing::ValuesIn(withABurstCritRate()),
                         [](const auto& info) { return testsupport::gtestName(info.param.character); });

}  // namespace
}  // namespace qm
