// Every control of the option tiles calls a handler the page's table has: for each
// character with each weapon its picker offers, and for every pair of sets.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "controls/handlers.h"
#include "controls/optiontiles.h"
#include "controls/pickers.h"
#include "damage/pass.h"
#include "state/sets.h"
#include "state/weapons.h"

namespace qm {
namespace {

int checked = 0;

void expectKnownHandlers(const MyHomePageState& s, std::set<std::string>& missing) {
  for (int t = 0; t < kOptionTileCount; ++t)
    for (const OptionControl& c : optionTile(s, static_cast<OptionTile>(t)))
      if (!c.handler.empty()) {
        ++checked;
        if (!findHandler(c.handler)) missing.insert(c.handler);
      }
}

TEST(OptionTiles, EveryControlCallsAHandlerOfTheTable) {
  std::set<std::string> missing;
  for (const auto& [key, record] : *MyHomePageState{}.characterinfo) {
    MyHomePageState s;
    s.currentcharacter = key;
    rebuild(s, record.color);
    for (const PickerOption& weapon : weaponPickerOptions(s)) {
      pickWeapon(s, weapon.key);
      rebuild(s, record.color);
      expectKnownHandlers(s, missing);
    }
  }
  for (const PickerOption& a : setPickerOptions())
    for (const PickerOption& b : setPickerOptions()) {
      MyHomePageState s;
      artifactstatcontrol(s, "A", a.key);
      artifactstatcontrol(s, "B", b.key);
      rebuild(s, 0);
      expectKnownHandlers(s, missing);
    }
  EXPECT_GT(checked, 1000);
  EXPECT_TRUE(missing.empty()) << [&] {
    std::string names;
    for (const std::string& n : missing) names += n + " ";
    return names;
  }();
}

}  // namespace
}  // namespace qm
