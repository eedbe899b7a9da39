// The freed memory goes back to the system once the window has been still after a burst of
// frames, after every burst; the page's window has such a release from its start.

#include "shell/heaprelease.h"

#include <QQuickWindow>
#include <QtTest>

#include "support/apptestsupport.h"

class HeapReleaseTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qm::configureApplication(); }

  void init() {
    QVERIFY(dir_.isValid());
    log_.start();
  }

  void cleanup() { log_.stopAndVerify(); }

  void releasesOnceTheWindowIsStillAfterEachBurst() {
    QQuickWindow window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* release = new qm::HeapRelease(&window, std::chrono::milliseconds(50));
    QSignalSpy released(release, &qm::HeapRelease::released);
    for (int burst = 1; burst <= 2; ++burst) {
      for (int frame = 0; frame < 3; ++frame) QVERIFY(apptest::nextFrame(&window));
      QVERIFY(released.wait());
      QCOMPARE(released.count(), burst);
    }
  }

  // Once started, and again after a character switch has redrawn it, the page hands back
  // what it freed as soon as it is still.
  void thePageReleasesAfterStartAndAfterUse() {
    apptest::RunningApp app;
    app.start(std::make_unique<qm::SettingsPreferences>(apptest::preferencesFile(dir_)), {});
    QVERIFY(app.window);
    auto* release = app.window->findChild<qm::HeapRelease*>();
    QVERIFY(release);
    QVERIFY(QTest::qWaitForWindowExposed(app.window));
    QSignalSpy released(release, &qm::HeapRelease::released);
    QVERIFY(released.wait(30000));
    app.shell->home().oncharactertile(QStringLiteral("raiden"));
    QVERIFY(released.wait(30000));
    QCOMPARE(released.count(), 2);
  }

 private:
  QTemporaryDir dir_;
  apptest::LogCapture log_;
};

QTEST_MAIN(HeapReleaseTest)
#include "heaprelease_test.moc"
