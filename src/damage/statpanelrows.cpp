// The four stat boxes as data: one table of entries per section, read like the boxes read.
// An entry that is a term of a total names its row in the bonus-term tables and shows that
// row's amount while the row counts; an entry outside the tables (a base, a reaction
// set's share) reads the field the pass stored.

#include "damage/statpanelrows.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <span>

#include "damage/bonusterms.h"
#include "state/joined.h"
#include "state/numberform.h"

namespace qm {
namespace {

using S = MyHomePageState;

// How valueText writes an entry's amount: Whole goes through wholeText, RealText through
// formatReal, OneDp through format1dp, ZeroDp through formatFixed with no decimals, and WitchForm
// picks between two of these from the state.
enum class Form { Whole, RealText, OneDp, ZeroDp, WitchForm };
// Same: the bar follows its entry; None: the entry has no bar; Always: the bar stands even
// while its entry is hidden; Own: the bar has a condition of its own.
enum class BarRule { Same, None, Always, Own };

// Material palette (ARGB).
namespace colour {
constexpr std::uint32_t red = 0xFFF44336, red300 = 0xFFE57373, red400 = 0xFFEF5350, red600 = 0xFFE53935,
                        red700 = 0xFFD32F2F;
constexpr std::uint32_t pink = 0xFFE91E63, pink700 = 0xFFC2185B, pink900 = 0xFF880E4F;
constexpr std::uint32_t purple = 0xFF9C27B0, purple200 = 0xFFCE93D8, purple300 = 0xFFBA68C8,
                        purple400 = 0xFFAB47BC, purple700 = 0xFF7B1FA2;
constexpr std::uint32_t deepPurple = 0xFF673AB7, deepPurple400 = 0xFF7E57C2;
constexpr std::uint32_t blue = 0xFF2196F3, blue200 = 0xFF90CAF9, blue300 = 0xFF64B5F6, blue400 = 0xFF42A5F5,
                        blue700 = 0xFF1976D2;
constexpr std::uint32_t lightBlue = 0xFF03A9F4, lightBlueAccent = 0xFF40C4FF, indigo300 = 0xFF7986CB;
constexpr std::uint32_t teal = 0xFF009688, teal300 = 0xFF4DB6AC, teal700 = 0xFF00796B,
                        tealAccent = 0xFF64FFDA;
constexpr std::uint32_t green = 0xFF4CAF50, green300 = 0xFF81C784, green400 = 0xFF66BB6A,
                        green700 = 0xFF388E3C, greenAccent = 0xFF69F0AE, lightGreen400 = 0xFF9CCC65;
constexpr std::uint32_t yellow = 0xFFFFEB3B, yellow300 = 0xFFFFF176, yellow400 = 0xFFFFEE58,
                        yellow700 = 0xFFFBC02D, yellow800 = 0xFFF9A825, yellow900 = 0xFFF57F17;
constexpr std::uint32_t amber = 0xFFFFC107, amber400 = 0xFFFFCA28, orange = 0xFFFF9800,
                        orange300 = 0xFFFFB74D;
constexpr std::uint32_t brown200 = 0xFFBCAAA4, brown300 = 0xFFA1887F;
constexpr std::uint32_t blueGrey = 0xFF607D8B, blueGrey300 = 0xFF90A4AE, blueGrey700 = 0xFF455A64;
constexpr std::uint32_t grey = 0xFF9E9E9E, grey400 = 0xFFBDBDBD, black = 0xFF000000;
constexpr std::uint32_t thundersoother = 0xFF6480FF;
}  // namespace colour

// One legend entry of a section. Its amount comes from the bonus-term row named by term when term
// is set, otherwise from value. Its caption is key, then ":" and key2 when key2 is set, then
// tail's text or fixedTail. form and color decide how the value is written and painted, and bar
// with barWhen decide whether its bar shows.
struct EntrySpec {
  std::string_view key;
  std::string_view key2 = {};
  // Used only while tail is null; fillSection prefers tail's text when both are set.
  std::string_view fixedTail = {};
  std::string (*tail)(const S&) = nullptr;
  std::string_view term = {};         // the row of the section's bonus-term table
  // fillSection calls this without a null check for every entry whose term is empty, so such an
  // entry must set it.
  Real (*value)(const S&) = nullptr;  // the amount of an entry that is no term
  // Combined by AND after the term's condition, so it can only hide an entry, never show one that
  // the condition hides.
  bool (*when)(const S&) = nullptr;   // shown only while this holds too
  Form form = Form::OneDp;
  std::uint32_t color = 0;
  BarRule bar = BarRule::Same;
  // Read only under BarRule::Own, and fillSection calls it without a null check there, so every
  // Own entry must set it.
  bool (*barWhen)(const S&) = nullptr;
};

// One section of a box: an optional caption with headerTail's text, a strip of entries with their
// bars, and the layout values that layOutSection and fillSection copy into the page's
// PanelSection.
struct SectionSpec {
  std::string_view key = {};  // empty: a section without a caption of its own
  std::string (*headerTail)(const S&) = nullptr;
  bool (*headerWhen)(const S&) = nullptr;  // null: always
  bool (*stripWhen)(const S&) = nullptr;   // null: always
  // When set, term entries look up their rows in bonusTerms(target); without it, every entry must
  // read a value instead.
  bool hasTerms = false;
  BonusTarget target = BonusTarget::kATK;
  std::span<const EntrySpec> entries = {};
  // Every index must be a valid position in entries: layOutSection and fillSection index with it
  // unchecked.
  std::span<const int> barOrder = {};  // entry indices; empty: legend order
  BarKind barKind = BarKind::Percent;
  // fillSection passes a scale of 10 for entry 0 instead of statscale.
  bool firstBarUnscaled = false;  // drawn at full size whatever the stat scale
  // Each bar's amount is divided by this before barWidth; only the reaction sections set it, to 5.
  Real barDivisor = 1;
  bool scrolls = false;
  double gap = 0;
  // The gap is left after the section only while this holds; null means always.
  bool (*gapWhen)(const S&) = nullptr;
  std::string_view totalField = {};
  // Both are copied unchanged into the PanelSection. The reaction sections pair a percent field
  // with an offset of 100, the same 100 their headers subtract.
  Real totalOffset = 0;
};

// weaponref as a Real, so the tail formulas are computed in reals: with weaponref 3, 5 * r(s) + 15
// gives 30.
Real r(const S& s) {
  return static_cast<Real>(s.weaponref);
}
// An exact string comparison; the weapon must match the key as written.
bool wields(const S& s, std::string_view weapon) {
  return s.weapon == weapon;
}
// A value that is not a number counts as non-zero, as on the page.
bool nonZero(Real v) {
  return !(v == 0.0);
}

// Whole digits of an amount held as a real (a few terms are sums of reals that are whole).
std::string wholeText(Real v) {
  // Infinite, NaN or very large values fall back to formatReal because llround cannot give a
  // meaningful result for them; below 9e18 the rounded value fits a long long. Example: 1234.5
  // rounds to 1235.
  if (!std::isfinite(v) || std::fabs(v) >= 9e18) return formatReal(v);
  return formatWhole(std::llround(v));
}
std::string oneDp(Real v) {
  return format1dp(v);
}
// Wraps a number in the tail written after a caption: pct("30") gives "%(30)".
std::string pct(const std::string& number) {
  return "%(" + number + ")";
}

// WitchForm needs the state because witch4On picks the form: formatReal while the set is on, whole
// digits otherwise.
std::string valueText(Form form, Real v, const S& s) {
  switch (form) {
    case Form::Whole:
      return wholeText(v);
    case Form::RealText:
      return formatReal(v);
    case Form::OneDp:
      return format1dp(v);
    case Form::ZeroDp:
      return formatFixed(v, 0);
    case Form::WitchForm:
      return s.witch4On ? formatReal(v) : wholeText(v);
  }
  // Reached only for a Form outside the enumerators; the entry then shows an empty value.
  return {};
}

// Captureless lambdas, so each one converts to the plain function pointers that EntrySpec and
// SectionSpec hold and can sit in constexpr tables. The parameter is always named s, which the
// expressions rely on.
#define QM_V(EXPR) []([[maybe_unused]] const S& s) -> Real { return static_cast<Real>(EXPR); }
#define QM_W(EXPR) []([[maybe_unused]] const S& s) -> bool { return EXPR; }
#define QM_T(EXPR) []([[maybe_unused]] const S& s) -> std::string { return EXPR; }

using enum Form;
using namespace colour;

// clang-format off
constexpr EntrySpec kAtkEntries[] = {
    {.key = "level",  .value = QM_V(s.levelatk),  .form = Whole, .color = red},
    {.key = "weapon", .value = QM_V(s.weaponatk), .form = Whole, .color = blue},
    {.key = "Basic ATK", .value = QM_V(s.manualbasicatk), .when = QM_W(s.manualbasicatkOn), .form = Whole, .color = pink900},
    {.key = "weapon", .tail = QM_T(pct(formatReal(s.weaponatkpercent))), .term = "weaponatkpercentstat",
     .when = QM_W(s.weaponatkpercent != 0), .color = green, .bar = BarRule::Always},
    {.key = "a1", .term = "stat1atk", .color = yellow},
    {.key = "a1", .tail = QM_T(pct(formatReal(s.stat1atkpercent))), .term = "a1percentatk", .color = yellow700},
    {.key = "a2", .term = "a2atk", .form = Whole, .color = pink},
    {.key = "a2", .tail = QM_T(pct(formatReal(s.stat2atkpercent))), .term = "a2percentatk", .color = pink700},
    {.key = "a3", .tail = QM_T(pct(formatReal(s.a3atkpercentMain))), .term = "a3percentatkMain", .color = blueGrey},
    {.key = "a3", .tail = QM_T(pct(formatReal(s.stat3atkpercent))), .term = "a3percentatk", .color = blueGrey},
    {.key = "a3", .term = "stat3atk", .color = blueGrey700},
    {.key = "a4", .tail = QM_T(pct(formatReal(s.a4atkpercentMain))), .term = "a4percentatkMain", .color = purple},
    {.key = "a4", .tail = QM_T(pct(formatReal(s.stat4atkpercent))), .term = "a4percentatk", .color = purple},
    {.key = "a4", .term = "stat4atk", .color = purple700},
    {.key = "a5", .tail = QM_T(pct(formatReal(s.a5atkpercentMain))), .term = "a5percentatkMain", .color = teal},
    {.key = "a5", .tail = QM_T(pct(formatReal(s.stat5atkpercent))), .term = "a5percentatk", .color = teal},
    {.key = "a5", .term = "stat5atk", .color = teal700},
    {.key = "2 Pyro",        .fixedTail = "%(25)", .term = "pyro2On",         .color = red},
    {.key = "Tenacity4",     .fixedTail = "%(20)", .term = "tena4pOn",        .color = yellow400},
    {.key = "Noblesse4",     .fixedTail = "%(20)", .term = "nob4pOn",         .color = blue400},
    {.key = "Gladiator2",    .fixedTail = "%(18)", .term = "gladiator2On",    .color = red},
    {.key = "Echoes2",       .fixedTail = "%(18)", .term = "echo2On",         .color = lightGreen400},
    {.key = "Vermillion2",   .fixedTail = "%(18)", .term = "vermillion2On",   .color = purple400},
    {.key = "Vermillion4", .tail = QM_T(pct(formatWhole(10 * s.vermillionstack + 8))), .term = "vermillion4On", .color = deepPurple400},
    {.key = "Reminiscence2", .fixedTail = "%(18)", .term = "reminiscence2On", .color = red},
    {.key = "Noblesse4",     .fixedTail = "%(20)", .term = "royal4On",        .color = blue},
    {.key = "Unreturning", .tail = QM_T(pct(oneDp(9 * r(s) + 27))),   .term = "prototypecrescentOn", .color = tealAccent},
    {.key = "Gladiator",   .tail = QM_T(pct(oneDp(4 * r(s) + 12))),   .term = "deathmatchOn",        .color = tealAccent},
    {.key = "Gladiator",   .tail = QM_T(pct(oneDp(6 * r(s) + 18))),   .term = "deathmatch2On",       .color = tealAccent},
    {.key = "Eagle Spear of Justice", .tail = QM_T(pct(oneDp(2.5 + 0.7 * r(s)))), .term = "jadespearOn", .color = tealAccent},
    {.key = "Dragon Slayers", .fixedTail = "%(48)", .term = "dragonslayerOn", .color = grey},
    {.key = "Bennet(burst)", .term = "bennetqOn", .color = red},
    {.key = "Kujo(skill)",   .term = "kujoeOn",   .color = purple},
    {.key = "Manual", .key2 = "ATK", .term = "manualatk", .color = red300},
    {.key = "Manual", .key2 = "ATK", .tail = QM_T(pct(formatWhole(s.manualatkpercent))), .term = "manualatkpercent", .color = red300},
    {.key = "Rule by Thunder1", .tail = QM_T(pct(oneDp(5 * r(s) + 15))), .term = "thunderingpulseOn", .color = purple},
    {.key = "Press the Advantage", .tail = QM_T(pct(oneDp((3 * r(s) + 9) * s.blackcliffstack))), .term = "blackcliffOn",
     .when = QM_W(s.blackcliffstack >= 1), .color = black},
    {.key = "Protector's Virtue", .term = "jadecutterOn", .color = green},
    {.key = "Timeless Dream%(", .tail = QM_T(oneDp(std::min((s.allER - 100) * (7 * r(s) + 21) / 100, 10 * r(s) + 70)) + ")"),
     .term = "engulfingOn", .color = purple300},
    {.key = "Reckless Cinnabar1", .term = "homa",       .color = red},
    {.key = "Reckless Cinnabar2", .term = "lowhpOn",    .color = amber},
    {.key = "Paramita Papilio",   .term = "paramitaOn", .color = red},
    {.key = "Rebel's Banner-Hymn1", .tail = QM_T(pct(oneDp(4 * r(s) + 12))), .term = "brokenpines",   .color = lightBlueAccent},
    {.key = "Rebel's Banner-Hymn2", .tail = QM_T(pct(oneDp(5 * r(s) + 15))), .term = "brokenpinesOn", .color = tealAccent},
    {.key = "pale4", .term = "pale4On", .when = QM_W(s.palestack >= 1), .color = blueGrey300},
    {.key = "Wolfish Tracker1", .tail = QM_T(pct(oneDp(5 * r(s) + 15))),  .term = "wolf",    .color = red300},
    {.key = "Wolfish Tracker2", .tail = QM_T(pct(oneDp(10 * r(s) + 30))), .term = "wolf2On", .color = red400},
    {.key = "Golden Majesty",
     .tail = QM_T(pct(oneDp((r(s) + 3) * s.goldenmajestystack * (s.goldenmajestyshieldOn ? 2 : 1)))),
     .term = "goldenmajesty", .when = QM_W(wields(s, "unforged") || s.goldenmajestystack != 0), .color = yellow},
    {.key = "Golden Majesty", .tail = QM_T(pct(oneDp((r(s) + 3) * s.vortexstack * (s.vortexshieldOn ? 2 : 1)))),
     .term = "vortex", .when = QM_W(s.vortexstack != 0), .color = yellow},
    {.key = "Polar Star",
     .tail = QM_T(pct(oneDp(s.polarstarstack == 4 ? 12 * r(s) + 36 : (7.5 + 2.5 * r(s)) * s.polarstarstack))),
     .term = "polarstar", .when = QM_W(s.polarstarstack != 0), .color = blue300},
    {.key = "Royal Descent:Behold, Itto the Evil", .tail = QM_T(joined("(", oneDp(s.alldef * s.royaldescentbeholdittotheevildef2atkpercent / 100), ")")),
     .term = "royaldescentOn", .color = yellow},
    {.key = "The Widsith", .term = "widsith", .color = grey},
};

// The weapon entry shows while weaponHPpercentstat is positive, but under BarRule::Own its bar
// follows weaponHPpercent, so the entry and its bar can disagree.
constexpr EntrySpec kHpEntries[] = {
    {.key = "level", .value = QM_V(s.lvlhp), .form = Whole, .color = red},
    {.key = "weapon", .tail = QM_T(pct(formatReal(s.weaponHPpercent))), .term = "weaponHPpercentstat",
     .when = QM_W(s.weaponHPpercentstat > 0), .color = blue, .bar = BarRule::Own, .barWhen = QM_W(s.weaponHPpercent != 0)},
    {.key = "a1", .term = "stat1hp", .color = yellow},
    {.key = "a1", .tail = QM_T(pct(formatReal(s.stat1hppercent))), .term = "a1percenthp", .color = yellow700},
    {.key = "a1", .term = "a1hp", .form = Whole, .color = yellow},
    {.key = "a2", .term = "stat2hp", .color = pink},
    {.key = "a2", .tail = QM_T(pct(formatReal(s.stat2hppercent))), .term = "a2percenthp", .color = pink700},
    {.key = "a3", .tail = QM_T(pct(formatReal(s.a3HPpercentMain))), .term = "a3percentHPMain", .color = blueGrey},
    {.key = "a3", .tail = QM_T(pct(formatReal(s.stat3hppercent))), .term = "a3percentHP", .color = blueGrey},
    {.key = "a3", .term = "stat3hp", .color = blueGrey700},
    {.key = "a4", .tail = QM_T(pct(formatReal(s.a4HPpercentMain))), .term = "a4percentHPMain", .color = purple},
    {.key = "a4", .tail = QM_T(pct(formatReal(s.stat4hppercent))), .term = "a4percentHP", .color = purple},
    {.key = "a4", .term = "stat4hp", .color = purple700},
    {.key = "a5", .tail = QM_T(pct(formatReal(s.a5HPpercentMain))), .term = "a5percentHPMain", .color = teal},
    {.key = "a5", .tail = QM_T(pct(formatReal(s.stat5hppercent))), .term = "a5percentHP", .color = teal},
    {.key = "a5", .term = "stat5hp", .color = teal700},
    {.key = "Protector's Virtue",   .tail = QM_T(pct(oneDp(5 * r(s) + 15))), .term = "jadecutterOn", .color = green},
    {.key = "Reckless Cinnabar1",   .tail = QM_T(pct(oneDp(5 * r(s) + 15))), .term = "homa",         .color = red},
    {.key = "Tenacity2",            .fixedTail = "%(20)", .term = "tenacity2On", .color = yellow300},
    {.key = "Ayato Constellation2", .fixedTail = "%(50)", .term = "ayatoc2On",   .color = blue300},
};

// Entries without a tail show only their amount. The weapon entry also hides while
// weapondefpercentstat is 0, even when its term's condition holds.
constexpr EntrySpec kDefEntries[] = {
    {.key = "level", .value = QM_V(s.lvldef), .form = Whole, .color = red},
    {.key = "weapon", .tail = QM_T(pct(formatReal(s.weapondefpercent))), .term = "weapondefpercentstat",
     .when = QM_W(s.weapondefpercentstat != 0), .color = blue},
    {.key = "a1", .term = "stat1def", .color = yellow},
    {.key = "a1", .tail = QM_T(pct(formatReal(s.stat1defpercent))), .term = "a1percentdef", .color = yellow700},
    {.key = "a2", .term = "stat2def", .color = pink},
    {.key = "a2", .tail = QM_T(pct(formatReal(s.stat2defpercent))), .term = "a2percentdef", .color = pink700},
    {.key = "a3", .tail = QM_T(pct(formatReal(s.a3defpercentMain))), .term = "a3percentdefMain", .color = blueGrey},
    {.key = "a3", .tail = QM_T(pct(formatReal(s.stat3defpercent))), .term = "a3percentdef", .color = blueGrey},
    {.key = "a3", .term = "stat3def", .color = blueGrey700},
    {.key = "a4", .tail = QM_T(pct(formatReal(s.a4defpercentMain))), .term = "a4percentdefMain", .color = purple},
    {.key = "a4", .tail = QM_T(pct(formatReal(s.stat4defpercent))), .term = "a4percentdef", .color = purple},
    {.key = "a4", .term = "stat4def", .color = purple700},
    {.key = "a5", .tail = QM_T(pct(formatReal(s.a5defpercentMain))), .term = "a5percentdefMain", .color = teal},
    {.key = "a5", .tail = QM_T(pct(formatReal(s.stat5defpercent))), .term = "a5percentdef", .color = teal},
    {.key = "a5", .term = "stat5def", .color = teal700},
    {.key = "Gladiator", .tail = QM_T(pct(oneDp(4 * r(s) + 12))), .term = "deathmatchOn", .color = tealAccent},
    {.key = "Gokadaiou Otogibanashi", .tail = QM_T(pct(oneDp(7 * r(s) + 21))), .term = "redhorn", .color = brown200},
    {.key = "husk2", .fixedTail = "%(30)", .term = "husk2On", .color = yellow800},
    {.key = "husk4", .tail = QM_T(pct(oneDp(6.0 * s.huskstack))), .term = "husk4On", .when = QM_W(s.huskstack >= 1), .color = yellow900},
    {.key = "Grimheart", .tail = QM_T(pct(oneDp(30.0 * s.grimheartstack))), .term = "grimheart2On",
     .when = QM_W(s.grimheartstack > 0), .color = yellow900},
    {.key = "Gorou(skill:1 geo)", .term = "goroue1On", .color = yellow800},
    {.key = "Gorou(talent)", .fixedTail = "%(25)", .term = "goroutalentOn", .color = yellow700},
};

// Every entry except the last carries a fixed "%" tail. baseER is the only entry read directly;
// the rest are term rows.
constexpr EntrySpec kErEntries[] = {
    {.key = "baseER", .fixedTail = "%", .value = QM_V(s.baseER), .form = RealText, .color = red},
    {.key = "weapon", .fixedTail = "%", .term = "weaponERpercent", .when = QM_W(s.weaponERpercent != 0), .form = RealText, .color = blue},
    {.key = "a1", .fixedTail = "%", .term = "stat1ERpercent",  .form = RealText, .color = yellow700},
    {.key = "a2", .fixedTail = "%", .term = "stat2ERpercent",  .form = RealText, .color = pink700},
    {.key = "a3", .fixedTail = "%", .term = "a3percentERMain", .form = RealText, .color = blueGrey},
    {.key = "a3", .fixedTail = "%", .term = "stat3ERpercent",  .form = RealText, .color = blueGrey},
    {.key = "a4", .fixedTail = "%", .term = "stat4ERpercent",  .form = RealText, .color = purple},
    {.key = "a5", .fixedTail = "%", .term = "stat5ERpercent",  .form = RealText, .color = teal},
    {.key = "Emblem of Severed Fate", .fixedTail = "%", .term = "tsuba2On", .form = Whole, .color = deepPurple},
    {.key = "Timeless Dream", .term = "engulfing2On", .form = Whole, .color = amber},
};

// There is no base entry: all four are terms. The section's header and strip show only while
// bonusshieldstrength is non-zero (see kBasicSections).
constexpr EntrySpec kShieldEntries[] = {
    {.key = "Tenacity4",      .term = "tenacity4On", .form = Whole, .color = yellow300},
    {.key = "Bolide2",        .term = "bolide2On",   .form = Whole, .color = orange300},
    {.key = "Golden Majesty", .term = "vortex",      .form = Whole, .color = yellow},
    {.key = "Resonant Waves", .term = "zhonglieOn",  .form = Whole, .color = amber},
};

// Sixteen entries: index 14 is the hutao C6 entry and 15 the manual one. kCrBarOrder swaps the two
// in the bar order only, so the legend keeps the order written here.
constexpr EntrySpec kCrEntries[] = {
    {.key = "character", .value = QM_V(s.baseCR), .form = RealText, .color = red},
    {.key = "weapon", .term = "weaponCR", .when = QM_W(s.weaponCR != 0), .form = RealText, .color = blue700},
    {.key = "a1", .term = "stat1CRpercent", .form = RealText, .color = yellow700},
    {.key = "a2", .term = "stat2CRpercent", .form = RealText, .color = pink700},
    {.key = "a3", .term = "stat3CRpercent", .form = RealText, .color = blueGrey},
    {.key = "a4", .term = "stat4CRpercent", .form = RealText, .color = purple},
    {.key = "a5", .term = "a5CR",           .form = RealText, .color = teal},
    {.key = "a5", .term = "stat5CRpercent", .form = RealText, .color = teal},
    {.key = "Undevided Heart",                .term = "undividedheartOn",  .form = Whole, .color = amber},
    {.key = "Sky-piercing Fang",              .term = "skywardbladeOn",    .form = Whole, .color = amber},
    {.key = "Black Wing",                     .term = "skywardspineOn",    .form = Whole, .color = amber},
    {.key = "Blizzard Strayer 4 set(cryo)",   .term = "blizzard4On",       .form = Whole, .color = blue300},
    {.key = "Blizzard Strayer 4 set(frozen)", .term = "blizzard4frozenOn", .form = Whole, .color = blue400},
    {.key = "2 Cryo",                         .term = "cryo2On",           .form = Whole, .color = blue200},
    {.key = "hutao C6",                       .term = "hutaoc6On",         .form = Whole, .color = grey},
    {.key = "Manual",                         .term = "manualCRpercent",   .form = OneDp, .color = red300},
};
// The manual bar stands before the hutao C6 bar.
constexpr int kCrBarOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 14};

// The base entry reads baseCD directly. The rest are term rows, and the manual entry is the only
// one written to one decimal.
constexpr EntrySpec kCdEntries[] = {
    {.key = "character", .value = QM_V(s.baseCD), .form = RealText, .color = red},
    {.key = "weapon", .term = "weaponCD", .when = QM_W(s.weaponCD != 0), .form = RealText, .color = blue},
    {.key = "a1", .term = "stat1CDpercent", .form = RealText, .color = yellow700},
    {.key = "a2", .term = "stat2CDpercent", .form = RealText, .color = pink700},
    {.key = "a3", .term = "stat3CDpercent", .form = RealText, .color = blueGrey},
    {.key = "a4", .term = "stat4CDpercent", .form = RealText, .color = purple},
    {.key = "a5", .term = "a5CD",           .form = RealText, .color = teal},
    {.key = "a5", .term = "stat5CDpercent", .form = RealText, .color = teal},
    {.key = "Echoing Ballad1", .term = "skywardharpOn",   .form = Whole, .color = tealAccent},
    {.key = "Manual",          .term = "manualCDpercent", .form = OneDp, .color = red300},
};

// The single entry reads burstCR directly and shows only while the weapon is "catch". Its section
// has no caption of its own (see kCritSections).
constexpr EntrySpec kCatchEntries[] = {
    {.key = "The Catch", .value = QM_V(s.burstCR), .when = QM_W(wields(s, "catch")), .form = RealText, .color = lightBlue},
};

// Term rows only. The family is gated, so its strip is built only while bonusNormalATKDMGpercent
// is non-zero.
constexpr EntrySpec kNormalEntries[] = {
    {.key = "Strong Willed1",     .term = "amosOn",           .form = Whole, .color = purple300},
    {.key = "Strong Willed2",     .term = "amos2On",          .form = Whole, .color = blue300},
    {.key = "Rule by Thunder2",   .term = "thundersealOn",    .form = Whole, .color = amber},
    {.key = "Rapid Firing",       .term = "rustOn",           .form = Whole, .color = teal300},
    {.key = "Reminiscence4",      .term = "reminiscence4On",  .form = Whole, .color = red},
    {.key = "amatsumi",           .term = "sanctificationOn", .form = Whole, .color = blue},
    {.key = "Gladiator",          .term = "gladiator4On",     .form = Whole, .color = red},
    {.key = "Justice",            .term = "blackswordOn",     .form = Whole, .color = black},
    {.key = "Shenhe(skill:hold)", .term = "shenheeholdOn",    .form = Whole, .color = blue},
    {.key = "Yun Jin(Constellation2)", .term = "yunjinc2On",  .form = Whole, .color = orange},
    {.key = "Bane of All Evil",   .term = "xiaoburstOn",      .form = RealText,  .color = green700},
    {.key = "Bolide4",            .term = "bolide4On",        .form = Whole, .color = orange300},
    {.key = "HOD4",               .term = "heartofdepth4On",  .form = Whole, .color = red400},
    {.key = "Hamayumi",           .term = "hamayumi",         .form = Whole, .color = purple200},
    {.key = "White Tassel",       .term = "whitetassel",      .form = Whole, .color = grey},
    {.key = "Haran Geppaku Futsu", .term = "haran",           .form = Whole, .color = indigo300},
    {.key = "Kamisato Art:Suiyuu", .term = "suiyuuOn",        .form = RealText,  .color = blue300},
};

// The "rustOn" entry has BarRule::None, so layOutSection gives it no bar slot and statPanelText
// prints "-" as its width even while it shows.
constexpr EntrySpec kChargedEntries[] = {
    {.key = "Strong Willed1",           .term = "amosOn",           .form = Whole, .color = purple300},
    {.key = "Strong Willed2",           .term = "amos2On",          .form = Whole, .color = blue300},
    {.key = "Troupe's Dawnlight 4 set", .term = "troupe4On",        .form = Whole, .color = green400},
    {.key = "Reminiscence4",            .term = "reminiscence4On",  .form = Whole, .color = red},
    {.key = "Rapid Firing",             .term = "rustOn",           .form = Whole, .color = teal300, .bar = BarRule::None},
    {.key = "amatsumi",                 .term = "sanctificationOn", .form = Whole, .color = blue},
    {.key = "Justice",                  .term = "blackswordOn",     .form = Whole, .color = black},
    {.key = "ayakaconstellation6",      .term = "ayakac6On",        .form = Whole, .color = grey},
    {.key = "Shenhe(skill:hold)",       .term = "shenheeholdOn",    .form = Whole, .color = blue},
    {.key = "Bane of All Evil",         .term = "xiaoburstOn",      .form = RealText,  .color = green700},
    {.key = "Bolide4",                  .term = "bolide4On",        .form = Whole, .color = orange300},
    {.key = "HOD4",                     .term = "heartofdepth4On",  .form = Whole, .color = red400},
    {.key = "Hamayumi",                 .term = "hamayumi",         .form = Whole, .color = purple200},
};

// An ungated family: its strip shows whatever the plunge sum, while its header needs a non-zero
// sum.
constexpr EntrySpec kPlungeEntries[] = {
    {.key = "Reminiscence4",      .term = "reminiscence4On", .form = Whole, .color = red},
    {.key = "Shenhe(skill:hold)", .term = "shenheeholdOn",   .form = Whole, .color = blue},
    {.key = "Bane of All Evil",   .term = "xiaoburstOn",     .form = RealText,  .color = green700},
};

// The character, weapon and goblet parts every element family starts with.
#define QM_ELEMENT_PARTS(E)                                                                                    \
  {.key = "character", .term = "level" #E "DMGpercent", .when = QM_W(s.level##E##DMGpercent != 0),            \
   .form = RealText, .color = red},                                                                                \
  {.key = "weapon", .term = "weapon" #E "DMGpercent", .when = QM_W(s.weapon##E##DMGpercent != 0),             \
   .form = RealText, .color = blue},                                                                               \
  {.key = "a4", .term = "a4" #E "DMGpercent", .form = RealText, .color = purple}
// Shared entries pasted into several element tables. Each copy looks up its term in the bonus-term
// table of the family it sits in, so the same name can give different amounts.
#define QM_M1 {.key = "mistsplitteredge1", .term = "mistsplitterOn", .form = Whole, .color = purple}
#define QM_M2 {.key = "mistsplitteredge2", .term = "mistsplitteremblemOn", .form = Whole, .color = amber}
#define QM_K {.key = "Kazuha(talent)", .term = "kazuhatOn", .form = OneDp, .color = green}
#define QM_H {.key = "Haran Geppaku Futsu", .term = "haran", .form = Whole, .color = indigo300}

// Each element table begins with the three QM_ELEMENT_PARTS entries, so indices 0 to 2 are
// character, weapon and a4 in every element family.
constexpr EntrySpec kPhysicalEntries[] = {
    QM_ELEMENT_PARTS(Physical),
    {.key = "pale2",          .term = "pale2On",  .form = Whole, .color = blueGrey300},
    {.key = "Constellation1", .term = "eulac1On", .form = Whole, .color = grey},
    {.key = "blood2",         .term = "blood2On", .form = Whole, .color = grey400},
};
// witch2 uses WitchForm, so its number switches between real and whole digits as witch4On changes.
constexpr EntrySpec kPyroEntries[] = {
    QM_ELEMENT_PARTS(Pyro),
    {.key = "Tricks of the Trouble-Maker", .term = "tricks", .when = QM_W(s.tricksstack != 0), .form = Whole, .color = red},
    {.key = "A Procession of Bonfires", .term = "bonfiresOn", .form = Whole, .color = amber},
    QM_M1, QM_M2,
    {.key = "witch2",        .term = "witch2On", .form = WitchForm, .color = red600},
    {.key = "Sanguine Rouge", .term = "lowhpOn", .form = Whole, .color = amber},
    QM_K, QM_H,
};
constexpr EntrySpec kHydroEntries[] = {
    QM_ELEMENT_PARTS(Hydro), QM_M1, QM_M2, QM_K, QM_H,
    {.key = "HOD2", .term = "heartofdepth2On", .form = Whole, .color = red400},
};
constexpr EntrySpec kCryoEntries[] = {
    QM_ELEMENT_PARTS(Cryo),
    {.key = "Blizzard2", .term = "blizzard2On", .form = Whole, .color = blue300},
    {.key = "Harmony between Heaven and Earth", .term = "harmonyheavenearthOn", .form = Whole, .color = amber},
    {.key = "katen", .term = "kantenOn", .form = Whole, .color = blue},
    QM_M1, QM_M2, QM_K,
    {.key = "Shenhe(burst)", .term = "shenheqOn", .form = Whole, .color = blue},
    QM_H,
};
constexpr EntrySpec kElectroEntries[] = {
    QM_ELEMENT_PARTS(Electro),
    {.key = "Thundering Fury 2 Set", .term = "thunderbird2On", .form = Whole, .color = purple400},
    QM_M1, QM_M2,
    {.key = "Enlightened One", .term = "raiden", .form = OneDp, .color = purple400},
    QM_K,
    {.key = "Yae(Constellation4)", .term = "yaec4On", .form = Whole, .color = purple400},
    QM_H,
};
constexpr EntrySpec kAnemoEntries[] = {
    QM_ELEMENT_PARTS(Anemo), QM_M1, QM_M2,
    {.key = "VV2", .term = "viridescent2On", .form = Whole, .color = green300},
    QM_H,
};
// husk4 carries the same stack gate as in kDefEntries but reads the Geo table's husk4On row.
constexpr EntrySpec kGeoEntries[] = {
    QM_ELEMENT_PARTS(Geo), QM_M1, QM_M2,
    {.key = "husk4", .term = "husk4On", .when = QM_W(s.huskstack >= 1), .form = Whole, .color = yellow900},
    {.key = "Gorou(skill:3 geo)", .term = "goroue3On", .form = Whole, .color = yellow800},
    {.key = "Archaic2", .term = "archaic2On", .form = Whole, .color = brown300},
    QM_H,
};

// yae also needs a non-zero allEM, and xiao a dissolutionpercent of at least 1, on top of their
// terms' conditions.
constexpr EntrySpec kSkillEntries[] = {
    {.key = "Shenhe(skill:press)", .term = "shenheepressOn", .form = Whole, .color = blue},
    {.key = "Polar Star", .term = "polarstar", .form = Whole, .color = blue300},
    {.key = "Dissolution Eon", .term = "xiao", .when = QM_W(s.dissolutionpercent >= 1), .form = Whole, .color = green},
    {.key = "Enlightened Blessing", .term = "yae", .when = QM_W(s.allEM != 0), .form = OneDp, .color = purple300},
    {.key = "Kagura's Verity", .term = "kagura", .form = Whole, .color = purple200},
};

// The ZeroDp entries go through formatFixed(v, 0), while the Whole entries go through wholeText.
constexpr EntrySpec kBurstEntries[] = {
    {.key = "Noblesse Oblige 2 Set",  .term = "royal2On",       .form = Whole,  .color = blue},
    {.key = "Emblem of Severed Fate", .term = "tsuba4On",       .form = ZeroDp, .color = deepPurple},
    {.key = "The Catch",              .term = "catch",          .form = Whole,  .color = lightBlue},
    {.key = "Polar Star",             .term = "polarstar",      .form = Whole,  .color = blue300},
    {.key = "Transcendence",          .term = "raiden",         .form = ZeroDp, .color = purple},
    {.key = "Raiden(skill)",          .term = "raideneOn",      .form = ZeroDp, .color = purple},
    {.key = "Oceanic Victory",        .term = "sealord",        .form = Whole,  .color = blueGrey},
    {.key = "Shenhe(skill:press)",    .term = "shenheepressOn", .form = Whole,  .color = blue},
};

// The serpent entry also needs a non-zero serpentstack on top of its term's condition.
constexpr EntrySpec kAllDmgEntries[] = {
    {.key = "Mona(burst)",                     .term = "monaqOn",           .form = OneDp, .color = purple300},
    {.key = "Thundersoother 4 Set",            .term = "thundersoother4On", .form = Whole, .color = thundersoother},
    {.key = "Eagle Spear of Justice",          .term = "jadespear2On",      .form = Whole, .color = greenAccent},
    {.key = "Bane of Flame and Water",         .term = "dragonsbaneOn",     .form = Whole, .color = red700},
    {.key = "Manual",                          .term = "manualDMGpercent",  .form = OneDp, .color = red300},
    {.key = "Sky-ripping Dragon Spine1",       .term = "skywardpride",      .form = Whole, .color = tealAccent},
    {.key = "Lost Prayer to the Sacred Winds", .term = "lostprayer",        .form = Whole, .color = blue},
    {.key = "Skyward Atlas",                   .term = "skywardatlas",      .form = Whole, .color = tealAccent},
    {.key = "Wavesplitter", .term = "serpent", .when = QM_W(s.serpentstack != 0), .form = Whole, .color = grey},
    {.key = "2 Geo",                           .term = "geo2On",            .form = Whole, .color = yellow300},
    {.key = "Conqueror of Evil",               .term = "xiaoburstOn",       .form = Whole, .color = green},
    {.key = "Kagura's Verity",                 .term = "kagura",            .form = Whole, .color = purple200},
    {.key = "The Widsith",                     .term = "widsith",           .form = Whole, .color = grey},
};

// The weapon's EM is the character's base EM (lvlEM); it is listed once, as the base.
constexpr EntrySpec kEmEntries[] = {
    {.key = "baseEM", .value = QM_V(s.lvlEM), .when = QM_W(s.lvlEM != 0), .form = Whole, .color = red, .bar = BarRule::Always},
    {.key = "a1", .term = "stat1EM", .form = Whole, .color = yellow},
    {.key = "a2", .term = "stat2EM", .form = Whole, .color = pink},
    {.key = "a3", .term = "a3EM",    .form = Whole, .color = blueGrey},
    {.key = "a3", .term = "stat3EM", .form = Whole, .color = blueGrey},
    {.key = "a4", .term = "a4EM",    .form = Whole, .color = purple},
    {.key = "a4", .term = "stat4EM", .form = Whole, .color = purple},
    {.key = "a5", .term = "a5EM",    .form = Whole, .color = teal},
    {.key = "a5", .term = "stat5EM", .form = Whole, .color = teal},
    {.key = "Troupe's Dawnlight 2 set", .term = "troupe2On", .form = Whole, .color = green400},
    {.key = "The Widsith", .term = "widsith",  .form = Whole, .color = grey},
    {.key = "Manual",      .term = "manualEM", .form = OneDp, .color = red300},
};

// reactions() stores the mastery share as a fraction, so it is shown times 100. With allEM 100,
// basicmeltpercent is 2500 / 13500 ≈ 0.185, and the entry reads 18.5.
#define QM_EM_SHARE(PART) \
  {.key = "EM", .value = QM_V(s.PART * 100), .when = QM_W(s.allEM != 0), .color = amber400}
// A fixed amount in percent: 15 for the amplifying reactions and 40 for overload. These are the
// 0.15 and 0.4 shares that reactions() adds while witch4On.
#define QM_WITCH(N) \
  {.key = "Crimson Witch of Flames 4 Set", .value = QM_V(N), .when = QM_W(s.witch4On), .form = Whole, .color = red600}
// A fixed 40, the 0.4 share that reactions() adds to superconduct, overload and electro-charged
// while thunderbird4On.
#define QM_THUNDERBIRD \
  {.key = "Thundering Fury 4 Set", .value = QM_V(40), .when = QM_W(s.thunderbird4On), .form = Whole, .color = purple400}

// Vaporize and melt share one table, as do superconduct and electro-charged; shattered and swirl
// get only the mastery share.
constexpr EntrySpec kAmplifyingEntries[] = {QM_EM_SHARE(basicmeltpercent), QM_WITCH(15)};
constexpr EntrySpec kThunderbirdEntries[] = {QM_EM_SHARE(basicsuperconductpercent), QM_THUNDERBIRD};
constexpr EntrySpec kOverloadEntries[] = {QM_EM_SHARE(basicsuperconductpercent), QM_THUNDERBIRD, QM_WITCH(40)};
constexpr EntrySpec kTransformativeEntries[] = {QM_EM_SHARE(basicsuperconductpercent)};

#undef QM_EM_SHARE
#undef QM_WITCH
#undef QM_THUNDERBIRD
#undef QM_ELEMENT_PARTS
#undef QM_M1
#undef QM_M2
#undef QM_K
#undef QM_H
// clang-format on

std::string headerOf(Int base, Real bonus, Real all, std::string_view unit) {
  // Builds a "base + bonus = total" tail: the base in whole digits, the bonus and total to one
  // decimal, each followed by unit.
  return joined(":", formatWhole(base), unit, " + ", format1dp(bonus), unit, " = ", format1dp(all), unit);
}

// A stat section of the Basic and Crit boxes: its strip scrolls sideways.
constexpr SectionSpec statSection(std::string_view key, std::string (*tail)(const S&), BonusTarget target,
                                  std::span<const EntrySpec> entries, BarKind kind, std::string_view total) {
  // Every section built here has bonus terms, scrolls sideways and draws with the given bar kind.
  // Callers then change gap, headerWhen, stripWhen or barOrder on the returned copy.
  return {.key = key,
          .headerTail = tail,
          .hasTerms = true,
          .target = target,
          .entries = entries,
          .barKind = kind,
          .scrolls = true,
          .totalField = total};
}

// clang-format off
const SectionSpec kBasicSections[] = {
    [] {
      // Built in a lambda so the gap can be set after statSection; the ATK section is the only
      // basic section with a gap (8) after it.
      SectionSpec atk = statSection("ATK", QM_T(headerOf(s.basicatk, s.bonusatk, s.allatk, "")), BonusTarget::kATK,
                                    kAtkEntries, BarKind::Stat, "allatk");
      atk.gap = 8;
      return atk;
    }(),
    statSection("HP",  QM_T(headerOf(s.lvlhp, s.bonusHP, s.allHP, "")),     BonusTarget::kHP,  kHpEntries,  BarKind::Hp,   "allHP"),
    statSection("DEF", QM_T(headerOf(s.lvldef, s.bonusdef, s.alldef, "")),  BonusTarget::kDEF, kDefEntries, BarKind::Stat, "alldef"),
    statSection("Energy Recharge",
                QM_T(joined(":", formatReal(s.baseER), "% + ", format1dp(s.bonusER), "% = ", format1dp(s.allER), "%")),
                BonusTarget::kER, kErEntries, BarKind::Percent, "allER"),
    [] {
      SectionSpec shield = statSection("Shield Strength", QM_T(joined(":", format1dp(s.bonusshieldstrength), "%")),
                                       BonusTarget::kShield, kShieldEntries, BarKind::Percent, "bonusshieldstrength");
      // Header and strip both hide while the shield sum is 0; a NaN sum counts as non-zero and
      // keeps them.
      shield.headerWhen = shield.stripWhen = QM_W(nonZero(s.bonusshieldstrength));
      return shield;
    }(),
};

// Four sections: CR and CD as stat sections, a caption-only section for the burst crit rate whose
// strip never shows, and a captionless section holding the Catch entry. The caption and the entry
// therefore hide on different conditions.
const SectionSpec kCritSections[] = {
    [] {
      SectionSpec cr = statSection("Critical Rate",
                                   QM_T(joined(":", format1dp(s.baseCR), "% + ", format1dp(s.bonusCR), "% = ", format1dp(s.allCR), "%")),
                                   BonusTarget::kCR, kCrEntries, BarKind::Percent, "allCR");
      cr.barOrder = kCrBarOrder;
      return cr;
    }(),
    statSection("Critical Damage",
                QM_T(joined(":", format1dp(s.baseCD), "% + ", format1dp(s.bonusCD), "% = ", format1dp(s.allCD), "%")),
                BonusTarget::kCD, kCdEntries, BarKind::Percent, "allCD"),
    {.key = "Elemental Burst Critical Rate", .headerTail = QM_T(joined(":", formatReal(s.burstCR), "%")),
     .headerWhen = QM_W(s.burstCR > 0), .stripWhen = QM_W(false)},
    {.entries = kCatchEntries, .barKind = BarKind::Percent, .scrolls = true, .totalField = "burstCR"},
};
// clang-format on

// A Damageplus family: the caption line while its sum is not 0; a gated family builds its
// rows only then too.
// Its header and strip follow the family's sum (fillStatPanel).
SectionSpec family(std::string_view key, BonusTarget target, std::span<const EntrySpec> entries) {
  // The tail and visibility that fillSection derives here are overwritten by fillStatPanel from
  // the family's sum; totalField is the target's field name from targetField.
  return {
      .key = key, .hasTerms = true, .target = target, .entries = entries, .totalField = targetField(target)};
}

// The stored sum of a damage family's target. Stat targets such as kATK or kEM fall to the default
// and give 0.
Real targetSum(const S& s, BonusTarget target) {
  switch (target) {
    case BonusTarget::kNormalATK:
      return s.bonusNormalATKDMGpercent;
    case BonusTarget::kChargedATK:
      return s.bonusChargedATKDMGpercent;
    case BonusTarget::kPlungeATK:
      return s.bonusPlungeATKDMGpercent;
    case BonusTarget::kSkill:
      return s.bonusSkillDMGpercent;
    case BonusTarget::kBurst:
      return s.bonusBurstDMGpercent;
    case BonusTarget::kAllDMG:
      return s.bonusDMGpercent;
    case BonusTarget::kPhysical:
      return s.bonusPhysicalDMGpercent;
    case BonusTarget::kPyro:
      return s.bonusPyroDMGpercent;
    case BonusTarget::kHydro:
      return s.bonusHydroDMGpercent;
    case BonusTarget::kCryo:
      return s.bonusCryoDMGpercent;
    case BonusTarget::kElectro:
      return s.bonusElectroDMGpercent;
    case BonusTarget::kAnemo:
      return s.bonusAnemoDMGpercent;
    case BonusTarget::kGeo:
      return s.bonusGeoDMGpercent;
    default:
      return 0;
  }
}

// gated: whether the strip hides together with the header while the sum is 0. An ungated family
// keeps its strip and hides only the header.
struct FamilySpec {
  std::string_view key;
  BonusTarget target;
  std::span<const EntrySpec> entries;
  bool gated;
};

// clang-format off
constexpr FamilySpec kFamilies[] = {
    {"Normal Attack Damage",   BonusTarget::kNormalATK,  kNormalEntries,   true},
    {"Charged Attack Damage",  BonusTarget::kChargedATK, kChargedEntries,  true},
    {"Plunge Damage",          BonusTarget::kPlungeATK,  kPlungeEntries,   false},
    {"Physical Damage",        BonusTarget::kPhysical,   kPhysicalEntries, false},
    {"Pyro Damage",            BonusTarget::kPyro,       kPyroEntries,     true},
    {"Hydro Damage",           BonusTarget::kHydro,      kHydroEntries,    false},
    {"Cryo Damage",            BonusTarget::kCryo,       kCryoEntries,     false},
    {"Electro Damage",         BonusTarget::kElectro,    kElectroEntries,  false},
    {"Anemo Damage",           BonusTarget::kAnemo,      kAnemoEntries,    false},
    {"Geo Damage",             BonusTarget::kGeo,        kGeoEntries,      false},
    {"Elemental Skill Damage", BonusTarget::kSkill,      kSkillEntries,    false},
    {"Elemental Burst Damage", BonusTarget::kBurst,      kBurstEntries,    false},
    {"Damage Bonus",           BonusTarget::kAllDMG,     kAllDmgEntries,   true},
};

// percent is read through the member pointer for the header. field is that member's name as text,
// copied to totalField, so both must name the same field.
struct ReactionSpec {
  std::string_view key;
  Real S::*percent;
  std::string_view field;
  std::span<const EntrySpec> entries;
};
// A header shows only while its percent exceeds 100. Example: with allEM 0 and no set bonuses,
// swirlDMGpercent is 100 and the Swirl header hides.
constexpr ReactionSpec kReactions[] = {
    {"Vaporize Damage Plus",       &S::vaporizeDMGpercent,       "vaporizeDMGpercent",       kAmplifyingEntries},
    {"Melt Damage Plus",           &S::meltDMGpercent,           "meltDMGpercent",           kAmplifyingEntries},
    {"Superconduct Damage Plus",   &S::superconductDMGpercent,   "superconductDMGpercent",   kThunderbirdEntries},
    {"Overloaded Damage Plus",     &S::overloadDMGpercent,       "overloadDMGpercent",       kOverloadEntries},
    {"Electro-Charge Damage Plus", &S::electrochargedDMGpercent, "electrochargedDMGpercent", kThunderbirdEntries},
    {"Shattered Damage Plus",      &S::shatteredDMGpercent,      "shatteredDMGpercent",      kTransformativeEntries},
    {"Swirl Damage Plus",          &S::swirlDMGpercent,          "swirlDMGpercent",          kTransformativeEntries},
};
// clang-format on

const SectionSpec kEmSection{
    .key = "Elemental Mastery",
    .headerTail = QM_T(joined(":", formatWhole(s.lvlEM), " + ", format1dp(static_cast<Real>(s.bonusEM)),
                              " = ", format1dp(static_cast<Real>(s.allEM)))),
    .hasTerms = true,
    .target = BonusTarget::kEM,
    .entries = kEmEntries,
    .barKind = BarKind::Stat,
    .firstBarUnscaled = true,
    .totalField = "allEM"};

// The page's state of one box, read from the specs above.
struct PanelSpec {
  std::string_view title;
  std::vector<SectionSpec> sections;
  // Per section: the family's target or reaction field that decides header and strip.
  std::vector<const FamilySpec*> families;
  // Parallel to sections. Index i holds the spec that overrides section i's header, or null; a
  // vector shorter than sections means no override past its end. fillStatPanel checks both the
  // size and null.
  std::vector<const ReactionSpec*> reactions;
};

// Each box's spec is built once, on the first call, in a function-local static and returned by
// reference. The Damageplus and Reaction lists are derived from kFamilies and kReactions, so their
// sections, families and reactions stay index-aligned.
const PanelSpec& panelSpec(StatPanelId id) {
  // Basic and Crit copy their section arrays and have no override lists, so fillStatPanel keeps
  // fillSection's results unchanged for them.
  static const PanelSpec basic{"Basic Panel", {std::begin(kBasicSections), std::end(kBasicSections)}, {}, {}};
  static const PanelSpec crit{"Crit Panel", {std::begin(kCritSections), std::end(kCritSections)}, {}, {}};
  static const PanelSpec damageplus = [] {
    PanelSpec p{"Damageplus Panel", {}, {}, {}};
    // Section and family are pushed together, so index i of both lists refers to the same family.
    for (const FamilySpec& f : kFamilies) {
      p.sections.push_back(family(f.key, f.target, f.entries));
      p.families.push_back(&f);
    }
    return p;
  }();
  static const PanelSpec reaction = [] {
    // Section 0 is the mastery section, so both override lists start with nullptr; this keeps the
    // reaction overrides aligned with sections 1 onward.
    PanelSpec p{"Reaction Panel", {kEmSection}, {nullptr}, {nullptr}};
    for (const ReactionSpec& r : kReactions) {
      p.sections.push_back(
          {.key = r.key, .entries = r.entries, .barDivisor = 5, .totalField = r.field, .totalOffset = 100});
      p.reactions.push_back(&r);
    }
    return p;
  }();
  // Reaction, and any value outside the enumerators, fall through to the reaction spec.
  switch (id) {
    case StatPanelId::Basic:
      return basic;
    case StatPanelId::Crit:
      return crit;
    case StatPanelId::Damageplus:
      return damageplus;
    case StatPanelId::Reaction:
      break;
  }
  return reaction;
}

// A linear search by name where the first matching row wins; nullptr makes fillSection hide the
// entry.
const BonusTerm* findTerm(std::span<const BonusTerm> terms, std::string_view name) {
  for (const BonusTerm& t : terms)
    if (t.name == name) return &t;
  return nullptr;
}

// Sets up the slots of a section: its entries, and its bars in drawing order.
void layOutSection(const SectionSpec& spec, PanelSection& out) {
  out.key = spec.key;
  out.scrolls = spec.scrolls;
  out.totalField = spec.totalField;
  out.totalOffset = spec.totalOffset;
  // Slots are reset to defaults here and filled by fillSection, so layOutSection needs to run only
  // when the panel's shape changes.
  out.entries.assign(spec.entries.size(), {});
  out.bars.clear();
  // Bar slots refer to entries by index. An entry with BarRule::None gets no slot, so bars and
  // entries can differ in count.
  const auto addBar = [&](int i) {
    if (spec.entries[static_cast<std::size_t>(i)].bar != BarRule::None) out.bars.push_back({.entry = i});
  };
  if (spec.barOrder.empty())
    for (int i = 0; i < static_cast<int>(spec.entries.size()); ++i) addBar(i);
  else
    for (int i : spec.barOrder) addBar(i);
}

// Refreshes one laid-out section: header text and visibility, each entry's caption, text and
// amount, then each bar's visibility and width. out must have been laid out by layOutSection for
// the same spec, because entries and bars are indexed unchecked.
void fillSection(const S& s, const SectionSpec& spec, PanelSection& out) {
  out.tail = spec.headerTail ? spec.headerTail(s) : std::string();
  // A captionless section never shows a header, whatever headerWhen says.
  out.headerShown = !spec.key.empty() && (!spec.headerWhen || spec.headerWhen(s));
  out.stripShown = !spec.stripWhen || spec.stripWhen(s);
  out.gapAfter = (!spec.gapWhen || spec.gapWhen(s)) ? spec.gap : 0.0;

  // Sections without terms get an empty span, so a term entry in them would find nothing and stay
  // hidden.
  const std::span<const BonusTerm> terms =
      spec.hasTerms ? bonusTerms(spec.target) : std::span<const BonusTerm>{};
  for (std::size_t i = 0; i < spec.entries.size(); ++i) {
    const EntrySpec& e = spec.entries[i];
    LegendEntry& entry = out.entries[i];
    bool shown = true;
    Real amount = 0;
    if (!e.term.empty()) {
      // A name the table lacks shows nothing; the row tests name every term.
      const BonusTerm* t = findTerm(terms, e.term);
      shown = t && t->condition(s);
      // A hidden term contributes 0, so its bar below has the width of 0 even under
      // BarRule::Always.
      amount = shown ? t->amount(s) : 0.0;
    } else {
      // Value entries are evaluated even when their when later hides them.
      amount = e.value(s);
    }
    if (e.when) shown = shown && e.when(s);
    entry.key = e.key;
    entry.key2 = e.key2;
    entry.tail = e.tail ? e.tail(s) : std::string(e.fixedTail);
    // The text is written for hidden entries too; statPanelText skips them by shown.
    entry.value = valueText(e.form, amount, s);
    entry.color = e.color;
    entry.shown = shown;
    entry.amount = amount;
  }
  for (std::size_t b = 0; b < out.bars.size(); ++b) {
    BarSlot& bar = out.bars[b];
    const EntrySpec& e = spec.entries[static_cast<std::size_t>(bar.entry)];
    const LegendEntry& entry = out.entries[static_cast<std::size_t>(bar.entry)];
    bar.color = e.color;
    switch (e.bar) {
      // Always keeps the bar while the entry is hidden, for example the ATK weapon-percent bar
      // while weaponatkpercent is 0.
      case BarRule::Always:
        bar.shown = true;
        break;
      case BarRule::Own:
        bar.shown = e.barWhen(s);
        break;
      default:
        bar.shown = entry.shown;
    }
    // Example: in the EM section, entry 0 (baseEM) is drawn at scale 10, while the other EM bars
    // use statscale.
    const bool unscaled = spec.firstBarUnscaled && bar.entry == 0;
    // The amount is divided by barDivisor first, so a reaction entry of 40 is drawn as 8.
    bar.width = barWidth(spec.barKind, entry.amount / spec.barDivisor, unscaled ? 10 : s.statscale);
  }
}

}  // namespace

// Exact, case-sensitive names only; any other name gives nullopt.
std::optional<StatPanelId> statPanelNamed(std::string_view name) {
  if (name == "basic") return StatPanelId::Basic;
  if (name == "crit") return StatPanelId::Crit;
  if (name == "damageplus") return StatPanelId::Damageplus;
  if (name == "reaction") return StatPanelId::Reaction;
  return std::nullopt;
}

// rows is reused across calls. Its sections are laid out again only when the title or the section
// count differs from the spec, so passing the rows of another box rebuilds them, while a repeat
// call for the same box only refreshes the values.
void fillStatPanel(const MyHomePageState& s, StatPanelId id, StatPanelRows& rows) {
  const PanelSpec& spec = panelSpec(id);
  if (rows.title != spec.title || rows.sections.size() != spec.sections.size()) {
    rows.title = spec.title;
    // assign drops the old sections before layOutSection sets up each new one.
    rows.sections.assign(spec.sections.size(), {});
    for (std::size_t i = 0; i < spec.sections.size(); ++i) layOutSection(spec.sections[i], rows.sections[i]);
  }
  for (std::size_t i = 0; i < spec.sections.size(); ++i) {
    PanelSection& section = rows.sections[i];
    fillSection(s, spec.sections[i], section);
    // Family overrides replace what fillSection set: the tail becomes the family's sum, and the
    // header shows while that sum is non-zero. A Pyro sum of 0 hides both the Pyro header and
    // strip, while a Hydro sum of 0 hides only the header.
    if (i < spec.families.size() && spec.families[i]) {
      const FamilySpec& f = *spec.families[i];
      const Real sum = targetSum(s, f.target);
      section.tail = joined(":", format1dp(sum), "%");
      section.headerShown = nonZero(sum);
      section.stripShown = !f.gated || nonZero(sum);
      // A negative charged sum (the rust bow alone) leaves its bar row empty; the space
      // keeps the next family from moving up against it.
      section.gapAfter = f.target == BonusTarget::kChargedATK && sum < 0 ? 20.0 : 0.0;
    }
    // Reaction overrides show the bonus above the base 100: a meltDMGpercent of 118.5 gives a tail
    // built from 18.5 and a shown header, and exactly 100 hides the header.
    if (i < spec.reactions.size() && spec.reactions[i]) {
      const Real percent = s.*(spec.reactions[i]->percent);
      section.tail = joined(":", format1dp(percent - 100), "%");
      section.headerShown = percent > 100;
    }
  }
}

// A fresh rows object, so every section is laid out and then filled once.
StatPanelRows statPanelRows(const MyHomePageState& s, StatPanelId id) {
  StatPanelRows rows;
  fillStatPanel(s, id, rows);
  return rows;
}

// The caption is key, then ":" and key2 when key2 is non-empty, then the tail. Key "Manual", key2
// "ATK" and tail "%(20)" give "Manual:ATK%(20)".
std::string entryCaption(const LegendEntry& e) {
  std::string caption(e.key);
  if (!e.key2.empty()) {
    caption += ':';
    caption += e.key2;
  }
  return caption + e.tail;
}

// One line per shown header, and one per shown entry of a shown strip, with tab-separated fields:
// caption, value, then the bar width in real form, or "-" when the entry has no bar slot or its
// bar is hidden. A hidden strip drops its entries but not its header.
std::string statPanelText(const StatPanelRows& rows) {
  std::string out(rows.title);
  out += "\t-\n";
  for (const PanelSection& section : rows.sections) {
    if (section.headerShown) {
      out += section.key;
      out += section.tail;
      out += "\t-\n";
    }
    if (!section.stripShown) continue;
    for (std::size_t i = 0; i < section.entries.size(); ++i) {
      const LegendEntry& e = section.entries[i];
      if (!e.shown) continue;
      out += entryCaption(e);
      out += '\t';
      out += e.value;
      out += '\t';
      // Searches the bar slots for this entry, because barOrder can put slots in a different order
      // from the entries.
      const auto bar = std::find_if(section.bars.begin(), section.bars.end(),
                                    [&](const BarSlot& b) { return b.entry == static_cast<int>(i); });
      out += bar != section.bars.end() && bar->shown ? formatReal(bar->width) : std::string("-");
      out += '\n';
    }
  }
  return out;
}

// Collects the caption keys of all four boxes (titles, section keys and both entry keys) in a
// std::set, so the result is sorted and has no duplicates such as the many "a1" entries. Tails are
// not keys and are left out.
std::vector<std::string_view> statPanelCaptions() {
  std::set<std::string_view> keys;
  for (StatPanelId id :
       {StatPanelId::Basic, StatPanelId::Crit, StatPanelId::Damageplus, StatPanelId::Reaction}) {
    const PanelSpec& spec = panelSpec(id);
    keys.insert(spec.title);
    for (const SectionSpec& section : spec.sections) {
      if (!section.key.empty()) keys.insert(section.key);
      for (const EntrySpec& e : section.entries) {
        keys.insert(e.key);
        if (!e.key2.empty()) keys.insert(e.key2);
      }
    }
  }
  return {keys.begin(), keys.end()};
}

}  // namespace qm
