/*
 * Reads the deployment ini file into DeploymentSettings and lists the keys it reads. The
 * member-pointer tables below drive both read() and keys(), so a key added to a table is read and
 * listed at once. Option fields go into each platform group, and each site group yields one
 * CommunitySite. Every value is trimmed, and a missing key reads as an empty string.
 */
#include "shell/deploymentsettings.h"

#include <QSettings>
#include <QStandardPaths>
#include <array>

namespace qm {

namespace {

using Field = QString DeploymentSettings::*;
using OptionField = QString FirebaseOptions::*;
using SiteField = QString CommunitySite::*;

struct Key {
  const char* name;
  Field field;
};
struct OptionKey {
  const char* name;
  OptionField field;
  bool iosOnly;
};
struct SiteKey {
  const char* name;
  SiteField field;
};

// clang-format off
constexpr std::array<Key, 7> kKeys{{
  {DeploymentSettings::kBackendBaseAddressKey,     &DeploymentSettings::backendBaseAddress},
  {"backend/accessToken",                          &DeploymentSettings::accessToken},
  {DeploymentSettings::kSharedBuildPageKey,        &DeploymentSettings::sharedBuildPageAddress},
  {DeploymentSettings::kOfficialSiteKey,           &DeploymentSettings::officialSiteAddress},
  {"tools/creditText",                             &DeploymentSettings::creditText},
  {"ads/androidBannerUnitId",                      &DeploymentSettings::androidBannerAdUnitId},
  {"ads/iosBannerUnitId",                          &DeploymentSettings::iosBannerAdUnitId},
}};

// The third column marks the fields that only the iOS group reads; the Android group skips them.
constexpr std::array<OptionKey, 7> kOptionKeys{{
  {"apiKey",            &FirebaseOptions::apiKey,            false},
  {"appId",             &FirebaseOptions::appId,             false},
  {"messagingSenderId", &FirebaseOptions::messagingSenderId, false},
  {"projectId",         &FirebaseOptions::projectId,         false},
  {"storageBucket",     &FirebaseOptions::storageBucket,     false},
  {"iosClientId",       &FirebaseOptions::iosClientId,       true},
  {"iosBundleId",       &FirebaseOptions::iosBundleId,       true},
}};

constexpr std::array<SiteKey, 3> kSiteKeys{{
  {"title",          &CommunitySite::title},
  {"homeAddress",    &CommunitySite::homeAddress},
  {"pictureAddress", &CommunitySite::pictureAddress},
}};
// clang-format on

struct OptionGroup {
  const char* name;
  FirebaseOptions DeploymentSettings::*options;
  bool ios;
};
constexpr std::array<OptionGroup, 2> kOptionGroups{{
    {"firebaseAndroid", &DeploymentSettings::androidFirebase, false},
    {"firebaseIos", &DeploymentSettings::iosFirebase, true},
}};
// The array's size is tied to kCommunitySiteCount, so read() always yields that many sites, two.
constexpr std::array<const char*, DeploymentSettings::kCommunitySiteCount> kSiteGroups{"site1", "site2"};
constexpr char kTimeoutKey[] = "backend/timeoutSeconds";

// Joins group and name into a sectioned ini key: ("site1", "title") gives "site1/title".
QString key(const char* group, const char* name) {
  return QString::fromLatin1(group) + QLatin1Char('/') + QString::fromLatin1(name);
}

}  // namespace

DeploymentSettings DeploymentSettings::read(const QString& iniFile) {
  const QSettings ini(iniFile, QSettings::IniFormat);
  auto text = [&ini](const QString& name) { return ini.value(name).toString().trimmed(); };

  DeploymentSettings settings;
  for (const Key& k : kKeys) settings.*k.field = text(QString::fromLatin1(k.name));
  for (const OptionGroup& group : kOptionGroups)
    for (const OptionKey& k : kOptionKeys)
      if (group.ios || !k.iosOnly) (settings.*group.options).*k.field = text(key(group.name, k.name));
  bool whole = false;
  // Only a whole number from 1 to 600 replaces the 30-second default: "45" gives 45 seconds, while
  // "0", "601" or "1.5" leave it at 30.
  const int seconds = text(QString::fromLatin1(kTimeoutKey)).toInt(&whole);
  if (whole && seconds >= 1 && seconds <= 600) settings.backendTimeout = std::chrono::seconds(seconds);
  for (const char* group : kSiteGroups) {
    CommunitySite site;
    for (const SiteKey& k : kSiteKeys) site.*k.field = text(key(group, k.name));
    settings.communitySites << site;
  }
  return settings;
}

QString DeploymentSettings::communitySiteKey(int index, const char* field) {
  // An index outside the two tabs gives an empty key rather than reading past the array.
  if (index < 0 || index >= static_cast<int>(kSiteGroups.size())) return {};
  return key(kSiteGroups[static_cast<std::size_t>(index)], field);
}

QString DeploymentSettings::defaultFile() {
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
         QStringLiteral("/settings.ini");
}

// Lists the keys in the order read() handles them, except that the timeout comes right after the
// plain keys: 7 plain, 1 timeout, 12 platform options and 6 site fields, 26 names in all.
QStringList DeploymentSettings::keys() {
  QStringList names;
  for (const Key& k : kKeys) names << QString::fromLatin1(k.name);
  names << QString::fromLatin1(kTimeoutKey);
  for (const OptionGroup& group : kOptionGroups)
    for (const OptionKey& k : kOptionKeys)
      if (group.ios || !k.iosOnly) names << key(group.name, k.name);
  for (const char* group : kSiteGroups)
    for (const SiteKey& k : kSiteKeys) names << key(group, k.name);
  return names;
}

}  // namespace qm
