#include "damage/steps.h"

namespace qm::steps {

void talentBuffs(MyHomePageState&) {}
void enemyDefence(MyHomePageState&) {}
void statTotals(MyHomePageState&) {}

}  // namespace qm::steps
