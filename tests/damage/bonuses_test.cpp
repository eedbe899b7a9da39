/*
 * Recalculates states built by the totals fixture and checks damage bonus sums, enemy resistance
 * values and the per-row bonus listing. Each test changes fields of a state from forCharacter,
 * then calls recalculate, or rebuild for a switch of character. It then reads stored sums directly
 * or reads rows through term and forEachTerm. The toggle tests compare whole before/after
 * snapshots from firstStepValues or one named field to see whether a toggle changed anything. The
 * last test checks that the listed rows of every bonus target add up exactly to the stored sum.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "damage/bonusterms.h"
#include "damage/pass.h"
#include "state/registry.h"
#include "state/weapons.h"
#include "totalsfixture.h"

namespace qm {
namespace {

using S = MyHomePageState;
using totalsfixture::forCharacter;
using totalsfixture::numberField;
using totalsfixture::set;
using totalsfixture::term;

// The eleven characters walked by the gladiator and listing tests; the gladiator test treats
// ganyu, yoimiya and yae as ranged.
constexpr const char* kCharacters[] = {"ganyu", "yoimiya", "ayaka",   "raiden", "hutao", "eula",
                                       "itto",  "xiao",    "zhongli", "yae",    "ayato"};

// The gladiator 4-piece gives the normal-attack row 35 for each melee character here and 0 for
// ganyu, yoimiya and yae.
TEST(DamageBonuses, GladiatorFourNeedsAMeleeWeapon) {
  for (const char* c : kCharacters) {
    S s = forCharacter(c);
    s.gladiator4On = true;
    recalculate(s);
    const std::string character = c;
    const bool ranged = character == "ganyu" || character == "yoimiya" || character == "yae";
    EXPECT_EQ(term(s, BonusTarget::kNormalATK, "gladiator4On").amount, ranged ? 0.0 : 35.0) << c;
  }
}

// The expected bonus is a quarter of allER capped at 75, and the amounts imply a base of 100. So
// extra 150 gives 250 / 4 = 62.5, 199 gives 74.75, and both 200 and 400 reach the cap.
TEST(DamageBonuses, TsubaFourGivesAQuarterOfEnergyRechargeUpTo75) {
  struct Case {
    Real extraER, amount;
  };
  for (const Case& c : {Case{150, 62.5}, Case{199, 74.75}, Case{200, 75}, Case{400, 75}}) {
    S s = forCharacter("ganyu");
    s.stat1ERpercentOn = true;
    s.stat1ERpercent = c.extraER;
    recalculate(s);
    // Reading the burst sum before and after tsuba4On isolates the set's share from every other
    // burst row.
    const Real without = s.bonusBurstDMGpercent;
    s.tsuba4On = true;
    recalculate(s);
    EXPECT_DOUBLE_EQ(s.bonusBurstDMGpercent - without, c.amount) << "allER " << s.allER;
  }
}

// With thunderseal off, both the charged sum and the bloom charged sum come out at −10 from rust
// alone.
TEST(DamageBonuses, RustCanMakeTheChargedBonusNegative) {
  S s = forCharacter("yoimiya");
  s.rustOn = true;
  s.thundersealOn = false;
  recalculate(s);
  EXPECT_DOUBLE_EQ(s.bonusChargedATKDMGpercent, -10.0);
  EXPECT_DOUBLE_EQ(s.bloomBonusChargedATKDMGpercent, -10.0);
}

// For raiden, her own row scales with her skill level (0.29 × 90 at level 8) and the support row
// raideneOn does not apply. For anyone else it is the reverse, with raidenelv 9 giving 40 × 0.30.
TEST(DamageBonuses, RaidenHasHerOwnBurstBonusOthersTheSupportOne) {
  S raiden = forCharacter("raiden");
  raiden.raideneOn = true;
  raiden.eskilllv = 8;
  recalculate(raiden);
  EXPECT_DOUBLE_EQ(term(raiden, BonusTarget::kBurst, "raiden").amount, 0.29 * 90);
  EXPECT_FALSE(term(raiden, BonusTarget::kBurst, "raideneOn").applies);

  S ganyu = forCharacter("ganyu");
  ganyu.raideneOn = true;
  ganyu.raidenelv = 9;
  recalculate(ganyu);
  EXPECT_FALSE(term(ganyu, BonusTarget::kBurst, "raiden").applies);
  EXPECT_DOUBLE_EQ(term(ganyu, BonusTarget::kBurst, "raideneOn").amount, 40 * 0.30);
}

// Bloom arrows count three more amos stacks than the flight time, capped at five, each worth 2r +
// 6. So flight 1 at r1 adds 8 × 4 = 32, and flight 3 at r5 adds 16 × 5 = 80.
TEST(DamageBonuses, BloomArrowCountsThreeMoreAmosStacksUpToFive) {
  for (Int flight = 0; flight <= 5; ++flight) {
    for (Int r : {1, 5}) {
      S s = forCharacter("ganyu");  // amos, both passives on
      s.amosflighttime = flight;
      s.weaponref = r;
      recalculate(s);
      const Real stack = 2.0 * r + 6;
      // Removing the amos2On row from the plain charged sum leaves the part both sums share, so
      // the difference is the bloom arrow's own amos amount.
      const Real withoutAmos2 =
          s.bonusChargedATKDMGpercent - term(s, BonusTarget::kChargedATK, "amos2On").amount;
      EXPECT_DOUBLE_EQ(s.bloomBonusChargedATKDMGpercent - withoutAmos2, stack * std::min<Int>(flight + 3, 5))
          << "flight time " << flight << " r" << r;
    }
  }
  // With the second amos passive off, the bloom and plain charged sums are equal.
  S s = forCharacter("ganyu");
  s.amos2On = false;
  recalculate(s);
  EXPECT_DOUBLE_EQ(s.bloomBonusChargedATKDMGpercent, s.bonusChargedATKDMGpercent);
}

// Main-stat category 6 on zhongli's goblet fills a4PyroDMGpercent and a4CryoDMGpercentMain with
// the same table value, while a4CryoDMGpercent stays 0. Level 90 alone gives his 28.8 Geo part.
TEST(DamageBonuses, ElementPartsComeFromTheirOwnTables) {
  S zhongli = forCharacter("zhongli");
  zhongli.level = 90;
  zhongli.artifact4mainstatcat = 6;
  recalculate(zhongli);
  // Row 5 at level 20 of the element goblet table, the value the asserts below expect.
  const Real goblet = zhongli.gobletelementmap->find(5)->get(20);
  EXPECT_DOUBLE_EQ(zhongli.levelGeoDMGpercent, 28.8);
  EXPECT_DOUBLE_EQ(zhongli.a4PyroDMGpercent, goblet);
  EXPECT_DOUBLE_EQ(zhongli.a4CryoDMGpercentMain, goblet);
  EXPECT_DOUBLE_EQ(zhongli.a4CryoDMGpercent, 0.0);

  // Category 5 reads the physical goblet table instead, and the physical sum is exactly the weapon
  // part plus that goblet part.
  S eula = forCharacter("eula");  // broken pines: a Physical sub-stat
  eula.artifact4mainstatcat = 5;
  recalculate(eula);
  EXPECT_DOUBLE_EQ(eula.levelGeoDMGpercent, 0.0);
  EXPECT_GT(eula.weaponPhysicalDMGpercent, 0.0);
  EXPECT_DOUBLE_EQ(eula.a4PhysicalDMGpercent, eula.gobletphysicalmap->find(5)->get(20));
  EXPECT_DOUBLE_EQ(eula.bonusPhysicalDMGpercent, eula.weaponPhysicalDMGpercent + eula.a4PhysicalDMGpercent);
}

// Emblem stacks 1, 2 and 3 give 8, 16 and 28 to the Cryo row only. The Pyro row still gets
// mistsplitterOn's flat 12.
TEST(DamageBonuses, MistsplitterEmblemOnlyForTheCharactersElement) {
  struct Case {
    Int stack;
    Real amount;
  };
  for (const Case& c : {Case{1, 8}, Case{2, 16}, Case{3, 28}}) {
    S s = forCharacter("ayaka");
    s.mistsplitterstack = c.stack;
    recalculate(s);
    EXPECT_DOUBLE_EQ(term(s, BonusTarget::kCryo, "mistsplitteremblemOn").amount, c.amount);
    EXPECT_FALSE(term(s, BonusTarget::kPyro, "mistsplitteremblemOn").applies);
    EXPECT_DOUBLE_EQ(term(s, BonusTarget::kPyro, "mistsplitterOn").amount, 12.0);
  }
}

// For enemytype 1 the remaining resistance is 10 minus the reduction. A negative value becomes a
// bonus at half rate (−20 → 1.1), and 0 to 75 gives 1 − r/100 (75 → 0.25). Above 75 it is 1 / (1 +
// 4r/100) (76 → 1/4.04, 799 → 1/32.96), and 800 or more gives 0. Enemytype 5 starts Pyro at 999,
// so a reduction of 200 leaves 799.
TEST(EnemyResistance, MultiplierBands) {
  struct Case {
    Int enemytype, reduction, remaining;
    Real multiplier;
  };
  // clang-format off
  const Case cases[] = {
      {1,   30, -20, 1.1},
      {1,   10,   0, 1.0},
      {1,  -65,  75, 0.25},
      {1,  -66,  76, 1.0 / 4.04},
      {1, -789, 799, 1.0 / 32.96},
      {1, -790, 800, 0.0},
      {1, -989, 999, 0.0},
      {5,    0, 999, 0.0},          // immune to Pyro
      {5,  200, 799, 1.0 / 32.96},
  };
  // clang-format on
  for (const Case& c : cases) {
    S s = forCharacter("hutao");
    s.enemytype = c.enemytype;
    // The manual debuff feeds the reduction directly, so each case controls it with one number.
    s.manualresdebuffOn = true;
    s.manualresdebuff = c.reduction;
    recalculate(s);
    EXPECT_EQ(s.enemyPyroresv, c.remaining) << "reduction " << c.reduction;
    EXPECT_DOUBLE_EQ(s.enemyPyrores, c.multiplier) << "remaining " << c.remaining;
  }
}

// vset takes Pyro and Cryo from 10 to −30, which the negative band turns into 1 − (−30)/200 =
// 1.15. Physical and Geo stay at 10.
TEST(EnemyResistance, ReductionsReachOnlyTheirElements) {
  S s = forCharacter("ganyu");
  s.vsetOn = true;
  recalculate(s);
  EXPECT_EQ(s.enemyPyroresv, -30);
  EXPECT_DOUBLE_EQ(s.enemyPyrores, 1.15);
  EXPECT_EQ(s.enemyCryoresv, -30);
  EXPECT_EQ(s.enemyPhysicalresv, 10);
  EXPECT_EQ(s.enemyGeoresv, 10);

  // With these four switches on, Dendro and Anemo both land at −10, while Geo, Physical and Cryo
  // end lower by different amounts.
  s.vsetOn = false;
  s.zhonglieOn = true;
  s.geo2On = true;
  s.superconductOn = true;
  s.ganyuc1On = true;
  recalculate(s);
  EXPECT_EQ(s.enemyDendroresv, -10);
  EXPECT_EQ(s.enemyAnemoresv, -10);
  EXPECT_EQ(s.enemyGeoresv, -30);
  EXPECT_EQ(s.enemyPhysicalresv, -50);
  EXPECT_EQ(s.enemyCryoresv, -25);

  // Shenhe's burst at level 8 subtracts its table value from Physical and Cryo, on top of the
  // values above.
  s.shenheqOn = true;
  s.shenheqlv = 8;
  recalculate(s);
  const Int shenhe = s.shenheqresmap->get(8);
  EXPECT_EQ(s.enemyPhysicalresv, -50 - shenhe);
  EXPECT_EQ(s.enemyCryoresv, -25 - shenhe);
}

// At skill level 10, Grimheart carries an Icetide reduction of 25 onto both Physical and Cryo.
TEST(EnemyResistance, GrimheartTakesEulasIcetideReduction) {
  S s = forCharacter("eula");
  s.eskilllv = 10;
  s.grimheart1On = true;
  recalculate(s);
  EXPECT_EQ(s.enemyPhysicalresv, 10 - 25);
  EXPECT_EQ(s.enemyCryoresv, 10 - 25);
}

// Every derived value of the first steps of the pass.
std::vector<Real> firstStepValues(const S& s) {
  // Converting the Int fields to Real lets one vector hold every value, so a single comparison
  // covers them all.
  const auto real = [](Int v) { return static_cast<Real>(v); };
  // clang-format off
  return {s.allER, s.allHP, s.alldef, s.allatk, real(s.allEM), s.allCR, s.allCD, s.burstCR, real(s.enemydefdebuff),
          s.bonusshieldstrength, s.bonusNormalATKDMGpercent, s.bonusChargedATKDMGpercent,
          s.bonusPlungeATKDMGpercent, s.bonusSkillDMGpercent, s.bonusBurstDMGpercent, s.bonusDMGpercent,
          s.bloomBonusChargedATKDMGpercent, s.bonusPhysicalDMGpercent, s.bonusPyroDMGpercent,
          s.bonusHydroDMGpercent, s.bonusCryoDMGpercent, s.bonusElectroDMGpercent, s.bonusAnemoDMGpercent,
          s.bonusGeoDMGpercent, real(s.enemyPhysicalresv), real(s.enemyPyroresv), real(s.enemyHydroresv),
          real(s.enemyDendroresv), real(s.enemyElectroresv), real(s.enemyAnemoresv), real(s.enemyCryoresv),
          real(s.enemyGeoresv)};
  // clang-format on
}

// Character toggles and stacks whose rows name their character: they count only while
// that character is on screen.
struct OwnToggle {
  // Character on whose screen the toggle must count.
  const char* owner;
  // Name of the state field handed to set.
  const char* field;
  // Value handed to set together with the field name, written as text.
  const char* value;
  const char* alongWith;  // a switch both sides of the comparison have on, or nullptr
};

// clang-format off
const OwnToggle kOwnToggles[] = {
    {"ganyu",   "undividedheartOn",     "true", nullptr},
    {"hutao",   "paramitaOn",           "true", nullptr},
    {"hutao",   "lowhpOn",              "true", nullptr},
    {"eula",    "eulac1On",             "true", nullptr},
    {"itto",    "royaldescentOn",       "true", nullptr},
    {"xiao",    "xiaoburstOn",          "true", nullptr},
    {"xiao",    "conquerorpercent",     "5",    "xiaoburstOn"},
    {"xiao",    "dissolutionpercent",   "30",   nullptr},
    {"zhongli", "resonantwavesstack",   "5",    "zhonglieOn"},
    {"yae",     "yaec4On",              "true", nullptr},
    {"ayato",   "ayatoc2On",            "true", nullptr},
    {"ayato",   "namisenstack",         "2",    "ayatoc2On"},
    {"ayato",   "suiyuuOn",             "true", nullptr},
};
// clang-format on

TEST(OwnToggles, CountOnlyWhileTheirCharacterIsOn) {
  // Each toggle runs on its owner, where the snapshot must change, and on one other character,
  // where it must not. Ganyu's rows use ayato as the other character so the two always differ.
  for (const OwnToggle& t : kOwnToggles) {
    const std::string owner = t.owner;
    for (const char* c : {t.owner, owner == "ganyu" ? "ayato" : "ganyu"}) {
      S s = forCharacter(c);
      // The companion switch goes on before the baseline snapshot, so the comparison sees only the
      // toggle's own effect.
      if (t.alongWith) set(s, t.alongWith, "true");
      recalculate(s);
      const std::vector<Real> before = firstStepValues(s);
      set(s, t.field, t.value);
      recalculate(s);
      // owner is a std::string, so this compares text rather than the pointer c.
      if (c == owner)
        EXPECT_NE(firstStepValues(s), before) << t.field << " does nothing for " << c;
      else
        EXPECT_EQ(firstStepValues(s), before) << t.field << " of " << owner << " changes " << c;
    }
  }
}

// The character toggles and stacks whose rows name no character count whoever is on
// screen, as a party member's effect does. Each is set after a switch from its owner to
// another character (Grimheart takes the Icetide reduction Eula's talent last gave).
struct PartyToggle {
  // Character whose state is built first and who owns the toggle.
  const char* owner;
  const char* field;
  const char* value;
  // Character switched to before the toggle is set.
  const char* current;
  // Name of the field read before and after the toggle.
  const char* moves;
  // Expected values of that field, worked out in the comment above the table.
  Real before, after;
};

// Before: the cryo sums hold the level-20 5-star cryo goblet (46.6) and the blizzard
// 2-piece (15); zhongli's crit rate is 5 + 20 + 20 from the blizzard 4-piece; ayato's DEF
// is his level's 678 alone, and Grimheart adds 30 % of it per stack (one by default);
// Eula's skill level 8 gives an Icetide reduction of 23.
// clang-format off
const PartyToggle kPartyToggles[] = {
    {"ganyu",   "harmonyheavenearthOn", "true", "yoimiya", "bonusCryoDMGpercent",       61.6, 81.6},
    {"ganyu",   "ganyuc1On",            "true", "ayaka",   "enemyCryoresv",             10,   -5},
    {"yoimiya", "bonfiresOn",           "true", "raiden",  "bonusPyroDMGpercent",       0,    25},
    {"yoimiya", "tricksstack",          "10",   "ganyu",   "bonusPyroDMGpercent",       0,    20},
    {"ayaka",   "sanctificationOn",     "true", "hutao",   "bonusNormalATKDMGpercent",  0,    30},
    {"ayaka",   "kantenOn",             "true", "eula",    "bonusCryoDMGpercent",       61.6, 79.6},
    {"ayaka",   "ayakac4On",            "true", "itto",    "enemydefdebuff",            0,    30},
    {"ayaka",   "ayakac6On",            "true", "xiao",    "bonusChargedATKDMGpercent", 0,    298},
    {"hutao",   "hutaoc6On",            "true", "zhongli", "allCR",                     45,   145},
    {"eula",    "grimheart1On",         "true", "yae",     "enemyPhysicalresv",         10,   -13},
    {"eula",    "grimheart2On",         "true", "ayato",   "alldef",                    678,  881.4},
};
// clang-format on

TEST(PartyToggles, CountWhoeverIsOnScreen) {
  for (const PartyToggle& t : kPartyToggles) {
    // Names the row in any failure, since the checks inside the loop do not.
    SCOPED_TRACE(std::string(t.field) + " of " + t.owner + " for " + t.current);
    S s = forCharacter(t.owner);
    // Switches the state built for the owner to the current character's theme before the toggle is
    // set, which is the switch the table comment describes.
    rebuild(s, totalsfixture::themeOf(t.current));
    // The before value confirms that the switch alone gives the expected baseline, so the after
    // value measures only the toggle.
    EXPECT_DOUBLE_EQ(numberField(s, t.moves), t.before) << t.moves;
    set(s, t.field, t.value);
    recalculate(s);
    EXPECT_DOUBLE_EQ(numberField(s, t.moves), t.after) << t.moves;
  }
}

// A state where many rows of every table apply at once.
S busyState(const char* character) {
  // Turns on many stat, set, support and character switches so that most bonus tables contribute
  // rows at once.
  S s = forCharacter(character);
  // A list of pointers to bool members lets one loop switch them all on.
  for (bool S::*on : {&S::stat1atkpercentOn, &S::stat2hppercentOn, &S::stat3defpercentOn,
                      &S::stat4ERpercentOn,  &S::stat5CRpercentOn, &S::stat1CDpercentOn,
                      &S::stat2EMOn,         &S::stat3hpOn,        &S::stat4defOn,
                      &S::stat5atkOn,        &S::pyro2On,          &S::bennetqOn,
                      &S::kujoeOn,           &S::tsuba2On,         &S::tsuba4On,
                      &S::kazuhatOn,         &S::shenheepressOn,   &S::shenheeholdOn,
                      &S::shenheqOn,         &S::monaqOn,          &S::raideneOn,
                      &S::zhonglieOn,        &S::geo2On,           &S::husk4On,
                      &S::witch2On,          &S::witch4On,         &S::pale2On,
                      &S::pale4On,           &S::manualatkOn,      &S::manualDMGpercentOn,
                      &S::goroue1On,         &S::troupe2On,        &S::xiaoburstOn,
                      &S::paramitaOn,        &S::royaldescentOn,   &S::ayatoc2On,
                      &S::suiyuuOn,          &S::sanctificationOn, &S::eulac1On,
                      &S::bonfiresOn,        &S::tenacity4On})
    s.*on = true;
  // Gives each enabled stat and manual switch, and the stack fields, a non-zero amount.
  s.stat1atkpercent = 5.8;
  s.stat2hppercent = 9.3;
  s.stat3defpercent = 7.3;
  s.stat4ERpercent = 11.7;
  s.stat5CRpercent = 3.9;
  s.stat1CDpercent = 7.8;
  s.stat2EM = 23;
  s.stat3hp = 299;
  s.stat4def = 19;
  s.stat5atk = 16;
  s.manualatk = 100;
  s.manualDMGpercent = 7;
  s.tricksstack = 4;
  s.witchstack = 1;
  s.dissolutionpercent = 15;
  // Recalculates once, after every field is set, so the returned state holds sums for the whole
  // combination.
  recalculate(s);
  return s;
}

// For every character and target, the applying rows must sum to the stored field. Row names must
// also be unique, and a row that does not apply must show 0.
TEST(BonusTerms, TheListingAddsUpToTheStoredSums) {
  for (const char* c : kCharacters) {
    const S s = busyState(c);
    for (int i = 0; i < kBonusTargetCount; ++i) {
      const BonusTarget target = static_cast<BonusTarget>(i);
      // targetField names the stored sum for a target. findField gives its kind and member
      // pointer, so the value can be read as either Int or Real.
      const FieldInfo* field = findField(targetField(target));
      ASSERT_NE(field, nullptr) << targetField(target);
      const Real stored =
          field->kind == FieldKind::Int ? static_cast<Real>(s.*field->intField) : s.*field->realField;

      Real listed = 0.0;
      int applying = 0;
      std::set<std::string_view> names;
      forEachTerm(s, target, [&](const TermValue& t) {
        // insert returns false in second on a repeat, which flags a duplicate row name.
        EXPECT_TRUE(names.insert(t.name).second) << "two rows " << t.name << " in " << field->name;
        if (!t.applies) {
          EXPECT_EQ(t.amount, 0.0) << t.name;
          return;
        }
        listed += t.amount;
        ++applying;
      });
      // Uses EXPECT_EQ rather than EXPECT_DOUBLE_EQ, so the listed total must equal the stored sum
      // exactly.
      EXPECT_EQ(listed, stored) << field->name << " for " << c;
      // At least one applying row shows that busyState reaches every target, so the sum check is
      // not passing on an empty zero.
      EXPECT_GT(applying, 0) << field->name << " for " << c;
    }
  }
}

}  // namespace
}  // namespace qm
