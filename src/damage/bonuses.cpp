// Shield strength, the DMG bonus sums and the enemy's resistances. The sums come from
// the rows of bonusterms.cpp; this file stores the element parts those rows read, the
// bloom arrow's charged bonus and the resistances after every reduction.

#include <cstddef>
#include <iterator>
#include <string_view>

#include "damage/bonusterms.h"
#include "damage/lookups.h"
#include "damage/rules.h"
#include "damage/steps.h"

namespace qm::steps {
namespace {

using S = MyHomePageState;

// Where one element's parts live. The Geo character part comes from a table keyed by
// character, so it has no level table here.
struct ElementParts {
  const RealByInt* S::*levelTable;
  Real S::*levelPart;
  RealByInt S::*weaponTable;
  Real S::*weaponPart;
  Real S::*gobletValue;
  Real S::*gobletPart;
  Int gobletCode;  // artifact4mainstatcat of this element's goblet
};

// E's own fields; LEVEL_TABLE is its table keyed by level alone, CODE its goblet code.
#define QM_ELEMENT(E, LEVEL_TABLE, CODE)                                                            \
  ElementParts {                                                                                    \
    LEVEL_TABLE, &S::level##E##DMGpercent, &S::weapon##E##DMGpercentmap, &S::weapon##E##DMGpercent, \
        &S::a4##E##DMGpercentMain, &S::a4##E##DMGpercent, CODE                                      \
  }

// clang-format off
constexpr ElementParts kElementParts[] = {
    QM_ELEMENT(Physical, &S::levelPhysicalDMGpercentmap, 5),
    QM_ELEMENT(Pyro,     &S::levelPyroDMGpercentmap,     6),
    QM_ELEMENT(Hydro,    &S::levelHydroDMGpercentmap,    7),
    QM_ELEMENT(Cryo,     &S::levelCryoDMGpercentmap,     8),
    QM_ELEMENT(Electro,  &S::levelElectroDMGpercentmap,  9),
    QM_ELEMENT(Anemo,    &S::levelAnemoDMGpercentmap,    10),
    QM_ELEMENT(Geo,      nullptr,                        11),
};
// clang-format on
#undef QM_ELEMENT

void elementParts(S& s) {
  const Real physicalGoblet = mainStat(s.gobletphysicalmap, s.gstar, s.glv);
  const Real elementGoblet = mainStat(s.gobletelementmap, s.gstar, s.glv);
  for (const ElementParts& e : kElementParts) {
    // Parts without an entry for the key keep their value: the level tables hold no
    // data, and weaponstatcontrol zeroed the weapon part of a weapon without the table.
    if (e.levelTable) {
      if (const Real* v = (s.*e.levelTable)->find(s.level)) s.*e.levelPart = *v;
    }
    if (const Real* v = (s.*e.weaponTable).find(s.weaponlv)) s.*e.weaponPart = *v;
    s.*e.gobletValue = e.gobletCode == 5 ? physicalGoblet : elementGoblet;
    s.*e.gobletPart = s.artifact4mainstatcat == e.gobletCode ? s.*e.gobletValue : 0.0;
  }
  s.levelGeoDMGpercent = characterValue(s.levelGeoDMGpercentmap, s, 0.0);
}

// The bloom arrow counts min(amosflighttime + 3, 5) stacks of the amos2On term instead of
// amosflighttime stacks.
Real bloomChargedBonus(const S& s) {
  const Real stack = 2.0 * static_cast<Real>(s.weaponref) + 6.0;
  const Real amos2 = s.amos2On ? stack * static_cast<Real>(s.amosflighttime) : 0.0;
  if (s.amosflighttime >= 3) return s.bonusChargedATKDMGpercent - amos2 + (s.amos2On ? 5 * stack : 0.0);
  return s.bonusChargedATKDMGpercent + (s.amos2On ? 3 * stack : 0.0);
}

// Element bits of the resistance reductions.
enum : unsigned {
  kPhysical = 1u << 0,
  kPyro = 1u << 1,
  kHydro = 1u << 2,
  kDendro = 1u << 3,
  kElectro = 1u << 4,
  kAnemo = 1u << 5,
  kCryo = 1u << 6,
  kGeo = 1u << 7,
  kEveryElement = 0xFFu,
};

constexpr unsigned kSwirlElements = kPyro | kHydro | kElectro | kCryo;

struct Reduction {
  unsigned elements;
  bool (*applies)(const S&);
  Int (*amount)(const S&);
};

#define QM_REDUCTION(ELEMENTS, CONDITION, AMOUNT)                 \
  Reduction {                                                     \
    ELEMENTS, [](const S& s) -> bool { return CONDITION; },       \
        []([[maybe_unused]] const S& s) -> Int { return AMOUNT; } \
  }

// No reduction depends on the character on screen: Ganyu's first constellation and
// Eula's Grimheart weaken the enemy for the whole party, like the team buffs, reactions
// and the user's own reduction. Grimheart takes the Icetide reduction Eula's talent level
// last gave.
// clang-format off
constexpr Reduction kReductions[] = {
    QM_REDUCTION(kEveryElement,     s.zhonglieOn,        20),
    QM_REDUCTION(kEveryElement,     s.manualresdebuffOn, s.manualresdebuff),
    QM_REDUCTION(kSwirlElements,    s.vsetOn,            40),
    QM_REDUCTION(kPhysical,         s.superconductOn,    40),
    QM_REDUCTION(kPhysical | kCryo, s.shenheqOn,         s.shenheqresmap->get(s.shenheqlv)),
    QM_REDUCTION(kPhysical | kCryo, s.grimheart1On,      s.icetideresdecreasepercent),
    QM_REDUCTION(kCryo,             s.ganyuc1On,         15),
    QM_REDUCTION(kGeo,              s.geo2On,            20),
};
// clang-format on
#undef QM_REDUCTION

struct ResistanceFields {
  std::string_view key;  // element key of enemyresmap
  unsigned bit;
  Int S::*remaining;
  Real S::*multiplier;  // Dendro has none
};

// clang-format off
constexpr ResistanceFields kResistances[] = {
    {"physical", kPhysical, &S::enemyPhysicalresv, &S::enemyPhysicalres},
    {"pyro",     kPyro,     &S::enemyPyroresv,     &S::enemyPyrores},
    {"hydro",    kHydro,    &S::enemyHydroresv,    &S::enemyHydrores},
    {"dendro",   kDendro,   &S::enemyDendroresv,   nullptr},
    {"electro",  kElectro,  &S::enemyElectroresv,  &S::enemyElectrores},
    {"anemo",    kAnemo,    &S::enemyAnemoresv,    &S::enemyAnemores},
    {"cryo",     kCryo,     &S::enemyCryoresv,     &S::enemyCryores},
    {"geo",      kGeo,      &S::enemyGeoresv,      &S::enemyGeores},
};
// clang-format on

}  // namespace

void damageBonuses(MyHomePageState& s) {
  s.bonusshieldstrength = sumTerms(s, BonusTarget::kShield);
  s.bonusNormalATKDMGpercent = sumTerms(s, BonusTarget::kNormalATK);
  s.bonusChargedATKDMGpercent = sumTerms(s, BonusTarget::kChargedATK);
  s.bonusPlungeATKDMGpercent = sumTerms(s, BonusTarget::kPlungeATK);
  s.bonusSkillDMGpercent = sumTerms(s, BonusTarget::kSkill);
  s.bonusBurstDMGpercent = sumTerms(s, BonusTarget::kBurst);
  s.bonusDMGpercent = sumTerms(s, BonusTarget::kAllDMG);
  s.bloomBonusChargedATKDMGpercent = bloomChargedBonus(s);

  elementParts(s);
  s.bonusPhysicalDMGpercent = sumTerms(s, BonusTarget::kPhysical);
  s.bonusPyroDMGpercent = sumTerms(s, BonusTarget::kPyro);
  s.bonusHydroDMGpercent = sumTerms(s, BonusTarget::kHydro);
  s.bonusCryoDMGpercent = sumTerms(s, BonusTarget::kCryo);
  s.bonusElectroDMGpercent = sumTerms(s, BonusTarget::kElectro);
  s.bonusAnemoDMGpercent = sumTerms(s, BonusTarget::kAnemo);
  s.bonusGeoDMGpercent = sumTerms(s, BonusTarget::kGeo);
}

void enemyResistances(MyHomePageState& s) {
  Int reduction[std::size(kResistances)] = {};
  for (const Reduction& r : kReductions) {
    if (!r.applies(s)) continue;
    const Int amount = r.amount(s);
    for (std::size_t i = 0; i < std::size(kResistances); ++i)
      if (r.elements & kResistances[i].bit) reduction[i] += amount;
  }
  // An enemy type that is no key of the table resists nothing.
  const IntByText* enemy = s.enemyresmap->find(s.enemytype);
  for (std::size_t i = 0; i < std::size(kResistances); ++i) {
    const ResistanceFields& e = kResistances[i];
    const Int* base = enemy ? enemy->findBy(e.key) : nullptr;
    s.*e.remaining = (base ? *base : 0) - reduction[i];
    if (e.multiplier) s.*e.multiplier = resistanceMultiplier(static_cast<Real>(s.*e.remaining));
  }
}

}  // namespace qm::steps
