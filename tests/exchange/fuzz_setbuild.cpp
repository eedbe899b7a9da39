// libFuzzer target for the build text reader. Besides crashes and sanitizer reports it
// stops on a broken promise: a refused text must leave the state exactly as it was, a text
// that is read must write out and read back to the same build, and the check the back end
// runs on shared builds must take and refuse exactly what the reader does.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/buildrecord.h"
#include "state/registry.h"

namespace {

using qm::FieldKind;
using qm::Int;
using qm::MyHomePageState;

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "setbuild fuzz: %s\n", what);
  std::abort();
}

// Every scalar field, reals bit for bit (so -0.0 and NaN count), and the weapon tables that
// the reader refills.
bool sameState(const MyHomePageState& a, const MyHomePageState& b) {
  for (const qm::FieldInfo& f : qm::allFields()) {
    switch (f.kind) {
      case FieldKind::Int:
        if (a.*f.intField != b.*f.intField) return false;
        break;
      case FieldKind::Real:
        if (std::memcmp(&(a.*f.realField), &(b.*f.realField), sizeof(double)) != 0) return false;
        break;
      case FieldKind::Bool:
        if (a.*f.boolField != b.*f.boolField) return false;
        break;
      case FieldKind::Text:
        if (a.*f.textField != b.*f.textField) return false;
        break;
      case FieldKind::Table:
        break;
    }
  }
  return a.weaponatkmap == b.weaponatkmap && a.weaponatkpercentmap == b.weaponatkpercentmap &&
         a.weapondefpercentmap == b.weapondefpercentmap && a.weaponERpercentmap == b.weaponERpercentmap &&
         a.weaponPhysicalDMGpercentmap == b.weaponPhysicalDMGpercentmap &&
         a.weaponPyroDMGpercentmap == b.weaponPyroDMGpercentmap &&
         a.weaponHydroDMGpercentmap == b.weaponHydroDMGpercentmap &&
         a.weaponCryoDMGpercentmap == b.weaponCryoDMGpercentmap &&
         a.weaponElectroDMGpercentmap == b.weaponElectroDMGpercentmap &&
         a.weaponAnemoDMGpercentmap == b.weaponAnemoDMGpercentmap &&
         a.weaponGeoDMGpercentmap == b.weaponGeoDMGpercentmap &&
         a.weaponHPpercentmap == b.weaponHPpercentmap && a.weaponEMmap == b.weaponEMmap &&
         a.weaponCRmap == b.weaponCRmap && a.weaponCDmap == b.weaponCDmap;
}

// The build on screen before each input: not the defaults, so that a partial write shows.
struct OnScreen {
  MyHomePageState state;
  Int themeId = 0;
  std::string text;
  OnScreen() {
    state.level = 90;
    state.weapon = "rust";
    state.kazuhaem = 950;
    state.kazuhaemcontroller = "950";
    state.stat1CRpercentOn = true;
    state.stat1CRpercent = 3.9;
    state.stat1OnCount = 1;
    if (qm::setbuild(state, themeId, qm::exportdata(state))) broken("the build on screen does not read");
    state.manualset = false;
    text = qm::exportdata(state);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const OnScreen onScreen;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::string character;
  const std::optional<std::string> checked = qm::checkbuild(text, character);
  MyHomePageState s = onScreen.state;
  Int themeId = onScreen.themeId;
  if (auto error = qm::setbuild(s, themeId, text)) {
    if (error->empty()) broken("a refusal without a message");
    if (checked != error) broken("checkbuild refuses otherwise than setbuild");
    if (themeId != onScreen.themeId) broken("a refused text changed the theme id");
    if (!sameState(s, onScreen.state)) broken("a refused text changed the state");
    if (qm::exportdata(s) != onScreen.text) broken("a refused text changed the build text");
    return 0;
  }
  if (checked) broken("checkbuild refuses a text that setbuild reads");
  if (character != s.currentcharacter) broken("checkbuild gives another character than setbuild");
  if (!s.manualset) broken("a read text left manualset off");
  const std::string written = qm::exportdata(s);
  MyHomePageState again;
  Int againTheme = -1;
  if (qm::setbuild(again, againTheme, written)) broken("a written build text does not read back");
  if (againTheme != themeId || qm::exportdata(again) != written) broken("a round trip changed the build");
  return 0;
}
