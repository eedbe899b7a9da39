/*
 * Checks that deployment settings are read from an INI file and that the per-platform ad and
 * Firebase helpers pick from them. Reading is tested with a file holding every listed key, with no
 * file at all, and with edge values for the request time limit. The platform tests share one fixed
 * settings object from sample() and compare against its strings. Each test makes its own temporary
 * directory, so no test sees another's file.
 */
#include "shell/deploymentsettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "shell/adhelper.h"
#include "shell/firebaseoptions.h"

// Lets qm::Platform serve as a QTest data column and be fetched with QFETCH; without it the
// platform rows would not compile.
Q_DECLARE_METATYPE(qm::Platform)

namespace {

// Only the ad units and Firebase ids are filled and every other field keeps its default, so a
// platform that reads the wrong group returns the wrong id or an empty string.
qm::DeploymentSettings sample() {
  qm::DeploymentSettings settings;
  settings.androidBannerAdUnitId = "android-unit";
  settings.iosBannerAdUnitId = "ios-unit";
  settings.androidFirebase.projectId = "android-project";
  settings.iosFirebase.projectId = "ios-project";
  settings.iosFirebase.iosBundleId = "ios-bundle";
  return settings;
}

}  // namespace

class DeploymentSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void readsEveryKey() {
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.ini");
    {
      QSettings ini(file, QSettings::IniFormat);
      // Each key is stored as its own name plus " value", so "backend/accessToken" reads back as
      // "backend/accessToken value" and shows which key feeds which field.
      for (const QString& key : qm::DeploymentSettings::keys()) ini.setValue(key, key + " value");
    }
    const qm::DeploymentSettings s = qm::DeploymentSettings::read(file);
    QCOMPARE(s.backendBaseAddress, "backend/baseAddress value");
    QCOMPARE(s.accessToken, "backend/accessToken value");
    QCOMPARE(s.sharedBuildPageAddress, "sharedBuild/pageAddress value");
    QCOMPARE(s.officialSiteAddress, "officialSite/address value");
    QCOMPARE(s.creditText, "tools/creditText value");
    QCOMPARE(s.androidBannerAdUnitId, "ads/androidBannerUnitId value");
    QCOMPARE(s.iosBannerAdUnitId, "ads/iosBannerUnitId value");
    QCOMPARE(s.androidFirebase.apiKey, "firebaseAndroid/apiKey value");
    QCOMPARE(s.androidFirebase.storageBucket, "firebaseAndroid/storageBucket value");
    // Stays empty although every listed key was written, so no key fills the Android group's
    // bundle id.
    QCOMPARE(s.androidFirebase.iosBundleId, "");
    QCOMPARE(s.iosFirebase.messagingSenderId, "firebaseIos/messagingSenderId value");
    QCOMPARE(s.iosFirebase.iosClientId, "firebaseIos/iosClientId value");
    QCOMPARE(s.communitySites.size(), 2);
    QCOMPARE(s.communitySites[0].title, "site1/title value");
    QCOMPARE(s.communitySites[1].pictureAddress, "site2/pictureAddress value");
  }

  void missingFileLeavesEverythingEmpty() {
    QTemporaryDir dir;
    const qm::DeploymentSettings s = qm::DeploymentSettings::read(dir.filePath("absent.ini"));
    QVERIFY(s.backendBaseAddress.isEmpty());
    QVERIFY(s.accessToken.isEmpty());
    // Even with no file there are two community sites, with empty fields.
    QCOMPARE(s.communitySites.size(), 2);
    QVERIFY(s.communitySites[1].homeAddress.isEmpty());
  }

  // A request time limit from the file when it is a sensible whole number of seconds.
  void backendTimeout_data() {
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("seconds");
    // Only whole numbers from 1 to 600 are taken; zero, 601, a missing key and text all give the
    // 30-second default.
    QTest::newRow("given") << "12" << 12;
    QTest::newRow("longest") << "600" << 600;
    QTest::newRow("missing") << "" << 30;
    QTest::newRow("zero") << "0" << 30;
    QTest::newRow("too long") << "601" << 30;
    QTest::newRow("not a number") << "ten" << 30;
  }

  void backendTimeout() {
    QFETCH(QString, written);
    QFETCH(int, seconds);
    QTemporaryDir dir;
    const QString file = dir.filePath("settings.ini");
    // An empty row writes nothing, so read() gets a path to a file that was never created.
    if (!written.isEmpty()) QSettings(file, QSettings::IniFormat).setValue("backend/timeoutSeconds", written);
    // The seconds become milliseconds: "600" gives 600000 ms, and "601" falls back to 30 and gives
    // 30000 ms.
    QCOMPARE(qm::DeploymentSettings::read(file).backendTimeout, std::chrono::milliseconds(seconds * 1000));
  }

  // The example in the repository names every key the program reads and holds no token.
  void exampleFileIsCompleteAndHoldsNoSecret() {
    const QString example = QString(QM_SOURCE_DIR) + "/settings.example.ini";
    QVERIFY(QFile::exists(example));
    const QSettings ini(example, QSettings::IniFormat);
    // Checks that the example parses as INI before looking for keys in it.
    QCOMPARE(ini.status(), QSettings::NoError);
    const QStringList present = ini.allKeys();
    for (const QString& key : qm::DeploymentSettings::keys())
      QVERIFY2(present.contains(key), qPrintable(key));
    QVERIFY(qm::DeploymentSettings::read(example).accessToken.isEmpty());
  }

  void bannerAdUnitByPlatform_data() {
    QTest::addColumn<qm::Platform>("platform");
    QTest::addColumn<QString>("unit");
    QTest::newRow("android") << qm::Platform::kAndroid << "android-unit";
    QTest::newRow("ios") << qm::Platform::kIos << "ios-unit";
    QTest::newRow("macos") << qm::Platform::kMacOs << "";
    QTest::newRow("other desktop") << qm::Platform::kOtherDesktop << "";
  }

  void bannerAdUnitByPlatform() {
    QFETCH(qm::Platform, platform);
    QFETCH(QString, unit);
    QCOMPARE(qm::AdHelper::bannerAdUnitId(sample(), platform), unit);
  }

  // Without a platform argument the helper uses the platform the test runs on, which must be a
  // desktop for this test to pass, and desktops get no banner unit.
  void thisDesktopRequestsNoBanner() { QVERIFY(qm::AdHelper::bannerAdUnitId(sample()).isEmpty()); }

  void firebaseOptionsOnPhones() {
    QCOMPARE(qm::DefaultFirebaseOptions::currentPlatform(sample(), qm::Platform::kAndroid).projectId,
             "android-project");
    const qm::FirebaseOptions ios = qm::DefaultFirebaseOptions::currentPlatform(sample(), qm::Platform::kIos);
    QCOMPARE(ios.projectId, "ios-project");
    QCOMPARE(ios.iosBundleId, "ios-bundle");
  }

  void firebaseOptionsRefuseDesktops_data() {
    QTest::addColumn<qm::Platform>("platform");
    QTest::addColumn<QString>("message");
    QTest::newRow("macos") << qm::Platform::kMacOs
                           << "DefaultFirebaseOptions have not been configured for macos.";
    QTest::newRow("other desktop") << qm::Platform::kOtherDesktop
                                   << "DefaultFirebaseOptions are not supported for this platform.";
  }

  // Desktops have no options, and their cloud start-up never asks for them: it ends
  // without an error where asking would fail.
  void firebaseOptionsRefuseDesktops() {
    QFETCH(qm::Platform, platform);
    QFETCH(QString, message);
    try {
      qm::DefaultFirebaseOptions::currentPlatform(sample(), platform);
      QFAIL("no error");
    } catch (const qm::UnsupportedPlatformError& error) {
      QCOMPARE(QString(error.what()), message);
    }
    // The cloud start-up must end without throwing for the same platforms whose options lookup
    // throws above.
    QVERIFY_THROWS_NO_EXCEPTION(qm::initializeCloud(sample(), platform));
  }
};

QTEST_GUILESS_MAIN(DeploymentSettingsTest)
#include "deploymentsettings_test.moc"
