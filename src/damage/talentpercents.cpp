#include "damage/steps.h"

namespace qm::steps {

void talentPercents(MyHomePageState&) {}

}  // namespace qm::steps
