#pragma once
// The enemy-type drop-down's items: a caption to translate and the type number it stores.

#include <span>
#include <string_view>

#include "state/tabletypes.h"

namespace qm {

struct EnemyType {
  std::string_view caption;
  Int value;
};

std::span<const EnemyType> enemyTypes();

}  // namespace qm
