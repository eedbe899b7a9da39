// The controls' speed with the input and enemy panels on the page: a table handler to its
// published fields and to the next rendered frame (budgets 1 ms and 8 ms), and the
// resident memory of an empty Qt Quick Controls window, the base of the memory budget
// (run it alone: --benchmark_filter=BM_EmptyControlsWindowMemory).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <memory>

#include "bench/benchpage.h"
#include "shell/appshell.h"
#include "shell/homepage.h"
#include "shell/preferences.h"
#include "shell/themeswitcher.h"

namespace {

using benchpage::RunningPage;
using benchpage::startPage;
using benchpage::waitForFrame;

double residentMB() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

// The character level between two of its divisions: every panel's numbers change.
constexpr double kLevels[2] = {10.88888888888889, 90.0};

void BM_TableHandlerToPublishedFields(benchmark::State& state) {
  qm::MemoryPreferences preferences;
  qm::ThemeSwitcher themes(preferences);
  qm::HomePage home(themes);
  int i = 0;
  for (auto _ : state) {
    home.handle(QStringLiteral("onlevelslider"), kLevels[i ^= 1]);
    home.flush();
  }
}
BENCHMARK(BM_TableHandlerToPublishedFields)->Unit(benchmark::kMicrosecond);

void BM_TableHandlerToNextFrame(benchmark::State& state) {
  qm::AppShell shell(std::make_unique<qm::MemoryPreferences>(), qm::DeploymentSettings{},
                     QLocale(QLocale::English));
  QQmlApplicationEngine engine;
  shell.attach(engine);
  engine.load(qm::AppShell::kMainQml);
  auto* window =
      engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  if (!window || !waitForFrame(window)) {
    state.SkipWithError("the main page showed no frame");
    return;
  }
  int i = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    shell.home().handle(QStringLiteral("onlevelslider"), kLevels[i ^= 1]);
    if (!waitForFrame(window)) {
      state.SkipWithError("no frame after the handler");
      return;
    }
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
  }
}
BENCHMARK(BM_TableHandlerToNextFrame)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_EmptyControlsWindowMemory(benchmark::State& state) {
  QQmlApplicationEngine engine;
  engine.loadData(R"(
    import QtQuick.Controls
    import QtQuick.Controls.Material
    ApplicationWindow { width: 1280; height: 800; visible: true; Material.theme: Material.Light; Label { text: "x" } }
  )");
  auto* window =
      engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  if (!window || !waitForFrame(window)) {
    state.SkipWithError("the empty window showed no frame");
    return;
  }
  for (auto _ : state) QCoreApplication::processEvents();
  state.counters["resident_MB"] = residentMB();
}
BENCHMARK(BM_EmptyControlsWindowMemory)->Iterations(1);

}  // namespace
