#pragma once
// Options for the cloud start-up, which only phones perform. No cloud service is
// linked into this build: on a desktop the start-up does nothing at all.

#include <stdexcept>

#include "shell/deploymentsettings.h"
#include "shell/platform.h"

namespace qm {

class UnsupportedPlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DefaultFirebaseOptions {
 public:
  // The options of the running phone system; throws UnsupportedPlatformError elsewhere.
  static FirebaseOptions currentPlatform(const DeploymentSettings& settings,
                                         Platform platform = qm::currentPlatform());
};

// The cloud start-up of the entry: on phones it takes the platform's options; on a
// desktop it does nothing and never asks for options, which desktops do not have.
void initializeCloud(const DeploymentSettings& settings, Platform platform = currentPlatform());

}  // namespace qm
