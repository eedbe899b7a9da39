#include "damage/steps.h"

namespace qm::steps {

void reactions(MyHomePageState&) {}

}  // namespace qm::steps
