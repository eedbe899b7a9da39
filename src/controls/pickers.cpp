/*
 * Holds the fixed offer lists for the weapon picker (one per weapon type) and for the two artifact
 * set pickers, and lets a pick through only when its key is on the right list. The state overload
 * of weaponPickerOptions finds the current character's record and chooses a list by its wtype.
 * pickWeapon and pickSet check the key first and only then call weaponstatcontrol or
 * artifactstatcontrol and set dialoglabel, so a refused pick changes nothing. The lists are
 * constexpr arrays returned as spans, so callers get views into static storage rather than copies.
 */
#include "controls/pickers.h"

#include <algorithm>
#include <array>

#include "state/sets.h"
#include "state/weapons.h"

namespace qm {
namespace {

// clang-format off
constexpr std::array<PickerOption, 8> kBows{{
    {"Amos' Bow",          "amos"},
    {"Skyward Harp",       "skywardharp"},
    {"Thundering Pulse",   "thunderingpulse"},
    {"Prototype Crescent", "prototypecrescent"},
    {"Rust",               "rust"},
    {"Polar Star",         "polarstar"},
    {"Hamayumi",           "hamayumi"},
    {"Custom",             "bow"},
}};
// Each weapon list ends with "Custom", whose key is the weapon type string itself, so
// someWeaponPickerOffers("sword") is true through this entry.
constexpr std::array<PickerOption, 8> kSwords{{
    {"Mistsplitter Reforged",  "mistsplitterreforged"},
    {"Primordial Jade Cutter", "jadecutter"},
    {"Haran Geppaku Futsu",    "haran"},
    {"Skyward Blade",          "skywardblade"},
    {"Amenoma Kageuchi",       "amenomakageuchi"},
    {"Blackcliff Longsword",   "blackclifflongsword"},
    {"The Black Sword",        "theblacksword"},
    {"Custom",                 "sword"},
}};
constexpr std::array<PickerOption, 9> kClaymores{{
    {"Song of Broken Pines",   "brokenpines"},
    {"Redhorn Stonethresher",  "redhorn"},
    {"Wolf's Gravestone",      "wolf"},
    {"Luxurious Sea-Lord",     "sealord"},
    {"Serpent Spine",          "serpent"},
    {"Snow-Tombed Starsilver", "snowtomb"},
    {"The Unforged",           "unforged"},
    {"Skyward Pride",          "skywardpride"},
    {"Custom",                 "claymore"},
}};
constexpr std::array<PickerOption, 14> kPolearms{{
    {"Engulfing Lightning",          "engulfinglightning"},
    {"Skyward Spine",                "skywardspine"},
    {"The Catch",                    "catch"},
    {"Staff of Homa",                "homa"},
    {"Primordial Jade Winged-Spear", "primordialjadewingedspear"},
    {"Deathmatch",                   "deathmatch"},
    {"Dragon's Bane",                "dragonsbane"},
    {"Vortex Vanquisher",            "vortex"},
    {"Favonius Lance",               "favoniuslance"},
    {"Black Tassel",                 "blacktassel"},
    {"Dragon Spine",                 "dragonspine"},
    {"Crescent Pike",                "crescentpike"},
    {"White Tassel",                 "whitetassel"},
    {"Custom",                       "polearm"},
}};
constexpr std::array<PickerOption, 6> kCatalysts{{
    {"Kagura's Verity",                 "kagura"},
    {"Memory of Dust",                  "memoryofdust"},
    {"Skyward Atlas",                   "skywardatlas"},
    {"Lost Prayer to the Sacred Winds", "lostprayer"},
    {"The Widsith",                     "widsith"},
    {"Custom",                          "catalyst"},
}};
// Slots A and B share this one list; unlike the weapon lists it has no "Custom" entry.
constexpr std::array<PickerOption, 20> kSets{{
    {"Blizzard Strayer",          "blizzard"},
    {"Troupe's Dawnlight",        "troupe"},
    {"Noblesse Oblige",           "royal"},
    {"Gladiator's Finale",        "gladiator"},
    {"Maiden Beloved",            "maiden"},
    {"Thundering Fury",           "thunderbird"},
    {"Thundersoother",            "thundersoother"},
    {"Reminiscence of Shime",     "reminiscenceofshime"},
    {"Emblem of Severed Fate",    "tsuba"},
    {"Crimson Witch of Flames",   "witch"},
    {"Echoes of an Offering",     "echo"},
    {"Vermillion Hereafter",      "vermillion"},
    {"Pale Flame",                "pale"},
    {"Husk of Opulent Dreams",    "husk"},
    {"Bloodstained Chivalry",     "blood"},
    {"Viridescent Venerer",       "viridescent"},
    {"Archaic Petra",             "archaic"},
    {"Tenacity of the Millelith", "tenacity"},
    {"Retracing Bolide",          "bolide"},
    {"Heart of Depth",            "heartofdepth"},
}};
// clang-format on

bool offers(std::span<const PickerOption> options, std::string_view key) {
  // A linear scan with exact key comparison; an empty span gives false, so a type with no list
  // offers nothing.
  return std::any_of(options.begin(), options.end(), [&](const PickerOption& o) { return o.key == key; });
}

}  // namespace

// Matching is exact and case-sensitive; any other string, including an empty one, gives an empty
// span.
std::span<const PickerOption> weaponPickerOptions(std::string_view weaponType) {
  if (weaponType == "bow") return kBows;
  if (weaponType == "sword") return kSwords;
  if (weaponType == "claymore") return kClaymores;
  if (weaponType == "polearm") return kPolearms;
  if (weaponType == "catalyst") return kCatalysts;
  return {};
}

std::span<const PickerOption> weaponPickerOptions(const MyHomePageState& s) {
  // A null record yields an empty span, and then pickWeapon refuses every key.
  const CharacterRecord* record = s.characterinfo->find(s.currentcharacter);
  return record ? weaponPickerOptions(record->wtype) : std::span<const PickerOption>{};
}

// Searches all five lists, so a key counts if any weapon type offers it, whatever the current
// character is.
bool someWeaponPickerOffers(std::string_view key) {
  for (std::string_view type : {"bow", "sword", "claymore", "polearm", "catalyst"})
    if (offers(weaponPickerOptions(type), key)) return true;
  return false;
}

std::span<const PickerOption> setPickerOptions() {
  return kSets;
}

bool pickWeapon(MyHomePageState& s, std::string_view key) {
  // The check comes before weaponstatcontrol so that a key the current character cannot use leaves
  // both the weapon and dialoglabel untouched.
  if (!offers(weaponPickerOptions(s), key)) return false;
  weaponstatcontrol(s, key);
  s.dialoglabel = kPickedLabel;
  return true;
}

bool pickSet(MyHomePageState& s, std::string_view slot, std::string_view key) {
  // The slot must be exactly "A" or "B", and the key must be on kSets, the same list that
  // setPickerOptions returns.
  if ((slot != "A" && slot != "B") || !offers(kSets, key)) return false;
  artifactstatcontrol(s, slot, key);
  s.dialoglabel = kPickedLabel;
  return true;
}

}  // namespace qm
