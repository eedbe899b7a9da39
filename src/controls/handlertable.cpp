// The handler table: every control handler of the page by name, with its kind and the
// field(s) it writes. One row per handler; rows are grouped by the panel or tile whose
// controls call them.

#include "controls/handlers.h"

namespace qm {
namespace {

using S = MyHomePageState;
using K = HandlerKind;

// A slider over {lo, hi, divisions}; the second form offers another range while a flag is on.
constexpr Handler slider(std::string_view n, Int S::*f, ControlRange r) {
  // A slider row fills only name, kind, count and range; every other member keeps its default. So
  // widens stays null and controlRange always answers with range. applyHandler clamps a value into
  // [lo, hi] and keeps its whole part. For onweaponlvslider {1, 90, 18}, division 1 reports 1/18 ×
  // 89 + 1 ≈ 5.94 and stores 5, and 120 stores 90. A row with 0 divisions, such as the enemy
  // level's {1, 100, 0}, moves freely, and divisionValue gives lo for it.
  return {.name = n, .kind = K::Slider, .count = f, .range = r};
}
constexpr Handler slider(std::string_view n, Int S::*f, ControlRange r, bool S::*widens, ControlRange wide) {
  // While s.*widens is on, controlRange returns wide instead of range, and applyHandler clamps
  // into it. For onnamisenslider, {0, 4, 4} becomes {0, 5, 5} once ayatoc2On is set, so a passed 5
  // stores 5 with the flag on and 4 with it off. Turning the flag off does not rewrite the stored
  // count by itself; that flag's own chip is a resetting row that writes the count.
  return {.name = n, .kind = K::Slider, .count = f, .range = r, .widens = widens, .wide = wide};
}
// A drop-down of the whole numbers lo to hi.
constexpr Handler dropdown(std::string_view n, Int S::*f, Int lo, Int hi) {
  // Only lo and hi are set, cast to double so they share ControlRange with sliders; divisions
  // stays 0. applyHandler takes only an Int for these rows. It refuses a number outside [lo, hi]
  // with a message naming both ends and leaves the field as it was. For example,
  // onsandsmaindropdown lists 1 to 5, so it refuses 6 and stores 3 as given.
  return {.name = n,
          .kind = K::DropDown,
          .count = f,
          .range = {static_cast<double>(lo), static_cast<double>(hi)}};
}
constexpr Handler chip(std::string_view n, bool S::*f) {
  // A plain chip writes the selected state into one flag and needs a bool; a value of any other
  // type is refused. Several rows may write the same flag: onjadeshieldchip, onresonantwaveschip
  // and onzhonglieteamchip all write zhonglieOn, and onsanguinerougechip and onhoma2chip both
  // write lowhpOn. Lookup goes by name, so each row stays reachable and the last tap decides the
  // flag.
  return {.name = n, .kind = K::Chip, .flag = f};
}
constexpr Handler rebuildOnly(std::string_view n) {
  // No member pointer is set, and applyHandler returns a rebuild without looking at the value, so
  // such a row cannot change the state itself. handlerValueFromText gives monostate for it,
  // whatever text arrives.
  return {.name = n, .kind = K::RebuildOnly};
}
constexpr Handler clearing(std::string_view n, Int S::*f, Int v) {
  // A second tap on the same number clears the count; a tap on another number moves to it. With
  // serpentstack at 3, onserpentstack3 stores 0, and onserpentstack2 then stores 2. Only the count
  // is compared, so the three widsith rows share one field and act as a choice that can be
  // cleared. onwidsithdmgchoice stores 2, and a second tap on it stores 0.
  return {.name = n, .kind = K::ClearingStack, .count = f, .number = v};
}
constexpr Handler choice(std::string_view n, Int S::*f, Int v) {
  // A choice writes its number every time and ignores what the control passes, so tapping the
  // selected chip again keeps it selected. Each group in the table, such as onconqueror5 to
  // onconqueror25, shares one count, and the last tap decides it.
  return {.name = n, .kind = K::Choice, .count = f, .number = v};
}
constexpr Handler jadespear(std::string_view n, Int v) {
  // Both member pointers are fixed, so every row writes jadespearstack and jadespear2On together.
  // applyHandler stores the number and sets the flag only when that number is 7. onjadespearstack7
  // turns the flag on, and any of stacks 1 to 6 turns it off again.
  return {
      .name = n, .kind = K::JadeSpear, .count = &S::jadespearstack, .flag = &S::jadespear2On, .number = v};
}
constexpr Handler resetting(std::string_view n, bool S::*f, Int S::*c, Int v) {
  // The count is written with v before the flag, on a tap that switches the chip off as well as
  // on. In the table, the count is the one whose slider range this flag widens. So after
  // onyaec2chip the sesshousakura level is 3, whichever way the chip goes.
  return {.name = n, .kind = K::ResettingChip, .count = c, .flag = f, .number = v};
}
constexpr Handler alsoOn(std::string_view n, bool S::*f, bool S::*o) {
  // Switching on writes true into both flags; switching off writes false into f only and leaves o
  // as it was. Turning ongoroue3chip on also turns goroue1On on, and turning it off leaves
  // goroue1On unchanged.
  return {.name = n, .kind = K::AlsoOnChip, .flag = f, .other = o};
}
constexpr Handler paired(std::string_view n, bool S::*f, bool S::*o) {
  // The partner gets the opposite of the new state in both directions. ondeathmatch1chip with true
  // sets deathmatchOn and clears deathmatch2On; with false it clears deathmatchOn and sets
  // deathmatch2On. The table lists each pair twice, once from each side, so after a tap on either
  // chip the two flags differ.
  return {.name = n, .kind = K::PairedChip, .flag = f, .other = o};
}
// A field of at most d digits.
constexpr Handler digits(std::string_view n, Int S::*f, std::string S::*t, int d) {
  // The field's text is stored in t as given. Its number goes to f when the text is a plain run of
  // at most d digits, otherwise f gets 0. For onmanualcrpercentinput with d 2, "42" stores 42 and
  // "07" stores 7. "123" keeps its text but stores 0. A text that is absent from the probe becomes
  // empty and stores 0.
  return {.name = n, .kind = K::DigitText, .count = f, .text = t, .digits = d};
}
constexpr Handler iconTap(std::string_view n) {
  // A tap row writes nothing and asks for no rebuild. applyHandler only hands back the console
  // line "Card tapped.", whatever value came with the tap.
  return {.name = n, .kind = K::IconTap};
}

// A slider's row carries its control's {lo, hi, divisions}, a drop-down's its first and
// last item: the panels and tiles show these ranges, and the handlers store nothing outside.
// A plain array of a named type: deducing a std::array from this many entries goes through
// its deduction guide's fold expression, deeper than Clang allows.
// clang-format off
constexpr Handler kHandlers[] = {
    // Character panel
    slider("onlevelslider",         &S::level,         {1, 90, 9}),
    slider("onnormalatklvslider",   &S::normalatklv,   {1, 15, 14}),
    slider("oneskilllvslider",      &S::eskilllv,      {1, 15, 14}),
    slider("oneburstlvslider",      &S::eburstlv,      {1, 15, 14}),
    slider("onconstellationslider", &S::constellation, {0, 6, 6}),
    // Weapon panel
    slider("onweaponlvslider",      &S::weaponlv,  {1, 90, 18}),
    slider("onweaponrefslider",     &S::weaponref, {1, 5, 4}),
    // Artifact panel
    slider("onfstarslider", &S::fstar,                          {4, 5, 1}),
    slider("onpstarslider", &S::pstar,                          {4, 5, 1}),
    slider("onsstarslider", &S::sstar,                          {4, 5, 1}),
    slider("ongstarslider", &S::gstar,                          {4, 5, 1}),
    slider("oncstarslider", &S::cstar,                          {4, 5, 1}),
    slider("onflvslider",   &S::flv,                            {1, 20, 5}),
    slider("onplvslider",   &S::plv,                            {1, 20, 5}),
    slider("onslvslider",   &S::slv,                            {1, 20, 5}),
    slider("onglvslider",   &S::glv,                            {1, 20, 5}),
    slider("onclvslider",   &S::clv,                            {1, 20, 5}),
    dropdown("onsandsmaindropdown",   &S::artifact3mainstatcat, 1, 5),
    dropdown("ongobletmaindropdown",  &S::artifact4mainstatcat, 1, 11),
    dropdown("oncircletmaindropdown", &S::artifact5mainstatcat, 1, 7),
    iconTap("onpieceicontap"),
    // Enemy panels
    dropdown("onenemytypedropdown", &S::enemytype,     1, 113),
    slider("onenemylvslider",       &S::enemylv,       {1, 100, 0}),
    slider("onenemydefslider",      &S::enemydefinput, {0, 100, 0}),

    // Character tile: talents and constellations
    chip("onundividedheartchip",     &S::undividedheartOn),
    chip("onharmonychip",            &S::harmonyheavenearthOn),
    slider("ontricksslider",         &S::tricksstack, {0, 10, 10}),
    chip("onsanctificationchip",     &S::sanctificationOn),
    chip("onkantenchip",             &S::kantenOn),
    slider("onresolveslider",        &S::resolvestack, {0, 60, 60}),
    chip("onsanguinerougechip",      &S::lowhpOn),
    chip("onparamitachip",           &S::paramitaOn),
    chip("ongrimheart1chip",         &S::grimheart1On),
    chip("ongrimheart2chip",         &S::grimheart2On),
    slider("ongrimheartslider",      &S::grimheartstack, {1, 2, 30}),
    slider("onglacialslider",        &S::glacialstack,   {0, 30, 30}),
    chip("onroyaldescentchip",       &S::royaldescentOn),
    chip("oncrimsononichip",         &S::crimsononiOn),
    chip("onbaneofallevilchip",      &S::xiaoburstOn),
    rebuildOnly("onconquerorchip"),
    choice("onconqueror5",           &S::conquerorpercent, 5),
    choice("onconqueror10",          &S::conquerorpercent, 10),
    choice("onconqueror15",          &S::conquerorpercent, 15),
    choice("onconqueror20",          &S::conquerorpercent, 20),
    choice("onconqueror25",          &S::conquerorpercent, 25),
    rebuildOnly("ondissolutionchip"),
    choice("ondissolution0",         &S::dissolutionpercent, 0),
    choice("ondissolution15",        &S::dissolutionpercent, 15),
    choice("ondissolution30",        &S::dissolutionpercent, 30),
    choice("ondissolution45",        &S::dissolutionpercent, 45),
    chip("onjadeshieldchip",         &S::zhonglieOn),
    chip("onresonantwaveschip",      &S::zhonglieOn),
    slider("onresonantwavesslider",  &S::resonantwavesstack, {1, 5, 30}),
    rebuildOnly("ondominancechip"),
    rebuildOnly("onenlightenedblessingchip"),
    slider("onsesshousakuraslider",  &S::sesshousakuralv, {1, 3, 2}, &S::yaec2On, {2, 4, 2}),
    rebuildOnly("onnamisenchip"),
    slider("onnamisenslider",        &S::namisenstack, {0, 4, 4}, &S::ayatoc2On, {0, 5, 5}),
    chip("onsuiyuuchip",             &S::suiyuuOn),
    chip("onganyuc1chip",            &S::ganyuc1On),
    chip("onbonfireschip",           &S::bonfiresOn),
    chip("onayakac4chip",            &S::ayakac4On),
    chip("onayakac6chip",            &S::ayakac6On),
    chip("onraidenc2chip",           &S::raidenc2On),
    chip("onhutaoc2chip",            &S::hutaoc2On),
    chip("onhutaoc6chip",            &S::hutaoc6On),
    chip("oneulac1chip",             &S::eulac1On),
    chip("oneulac4chip",             &S::eulac4On),
    chip("onittoc6chip",             &S::ittoc6On),
    // The slider's range moves with constellation 2; the fixed count lies in both ranges.
    resetting("onyaec2chip",         &S::yaec2On, &S::sesshousakuralv, 3),
    chip("onyaec4chip",              &S::yaec4On),
    chip("onyaec6chip",              &S::yaec6On),
    chip("onayatoc1chip",            &S::ayatoc1On),
    resetting("onayatoc2chip",       &S::ayatoc2On, &S::namisenstack, 4),
    chip("onayatoc6chip",            &S::ayatoc6On),

    // Weapon tile: conditions of the passives
    chip("onprototypecrescentchip",   &S::prototypecrescentOn),
    chip("onrustchip",                &S::rustOn),
    chip("onthunderingpulse2chip",    &S::thundersealOn),
    chip("onmistsplitter2chip",       &S::mistsplitteremblemOn),
    chip("onhamayumienergychip",      &S::hamayumiOn),
    chip("onhoma2chip",               &S::lowhpOn),
    chip("onblackcliffchip",          &S::blackcliffOn),
    chip("onengulfing2chip",          &S::engulfing2On),
    chip("ondragonsbanechip",         &S::dragonsbaneOn),
    chip("onjadespear1chip",          &S::jadespearOn),
    chip("onbrokenpines2chip",        &S::brokenpinesOn),
    chip("onwolf2chip",               &S::wolf2On),
    chip("ongoldenmajestyshieldchip", &S::goldenmajestyshieldOn),
    chip("onvortexshieldchip",        &S::vortexshieldOn),
    paired("ondeathmatch1chip",       &S::deathmatchOn,  &S::deathmatch2On),
    paired("ondeathmatch2chip",       &S::deathmatch2On, &S::deathmatchOn),
    // Weapon tile: chips that only show a passive
    rebuildOnly("onamos1chip"),
    rebuildOnly("onamos2chip"),
    rebuildOnly("onskywardharp1chip"),
    rebuildOnly("onskywardharp2chip"),
    rebuildOnly("onjadecutterchip"),
    rebuildOnly("onthunderingpulse1chip"),
    rebuildOnly("onmistsplitter1chip"),
    rebuildOnly("onharan1chip"),
    rebuildOnly("onharan2chip"),
    rebuildOnly("onskywardblade1chip"),
    rebuildOnly("onskywardblade2chip"),
    rebuildOnly("onhamayumichip"),
    rebuildOnly("onhoma1chip"),
    rebuildOnly("onamenomachip"),
    rebuildOnly("onblackswordchip"),
    rebuildOnly("onwhitetasselchip"),
    rebuildOnly("onkaguraskillchip"),
    rebuildOnly("onkaguradmgchip"),
    rebuildOnly("onengulfing1chip"),
    rebuildOnly("onskywardspine1chip"),
    rebuildOnly("onskywardspine2chip"),
    rebuildOnly("oncatchdmgchip"),
    rebuildOnly("oncatchcritchip"),
    rebuildOnly("onjadespear2chip"),
    rebuildOnly("onbrokenpines1chip"),
    rebuildOnly("onredhorn1chip"),
    rebuildOnly("onredhorn2chip"),
    rebuildOnly("onwolf1chip"),
    rebuildOnly("onskywardpride1chip"),
    rebuildOnly("onskywardpride2chip"),
    rebuildOnly("onskywardatlaschip"),
    rebuildOnly("ongoldenmajestychip"),
    rebuildOnly("onvortexchip"),
    rebuildOnly("onpolarstaratkchip"),
    rebuildOnly("onpolarstarchip"),
    rebuildOnly("onlostprayerchip"),
    rebuildOnly("onserpentchip"),
    rebuildOnly("onsealordchip"),
    // Weapon tile: stack rows that a second tap clears
    clearing("onserpentstack1",       &S::serpentstack, 1),
    clearing("onserpentstack2",       &S::serpentstack, 2),
    clearing("onserpentstack3",       &S::serpentstack, 3),
    clearing("onserpentstack4",       &S::serpentstack, 4),
    clearing("onserpentstack5",       &S::serpentstack, 5),
    clearing("onlostprayerstack1",    &S::lostprayerstack, 1),
    clearing("onlostprayerstack2",    &S::lostprayerstack, 2),
    clearing("onlostprayerstack3",    &S::lostprayerstack, 3),
    clearing("onlostprayerstack4",    &S::lostprayerstack, 4),
    clearing("onpolarstarstack1",     &S::polarstarstack, 1),
    clearing("onpolarstarstack2",     &S::polarstarstack, 2),
    clearing("onpolarstarstack3",     &S::polarstarstack, 3),
    clearing("onpolarstarstack4",     &S::polarstarstack, 4),
    clearing("onvortexstack1",        &S::vortexstack, 1),
    clearing("onvortexstack2",        &S::vortexstack, 2),
    clearing("onvortexstack3",        &S::vortexstack, 3),
    clearing("onvortexstack4",        &S::vortexstack, 4),
    clearing("onvortexstack5",        &S::vortexstack, 5),
    clearing("ongoldenmajestystack1", &S::goldenmajestystack, 1),
    clearing("ongoldenmajestystack2", &S::goldenmajestystack, 2),
    clearing("ongoldenmajestystack3", &S::goldenmajestystack, 3),
    clearing("ongoldenmajestystack4", &S::goldenmajestystack, 4),
    clearing("ongoldenmajestystack5", &S::goldenmajestystack, 5),
    clearing("onwavespikestack1",     &S::wavespikestack, 1),
    clearing("onwavespikestack2",     &S::wavespikestack, 2),
    clearing("onwidsithatkchoice",    &S::widsithchoice, 1),
    clearing("onwidsithdmgchoice",    &S::widsithchoice, 2),
    clearing("onwidsithemchoice",     &S::widsithchoice, 3),
    // Weapon tile: stack rows that always keep one chip selected
    choice("onkagurastack1",          &S::kagurastack, 1),
    choice("onkagurastack2",          &S::kagurastack, 2),
    choice("onkagurastack3",          &S::kagurastack, 3),
    choice("onblackcliffstack1",      &S::blackcliffstack, 1),
    choice("onblackcliffstack2",      &S::blackcliffstack, 2),
    choice("onblackcliffstack3",      &S::blackcliffstack, 3),
    choice("onmistsplitterstack1",    &S::mistsplitterstack, 1),
    choice("onmistsplitterstack2",    &S::mistsplitterstack, 2),
    choice("onmistsplitterstack3",    &S::mistsplitterstack, 3),
    choice("onthundersealstack1",     &S::thundersealstack, 1),
    choice("onthundersealstack2",     &S::thundersealstack, 2),
    choice("onthundersealstack3",     &S::thundersealstack, 3),
    choice("onamosflighttime1",       &S::amosflighttime, 1),
    choice("onamosflighttime2",       &S::amosflighttime, 2),
    choice("onamosflighttime3",       &S::amosflighttime, 3),
    choice("onamosflighttime4",       &S::amosflighttime, 4),
    choice("onamosflighttime5",       &S::amosflighttime, 5),
    jadespear("onjadespearstack1", 1),
    jadespear("onjadespearstack2", 2),
    jadespear("onjadespearstack3", 3),
    jadespear("onjadespearstack4", 4),
    jadespear("onjadespearstack5", 5),
    jadespear("onjadespearstack6", 6),
    jadespear("onjadespearstack7", 7),

    // Artifact tile: set bonuses
    chip("onblizzard2chip",       &S::blizzard2On),
    chip("onblizzard4chip",       &S::blizzard4On),
    chip("onblizzard4frozenchip", &S::blizzard4frozenOn),
    chip("ontroupe2chip",         &S::troupe2On),
    chip("ontroupe4chip",         &S::troupe4On),
    chip("onroyal2chip",          &S::royal2On),
    chip("onroyal4chip",          &S::royal4On),
    chip("ongladiator2chip",      &S::gladiator2On),
    chip("ongladiator4chip",      &S::gladiator4On),
    chip("onthunderbird2chip",    &S::thunderbird2On),
    chip("onthunderbird4chip",    &S::thunderbird4On),
    chip("onthundersoother4chip", &S::thundersoother4On),
    chip("onreminiscence4chip",   &S::reminiscence4On),
    rebuildOnly("onblood2chip"),
    rebuildOnly("onviridescent2chip"),
    rebuildOnly("onarchaic2chip"),
    rebuildOnly("ontenacity2chip"),
    rebuildOnly("ontenacity4chip"),
    rebuildOnly("onbolide2chip"),
    rebuildOnly("onbolide4chip"),
    rebuildOnly("onecho4chip"),
    clearing("onvermillionstack1", &S::vermillionstack, 1),
    clearing("onvermillionstack2", &S::vermillionstack, 2),
    clearing("onvermillionstack3", &S::vermillionstack, 3),
    clearing("onvermillionstack4", &S::vermillionstack, 4),
    clearing("onhuskstack1",       &S::huskstack, 1),
    clearing("onhuskstack2",       &S::huskstack, 2),
    clearing("onhuskstack3",       &S::huskstack, 3),
    clearing("onhuskstack4",       &S::huskstack, 4),
    clearing("onpalestack1",       &S::palestack, 1),
    clearing("onpalestack2",       &S::palestack, 2),
    clearing("onwitchstack1",      &S::witchstack, 1),
    clearing("onwitchstack2",      &S::witchstack, 2),
    clearing("onwitchstack3",      &S::witchstack, 3),

    // Usual Buffs tile
    chip("onpyro2chip",          &S::pyro2On),
    chip("oncryo2chip",          &S::cryo2On),
    chip("ongeo2chip",           &S::geo2On),
    chip("onzhonglieteamchip",   &S::zhonglieOn),
    chip("onvsetchip",           &S::vsetOn),
    chip("ondragonslayerchip",   &S::dragonslayerOn),
    chip("onsuperconductchip",   &S::superconductOn),
    chip("ontena4pchip",         &S::tena4pOn),
    chip("onnob4pchip",          &S::nob4pOn),
    chip("onbennetqchip",        &S::bennetqOn),
    chip("onbennetc1chip",       &S::bennetc1On),
    chip("onkujoechip",          &S::kujoeOn),
    chip("onkazuhatchip",        &S::kazuhatOn),
    chip("onmonaqchip",          &S::monaqOn),
    chip("onraidenechip",        &S::raideneOn),
    chip("ongoroue1chip",        &S::goroue1On),
    alsoOn("ongoroue3chip",      &S::goroue3On, &S::goroue1On),
    chip("ongoroutalentchip",    &S::goroutalentOn),
    chip("onyunjinqchip",        &S::yunjinqOn),
    chip("onyunjinc2chip",       &S::yunjinc2On),
    chip("onshenheepresschip",   &S::shenheepressOn),
    chip("onshenheeholdchip",    &S::shenheeholdOn),
    chip("onshenheqchip",        &S::shenheqOn),
    dropdown("onbennetqlvdropdown",      &S::bennetqlv,      1, 13),
    dropdown("onkujoelvdropdown",        &S::kujoelv,        1, 13),
    dropdown("onmonaqlvdropdown",        &S::monaqlv,        1, 13),
    dropdown("onraidenelvdropdown",      &S::raidenelv,      1, 13),
    dropdown("ongorouelvdropdown",       &S::gorouelv,       1, 13),
    dropdown("onyunjinqlvdropdown",      &S::yunjinqlv,      1, 13),
    dropdown("onyunjinpartynumdropdown", &S::yunjinpartynum, 1, 4),
    dropdown("onshenheelvdropdown",      &S::shenheelv,      1, 13),
    dropdown("onshenheqlvdropdown",      &S::shenheqlv,      1, 13),
    digits("onbennetbasicatkinput", &S::bennetbasicatk, &S::bennetbasicatkcontroller, 3),
    digits("onkujobasicatkinput",   &S::kujobasicatk,   &S::kujobasicatkcontroller, 3),
    digits("onkazuhaeminput",       &S::kazuhaem,       &S::kazuhaemcontroller, 4),
    digits("onyunjindefinput",      &S::yunjindef,      &S::yunjindefcontroller, 4),
    digits("onshenheatkinput",      &S::shenheatk,      &S::shenheatkcontroller, 4),

    // Manual Adjusts tile
    chip("onmanualatkchip",        &S::manualatkOn),
    chip("onmanualcrpercentchip",  &S::manualCRpercentOn),
    chip("onmanualatkpercentchip", &S::manualatkpercentOn),
    chip("onmanualcdpercentchip",  &S::manualCDpercentOn),
    chip("onmanualemchip",         &S::manualEMOn),
    chip("onmanualdmgpercentchip", &S::manualDMGpercentOn),
    chip("onmanualresdebuffchip",  &S::manualresdebuffOn),
    chip("onmanualbasicatkchip",   &S::manualbasicatkOn),
    digits("onmanualatkinput",        &S::manualatk,        &S::manualatkcontroller, 4),
    digits("onmanualcrpercentinput",  &S::manualCRpercent,  &S::manualCRpercentcontroller, 2),
    digits("onmanualatkpercentinput", &S::manualatkpercent, &S::manualatkpercentcontroller, 3),
    digits("onmanualcdpercentinput",  &S::manualCDpercent,  &S::manualCDpercentcontroller, 3),
    digits("onmanualeminput",         &S::manualEM,         &S::manualEMcontroller, 3),
    digits("onmanualdmgpercentinput", &S::manualDMGpercent, &S::manualDMGpercentcontroller, 3),
    digits("onmanualresdebuffinput",  &S::manualresdebuff,  &S::manualresdebuffcontroller, 2),
    digits("onmanualbasicatkinput",   &S::manualbasicatk,   &S::manualbasicatkcontroller, 4),
};
// clang-format on

}  // namespace

std::span<const Handler> allHandlers() {
  // The span covers the static array, so the rows, and the pointers findHandler keeps into them,
  // live for the whole run. The order is the array's, which groups rows by panel and tile.
  return kHandlers;
}

}  // namespace qm
