/*
 * Picks the platform at compile time from Qt's OS macros; only Android and iOS count as phones.
 */
#include "shell/platform.h"

#include <QtGlobal>

namespace qm {

Platform currentPlatform() {
#if defined(Q_OS_ANDROID)
  return Platform::kAndroid;
#elif defined(Q_OS_IOS)
  return Platform::kIos;
#elif defined(Q_OS_MACOS)
  return Platform::kMacOs;
#else
  return Platform::kOtherDesktop;
#endif
}

bool isPhone(Platform platform) {
  return platform == Platform::kAndroid || platform == Platform::kIos;
}

}  // namespace qm
