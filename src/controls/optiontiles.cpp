// What each tile shows, written as the tables of its blocks: one builder call per
// control, in reading order. Amounts that a bonus row adds are asked of that row.

#include "controls/optiontiles.h"

#include <string>
#include <utility>

#include "controls/handlers.h"
#include "damage/bonusterms.h"
#include "state/numberform.h"

namespace qm {
namespace {

using S = MyHomePageState;
using K = OptionKind;
using B = BonusTarget;

// Palette shades of the character tile's chips and sliders.
constexpr std::uint32_t red = 0xFFF44336, red200 = 0xFFEF9A9A, purple = 0xFF9C27B0, purple200 = 0xFFCE93D8,
                        purple300 = 0xFFBA68C8, blue = 0xFF2196F3, blue200 = 0xFF90CAF9, blue300 = 0xFF64B5F6,
                        green = 0xFF4CAF50, yellowOrange = 0xFFFFC107, yellowOrange200 = 0xFFFFE082;

// T and L both wrap a piece of caption text and differ only in the flag they set: T gives true and
// L gives false. Every number piece below also sets false. Nothing in this file reads the flag
// back; plainText joins the texts whatever it holds.
CaptionPiece T(std::string_view text) {
  return {std::string(text), true};
}
CaptionPiece L(std::string_view text) {
  return {std::string(text), false};
}
// Integer amounts such as stack counts and refinement formulas pass through formatWhole; the Real
// overload below takes amounts that were computed as reals.
CaptionPiece whole(Int v) {
  return {formatWhole(v), false};
}
// A real amount whose rule gives whole numbers (integer coefficients).
CaptionPiece whole(Real v) {
  return {formatFixed(v, 0), false};
}
// One-decimal amounts, used for rules with fractional steps such as 0.9 + 0.3 * rr, where a
// whole-number form would drop the decimal part.
CaptionPiece dp1(Real v) {
  return {format1dp(v), false};
}
// Amounts shown in formatReal's own form, with no fixed number of decimals chosen here.
CaptionPiece real(Real v) {
  return {formatReal(v), false};
}

// Builds handler names for numbered chips, for example prefix "onconqueror" with n 15 gives
// "onconqueror" followed by formatWhole(15).
std::string numbered(std::string_view prefix, Int n) {
  return std::string(prefix) + formatWhole(n);
}

// r in the weapon formulas is this value, so a rule such as 5 * r + 15 gives 20 at weaponref 1 and
// 40 at weaponref 5.
Int ref(const S& s) {
  return s.weaponref;
}

// The controls of one tile, added in reading order.
class Tile {
 public:
  // Only a reference to the state is kept, so the state must outlive the Tile; optionTile keeps
  // both inside one call.
  explicit Tile(const S& s) : s_(s) {}
  // Moves the built list out and leaves out_ moved-from, so take() is meant to be called once,
  // after every builder call.
  std::vector<OptionControl> take() { return std::move(out_); }

  // The colours of the chips and sliders added from here on; paint() goes back to the
  // toolkit's own.
  void paint(std::uint32_t selected = 0, std::uint32_t idle = 0) {
    // Passing 0 for either shade hands that colour back to the toolkit; both values stay in force
    // for every chip and slider until the next paint().
    selected_ = selected;
    idle_ = idle;
  }

  // Whether the lines of the controls added from here on stand centred.
  void centre(bool on) { centred_ = on; }

  // Headings take no colour, centring or box from the current settings, because add() copies those
  // only onto other kinds.
  void heading(std::string_view text) { add({.kind = K::Heading, .caption = {T(text)}}); }
  void brk() {
    // Collapses breaks: none is added at the start of a tile and none right after another break.
    // For example, heading then brk(), then a character with no talent branch reaching the next
    // brk(), leaves just one break.
    if (!out_.empty() && out_.back().kind != K::Break) add({.kind = K::Break});
  }
  // The gap of a run that is not shown: it stands even right after another one.
  void gap() { add({.kind = K::Break}); }
  // The next control opens a box this wide that holds it and the rest of its run, centred.
  void box(int width) { box_ = width; }
  // A filter chip whose tooltip repeats its caption unless given one of its own.
  void toggle(Caption c, std::string_view field, bool on, std::string_view handler, Caption tip = {}) {
    // Toggle and Display share one builder and differ only in the kind they record. Display is
    // also used with an empty field and handler, so that a chip shows a value with nothing to
    // switch.
    chip(K::Toggle, std::move(c), field, on, handler, std::move(tip));
  }
  void display(Caption c, std::string_view field, bool on, std::string_view handler, Caption tip = {}) {
    chip(K::Display, std::move(c), field, on, handler, std::move(tip));
  }
  // A row of numbered chips lo..hi calling prefix+number.
  void choices(std::string_view field, Int count, Int lo, Int hi, std::string_view prefix, bool clearing) {
    // Each chip n in lo..hi gets handler prefix+n and caption n, and it is selected when count
    // equals n. For example, lo 1, hi 3 and count 2 give three chips with the middle one selected.
    for (Int n = lo; n <= hi; ++n) choice(field, count, n, numbered(prefix, n), {whole(n)}, clearing, {});
  }
  void choice(std::string_view field, Int count, Int n, std::string handler, Caption c, bool clearing,
              Caption tip) {
    // count is the field's current value and n is this chip's own value, so at most one chip of a
    // run matching on distinct n is selected. A clearing run is recorded as ClearingChoice instead
    // of Choice.
    add({.kind = clearing ? K::ClearingChoice : K::Choice,
         .handler = std::string(handler),
         .field = field,
         .caption = std::move(c),
         .tooltip = std::move(tip),
         .selected = count == n});
  }
  // A slider or drop-down over the range its handler keeps the field in.
  void slider(std::string_view label, std::string_view field, Int value, std::string_view handler) {
    // lo, hi and divisions come from the handler's own range for the current state, so the slider
    // and the handler agree on the limits; the value is widened to double for the control.
    const ControlRange r = rangeOf(handler);
    add({.kind = K::Slider,
         .handler = std::string(handler),
         .field = field,
         .caption = {T(label), L(": "), whole(value)},
         .lo = r.lo,
         .hi = r.hi,
         .divisions = r.divisions,
         .value = static_cast<double>(value)});
  }
  // Unlike slider(), the caption carries no current value and no divisions are passed, so those
  // keep their OptionControl defaults.
  void dropDown(std::string_view label, std::string_view field, Int value, std::string_view handler) {
    const ControlRange r = rangeOf(handler);
    add({.kind = K::DropDown,
         .handler = std::string(handler),
         .field = field,
         .caption = {T(label), L(":")},
         .lo = r.lo,
         .hi = r.hi,
         .value = static_cast<double>(value)});
  }
  void digits(Caption label, std::string_view field, const std::string& text, int width,
              std::string_view handler) {
    // An unknown handler name still yields a field, with maxLength 0 instead of the handler's
    // digit count.
    const Handler* h = findHandler(handler);
    add({.kind = K::DigitField,
         .handler = std::string(handler),
         .field = field,
         .caption = std::move(label),
         .maxLength = h ? h->digits : 0,
         .width = width,
         .text = text});
  }

 private:
  // Falls back to a default ControlRange both when the handler is unknown and when controlRange
  // gives no value for this state.
  ControlRange rangeOf(std::string_view handler) const {
    const Handler* h = findHandler(handler);
    return h ? controlRange(s_, *h).value_or(ControlRange{}) : ControlRange{};
  }
  void chip(K kind, Caption c, std::string_view field, bool on, std::string_view handler, Caption tip) {
    // An empty tip is replaced by a copy of the caption. A caller that passes a shorter tip, as
    // eula's Grimheart chips do, gets a tooltip without the amount.
    if (tip.empty()) tip = c;
    add({.kind = kind,
         .handler = std::string(handler),
         .field = field,
         .caption = std::move(c),
         .tooltip = std::move(tip),
         .selected = on});
  }
  void add(OptionControl c) {
    // Only real controls take the current colours, centring and box; headings and breaks are
    // pushed bare.
    if (c.kind != K::Heading && c.kind != K::Break) {
      c.selectedColour = selected_;
      c.idleColour = idle_;
      c.centred = centred_;
      // exchange hands the pending box width to this control and resets it to 0, so box() affects
      // exactly one control, the first non-heading, non-break one added after it.
      c.box = std::exchange(box_, 0);
    }
    out_.push_back(std::move(c));
  }

  // Read only by rangeOf, to resolve slider and drop-down limits against the live state.
  const S& s_;
  std::vector<OptionControl> out_;
  // The layout settings that add() stamps onto each control; they persist across calls until
  // changed.
  std::uint32_t selected_ = 0, idle_ = 0;
  bool centred_ = false;
  int box_ = 0;
};

// Expands to the field name as a string plus its value read from a variable named s, filling the
// (field, value) argument pair of the builders. It needs an s in scope, and is undefined again
// after the tile builders.
#define F(field) #field, s.field

// Builds two sections, Talents then Constellation, each chosen by the current character name. The
// colours set for a character carry over into the second talent block until the reset before the
// Constellation heading.
void characterTile(const S& s, Tile& t) {
  const std::string& c = s.currentcharacter;
  t.heading("Talents");
  t.brk();
  // Only one branch of this chain runs. A character not listed gets no talent chips here, and the
  // brk() that follows then adds nothing, because the last entry is already a break.
  if (c == "ganyu") {
    t.paint(yellowOrange, yellowOrange200);
    t.toggle({T("Undivided Heart: CRIT Rate + 20%")}, F(undividedheartOn), "onundividedheartchip");
    t.toggle({T("Harmony between Heaven and Earth: Cryo DMG + 20%")}, F(harmonyheavenearthOn),
             "onharmonychip");
  } else if (c == "yoimiya") {
    t.paint(red, red200);
    t.slider("Tricks of the Trouble-Maker:2% pryo per stack", F(tricksstack), "ontricksslider");
  } else if (c == "ayaka") {
    t.paint(blue, blue200);
    t.toggle({T("Amatsumi Kunitsumi Sanctification:Normal & Charged Atk DMG +30%")}, F(sanctificationOn),
             "onsanctificationchip");
    t.toggle({T("Kanten Senmyou Blessing:Cryo DMG +18%")}, F(kantenOn), "onkantenchip");
  } else if (c == "raiden") {
    // Both shades are the same, so the display chip looks alike whether selected or idle; it is
    // always shown selected, with no field or handler.
    t.paint(purple200, purple200);
    t.display({T("Enlightened One:Musou Isshin Energy restoration +"),
               dp1(s.musouisshinenergyrestorationpercent), L("%("), dp1(s.musouisshinenergyrestorationvalue),
               T(") & Electro DMG +"), dp1(termAmount(s, B::kElectro, "raiden")), L("%")},
              "", true, "");
    t.brk();
    t.paint(purple, purple200);
    t.slider("Resolve Stack", F(resolvestack), "onresolveslider");
  } else if (c == "hutao") {
    t.paint(yellowOrange, yellowOrange200);
    t.toggle({T("Sanguine Rouge:When HP is less than 50%, Pyro DMG +33%")}, F(lowhpOn),
             "onsanguinerougechip");
    t.paint(red, red200);
    t.toggle({T("Paramita Papilio:ATK increase based on Max HP")}, F(paramitaOn), "onparamitachip");
  } else if (c == "eula") {
    t.paint(yellowOrange, yellowOrange200);
    // The same text starts both the caption and the tooltip, but only the caption carries the
    // percentage, so the tooltip stays fixed as the amount changes.
    const char* g1 = "Grimheart1: Physical RES & Cyro RES - ";
    t.toggle({T(g1), whole(s.icetideresdecreasepercent), L("%")}, F(grimheart1On), "ongrimheart1chip",
             {T(g1)});
  }
  // Ends the first talent block. The characters below continue in whatever colours their first
  // block left set.
  t.brk();
  if (c == "eula") {
    const char* g2 = "Grimheart2: Increase resistance & DEF + ";
    // The amount is 30 per Grimheart stack, for example stack 2 gives 60.
    t.toggle({T(g2), whole(30 * s.grimheartstack), L("%")}, F(grimheart2On), "ongrimheart2chip", {T(g2)});
    t.paint(blue, blue200);
    t.slider("Grimheart Stack", F(grimheartstack), "ongrimheartslider");
    t.brk();
    t.slider("Glacial Illumination Stack", F(glacialstack), "onglacialslider");
  } else if (c == "itto") {
    t.toggle({T("Royal Descent:Behold, Itto the Evil")}, F(royaldescentOn), "onroyaldescentchip");
    t.brk();
    t.toggle({T("Bloodline of the Crimson Oni: Arataki Kesagiri DMG increased by 35% of Itto's DEF")},
             F(crimsononiOn), "oncrimsononichip");
  } else if (c == "xiao") {
    // Only the selected shade is set, so idle chips use the toolkit colour. This green is dropped
    // again before each row of number chips and restored after.
    t.paint(green);
    t.toggle({T("Bane of All Evil: Normal/Charged/Plunging Attack DMG + "),
              real(s.baneofallevilbonusdmgpercent), L("%")},
             F(xiaoburstOn), "onbaneofallevilchip");
    t.display({T("Conqueror of Evil: DMG + "), whole(s.conquerorpercent), L("%")}, F(xiaoburstOn),
              "onconquerorchip");
    t.paint();
    t.brk();
    // The conqueror steps are not a contiguous 1..n run, so each chip is added by choice() with
    // its own value and handler, for example value 15 gives handler "onconqueror" followed by
    // formatWhole(15).
    for (Int n : {5, 10, 15, 20, 25})
      t.choice(F(conquerorpercent), n, numbered("onconqueror", n), {whole(n)}, false, {});
    t.brk();
    t.paint(green);
    t.display({T("Dissolution Eon: Skill DMG + "), whole(s.dissolutionpercent), L("%")}, "", true,
              "ondissolutionchip");
    t.paint();
    t.brk();
    for (Int n : {0, 15, 30, 45})
      t.choice(F(dissolutionpercent), n, numbered("ondissolution", n), {whole(n)}, false, {});
  } else if (c == "zhongli") {
    t.paint(yellowOrange, yellowOrange200);
    t.toggle({T("Jade Shield:Enemy All res - 20%")}, F(zhonglieOn), "onjadeshieldchip");
    t.brk();
    // Shares zhonglieOn with the Jade Shield chip above, so both chips show the same state.
    t.toggle({T("Resonant Waves: When Jade Shield takes DMG + 5% Shield Strengh")}, F(zhonglieOn),
             "onresonantwaveschip");
    t.slider("Resonant Waves Stack", F(resonantwavesstack), "onresonantwavesslider");
    t.brk();
    t.display({T("Dominance of Earth: Zhongli deals bonus DMG based on Max HP")}, "", true,
              "ondominancechip");
  } else if (c == "yae") {
    t.paint(purple300);
    t.display({T("Enlightened Blessing"), L(":"), T("Elemental Skill DMG"), L(" +"),
               dp1(termAmount(s, B::kSkill, "yae")), L("%")},
              "", true, "onenlightenedblessingchip");
    t.brk();
    t.paint(purple, purple300);
    t.slider("Sesshou Sakura LV", F(sesshousakuralv), "onsesshousakuraslider");
  } else if (c == "ayato") {
    t.paint(blue300);
    t.display({T("Namisen:Shunsuiken DMG +"), dp1(s.namisendmgbonuspercent), T("% Max HP/Stack")}, "", true,
              "onnamisenchip");
    t.brk();
    t.paint(blue, blue300);
    t.slider("Namisen Stack", F(namisenstack), "onnamisenslider");
    t.paint(blue300);
    t.brk();
    t.toggle({T("Kamisato Art:Suiyuu:Chara within Normal ATK DMG +"), dp1(s.suiyuunormalatkdmgbonuspercent),
              L("%")},
             F(suiyuuOn), "onsuiyuuchip");
  }
  // Resets the colours before the Constellation heading, so a character's talent shades do not
  // leak into it.
  t.paint();
  t.brk();
  t.heading("Constellation");
  t.brk();
  // Yae's and ayato's chips stand one under another, the others side by side.
  const bool stacked = c == "yae" || c == "ayato";
  // Only these two characters set a constellation colour; the rest use the toolkit's colours after
  // the reset above.
  if (c == "yae") t.paint(purple300);
  if (c == "ayato") t.paint(blue300);
  // Every constellation chip goes through this lambda, so the stacked layout is decided once by
  // the flag above, not per chip.
  auto cons = [&](std::string_view caption, std::string_view field, bool on, std::string_view handler) {
    t.toggle({T(caption)}, field, on, handler);
    if (stacked) t.brk();
  };
  // Characters missing from this chain get only the heading and its break, and the brk() at the
  // end then adds nothing.
  if (c == "ganyu") {
    cons("Constellation1: Enemy Cryo Res -15%", F(ganyuc1On), "onganyuc1chip");
  } else if (c == "yoimiya") {
    cons("A Procession of Bonfires: Pyro DMG +25%", F(bonfiresOn), "onbonfireschip");
  } else if (c == "ayaka") {
    cons("Constellation4: Enemy DEF -30%", F(ayakac4On), "onayakac4chip");
    cons("Constellation6: Charged Atk DMG +298%", F(ayakac6On), "onayakac6chip");
  } else if (c == "raiden") {
    cons("Constellation2: Musou no Hitotachi and Musou Isshin ignore 60% of opponents' DEF", F(raidenc2On),
         "onraidenc2chip");
  } else if (c == "hutao") {
    cons("Constellation2: Blood Blossom DMG +10% Max HP", F(hutaoc2On), "onhutaoc2chip");
    cons("Constellation6: Crit Rate + 100%", F(hutaoc6On), "onhutaoc6chip");
  } else if (c == "eula") {
    cons("Constellation1: Physical DMG +30%", F(eulac1On), "oneulac1chip");
    cons("Constellation4: Lightfall SwordsDMG +25% (enemy less than 50% HP)", F(eulac4On), "oneulac4chip");
  } else if (c == "itto") {
    cons("Constellation6: Charged Attacks Crit DMG +70%", F(ittoc6On), "onittoc6chip");
  } else if (c == "yae") {
    cons("Constellation2: Sesshou Sakura increased to LV2 ~ LV4, range + 60%", F(yaec2On), "onyaec2chip");
    cons("Constellation4: When Sesshou Sakura hits, Electro DMG + 20% for 5s", F(yaec4On), "onyaec4chip");
    cons("Constellation6: Sesshou Sakura ignore 60% DEF", F(yaec6On), "onyaec6chip");
  } else if (c == "ayato") {
    cons("Constellation1: Shunsuiken DMG + 40% against enemies with 50%HP or less", F(ayatoc1On),
         "onayatoc1chip");
    cons("Constellation2: Namisen Max Stack increase to 5.Max HP +50% when at least 3 Namisen Stacks",
         F(ayatoc2On), "onayatoc2chip");
    cons("Constellation6: 2 extra Shunsuiken, DMG based on 450% ATK", F(ayatoc6On), "onayatoc6chip");
  }
  t.brk();
}

// Shows one weapon's bonuses per call. The chain tests some weapons by their on-flag (amosOn,
// skywardharpOn, thunderingpulseOn, mistsplitterOn) and the rest by name, and the first true
// condition wins. So a set flag earlier in the chain takes precedence over a weapon name matched
// later.
void weaponTile(const S& s, Tile& t) {
  const std::string& w = s.weapon;
  const Int r = ref(s);
  // A Real copy of the refinement value for the fractional rules, for example 4.5 - 0.5 * rr gives
  // 4.0 at r 1 and 2.0 at r 5.
  const Real rr = static_cast<Real>(r);
  t.heading("Weapon bonus");
  t.brk();
  auto is = [&](std::string_view key) { return w == key; };
  if (s.amosOn) {
    t.display({T("Strong-Willed1: Normal and Charged Attack DMG + "),
               whole(termAmount(s, B::kNormalATK, "amosOn")), L("%")},
              "", true, "onamos1chip");
    // The Strong-Willed2 step is 2 * r + 6 per tick, for example 8 at r 1 and 16 at r 5.
    t.display({T("Strong-Willed2: "), whole(2 * r + 6),
               T("% every 0.1s the arrow is in the air for up to 5 times.")},
              "", true, "onamos2chip");
    t.brk();
    // Flight-time chips 1..5 get captions built as "0." + formatWhole(n) + "s" rather than the
    // plain number that choices() would give, so they are added one by one.
    for (Int n = 1; n <= 5; ++n)
      t.choice(F(amosflighttime), n, numbered("onamosflighttime", n), {L("0." + formatWhole(n) + "s")}, false,
               {});
  } else if (s.skywardharpOn) {
    t.display({T("Echoing Ballad1: Crit DMG + "), whole(termAmount(s, B::kCD, "skywardharpOn")), L("%")}, "",
              true, "onskywardharp1chip");
    // The chance rises with r (10 * r + 50 gives 60 at r 1) while the interval falls by 0.5 per
    // step of r.
    t.display({T("Echoing Ballad2: "), whole(10 * r + 50),
               T("% chance get a 125% Physical ATK AoE DMG every "), dp1(4.5 - 0.5 * rr), L("s")},
              "", true, "onskywardharp2chip");
  } else if (is("prototypecrescent")) {
    t.toggle({T("Unreturning: Charged Attack hits on weak points + 10% Movement SPD & "), whole(9 * r + 27),
              T("% ATK for 10s")},
             F(prototypecrescentOn), "onprototypecrescentchip");
  } else if (is("jadecutter")) {
    t.display({T("Protector's Virtue: HP +"), whole(5 * r + 15), T("% & ATK + "), dp1(0.9 + 0.3 * rr),
               T("% of Max HP")},
              F(jadecutterOn), "onjadecutterchip");
  } else if (is("rust")) {
    t.toggle({T("Rapid Firing: Normal ATK DMG + "), whole(termAmount(s, B::kNormalATK, "rustOn")),
              T("% & Charged ATK DMG - 10%")},
             F(rustOn), "onrustchip");
  } else if (s.thunderingpulseOn) {
    t.display({T("Rule by thunder1: ATK + "), whole(5 * r + 15), L("%")}, "", true, "onthunderingpulse1chip");
    // The chip shows the amount thundersealAmount gives for the current stack, followed by the
    // stack level itself.
    t.toggle({T("Rule-by-thunder2: Normal ATK DMG +"), whole(thundersealAmount(s)),
              T("% Thunder Seal stack lv"), whole(s.thundersealstack)},
             F(thundersealOn), "onthunderingpulse2chip");
    t.brk();
    // With the F pair this reads as field thundersealstack, current value s.thundersealstack, and
    // chips 1 to 3 with handlers "onthundersealstack" plus the number, not clearing.
    t.choices(F(thundersealstack), 1, 3, "onthundersealstack", false);
  } else if (s.mistsplitterOn) {
    t.display({T("Mistsplitter's Edge1: Element DMG + "), whole(3 * r + 9), L("%")}, "", true,
              "onmistsplitter1chip");
    t.toggle({T("Mistsplitter's Edge2: Character Element DMG +"), whole(emblemAmount(s)),
              T("% Mistsplitter's Emblem lv"), whole(s.mistsplitterstack)},
             F(mistsplitteremblemOn), "onmistsplitter2chip");
    t.brk();
    t.choices(F(mistsplitterstack), 1, 3, "onmistsplitterstack", false);
  } else if (is("haran")) {
    t.display({T("Honed Flow1: Element DMG + "), whole(3 * r + 9), L("%")}, "", true, "onharan1chip");
    t.display({T("Honed Flow2: Normal Atk DMG +"), whole(termAmount(s, B::kNormalATK, "haran")),
               T("% Wavespike stack"), whole(s.wavespikestack)},
              "", true, "onharan2chip");
    t.brk();
    // A clearing run, recorded as ClearingChoice, with only two chips.
    t.choices(F(wavespikestack), 1, 2, "onwavespikestack", true);
  } else if (is("skywardblade")) {
    t.display({T("Sky-Piercing Fang1: Crit Rate + "), whole(termAmount(s, B::kCR, "skywardbladeOn")), L("%")},
              F(skywardbladeOn), "onskywardblade1chip");
    t.display(
        {T("Sky-Piercing Fang2: Movement/ATK SPD + 10% & Normal/Charged hit deal additional DMG equal to "),
         whole(5 * r + 15), T("% ATK for 12s after Elemental Burst")},
        F(skywardblade2On), "onskywardblade2chip");
  } else if (is("hamayumi")) {
    t.display({T("Normal Attack DMG"), L(" +"), whole(termAmount(s, B::kNormalATK, "hamayumi")), L("% &"),
               T("Charged Attack DMG"), L(" +"), whole(termAmount(s, B::kChargedATK, "hamayumi")), L("%")},
              "", true, "onhamayumichip");
    t.toggle({T("Energy reaches 100%")}, F(hamayumiOn), "onhamayumienergychip");
  } else if (is("homa")) {
    t.display({T("Reckless Cinnabar1: HP + "), whole(5 * r + 15), T("% ATK + "), dp1(0.6 + 0.2 * rr),
               T("% of Max HP")},
              "", true, "onhoma1chip");
    t.toggle(
        {T("Reckless Cinnabar2: When HP is less than 50%, ATK + "), dp1(0.8 + 0.2 * rr), T("% of Max HP")},
        F(lowhpOn), "onhoma2chip");
  } else if (is("amenomakageuchi")) {
    t.display({T("Iwakura Succession: Gain 1 Succession Seed by Elemental Skill up to 3.After Elmental Burst "
                 "regenerates "),
               dp1(4.5 + 1.5 * rr), T("Energy for each Seed.")},
              F(amenomaOn), "onamenomachip");
  } else if (is("theblacksword")) {
    t.display({T("Justice: Normal and Charged Attacks DMG + "),
               whole(termAmount(s, B::kNormalATK, "blackswordOn")), L("%")},
              F(blackswordOn), "onblackswordchip");
  } else if (is("whitetassel")) {
    t.display({T("Normal Attack DMG"), L(" +"), whole(termAmount(s, B::kNormalATK, "whitetassel")), L("%")},
              "", true, "onwhitetasselchip");
  } else if (is("blackclifflongsword")) {
    // The ATK amount scales with both refinement and stacks, for example r 1 and stack 2 give (3 +
    // 9) * 2 = 24.
    t.toggle({T("Press the Advantage: ATK + "), whole((3 * r + 9) * s.blackcliffstack), L("%")},
             F(blackcliffOn), "onblackcliffchip");
    t.brk();
    t.choices(F(blackcliffstack), 1, 3, "onblackcliffstack", false);
  } else if (is("widsith")) {
    // All three chips share widsithchoice and are selected by its value 1, 2 or 3. Each passes its
    // caption again as its tooltip; choice() does not copy the caption itself.
    t.choice(F(widsithchoice), 1, "onwidsithatkchoice", {T("ATK"), L(" + "), whole(15 * r + 45), L("%")},
             true, {T("ATK"), L(" + "), whole(15 * r + 45), L("%")});
    const Caption dmg{T("DMG"), L(" + "), whole(termAmount(s, B::kAllDMG, "widsith")), L("%")};
    t.choice(F(widsithchoice), 2, "onwidsithdmgchoice", dmg, true, dmg);
    const Caption em{T("EM"), L(" + "), whole(termAmount(s, B::kEM, "widsith"))};
    t.choice(F(widsithchoice), 3, "onwidsithemchoice", em, true, em);
  } else if (is("kagura")) {
    t.display({T("Elemental Skill DMG"), L(" + "), whole(termAmount(s, B::kSkill, "kagura")), L("%")}, "",
              true, "onkaguraskillchip");
    // Not tied to a field: this chip shows as selected only while kagurastack equals 3.
    t.display({T("DMG"), L(" + "), whole(3 * r + 9), L("%")}, "", s.kagurastack == 3, "onkaguradmgchip");
    t.brk();
    t.choices(F(kagurastack), 1, 3, "onkagurastack", false);
  } else if (is("engulfinglightning")) {
    // The current percent comes from engulfingPercent, and its cap comes from 10 * r + 70, for
    // example 80 at r 1.
    t.display({T("Timeless Dream-Eternal Stove1: ATK+"), dp1(engulfingPercent(s)), L("% (MAX "),
               whole(10 * r + 70), L("%)")},
              F(engulfingOn), "onengulfing1chip");
    t.toggle({T("Timeless Dream-Eternal Stove2: ER +"), whole(termAmount(s, B::kER, "engulfing2On")),
              T("% after Elemental Burst")},
             F(engulfing2On), "onengulfing2chip");
  } else if (is("skywardspine")) {
    t.display({T("Black Wing1: Crit Rate + "), whole(termAmount(s, B::kCR, "skywardspineOn")),
               T("% & Normal ATK SPD + 10%")},
              F(skywardspineOn), "onskywardspine1chip");
    t.display({T("Black Wing2: Normal/Charged hit have 50% chance to deal additional AoE DMG equal to "),
               whole(15 * r + 25), T("% ATK")},
              F(skywardspine2On), "onskywardspine2chip");
  } else if (is("catch")) {
    t.display({T("Elemental Burst Damage"), L(" + "), whole(termAmount(s, B::kBurst, "catch")), L("%")}, "",
              true, "oncatchdmgchip");
    t.brk();
    t.display({T("Elemental Burst Critical Rate"), L(" + "), dp1(4.5 + 1.5 * rr), L("%")}, "", true,
              "oncatchcritchip");
  } else if (is("deathmatch")) {
    t.toggle({T("Gladiator1: At least 2 opponents nearby,ATK & DEF increased by "), L(" + "),
              whole(4 * r + 12), L("%")},
             F(deathmatchOn), "ondeathmatch1chip");
    t.brk();
    t.toggle({T("Gladiator2: Fewer than 2 opponents nearby,ATK increased by "), L(" + "), whole(6 * r + 18),
              L("%")},
             F(deathmatch2On), "ondeathmatch2chip");
  } else if (is("dragonsbane")) {
    t.toggle({T("Bane of Flame and Water: Increased DMG against opponents affected by Hydro or Pryro by "),
              whole(termAmount(s, B::kAllDMG, "dragonsbaneOn")), L("%")},
             F(dragonsbaneOn), "ondragonsbanechip");
  } else if (is("primordialjadewingedspear")) {
    t.toggle({T("Eagle Spear of Justice1: on hit increases ATK by"), dp1(2.5 + 0.7 * rr), T("% for 6s")},
             F(jadespearOn), "onjadespear1chip");
    t.brk();
    t.choices(F(jadespearstack), 1, 7, "onjadespearstack", false);
    t.brk();
    t.display({T("Eagle Spear of Justice2: While in maximum stacks, DMG increased by"),
               whole(termAmount(s, B::kAllDMG, "jadespear2On")), L("%")},
              F(jadespear2On), "onjadespear2chip");
  } else if (is("brokenpines")) {
    t.display({T("Rebel's Banner-Hymn1: ATK + "), whole(4 * r + 12), L("% ")}, "", true,
              "onbrokenpines1chip");
    t.toggle({T("Rebel's Banner-Hymn2: Normal ATK SPD + "), whole(3 * r + 9), L("% & "), T("ATK"), L(" +"),
              whole(5 * r + 15), L("%")},
             F(brokenpinesOn), "onbrokenpines2chip");
  } else if (is("redhorn")) {
    t.display({T("Gokadaiou Otogibanashi: DEF + "), whole(7 * r + 21), L("% ")}, "", true, "onredhorn1chip");
    // The bracket shows the share of alldef, for example r 1 gives 40% and with alldef 2000 that
    // is 800.
    t.display({T("Gokadaiou Otogibanashi:Normal and Charged Attack DMG +"), whole(10 * r + 30), T("% of DEF"),
               L("("), dp1(s.alldef * static_cast<Real>(10 * r + 30) / 100), L(")")},
              "", true, "onredhorn2chip");
  } else if (is("wolf")) {
    t.display({T("Wolfish Tracker1: ATK + "), whole(5 * r + 15), L("% ")}, "", true, "onwolf1chip");
    t.toggle({T("Wolfish Tracker2:Party Attack +"), whole(10 * r + 30), L("%")}, F(wolf2On), "onwolf2chip");
  } else if (is("skywardpride")) {
    t.display(
        {T("Sky-ripping Dragon Spine1: DMG + "), whole(termAmount(s, B::kAllDMG, "skywardpride")), L("%")},
        "", true, "onskywardpride1chip");
    t.display({T("Sky-ripping Dragon Spine2: vacuum blade DMG equal to "), whole(20 * r + 60), T("% ATK")},
              "", true, "onskywardpride2chip");
  } else if (is("skywardatlas")) {
    t.display({T("DMG"), L(" + "), whole(termAmount(s, B::kAllDMG, "skywardatlas")), L("%")}, "", true,
              "onskywardatlaschip");
  } else if (is("unforged") || is("memoryofdust") || is("vortex")) {
    const bool vortex = is("vortex");
    // The base ATK step is r + 3, for example 4 at r 1 and 8 at r 5.
    Caption majesty{T("Golden Majesty: on hit increases ATK by"), whole(r + 3), L("%")};
    if (vortex) {
      majesty.push_back(T("Shield Strength"));
      majesty.push_back(whole(termAmount(s, B::kShield, "vortex")));
      majesty.push_back(L("%"));
    }
    t.display(majesty, "", true, vortex ? "onvortexchip" : "ongoldenmajestychip");
    t.brk();
    if (vortex) {
      t.choices(F(vortexstack), 1, 5, "onvortexstack", true);
    } else {
      t.choices(F(goldenmajestystack), 1, 5, "ongoldenmajestystack", true);
    }
    t.brk();
    const Caption shield{T("Golden Majesty: While protected by a shield, this ATK increase effect + 100%")};
    if (vortex) {
      t.toggle(shield, F(vortexshieldOn), "onvortexshieldchip");
    } else {
      t.toggle(shield, F(goldenmajestyshieldOn), "ongoldenmajestyshieldchip");
    }
  } else if (is("polarstar")) {
    const Real p = polarStarPercent(s);
    // The format follows the stack: whole at stack 4, one decimal at any other stack.
    t.display({T("ATK"), L("+"), s.polarstarstack == 4 ? whole(p) : dp1(p), L("%")}, "", true,
              "onpolarstaratkchip");
    t.brk();
    t.choices(F(polarstarstack), 1, 4, "onpolarstarstack", true);
    t.brk();
    t.display({T("Elemental Skill Damage"), L("&"), T("Elemental Burst Damage"), L(" +"),
               whole(termAmount(s, B::kSkill, "polarstar")), L("%")},
              "", true, "onpolarstarchip");
  } else if (is("lostprayer")) {
    t.display({T("DMG"), L("+"), whole(termAmount(s, B::kAllDMG, "lostprayer")), L("%")}, "", true,
              "onlostprayerchip");
    t.brk();
    t.choices(F(lostprayerstack), 1, 4, "onlostprayerstack", true);
  } else if (is("serpent")) {
    t.display({T("Wavesplitter: (per stack)Deal DMG +"), whole(r + 5), L("%")}, "", true, "onserpentchip");
    t.brk();
    t.choices(F(serpentstack), 1, 5, "onserpentstack", true);
  } else if (is("sealord")) {
    t.display(
        {T("Oceanic Victory:Elemental Burst DMG + "), whole(termAmount(s, B::kBurst, "sealord")), L("%")}, "",
        true, "onsealordchip");
  }
  t.brk();
}

// Shows set bonuses for the two selected artifact slots. A set named in either slot shows its
// 2-piece line, and a set named in both slots also shows its 4-piece line. The checks are
// independent ifs, so two different sets both appear, in the order written here.
void artifactTile(const S& s, Tile& t) {
  t.heading("Artifact Bonus");
  t.brk();
  // either() stands for a 2-piece match, true when the key sits in slot A or slot B.
  auto either = [&](std::string_view key) { return s.artifactAselect == key || s.artifactBselect == key; };
  // both() stands for a 4-piece match: both slots must hold the same key.
  auto both = [&](std::string_view key) { return s.artifactAselect == key && s.artifactBselect == key; };
  const CaptionPiece two = T("2 set");
  const CaptionPiece four = T("4 set");
  const CaptionPiece colon = L(": ");
  // Prefixes "2 set" and ": " to the given pieces; set4 below does the same with "4 set".
  auto set2 = [&](std::initializer_list<CaptionPiece> rest) {
    Caption c{two, colon};
    c.insert(c.end(), rest);
    return c;
  };
  auto set4 = [&](std::initializer_list<CaptionPiece> rest) {
    Caption c{four, colon};
    c.insert(c.end(), rest);
    return c;
  };
  if (either("blood")) t.display(set2({T("Physical DMG"), L(" +25%")}), F(blood2On), "onblood2chip");
  if (either("viridescent"))
    t.display(set2({T("Anemo DMG"), L(" +15%")}), F(viridescent2On), "onviridescent2chip");
  if (either("archaic")) t.display(set2({T("Geo DMG"), L(" +15%")}), F(archaic2On), "onarchaic2chip");
  if (either("tenacity")) t.display(set2({T("HP"), L(" +20%")}), F(tenacity2On), "ontenacity2chip");
  if (both("tenacity"))
    t.display(set4({T("ATK"), L(" +20% "), T("Shield Strength"), L(" +30%")}), F(tenacity4On),
              "ontenacity4chip");
  if (either("bolide")) t.display(set2({T("Shield Strength"), L(" +35%")}), F(bolide2On), "onbolide2chip");
  if (both("bolide"))
    t.display(set4({T("Normal and Charged Attack DMG"), L(" +40% ")}), F(bolide4On), "onbolide4chip");
  if (either("blizzard")) t.toggle(set2({T("Cryo DMG"), L(" +15%")}), F(blizzard2On), "onblizzard2chip");
  if (both("blizzard")) {
    t.toggle(set4({T("Crit Rate"), L(" +20%(cryo)")}), F(blizzard4On), "onblizzard4chip");
    t.toggle(set4({T("Crit Rate"), L(" +20%("), T("frozen"), L(")")}), F(blizzard4frozenOn),
             "onblizzard4frozenchip");
  }
  if (either("troupe")) t.toggle(set2({T("EM"), L(" +80 ")}), F(troupe2On), "ontroupe2chip");
  if (both("troupe")) t.toggle(set4({T("Charged ATK"), L(" +35% ")}), F(troupe4On), "ontroupe4chip");
  if (either("royal")) t.toggle(set2({T("Elemental Burst DMG"), L(" +20% ")}), F(royal2On), "onroyal2chip");
  if (both("royal"))
    t.toggle(set4({T("Using an Elemental Burst increases all party members' ATK by 20% for 12s")}),
             F(royal4On), "onroyal4chip");
  if (either("gladiator") || both("gladiator")) {
    // When the current character has no record, c is null and ranged stays false, so the chips
    // fall back to toggles.
    const CharacterRecord* c = s.characterinfo->find(s.currentcharacter);
    const bool ranged = c && (c->wtype == "bow" || c->wtype == "catalyst");
    const Caption g2 = set2({T("ATK"), L(" +18% ")});
    const Caption g4 = set4({T("Increase Normal Attack DMG by 35% (Using sword/claymore/poleram)")});
    // For bow and catalyst users the gladiator lines are display-only, with no handler; others get
    // switchable toggles.
    if (ranged) {
      t.display(g2, F(gladiator2On), "");
      if (both("gladiator")) t.display(g4, F(gladiator4On), "");
    } else {
      t.toggle(g2, F(gladiator2On), "ongladiator2chip");
      if (both("gladiator")) t.toggle(g4, F(gladiator4On), "ongladiator4chip");
    }
  }
  // Passing an empty field with false gives a chip that is shown unselected and switches nothing.
  if (either("maiden")) t.display(set2({T("Character Healing Effectiveness +15%")}), "", false, "");
  if (both("maiden")) t.display(set4({T("Healing Received +20%")}), "", false, "");
  if (either("thunderbird"))
    t.toggle(set2({T("Electro DMG Bonus +15%")}), F(thunderbird2On), "onthunderbird2chip");
  if (both("thunderbird"))
    t.toggle(set4({T("Superconduct DMG"), L(" + 40% ")}), F(thunderbird4On), "onthunderbird4chip");
  if (either("thundersoother")) t.display(set2({T("Electro RES"), L(" +40% ")}), "", false, "");
  if (both("thundersoother"))
    t.toggle(set4({T("DMG Against Opponents Affected By Electro +35%")}), F(thundersoother4On),
             "onthundersoother4chip");
  if (either("reminiscenceofshime")) t.display(set2({T("ATK"), L(" +18% ")}), F(reminiscence2On), "");
  if (both("reminiscenceofshime"))
    t.toggle(set4({T("Normal/Charged/ Plunging Attack DMG +50%")}), F(reminiscence4On),
             "onreminiscence4chip");
  if (either("heartofdepth")) t.display(set2({T("Hydro Damage"), L(" +15% ")}), F(heartofdepth2On), "");
  if (both("heartofdepth")) {
    // Label and tooltip share the rest of the text but use different separators: ":" in the label
    // and ": " in the tooltip.
    const Caption rest{T("Normal Attack DMG"), L("/"), T("Charged Attack DMG"), L("+30%")};
    Caption label{four, L(":")};
    Caption tip{four, colon};
    label.insert(label.end(), rest.begin(), rest.end());
    tip.insert(tip.end(), rest.begin(), rest.end());
    t.display(label, F(heartofdepth4On), "", tip);
  }
  if (either("tsuba")) t.display(set2({T("Energy Recharge"), L(" +20% ")}), F(tsuba2On), "");
  // When tsuba4On is off the amount is forced to 0, so termAmount is not consulted for this
  // caption at all.
  if (both("tsuba"))
    t.display(set4({T("Elemental Burst Damage"), L(" + "),
                    whole(s.tsuba4On ? termAmount(s, B::kBurst, "tsuba4On") : 0.0), L("% ")}),
              F(tsuba4On), "");
  if (either("witch")) {
    const Real w = termAmount(s, B::kPyro, "witch2On");
    // One amount, two formats: one decimal while the 4-piece flag is on, whole otherwise.
    t.display(set2({T("Pyro Damage"), L(" +"), s.witch4On ? dp1(w) : whole(w), L("% ")}), F(witch2On), "");
  }
  if (both("witch")) {
    // The 4-piece group is set apart by breaks on both sides; the brk() after it adds nothing if
    // the run of chips already ended with one.
    t.brk();
    t.display(set4({T("Overloaded and Burning Damage"), L(" + "), L("40% ")}), F(witch4On), "");
    t.display(set4({T("Vaporize and Melt Damage"), L(" + "), L("15% ")}), F(witch4On), "");
    t.display({T("2-Piece Set Bonus +50% of its starting value (Max 3 stacks)")}, F(witch4On), "");
    t.brk();
    t.choices(F(witchstack), 1, 3, "onwitchstack", true);
    t.brk();
  }
  if (either("pale"))
    t.display(set2({T("Physical Damage"), L(" +"), whole(termAmount(s, B::kPhysical, "pale2On")), L("% ")}),
              F(pale2On), "");
  if (both("pale")) {
    t.brk();
    // The ATK step is 9 per stack, for example stack 2 gives 18.
    t.display(set4({T("ATK"), L(" + "), whole(9 * s.palestack), L("% ")}), F(pale4On), "");
    t.brk();
    t.choices(F(palestack), 1, 2, "onpalestack", true);
    t.brk();
  }
  if (either("husk")) t.display(set2({T("DEF"), L(" +30% ")}), F(husk2On), "");
  if (both("husk")) {
    t.brk();
    // The DEF step is 6 per stack, for example stack 4 gives 24; the Geo amount is asked of its
    // bonus row.
    t.display(set4({T("DEF"), L(" + "), whole(6 * s.huskstack), L("% & "), T("Geo Damage"), L(" +"),
                    whole(termAmount(s, B::kGeo, "husk4On")), L("%")}),
              F(husk4On), "");
    t.brk();
    t.choices(F(huskstack), 1, 4, "onhuskstack", true);
    t.brk();
  }
  if (either("echo")) t.display(set2({T("ATK"), L(" +18% ")}), F(echo2On), "");
  if (both("echo"))
    t.display(set4({T("Normal Attack DMG +70% of Atk(probably)")}), F(echo4On), "onecho4chip");
  if (either("vermillion")) t.display(set2({T("ATK"), L(" +18% ")}), F(vermillion2On), "");
  if (both("vermillion")) {
    t.brk();
    // Grows by 10 per stack on a base of 8, for example stack 1 gives 18 and stack 4 gives 48.
    t.display(set4({T("ATK"), L(" + "), whole(10 * s.vermillionstack + 8), L("%")}), F(vermillion4On), "");
    t.brk();
    t.choices(F(vermillionstack), 1, 4, "onvermillionstack", true);
  }
  t.brk();
}

// Builds the team-buff tile: resonance and buff toggles first, then one run per supporter of
// toggles, digit fields and drop-downs.
void usualBuffsTile(const S& s, Tile& t) {
  t.heading("Elemental Resonance");
  t.brk();
  t.toggle({T("2 Pyro"), L(": "), T("ATK"), L(" + 25%")}, F(pyro2On), "onpyro2chip");
  t.toggle({T("2 Cryo"), L(": "), T("Crit Rate"), L(" +15%")}, F(cryo2On), "oncryo2chip");
  t.toggle({T("2 Geo"), L(": "), T("DMG"), L(" +15% "), T("Enemy GEO res"), L(" -20%")}, F(geo2On),
           "ongeo2chip");
  t.brk();
  t.heading("Character Buffs");
  t.brk();
  t.toggle({T("Zhongli(skill):Enemy All res - 20%")}, F(zhonglieOn), "onzhonglieteamchip");
  t.toggle({T("Viridescent Venerer:Enemy Pyro/Electro/Hydro/Cryo res - 40%")}, F(vsetOn), "onvsetchip");
  t.toggle({T("Thrilling Tales of Dragon Slayers(R5): ATK +48%")}, F(dragonslayerOn), "ondragonslayerchip");
  t.toggle({T("Superconduct:Enemy Physical res - 40%")}, F(superconductOn), "onsuperconductchip");
  t.toggle({T("Tenacity4: ATK +20%")}, F(tena4pOn), "ontena4pchip");
  t.toggle({T("Noblesse Oblige 4: ATK +20%")}, F(nob4pOn), "onnob4pchip");
  t.brk();
  // Digit-field labels are the caption text followed by ":".
  auto label = [](std::string_view caption) { return Caption{T(caption), L(":")}; };
  // The supporters' runs stand centred.
  t.centre(true);
  t.toggle({T("Bennet(burst)")}, F(bennetqOn), "onbennetqchip");
  t.toggle({T("Bennet(C1)")}, F(bennetc1On), "onbennetc1chip");
  t.digits(label("Bennet Basic atk"), F(bennetbasicatkcontroller), 100, "onbennetbasicatkinput");
  t.dropDown("Bennet Burst lv", F(bennetqlv), "onbennetqlvdropdown");
  t.brk();
  t.toggle({T("Kujo(skill)")}, F(kujoeOn), "onkujoechip");
  t.digits(label("Kujo Basic atk"), F(kujobasicatkcontroller), 100, "onkujobasicatkinput");
  t.dropDown("Kujo Skill lv", F(kujoelv), "onkujoelvdropdown");
  t.brk();
  t.toggle({T("Kazuha(talent)")}, F(kazuhatOn), "onkazuhatchip");
  t.digits(label("Kazuha EM"), F(kazuhaemcontroller), 100, "onkazuhaeminput");
  t.brk();
  t.toggle({T("Mona(burst)")}, F(monaqOn), "onmonaqchip");
  t.dropDown("Mona Burst lv", F(monaqlv), "onmonaqlvdropdown");
  t.brk();
  // Raiden cannot support herself; her values stay for when another character is shown.
  if (s.currentcharacter != "raiden") {
    t.toggle({T("Raiden(skill)")}, F(raideneOn), "onraidenechip");
    t.dropDown("Raiden skill lv", F(raidenelv), "onraidenelvdropdown");
    t.brk();
  } else {
    // gap() adds a break unconditionally, so a second break follows the previous one.
    t.gap();
  }
  t.toggle({T("Gorou(skill:1 geo)")}, F(goroue1On), "ongoroue1chip");
  t.toggle({T("Gorou(skill:3 geo)")}, F(goroue3On), "ongoroue3chip");
  t.toggle({T("Gorou(talent)")}, F(goroutalentOn), "ongoroutalentchip");
  t.dropDown("Gorou skill lv", F(gorouelv), "ongorouelvdropdown");
  t.brk();
  t.toggle({T("Yun Jin(burst)")}, F(yunjinqOn), "onyunjinqchip");
  t.toggle({T("Yun Jin(Constellation2)")}, F(yunjinc2On), "onyunjinc2chip");
  t.digits(label("Yun Jin def"), F(yunjindefcontroller), 100, "onyunjindefinput");
  t.dropDown("Yun Jin Burst lv", F(yunjinqlv), "onyunjinqlvdropdown");
  t.dropDown("Party Elemental Types", F(yunjinpartynum), "onyunjinpartynumdropdown");
  t.brk();
  t.toggle({T("Shenhe(skill:press)")}, F(shenheepressOn), "onshenheepresschip");
  t.toggle({T("Shenhe(skill:hold)")}, F(shenheeholdOn), "onshenheeholdchip");
  t.digits(label("Shenhe atk"), F(shenheatkcontroller), 100, "onshenheatkinput");
  t.dropDown("Shenhe Skill lv", F(shenheelv), "onshenheelvdropdown");
  t.toggle({T("Shenhe(burst)")}, F(shenheqOn), "onshenheqchip");
  t.dropDown("Shenhe Burst lv", F(shenheqlv), "onshenheqlvdropdown");
  t.brk();
}

void manualAdjustsTile(const S& s, Tile& t) {
  // A toggle followed by its digit field. A box set just before a call is taken by the toggle, the
  // first control of the pair, and the digit field gets box 0.
  auto pair = [&](Caption chip, std::string_view flag, bool on, std::string_view chipHandler, Caption label,
                  std::string_view controller, const std::string& text, int width,
                  std::string_view fieldHandler) {
    t.toggle(std::move(chip), flag, on, chipHandler);
    t.digits(std::move(label), controller, text, width, fieldHandler);
  };
  // Four runs of two pairs: the left pair, then the right one centred in a box of its own,
  // so the right pairs line up under each other and a pair never splits over two lines.
  t.centre(true);
  pair({T("ATK")}, F(manualatkOn), "onmanualatkchip", {T("Bonus atk"), L(":")}, F(manualatkcontroller), 100,
       "onmanualatkinput");
  // Consumed by the next toggle through add(), so only the right-hand pair's first control carries
  // width 280.
  t.box(280);
  pair({T("Crit Rate"), L("%")}, F(manualCRpercentOn), "onmanualcrpercentchip",
       {T("Bonus Crit Rate"), L("%:")}, F(manualCRpercentcontroller), 100, "onmanualcrpercentinput");
  t.brk();
  pair({T("ATK"), L("%")}, F(manualatkpercentOn), "onmanualatkpercentchip", {T("Bonus atk"), L("%:")},
       F(manualatkpercentcontroller), 100, "onmanualatkpercentinput");
  t.box(280);
  // This field is 120 wide, while most others in the tile are 100.
  pair({T("Crit Damage"), L("%")}, F(manualCDpercentOn), "onmanualcdpercentchip",
       {T("Bonus Crit Damage"), L("%:")}, F(manualCDpercentcontroller), 120, "onmanualcdpercentinput");
  t.brk();
  pair({T("EM")}, F(manualEMOn), "onmanualemchip", {T("Bonus EM"), L(":")}, F(manualEMcontroller), 100,
       "onmanualeminput");
  t.box(280);
  pair({T("Damage Bonus"), L("%")}, F(manualDMGpercentOn), "onmanualdmgpercentchip",
       {T("Damage Bonus"), L("%:")}, F(manualDMGpercentcontroller), 100, "onmanualdmgpercentinput");
  t.brk();
  // The last run stands at the left, not centred like the runs above it.
  t.centre(false);
  pair({T("RES debuff")}, F(manualresdebuffOn), "onmanualresdebuffchip", {T("Enemy Res Decrease"), L(":")},
       F(manualresdebuffcontroller), 120, "onmanualresdebuffinput");
  t.box(280);
  pair({T("Basic ATK")}, F(manualbasicatkOn), "onmanualbasicatkchip", {T("Bonus basic atk"), L(":")},
       F(manualbasicatkcontroller), 100, "onmanualbasicatkinput");
  t.brk();
}

#undef F

}  // namespace

// Each call builds a fresh Tile, so colour, centring and box settings never carry over between
// tiles. A tile value matching no case adds nothing and returns an empty list.
std::vector<OptionControl> optionTile(const MyHomePageState& s, OptionTile tile) {
  Tile t(s);
  switch (tile) {
    case OptionTile::Character:
      characterTile(s, t);
      break;
    case OptionTile::Weapon:
      weaponTile(s, t);
      break;
    case OptionTile::Artifact:
      artifactTile(s, t);
      break;
    case OptionTile::UsualBuffs:
      usualBuffsTile(s, t);
      break;
    case OptionTile::ManualAdjusts:
      manualAdjustsTile(s, t);
      break;
  }
  // Returns the controls in the order the builders added them.
  return t.take();
}

// Joins the texts of all pieces in order, ignoring the flag that T and L set; an empty caption
// gives an empty string.
std::string plainText(const Caption& caption) {
  std::string out;
  for (const CaptionPiece& p : caption) out += p.text;
  return out;
}

}  // namespace qm
