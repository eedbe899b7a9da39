// Every row of every game table against a checksum computed once from the tables as
// written (and, for the talents, from the supplied talent data): a wrong cell anywhere,
// a missing key or two swapped cells fail the row. The checksum of a row is the sum of
// (position + 1) * (value in hundredths) over its keys in order.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "state/state.h"
#include "state/tables.h"
#include "state/weapons.h"

namespace qm {
namespace {

// Returned for an absent row or key; no expected sum below equals -1, so a miss can never match an
// expected sum.
constexpr std::int64_t kMissing = -1;

// Weights each value by its 1-based position in keys and adds it in hundredths, so the sum changes
// if a value is wrong, missing, or swapped with an unequal neighbour. For a row starting 128,
// 137.6 the first two terms are 1 * 12800 + 2 * 13760 = 40320. Row is any type whose find(key)
// returns a pointer to a number, or null on a miss.
template <class Row, class Keys>
std::int64_t checksum(const Row* row, const Keys& keys) {
  if (!row) return kMissing;
  std::int64_t sum = 0;
  std::int64_t position = 0;
  for (const auto& key : keys) {
    const auto* value = row->find(key);
    if (!value) return kMissing;
    // llround absorbs binary error in the product: 137.6 * 100 may come out just below 13760 and
    // still counts as 13760. The pre-increment gives the first key weight 1.
    sum += ++position * std::llround(static_cast<double>(*value) * 100.0);
  }
  return sum;
}

// Same sum for talent rows, whose entries are TalentNumber and carry their number in value; the
// whole flag plays no part in this sum.
template <class Row, class Keys>
std::int64_t talentChecksum(const Row* row, const Keys& keys) {
  if (!row) return kMissing;
  std::int64_t sum = 0;
  std::int64_t position = 0;
  for (const auto& key : keys) {
    const auto* number = row->find(key);
    if (!number) return kMissing;
    sum += ++position * std::llround(number->value * 100.0);
  }
  return sum;
}

// Key lists in the order each checksum walks them. Only these keys are summed, so a row is judged
// on these keys alone.
const std::initializer_list<Int> kCharacterLevels{1, 10, 20, 30, 40, 50, 60, 70, 80, 90};
const std::initializer_list<Int> kArtifactLevels{1, 4, 8, 12, 16, 20};
const std::initializer_list<Int> kTalentLevels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const std::initializer_list<Int> kPartySizes{1, 2, 3, 4};
// Nineteen weapon levels, 1 and then every fifth level up to 90, weighted 1 through 19.
const std::initializer_list<Int> kWeaponLevels{1,  5,  10, 15, 20, 25, 30, 35, 40, 45,
                                               50, 55, 60, 65, 70, 75, 80, 85, 90};
// The order here fixes each element's weight, so it must stay the order the expected resistance
// sums were computed in.
const std::initializer_list<std::string> kElements{"physical", "pyro",  "hydro", "dendro",
                                                   "electro",  "anemo", "cryo",  "geo"};

// Covers every level from 1 to 90 rather than a sample. Each value is weighted by its level, which
// equals its position because the levels are contiguous, so level 2 counts twice and level 90
// ninety times.
std::int64_t reactionLevelsChecksum() {
  std::int64_t sum = 0;
  for (Int level = 1; level <= 90; ++level) {
    const Real* value = tables::reactionlevelmap().find(level);
    if (!value) return kMissing;
    sum += level * std::llround(*value * 100.0);
  }
  return sum;
}

// One expected row: the table's name, the key looked up in it (a character name, a rarity digit,
// or empty for tables that are a single row), and the row's checksum.
struct Row {
  const char* table;
  const char* key;
  std::int64_t sum;
};

// Yae's base DEF at level 60 is ours (369, see the table), the one cell not given.
TEST(TableChecksums, CharacterRows) {
  const Row rows[] = {
      {"levelatkmap", "ganyu", 1183900},  {"levelatkmap", "yoimiya", 1149600},
      {"levelatkmap", "ayaka", 1191200},  {"levelatkmap", "raiden", 1192700},
      {"levelatkmap", "hutao", 375300},   {"levelatkmap", "eula", 1210400},
      {"levelatkmap", "itto", 802400},    {"levelatkmap", "xiao", 1235100},
      {"levelatkmap", "zhongli", 888700}, {"levelatkmap", "yae", 1202200},
      {"levelatkmap", "ayato", 1057500},  {"lvldefmap", "ganyu", 2244800},
      {"lvldefmap", "yoimiya", 2173600},  {"lvldefmap", "ayaka", 2772500},
      {"lvldefmap", "raiden", 2789900},   {"lvldefmap", "hutao", 3097400},
      {"lvldefmap", "eula", 2654500},     {"lvldefmap", "itto", 3391900},
      {"lvldefmap", "xiao", 2826000},     {"lvldefmap", "zhongli", 2609500},
      {"lvldefmap", "yae", 2011700},      {"lvldefmap", "ayato", 2718100},
      {"lvlhpmap", "ganyu", 34904400},    {"lvlhpmap", "yoimiya", 35942900},
      {"lvlhpmap", "ayaka", 45470200},    {"lvlhpmap", "raiden", 45642500},
      {"lvlhpmap", "hutao", 54996100},    {"lvlhpmap", "eula", 46769200},
      {"lvlhpmap", "itto", 45470200},     {"lvlhpmap", "xiao", 45036300},
      {"lvlhpmap", "zhongli", 51964500},  {"lvlhpmap", "yae", 36679000},
      {"lvlhpmap", "ayato", 48500600},    {"baseCDmap", "ganyu", 373880},
      {"baseCDmap", "ayaka", 373880},     {"baseCDmap", "hutao", 373880},
      {"baseCDmap", "eula", 373880},      {"baseCDmap", "ayato", 373880},
      {"baseERmap", "raiden", 632400},    {"baseCRmap", "yoimiya", 76940},
      {"baseCRmap", "itto", 76940},       {"baseCRmap", "xiao", 76940},
      {"baseCRmap", "yae", 76940},        {"levelGeoDMGpercentmap", "zhongli", 74160},
  };
  // A table name that matches none of the branches leaves got at kMissing, so a misspelt name
  // fails instead of passing silently.
  for (const Row& r : rows) {
    const std::string table = r.table;
    std::int64_t got = kMissing;
    // Character rows are summed at ten levels, 1 and every tenth level up to 90, weighted 1
    // through 10.
    if (table == "levelatkmap") got = checksum(tables::levelatkmap().find(r.key), kCharacterLevels);
    if (table == "lvldefmap") got = checksum(tables::lvldefmap().find(r.key), kCharacterLevels);
    if (table == "lvlhpmap") got = checksum(tables::lvlhpmap().find(r.key), kCharacterLevels);
    if (table == "baseCDmap") got = checksum(tables::baseCDmap().find(r.key), kCharacterLevels);
    if (table == "baseERmap") got = checksum(tables::baseERmap().find(r.key), kCharacterLevels);
    if (table == "baseCRmap") got = checksum(tables::baseCRmap().find(r.key), kCharacterLevels);
    if (table == "levelGeoDMGpercentmap")
      got = checksum(tables::levelGeoDMGpercentmap().find(r.key), kCharacterLevels);
    EXPECT_EQ(got, r.sum) << r.table << " " << r.key;
  }
  // Row checks alone cannot see extra entries, so the sizes of the sparse tables are pinned to the
  // rows listed above: baseCDmap, baseERmap and baseCRmap hold 5 + 1 + 4 = 10, and
  // levelGeoDMGpercentmap holds 1.
  EXPECT_EQ(tables::baseCDmap().size() + tables::baseERmap().size() + tables::baseCRmap().size(), 10u);
  EXPECT_EQ(tables::levelGeoDMGpercentmap().size(), 1u);
  // The reaction table is checked as one sum over all its levels rather than through the Row list.
  EXPECT_EQ(reactionLevelsChecksum(), 133440600);
}

TEST(TableChecksums, ArtifactMainStatRows) {
  // Rows with equal checksums, such as the rarity-4 entries at 59030, are still looked up and
  // summed one by one, so each table is checked on its own.
  const Row rows[] = {
      {"flowerhpmap", "4", 6054300},        {"flowerhpmap", "5", 7214100},
      {"plumeatkmap", "4", 393700},         {"plumeatkmap", "5", 469200},
      {"sandshppercentmap", "4", 59030},    {"sandsatkpercentmap", "4", 59030},
      {"goblethppercentmap", "4", 59030},   {"gobletatkpercentmap", "4", 59030},
      {"gobletelementmap", "4", 59030},     {"circlethppercentmap", "4", 59030},
      {"circletatkpercentmap", "4", 59030}, {"sandshppercentmap", "5", 70350},
      {"sandsatkpercentmap", "5", 70350},   {"goblethppercentmap", "5", 70350},
      {"gobletatkpercentmap", "5", 70350},  {"gobletelementmap", "5", 70350},
      {"circlethppercentmap", "5", 70350},  {"circletatkpercentmap", "5", 70350},
      {"sandsdefpercentmap", "4", 73770},   {"gobletdefpercentmap", "4", 73770},
      {"gobletphysicalmap", "4", 73770},    {"circletdefpercentmap", "4", 73770},
      {"sandsdefpercentmap", "5", 88000},   {"gobletdefpercentmap", "5", 88000},
      {"gobletphysicalmap", "5", 88000},    {"circletdefpercentmap", "5", 88000},
      {"sandserpercentmap", "4", 65610},    {"sandserpercentmap", "5", 78200},
      {"sandsemmap", "4", 235900},          {"gobletemmap", "4", 235900},
      {"circletemmap", "4", 235900},        {"sandsemmap", "5", 281800},
      {"gobletemmap", "5", 281800},         {"circletemmap", "5", 281800},
      {"circletcrmap", "4", 39370},         {"circletcrmap", "5", 46900},
      {"circletcdmap", "4", 78680},         {"circletcdmap", "5", 93850},
  };
  for (const Row& r : rows) {
    const std::string table = r.table;
    // The key is a single rarity digit, and only its first character is read, so "4" becomes 4.
    const Int rarity = r.key[0] - '0';
    std::int64_t got = kMissing;
// Each expansion is a complete if statement ending in its own semicolon, so the staircase below is
// a run of independent ifs, and the EXPECT_EQ after #undef runs once per row after all of them.
#define QM_ROW(name) \
  if (table == #name) got = checksum(tables::name().find(rarity), kArtifactLevels);
    QM_ROW(flowerhpmap)
        QM_ROW(plumeatkmap) QM_ROW(sandsemmap) QM_ROW(gobletemmap) QM_ROW(circletemmap)
            QM_ROW(sandshppercentmap) QM_ROW(sandsatkpercentmap) QM_ROW(sandsdefpercentmap)
                QM_ROW(sandserpercentmap) QM_ROW(goblethppercentmap) QM_ROW(gobletatkpercentmap)
                    QM_ROW(gobletdefpercentmap) QM_ROW(gobletphysicalmap) QM_ROW(gobletelementmap)
                        QM_ROW(circlethppercentmap) QM_ROW(circletatkpercentmap) QM_ROW(circletdefpercentmap)
                            QM_ROW(circletcrmap) QM_ROW(circletcdmap)
#undef QM_ROW
                                EXPECT_EQ(got, r.sum)
        << r.table << " " << r.key;
  }
}

// Resistances in the order physical, pyro, hydro, dendro, electro, anemo, cryo, geo.
TEST(TableChecksums, EnemyResistanceRows) {
  // One sum per enemy type, in type order starting at 1, so type 1 is checked against sums[0]. A
  // negative sum means at least one resistance in that row is negative.
  const std::int64_t sums[] = {
      36000,  42000,  33000,  1321700, 233800, 332700, 431600, 530500, 629400, 728300,  827200,  38000,
      44000,  48000,  52000,  60000,   68000,  88000,  40000,  134000, 154000, 44000,   64000,   33000,
      393000, 41000,  53000,  70000,   36000,  530500, 629400, 827200, 410000, 440000,  50000,   80000,
      36000,  146000, 56000,  61000,   36000,  36000,  629400, 50000,  42000,  58000,   70000,   54000,
      728300, 332700, 233800, 333200,  36000,  38000,  38000,  40000,  40000,  42000,   -138000, 33000,
      33000,  45000,  629400, 827200,  332700, 338200, 321700, 310700, 338200, 305200,  305200,  310700,
      321700, 42000,  233800, 332700,  431600, 530500, 629400, 728300, 827200, 530500,  44000,   48000,
      52000,  530500, 90000,  54000,   72000,  48000,  90000,  38000,  72000,  57000,   90000,   57500,
      15000,  -93000, 25000,  -155000, 56000,  64000,  48000,  36000,  756000, -180000, 87000,   41000,
      43000,  45000,  44000,  52000,   42000,
  };
  // Equal sizes, together with a successful find for every type from 1 to N, mean the table's keys
  // are exactly 1 to N, with none skipped and none extra.
  ASSERT_EQ(tables::enemyresmap().size(), std::size(sums));
  for (Int type = 1; type <= static_cast<Int>(std::size(sums)); ++type)
    EXPECT_EQ(checksum(tables::enemyresmap().find(type), kElements), sums[type - 1]) << "enemy type " << type;
}

TEST(TableChecksums, TeamBuffRows) {
  // These tables are single rows keyed directly by talent level, so the whole table is passed as
  // the row and the key field is left empty.
  const Row rows[] = {
      {"raideneburstbonusmap", "", 3480}, {"bennetqatkmap", "", 1248100},   {"kujoeatkmap", "", 957465},
      {"goroudefmap", "", 4595100},       {"shenheequillmap", "", 1017561}, {"shenheqresmap", "", 163500},
      {"yunjinqmap", "", 716760},         {"monaqmap", "", 687000},         {"yunjinpartymap", "", 8100},
  };
  for (const Row& r : rows) {
    const std::string table = r.table;
    std::int64_t got = kMissing;
#define QM_ROW(name) \
  if (table == #name) got = checksum(&tables::name(), kTalentLevels);
    QM_ROW(raideneburstbonusmap)
    QM_ROW(bennetqatkmap) QM_ROW(kujoeatkmap) QM_ROW(goroudefmap) QM_ROW(shenheequillmap)
        QM_ROW(shenheqresmap) QM_ROW(yunjinqmap) QM_ROW(monaqmap)
#undef QM_ROW
            if (table == "yunjinpartymap") got = checksum(&tables::yunjinpartymap(), kPartySizes);
    EXPECT_EQ(got, r.sum) << r.table;
  }
}

// Each weapon as applied to the page: its base-ATK table and its one sub-stat table.
TEST(TableChecksums, WeaponRows) {
  struct WeaponRow {
    const char* key;
    const char* subTable;
    std::int64_t atkSum;
    std::int64_t subSum;
  };
  // Weapons with the same sums, such as amos and wolf, are still applied and checked one at a
  // time.
  const WeaponRow rows[] = {
      {"amos", "weaponatkpercentmap", 7546200, 694170},
      {"skywardharp", "weaponCRmap", 8339700, 308590},
      {"prototypecrescent", "weaponatkpercentmap", 6416800, 578340},
      {"thunderingpulse", "weaponCDmap", 7546200, 925400},
      {"kagura", "weaponCDmap", 7546200, 925400},
      {"rust", "weaponatkpercentmap", 6416800, 578340},
      {"mistsplitterreforged", "weaponCDmap", 8339700, 616990},
      {"jadecutter", "weaponCRmap", 6754700, 616990},
      {"skywardblade", "weaponERpercentmap", 7546200, 771250},
      {"amenomakageuchi", "weaponatkpercentmap", 5754500, 771250},
      {"blackclifflongsword", "weaponCDmap", 7081400, 514190},
      {"theblacksword", "weaponCRmap", 6416800, 385730},
      {"engulfinglightning", "weaponERpercentmap", 7546200, 771250},
      {"catch", "weaponERpercentmap", 6416800, 642810},
      {"skywardspine", "weaponERpercentmap", 8339700, 514190},
      {"favoniuslance", "weaponERpercentmap", 7081400, 428470},
      {"homa", "weaponCDmap", 7546200, 925400},
      {"primordialjadewingedspear", "weaponCRmap", 8339700, 308590},
      {"deathmatch", "weaponCRmap", 5754500, 514190},
      {"dragonsbane", "weaponEMmap", 5754500, 3085900},
      {"dragonspine", "weaponPhysicalDMGpercentmap", 5754500, 964950},
      {"crescentpike", "weaponPhysicalDMGpercentmap", 7081400, 482520},
      {"brokenpines", "weaponPhysicalDMGpercentmap", 9136100, 289260},
      {"redhorn", "weaponCDmap", 6754700, 1233970},
      {"wolf", "weaponatkpercentmap", 7546200, 694170},
      {"sealord", "weaponatkpercentmap", 5754500, 771250},
      {"hamayumi", "weaponatkpercentmap", 5754500, 771250},
      {"serpent", "weaponCRmap", 6416800, 385730},
      {"widsith", "weaponCDmap", 6416800, 771250},
      {"polarstar", "weaponCRmap", 7546200, 462820},
      {"haran", "weaponCRmap", 7546200, 462820},
      {"lostprayer", "weaponCRmap", 7546200, 462820},
      {"blacktassel", "weaponHPpercentmap", 4563800, 656520},
      {"whitetassel", "weaponCRmap", 5132200, 327790},
      {"snowtomb", "weaponPhysicalDMGpercentmap", 7081400, 482520},
      {"vortex", "weaponatkpercentmap", 7546200, 694170},
      {"unforged", "weaponatkpercentmap", 7546200, 694170},
      {"memoryofdust", "weaponatkpercentmap", 7546200, 694170},
      {"skywardpride", "weaponERpercentmap", 8339700, 514190},
      {"skywardatlas", "weaponatkpercentmap", 8339700, 462820},
  };
  for (const WeaponRow& r : rows) {
    // A fresh state for each weapon keeps tables filled by an earlier weaponstatcontrol call from
    // leaking into the next row's sums.
    MyHomePageState s;
    // weaponstatcontrol fills this state's weapon tables for the named key, and the sums below
    // read them back from the state.
    weaponstatcontrol(s, r.key);
    const std::string sub = r.subTable;
    std::int64_t got = kMissing;
    // Only the named sub-stat table is summed. An unrecognised name leaves got at kMissing and
    // fails the row.
    if (sub == "weaponatkpercentmap") got = checksum(&s.weaponatkpercentmap, kWeaponLevels);
    if (sub == "weaponCRmap") got = checksum(&s.weaponCRmap, kWeaponLevels);
    if (sub == "weaponCDmap") got = checksum(&s.weaponCDmap, kWeaponLevels);
    if (sub == "weaponERpercentmap") got = checksum(&s.weaponERpercentmap, kWeaponLevels);
    if (sub == "weaponEMmap") got = checksum(&s.weaponEMmap, kWeaponLevels);
    if (sub == "weaponPhysicalDMGpercentmap") got = checksum(&s.weaponPhysicalDMGpercentmap, kWeaponLevels);
    if (sub == "weaponHPpercentmap") got = checksum(&s.weaponHPpercentmap, kWeaponLevels);
    // The base-ATK table is checked for every weapon, over the nineteen weapon levels.
    EXPECT_EQ(checksum(&s.weaponatkmap, kWeaponLevels), r.atkSum) << r.key;
    EXPECT_EQ(got, r.subSum) << r.key;
  }
}

TEST(TableChecksums, TalentRows) {
  struct TalentRowSum {
    const char* character;
    const char* label;
    std::int64_t sum;
  };
  // One row for each character and label across the eleven characters counted below, in the same
  // order as their labels.
  const TalentRowSum rows[] = {
      {"yoimiya", "1hitDMG", 780784},
      {"yoimiya", "2hitDMG", 1497907},
      {"yoimiya", "3hitDMG", 1947273},
      {"yoimiya", "4hitDMG", 1016937},
      {"yoimiya", "5hitDMG", 2319149},
      {"yoimiya", "AimShootDMG", 1076457},
      {"yoimiya", "ChargedAimShootDMG", 2763650},
      {"yoimiya", "PlungeDMG", 1394751},
      {"yoimiya", "LPlungeDMG", 2788905},
      {"yoimiya", "HPlungeDMG", 3483494},
      {"yoimiya", "KindlingArrowDMG", 365515},
      {"yoimiya", "Teika Fire Dance Bonus", 1954717},
      {"yoimiya", "Ryukin Saxifrage DMG", 2834970},
      {"yoimiya", "Aurous Blaze DMG", 2719075},
      {"ganyu", "1hitDMG", 805385},
      {"ganyu", "2hitDMG", 903626},
      {"ganyu", "3hitDMG", 1154629},
      {"ganyu", "4hitDMG", 1154629},
      {"ganyu", "5hitDMG", 1224487},
      {"ganyu", "6hitDMG", 1462373},
      {"ganyu", "AimShootDMG", 1076457},
      {"ganyu", "ChargedAimShootDMG", 2763650},
      {"ganyu", "PlungeDMG", 1394751},
      {"ganyu", "LPlungeDMG", 2788905},
      {"ganyu", "HPlungeDMG", 3483494},
      {"ganyu", "Frostflake Arrow DMG", 2852800},
      {"ganyu", "Frostflake Arrow Bloom DMG", 4849760},
      {"ganyu", "Trail of the Qilin DMG", 2941950},
      {"ganyu", "Trail of the Qilin HP", 2674500},
      {"ganyu", "Celestial Shower DMG", 1566193},
      {"ayaka", "1hitDMG", 1122260},
      {"ayaka", "2hitDMG", 1194862},
      {"ayaka", "3hitDMG", 1536938},
      {"ayaka", "4hitDMG", 555846},
      {"ayaka", "5hitDMG", 1918816},
      {"ayaka", "ChargedAttackDMG", 1352971},
      {"ayaka", "PlungeDMG", 1569097},
      {"ayaka", "LPlungeDMG", 3137512},
      {"ayaka", "HPlungeDMG", 3918933},
      {"ayaka", "Kamisato Art: Hyouka DMG", 5331170},
      {"ayaka", "Kamisato Art: Soumetsu(Cutting) DMG", 2502897},
      {"ayaka", "Kamisato Art: Soumetsu(Bloom) DMG", 3754347},
      {"raiden", "1hitDMG", 1006210},
      {"raiden", "2hitDMG", 1008364},
      {"raiden", "3hitDMG", 1265937},
      {"raiden", "4hitDMG", 735555},
      {"raiden", "5hitDMG", 1661001},
      {"raiden", "ChargedAttackDMG", 2527518},
      {"raiden", "PlungeDMG", 1569097},
      {"raiden", "LPlungeDMG", 3137512},
      {"raiden", "HPlungeDMG", 3918933},
      {"raiden", "transcendence", 2612095},
      {"raiden", "transcendenceco", 936075},
      {"raiden", "transcendencebuff", 3480},
      {"raiden", "Secret Art: Musoushinsetsu Musounohitotachi DMG", 8932830},
      {"raiden", "Secret Art: Musoushinsetsu 1hitDMG", 980059},
      {"raiden", "Secret Art: Musoushinsetsu 2hitDMG", 962941},
      {"raiden", "Secret Art: Musoushinsetsu 3hitDMG", 1179063},
      {"raiden", "Secret Art: Musoushinsetsu 4hitDMG", 1355249},
      {"raiden", "Secret Art: Musoushinsetsu 5hitDMG", 1619864},
      {"raiden", "Secret Art: Musoushinsetsu ChargedAttackDMG", 2978476},
      {"raiden", "Secret Art: Musoushinsetsu PlungeDMG", 1569097},
      {"raiden", "Secret Art: Musoushinsetsu LPlungeDMG", 3137512},
      {"raiden", "Secret Art: Musoushinsetsu HPlungeDMG", 3918933},
      {"raiden", "Resolve Bonus Init", 86653},
      {"raiden", "Resolve Bonus", 16167},
      {"raiden", "Musou Isshin Energy Restoration", 28350},
      {"hutao", "1hitDMG", 1027133},
      {"hutao", "2hitDMG", 1057065},
      {"hutao", "3hitDMG", 1337420},
      {"hutao", "4hitDMG", 1437992},
      {"hutao", "5hitDMG", 1500045},
      {"hutao", "6hitDMG", 1883072},
      {"hutao", "ChargedAttackDMG", 2978476},
      {"hutao", "PlungeDMG", 1433135},
      {"hutao", "LPlungeDMG", 2865634},
      {"hutao", "HPlungeDMG", 3579319},
      {"hutao", "paramita atk increase", 76469},
      {"hutao", "Blood Blossom DMG", 1426400},
      {"hutao", "Spirit Soother DMG", 6037652},
      {"hutao", "Spirit Soother Low HP DMG", 7547069},
      {"eula", "1hitDMG", 2277401},
      {"eula", "2hitDMG", 2374289},
      {"eula", "3hitDMG", 1441566},
      {"eula", "4hitDMG", 2858856},
      {"eula", "5hitDMG", 1823129},
      {"eula", "ChargedAttackSpinningDMG", 1746133},
      {"eula", "ChargedAttackFinalDMG", 3157204},
      {"eula", "PlungeDMG", 1893009},
      {"eula", "LPlungeDMG", 3785242},
      {"eula", "HPlungeDMG", 4727973},
      {"eula", "Icetide Vortex Press DMG", 3262890},
      {"eula", "Icetide Vortex Hold DMG", 5473810},
      {"eula", "Icewhirl Brand DMG", 2139600},
      {"eula", "Icetide RES Decrease", 283500},
      {"eula", "Glacial Illumination DMG", 5473810},
      {"eula", "Lightfall Sword Base DMG", 9315601},
      {"eula", "Lightfall Sword Per Stack DMG", 1903271},
      {"itto", "1hitDMG", 2010880},
      {"itto", "2hitDMG", 1938211},
      {"itto", "3hitDMG", 2325832},
      {"itto", "4hitDMG", 2975149},
      {"itto", "Arataki Kesagiri Combo Slash DMG", 2313637},
      {"itto", "Arataki Kesagiri Final Slash DMG", 4845515},
      {"itto", "Saichimonji Slash DMG", 2296167},
      {"itto", "PlungeDMG", 2008442},
      {"itto", "LPlungeDMG", 4016041},
      {"itto", "HPlungeDMG", 5016234},
      {"itto", "Masatsu Zetsugi:Akaushi Burst DMG", 6846720},
      {"itto", "Royal Descent:Behold, Itto the Evil DEF2ATK", 1283760},
      {"xiao", "1hitDMG", 603407},
      {"xiao", "2hitDMG", 1247293},
      {"xiao", "3hitDMG", 1501767},
      {"xiao", "4hitDMG", 825095},
      {"xiao", "5hitDMG", 1567307},
      {"xiao", "6hitDMG", 2099385},
      {"xiao", "ChargedAttackDMG", 2652649},
      {"xiao", "PlungeDMG", 2008442},
      {"xiao", "LPlungeDMG", 4016041},
      {"xiao", "HPlungeDMG", 5016234},
      {"xiao", "Lemniscatic Wind Cycling DMG", 5634280},
      {"xiao", "Bane of All Evil DMG Bonus", 1163645},
      {"zhongli", "1hitDMG", 780910},
      {"zhongli", "2hitDMG", 790619},
      {"zhongli", "3hitDMG", 979062},
      {"zhongli", "4hitDMG", 1089782},
      {"zhongli", "5hitDMG", 272843},
      {"zhongli", "6hitDMG", 1383120},
      {"zhongli", "ChargedAttackDMG", 2817827},
      {"zhongli", "PlungeDMG", 1569097},
      {"zhongli", "LPlungeDMG", 3137512},
      {"zhongli", "HPlungeDMG", 3918933},
      {"zhongli", "Stone Stele Press DMG", 356600},
      {"zhongli", "Stone Stele Hold DMG", 1783000},
      {"zhongli", "Resonance DMG", 713200},
      {"zhongli", "Shield Base Absorption", 34201700},
      {"zhongli", "Additional Shield Absorption", 285280},
      {"zhongli", "Planet Befall DMG", 11019402},
      {"yae", "1hitDMG", 883888},
      {"yae", "2hitDMG", 858494},
      {"yae", "3hitDMG", 1267908},
      {"yae", "ChargedAttackDMG", 3184765},
      {"yae", "PlungeDMG", 1394751},
      {"yae", "LPlungeDMG", 2788905},
      {"yae", "HPlungeDMG", 3483494},
      {"yae", "Sesshou Sakura LV1 DMG", 1352233},
      {"yae", "Sesshou Sakura LV2 DMG", 1690290},
      {"yae", "Sesshou Sakura LV3 DMG", 2112855},
      {"yae", "Sesshou Sakura LV4 DMG", 2641079},
      {"yae", "Tenko Kenshin DMG", 5794750},
      {"yae", "Tenko Thunderbolt DMG", 7439929},
      {"ayato", "1hitDMG", 1103497},
      {"ayato", "2hitDMG", 1157400},
      {"ayato", "3hitDMG", 1438526},
      {"ayato", "4hitDMG", 722756},
      {"ayato", "5hitDMG", 1855565},
      {"ayato", "ChargedAttackDMG", 3179053},
      {"ayato", "PlungeDMG", 1569097},
      {"ayato", "LPlungeDMG", 3137512},
      {"ayato", "HPlungeDMG", 3918933},
      {"ayato", "Shunsuiken 1hit DMG", 1298091},
      {"ayato", "Shunsuiken 2hit DMG", 1445840},
      {"ayato", "Shunsuiken 3hit DMG", 1593589},
      {"ayato", "Namisen DMG Bonus", 13774},
      {"ayato", "Water Illusion DMG", 2490626},
      {"ayato", "Bloomwater Blade DMG", 1481141},
      {"ayato", "Suiyuu NormalATK DMG Bonus", 223500},
  };
  // Counts every label the talent tables hold. Equal counts, together with every row's lookup
  // succeeding, mean each stored label has exactly one checksum row here.
  std::size_t labels = 0;
  for (const char* character :
       {"yoimiya", "ganyu", "ayaka", "raiden", "hutao", "eula", "itto", "xiao", "zhongli", "yae", "ayato"})
    labels += tables::talents(character).size();
  EXPECT_EQ(labels, std::size(rows));
  for (const TalentRowSum& r : rows)
    EXPECT_EQ(talentChecksum(tables::talents(r.character).find(r.label), kTalentLevels), r.sum)
        << r.character << " " << r.label;
}

}  // namespace
}  // namespace qm
