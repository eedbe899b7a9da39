/*
 * Picks the platform's cloud options out of the deployment settings, throwing
 * UnsupportedPlatformError where the platform has none.
 */
#include "shell/firebaseoptions.h"

namespace qm {

FirebaseOptions DefaultFirebaseOptions::currentPlatform(const DeploymentSettings& settings,
                                                        Platform platform) {
  switch (platform) {
    case Platform::kAndroid:
      return settings.androidFirebase;
    case Platform::kIos:
      return settings.iosFirebase;
    case Platform::kMacOs:
      throw UnsupportedPlatformError("DefaultFirebaseOptions have not been configured for macos.");
    // Other desktops leave the switch and reach the general error below.
    case Platform::kOtherDesktop:
      break;
  }
  throw UnsupportedPlatformError("DefaultFirebaseOptions are not supported for this platform.");
}

void initializeCloud(const DeploymentSettings& settings, Platform platform) {
  // Only platforms that isPhone accepts go on to fetch the options.
  if (!isPhone(platform)) return;
  DefaultFirebaseOptions::currentPlatform(settings, platform);
}

}  // namespace qm
