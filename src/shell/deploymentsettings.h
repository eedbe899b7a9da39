#pragma once
// What differs between deployments: service addresses, the back end's access token,
// ad units, cloud options and the community sites. Read from settings.ini in the
// user's configuration folder; settings.example.ini in the repository shows the keys.
//
// The access token is a secret: never log, print or show it.

#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>

namespace qm {

struct FirebaseOptions {
  QString apiKey;
  QString appId;
  QString messagingSenderId;
  QString projectId;
  QString storageBucket;
  QString iosClientId;  // iOS only
  QString iosBundleId;  // iOS only
};

struct CommunitySite {
  QString title;
  QString homeAddress;
  QString pictureAddress;
};

struct DeploymentSettings {
  QString backendBaseAddress;      // https, no path, no trailing slash
  QString accessToken;             // 256 lower-case hex digits; secret
  QString sharedBuildPageAddress;  // https, no trailing slash
  QString officialSiteAddress;
  QString creditText;  // the line of credits under the tools
  QString androidBannerAdUnitId;
  QString iosBannerAdUnitId;
  FirebaseOptions androidFirebase;
  FirebaseOptions iosFirebase;
  QList<CommunitySite> communitySites;  // always two entries
  // The longest a request to the back end may take; backend/timeoutSeconds, whole
  // seconds from 1 to 600, 30 when missing or out of range.
  std::chrono::milliseconds backendTimeout = std::chrono::seconds(30);

  // The settings of the addresses that a notice or a console line names.
  static constexpr char kBackendBaseAddressKey[] = "backend/baseAddress";
  static constexpr char kSharedBuildPageKey[] = "sharedBuild/pageAddress";
  static constexpr char kOfficialSiteKey[] = "officialSite/address";
  // The toolbox's tabs, one community site each.
  static constexpr int kCommunitySiteCount = 2;
  // The setting of a community site's field, by tab: (0, "homeAddress") is
  // "site1/homeAddress".
  static QString communitySiteKey(int index, const char* field);

  // A missing file or key gives empty values: the program then starts without the
  // services that need them.
  static DeploymentSettings read(const QString& iniFile);
  // settings.ini in the user's configuration folder for this program.
  static QString defaultFile();
  // Every key read() looks at, as written in the ini file ("backend/baseAddress").
  static QStringList keys();
};

}  // namespace qm
