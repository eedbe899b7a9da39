#pragma once
// The built-in game tables. Each is built once, on first use, and shared by every
// state record; nothing changes them afterwards. The weapon tables are not here:
// they belong to the record, which weaponstatcontrol fills (weapons.h).

#include <string_view>

#include "state/tabletypes.h"

namespace qm::tables {

// Characters (characters.cpp)
const CharacterInfoTable& characterinfo();
const TextByInt& characterindex();
const TextByText& elementimage();
const IntLevelsByText& levelatkmap();
const IntLevelsByText& lvldefmap();
const IntLevelsByText& lvlhpmap();
const RealLevelsByText& baseCDmap();
const RealLevelsByText& baseERmap();
const RealLevelsByText& baseCRmap();
const RealByInt& emptyLevelDMGpercentmap();  // the six element tables that hold no data
const RealLevelsByText& levelGeoDMGpercentmap();
const RealByInt& reactionlevelmap();

// Artifacts and pictures (artifacts.cpp)
const IntByInt& initialweaponatkmap();          // weaponatkmap as the record is constructed
const RealByInt& initialweaponatkpercentmap();  // the other weapon tables start empty
const IntByInt& initialweaponEMmap();
const TextByText& weaponimage();
const TextByText& artifactimage();
const IntLevelsByInt& flowerhpmap();
const IntLevelsByInt& plumeatkmap();
const IntLevelsByInt& sandsemmap();
const IntLevelsByInt& gobletemmap();
const IntLevelsByInt& circletemmap();
const RealLevelsByInt& sandshppercentmap();
const RealLevelsByInt& sandsatkpercentmap();
const RealLevelsByInt& sandsdefpercentmap();
const RealLevelsByInt& sandserpercentmap();
const RealLevelsByInt& goblethppercentmap();
const RealLevelsByInt& gobletatkpercentmap();
const RealLevelsByInt& gobletdefpercentmap();
const RealLevelsByInt& gobletphysicalmap();
const RealLevelsByInt& gobletelementmap();
const RealLevelsByInt& circlethppercentmap();
const RealLevelsByInt& circletatkpercentmap();
const RealLevelsByInt& circletdefpercentmap();
const RealLevelsByInt& circletcrmap();
const RealLevelsByInt& circletcdmap();

// Enemies (enemies.cpp)
const ResistanceTable& enemyresmap();

// Talents (talents.cpp): one table per character key; an unknown key gives an empty table.
const TalentTable& talents(std::string_view character);

// Team buffs (teambuffs.cpp)
const RealByInt& raideneburstbonusmap();
const RealByInt& bennetqatkmap();
const RealByInt& kujoeatkmap();
const IntByInt& goroudefmap();
const RealByInt& shenheequillmap();
const IntByInt& shenheqresmap();
const RealByInt& yunjinqmap();
const RealByInt& yunjinpartymap();
const IntByInt& monaqmap();

}  // namespace qm::tables
