/*
 * characterAttacksI runs no step and leaves the state untouched.
 */
#include "damage/steps.h"

namespace qm::steps {

void characterAttacksI(MyHomePageState&) {}

}  // namespace qm::steps
