// The app's speed: a handler to its published fields, a handler to the next rendered
// frame, start to the first frame and the resident memory of the idle main page.
// Budgets: 1 ms, 8 ms, 600 ms and 1.3 times an empty Qt Quick Controls window
// (BM_IdleMemoryRatio, which measures each figure in a fresh process).

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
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
  if (benchpage::processUsed()) {
    state.SkipWithError("needs a process that has loaded no page yet: run it alone or first");
    return;
  }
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
  if (!benchpage::shown(state, page)) return;
  benchpage::timeToNextFrame(state, page.window,
                             [&](int i) { page.shell->home().ondmgscaleslider(i % 2 ? 10 : 5); });
}
BENCHMARK(BM_HandlerToNextFrame)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_IdleMainPageMemory(benchmark::State& state) {
  if (benchpage::processUsed()) {
    state.SkipWithError("needs a process of its own: run it alone, or run BM_IdleMemoryRatio");
    return;
  }
  RunningPage page = startPage();
  if (!page.window || !waitForFrame(page.window)) {
    state.SkipWithError("the main page showed no frame");
    return;
  }
  for (auto _ : state) QCoreApplication::processEvents();
  state.counters["resident_MB"] = benchpage::residentMegabytes();
}
BENCHMARK(BM_IdleMainPageMemory)->Iterations(1);

// The resident memory of one benchmark in a fresh run of this program on the same display,
// or a negative number with the reason in `error`.
double residentInFreshProcess(const QString& benchmark, QString& error) {
  QProcess child;
  child.start(
      QCoreApplication::applicationFilePath(),
      {QStringLiteral("--benchmark_filter=^%1/").arg(benchmark), QStringLiteral("--benchmark_format=json")});
  if (!child.waitForFinished(60000) || child.exitCode() != 0) {
    error = benchmark + QStringLiteral(" did not finish");
    return -1;
  }
  const QJsonArray runs =
      QJsonDocument::fromJson(child.readAllStandardOutput())[QStringLiteral("benchmarks")].toArray();
  if (runs.size() != 1 || runs[0][QStringLiteral("error_occurred")].toBool()) {
    error = benchmark + QStringLiteral(" gave no figure");
    return -1;
  }
  return runs[0][QStringLiteral("resident_MB")].toDouble();
}

// The memory budget's ratio: the idle main page over an empty Qt Quick Controls (Material)
// window, each measured in a process of its own (run under xvfb-run for an X display).
void BM_IdleMemoryRatio(benchmark::State& state) {
  double page = 0;
  double empty = 0;
  for (auto _ : state) {
    QString error;
    page = residentInFreshProcess(QStringLiteral("BM_IdleMainPageMemory"), error);
    empty = page < 0 ? -1 : residentInFreshProcess(QStringLiteral("BM_EmptyControlsWindowMemory"), error);
    if (empty <= 0) {
      state.SkipWithError(qPrintable(error));
      return;
    }
  }
  state.counters["page_MB"] = page;
  state.counters["empty_MB"] = empty;
  state.counters["ratio"] = page / empty;
}
BENCHMARK(BM_IdleMemoryRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
