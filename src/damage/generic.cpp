#include "damage/steps.h"

namespace qm::steps {

void genericAttacks(MyHomePageState&) {}
void comboTotals(MyHomePageState&) {}
void weaponExtraHits(MyHomePageState&) {}

}  // namespace qm::steps
