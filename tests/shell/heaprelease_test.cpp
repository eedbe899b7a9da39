// The freed memory goes back to the system once the user pauses: after a burst of frames
// without input, once the window is still, after every burst; after input, a pause after
// it, though the window goes on drawing (a spinner, a cursor that blinks), and only once
// per pause; while the user goes on, never, be it only a pointer moved over a still
// window, a key held or a button or finger held. The page's window has such a release
// from its start.

#include "shell/heaprelease.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "support/apptestsupport.h"

namespace {

// Long beside a frame, short for the test's time. A stall of the test longer than it reads
// as a pause to the release too: the tests judge a release by what the release saw.
constexpr std::chrono::milliseconds kPause{250};

// A window that draws without end, as one with a spinner does, and its release, with the
// test's own account of what the release saw: the window's frames and the test's input, each
// stamped before the release takes it. A busy machine may stall the test's thread for longer
// than a pause while the window draws or the pointer moves; a release may then come, and
// rightly: the program saw a pause. None may come without one: after input, a pause after
// the last of it; without input since the last release, a pause after the last frame (its
// timer may fire a twentieth early), and only after a frame.
struct DrawingWindow {
  QQuickWindow window;
  QTimer spinner;
  qm::HeapRelease* release = nullptr;
  QElapsedTimer clock;
  qint64 lastFrame = 0, lastInput = 0;
  bool drewSinceRelease = false, inputSinceRelease = false;
  QString unpaused;  // the releases that came without a pause before them

  bool show() {
    window.resize(200, 100);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return false;
    spinner.setInterval(10);
    QObject::connect(&spinner, &QTimer::timeout, &window, &QQuickWindow::update);
    spinner.start();
    clock.start();
    // Before the release's own connection: a frame is stamped before the release sees it.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
      lastFrame = clock.elapsed();
      drewSinceRelease = true;
    });
    release = new qm::HeapRelease(&window, kPause);
    drewSinceRelease = false;
    QObject::connect(release, &qm::HeapRelease::released, &window, [this] { judgeRelease(); });
    return true;
  }
  QPoint middle() const { return {100, 50}; }

  // Gives input through `send`, stamped first.
  template <typename Send>
  void give(Send send) {
    lastInput = clock.elapsed();
    inputSinceRelease = true;
    send();
  }

 private:
  void judgeRelease() {
    const qint64 now = clock.elapsed(), pause = kPause.count();
    const bool paused = inputSinceRelease ? now - lastInput >= pause
                                          : drewSinceRelease && now - lastFrame >= pause - pause / 20;
    if (!paused)
      unpaused += QStringLiteral("a release %1, %2 since the last; ")
                      .arg(inputSinceRelease ? QStringLiteral("%1 ms after input").arg(now - lastInput)
                                             : QStringLiteral("without input"),
                           drewSinceRelease ? QStringLiteral("%1 ms after a frame").arg(now - lastFrame)
                                            : QStringLiteral("without a frame"));
    inputSinceRelease = drewSinceRelease = false;
  }
};

// Waits while the release's pause passes three times over.
bool threePausesPass() {
  QTimer threePauses;
  threePauses.setSingleShot(true);
  QSignalSpy passed(&threePauses, &QTimer::timeout);
  threePauses.start(3 * kPause);
  return passed.wait();
}

// The same, and whether the window drew meanwhile.
bool drawsForThreePauses(QQuickWindow* window) {
  QSignalSpy frames(window, &QQuickWindow::frameSwapped);
  return threePausesPass() && frames.count() > 0;
}

QPointingDevice* touchScreen() {
  static QPointingDevice* device = QTest::createTouchDevice();
  return device;
}

void wheel(QQuickWindow* window, QPointF at) {
  QWheelEvent event(at, window->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(window, &event);
}

}  // namespace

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

  void releasesAPauseAfterInputThoughTheWindowDraws_data() {
    QTest::addColumn<QString>("input");
    for (const char* input : {"key", "click", "pointer moved", "wheel", "touch"})
      QTest::newRow(input) << input;
  }

  // Drawing alone, without end, releases nothing; input releases once, a pause after it.
  void releasesAPauseAfterInputThoughTheWindowDraws() {
    QFETCH(QString, input);
    DrawingWindow drawing;
    QVERIFY(drawing.show());
    QQuickWindow* window = &drawing.window;
    QSignalSpy released(drawing.release, &qm::HeapRelease::released);
    QVERIFY(drawsForThreePauses(window));
    QVERIFY2(drawing.unpaused.isEmpty(), qPrintable(drawing.unpaused));
    for (int pause = 1; pause <= 2; ++pause) {
      drawing.give([&] {
        if (input == "key") {
          QTest::keyClick(window, Qt::Key_5);
        } else if (input == "click") {
          QTest::mouseClick(window, Qt::LeftButton, {}, drawing.middle());
        } else if (input == "pointer moved") {
          QTest::mouseMove(window, drawing.middle() + QPoint(pause, 0));
        } else if (input == "wheel") {
          wheel(window, drawing.middle());
        } else {
          QTest::touchEvent(window, touchScreen()).press(0, drawing.middle());
          QTest::touchEvent(window, touchScreen()).release(0, drawing.middle());
        }
      });
      QVERIFY(released.wait());
      QVERIFY2(drawing.unpaused.isEmpty(), qPrintable(drawing.unpaused));
      // The window goes on drawing: no further release until the next input.
      QVERIFY(drawsForThreePauses(window));
      QVERIFY2(drawing.unpaused.isEmpty(), qPrintable(drawing.unpaused));
    }
  }

  void waitsForInputToRest_data() {
    QTest::addColumn<QString>("input");
    QTest::newRow("pointer moved") << "pointer moved";
    // A key held down: presses only, the first and then the repeats, with no release.
    QTest::newRow("key held") << "key held";
  }

  // A still window while the user goes on (the pointer moving over it, a key held): the
  // release waits for the input to rest, then comes once.
  void waitsForInputToRest() {
    QFETCH(QString, input);
    DrawingWindow shown;
    QVERIFY(shown.show());
    shown.spinner.stop();
    QQuickWindow* window = &shown.window;
    QSignalSpy released(shown.release, &qm::HeapRelease::released);
    QVERIFY(apptest::nextFrame(window));
    QTimer user;
    int inputs = 0;
    connect(&user, &QTimer::timeout, window, [&] {
      shown.give([&] {
        if (input == "pointer moved") {
          QTest::mouseMove(window, shown.middle() + QPoint(++inputs % 2, 0));
        } else {
          QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5", ++inputs > 1);
          QCoreApplication::sendEvent(window, &press);
        }
      });
    });
    user.start(kPause / 5);
    QVERIFY(threePausesPass());
    user.stop();
    QVERIFY(inputs > 0);
    QVERIFY2(shown.unpaused.isEmpty(), qPrintable(shown.unpaused));
    // Unless a stall of the test let it come after the last input already.
    if (shown.inputSinceRelease) QVERIFY(released.wait());
    QVERIFY(threePausesPass());
    QVERIFY2(shown.unpaused.isEmpty(), qPrintable(shown.unpaused));
  }

  void waitsWhileAButtonOrFingerIsHeld_data() {
    QTest::addColumn<bool>("drawing");
    QTest::addColumn<bool>("touch");
    QTest::newRow("button held, window still") << false << false;
    QTest::newRow("button held, window drawing") << true << false;
    QTest::newRow("finger held, window still") << false << true;
    QTest::newRow("finger held, window drawing") << true << true;
  }

  // A drag held still or a button that repeats while pressed is use not over yet; letting
  // go is the last input, and the pause counts from it.
  void waitsWhileAButtonOrFingerIsHeld() {
    QFETCH(bool, drawing);
    QFETCH(bool, touch);
    DrawingWindow shown;
    QVERIFY(shown.show());
    QQuickWindow* window = &shown.window;
    if (!drawing) shown.spinner.stop();
    QSignalSpy released(shown.release, &qm::HeapRelease::released);
    shown.give([&] {
      if (touch)
        QTest::touchEvent(window, touchScreen()).press(0, shown.middle());
      else
        QTest::mousePress(window, Qt::LeftButton, {}, shown.middle());
    });
    // A frame after the press, so that a still window's own wait runs out while held.
    QVERIFY(apptest::nextFrame(window));
    QVERIFY(threePausesPass());
    QCOMPARE(released.count(), 0);
    shown.give([&] {
      if (touch)
        QTest::touchEvent(window, touchScreen()).release(0, shown.middle());
      else
        QTest::mouseRelease(window, Qt::LeftButton, {}, shown.middle());
    });
    QVERIFY(released.wait());
    QVERIFY2(shown.unpaused.isEmpty(), qPrintable(shown.unpaused));
    QCOMPARE(released.count(), 1);
  }

  // Once started, and again after a character switch has redrawn it, the page hands back
  // what it freed as soon as it is still.
  void thePageReleasesAfterStartAndAfterUse() {
    apptest::RunningApp app;
    std::unique_ptr<QSignalSpy> released;
    startPage(app, released);
    if (QTest::currentTestFailed()) return;
    app.shell->home().oncharactertile(QStringLiteral("raiden"));
    QVERIFY(released->wait(30000));
    QCOMPARE(released->count(), 2);
  }

  // A digit field clicked on the page: its cursor blinks, so the window never stops
  // drawing, and the memory still goes back once the user pauses.
  void thePageReleasesWhileAFocusedFieldBlinks() {
    apptest::RunningApp app;
    std::unique_ptr<QSignalSpy> released;
    startPage(app, released);
    if (QTest::currentTestFailed()) return;
    app.window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(app.window));

    QQuickItem* tile = apptest::findItem(app.window->contentItem(), "manualAdjustsTile");
    QVERIFY(tile);
    tile->setProperty("expanded", true);
    QVERIFY(apptest::nextFrame(app.window));
    QQuickItem* field = apptest::findItem(tile, "digitField_onmanualatkinput");
    QVERIFY(field);
    apptest::scrollIntoView(field);
    QTest::mouseClick(app.window, Qt::LeftButton, {},
                      field->mapToScene(QPointF(field->width() / 2, field->height() / 2)).toPoint());
    QVERIFY(field->hasActiveFocus());
    // From the click on, only the pause after it may release.
    released->clear();
    QSignalSpy frames(app.window, &QQuickWindow::frameSwapped);
    QVERIFY(released->wait(30000));
    QCOMPARE(released->count(), 1);
    // The field kept its focus and the window drew meanwhile: the click's answer, then the
    // cursor's blinks, a frame each.
    QVERIFY(field->hasActiveFocus());
    QVERIFY2(frames.count() >= 3, qPrintable(QString::number(frames.count())));
  }

 private:
  // The page on fresh preferences, shown, and a spy on its window's release, which has
  // handed back once since the start.
  void startPage(apptest::RunningApp& app, std::unique_ptr<QSignalSpy>& released) {
    app.start(std::make_unique<qm::SettingsPreferences>(apptest::preferencesFile(dir_)), {});
    QVERIFY(app.window);
    auto* release = app.window->findChild<qm::HeapRelease*>();
    QVERIFY(release);
    QVERIFY(QTest::qWaitForWindowExposed(app.window));
    released = std::make_unique<QSignalSpy>(release, &qm::HeapRelease::released);
    QVERIFY(released->wait(30000));
  }

  QTemporaryDir dir_;
  apptest::LogCapture log_;
};

QTEST_MAIN(HeapReleaseTest)
#include "heaprelease_test.moc"
