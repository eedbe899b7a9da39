/*
 * Builds the static tables that describe every damage panel: for each character, the ordered rows
 * of its normal, skill and burst panels, then the weapon extra-hit rows and the reaction list.
 * Small factories turn captions, literal text and state-derived numbers into Piece lists (Titles)
 * and wrap them in Rows with a place, hue, stem and optional show condition. Each table is built
 * once, on the first call to characters(), weaponRows() or reactions(), and lives in a
 * function-local static. damagepanels.cpp walks these spans in order against the current state, so
 * a row's position within its list is part of its identity.
 */
#include "damage/damagepanelrows.h"

#include <algorithm>

namespace qm::panelrows {
namespace {

using enum Hue;

// Title pieces.
Piece cap(const char* key) {
  // The key is passed through the translate callback when the title is rendered, and
  // damagePanelCaptions gathers every Caption text into the list of keys to translate.
  return {.form = Piece::Caption, .text = key};
}
Piece txt(const char* text) {
  // Literal text is appended as it stands and never translated, so punctuation and multipliers
  // such as "% × 2)" live here.
  return {.form = Piece::Text, .text = text};
}
Piece real(Real S::*field) {
  // Leaves compute null; numberOf reads the member pointer whenever field is set and prints the
  // value in formatReal form.
  return {.form = Piece::AsReal, .field = field};
}
Piece real(double (*compute)(const S&)) {
  // Leaves field null, so numberOf falls through to calling compute with the whole state.
  return {.form = Piece::AsReal, .compute = compute};
}
Piece twoDpReal(double (*compute)(const S&)) {
  // Same source as real(compute), but titleOf prints the value with format2dpReal instead of
  // formatReal.
  return {.form = Piece::TwoDpReal, .compute = compute};
}
Piece twoDp(double (*compute)(const S&)) {
  // Printed with format2dp; resolve() uses this form for the Resolve bonus.
  return {.form = Piece::TwoDp, .compute = compute};
}
Piece perRef(int perRefinement, int base) {
  // Printed as perRefinement × s.weaponref + base in integer arithmetic; perRef(20, 60) at
  // weaponref 1 prints 80, and at weaponref 5 prints 160.
  return {.form = Piece::PerRefinement, .perRef = perRefinement, .base = base};
}

// A hit title: "Caption:(83.6%)", with another closing where the row names one.
Title hit(const char* caption, Real S::*percent, const char* closing = "%)") {
  // Four pieces, "Caption" + ":(" + percent + closing. With closing "% × 3)" and a percent field
  // of 83.6, the English title reads "Caption:(83.6% × 3)". The closing changes only the text; the
  // bar values come from the row's stem.
  return {cap(caption), txt(":("), real(percent), txt(closing)};
}

// The standard captions of the normal, charged, aimed and plunging attacks.
enum Code { H1, H2, H3, H4, H5, H6, CA, AS, PL, LPL, HPL };
// Pairs a translation key with the state field holding that attack's percentage.
struct Standard {
  const char* caption;
  Real S::*percent;
};
// clang-format off
const Standard kStandard[] = {
  {"1-Hit Damage",          &S::hit1dmgpercent},
  {"2-Hit Damage",          &S::hit2dmgpercent},
  {"3-Hit Damage",          &S::hit3dmgpercent},
  {"4-Hit Damage",          &S::hit4dmgpercent},
  {"5-Hit Damage",          &S::hit5dmgpercent},
  {"6-Hit Damage",          &S::hit6dmgpercent},
  {"Charged Attack Damage", &S::chargedattackdmgpercent},
  {"Aim Shoot Damage",      &S::aimdmgpercent},
  {"Plunge Damage",         &S::plungedmgpercent},
  {"Low Plunge Damage",     &S::lplungedmgpercent},
  {"High Plunge Damage",    &S::hplungedmgpercent},
};
// clang-format on
Title code(Code c, const char* closing = "%)") {
  // No bounds check; c must be one of the eleven Code values. code(H4, "% × 2)") gives the
  // standard 4-Hit caption with a doubled closing.
  return hit(kStandard[c].caption, kStandard[c].percent, closing);
}

// The normal-attack chain's total.
Title combo() {
  // No number is read here: "(100%)" is fixed text, and the tile's values come from its stem.
  return {cap("Normal Attack Damage"), txt("/"), cap("per loop"), txt(":(100%)")};
}

// Rows.
Row tile(Hue hue, Title title, HitOutputs stem) {
  // A Tile row opens a new tile. appendRows records the index of its line as the header block,
  // which any later Melt or Vaporize row in the same tile amplifies.
  return {.place = Place::Tile, .hue = hue, .title = std::move(title), .stem = stem};
}
Row header(Hue hue, Title title, HitOutputs stem) {
  // A second header block: its line is flagged as a header, but Melt and Vaporize rows still
  // follow the Tile row, not this one.
  return {.place = Place::Header, .hue = hue, .title = std::move(title), .stem = stem};
}
Row body(Hue hue, Title title, HitOutputs stem) {
  // Joins the most recent tile's key without changing which line counts as its header.
  return {.place = Place::Body, .hue = hue, .title = std::move(title), .stem = stem};
}
Row block(Hue hue, Title title, HitOutputs stem) {
  // Alone clears the current tile, so a Melt or Vaporize placed after it finds no header and is
  // dropped.
  return {.place = Place::Alone, .hue = hue, .title = std::move(title), .stem = stem};
}
Row melt(double k) {
  // No title or stem: appendRows builds the text from meltDMGpercent × k and scales the tile
  // header's three values. For example, melt(1.5) at 120% gives "Melt:(180…%)".
  return {.place = Place::Body, .kind = Kind::Melt, .factor = k, .titleColor = kRedTitle};
}
Row vaporize(double k, std::uint32_t titleColor = kRedTitle) {
  // Like melt, but it reads vaporizeDMGpercent. The ayato rows pass kBlueTitle instead of the
  // default red title colour.
  return {.place = Place::Body, .kind = Kind::Vaporize, .factor = k, .titleColor = titleColor};
}
Row hpBar(const char* caption, Real S::*value) {
  // The title holds only the caption; appendRows appends ":(value)" and draws a single bar at
  // value / 500, whatever the damage scale.
  return {.place = Place::Alone, .kind = Kind::HpBar, .title = {cap(caption)}, .barValue = value};
}
Row shield(const char* caption, Real S::*value) {
  // Same shape as hpBar, but appendRows prints the value with one decimal and sizes the bar on the
  // damage scale.
  return {.place = Place::Alone, .kind = Kind::Shield, .title = {cap(caption)}, .barValue = value};
}
Row when(bool S::*flag, Row row) {
  // Replaces any earlier flag but keeps a weapon set by withWeapon; holds() needs both conditions
  // to pass.
  row.when.flag = flag;
  return row;
}
Row withWeapon(const char* weapon, Row row) {
  // The row shows only while s.weapon matches this weapon key; a flag set by when() must also
  // hold.
  row.when.weapon = weapon;
  return row;
}

// Numbers that titles work out.
double spiritSootherPercent(const S& s) {
  // The low-HP percentage replaces the normal one while lowhpOn is set, so the burst title follows
  // that toggle.
  return s.lowhpOn ? s.spiritsootherlowhpdmgpercent : s.spiritsootherdmgpercent;
}
double roilingRimePercent(const S& s) {
  // Half the Lightfall Sword base: a base of 367.2 prints as 183.6 with two decimals.
  return s.lightfallswordbasedmgpercent / 2.0;
}
double lightfallSwordPercent(const S& s) {
  // Base plus one increment per glacial stack. With a base of 367.2, an increment of 75 and
  // glacialstack 4, the result is 667.2.
  return s.lightfallswordbasedmgpercent +
         s.lighyfallswordperstackdmgpercent * static_cast<double>(s.glacialstack);
}
double resolveInitBonus(const S& s) {
  // Per-stack initial bonus times the stack count; 0.07 × 60 stacks gives 4.2, printed as 4.20.
  return s.resolveinitpercent * static_cast<double>(s.resolvestack);
}
double resolveBonus(const S& s) {
  // The per-stack bonus for the follow-up hits, multiplied the same way as resolveInitBonus.
  return s.resolvepercent * static_cast<double>(s.resolvestack);
}

// A burst hit of raiden's: its own title, then the Resolve bonus it carries.
Title resolve(const char* caption, Real S::*percent, double (*bonus)(const S&)) {
  // Eight pieces, "Caption:(X%) + Resolve Bonus:(Y%)". X is read from the field; Y comes from the
  // bonus function and is printed with two decimals.
  return {cap(caption),         txt(":("), real(percent), txt("%) + "),
          cap("Resolve Bonus"), txt(":("), twoDp(bonus),  txt("%)")};
}

// Fire-dance hits 1 and 4 count twice in the chain; their titles say so.
Title teikaTwice(const char* caption, Real S::*percent) {
  // Reads as "Caption:(hit% × bonus% × 2)"; the bonus is read live from
  // teikafiredancebonuspercent.
  return {cap(caption), txt(":("), real(percent), txt("% × "), real(&S::teikafiredancebonuspercent),
          txt("% × 2)")};
}
Title teikaOnce(const char* caption, Real S::*percent) {
  // The single-count form, "Caption:(hit%)×bonus%", with no "× 2".
  return {cap(caption), txt(":("), real(percent), txt("%)×"), real(&S::teikafiredancebonuspercent), txt("%")};
}

// A weapon hit whose percentage grows with the refinement.
Title weaponHit(const char* caption, int perRefinement, int base) {
  // The percentage is worked out at render time from s.weaponref, so the same row follows
  // refinement changes.
  return {cap(caption), txt(":("), perRef(perRefinement, base), txt("%)")};
}

// Push order sets the order of characters() and of charactersRows' search. Within each panel list,
// a row's index goes into its key, so inserting a row renumbers the keys of every row after it.
// Melt and Vaporize rows follow the last Tile, not the row just before them: ganyu's first
// melt(1.5) comes after the plunge body rows yet amplifies the Charged Aim Shoot tile.
std::vector<CharacterRows> buildCharacters() {
  std::vector<CharacterRows> out;
  // clang-format off
  out.push_back({.character = "ganyu",
    .normal = {
      tile(LightBlue, hit("Charged Aim Shoot Damage", &S::ganyucaimdmgpercent), QM_HIT(ganyucaim)),
      body(Grey,      code(H1),  QM_HIT(hit1)),
      body(Grey,      code(H2),  QM_HIT(hit2)),
      body(Grey,      code(H3),  QM_HIT(hit3)),
      body(Grey,      code(H4),  QM_HIT(hit4)),
      body(Grey,      code(H5),  QM_HIT(hit5)),
      body(Grey,      code(H6),  QM_HIT(hit6)),
      body(Grey,      code(AS),  QM_HIT(aim)),
      body(Grey,      code(PL),  QM_HIT(plunge)),
      body(Grey,      code(LPL), QM_HIT(lplunge)),
      body(Grey,      code(HPL), QM_HIT(hplunge)),
      melt(1.5),
      tile(LightBlue, hit("Frostflake Arrow", &S::frostflakedmgpercent), QM_HIT(frostflake)),
      melt(1.5),
      tile(LightBlue, hit("Frostflake Bloom", &S::frostflakebloomdmgpercent), QM_HIT(frostflakebloom)),
      melt(1.5),
      tile(LightBlue, {cap("Frostflake Arrow All")}, QM_HIT(frostflakeall)),
      melt(1.5),
    },
    .skill = {
      hpBar("Trail of the Qilin HP", &S::trailoftheqilinhp),
      tile(LightBlue, hit("Trail of the Qilin DMG", &S::trailoftheqilindmgpercent), QM_HIT(trailoftheqilin)),
      melt(1.5),
    },
    .burst = {
      tile(LightBlue, hit("Celestial Shower/per Ice Shard", &S::celestialshowerdmgpercent), QM_HIT(celestialshower)),
      melt(1.5),
    }});

  // The Kindling Arrow block is Alone, so it ends the charged-aim tile. Its "% × 3)" closing only
  // changes the title, and the value still comes from its stem.
  out.push_back({.character = "yoimiya",
    .normal = {
      tile(Red,  hit("Charged Aim Shoot Damage", &S::yoimiyacaimdmgpercent), QM_HIT(yoimiyacaim)),
      body(Grey, code(H1, "% × 2)"), QM_HIT(hit1)),
      body(Grey, code(H2),           QM_HIT(hit2)),
      body(Grey, code(H3),           QM_HIT(hit3)),
      body(Grey, code(H4, "% × 2)"), QM_HIT(hit4)),
      body(Grey, code(H5),           QM_HIT(hit5)),
      body(Grey, code(AS),           QM_HIT(aim)),
      body(Grey, code(PL),           QM_HIT(plunge)),
      body(Grey, code(LPL),          QM_HIT(lplunge)),
      body(Grey, code(HPL),          QM_HIT(hplunge)),
      block(Red, hit("Kindling Arrow", &S::kindlingdmgpercent, "% × 3)"), QM_HIT(kindlingarrow)),
    },
    .skill = {
      tile(DeepRed, {cap("Teika Fire Dance"), txt("/"), cap("per loop"), txt(":("), real(&S::teikafiredancebonuspercent),
                     txt("%)"), cap("Normal Attack Damage")},            QM_HIT(teikafiredanceallhit)),
      body(DeepRed, teikaTwice("1-Hit Damage", &S::hit1dmgpercent), QM_HIT(teikafiredancehit1)),
      body(DeepRed, teikaOnce("2-Hit Damage", &S::hit2dmgpercent),  QM_HIT(teikafiredancehit2)),
      body(DeepRed, teikaOnce("3-Hit Damage", &S::hit3dmgpercent),  QM_HIT(teikafiredancehit3)),
      body(DeepRed, teikaTwice("4-Hit Damage", &S::hit4dmgpercent), QM_HIT(teikafiredancehit4)),
      body(DeepRed, teikaOnce("5-Hit Damage", &S::hit5dmgpercent),  QM_HIT(teikafiredancehit5)),
    },
    .burst = {
      tile(Red, hit("Ryukin Saxifrage", &S::ryukinsaxifragedmgpercent), QM_HIT(ryukinsaxifrage)),
      vaporize(1.5),
      melt(2),
      tile(Red, hit("Aurous Blaze", &S::aurousblazedmgpercent), QM_HIT(aurousblaze)),
      vaporize(1.5),
      melt(2),
    }});

  // Two tiles share the normal panel: the Body rows after the Senho tile join that second tile's
  // key, not the first.
  out.push_back({.character = "ayaka",
    .normal = {
      tile(Grey,      combo(),                                                           QM_HIT(natkall)),
      body(Grey,      code(H1),           QM_HIT(hit1)),
      body(Grey,      code(H2),           QM_HIT(hit2)),
      body(Grey,      code(H3),           QM_HIT(hit3)),
      body(Grey,      code(H4, "% × 3)"), QM_HIT(hit4)),
      body(Grey,      code(H5),           QM_HIT(hit5)),
      body(Grey,      code(CA, "% × 3)"), QM_HIT(chargedatk)),
      body(Grey,      code(PL),           QM_HIT(plunge)),
      body(Grey,      code(LPL),          QM_HIT(lplunge)),
      body(Grey,      code(HPL),          QM_HIT(hplunge)),
      tile(LightBlue, {cap("Senho"), cap("Charged Attack Damage"), txt(":("), real(&S::chargedattackdmgpercent),
                       txt("% × 3)")},                                                   QM_HIT(cyrochargedatk)),
      body(LightBlue, code(H1),           QM_HIT(cyrohit1)),
      body(LightBlue, code(H2),           QM_HIT(cyrohit2)),
      body(LightBlue, code(H3),           QM_HIT(cyrohit3)),
      body(LightBlue, code(H4, "% × 3)"), QM_HIT(cyrohit4)),
      body(LightBlue, code(H5),           QM_HIT(cyrohit5)),
      body(LightBlue, code(PL),           QM_HIT(cyroplunge)),
      body(LightBlue, code(LPL),          QM_HIT(cyrolplunge)),
      body(LightBlue, code(HPL),          QM_HIT(cyrohplunge)),
    },
    .skill = {
      tile(LightBlue, hit("Hyouka", &S::hyoukadmgpercent), QM_HIT(hyouka)),
      melt(1.5),
    },
    .burst = {
      tile(LightBlue, hit("Soumetsu(Cutting)", &S::soumetsucuttingdmgpercent), QM_HIT(soumetsucutting)),
      melt(1.5),
      tile(LightBlue, hit("Soumetsu(Bloom)", &S::soumetsubloomdmgpercent), QM_HIT(soumetsubloom)),
      melt(1.5),
    }});

  // In the burst list, only the opening tile takes resolveInitBonus; the follow-up body rows all
  // take resolveBonus.
  out.push_back({.character = "raiden",
    .normal = {
      tile(Grey, combo(),             QM_HIT(natkall)),
      body(Grey, code(H1),            QM_HIT(hit1)),
      body(Grey, code(H2),            QM_HIT(hit2)),
      body(Grey, code(H3),            QM_HIT(hit3)),
      body(Grey, code(H4, "% × 2)"),  QM_HIT(hit4)),
      body(Grey, code(H5),            QM_HIT(hit5)),
      body(Grey, code(CA),            QM_HIT(chargedatk)),
      body(Grey, code(PL),            QM_HIT(plunge)),
      body(Grey, code(LPL),           QM_HIT(lplunge)),
      body(Grey, code(HPL),           QM_HIT(hplunge)),
    },
    .skill = {
      block(Purple, {cap("Transcendence: Baleful Omen"), txt(":("), real(&S::transcendencedmgpercent), txt("%)"), txt(" "),
                     real(&S::transcendenceburstbuff), cap("% Per energy E-Burst DMG Bonus")},     QM_HIT(transcendence)),
      block(Purple, hit("Transcendence: Baleful Omen Coordinated Atk", &S::transcendencecodmgpercent), QM_HIT(transcendenceco)),
    },
    .burst = {
      tile(Purple, resolve("Musounohitotachi",      &S::musounohitotachidmgpercent,          resolveInitBonus), QM_HIT(musounohitotachi)),
      body(Purple, resolve("1-Hit Damage",          &S::musoushinsetsuhit1dmgpercent,        resolveBonus), QM_HIT(musoushinsetsuhit1)),
      body(Purple, resolve("2-Hit Damage",          &S::musoushinsetsuhit2dmgpercent,        resolveBonus), QM_HIT(musoushinsetsuhit2)),
      body(Purple, resolve("3-Hit Damage",          &S::musoushinsetsuhit3dmgpercent,        resolveBonus), QM_HIT(musoushinsetsuhit3)),
      body(Purple, resolve("4-Hit Damage",          &S::musoushinsetsuhit4dmgpercent,        resolveBonus), QM_HIT(musoushinsetsuhit4)),
      body(Purple, resolve("5-Hit Damage",          &S::musoushinsetsuhit5dmgpercent,        resolveBonus), QM_HIT(musoushinsetsuhit5)),
      body(Purple, resolve("Charged Attack Damage", &S::musoushinsetsuchargedatkdmgpercent,  resolveBonus), QM_HIT(musoushinsetsuchargedatk)),
      body(Purple, resolve("Plunge Damage",         &S::musoushinsetsuplungedmgpercent,      resolveBonus), QM_HIT(musoushinsetsuplunge)),
      body(Purple, resolve("Low Plunge Damage",     &S::musoushinsetsulplungedmgpercent,     resolveBonus), QM_HIT(musoushinsetsulplunge)),
      body(Purple, resolve("High Plunge Damage",    &S::musoushinsetsuhplungedmgpercent,     resolveBonus), QM_HIT(musoushinsetsuhplunge)),
    }});

  // Both reaction rows are gated on paramitaOn. When it is off they are skipped, but their indices
  // still count, so later keys stay the same. The Paramita hue turns the blocks red or grey with
  // the same toggle.
  out.push_back({.character = "hutao",
    .normal = {
      tile(Paramita, code(CA, "% )"), QM_HIT(hutaochargedatk)),
      when(&S::paramitaOn, vaporize(1.5)),
      when(&S::paramitaOn, melt(2)),
      body(Paramita, code(H1),           QM_HIT(hutaohit1)),
      body(Paramita, code(H2),           QM_HIT(hutaohit2)),
      body(Paramita, code(H3),           QM_HIT(hutaohit3)),
      body(Paramita, code(H4, "% × 3)"), QM_HIT(hutaohit4)),
      body(Paramita, code(H5),           QM_HIT(hutaohit5)),
      body(Paramita, code(PL),           QM_HIT(hutaoplunge)),
      body(Paramita, code(LPL),          QM_HIT(hutaolplunge)),
      body(Paramita, code(HPL),          QM_HIT(hutaohplunge)),
    },
    .skill = {
      block(Red, hit("Blood Blossom DMG", &S::bloodblossomdmgpercent), QM_HIT(bloodblossom)),
    },
    .burst = {
      tile(Red, {cap("Spirit Soother DMG"), txt(":("), real(spiritSootherPercent), txt("%)")}, QM_HIT(spiritsoother)),
      vaporize(1.5),
      melt(2),
    }});

  // The Roiling Rime and Lightfall Sword titles are worked out from state with two decimals, so
  // they change with glacialstack.
  out.push_back({.character = "eula",
    .normal = {
      tile(Grey, combo(),            QM_HIT(natkall)),
      body(Grey, code(H1),           QM_HIT(hit1)),
      body(Grey, code(H2),           QM_HIT(hit2)),
      body(Grey, code(H3, "% × 2)"), QM_HIT(hit3)),
      body(Grey, code(H4, "% )"),    QM_HIT(hit4)),
      body(Grey, code(H5, "% × 2)"), QM_HIT(hit5)),
      body(Grey, hit("Charged Attack Spinning Damage", &S::chargedattackspinningdmgpercent), QM_HIT(chargedattackspinning)),
      body(Grey, hit("Charged Attack Final Damage", &S::chargedattackfinaldmgpercent),       QM_HIT(chargedattackfinal)),
      body(Grey, code(PL),           QM_HIT(plunge)),
      body(Grey, code(LPL),          QM_HIT(lplunge)),
      body(Grey, code(HPL),          QM_HIT(hplunge)),
    },
    .skill = {
      tile(LightBlue, hit("IceTide Vortex(press)", &S::icetidevortexpressdmgpercent), QM_HIT(icetidevortexpress)),
      body(LightBlue, hit("IceTide Vortex(hold)", &S::icetidevortexholddmgpercent),   QM_HIT(icetidevortexhold)),
      body(LightBlue, hit("Icewhirl Brand", &S::icewhirlbranddmgpercent),             QM_HIT(icewhirlbrand)),
      block(Grey, {cap("Roiling Rime"), txt(":("), twoDpReal(roilingRimePercent), txt("%)")}, QM_HIT(roilingrime)),
    },
    .burst = {
      block(LightBlue, hit("Glacial Illumination", &S::glacialilluminationdmgpercent),         QM_HIT(glacialillumination)),
      block(Grey, {cap("Lightfall Sword"), txt(":("), twoDpReal(lightfallSwordPercent), txt("%)")}, QM_HIT(lightfallsword)),
    }});

  // hasBurst is false and burst is left empty, so damagePanelLines produces no burst lines for
  // this character. The HP bar reads allHP.
  out.push_back({.character = "itto",
    .normal = {
      tile(RoyalDescent,   hit("Arataki Kesagiri Combo Slash", &S::aratakikesagiricomboslashdmgpercent),
                           QM_HIT(aratakikesagiricomboslash)),
      header(RoyalDescent, hit("Arataki Kesagiri Final Slash", &S::aratakikesagirifinalslashdmgpercent, "% )"),
                           QM_HIT(aratakikesagirifinalslash)),
      body(RoyalDescent,   hit("Saichimonji Slash", &S::saichimonjislashdmgpercent, "% )"), QM_HIT(saichimonjislash)),
      body(RoyalDescent,   code(H1),  QM_HIT(ittohit1)),
      body(RoyalDescent,   code(H2),  QM_HIT(ittohit2)),
      body(RoyalDescent,   code(H3),  QM_HIT(ittohit3)),
      body(RoyalDescent,   code(H4),  QM_HIT(ittohit4)),
      body(RoyalDescent,   code(PL),  QM_HIT(ittoplunge)),
      body(RoyalDescent,   code(LPL), QM_HIT(ittolplunge)),
      body(RoyalDescent,   code(HPL), QM_HIT(ittohplunge)),
    },
    .skill = {
      block(Yellow, hit("Masatsu Zetsugi: Akaushi Burst DMG", &S::masatsuzetsugiakaushiburstdmgpercent),
                    QM_HIT(masatsuzetsugiakaushiburst)),
      hpBar("Masatsu Zetsugi: Akaushi Burst HP", &S::allHP),
    },
    .hasBurst = false});

  // The tile is opened by high plunge rather than a combo row, and like itto there is no burst
  // panel.
  out.push_back({.character = "xiao",
    .normal = {
      tile(XiaoBurst, code(HPL),           QM_HIT(xiaohplunge)),
      body(XiaoBurst, code(H1, "% × 2)"),  QM_HIT(xiaohit1)),
      body(XiaoBurst, code(H2),            QM_HIT(xiaohit2)),
      body(XiaoBurst, code(H3),            QM_HIT(xiaohit3)),
      body(XiaoBurst, code(H4, "% × 2)"),  QM_HIT(xiaohit4)),
      body(XiaoBurst, code(H5),            QM_HIT(xiaohit5)),
      body(XiaoBurst, code(H6),            QM_HIT(xiaohit6)),
      body(XiaoBurst, code(CA, "% )"),     QM_HIT(xiaochargedatk)),
      body(XiaoBurst, code(PL),            QM_HIT(xiaoplunge)),
      body(XiaoBurst, code(LPL),           QM_HIT(xiaolplunge)),
    },
    .skill = {
      block(Green, hit("Lemniscatic Wind Cycling DMG", &S::lemniscaticwindcyclingdmgpercent), QM_HIT(lemniscaticwindcycling)),
    },
    .hasBurst = false});

  // The shield row is Alone and sits after the Alone skill blocks, so it belongs to no tile.
  out.push_back({.character = "zhongli",
    .normal = {
      tile(Grey, combo(),            QM_HIT(natkall)),
      body(Grey, code(H1, "% × 2)"), QM_HIT(hit1)),
      body(Grey, code(H2),           QM_HIT(hit2)),
      body(Grey, code(H3),           QM_HIT(hit3)),
      body(Grey, code(H4),           QM_HIT(hit4)),
      body(Grey, code(H5, "% × 4)"), QM_HIT(hit5)),
      body(Grey, code(H6),           QM_HIT(hit6)),
      body(Grey, code(CA, "% )"),    QM_HIT(chargedatk)),
      body(Grey, code(PL),           QM_HIT(plunge)),
      body(Grey, code(LPL),          QM_HIT(lplunge)),
      body(Grey, code(HPL),          QM_HIT(hplunge)),
    },
    .skill = {
      block(Yellow, hit("Stone Stele Press DMG", &S::stonestelepressdmgpercent), QM_HIT(stonestelepress)),
      block(Yellow, hit("Stone Stele Hold DMG", &S::stonesteleholddmgpercent),   QM_HIT(stonestelehold)),
      block(Yellow, hit("Resonance DMG", &S::resonancedmgpercent),               QM_HIT(resonance)),
      shield("Jade Shield Absorption", &S::jadeshieldabsorption),
    },
    .burst = {
      block(Yellow, hit("Planet Befall DMG", &S::planetbefalldmgpercent), QM_HIT(planetbefall)),
    }});

  // Every row uses Purple, and the skill and burst hits are Alone blocks with no reaction rows.
  out.push_back({.character = "yae",
    .normal = {
      tile(Purple, code(CA, "% )"),    QM_HIT(yaechargedatk)),
      body(Purple, code(H1, "% × 2)"), QM_HIT(yaehit1)),
      body(Purple, code(H2),           QM_HIT(yaehit2)),
      body(Purple, code(H3),           QM_HIT(yaehit3)),
      body(Purple, code(PL),           QM_HIT(yaeplunge)),
      body(Purple, code(LPL),          QM_HIT(yaelplunge)),
      body(Purple, code(HPL),          QM_HIT(yaehplunge)),
    },
    .skill = {
      block(Purple, hit("Yakan Evocation: Sesshou Sakura DMG", &S::sesshousakuradmgpercent), QM_HIT(sesshousakura)),
    },
    .burst = {
      block(Purple, hit("Great Secret Art:Tenko Kenshin DMG", &S::tenkokenshindmgpercent), QM_HIT(tenkokenshin)),
      block(Purple, hit("Tenko Thunderbolt DMG", &S::tenkothunderboltdmgpercent),          QM_HIT(tenkothunderbolt)),
    }});

  // The C6 tile and its vaporize share the ayatoc6On gate. appendRows resets the header before
  // checking the condition, so an ungated vaporize after a hidden tile would be dropped anyway.
  out.push_back({.character = "ayato",
    .normal = {
      tile(Grey, combo(),            QM_HIT(natkall)),
      body(Grey, code(H1),           QM_HIT(hit1)),
      body(Grey, code(H2),           QM_HIT(hit2)),
      body(Grey, code(H3),           QM_HIT(hit3)),
      body(Grey, code(H4, "% × 2)"), QM_HIT(hit4)),
      body(Grey, code(H5),           QM_HIT(hit5)),
      body(Grey, code(CA),           QM_HIT(chargedatk)),
      body(Grey, code(PL),           QM_HIT(plunge)),
      body(Grey, code(LPL),          QM_HIT(lplunge)),
      body(Grey, code(HPL),          QM_HIT(hplunge)),
    },
    .skill = {
      tile(Blue, hit("Shunsuiken 1-Hit Damage", &S::shunsuikenhit1dmgpercent), QM_HIT(shunsuikenhit1)),
      vaporize(2, kBlueTitle),
      tile(Blue, hit("Shunsuiken 2-Hit Damage", &S::shunsuikenhit2dmgpercent), QM_HIT(shunsuikenhit2)),
      vaporize(2, kBlueTitle),
      tile(Blue, hit("Shunsuiken 3-Hit Damage", &S::shunsuikenhit3dmgpercent), QM_HIT(shunsuikenhit3)),
      vaporize(2, kBlueTitle),
      when(&S::ayatoc6On, tile(Blue, {cap("Shunsuiken Extra Damage"), txt(":(450% × 2)")}, QM_HIT(shunsuikenextra))),
      when(&S::ayatoc6On, vaporize(2, kBlueTitle)),
      tile(Blue, hit("WaterIllusion Damage", &S::waterillusiondmgpercent), QM_HIT(waterillusion)),
      vaporize(2, kBlueTitle),
    },
    .burst = {
      tile(Blue, hit("Bloomwater Blade DMG", &S::bloomwaterbladedmgpercent), QM_HIT(bloomwaterblade)),
      vaporize(2, kBlueTitle),
    }});
  // clang-format on
  return out;
}

// Every weapon row is an Alone block gated on a flag or a weapon key, so none of them forms a
// tile. appendRows keys them under "normal/weapon/" by index in this list.
std::vector<Row> buildWeaponRows() {
  // clang-format off
  return {
    when(&S::skywardharpOn,   block(Grey, {cap("Echoing Ballad Physical AoE"), txt(":(125%)")},        QM_HIT(echoingballad))),
    when(&S::skywardblade2On, block(Grey, weaponHit("Sky-Piercing Fang additional ATK", 5, 15),        QM_HIT(skypiercingfang))),
    when(&S::skywardspine2On, block(Grey, weaponHit("Black Wing Vacuum Blade AoE", 15, 25),            QM_HIT(blackwing))),
    withWeapon("skywardpride", block(Grey, weaponHit("Vacuum Blade", 20, 60),                          QM_HIT(vacuumblade))),
    withWeapon("skywardatlas", block(Grey, {cap("Skyward Atlas"), cap("Physical DMG"), txt(":("), perRef(40, 120), txt("%)")},
                                                                                                       QM_HIT(atlas))),
    withWeapon("snowtomb",     block(Grey, weaponHit("Everfrost Icicle", 15, 65),                      QM_HIT(everfrost))),
    withWeapon("snowtomb",     block(Grey, weaponHit("Everfrost Icicle(Affected by Cryo)", 40, 160),   QM_HIT(everfrostice))),
    withWeapon("sealord",      block(Grey, weaponHit("a huge onrush of tuna", 25, 75),                 QM_HIT(tuna))),
    withWeapon("dragonspine",  block(Grey, weaponHit("Dragon Spine", 15, 65),                          QM_HIT_NODMG(dragonspine))),
    withWeapon("dragonspine",  block(Grey, {cap("Dragon Spine"), cap("Cryo"), txt(":("), perRef(40, 160), txt("%)")},
                                                                                                       QM_HIT_NODMG(dragonspineice))),
    withWeapon("crescentpike", block(Grey, weaponHit("Crescent Pike", 5, 15),                          QM_HIT_NODMG(crescentpike))),
  };
  // clang-format on
}

// Reaction colours.
constexpr std::uint32_t kCryo = 0xFF29B6F6;
// Each reaction value line puts its colour into all three colour slots.
constexpr std::uint32_t kPyro = 0xFFEF5350;
constexpr std::uint32_t kElectro = 0xFFAB47BC;
constexpr std::uint32_t kPhysical = 0xFFBDBDBD;
constexpr std::uint32_t kHydro = 0xFF42A5F5;

// factor scales the percentage only in the title; the value lines show their fields unchanged.
// Overloaded at 50% prints 200 (50 × 4.0) before its closing. Electro-Charged adds " × 2" to both
// the title closing and the value text. Swirl is the only reaction with four value lines.
std::vector<Reaction> buildReactions() {
  // clang-format off
  return {
    {"Superconduct",    &S::superconductDMGpercent,   1.0, "%)",     {{"DMG", &S::superconductDMG,    kCryo,     ""}}},
    {"Overloaded",      &S::overloadDMGpercent,       4.0, "%)",     {{"DMG", &S::overloadDMG,        kPyro,     ""}}},
    {"Electro-Charged", &S::electrochargedDMGpercent, 2.4, "% × 2)", {{"DMG", &S::electrochargedDMG,  kElectro,  " × 2"}}},
    {"Shattered",       &S::shatteredDMGpercent,      1.0, "%)",     {{"DMG", &S::shatteredDMG,       kPhysical, ""}}},
    {"Swirl",           &S::swirlDMGpercent,          1.0, "%)",     {{"DMG on Cryo",    &S::swirlDMGonCryo,    kCryo,    ""},
                                                                      {"DMG on Pyro",    &S::swirlDMGonPyro,    kPyro,    ""},
                                                                      {"DMG on Hydro",   &S::swirlDMGonHydro,   kHydro,   ""},
                                                                      {"DMG on Electro", &S::swirlDMGonElectro, kElectro, ""}}},
  };
  // clang-format on
}

}  // namespace

std::span<const CharacterRows> characters() {
  // Built on the first call only; function-local static initialisation runs once even with
  // concurrent callers, and the span stays valid for the rest of the program.
  static const std::vector<CharacterRows> rows = buildCharacters();
  return rows;
}

const CharacterRows* charactersRows(std::string_view character) {
  // Linear search over the eleven entries, matching the key exactly.
  const auto all = characters();
  auto it =
      std::find_if(all.begin(), all.end(), [&](const CharacterRows& c) { return c.character == character; });
  // The pointer refers into the static vector, so it never dangles; an unknown key yields nullptr.
  return it == all.end() ? nullptr : &*it;
}

std::span<const Row> weaponRows() {
  // Built once, like characters(); the span refers to the static vector.
  static const std::vector<Row> rows = buildWeaponRows();
  return rows;
}

std::span<const Reaction> reactions() {
  // Built once, like characters(); appendReactions and damagePanelCaptions both iterate this same
  // static list.
  static const std::vector<Reaction> rows = buildReactions();
  return rows;
}

}  // namespace qm::panelrows
