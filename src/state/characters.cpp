// The eleven playable characters: identity, pictures, base stats by level, the
// stats their ascensions raise, and the base damage of transformative reactions.

#include <concepts>
#include <cstddef>
#include <iterator>

#include "state/tables.h"

namespace qm::tables {
namespace {

constexpr Int kLevelKeys[] = {1, 10, 20, 30, 40, 50, 60, 70, 80, 90};

// One value per level key, in key order. The parameter types are pinned so that a
// missing cell, or a whole number typed into a percentage table, fails to compile.
template <std::same_as<int>... V>
IntByInt intRow(V... values) {
  static_assert(sizeof...(V) == std::size(kLevelKeys), "one value per level key");
  const Int cells[] = {values...};
  IntByInt row;
  for (std::size_t i = 0; i < std::size(kLevelKeys); ++i) row.set(kLevelKeys[i], cells[i]);
  return row;
}

template <std::same_as<Real>... V>
RealByInt realRow(V... values) {
  static_assert(sizeof...(V) == std::size(kLevelKeys), "one value per level key");
  const Real cells[] = {values...};
  RealByInt row;
  for (std::size_t i = 0; i < std::size(kLevelKeys); ++i) row.set(kLevelKeys[i], cells[i]);
  return row;
}

}  // namespace

// clang-format off
const CharacterInfoTable& characterinfo() {
  static const CharacterInfoTable table{
      // key, then {iconimage, splashimage, element, wtype, color (theme id), en, energy}
      {"ganyu",   {"images/ganyu.png",   "images/2021010519290354247.png",              "cryo",    "bow",      0,  "Ganyu",          40}},
      {"yoimiya", {"images/yoimiya.png", "images/yoimiyalarge.png",                     "pyro",    "bow",      1,  "Yoimiya",        60}},
      {"ayaka",   {"images/ayaka.png",   "images/ayakalarge.png",                       "cryo",    "sword",    2,  "Kamisato Ayaka", 80}},
      {"raiden",  {"images/raiden.png",  "images/Character_Raiden_Shogun_Portrait.png", "electro", "polearm",  3,  "Raiden Shogun",  90}},
      {"eula",    {"images/eula.png",    "images/2021051011361876265.png",              "cryo",    "claymore", 5,  "Eula",           80}},
      {"hutao",   {"images/hutao.png",   "images/2021022415001674243.png",              "pyro",    "polearm",  4,  "Hu Tao",         60}},
      {"itto",    {"images/itto.png",    "images/Arataki-Itto-Splash-Art.png",          "geo",     "claymore", 6,  "Arataki Itto",   70}},
      {"xiao",    {"images/xiao.png",    "images/2021012215472837805.png",              "anemo",   "polearm",  7,  "Xiao",           70}},
      {"zhongli", {"images/zhongli.png", "images/2020112310525611957.png",              "geo",     "polearm",  8,  "Zhongli",        40}},
      {"yae",     {"images/yaemiko.png", "images/yaemiko_splash.png",                   "electro", "catalyst", 9,  "Yae Miko",       90}},
      {"ayato",   {"images/ayato.png",   "images/ayato_gacha_splash.png",               "hydro",   "sword",    10, "Kamisato Ayato", 80}},
  };
  return table;
}

const TextByInt& characterindex() {
  static const TextByInt table{
      {0,  "ganyu"},
      {1,  "yoimiya"},
      {2,  "ayaka"},
      {3,  "raiden"},
      {4,  "hutao"},
      {5,  "eula"},
      {6,  "itto"},
      {7,  "xiao"},
      {8,  "zhongli"},
      {9,  "yae"},
      {10, "ayato"},
  };
  return table;
}

const TextByText& elementimage() {
  static const TextByText table{
      {"cryo",    "images/2020060220525531988.png"},
      {"pyro",    "images/2020031618522830538.png"},
      {"electro", "images/2020082817414588799.png"},
      {"geo",     "images/2020030519415152701.png"},
      {"anemo",   "images/2020022017252827007.png"},
      {"hydro",   "images/2020032418103378010.png"},
  };
  return table;
}

// Base ATK, DEF and HP. Key 10 repeats key 1 and key 30 usually repeats key 20, so a
// level between two ascensions reads the lower value. The odd cells are kept as the
// game data has them: yoimiya's ATK at 10, ayaka's ATK at 70, ganyu's DEF and HP at 30.
const IntLevelsByText& levelatkmap() {
  static const IntLevelsByText table{
      //                  1     10    20    30    40    50    60    70    80    90
      {"ganyu",   intRow( 26,   26,   68,   68,   135,  173,  217,  256,  295,  335)},
      {"yoimiya", intRow( 25,   65,   65,   65,   130,  167,  209,  247,  285,  323)},
      {"ayaka",   intRow( 27,   27,   69,   69,   138,  177,  222,  238,  302,  342)},
      {"raiden",  intRow( 26,   26,   68,   68,   136,  174,  219,  258,  298,  337)},
      {"hutao",   intRow( 8,    8,    21,   21,   43,   55,   69,   81,   94,   106)},
      {"eula",    intRow( 27,   27,   69,   69,   138,  177,  222,  262,  302,  342)},
      {"itto",    intRow( 18,   18,   46,   46,   91,   117,  147,  174,  200,  227)},
      {"xiao",    intRow( 27,   27,   71,   71,   140,  181,  227,  267,  308,  349)},
      {"zhongli", intRow( 20,   20,   51,   51,   101,  130,  163,  192,  222,  251)},
      {"yae",     intRow( 26,   26,   69,   69,   137,  176,  220,  260,  300,  340)},
      {"ayato",   intRow( 23,   23,   60,   60,   120,  155,  194,  229,  264,  299)},
  };
  return table;
}

// yae at 60 is her level curve just before the level-60 ascension, rounded, which is
// how every other key of these tables is formed.
const IntLevelsByText& lvldefmap() {
  static const IntLevelsByText table{
      //                  1     10    20    30    40    50    60    70    80    90
      {"ganyu",   intRow( 49,   49,   127,  169,  253,  326,  409,  482,  556,  630)},
      {"yoimiya", intRow( 48,   48,   124,  124,  247,  318,  399,  470,  542,  615)},
      {"ayaka",   intRow( 61,   61,   158,  158,  315,  405,  509,  600,  692,  784)},
      {"raiden",  intRow( 61,   61,   159,  159,  317,  408,  512,  604,  696,  789)},
      {"hutao",   intRow( 68,   68,   177,  177,  352,  453,  568,  670,  773,  876)},
      {"eula",    intRow( 58,   58,   152,  152,  302,  388,  487,  574,  662,  751)},
      {"itto",    intRow( 75,   75,   194,  194,  386,  496,  622,  734,  846,  959)},
      {"xiao",    intRow( 62,   62,   161,  161,  321,  413,  519,  612,  705,  799)},
      {"zhongli", intRow( 57,   57,   149,  149,  297,  382,  479,  564,  651,  738)},
      {"yae",     intRow( 44,   44,   115,  115,  229,  294,  369,  435,  502,  569)},
      {"ayato",   intRow( 60,   60,   155,  155,  309,  397,  499,  588,  678,  769)},
  };
  return table;
}

const IntLevelsByText& lvlhpmap() {
  static const IntLevelsByText table{
      //                  1      10     20     30     40     50     60     70     80     90
      {"ganyu",   intRow( 763,   763,   1978,  2632,  3939,  5066,  6355,  7495,  8643,  9797)},
      {"yoimiya", intRow( 791,   791,   2053,  2053,  4086,  5256,  6593,  7777,  8968,  10164)},
      {"ayaka",   intRow( 1001,  1001,  2597,  2597,  5170,  6649,  8341,  9838,  11345, 12858)},
      {"raiden",  intRow( 1005,  1005,  2606,  2606,  5189,  6675,  8373,  9875,  11388, 12907)},
      {"hutao",   intRow( 1211,  1211,  3141,  3141,  6253,  8042,  10089, 11899, 13721, 15552)},
      {"eula",    intRow( 1030,  1030,  2671,  2671,  5317,  6839,  8579,  10119, 11669, 13226)},
      {"itto",    intRow( 1001,  1001,  2597,  2597,  5170,  6649,  8341,  9838,  11345, 12858)},
      {"xiao",    intRow( 991,   991,   2572,  2572,  5120,  6586,  8262,  9744,  11236, 12736)},
      {"zhongli", intRow( 1144,  1144,  2967,  2967,  5908,  7599,  9533,  11243, 12965, 14695)},
      {"yae",     intRow( 807,   807,   2095,  2095,  4170,  5364,  6729,  7936,  9151,  10372)},
      {"ayato",   intRow( 1068,  1068,  2770,  2770,  5514,  7092,  8897,  10494, 12101, 13715)},
  };
  return table;
}

// The ascension-stat tables hold only the characters whose ascension raises that stat;
// the others keep the plain base value, which the calculation supplies.
const RealLevelsByText& baseCDmap() {
  static const RealLevelsByText table{
      //                  1      10     20     30     40     50     60     70     80     90
      {"ganyu",   realRow(50.0,  50.0,  50.0,  50.0,  50.0,  59.6,  69.2,  69.2,  78.8,  88.4)},
      {"ayaka",   realRow(50.0,  50.0,  50.0,  50.0,  50.0,  59.6,  69.2,  69.2,  78.8,  88.4)},
      {"hutao",   realRow(50.0,  50.0,  50.0,  50.0,  50.0,  59.6,  69.2,  69.2,  78.8,  88.4)},
      {"eula",    realRow(50.0,  50.0,  50.0,  50.0,  50.0,  59.6,  69.2,  69.2,  78.8,  88.4)},
      {"ayato",   realRow(50.0,  50.0,  50.0,  50.0,  50.0,  59.6,  69.2,  69.2,  78.8,  88.4)},
  };
  return table;
}

const RealLevelsByText& baseERmap() {
  static const RealLevelsByText table{
      //                  1      10     20     30     40     50     60     70     80     90
      {"raiden",  realRow(100.0, 100.0, 100.0, 100.0, 100.0, 108.0, 116.0, 116.0, 124.0, 132.0)},
  };
  return table;
}

const RealLevelsByText& baseCRmap() {
  static const RealLevelsByText table{
      //                  1      10     20     30     40     50     60     70     80     90
      {"yoimiya", realRow(5.0,   5.0,   5.0,   5.0,   5.0,   9.8,   14.6,  14.6,  19.4,  24.2)},
      {"itto",    realRow(5.0,   5.0,   5.0,   5.0,   5.0,   9.8,   14.6,  14.6,  19.4,  24.2)},
      {"xiao",    realRow(5.0,   5.0,   5.0,   5.0,   5.0,   9.8,   14.6,  14.6,  19.4,  24.2)},
      {"yae",     realRow(5.0,   5.0,   5.0,   5.0,   5.0,   9.8,   14.6,  14.6,  19.4,  24.2)},
  };
  return table;
}

// No character's ascension raises Physical, Pyro, Hydro, Cryo, Electro or Anemo DMG,
// so those six bonuses share this one empty table and read 0.0.
const RealByInt& emptyLevelDMGpercentmap() {
  static const RealByInt table;
  return table;
}

const RealLevelsByText& levelGeoDMGpercentmap() {
  static const RealLevelsByText table{
      //                  1      10     20     30     40     50     60     70     80     90
      {"zhongli", realRow(0.0,   0.0,   0.0,   0.0,   0.0,   7.2,   14.4,  14.4,  21.6,  28.8)},
  };
  return table;
}

// Base damage of the transformative reactions, for every character level 1 to 90.
const RealByInt& reactionlevelmap() {
  static constexpr Real kByLevel[] = {
      8.0,   9.0,   9.0,   10.0,  11.0,  12.0,  12.0,  13.0,  16.0,  17.0,   //  1 to 10
      18.0,  20.0,  22.0,  23.0,  27.0,  29.0,  31.0,  34.0,  37.0,  40.0,   // 11 to 20
      42.0,  46.0,  48.0,  51.0,  53.0,  56.0,  59.0,  61.0,  64.0,  68.0,   // 21 to 30
      71.0,  75.0,  78.0,  81.0,  85.0,  88.0,  92.0,  96.0,  100.0, 104.0,  // 31 to 40
      108.0, 112.0, 117.0, 122.0, 128.0, 134.0, 141.0, 148.0, 155.0, 162.0,  // 41 to 50
      168.0, 175.0, 182.0, 189.0, 199.0, 208.0, 217.0, 226.0, 236.0, 246.0,  // 51 to 60
      257.0, 270.0, 283.0, 296.0, 312.0, 326.0, 340.0, 354.0, 368.0, 383.0,  // 61 to 70
      397.0, 412.0, 426.0, 439.0, 457.0, 473.0, 490.0, 506.0, 522.0, 538.0,  // 71 to 80
      555.0, 571.0, 588.0, 605.0, 627.0, 644.0, 663.0, 682.0, 703.0, 723.0,  // 81 to 90
  };
  // clang-format on
  static_assert(std::size(kByLevel) == 90, "one value per level 1 to 90");
  static const RealByInt table = [] {
    RealByInt byLevel;
    for (std::size_t i = 0; i < std::size(kByLevel); ++i) byLevel.set(static_cast<Int>(i + 1), kByLevel[i]);
    return byLevel;
  }();
  return table;
}

}  // namespace qm::tables
