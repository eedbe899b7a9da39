#pragma once
// The banner ad unit for the running system. Only phones carry a banner; on a desktop
// there is no unit, so no banner is ever requested and none loads.

#include <QString>

#include "shell/deploymentsettings.h"
#include "shell/platform.h"

namespace qm {

class AdHelper {
 public:
  // Empty on every system but Android and iOS.
  static QString bannerAdUnitId(const DeploymentSettings& settings, Platform platform = currentPlatform());
};

}  // namespace qm
