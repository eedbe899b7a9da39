#include "damage/steps.h"

namespace qm::steps {

void damageBonuses(MyHomePageState&) {}
void enemyResistances(MyHomePageState&) {}

}  // namespace qm::steps
