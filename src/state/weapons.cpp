// The weapons the calculator knows and what applying one does to the record: base ATK
// and one sub-stat by weapon level, and the passive switches of the weapons that have them.

#include "state/weapons.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

namespace qm {
namespace {

using S = MyHomePageState;

// Every curve and every filled weapon table has one value per entry of kLevels; a std::array of
// this size rejects a curve with too many values at compile time.
constexpr std::size_t kLevelCount = 19;
// The level keys the weapon tables are written under: 1, then every five levels up to 90. fill
// pairs kLevels[i] with curve value i, so a level between two keys, such as 42, has no entry in a
// filled table.
constexpr std::array<Int, kLevelCount> kLevels = {1,  5,  10, 15, 20, 25, 30, 35, 40, 45,
                                                  50, 55, 60, 65, 70, 75, 80, 85, 90};

using IntCurve = std::array<Int, kLevelCount>;
using RealCurve = std::array<Real, kLevelCount>;

namespace curves {
// Many weapons share a curve, so each is written once and named by its values at levels 1
// and 90. The values are kept as they are, uneven steps included: nothing here is computed.
// clang-format off
// Level:                         1    5   10   15   20   25   30   35   40   45   50   55   60   65   70   75   80   85   90
constexpr IntCurve atk38_354 = { 38,  48,  61,  73,  86, 105, 129, 140, 151, 182, 193, 223, 234, 264, 274, 304, 314, 344, 354};
// Entry i of a curve is the value at kLevels[i]: atk39_401 at level 40 (index 8) reads 169, and at
// level 90 (index 18) it reads 401.
constexpr IntCurve atk39_401 = { 39,  50,  65,  79,  94, 127, 141, 155, 169, 202, 216, 249, 263, 296, 309, 342, 355, 388, 401};
constexpr IntCurve atk41_454 = { 41,  54,  69,  84,  99, 140, 155, 169, 184, 224, 238, 278, 293, 333, 347, 387, 401, 440, 454};
constexpr IntCurve atk42_510 = { 42,  56,  74,  91, 109, 152, 170, 187, 205, 248, 266, 309, 327, 370, 388, 431, 449, 492, 510};
constexpr IntCurve atk44_542 = { 44,  58,  76,  93, 110, 158, 176, 193, 210, 258, 275, 324, 341, 390, 408, 457, 475, 524, 542};
constexpr IntCurve atk44_565 = { 44,  59,  79,  99, 119, 165, 185, 205, 226, 273, 293, 340, 361, 408, 429, 476, 497, 544, 565};
constexpr IntCurve atk46_608 = { 46,  62,  82, 102, 122, 173, 194, 214, 235, 287, 308, 361, 382, 435, 457, 510, 532, 586, 608};
constexpr IntCurve atk48_674 = { 48,  65,  87, 110, 133, 188, 212, 236, 261, 316, 341, 398, 423, 480, 506, 563, 590, 648, 674};
constexpr IntCurve atk49_741 = { 49,  68,  93, 119, 145, 203, 230, 258, 286, 346, 374, 435, 464, 525, 555, 617, 648, 709, 741};

// Level:                              1     5    10    15    20    25    30    35    40    45    50    55    60    65    70    75    80    85    90
constexpr RealCurve sub4_5_20_7  = { 4.5,  5.2,  6.1,  7.0,  8.0,  8.9,  9.8, 10.7, 11.6, 12.5, 13.4, 14.3, 15.2, 16.1, 17.0, 17.9, 18.9, 19.8, 20.7};
// A real curve reaches the record only through pct(), which names the table it fills; sub4_8_22_1
// at level 20 (index 4) reads 8.5.
constexpr RealCurve sub4_8_22_1  = { 4.8,  5.6,  6.5,  7.5,  8.5,  9.5, 10.4, 11.4, 12.4, 13.3, 14.3, 15.3, 16.2, 17.2, 18.2, 19.1, 20.1, 21.1, 22.1};
constexpr RealCurve sub5_1_23_4  = { 5.1,  5.9,  7.0,  8.0,  9.0, 10.0, 11.1, 12.1, 13.1, 14.2, 15.2, 16.2, 17.3, 18.3, 19.3, 20.3, 21.4, 22.4, 23.4};
constexpr RealCurve sub6_0_27_6  = { 6.0,  7.0,  8.2,  9.4, 10.6, 11.8, 13.0, 14.2, 15.5, 16.7, 17.9, 19.1, 20.3, 21.5, 22.7, 23.9, 25.1, 26.4, 27.6};
constexpr RealCurve sub6_7_30_6  = { 6.7,  7.7,  9.1, 10.4, 11.8, 13.1, 14.5, 15.8, 17.2, 18.5, 19.9, 21.2, 22.6, 23.9, 25.2, 26.6, 27.9, 29.3, 30.6};
constexpr RealCurve sub7_2_33_1  = { 7.2,  8.4,  9.8, 11.3, 12.7, 14.2, 15.6, 17.1, 18.5, 20.0, 21.4, 22.9, 24.4, 25.8, 27.3, 28.7, 30.2, 31.6, 33.1};
constexpr RealCurve sub7_5_34_5  = { 7.5,  8.7, 10.2, 11.7, 13.3, 14.8, 16.3, 17.8, 19.3, 20.8, 22.4, 23.9, 25.4, 26.9, 28.4, 29.9, 31.5, 33.0, 34.5};
constexpr RealCurve sub8_0_36_8  = { 8.0,  9.3, 10.9, 12.5, 14.1, 15.8, 17.4, 19.0, 20.6, 22.2, 23.8, 25.4, 27.1, 28.7, 30.3, 31.9, 33.5, 35.1, 36.8};
constexpr RealCurve sub9_0_41_3  = { 9.0, 10.5, 12.3, 14.1, 15.9, 17.7, 19.5, 21.4, 23.2, 25.0, 26.8, 28.6, 30.4, 32.3, 34.1, 35.9, 37.7, 39.5, 41.3};
constexpr RealCurve sub9_6_44_1  = { 9.6, 11.2, 13.1, 15.0, 17.0, 18.9, 20.8, 22.8, 24.7, 26.7, 28.6, 30.5, 32.5, 34.4, 36.3, 38.3, 40.2, 42.2, 44.1};
constexpr RealCurve sub10_0_45_9 = {10.0, 11.6, 13.6, 15.7, 17.7, 19.7, 21.7, 23.7, 25.8, 27.8, 29.8, 31.8, 33.8, 35.9, 37.9, 39.9, 41.9, 43.9, 45.9};
constexpr RealCurve sub10_2_46_9 = {10.2, 11.9, 13.9, 16.0, 18.0, 20.1, 22.2, 24.2, 26.3, 28.4, 30.4, 32.5, 34.6, 36.6, 38.7, 40.7, 42.8, 44.9, 46.9};
constexpr RealCurve sub10_8_49_6 = {10.8, 12.5, 14.7, 16.9, 19.1, 21.3, 23.4, 25.6, 27.8, 30.0, 32.2, 34.4, 36.5, 38.7, 40.9, 43.1, 45.3, 47.4, 49.6};
constexpr RealCurve sub12_0_55_1 = {12.0, 13.9, 16.4, 18.8, 21.2, 23.6, 26.1, 28.5, 30.9, 33.3, 35.7, 38.2, 40.6, 43.0, 45.4, 47.9, 50.3, 52.7, 55.1};
constexpr RealCurve sub14_4_66_2 = {14.4, 16.7, 19.6, 22.5, 25.4, 28.4, 31.3, 34.2, 37.1, 40.0, 42.9, 45.8, 48.7, 51.6, 54.5, 57.4, 60.3, 63.2, 66.2};
constexpr RealCurve sub15_0_69_0 = {15.0, 17.4, 20.5, 23.5, 26.5, 29.6, 32.6, 35.6, 38.7, 41.7, 44.7, 47.8, 50.8, 53.8, 56.8, 59.9, 62.9, 65.9, 69.0};
constexpr RealCurve sub19_2_88_2 = {19.2, 22.3, 26.2, 30.0, 33.9, 37.8, 41.7, 45.6, 49.4, 53.3, 57.2, 61.1, 65.0, 68.8, 72.7, 76.6, 80.4, 84.3, 88.2};

// Elemental Mastery, in whole points.
constexpr IntCurve em48_221 = { 48,  56,  65,  75,  85,  95, 104, 114, 124, 133, 143, 153, 162, 172, 182, 191, 201, 211, 221};
// clang-format on
}  // namespace curves

// A weapon has exactly one sub-stat: a percentage in one of the real tables, or Elemental
// Mastery, the one sub-stat in whole points.
struct SubStat {
  // The RealByInt member of the record that receives the percent curve; null for a mastery
  // sub-stat.
  RealByInt S::*table = nullptr;
  // Set together with table by pct(); the pointee is a namespace-scope constexpr curve, so the
  // pointer stays valid for the whole run.
  const RealCurve* percent = nullptr;
  // Set only by em(); weaponstatcontrol tests this pointer first to choose its branch.
  const IntCurve* mastery = nullptr;
};

// kWeapons is constexpr, so the curve whose address is stored here must have static storage, as
// every curve in namespace curves does.
constexpr SubStat pct(RealByInt S::*table, const RealCurve& curve) {
  return {table, &curve, nullptr};
}
// No table member is named: weaponstatcontrol writes a mastery curve into weaponEMmap, the weapon
// table whose values are whole numbers.
constexpr SubStat em(const IntCurve& curve) {
  return {nullptr, nullptr, &curve};
}

// One row per weapon key; ATK curves are shared, so several weapons, amos and homa among them,
// point at atk46_608.
struct Weapon {
  std::string_view key;
  const IntCurve* atk;
  // Exactly one of its two curve pointers is set, by pct() or by em().
  SubStat sub;
};

using namespace curves;

// clang-format off
constexpr Weapon kWeapons[] = {
    {"amos",                      &atk46_608, pct(&S::weaponatkpercentmap,         sub10_8_49_6)},
    {"skywardharp",               &atk48_674, pct(&S::weaponCRmap,                 sub4_8_22_1)},
    {"prototypecrescent",         &atk42_510, pct(&S::weaponatkpercentmap,         sub9_0_41_3)},
    {"thunderingpulse",           &atk46_608, pct(&S::weaponCDmap,                 sub14_4_66_2)},
    {"kagura",                    &atk46_608, pct(&S::weaponCDmap,                 sub14_4_66_2)},
    {"rust",                      &atk42_510, pct(&S::weaponatkpercentmap,         sub9_0_41_3)},
    {"mistsplitterreforged",      &atk48_674, pct(&S::weaponCDmap,                 sub9_6_44_1)},
    {"jadecutter",                &atk44_542, pct(&S::weaponCRmap,                 sub9_6_44_1)},
    {"skywardblade",              &atk46_608, pct(&S::weaponERpercentmap,          sub12_0_55_1)},
    {"amenomakageuchi",           &atk41_454, pct(&S::weaponatkpercentmap,         sub12_0_55_1)},
    {"blackclifflongsword",       &atk44_565, pct(&S::weaponCDmap,                 sub8_0_36_8)},
    {"theblacksword",             &atk42_510, pct(&S::weaponCRmap,                 sub6_0_27_6)},
    {"engulfinglightning",        &atk46_608, pct(&S::weaponERpercentmap,          sub12_0_55_1)},
    {"catch",                     &atk42_510, pct(&S::weaponERpercentmap,          sub10_0_45_9)},
    {"skywardspine",              &atk48_674, pct(&S::weaponERpercentmap,          sub8_0_36_8)},
    {"favoniuslance",             &atk44_565, pct(&S::weaponERpercentmap,          sub6_7_30_6)},
    {"homa",                      &atk46_608, pct(&S::weaponCDmap,                 sub14_4_66_2)},
    {"primordialjadewingedspear", &atk48_674, pct(&S::weaponCRmap,                 sub4_8_22_1)},
    {"deathmatch",                &atk41_454, pct(&S::weaponCRmap,                 sub8_0_36_8)},
    {"dragonsbane",               &atk41_454, em(em48_221)},
    {"dragonspine",               &atk41_454, pct(&S::weaponPhysicalDMGpercentmap, sub15_0_69_0)},
    {"crescentpike",              &atk44_565, pct(&S::weaponPhysicalDMGpercentmap, sub7_5_34_5)},
    {"brokenpines",               &atk49_741, pct(&S::weaponPhysicalDMGpercentmap, sub4_5_20_7)},
    {"redhorn",                   &atk44_542, pct(&S::weaponCDmap,                 sub19_2_88_2)},
    {"wolf",                      &atk46_608, pct(&S::weaponatkpercentmap,         sub10_8_49_6)},
    {"sealord",                   &atk41_454, pct(&S::weaponatkpercentmap,         sub12_0_55_1)},
    {"hamayumi",                  &atk41_454, pct(&S::weaponatkpercentmap,         sub12_0_55_1)},
    {"serpent",                   &atk42_510, pct(&S::weaponCRmap,                 sub6_0_27_6)},
    {"widsith",                   &atk42_510, pct(&S::weaponCDmap,                 sub12_0_55_1)},
    {"polarstar",                 &atk46_608, pct(&S::weaponCRmap,                 sub7_2_33_1)},
    {"haran",                     &atk46_608, pct(&S::weaponCRmap,                 sub7_2_33_1)},
    {"lostprayer",                &atk46_608, pct(&S::weaponCRmap,                 sub7_2_33_1)},
    {"blacktassel",               &atk38_354, pct(&S::weaponHPpercentmap,          sub10_2_46_9)},
    {"whitetassel",               &atk39_401, pct(&S::weaponCRmap,                 sub5_1_23_4)},
    {"snowtomb",                  &atk44_565, pct(&S::weaponPhysicalDMGpercentmap, sub7_5_34_5)},
    {"vortex",                    &atk46_608, pct(&S::weaponatkpercentmap,         sub10_8_49_6)},
    {"unforged",                  &atk46_608, pct(&S::weaponatkpercentmap,         sub10_8_49_6)},
    {"memoryofdust",              &atk46_608, pct(&S::weaponatkpercentmap,         sub10_8_49_6)},
    {"skywardpride",              &atk48_674, pct(&S::weaponERpercentmap,          sub8_0_36_8)},
    {"skywardatlas",              &atk48_674, pct(&S::weaponatkpercentmap,         sub7_2_33_1)},
};
// clang-format on

// What applying a weapon does to one passive switch.
enum class Rule {
  kOnForItsWeapon,  // on when its weapon is applied, off when any other key is
  kOffAlways,       // a situation the user picks on the weapon tile; every application starts it off
  kOffForOthers,    // off when another key is applied; applying its own weapon keeps the user's choice
};

// A weapon may own several rows (amos has two), each switching its own flag by its own rule;
// applying a weapon with no row here changes no flag of its own.
struct Passive {
  // Compared with the applied key row by row, so the rows of one weapon need not be adjacent.
  std::string_view weapon;
  bool S::*flag;
  Rule rule;
};

// clang-format off
constexpr Passive kPassives[] = {
    {"amos",                      &S::amosOn,               Rule::kOnForItsWeapon},
    {"amos",                      &S::amos2On,              Rule::kOnForItsWeapon},
    {"skywardharp",               &S::skywardharpOn,        Rule::kOnForItsWeapon},
    {"prototypecrescent",         &S::prototypecrescentOn,  Rule::kOnForItsWeapon},
    {"rust",                      &S::rustOn,               Rule::kOnForItsWeapon},
    {"jadecutter",                &S::jadecutterOn,         Rule::kOnForItsWeapon},
    {"thunderingpulse",           &S::thunderingpulseOn,    Rule::kOnForItsWeapon},
    {"thunderingpulse",           &S::thundersealOn,        Rule::kOnForItsWeapon},
    {"mistsplitterreforged",      &S::mistsplitterOn,       Rule::kOnForItsWeapon},
    {"mistsplitterreforged",      &S::mistsplitteremblemOn, Rule::kOnForItsWeapon},
    {"skywardblade",              &S::skywardbladeOn,       Rule::kOnForItsWeapon},
    {"skywardblade",              &S::skywardblade2On,      Rule::kOnForItsWeapon},
    {"amenomakageuchi",           &S::amenomaOn,            Rule::kOnForItsWeapon},
    {"blackclifflongsword",       &S::blackcliffOn,         Rule::kOnForItsWeapon},
    {"theblacksword",             &S::blackswordOn,         Rule::kOnForItsWeapon},
    {"engulfinglightning",        &S::engulfingOn,          Rule::kOnForItsWeapon},
    {"engulfinglightning",        &S::engulfing2On,         Rule::kOnForItsWeapon},
    {"skywardspine",              &S::skywardspineOn,       Rule::kOnForItsWeapon},
    {"skywardspine",              &S::skywardspine2On,      Rule::kOnForItsWeapon},
    {"primordialjadewingedspear", &S::jadespearOn,          Rule::kOnForItsWeapon},
    {"primordialjadewingedspear", &S::jadespear2On,         Rule::kOffAlways},
    {"deathmatch",                &S::deathmatchOn,         Rule::kOnForItsWeapon},
    {"deathmatch",                &S::deathmatch2On,        Rule::kOffAlways},
    {"dragonsbane",               &S::dragonsbaneOn,        Rule::kOnForItsWeapon},
    {"brokenpines",               &S::brokenpinesOn,        Rule::kOnForItsWeapon},
    {"wolf",                      &S::wolf2On,              Rule::kOffForOthers},
};

// Character key to the weapon key defaultWeapon gives; several characters may share one, as hutao
// and zhongli both get homa.
constexpr std::pair<std::string_view, std::string_view> kDefaultWeapons[] = {
    {"ganyu",   "amos"},
    {"ayaka",   "mistsplitterreforged"},
    {"yoimiya", "thunderingpulse"},
    {"raiden",  "engulfinglightning"},
    {"hutao",   "homa"},
    {"eula",    "brokenpines"},
    {"itto",    "redhorn"},
    {"xiao",    "primordialjadewingedspear"},
    {"zhongli", "homa"},
    {"yae",     "kagura"},
    {"ayato",   "haran"},
};
// clang-format on

// Refills a table in level order, so a lookup at a low level ends early. clear() keeps the
// storage, so applying weapon after weapon does not allocate again.
template <class V>
void fill(KeyMap<Int, V>& table, const std::array<V, kLevelCount>& values) {
  // After clear() every set finds no matching key and appends, so entries come out in kLevels
  // order and each level appears once.
  table.clear();
  // Both arrays have kLevelCount elements, so index i is in range for each.
  for (std::size_t i = 0; i < kLevelCount; ++i) table.set(kLevels[i], values[i]);
}

// Value-initialised, so all nineteen entries are zero; filled under every level key, it makes a
// lookup at any key in kLevels give 0 instead of a miss.
constexpr IntCurve kNoAtk = {};

}  // namespace

// The order matters: the key is stored, every weapon table and stat is reset, the matching row
// refills only the tables it uses, then the passive flags are set. Without the reset, moving from
// skywardharp (weaponCRmap) to amos (weaponatkpercentmap) would leave the harp's crit values in
// weaponCRmap.
void weaponstatcontrol(MyHomePageState& s, std::string_view key) {
  // Stored even when the key matches no weapon row.
  s.weapon = key;

  // The calculation pass reads base ATK at the current level without a fallback, so a key
  // that is no weapon still gets a full table of zeros rather than an empty one.
  fill(s.weaponatkmap, kNoAtk);
  // Every sub-stat table is emptied here; the matching row refills exactly one of them, so after
  // an application at most one holds entries.
  s.weaponatkpercentmap.clear();
  s.weapondefpercentmap.clear();
  s.weaponERpercentmap.clear();
  s.weaponPhysicalDMGpercentmap.clear();
  s.weaponPyroDMGpercentmap.clear();
  s.weaponHydroDMGpercentmap.clear();
  s.weaponCryoDMGpercentmap.clear();
  s.weaponElectroDMGpercentmap.clear();
  s.weaponAnemoDMGpercentmap.clear();
  s.weaponGeoDMGpercentmap.clear();
  s.weaponHPpercentmap.clear();
  s.weaponEMmap.clear();
  s.weaponCRmap.clear();
  s.weaponCDmap.clear();

  // The pass writes a per-level stat only where the new weapon's table has an entry; zeroing
  // them here keeps the previous weapon's numbers from lingering.
  s.weaponHPpercent = 0.0;
  s.weaponHPpercentstat = 0.0;
  s.weaponatkpercent = 0.0;
  s.weaponatkpercentstat = 0.0;
  s.weapondefpercent = 0.0;
  s.weapondefpercentstat = 0.0;
  s.weaponERpercent = 0.0;
  s.weaponCR = 0.0;
  s.weaponCD = 0.0;
  s.weaponPhysicalDMGpercent = 0.0;
  s.weaponPyroDMGpercent = 0.0;
  s.weaponHydroDMGpercent = 0.0;
  s.weaponCryoDMGpercent = 0.0;
  s.weaponElectroDMGpercent = 0.0;
  s.weaponAnemoDMGpercent = 0.0;
  s.weaponGeoDMGpercent = 0.0;
  // Zeroed like the reals above; it pairs with weaponEMmap, which only the dragonsbane row fills.
  s.weaponEM = 0;

  // A linear scan by exact, case-sensitive key; a key with no row leaves the record as reset
  // above, with zero ATK at every level.
  for (const Weapon& w : kWeapons) {
    if (w.key != key) continue;
    // Replaces the zeros laid down above; the clear() inside fill drops them first, so no zero
    // entry is left behind.
    fill(s.weaponatkmap, *w.atk);
    // pct rows leave mastery null and em rows leave table null, so each branch dereferences only
    // pointers its row set. Example: dragonsbane fills weaponEMmap, whose level-90 entry is 221;
    // amos fills weaponatkpercentmap, whose level-90 entry is 49.6.
    if (w.sub.mastery)
      fill(s.weaponEMmap, *w.sub.mastery);
    else
      fill(s.*w.sub.table, *w.sub.percent);
    break;  // keys are distinct
  }

  // Runs over every row on every application, unknown keys included, so flags belonging to other
  // weapons are switched too.
  for (const Passive& p : kPassives) {
    const bool applied = p.weapon == key;
    switch (p.rule) {
      case Rule::kOnForItsWeapon:
        // Example: applying deathmatch sets deathmatchOn true and, through its kOffAlways row,
        // deathmatch2On false; applying amos afterwards sets deathmatchOn false again.
        s.*p.flag = applied;
        break;
      case Rule::kOffAlways:
        s.*p.flag = false;
        break;
      case Rule::kOffForOthers:
        // Applying wolf leaves wolf2On as the user set it, while any other key clears it; applying
        // wolf right after another weapon therefore finds it false.
        if (!applied) s.*p.flag = false;
        break;
    }
  }
}

// A linear scan of kDefaultWeapons; the returned view points at a string literal, so it stays
// valid after the call.
std::string_view defaultWeapon(std::string_view character) {
  for (const auto& [who, weapon] : kDefaultWeapons)
    if (who == character) return weapon;
  // An unlisted character gets an empty view; no weapon or passive row has an empty key, so
  // weaponstatcontrol given it would match no row and switch every passive flag off.
  return {};
}

}  // namespace qm
