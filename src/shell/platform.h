#pragma once
// The kinds of system the program can run on. Phones get the cloud start-up and the
// banner; everything else is a desktop.

namespace qm {

enum class Platform { kAndroid, kIos, kMacOs, kOtherDesktop };

Platform currentPlatform();
bool isPhone(Platform platform);

}  // namespace qm
