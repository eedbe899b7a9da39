// The current character's talent percentages: each field is one row of the character's
// talent table at one of the three talent levels. Only the current character's rows are
// written; every other field keeps what the last pass that owned it wrote, which is why
// a row a character lacks is simply not listed for it.
//
// Label lookups scan strings, so the rows of the built-in tables are resolved once into
// a static table of row pointers and a pass only indexes them. A state that points at
// some other talent table is looked up by label instead.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "damage/steps.h"
#include "state/tables.h"

namespace qm::steps {
namespace {

using S = MyHomePageState;

// Each entry ties one state field to a talent-table label and to the state field holding the level
// that picks the column; readBlock sets s.*field to that row's value at s.*level.
struct TalentField {
  Real S::*field;
  std::string_view label;
  Int S::*level;
};

// clang-format off
// Rows several characters share, all at the normal-attack level.
constexpr TalentField kHit1    = {&S::hit1dmgpercent,          "1hitDMG",          &S::normalatklv};
constexpr TalentField kHit2    = {&S::hit2dmgpercent,          "2hitDMG",          &S::normalatklv};
constexpr TalentField kHit3    = {&S::hit3dmgpercent,          "3hitDMG",          &S::normalatklv};
constexpr TalentField kHit4    = {&S::hit4dmgpercent,          "4hitDMG",          &S::normalatklv};
constexpr TalentField kHit5    = {&S::hit5dmgpercent,          "5hitDMG",          &S::normalatklv};
constexpr TalentField kHit6    = {&S::hit6dmgpercent,          "6hitDMG",          &S::normalatklv};
constexpr TalentField kCharged = {&S::chargedattackdmgpercent, "ChargedAttackDMG", &S::normalatklv};
constexpr TalentField kAim     = {&S::aimdmgpercent,           "AimShootDMG",      &S::normalatklv};
constexpr TalentField kPlunge  = {&S::plungedmgpercent,        "PlungeDMG",        &S::normalatklv};
constexpr TalentField kLPlunge = {&S::lplungedmgpercent,       "LPlungeDMG",       &S::normalatklv};
constexpr TalentField kHPlunge = {&S::hplungedmgpercent,       "HPlungeDMG",       &S::normalatklv};

// A block's position in its array is its index everywhere: resolvedBlocks stores the row for
// fields[i] in rows[i], and readBlock reads it back by the same i. Shared labels such as
// "ChargedAimShootDMG" are looked up in each character's own table, so yoimiya and ganyu get
// different rows.
constexpr TalentField kYoimiya[] = {
    kHit1, kHit2, kHit3, kHit4, kHit5, kAim, kPlunge, kLPlunge, kHPlunge,
    {&S::yoimiyacaimdmgpercent,      "ChargedAimShootDMG",     &S::normalatklv},
    {&S::kindlingdmgpercent,         "KindlingArrowDMG",       &S::normalatklv},
    {&S::teikafiredancebonuspercent, "Teika Fire Dance Bonus", &S::eskilllv},
    {&S::ryukinsaxifragedmgpercent,  "Ryukin Saxifrage DMG",   &S::eburstlv},
    {&S::aurousblazedmgpercent,      "Aurous Blaze DMG",       &S::eburstlv},
};

// ganyu has a sixth hit where yoimiya has none, so kHit6 is listed here and not there; a row
// listed for a character whose table lacks it reads as 0.
constexpr TalentField kGanyu[] = {
    kHit1, kHit2, kHit3, kHit4, kHit5, kHit6, kAim, kPlunge, kLPlunge, kHPlunge,
    {&S::ganyucaimdmgpercent,       "ChargedAimShootDMG",         &S::normalatklv},
    {&S::frostflakedmgpercent,      "Frostflake Arrow DMG",       &S::normalatklv},
    {&S::frostflakebloomdmgpercent, "Frostflake Arrow Bloom DMG", &S::normalatklv},
    {&S::trailoftheqilindmgpercent, "Trail of the Qilin DMG",     &S::eskilllv},
    {&S::trailoftheqilinhppercent,  "Trail of the Qilin HP",      &S::eskilllv},
    {&S::celestialshowerdmgpercent, "Celestial Shower DMG",       &S::eburstlv},
};

constexpr TalentField kAyaka[] = {
    kHit1, kHit2, kHit3, kHit4, kHit5, kCharged, kPlunge, kLPlunge, kHPlunge,
    {&S::hyoukadmgpercent,          "Kamisato Art: Hyouka DMG",            &S::eskilllv},
    {&S::soumetsucuttingdmgpercent, "Kamisato Art: Soumetsu(Cutting) DMG", &S::eburstlv},
    {&S::soumetsubloomdmgpercent,   "Kamisato Art: Soumetsu(Bloom) DMG",   &S::eburstlv},
};

// transcendencebuff is read earlier in the pass, before the burst bonus needs it.
constexpr TalentField kRaiden[] = {
    kHit1, kHit2, kHit3, kHit4, kHit5, kCharged, kPlunge, kLPlunge, kHPlunge,
    {&S::transcendencedmgpercent,            "transcendence",                                   &S::eskilllv},
    {&S::transcendencecodmgpercent,          "transcendenceco",                                 &S::eskilllv},
    {&S::musounohitotachidmgpercent,         "Secret Art: Musoushinsetsu Musounohitotachi DMG", &S::eburstlv},
    {&S::musoushinsetsuhit1dmgpercent,       "Secret Art: Musoushinsetsu 1hitDMG",              &S::eburstlv},
    {&S::musoushinsetsuhit2dmgpercent,       "Secret Art: Musoushinsetsu 2hitDMG",              &S::eburstlv},
    {&S::musoushinsetsuhit3dmgpercent,       "Secret Art: Musoushinsetsu 3hitDMG",              &S::eburstlv},
    {&S::musoushinsetsuhit4dmgpercent,       "Secret Art: Musoushinsetsu 4hitDMG",              &S::eburstlv},
    {&S::musoushinsetsuhit5dmgpercent,       "Secret Art: Musoushinsetsu 5hitDMG",              &S::eburstlv},
    {&S::musoushinsetsuchargedatkdmgpercent, "Secret Art: Musoushinsetsu ChargedAttackDMG",     &S::eburstlv},
    {&S::musoushinsetsuplungedmgpercent,     "Secret Art: Musoushinsetsu PlungeDMG",            &S::eburstlv},
    {&S::musoushinsetsulplungedmgpercent,    "Secret Art: Musoushinsetsu LPlungeDMG",           &S::eburstlv},
    {&S::musoushinsetsuhplungedmgpercent,    "Secret Art: Musoushinsetsu HPlungeDMG",           &S::eburstlv},
    {&S::resolveinitpercent,                 "Resolve Bonus Init",                              &S::eburstlv},
    {&S::resolvepercent,                     "Resolve Bonus",                                   &S::eburstlv},
    {&S::musouisshinenergyrestoration,       "Musou Isshin Energy Restoration",                 &S::eburstlv},
};

// The two Spirit Soother rows both follow eburstlv; which one a hit uses is chosen by the attack
// steps, not here.
constexpr TalentField kHutao[] = {
    kHit1, kHit2, kHit3, kHit4, kHit5, kHit6, kCharged, kPlunge, kLPlunge, kHPlunge,
    {&S::bloodblossomdmgpercent,       "Blood Blossom DMG",         &S::eskilllv},
    {&S::spiritsootherdmgpercent,      "Spirit Soother DMG",        &S::eburstlv},
    {&S::spiritsootherlowhpdmgpercent, "Spirit Soother Low HP DMG", &S::eburstlv},
};

// Icetide RES Decrease is read earlier in the pass, before the resistances need it.
constexpr TalentField kEula[] = {
    kHit1, kHit2, kHit3, kHit4, kHit5, kPlunge, kLPlunge, kHPlunge,
    {&S::chargedattackspinningdmgpercent,  "ChargedAttackSpinningDMG",      &S::normalatklv},
    {&S::chargedattackfinaldmgpercent,     "ChargedAttackFinalDMG",         &S::normalatklv},
    {&S::icetidevortexpressdmgpercent,     "Icetide Vortex Press DMG",      &S::eskilllv},
    {&S::icetidevortexholddmgpercent,      "Icetide Vortex Hold DMG",       &S::eskilllv},
    {&S::icewhirlbranddmgpercent,          "Icewhirl Brand DMG",            &S::eskilllv},
    {&S::glacialilluminationdmgpercent,    "Glacial Illumination DMG",      &S::eburstlv},
    {&S::lightfallswordbasedmgpercent,     "Lightfall Sword Base DMG",      &S::eburstlv},
    {&S::lighyfallswordperstackdmgpercent, "Lightfall Sword Per Stack DMG", &S::eburstlv},
};

constexpr TalentField kItto[] = {
    kHit1, kHit2, kHit3, kHit4, kPlunge, kLPlunge, kHPlunge,
    {&S::aratakikesagiricomboslashdmgpercent,  "Arataki Kesagiri Combo Slash DMG",  &S::normalatklv},
    {&S::aratakikesagirifinalslashdmgpercent,  "Arataki Kesagiri Final Slash DMG",  &S::normalatklv},
    {&S::saichimonjislashdmgpercent,           "Saichimonji Slash DMG",             &S::normalatklv},
    {&S::masatsuzetsugiakaushiburstdmgpercent, "Masatsu Zetsugi:Akaushi Burst DMG", &S::eskilllv},
};

constexpr TalentField kXiao[] = {
    kHit1, kHit2, kHit3, kHit4, kHit5, kHit6, kCharged, kPlunge, kLPlunge, kHPlunge,
    {&S::lemniscaticwindcyclingdmgpercent, "Lemniscatic Wind Cycling DMG", &S::eskilllv},
};

constexpr TalentField kZhongli[] = {
    kHit1, kHit2, kHit3, kHit4, kHit5, kHit6, kCharged, kPlunge, kLPlunge, kHPlunge,
    {&S::stonestelepressdmgpercent,                "Stone Stele Press DMG",        &S::eskilllv},
    {&S::stonesteleholddmgpercent,                 "Stone Stele Hold DMG",         &S::eskilllv},
    {&S::resonancedmgpercent,                      "Resonance DMG",                &S::eskilllv},
    {&S::zhonglishieldbaseabsorption,              "Shield Base Absorption",       &S::eskilllv},
    {&S::zhongliadditionalshieldabsorptionpercent, "Additional Shield Absorption", &S::eskilllv},
    {&S::planetbefalldmgpercent,                   "Planet Befall DMG",            &S::eburstlv},
};

// The Sesshou Sakura row follows the totem level; it is resolved apart (kSesshouLabels).
constexpr TalentField kYae[] = {
    kHit1, kHit2, kHit3, kCharged, kPlunge, kLPlunge, kHPlunge,
    {&S::tenkokenshindmgpercent,     "Tenko Kenshin DMG",     &S::eburstlv},
    {&S::tenkothunderboltdmgpercent, "Tenko Thunderbolt DMG", &S::eburstlv},
};

// Ayato's DMG Bonus rows are not listed here; talentBuffs in totals.cpp reads them earlier in the
// pass.
constexpr TalentField kAyato[] = {
    kHit1, kHit2, kHit3, kHit4, kHit5, kCharged, kPlunge, kLPlunge, kHPlunge,
    {&S::shunsuikenhit1dmgpercent,  "Shunsuiken 1hit DMG",  &S::eskilllv},
    {&S::shunsuikenhit2dmgpercent,  "Shunsuiken 2hit DMG",  &S::eskilllv},
    {&S::shunsuikenhit3dmgpercent,  "Shunsuiken 3hit DMG",  &S::eskilllv},
    {&S::waterillusiondmgpercent,   "Water Illusion DMG",   &S::eskilllv},
    {&S::bloomwaterbladedmgpercent, "Bloomwater Blade DMG", &S::eburstlv},
};

// yae's totem levels 1 to 4, in order.
constexpr std::array<std::string_view, 4> kSesshouLabels = {
    "Sesshou Sakura LV1 DMG", "Sesshou Sakura LV2 DMG", "Sesshou Sakura LV3 DMG", "Sesshou Sakura LV4 DMG"};

// table is a pointer to the state member that holds the character's talent-table pointer, so the
// same Block serves any state; fields views one of the constexpr arrays above.
struct Block {
  std::string_view character;
  const TalentTable* S::*table;
  std::span<const TalentField> fields;
};

// Names are compared exactly with currentcharacter, and each name appears once, so at most one
// block matches a state. The index b of a block here is also its index in resolvedBlocks.
constexpr std::array<Block, 11> kBlocks = {{
    {"yoimiya", &S::yoimiyatalents, kYoimiya},
    {"ganyu",   &S::ganyutalents,   kGanyu},
    {"ayaka",   &S::ayakatalents,   kAyaka},
    {"raiden",  &S::raidentalents,  kRaiden},
    {"hutao",   &S::hutaotalents,   kHutao},
    {"eula",    &S::eulatalents,    kEula},
    {"itto",    &S::ittotalents,    kItto},
    {"xiao",    &S::xiaotalents,    kXiao},
    {"zhongli", &S::zhonglitalents, kZhongli},
    {"yae",     &S::yaetalents,     kYae},
    {"ayato",   &S::ayatotalents,   kAyato},
}};
// clang-format on

constexpr std::size_t kMaxFields = 32;
// kRaiden, at 24 rows, is the longest block; ResolvedBlock::rows has kMaxFields slots and
// readBlock indexes it by field position, so a longer block needs a larger kMaxFields.
static_assert(std::size(kRaiden) <= kMaxFields, "kMaxFields is the longest block's length or more");

// A block's rows resolved once in the built-in table of its character.
struct ResolvedBlock {
  // The address of the built-in table the rows below were found in; readBlock uses the cached rows
  // only while the state points at this same table.
  const TalentTable* table = nullptr;
  // rows[i] is the row for fields[i], null where findBy found no row; slots past the block's
  // length stay null and are never read.
  std::array<const TalentRow*, kMaxFields> rows{};
  // Filled for every block, but readBlock reads it only for yae.
  std::array<const TalentRow*, kSesshouLabels.size()> sesshou{};
};

// The static is built on the first call, under the language's thread-safe initialisation of
// function-local statics, and every later call returns the same array without any label lookups.
const std::array<ResolvedBlock, kBlocks.size()>& resolvedBlocks() {
  static const std::array<ResolvedBlock, kBlocks.size()> resolved = [] {
    std::array<ResolvedBlock, kBlocks.size()> out{};
    for (std::size_t b = 0; b < kBlocks.size(); ++b) {
      // The built-in table of each of the 11 characters is fetched and searched once here,
      // whichever character is current.
      const TalentTable& table = tables::talents(kBlocks[b].character);
      out[b].table = &table;
      for (std::size_t i = 0; i < kBlocks[b].fields.size(); ++i)
        out[b].rows[i] = table.findBy(kBlocks[b].fields[i].label);
      for (std::size_t i = 0; i < kSesshouLabels.size(); ++i)
        out[b].sesshou[i] = table.findBy(kSesshouLabels[i]);
    }
    return out;
  }();
  return resolved;
}

// A row or a level that the table does not have reads as 0, the tables' answer for a miss.
Real valueAt(const TalentRow* row, Int level) {
  return row ? row->get(level).value : 0.0;
}

// Writes every field of block b from the table the state holds for that character. When the state
// holds the built-in table, rows come from the cache; for any other table each label is searched
// on every pass; a null table writes 0 to every field.
void readBlock(S& s, std::size_t b) {
  const Block& block = kBlocks[b];
  const ResolvedBlock& resolved = resolvedBlocks()[b];
  const TalentTable* table = s.*block.table;
  // An address comparison: a different table with the same contents still takes the
  // lookup-by-label path.
  const bool builtIn = table == resolved.table;
  for (std::size_t i = 0; i < block.fields.size(); ++i) {
    const TalentField& f = block.fields[i];
    const TalentRow* row = builtIn ? resolved.rows[i] : (table ? table->findBy(f.label) : nullptr);
    // The level is read per field, so in one block some rows follow normalatklv and others
    // eskilllv or eburstlv.
    s.*f.field = valueAt(row, s.*f.level);
  }
  // The totem level picks which Sesshou label to read: totem 3 selects index 2, "Sesshou Sakura
  // LV3 DMG". A totem of 0, below 0 or above 4 leaves row null, so the percentage is 0.
  if (block.character == "yae") {
    const Int totem = s.sesshousakuralv;
    const TalentRow* row = nullptr;
    if (totem >= 1 && totem <= static_cast<Int>(kSesshouLabels.size())) {
      const std::size_t i = static_cast<std::size_t>(totem - 1);
      row = builtIn ? resolved.sesshou[i] : (table ? table->findBy(kSesshouLabels[i]) : nullptr);
    }
    // The chosen row is read at the skill level, not at the totem level.
    s.sesshousakuradmgpercent = valueAt(row, s.eskilllv);
  }
}

}  // namespace

// Returns the state's own pointer for the matched character, which may itself be null; a character
// not in kBlocks also gives null.
const TalentTable* currentTalents(const MyHomePageState& s) {
  for (const Block& block : kBlocks)
    if (s.currentcharacter == block.character) return s.*block.table;
  return nullptr;
}

// Only the block whose name equals currentcharacter is read. With no match nothing is written, and
// every talent field keeps its value from an earlier pass.
void talentPercents(MyHomePageState& s) {
  for (std::size_t b = 0; b < kBlocks.size(); ++b) {
    if (s.currentcharacter == kBlocks[b].character) {
      readBlock(s, b);
      return;
    }
  }
}

}  // namespace qm::steps
