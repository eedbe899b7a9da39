#pragma once
// An attack's name with its three result fields, for tests that go through lists of attacks.

#include "damage/hit.h"

namespace qm {

struct Stem {
  const char* name;
  HitOutputs out;
};

}  // namespace qm

// STEM(hit1) is the stem "hit1" with hit1dmgnc, hit1dmgexp and hit1dmgc.
#define STEM(stem)      \
  ::qm::Stem {          \
#stem, QM_HIT(stem) \
  }
