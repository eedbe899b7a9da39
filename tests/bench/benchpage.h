#pragma once
// What the page benchmarks share: the real page on fresh in-memory preferences, a wait for
// its next frame and the timing of steps to it, a synthesized click, and the resident
// memory of the process.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QMouseEvent>
#include <QObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <memory>

#include "shell/appshell.h"
#include "shell/preferences.h"

namespace benchpage {

struct RunningPage {
  std::unique_ptr<qm::AppShell> shell;
  std::unique_ptr<QQmlApplicationEngine> engine;  // goes before the shell it uses
  QQuickWindow* window = nullptr;                 // null when the page did not load
};

// Waits until the window has shown a new frame; false after the timeout without one (ten
// seconds by default: long enough for a run under an instruction counter, which is some
// fifty times slower).
inline bool waitForFrame(QQuickWindow* window, int timeoutMilliseconds = 10000) {
  QEventLoop loop;
  QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
  QTimer::singleShot(timeoutMilliseconds, &loop, [&loop] { loop.exit(1); });
  return loop.exec() == 0;
}

// Whether this process has loaded no page or window yet. A memory figure means something
// only from such a process: Qt keeps caches, glyphs and loaded modules for the process's
// lifetime, so whatever ran before would be counted in.
inline bool& processUsed() {
  static bool used = false;
  return used;
}

// Resident memory of this process, in MB.
inline double residentMegabytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

// A left click in the middle of an item, as the window system would deliver it. Each click
// is stamped a second after the one before, so two clicks never make a double click.
inline void click(QQuickItem* item) {
  static ulong timestamp = 0;
  QQuickWindow* window = item->window();
  const QPointF scene = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  const QPointF global = window->mapToGlobal(scene);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, scene, scene, global, Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    event.setTimestamp(timestamp += 1000);
    QCoreApplication::sendEvent(window, &event);
  }
}

// The main page on these preferences (fresh ones by default), as on an English device.
inline RunningPage startPage(
    std::unique_ptr<qm::Preferences> preferences = std::make_unique<qm::MemoryPreferences>()) {
  processUsed() = true;
  RunningPage page;
  page.shell = std::make_unique<qm::AppShell>(std::move(preferences), qm::DeploymentSettings{},
                                              QLocale(QLocale::English));
  page.engine = std::make_unique<QQmlApplicationEngine>();
  page.shell->attach(*page.engine);
  page.engine->load(qm::AppShell::kMainQml);
  if (!page.engine->rootObjects().isEmpty())
    page.window = qobject_cast<QQuickWindow*>(page.engine->rootObjects().constFirst());
  return page;
}

// Whether the page loaded and showed its first frame; the benchmark fails when not.
inline bool shown(benchmark::State& state, const RunningPage& page) {
  if (page.window && waitForFrame(page.window)) return true;
  state.SkipWithError("the main page showed no frame");
  return false;
}

// One step and the wait for the frame that shows it. A function of its own, never inlined,
// so that an instruction count can be taken of the timed part alone:
//   valgrind --tool=callgrind --toggle-collect='*stepToNextFrame*' quillmere_bench ...
template <class Step>
[[gnu::noinline]] bool stepToNextFrame(QQuickWindow* window, Step& step, int i) {
  step(i);
  return waitForFrame(window);
}

// Waits, untimed, for the frame after the one that answered a step, as a user's next click
// comes some frames later: what the page left for after its answer (parts out of sight
// catching up) is shown there, so it is not taken into the next step's frame.
inline void settle(QQuickWindow* window) {
  waitForFrame(window, 100);
}

// Each iteration runs step(i), i = 0, 1, 2, ..., timed until the window shows its next frame,
// then lets the page settle untimed.
template <class Step>
void timeToNextFrame(benchmark::State& state, QQuickWindow* window, Step step) {
  int i = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    if (!stepToNextFrame(window, step, i++)) {
      state.SkipWithError("no frame after the step");
      return;
    }
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    state.PauseTiming();
    settle(window);
    state.ResumeTiming();
  }
}

}  // namespace benchpage
