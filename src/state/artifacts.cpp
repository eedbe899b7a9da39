// Artifact main stats, weapon and set pictures, and the weapon tables a fresh record starts with.

#include "state/tables.h"

namespace qm::tables {

namespace {

// Main-stat tables that share their numbers (HP %, ATK % and elemental DMG % grow alike, as do
// DEF % and Physical DMG %, and the three elemental mastery pieces) are written once here, and
// each accessor builds its own table from them.
// A 4-star piece stops growing at level 16, so its level 20 repeats level 16.

RealLevelsByInt hpAtkElementPercent() {
  // clang-format off
  return {
      {4, {{1,  8.1}, {4, 13.4}, {8, 20.6}, {12, 27.7}, {16, 34.8}, {20, 34.8}}},
      {5, {{1,  9.0}, {4, 14.9}, {8, 22.8}, {12, 30.8}, {16, 38.7}, {20, 46.6}}},
  };
  // clang-format on
}

// The one set of numbers behind every DEF % main stat (sands, goblet, circlet) and the Physical
// DMG % goblet. It is returned by value, so each accessor that starts from it keeps its own copy,
// and editing a row here changes all four stats at once. For example, a 5-star piece reads 48.4 at
// level 16 and 58.3 at level 20.
RealLevelsByInt defPhysicalPercent() {
  // clang-format off
  return {
      {4, {{1, 10.1}, {4, 16.8}, {8, 25.7}, {12, 34.6}, {16, 43.5}, {20, 43.5}}},
      {5, {{1, 11.2}, {4, 18.6}, {8, 28.6}, {12, 38.5}, {16, 48.4}, {20, 58.3}}},
  };
  // clang-format on
}

// Whole-number counterpart of the percentage helpers, hence IntLevelsByInt. Rarity is the outer
// key and piece level the inner one, so a 5-star piece at level 12 gives 123 and a 4-star one at
// level 20 gives 139.
IntLevelsByInt elementalMastery() {
  // clang-format off
  return {
      {4, {{1, 32}, {4, 54}, {8, 82}, {12, 111}, {16, 139}, {20, 139}}},
      {5, {{1, 36}, {4, 60}, {8, 91}, {12, 123}, {16, 155}, {20, 187}}},
  };
  // clang-format on
}

}  // namespace

// Until the first pass applies the character's default weapon, the record carries the
// numbers of the default weapon "amos".
const IntByInt& initialweaponatkmap() {
  // clang-format off
  static const IntByInt table = {
      { 1,  46}, { 5,  62}, {10,  82}, {15, 102}, {20, 122}, {25, 173}, {30, 194},
      {35, 214}, {40, 235}, {45, 287}, {50, 308}, {55, 361}, {60, 382}, {65, 435},
      {70, 457}, {75, 510}, {80, 532}, {85, 586}, {90, 608},
  };
  // clang-format on
  return table;
}

// The ATK % sub-stat of the same starting weapon, on the same level keys as initialweaponatkmap
// (1, then every 5 up to 90). For example, level 50 reads 32.2 and level 90 reads 49.6.
const RealByInt& initialweaponatkpercentmap() {
  // clang-format off
  static const RealByInt table = {
      { 1, 10.8}, { 5, 12.5}, {10, 14.7}, {15, 16.9}, {20, 19.1}, {25, 21.3}, {30, 23.4},
      {35, 25.6}, {40, 27.8}, {45, 30.0}, {50, 32.2}, {55, 34.4}, {60, 36.5}, {65, 38.7},
      {70, 40.9}, {75, 43.1}, {80, 45.3}, {85, 47.4}, {90, 49.6},
  };
  // clang-format on
  return table;
}

// "amos" has no elemental mastery sub-stat.
const IntByInt& initialweaponEMmap() {
  // Built with no entries, so no weapon level has an elemental mastery value in it.
  static const IntByInt table;
  // Returns a reference to a function-local static, built on the first call; the reference stays
  // valid for the rest of the program, as with every accessor in this file.
  return table;
}

// The five weapon-type keys picture the picker's "Custom" entry of each type.
const TextByText& weaponimage() {
  // clang-format off
  static const TextByText table = {
      {"amos",                      "images/weapon/Weapon_Amos.png"},
      {"skywardharp",               "images/weapon/Weapon_Skyward_Harp.png"},
      {"alleyhunter",               "images/weapon/Weapon_Alley_Hunter.png"},
      {"blackcliffwarbow",          "images/weapon/Weapon_Blackcliff_Warbow.png"},
      {"compoundbow",               "images/weapon/Weapon_Compound_Bow.png"},
      {"elegyfortheend",            "images/weapon/Weapon_Elegy_for_the_End.png"},
      {"favoniuswarbow",            "images/weapon/Weapon_Favonius_Warbow.png"},
      {"prototypecrescent",         "images/weapon/Weapon_Prototype_Crescent.png"},
      {"rust",                      "images/weapon/Weapon_Rust.png"},
      {"sacrificialbow",            "images/weapon/Weapon_Sacrificial_Bow.png"},
      {"thestringless",             "images/weapon/Weapon_The_Stringless.png"},
      {"theviridescenthunt",        "images/weapon/Weapon_The_Viridescent_Hunt.png"},
      {"windblumeode",              "images/weapon/Weapon_Windblume_Ode.png"},
      {"slingshot",                 "images/weapon/Weapon_Slingshot.png"},
      {"sharpshooteroath",          "images/weapon/Weapon_Sharpshooter_Oath.png"},
      {"recurvebow",                "images/weapon/Weapon_Recurve_Bow.png"},
      {"messenger",                 "images/weapon/Weapon_Messenger.png"},
      {"ebonybow",                  "images/weapon/Weapon_Ebony_Bow.png"},
      {"thunderingpulse",           "images/weapon/Weapon_Thundering_Pulse.png"},
      {"mistsplitterreforged",      "images/weapon/Weapon_Mistsplitter_Reforged.png"},
      {"skywardblade",              "images/weapon/Weapon_Skyward_Blade.png"},
      {"amenomakageuchi",           "images/weapon/Weapon_Amenoma_Kageuchi.png"},
      {"blackclifflongsword",       "images/weapon/Weapon_Blackcliff_Longsword.png"},
      {"theblacksword",             "images/weapon/Weapon_The_Black_Sword.png"},
      {"jadecutter",                "images/weapon/Weapon_Primordial_Jade_Cutter.png"},
      {"engulfinglightning",        "images/weapon/Weapon_Engulfing_Lightning.png"},
      {"skywardspine",              "images/weapon/Weapon_Skyward_Spine.png"},
      {"catch",                     "images/weapon/Weapon_The_Catch.png"},
      {"homa",                      "images/weapon/Weapon_Staff_of_Homa.png"},
      {"deathmatch",                "images/weapon/Weapon_Deathmatch.png"},
      {"primordialjadewingedspear", "images/weapon/Weapon_Primordial_Jade_Winged_Spear.png"},
      {"dragonsbane",               "images/weapon/Weapon_Dragons_Bane.png"},
      {"brokenpines",               "images/weapon/Weapon_Song_of_Broken_Pines.png"},
      {"redhorn",                   "images/weapon/ittobis.png"},
      {"wolf",                      "images/weapon/Weapon_Wolfs_Gravestone.png"},
      {"sealord",                   "images/weapon/Weapon_Luxurious_Sea-Lord.png"},
      {"serpent",                   "images/weapon/Weapon_Serpent_Spine.png"},
      {"snowtomb",                  "images/weapon/Weapon_Snow-Tombed_Starsilver.png"},
      {"unforged",                  "images/weapon/Weapon_The_Unforged.png"},
      {"skywardpride",              "images/weapon/Weapon_Skyward_Pride.png"},
      {"bow",                       "images/weapon/Icon_Bow.png"},
      {"sword",                     "images/weapon/Icon_Sword.png"},
      {"claymore",                  "images/weapon/Icon_Claymore.png"},
      {"polearm",                   "images/weapon/Icon_Polearm.png"},
      {"polarstar",                 "images/weapon/Weapon_Polar_Star.png"},
      {"hamayumi",                  "images/weapon/Weapon_Hamayumi.png"},
      {"blacktassel",               "images/weapon/Weapon_Black_Tassel.png"},
      {"favoniuslance",             "images/weapon/Weapon_Favonius_Lance.png"},
      {"vortex",                    "images/weapon/Weapon_Vortex_Vanquisher.png"},
      {"kagura",                    "images/weapon/yaebis.png"},
      {"whitetassel",               "images/weapon/Weapon_White_Tassel.png"},
      {"dragonspine",               "images/weapon/Weapon_Dragonspine_Spear.png"},
      {"crescentpike",              "images/weapon/Weapon_Crescent_Pike.png"},
      {"catalyst",                  "images/weapon/Icon_Catalyst.png"},
      {"memoryofdust",              "images/weapon/Weapon_Memory_of_Dust.png"},
      {"lostprayer",                "images/weapon/Weapon_Lost_Prayer_to_the_Sacred_Winds.png"},
      {"skywardatlas",              "images/weapon/Weapon_Skyward_Atlas.png"},
      {"widsith",                   "images/weapon/Weapon_The_Widsith.png"},
      {"haran",                     "images/weapon/ayatobis.png"},
  };
  // clang-format on
  return table;
}

// Also the list of artifact-set keys, in the order the set pickers offer them.
const TextByText& artifactimage() {
  // clang-format off
  static const TextByText table = {
      {"blizzard",            "images/Item_Snowswept_Memory.png"},
      {"troupe",              "images/Item_Troupes_Dawnlight.png"},
      {"royal",               "images/Item_Royal_Flora.png"},
      {"gladiator",           "images/Item_Gladiator_Nostalgia.png"},
      {"maiden",              "images/Item_Maiden's_Distant_Love.png"},
      {"thunderbird",         "images/Item_Thunderbird's_Mercy.png"},
      {"thundersoother",      "images/Item_Thundersoother's_Heart.png"},
      {"reminiscenceofshime", "images/Item_Reminiscence_of_Shime.png"},
      {"witch",               "images/Item_Witch's_Flower_of_Blaze.png"},
      {"tsuba",               "images/Item_Magnificent_Tsuba.png"},
      {"pale",                "images/Item_Stainless_Bloom.png"},
      {"husk",                "images/Item_Bloom_Times.png"},
      {"blood",               "images/Item_Bloodstained_Flower_of_Iron.png"},
      {"viridescent",         "images/Item_In_Remembrance_of_Viridescent_Fields.png"},
      {"archaic",             "images/Item_Flower_of_Creviced_Cliff.png"},
      {"tenacity",            "images/Item_Flower_of_Accolades.png"},
      {"bolide",              "images/Item_Summer_Night_Bloom.png"},
      {"echo",                "images/Item_Echoes_of_an_Offering.png"},
      {"vermillion",          "images/Item_Vermillion_Hereafter.png"},
      {"heartofdepth",        "images/Item_Gilded_Corsage.png"},
  };
  // clang-format on
  return table;
}

// Flower main stat, flat HP, with numbers of its own that no other table shares. Rarity, then
// level: a 5-star flower gives 3967 at level 16 and 4780 at level 20, while a 4-star one stays at
// 3571.
const IntLevelsByInt& flowerhpmap() {
  // clang-format off
  static const IntLevelsByInt table = {
      {4, {{1, 828}, {4, 1377}, {8, 2108}, {12, 2839}, {16, 3571}, {20, 3571}}},
      {5, {{1, 920}, {4, 1530}, {8, 2342}, {12, 3155}, {16, 3967}, {20, 4780}}},
  };
  // clang-format on
  return table;
}

// Plume main stat, flat ATK, laid out like the flower table. A 5-star plume gives 311 at level 20,
// a 4-star one 232.
const IntLevelsByInt& plumeatkmap() {
  // clang-format off
  static const IntLevelsByInt table = {
      {4, {{1, 54}, {4,  90}, {8, 137}, {12, 185}, {16, 232}, {20, 232}}},
      {5, {{1, 60}, {4, 100}, {8, 152}, {12, 205}, {16, 258}, {20, 311}}},
  };
  // clang-format on
  return table;
}

// Sands elemental mastery uses the shared table, so its numbers match the goblet and circlet
// versions.
const IntLevelsByInt& sandsemmap() {
  // Copies the helper's result once, on the first call; later calls return the same static without
  // rebuilding it.
  static const IntLevelsByInt table = elementalMastery();
  return table;
}

// Goblet elemental mastery, with the same numbers as the sands and circlet versions.
const IntLevelsByInt& gobletemmap() {
  static const IntLevelsByInt table = elementalMastery();
  return table;
}

// Circlet elemental mastery, again from the shared table.
const IntLevelsByInt& circletemmap() {
  static const IntLevelsByInt table = elementalMastery();
  return table;
}

// Sands HP %, built from the shared HP/ATK/elemental numbers. A 5-star piece reads 46.6 at level
// 20.
const RealLevelsByInt& sandshppercentmap() {
  static const RealLevelsByInt table = hpAtkElementPercent();
  return table;
}

// Sands ATK %, with the same numbers as sands HP %.
const RealLevelsByInt& sandsatkpercentmap() {
  static const RealLevelsByInt table = hpAtkElementPercent();
  return table;
}

// Sands DEF %, from the shared DEF/Physical numbers.
const RealLevelsByInt& sandsdefpercentmap() {
  static const RealLevelsByInt table = defPhysicalPercent();
  return table;
}

// Energy Recharge sands have numbers found in no other table, so they are written out here rather
// than built from a helper. A 5-star piece climbs from 10.0 at level 1 to 51.8 at level 20; a
// 4-star one stops at 38.7.
const RealLevelsByInt& sandserpercentmap() {
  // clang-format off
  static const RealLevelsByInt table = {
      {4, {{1,  9.0}, {4, 14.9}, {8, 22.8}, {12, 30.8}, {16, 38.7}, {20, 38.7}}},
      {5, {{1, 10.0}, {4, 16.6}, {8, 25.4}, {12, 34.2}, {16, 43.0}, {20, 51.8}}},
  };
  // clang-format on
  return table;
}

// Goblet HP %, from the shared HP/ATK/elemental numbers.
const RealLevelsByInt& goblethppercentmap() {
  static const RealLevelsByInt table = hpAtkElementPercent();
  return table;
}

// Goblet ATK %, with the same numbers as goblet HP %.
const RealLevelsByInt& gobletatkpercentmap() {
  static const RealLevelsByInt table = hpAtkElementPercent();
  return table;
}

// Goblet DEF %, from the shared DEF/Physical numbers.
const RealLevelsByInt& gobletdefpercentmap() {
  static const RealLevelsByInt table = defPhysicalPercent();
  return table;
}

// The Physical DMG % goblet draws on the DEF % numbers rather than the elemental ones. A 5-star
// piece at level 20 therefore reads 58.3, not 46.6.
const RealLevelsByInt& gobletphysicalmap() {
  static const RealLevelsByInt table = defPhysicalPercent();
  return table;
}

// One table serves all six elemental goblets.
const RealLevelsByInt& gobletelementmap() {
  // The elemental goblet has the same numbers as the HP % and ATK % goblets, so changing
  // hpAtkElementPercent moves all of them together.
  static const RealLevelsByInt table = hpAtkElementPercent();
  return table;
}

// Circlet HP %, from the shared HP/ATK/elemental numbers.
const RealLevelsByInt& circlethppercentmap() {
  static const RealLevelsByInt table = hpAtkElementPercent();
  return table;
}

// Circlet ATK %, with the same numbers as circlet HP %.
const RealLevelsByInt& circletatkpercentmap() {
  static const RealLevelsByInt table = hpAtkElementPercent();
  return table;
}

// Circlet DEF %, from the shared DEF/Physical numbers.
const RealLevelsByInt& circletdefpercentmap() {
  static const RealLevelsByInt table = defPhysicalPercent();
  return table;
}

// CRIT Rate circlet, with numbers of its own. A 5-star piece goes from 6.0 at level 1 to 31.1 at
// level 20; a 4-star one holds 23.2 from level 16 on.
const RealLevelsByInt& circletcrmap() {
  // clang-format off
  static const RealLevelsByInt table = {
      {4, {{1, 5.4}, {4, 9.0}, {8, 13.7}, {12, 18.5}, {16, 23.2}, {20, 23.2}}},
      {5, {{1, 6.0}, {4, 9.9}, {8, 15.2}, {12, 20.5}, {16, 25.8}, {20, 31.1}}},
  };
  // clang-format on
  return table;
}

// CRIT DMG circlet, with numbers of its own. A 5-star piece goes from 12.0 at level 1 to 62.2 at
// level 20; a 4-star one holds 46.4 from level 16 on.
const RealLevelsByInt& circletcdmap() {
  // clang-format off
  static const RealLevelsByInt table = {
      {4, {{1, 10.8}, {4, 17.9}, {8, 27.4}, {12, 36.9}, {16, 46.4}, {20, 46.4}}},
      {5, {{1, 12.0}, {4, 19.9}, {8, 30.5}, {12, 41.0}, {16, 51.6}, {20, 62.2}}},
  };
  // clang-format on
  return table;
}

}  // namespace qm::tables
