#pragma once
// The one-hit rule. An attack is one row: where its three results go, its percent
// and scaling stat, its element, its bonus sum, its flat additions, its crit rule and
// its defence ignore. computeHit turns a row into the attack's HitDamage.

#include <span>

#include "state/state.h"

namespace qm {

enum class Element { Physical, Pyro, Hydro, Cryo, Electro, Anemo, Geo };

// The three output fields of one attack, in the order non-critical, expected, critical.
struct HitOutputs {
  Real MyHomePageState::*nc;
  Real MyHomePageState::*exp;
  Real MyHomePageState::*c;
};
// QM_HIT(hit1) names hit1dmgnc, hit1dmgexp, hit1dmgc.
#define QM_HIT(stem)                                                           \
  ::qm::HitOutputs {                                                           \
    &::qm::MyHomePageState::stem##dmgnc, &::qm::MyHomePageState::stem##dmgexp, \
        &::qm::MyHomePageState::stem##dmgc                                     \
  }
// For the weapon hits whose fields drop the "dmg".
#define QM_HIT_NODMG(stem)                                                                               \
  ::qm::HitOutputs {                                                                                     \
    &::qm::MyHomePageState::stem##nc, &::qm::MyHomePageState::stem##exp, &::qm::MyHomePageState::stem##c \
  }

// The standard flat additions to a hit's base; a row takes only the ones it names.
enum Flat : unsigned {
  kNoFlat = 0,
  kEcho = 1u << 0,     // echo4On: crit +70 % ATK, expected +35.28 % ATK, nothing on non-crit
  kRedhorn = 1u << 1,  // weapon is redhorn: alldef x (10r + 30) / 100
  kZhongli = 1u << 2,  // cur is zhongli: allHP x 1.39 / 100
  kYunjin = 1u << 3,   // yunjinqOn: yunjindef x (yunjinqmap[lv] + yunjinpartymap[n]) / 100
  kShenhe = 1u << 4,   // shenhe's quills: shenheatk x shenheequillmap[lv] / 100
};

struct Hit {
  HitOutputs out;
  Real percent = 0.0;  // percent of the scaling stat
  Real stat = 0.0;     // value of the scaling stat (allatk, alldef, allHP, allEM)
  Element element = Element::Physical;
  Real bonus = 0.0;  // sum of the DMG bonus fields, in percent
  unsigned flats = kNoFlat;
  Real extraFlat = 0.0;        // a character's own flat addition, the same on all three bases
  bool burstCrit = false;      // expected value uses allCR + burstCR (capped as one sum)
  Real extraCritDamage = 0.0;  // crit damage added for this attack only (both crit values)
  Real defIgnore = 0.0;        // ignored share of the enemy's defence (0 or 0.6)
};

// The resistance multiplier field of an element.
Real resistanceOf(const MyHomePageState& s, Element e);
// What the standard flat additions add to a hit's base. The echo addition is not among
// them: it adds nothing to the non-critical base and computeHit adds its crit and
// expected shares itself.
Real flatAddition(const MyHomePageState& s, unsigned flats);

void computeHit(MyHomePageState& s, const Hit& hit);

// computeHit for each row of a table, in order.
inline void computeRows(MyHomePageState& s, std::span<const Hit> rows) {
  for (const Hit& row : rows) computeHit(s, row);
}

}  // namespace qm
