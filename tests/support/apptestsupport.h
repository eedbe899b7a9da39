#pragma once
// What the shell's Qt tests share: a capture of everything logged, so a test can fail on
// any warning; a name per test function and data row for its files; the real shell with a
// page loaded; and pictures of the window on request.

#include <QAccessible>
#include <QMutex>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <memory>

#include "shell/appshell.h"
#include "state/tables.h"
#include "support/itemsearch.h"

namespace apptest {

// Lines that the toolkit itself prints, that no page or code of ours can prevent, by their
// exact text; everything else the QML engine or the program says as a warning or error
// fails the test.
inline const QStringList& toolkitLines() {
  static const QStringList lines = {
      // The web engine's QML module registers these value types at start-up and Qt's type
      // registration warns about each; the module is Qt's own.
      "QWebEngineCertificateError is neither a QObject, nor default- and copy-constructible. You "
      "should not use it as a QML type.",
      "QWebEngineFullScreenRequest is neither a QObject, nor default- and copy-constructible. You "
      "should not use it as a QML type.",
      "QWebEngineLoadingInfo is neither a QObject, nor default- and copy-constructible. You should "
      "not use it as a QML type.",
      // The web engine's renderer on a machine without a GPU (test machines, containers).
      "No suitable graphics backend found\n",
  };
  return lines;
}

// Takes over the message handler between start() and stop(): every message is kept, and
// the warnings and errors (anything above info) but the toolkit's lines again on their
// own. Every test that loads QML starts one in init(), before its page loads, and ends it
// with stopAndVerify() in cleanup(), after its page is gone; RunningApp refuses to load a
// page without one.
class LogCapture {
 public:
  void start() {
    QMutexLocker lock(&mutex_);
    messages.clear();
    warnings.clear();
    current_ = this;
    previous_ = qInstallMessageHandler(record);
  }
  void stop() {
    qInstallMessageHandler(previous_);
    QMutexLocker lock(&mutex_);
    current_ = nullptr;
  }
  // Stops, and fails the running test function on any warning or error left in warnings
  // (a test that provokes one on purpose checks and removes it first).
  void stopAndVerify() {
    stop();
    QVERIFY2(warnings.isEmpty(), qPrintable("Warnings were printed:\n" + warnings.join('\n')));
  }
  static bool running() {
    QMutexLocker lock(&mutex_);
    return current_ != nullptr;
  }

  QStringList messages;
  QStringList warnings;

 private:
  static void record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    QMutexLocker lock(&mutex_);  // the network and the web engine log from threads of their own
    if (!current_) return;
    current_->messages << text;
    if (type != QtDebugMsg && type != QtInfoMsg && !toolkitLines().contains(text)) current_->warnings << text;
    // The program ends on a fatal message: say why before it does.
    if (type == QtFatalMsg && current_->previous_) current_->previous_(type, context, text);
  }

  inline static QRecursiveMutex mutex_;
  inline static LogCapture* current_ = nullptr;
  QtMessageHandler previous_ = nullptr;
};

// The running test function, with its data row's tag where it has one.
inline QString testName() {
  const QString function = QTest::currentTestFunction();
  const char* tag = QTest::currentDataTag();
  return tag ? QString("%1-%2").arg(function, tag) : function;
}

// A preferences file of its own for the running test and row, so none sees another's choices.
inline QString preferencesFile(const QTemporaryDir& dir) {
  return dir.filePath(testName() + ".ini");
}

// Data rows "<character>-<locale>" with the columns themeId and locale: every character
// in every language.
inline void addCharacterLocaleRows() {
  QTest::addColumn<int>("themeId");
  QTest::addColumn<QString>("locale");
  for (const auto& [id, key] : qm::tables::characterindex())
    for (const QString locale : {"en", "zh_Hans", "ja_JP"})
      QTest::addRow("%s-%s", key.c_str(), qPrintable(locale)) << int(id) << locale;
}

struct RunningApp {
  std::unique_ptr<qm::AppShell> shell;
  std::unique_ptr<QQmlApplicationEngine> engine;  // goes before the shell it uses
  QQuickWindow* window = nullptr;                 // null when the page did not load

  // The shell on these preferences, as on an English device, with Main.qml loaded into a
  // fresh engine; or, with pageText, that page instead.
  void start(std::unique_ptr<qm::Preferences> preferences, const qm::DeploymentSettings& settings,
             const QByteArray& pageText = {}, const QUrl& pageUrl = {}) {
    if (!LogCapture::running())
      qFatal("start a LogCapture before loading a page, so its warnings fail the test");
    engine.reset();  // an earlier page goes before the shell it used
    shell = std::make_unique<qm::AppShell>(std::move(preferences), settings, QLocale(QLocale::English));
    engine = std::make_unique<QQmlApplicationEngine>();
    shell->attach(*engine);
    if (pageText.isEmpty())
      engine->load(qm::AppShell::kMainQml);
    else
      engine->loadData(pageText, pageUrl);
    window = engine->rootObjects().isEmpty()
                 ? nullptr
                 : qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
  }
};

// Asks for a frame and waits until the window has shown it; false after five seconds.
inline bool nextFrame(QQuickWindow* window) {
  QSignalSpy frames(window, &QQuickWindow::frameSwapped);
  window->update();
  return frames.wait();
}

// Shows the window at `size` and waits until it has drawn a frame at that size and holds the
// keyboard, so that the keys a test presses reach it.
inline void showActive(QQuickWindow* window, QSize size) {
  window->showNormal();
  window->resize(size);
  QTRY_COMPARE(window->contentItem()->size(), QSizeF(size));
  QVERIFY(nextFrame(window));
  window->requestActivate();
  QVERIFY(QTest::qWaitForWindowActive(window));
}

// Whether one of Qt's file dialogs drawn in the window is open.
inline bool fileDialogShown(QQuickWindow* window) {
  for (QObject* popup : window->findChildren<QObject*>())
    if (popup->inherits("QQuickFileDialogImpl") && popup->property("opened").toBool()) return true;
  return false;
}

// Scrolls every flickable around the item so that it shows, about 40 pixels below the top
// of each, so a click on it lands on it. Each view is left on a whole pixel, where its own
// scrolling settles: one left between pixels snaps to a whole one as soon as a control in
// it takes a press for itself (a slider dragged past the start of a drag), rounding the way
// the view last moved, so all it shows would shift by up to a pixel under the pointer.
inline void scrollIntoView(QQuickItem* target) {
  for (QQuickItem* p = target->parentItem(); p; p = p->parentItem()) {
    if (!p->inherits("QQuickFlickable")) continue;
    const QPointF at = target->mapToItem(p->property("contentItem").value<QQuickItem*>(), QPointF(0, 0));
    const double maxY = std::max(0.0, std::floor(p->property("contentHeight").toDouble() - p->height()));
    p->setProperty("contentY", std::clamp(std::round(at.y() - 40), 0.0, maxY));
  }
  // Positioners place what the scroll moved before the next frame.
  if (!nextFrame(target->window())) QFAIL("no frame after scrolling");
}

// The point of a slider's track at position 0..1 of its travel, in the slider's own frame.
inline QPointF pointOnTrack(QQuickItem* slider, double position) {
  const double left = slider->property("leftPadding").toDouble();
  const double travel = slider->property("availableWidth").toDouble();
  const double handle = slider->property("handle").value<QQuickItem*>()->width();
  return {left + handle / 2 + position * (travel - handle), slider->height() / 2};
}

// QM_SNAPSHOT_DIR=<folder> keeps a picture of the window per test and row, for looking at
// it under a real display server (the offscreen renderer leaves out Material backgrounds).
inline void snapshot(QQuickWindow* window) {
  const QString dir = qEnvironmentVariable("QM_SNAPSHOT_DIR");
  if (dir.isEmpty()) return;
  QTest::qWait(500);  // paces the picture, not a check: transitions settle before it is taken
  QVERIFY(window->grabWindow().save(dir + "/" + testName() + ".png"));
}

// What a screen reader hears for an item: its accessible name.
inline QString spokenName(QQuickItem* item) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(item);
  return node ? node->text(QAccessible::Name) : QString();
}

}  // namespace apptest
