/*
 * Chooses the banner ad unit id from the deployment settings by platform; desktop platforms, and
 * any unlisted value, get an empty string.
 */
#include "shell/adhelper.h"

namespace qm {

QString AdHelper::bannerAdUnitId(const DeploymentSettings& settings, Platform platform) {
  switch (platform) {
    case Platform::kAndroid:
      return settings.androidBannerAdUnitId;
    case Platform::kIos:
      return settings.iosBannerAdUnitId;
    case Platform::kMacOs:
    case Platform::kOtherDesktop:
      return {};
  }
  return {};
}

}  // namespace qm
