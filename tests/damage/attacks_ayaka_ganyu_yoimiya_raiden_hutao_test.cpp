// The own attacks of ayaka, ganyu, yoimiya, raiden and hutao.
//
// The first tests run the block alone on a record whose totals, bonuses and talent
// percentages are set by hand. The golden builds at the end run the whole pass on a
// real build and check numbers worked out by hand from the game tables.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/fieldsnapshot.h"
#include "damage/hit.h"
#include "damage/pass.h"
#include "damage/steps.h"
#include "state/registry.h"
#include "state/sets.h"
#include "state/weapons.h"
#include "stems.h"

namespace qm {
namespace {

void expectRel(Real actual, Real expected) {
  EXPECT_NEAR(actual, expected, 1e-9 * std::abs(expected)) << "expected " << expected;
}

// ---------------------------------------------------------------------------------
// The block on its own.

// What the earlier steps would have left: round totals, one distinct bonus per field,
// resistance multiplier 0.9 everywhere but Physical (0.8), and level 90 against a
// level-90 enemy, so D = 190 / 380 = 0.5 (with 60 % of the defence ignored,
// 190 / (76 + 190) = 190 / 266).
MyHomePageState handSet(std::string_view character) {
  MyHomePageState s;
  s.currentcharacter = std::string(character);
  s.level = 90;
  s.enemylv = 90;
  s.enemydefdebuff = 0;
  s.allatk = 1000.0;
  s.allHP = 20000.0;
  s.allER = 100.0;
  s.allCR = 50.0;
  s.allCD = 100.0;
  s.burstCR = 0.0;
  s.bonusPhysicalDMGpercent = 10.0;
  s.bonusPyroDMGpercent = 30.0;
  s.bonusCryoDMGpercent = 40.0;
  s.bonusElectroDMGpercent = 20.0;
  s.bonusNormalATKDMGpercent = 5.0;
  s.bonusChargedATKDMGpercent = 6.0;
  s.bloomBonusChargedATKDMGpercent = 7.0;
  s.bonusPlungeATKDMGpercent = 8.0;
  s.bonusSkillDMGpercent = 9.0;
  s.bonusBurstDMGpercent = 11.0;
  s.bonusDMGpercent = 2.0;
  s.enemyPhysicalres = 0.8;
  s.enemyPyrores = s.enemyHydrores = s.enemyCryores = s.enemyElectrores = 0.9;
  s.enemyAnemores = s.enemyGeores = 0.9;

  s.hit1dmgpercent = 100.0;
  s.hit2dmgpercent = 200.0;
  s.hit3dmgpercent = 300.0;
  s.hit4dmgpercent = 400.0;
  s.hit5dmgpercent = 500.0;
  s.chargedattackdmgpercent = 150.0;
  s.plungedmgpercent = 60.0;
  s.lplungedmgpercent = 120.0;
  s.hplungedmgpercent = 160.0;
  s.hyoukadmgpercent = 300.0;
  s.soumetsucuttingdmgpercent = 100.0;
  s.soumetsubloomdmgpercent = 150.0;
  s.ganyucaimdmgpercent = 200.0;
  s.frostflakedmgpercent = 200.0;
  s.frostflakebloomdmgpercent = 300.0;
  s.trailoftheqilindmgpercent = 200.0;
  s.trailoftheqilinhppercent = 150.0;
  s.celestialshowerdmgpercent = 100.0;
  s.yoimiyacaimdmgpercent = 200.0;
  s.kindlingdmgpercent = 20.0;
  s.teikafiredancebonuspercent = 150.0;
  s.ryukinsaxifragedmgpercent = 200.0;
  s.aurousblazedmgpercent = 150.0;
  s.transcendencedmgpercent = 200.0;
  s.transcendencecodmgpercent = 70.0;
  s.musounohitotachidmgpercent = 600.0;
  s.musoushinsetsuhit1dmgpercent = 50.0;
  s.musoushinsetsuhit2dmgpercent = 60.0;
  s.musoushinsetsuhit3dmgpercent = 70.0;
  s.musoushinsetsuhit4dmgpercent = 80.0;
  s.musoushinsetsuhit5dmgpercent = 90.0;
  s.musoushinsetsuchargedatkdmgpercent = 150.0;
  s.musoushinsetsuplungedmgpercent = 60.0;
  s.musoushinsetsulplungedmgpercent = 120.0;
  s.musoushinsetsuhplungedmgpercent = 160.0;
  s.resolveinitpercent = 5.0;
  s.resolvepercent = 1.0;
  s.musouisshinenergyrestoration = 2.5;
  s.bloodblossomdmgpercent = 100.0;
  s.spiritsootherdmgpercent = 400.0;
  s.spiritsootherlowhpdmgpercent = 500.0;
  return s;
}

void runBlock(MyHomePageState& s) {
  steps::attacksAyakaGanyuYoimiyaRaidenHutao(s);
}

// The fields a block may write: its character's stems and single values.
const std::vector<std::string>& ownPrefixes(std::string_view character) {
  static const std::vector<std::string> ayaka{"cyro", "hyouka", "soumetsu"};
  static const std::vector<std::string> ganyu{"ganyucaim", "frostflake", "trailoftheqilin",
                                              "celestialshower"};
  static const std::vector<std::string> yoimiya{"yoimiyacaim", "kindlingarrow", "teikafiredance",
                                                "ryukinsaxifrage", "aurousblaze"};
  static const std::vector<std::string> raiden{"transcendence", "musou"};
  static const std::vector<std::string> hutao{"hutao", "bloodblossom", "spiritsoother"};
  if (character == "ayaka") return ayaka;
  if (character == "ganyu") return ganyu;
  if (character == "yoimiya") return yoimiya;
  if (character == "raiden") return raiden;
  return hutao;
}

TEST(AttacksAyakaGanyuYoimiyaRaidenHutao, EachBlockWritesExactlyItsOwnFields) {
  struct Case {
    const char* character;
    std::size_t written;  // three per attack plus the single values
  };
  const Case cases[] = {
      {"ayaka", 12 * 3},      {"ganyu", 6 * 3 + 1}, {"yoimiya", 10 * 3},
      {"raiden", 12 * 3 + 2}, {"hutao", 11 * 3},    {"eula", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    MyHomePageState s = handSet(c.character);
    fieldtest::perturbScalars(s);  // every field off its value, so any write shows
    s.currentcharacter = c.character;
    const auto before = fieldtest::snapshot(s);
    runBlock(s);
    const auto changed = fieldtest::changedFields(before, s);
    EXPECT_EQ(changed.size(), c.written);
    for (const std::string& field : changed) {
      bool own = false;
      for (const std::string& prefix : ownPrefixes(c.character)) own = own || field.starts_with(prefix);
      EXPECT_TRUE(own) << field;
    }
  }
}

// Switching characters: the fields of the one not on screen keep what they held, and the
// next pass with that character on screen overwrites them all.
TEST(AttacksAyakaGanyuYoimiyaRaidenHutao, OtherCharactersFieldsWaitForTheirTurn) {
  MyHomePageState s = handSet("ayaka");
  s.musounohitotachidmgc = s.musoushinsetsuhplungedmgexp = s.musouisshinenergyrestorationvalue = -1.0;
  runBlock(s);
  EXPECT_EQ(s.musounohitotachidmgc, -1.0);
  EXPECT_EQ(s.musoushinsetsuhplungedmgexp, -1.0);
  EXPECT_EQ(s.musouisshinenergyrestorationvalue, -1.0);

  s.currentcharacter = "raiden";
  runBlock(s);
  EXPECT_GT(s.musounohitotachidmgc, 0.0);
  EXPECT_GT(s.musoushinsetsuhplungedmgexp, 0.0);
  EXPECT_EQ(s.musouisshinenergyrestorationvalue, 2.5);
}

// Every real field by name: the outputs and everything they are made of, but none of
// the toggles and stacks.
std::map<std::string, std::string> realFields(const MyHomePageState& s) {
  std::map<std::string, std::string> texts;
  for (const FieldInfo& f : allFields())
    if (f.kind == FieldKind::Real) texts.emplace(std::string(f.name), fieldText(s, f));
  return texts;
}

// The toggles and stacks an attack block reads are its own character's: another
// character's block leaves them alone.
TEST(AttacksAyakaGanyuYoimiyaRaidenHutao, OtherCharactersTogglesChangeNothing) {
  for (const char* character : {"ayaka", "ganyu", "yoimiya", "raiden", "hutao"}) {
    SCOPED_TRACE(character);
    MyHomePageState plain = handSet(character);
    runBlock(plain);

    MyHomePageState toggled = handSet(character);
    const std::string_view cur = character;
    if (cur != "raiden") {
      toggled.raidenc2On = true;
      toggled.resolvestack = 60;
    }
    if (cur != "hutao") toggled.paramitaOn = toggled.hutaoc2On = true;
    if (cur != "ganyu") toggled.undividedheartOn = true;
    runBlock(toggled);
    EXPECT_EQ(realFields(toggled), realFields(plain));
  }
}

// allCR 95 + burstCR 10: the burst hits take 100 as crit rate, so with no echo their
// expected value is the critical one; every other hit takes 95.
TEST(AttacksAyakaGanyuYoimiyaRaidenHutao, BurstHitsCapAllCrPlusBurstCrAsOneSum) {
  struct Case {
    const char* character;
    std::vector<Stem> burst;
    std::vector<Stem> other;
  };
  const Case cases[] = {
      {"ayaka", {STEM(soumetsucutting), STEM(soumetsubloom)}, {STEM(cyrohit1), STEM(hyouka)}},
      {"ganyu", {STEM(celestialshower)}, {STEM(frostflake), STEM(trailoftheqilin)}},
      {"yoimiya",
       {STEM(ryukinsaxifrage), STEM(aurousblaze)},
       {STEM(kindlingarrow), STEM(teikafiredancehit1)}},
      {"raiden",
       {STEM(musounohitotachi), STEM(musoushinsetsuhit1), STEM(musoushinsetsuchargedatk),
        STEM(musoushinsetsuhplunge)},
       {STEM(transcendence), STEM(transcendenceco)}},
      {"hutao", {STEM(spiritsoother)}, {STEM(hutaohit1), STEM(bloodblossom)}},
  };
  for (const Case& c : cases) {
    MyHomePageState s = handSet(c.character);
    s.allCR = 95.0;
    s.burstCR = 10.0;
    runBlock(s);
    for (const Stem& stem : c.burst) {
      SCOPED_TRACE(stem.name);
      expectRel(s.*stem.out.exp, s.*stem.out.c);  // 1 + 100/100 x 100/100 = 2 = 1 + allCD/100
    }
    for (const Stem& stem : c.other) {
      SCOPED_TRACE(stem.name);
      expectRel(s.*stem.out.exp, s.*stem.out.nc * (1.0 + 1.0 * 95.0 / 100.0));
    }
  }
}

TEST(AttacksAyakaGanyuYoimiyaRaidenHutao, RaidenC2IgnoresDefenceOnHerBurstHitsOnly) {
  const Stem burst[] = {
      STEM(musounohitotachi),         STEM(musoushinsetsuhit1),   STEM(musoushinsetsuhit2),
      STEM(musoushinsetsuhit3),       STEM(musoushinsetsuhit4),   STEM(musoushinsetsuhit5),
      STEM(musoushinsetsuchargedatk), STEM(musoushinsetsuplunge), STEM(musoushinsetsulplunge),
      STEM(musoushinsetsuhplunge),
  };
  const Stem skill[] = {STEM(transcendence), STEM(transcendenceco)};
  MyHomePageState off = handSet("raiden");
  runBlock(off);
  MyHomePageState on = handSet("raiden");
  on.raidenc2On = true;
  runBlock(on);

  const Real dFactor = (190.0 / 266.0) / (190.0 / 380.0);  // D with 60 % ignored over plain D
  for (const Stem& stem : burst) {
    SCOPED_TRACE(stem.name);
    expectRel(on.*stem.out.nc, off.*stem.out.nc * dFactor);
    expectRel(on.*stem.out.c, off.*stem.out.c * dFactor);
    expectRel(on.*stem.out.exp, off.*stem.out.exp * dFactor);
  }
  for (const Stem& stem : skill) {
    SCOPED_TRACE(stem.name);
    EXPECT_EQ(on.*stem.out.nc, off.*stem.out.nc);
    EXPECT_EQ(on.*stem.out.exp, off.*stem.out.exp);
  }
}

TEST(AttacksAyakaGanyuYoimiyaRaidenHutao, RaidenResolveStacksRaiseTheBurstPercentages) {
  MyHomePageState s = handSet("raiden");
  s.resolvestack = 60;
  runBlock(s);
  // B = 1 + (Electro 20 + Burst 11 + All 2) / 100; D 0.5; R 0.9; crit factor 1 + 1 x 50/100.
  const Real bdr = 1.33 * 0.5 * 0.9;
  expectRel(s.musounohitotachidmgnc, 1000.0 * (600.0 + 5.0 * 60) / 100.0 * bdr);
  expectRel(s.musounohitotachidmgc, 1000.0 * (600.0 + 5.0 * 60) / 100.0 * 2.0 * bdr);
  expectRel(s.musounohitotachidmgexp, 1000.0 * (600.0 + 5.0 * 60) / 100.0 * bdr * 1.5);
  expectRel(s.musoushinsetsuhit1dmgnc, 1000.0 * (50.0 + 1.0 * 60) / 100.0 * bdr);
  expectRel(s.musoushinsetsuhplungedmgnc, 1000.0 * (160.0 + 1.0 * 60) / 100.0 * bdr);
  // The skill hits take the Skill bonus instead and no stacks: 1 + (20 + 9 + 2) / 100.
  expectRel(s.transcendencedmgnc, 1000.0 * 200.0 / 100.0 * 1.31 * 0.5 * 0.9);

  s.resolvestack = 0;
  runBlock(s);
  expectRel(s.musounohitotachidmgnc, 1000.0 * 600.0 / 100.0 * bdr);
  expectRel(s.musoushinsetsuhit1dmgnc, 1000.0 * 50.0 / 100.0 * bdr);
}

TEST(AttacksAyakaGanyuYoimiyaRaidenHutao, RaidenEnergyRestorationFollowsEnergyRecharge) {
  struct Case {
    Real er, percent, value;
  };
  const Case cases[] = {
      {100.0, 0.0, 2.5},
      {80.0, -12.0, 0.88 * 2.5},
      {200.0, 60.0, 1.6 * 2.5},
  };
  for (const Case& c : cases) {
    MyHomePageState s = handSet("raiden");
    s.allER = c.er;
    runBlock(s);
    EXPECT_NEAR(s.musouisshinenergyrestorationpercent, c.percent, 1e-12) << c.er;
    expectRel(s.musouisshinenergyrestorationvalue, c.value);
  }
}

// The fire dance scales the normal-attack percentages by the skill's multiplier, and the
// chain counts hits 1 and 4 twice.
TEST(AttacksAyakaGanyuYoimiyaRaidenHutao, YoimiyaFireDanceChainWithoutEcho) {
  MyHomePageState s = handSet("yoimiya");
  runBlock(s);
  // B = 1 + (Pyro 30 + Normal 5 + All 2) / 100; D 0.5; R 0.9.
  const Real bdr = 1.37 * 0.5 * 0.9;
  expectRel(s.teikafiredancehit1dmgnc, 1000.0 * 100.0 / 100.0 * 150.0 / 100.0 * bdr);
  expectRel(s.teikafiredancehit5dmgc, 1000.0 * 500.0 / 100.0 * 150.0 / 100.0 * 2.0 * bdr);
  // (2 x 100 + 200 + 300 + 2 x 400 + 500) % x 1.5 = 30 x 1000 ATK
  expectRel(s.teikafiredanceallhitdmgnc, 1000.0 * 2000.0 / 100.0 * 1.5 * bdr);
  EXPECT_EQ(s.teikafiredanceallhitdmgexp, 2 * s.teikafiredancehit1dmgexp + s.teikafiredancehit2dmgexp +
                                              s.teikafiredancehit3dmgexp + 2 * s.teikafiredancehit4dmgexp +
                                              s.teikafiredancehit5dmgexp);
  // The charged shots take the Charged bonus: 1 + (30 + 6 + 2) / 100.
  expectRel(s.kindlingarrowdmgnc, 1000.0 * 20.0 / 100.0 * 1.38 * 0.5 * 0.9);
}

TEST(AttacksAyakaGanyuYoimiyaRaidenHutao, YoimiyaFireDanceChainWithEcho) {
  MyHomePageState s = handSet("yoimiya");
  s.echo4On = true;
  runBlock(s);
  const Real bdr = 1.37 * 0.5 * 0.9;
  // Per hit: crit base +70 % ATK, expected base +35.28 % ATK, non-crit nothing.
  expectRel(s.teikafiredancehit2dmgnc, (3000.0) * bdr);
  expectRel(s.teikafiredancehit2dmgc, (3000.0 + 700.0) * 2.0 * bdr);
  expectRel(s.teikafiredancehit2dmgexp, (3000.0 + 352.8) * bdr * 1.5);
  // Seven arrows in the chain, each carrying the echo share; then twice the expected
  // share is taken off again at the full crit factor 1 + 100/100.
  expectRel(s.teikafiredanceallhitdmgnc, 30000.0 * bdr);
  expectRel(s.teikafiredanceallhitdmgc, (30000.0 + 7 * 700.0) * 2.0 * bdr);
  expectRel(s.teikafiredanceallhitdmgexp, (30000.0 + 7 * 352.8) * bdr * 1.5 - 2 * 352.8 * 2.0 * bdr);
  // Her charged and burst shots are no normal attacks: no echo there.
  expectRel(s.ryukinsaxifragedmgc, 2000.0 * 2.0 * (1.0 + (30 + 11 + 2) / 100.0) * 0.5 * 0.9);
}

// Every row takes exactly the flat additions it names. Shenhe's quills: 2700 ATK x
// 73.05 % (level 8) = 1972.35 on every cryo hit, once even with both of her skill toggles
// on. Yun Jin's burst: 2000 DEF x (51.46 + 7.5) % (level 8, three element types) = 1179.2,
// and the echo 4-piece (crit +700, expected +352.8 of 1000 ATK), on normal-attack hits only.
TEST(AttacksAyakaGanyuYoimiyaRaidenHutao, TeamAndEchoAdditionsReachOnlyTheRowsThatTakeThem) {
  struct Row {
    Stem stem;
    Real atkShare;  // the base before any addition: 1000 ATK x the row's percent
    Real added;     // the quills or Yun Jin's addition, the same in all three values
    bool echo;      // a normal-attack hit
  };
  struct Case {
    const char* character;
    std::vector<Row> rows;
  };
  const Real quills = 1972.35, yunjin = 1179.2;
  const Case cases[] = {
      {"ayaka",
       {{STEM(cyrohit2), 2000.0, quills + yunjin, true},
        {STEM(cyrochargedatk), 1500.0, quills, false},
        {STEM(cyrolplunge), 1200.0, quills, false},
        {STEM(hyouka), 3000.0, quills, false},
        {STEM(soumetsubloom), 1500.0, quills, false}}},
      {"ganyu",
       {{STEM(ganyucaim), 2000.0, quills, false},
        {STEM(frostflake), 2000.0, quills, false},
        {STEM(frostflakebloom), 3000.0, quills, false},
        {STEM(trailoftheqilin), 2000.0, quills, false},
        {STEM(celestialshower), 1000.0, quills, false}}},
      {"yoimiya",
       {{STEM(teikafiredancehit1), 1500.0, yunjin, true},
        {STEM(teikafiredancehit5), 7500.0, yunjin, true},
        {STEM(yoimiyacaim), 2000.0, 0.0, false},
        {STEM(kindlingarrow), 200.0, 0.0, false},
        {STEM(aurousblaze), 1500.0, 0.0, false}}},
      {"raiden",
       {{STEM(transcendence), 2000.0, 0.0, false},
        {STEM(musounohitotachi), 6000.0, 0.0, false},
        {STEM(musoushinsetsuhit1), 500.0, 0.0, false}}},
      {"hutao",
       {{STEM(hutaohit1), 1000.0, yunjin, true},
        {STEM(hutaohit5), 5000.0, yunjin, true},
        {STEM(hutaochargedatk), 1500.0, 0.0, false},
        {STEM(hutaoplunge), 600.0, 0.0, false},
        {STEM(hutaohplunge), 1600.0, 0.0, false},
        {STEM(bloodblossom), 1000.0, 0.0, false},
        {STEM(spiritsoother), 4000.0, 0.0, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    MyHomePageState plain = handSet(c.character);
    runBlock(plain);
    MyHomePageState buffed = handSet(c.character);
    buffed.shenheepressOn = buffed.shenheeholdOn = buffed.yunjinqOn = buffed.echo4On = true;
    runBlock(buffed);
    for (const Row& row : c.rows) {
      SCOPED_TRACE(row.stem.name);
      // The additions join the base, so each value grows with its base.
      const Real share = row.atkShare;
      expectRel(buffed.*row.stem.out.nc, plain.*row.stem.out.nc * (share + row.added) / share);
      expectRel(buffed.*row.stem.out.c,
                plain.*row.stem.out.c * (share + row.added + (row.echo ? 700.0 : 0.0)) / share);
      expectRel(buffed.*row.stem.out.exp,
                plain.*row.stem.out.exp * (share + row.added + (row.echo ? 352.8 : 0.0)) / share);
    }
  }
}

TEST(AttacksAyakaGanyuYoimiyaRaidenHutao, AyakaCryoHitTakesEveryAdditionByHand) {
  MyHomePageState s = handSet("ayaka");
  s.shenheepressOn = s.shenheeholdOn = s.yunjinqOn = s.echo4On = true;
  runBlock(s);
  // cyrohit3: 300 % of 1000 ATK + 1972.35 (quills, once) + 1179.2 (Yun Jin);
  // B = 1 + (Cryo 40 + Normal 5 + All 2) / 100; D 0.5; R 0.9; crit factor 1 + 1 x 50/100.
  const Real base = 3000.0 + 1972.35 + 1179.2;
  const Real bdr = 1.47 * 0.5 * 0.9;
  expectRel(s.cyrohit3dmgnc, base * bdr);
  expectRel(s.cyrohit3dmgc, (base + 700.0) * 2.0 * bdr);
  expectRel(s.cyrohit3dmgexp, (base + 352.8) * bdr * 1.5);
  // The charged attack takes the quills only: 1 + (40 + 6 + 2) / 100.
  expectRel(s.cyrochargedatkdmgnc, (1500.0 + 1972.35) * 1.48 * 0.5 * 0.9);
}

TEST(AttacksAyakaGanyuYoimiyaRaidenHutao, GanyuBloomUsesItsOwnChargedBonusAndSumsWithTheArrow) {
  MyHomePageState s = handSet("ganyu");
  runBlock(s);
  // Arrow: 1 + (Cryo 40 + Charged 6 + All 2) / 100; bloom: 1 + (40 + 7 + 2) / 100.
  expectRel(s.frostflakedmgnc, 2000.0 * 1.48 * 0.5 * 0.9);
  expectRel(s.frostflakebloomdmgnc, 3000.0 * 1.49 * 0.5 * 0.9);
  EXPECT_EQ(s.frostflakealldmgnc, s.frostflakedmgnc + s.frostflakebloomdmgnc);
  EXPECT_EQ(s.frostflakealldmgc, s.frostflakedmgc + s.frostflakebloomdmgc);
  EXPECT_EQ(s.frostflakealldmgexp, s.frostflakedmgexp + s.frostflakebloomdmgexp);
  EXPECT_EQ(s.trailoftheqilinhp, 20000.0 * 150.0 / 100.0);
  expectRel(s.trailoftheqilindmgexp, 2000.0 * 1.51 * 0.5 * 0.9 * 1.5);
}

TEST(AttacksAyakaGanyuYoimiyaRaidenHutao, HutaoTogglesSwitchElementPercentAndFlat) {
  MyHomePageState s = handSet("hutao");
  runBlock(s);
  // Without Paramita: Physical, 1 + (10 + 5 + 2) / 100, R 0.8.
  expectRel(s.hutaohit2dmgnc, 2000.0 * 1.17 * 0.5 * 0.8);
  expectRel(s.hutaoplungedmgnc, 600.0 * 1.20 * 0.5 * 0.8);
  expectRel(s.bloodblossomdmgnc, 1000.0 * 1.41 * 0.5 * 0.9);
  expectRel(s.spiritsootherdmgnc, 4000.0 * 1.43 * 0.5 * 0.9);

  s.paramitaOn = s.hutaoc2On = s.lowhpOn = true;
  runBlock(s);
  // Paramita: Pyro, 1 + (30 + 5 + 2) / 100, R 0.9; charged 1 + (30 + 6 + 2) / 100.
  expectRel(s.hutaohit2dmgnc, 2000.0 * 1.37 * 0.5 * 0.9);
  expectRel(s.hutaochargedatkdmgnc, 1500.0 * 1.38 * 0.5 * 0.9);
  expectRel(s.hutaoplungedmgnc, 600.0 * 1.40 * 0.5 * 0.9);
  // C2: 10 % of 20000 HP joins the blood-blossom base in all three values.
  expectRel(s.bloodblossomdmgnc, (1000.0 + 2000.0) * 1.41 * 0.5 * 0.9);
  expectRel(s.bloodblossomdmgc, (1000.0 + 2000.0) * 2.0 * 1.41 * 0.5 * 0.9);
  expectRel(s.bloodblossomdmgexp, (1000.0 + 2000.0) * 1.41 * 0.5 * 0.9 * 1.5);
  // Low HP: the burst's low-HP percentage.
  expectRel(s.spiritsootherdmgnc, 5000.0 * 1.43 * 0.5 * 0.9);
}

// ---------------------------------------------------------------------------------
// Golden builds through the whole pass: level 90 against a level-90 enemy of type 1
// (D = 190 / 380 = 0.5, 10 % resistance everywhere so R = 0.9), the "Custom" weapon of
// the character's type (no ATK, no sub-stat, no passive), sub-stats off, both set slots
// on one set, talents at level 8, five-star level-20 pieces: flower 4780 HP, plume
// 311 ATK, ATK% sands 46.6, goblet 46.6 % DMG of the element chosen, CRIT DMG circlet
// 62.2.

MyHomePageState goldenBuild(Int themeId, std::string_view weaponType, std::string_view set) {
  MyHomePageState s;
  rebuild(s, themeId);
  weaponstatcontrol(s, weaponType);
  artifactstatcontrol(s, "A", set);
  artifactstatcontrol(s, "B", set);
  s.level = 90;
  s.enemylv = 90;
  return s;
}

TEST(AttacksAyakaGanyuYoimiyaRaidenHutaoGolden, Ganyu) {
  MyHomePageState s = goldenBuild(0, "bow", "blizzard");  // cryo goblet by default
  rebuild(s, 0);
  // ATK 335 (level 90) + 311 + 335 x 46.6 % = 802.11; HP 9797 + 4780 = 14577.
  const Real atk = 335.0 + 311.0 + 335.0 * 46.6 / 100.0;
  // CRIT Rate 5 + 20 + 20 (blizzard 4-piece, both parts); CRIT DMG 88.4 (level 90) + 62.2.
  const Real cr = 45.0, cd = 150.6;
  const Real dr = 0.5 * 0.9;

  // Physical: the generic first hit, 54.24 %, no bonus.
  expectRel(s.hit1dmgnc, atk * 54.24 / 100.0 * dr);
  expectRel(s.hit1dmgc, atk * 54.24 / 100.0 * (1.0 + cd / 100.0) * dr);
  // Cryo: frostflake arrow 204.8 %, Cryo 46.6 + 15 (blizzard 2-piece).
  expectRel(s.frostflakedmgnc, atk * 204.8 / 100.0 * 1.616 * dr);
  expectRel(s.frostflakedmgexp, atk * 204.8 / 100.0 * 1.616 * dr * (1.0 + cd / 100.0 * cr / 100.0));
  // The whole arrow: 204.8 % + bloom 348.16 %, same bonus (no amos passive).
  expectRel(s.frostflakealldmgc, atk * (204.8 + 348.16) / 100.0 * (1.0 + cd / 100.0) * 1.616 * dr);
  expectRel(s.trailoftheqilinhp, 14577.0 * 192.0 / 100.0);
  // Burst 112.44 %: burstCR is 0 with this weapon, so the crit rate stays 45.
  expectRel(s.celestialshowerdmgexp, atk * 112.44 / 100.0 * 1.616 * dr * (1.0 + cd / 100.0 * cr / 100.0));
}

TEST(AttacksAyakaGanyuYoimiyaRaidenHutaoGolden, YoimiyaWithEcho) {
  MyHomePageState s = goldenBuild(1, "bow", "echo");
  s.artifact4mainstatcat = 6;  // pyro goblet
  rebuild(s, 1);
  // ATK 323 + 311 + 323 x (46.6 + 18 echo 2-piece) % = 842.658.
  const Real atk = 323.0 + 311.0 + 323.0 * (46.6 + 18.0) / 100.0;
  // CRIT Rate 24.2 (her level-90 base); CRIT DMG 50 + 62.2.
  const Real cr = 24.2, cd = 112.2;
  const Real dr = 0.5 * 0.9;
  const Real expFactor = 1.0 + cd / 100.0 * cr / 100.0;

  // Physical generic first hit 56.3 %, with the echo addition (70 % crit, 35.28 % expected).
  expectRel(s.hit1dmgnc, atk * 56.3 / 100.0 * dr);
  expectRel(s.hit1dmgc, atk * (56.3 + 70.0) / 100.0 * (1.0 + cd / 100.0) * dr);
  expectRel(s.hit1dmgexp, atk * (56.3 + 35.28) / 100.0 * dr * expFactor);
  // Fire-dance first hit: 56.3 % x 155.84 %, Pyro 46.6.
  expectRel(s.teikafiredancehit1dmgnc, atk * 56.3 / 100.0 * 155.84 / 100.0 * 1.466 * dr);
  // The chain: (2 x 56.3 + 108 + 140.4 + 2 x 73.32 + 167.22) % = 674.86 % x 155.84 %, seven
  // arrows with the echo share, less two expected shares at the full crit factor.
  const Real chain = atk * 674.86 / 100.0 * 155.84 / 100.0;
  expectRel(s.teikafiredanceallhitdmgnc, chain * 1.466 * dr);
  expectRel(s.teikafiredanceallhitdmgc, (chain + 7 * atk * 0.70) * (1.0 + cd / 100.0) * 1.466 * dr);
  expectRel(s.teikafiredanceallhitdmgexp, (chain + 7 * atk * 0.3528) * 1.466 * dr * expFactor -
                                              2 * atk * 0.3528 * (1.0 + cd / 100.0) * 1.466 * dr);
}

TEST(AttacksAyakaGanyuYoimiyaRaidenHutaoGolden, Ayaka) {
  MyHomePageState s = goldenBuild(2, "sword", "gladiator");  // cryo goblet by default
  rebuild(s, 2);
  // ATK 342 + 311 + 342 x (46.6 + 18 gladiator 2-piece) % = 873.932.
  const Real atk = 342.0 + 311.0 + 342.0 * (46.6 + 18.0) / 100.0;
  const Real cr = 5.0, cd = 88.4 + 62.2;
  const Real dr = 0.5 * 0.9;

  // Physical generic first hit 78.16 %, Normal 35 (gladiator 4-piece on a sword).
  expectRel(s.hit1dmgnc, atk * 78.16 / 100.0 * 1.35 * dr);
  // Cryo first hit: Cryo 46.6 + Normal 35.
  expectRel(s.cyrohit1dmgnc, atk * 78.16 / 100.0 * 1.816 * dr);
  expectRel(s.cyrohit1dmgexp, atk * 78.16 / 100.0 * 1.816 * dr * (1.0 + cd / 100.0 * cr / 100.0));
  // Burst cutting 179.68 %: Cryo 46.6, no burst bonus.
  expectRel(s.soumetsucuttingdmgc, atk * 179.68 / 100.0 * (1.0 + cd / 100.0) * 1.466 * dr);
  expectRel(s.soumetsucuttingdmgexp, atk * 179.68 / 100.0 * 1.466 * dr * (1.0 + cd / 100.0 * cr / 100.0));
}

TEST(AttacksAyakaGanyuYoimiyaRaidenHutaoGolden, RaidenWithC2AndFullResolve) {
  MyHomePageState s = goldenBuild(3, "polearm", "tsuba");
  s.artifact4mainstatcat = 9;  // electro goblet
  s.resolvestack = 60;
  s.raidenc2On = true;
  rebuild(s, 3);
  // ER 132 (her level-90 base) + 20 (tsuba 2-piece) = 152.
  // ATK 337 + 311 + 337 x 46.6 % = 805.042.
  const Real atk = 337.0 + 311.0 + 337.0 * 46.6 / 100.0;
  const Real cr = 5.0, cd = 50.0 + 62.2;
  // Electro 46.6 + (152 - 100) x 0.4 = 67.4; Burst 0.29 x 90 (skill level 8) + 152 / 4 = 64.1.
  const Real electro = 46.6 + 52.0 * 0.4, burst = 0.29 * 90.0 + 152.0 / 4.0;

  // Physical generic first hit 67.77 %, no bonus, D 0.5.
  expectRel(s.hit1dmgnc, atk * 67.77 / 100.0 * 0.5 * 0.9);
  // Skill 187.52 %: Electro only, and C2 leaves its defence alone.
  expectRel(s.transcendencedmgnc, atk * 187.52 / 100.0 * (1.0 + electro / 100.0) * 0.5 * 0.9);
  // Opening slash 641.28 % + 6.22 % x 60 stacks, D with 60 % ignored: 190 / 266.
  const Real slash =
      atk * (641.28 + 6.22 * 60) / 100.0 * (1.0 + (electro + burst) / 100.0) * 190.0 / 266.0 * 0.9;
  expectRel(s.musounohitotachidmgnc, slash);
  expectRel(s.musounohitotachidmgexp, slash * (1.0 + cd / 100.0 * cr / 100.0));
  // Energy: (152 - 100) x 0.6 = 31.2 %, on 2.3 (burst level 8).
  expectRel(s.musouisshinenergyrestorationpercent, 31.2);
  expectRel(s.musouisshinenergyrestorationvalue, 1.312 * 2.3);
}

TEST(AttacksAyakaGanyuYoimiyaRaidenHutaoGolden, HutaoWithParamitaAndC2) {
  MyHomePageState s = goldenBuild(4, "polearm", "witch");
  s.artifact4mainstatcat = 6;  // pyro goblet
  s.paramitaOn = true;
  s.hutaoc2On = true;
  rebuild(s, 4);
  // HP 15552 + 4780 = 20332.
  // ATK 106 + 311 + 106 x 46.6 % + 20332 x 5.66 % (Paramita, skill level 8) = 1617.1872.
  const Real hp = 15552.0 + 4780.0;
  const Real atk = 106.0 + 311.0 + 106.0 * 46.6 / 100.0 + hp * 5.66 / 100.0;
  const Real cr = 5.0, cd = 88.4 + 62.2;
  const Real dr = 0.5 * 0.9;

  // Physical generic first hit 74.06 %: the generic hits stay physical under Paramita.
  expectRel(s.hit1dmgnc, atk * 74.06 / 100.0 * dr);
  // Her own first hit is pyro: Pyro 46.6 + 15 (witch 2-piece).
  expectRel(s.hutaohit1dmgnc, atk * 74.06 / 100.0 * 1.616 * dr);
  expectRel(s.hutaohit1dmgc, atk * 74.06 / 100.0 * (1.0 + cd / 100.0) * 1.616 * dr);
  // Blood blossom 102.4 % + 10 % of HP (C2).
  expectRel(s.bloodblossomdmgnc, (atk * 102.4 / 100.0 + 0.1 * hp) * 1.616 * dr);
  expectRel(s.bloodblossomdmgexp,
            (atk * 102.4 / 100.0 + 0.1 * hp) * 1.616 * dr * (1.0 + cd / 100.0 * cr / 100.0));
}

}  // namespace
}  // namespace qm
