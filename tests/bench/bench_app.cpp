// The app's speed: a handler to its published fields, a handler to the next rendered
// frame, start to the first frame and the resident memory of the idle main page.
// Budgets: 1 ms, 8 ms, 600 ms and 150 MB.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <chrono>
#include <memory>

#include "bench/benchpage.h"
#include "shell/appshell.h"
#include "shell/homepage.h"
#include "shell/preferences.h"

namespace {

using benchpage::RunningPage;
using benchpage::startPage;
using benchpage::waitForFrame;

// Measured once per process: only the first start pays for loading the QML module.
void BM_StartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    RunningPage page = startPage();
    if (!page.window || !waitForFrame(page.window)) {
      state.SkipWithError("the main page showed no frame");
      return;
    }
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
  }
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HandlerToPublishedFields(benchmark::State& state) {
  qm::MemoryPreferences preferences;
  qm::ThemeSwitcher themes(preferences);
  qm::HomePage home(themes);
  double scale = 5;
  for (auto _ : state) {
    home.ondmgscaleslider(scale);
    home.flush();
    scale = scale == 5 ? 10 : 5;
  }
}
BENCHMARK(BM_HandlerToPublishedFields)->Unit(benchmark::kMicrosecond);

void BM_HandlerToNextFrame(benchmark::State& state) {
  RunningPage page = startPage();
  if (!page.window || !waitForFrame(page.window)) {
    state.SkipWithError("the main page showed no frame");
    return;
  }
  qm::HomePage& home = page.shell->home();
  double scale = 5;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    home.ondmgscaleslider(scale);
    if (!waitForFrame(page.window)) {
      state.SkipWithError("no frame after the handler");
      return;
    }
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    scale = scale == 5 ? 10 : 5;
  }
}
BENCHMARK(BM_HandlerToNextFrame)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// Resident memory of the process with the idle main page shown, in MB.
double residentMegabytes() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

void BM_IdleMainPageMemory(benchmark::State& state) {
  RunningPage page = startPage();
  if (!page.window || !waitForFrame(page.window)) {
    state.SkipWithError("the main page showed no frame");
    return;
  }
  for (auto _ : state) QCoreApplication::processEvents();
  state.counters["resident_MB"] = residentMegabytes();
}
BENCHMARK(BM_IdleMainPageMemory)->Iterations(1);

}  // namespace
