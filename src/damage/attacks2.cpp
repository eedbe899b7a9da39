/*
 * characterAttacksII runs no step and leaves the state untouched.
 */
#include "damage/steps.h"

namespace qm::steps {

void characterAttacksII(MyHomePageState&) {}

}  // namespace qm::steps
