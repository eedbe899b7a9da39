// The controls' speed with every panel on the page: a table handler to its published fields
// and to the next rendered frame, a chip tap to the next rendered frame (budgets 1 ms, 8 ms
// and 8 ms), and the resident memory of an empty Qt Quick Controls window (a tool bar, a
// button and a slider), the base of the memory budget (in a process of its own: see
// BM_IdleMemoryRatio).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <memory>

#include "bench/benchpage.h"
#include "shell/appshell.h"
#include "shell/homepage.h"
#include "shell/preferences.h"
#include "shell/themeswitcher.h"
#include "support/itemsearch.h"

namespace {

using benchpage::RunningPage;
using benchpage::startPage;
using benchpage::waitForFrame;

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
  RunningPage page = startPage();
  if (!benchpage::shown(state, page)) return;
  benchpage::timeToNextFrame(state, page.window, [&](int i) {
    page.shell->home().handle(QStringLiteral("onlevelslider"), kLevels[(i + 1) % 2]);
  });
}
BENCHMARK(BM_TableHandlerToNextFrame)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// A tap on a toggle chip of the Options box's Character tile (ganyu's, the character of a
// new user), on and off in turn: the handler, the rebuild and every panel that follows it.
void BM_OptionChipTapToNextFrame(benchmark::State& state) {
  RunningPage page = startPage();
  if (!benchpage::shown(state, page)) return;
  QQuickItem* chip = apptest::findItem(page.window->contentItem(),
                                       QStringLiteral("chip_onundividedheartchip_undividedheartOn"));
  if (!chip || !chip->isVisible()) {
    state.SkipWithError("no Undivided Heart chip on the page");
    return;
  }
  const bool before = page.shell->home().state().undividedheartOn;
  benchpage::timeToNextFrame(state, page.window, [chip](int) { benchpage::click(chip); });
  // An odd number of taps leaves the flag flipped: proof that every tap reached the handler.
  if (page.shell->home().state().undividedheartOn == before)
    state.SkipWithError("the taps did not toggle the flag");
}
BENCHMARK(BM_OptionChipTapToNextFrame)->UseManualTime()->Iterations(51)->Unit(benchmark::kMillisecond);

void BM_EmptyControlsWindowMemory(benchmark::State& state) {
  if (benchpage::processUsed()) {
    state.SkipWithError("needs a process of its own: run it alone, or run BM_IdleMemoryRatio");
    return;
  }
  benchpage::processUsed() = true;
  QQmlApplicationEngine engine;
  engine.loadData(R"(
    import QtQuick
    import QtQuick.Controls
    import QtQuick.Controls.Material
    ApplicationWindow {
      width: 1280; height: 800; visible: true; Material.theme: Material.Light
      header: ToolBar { Label { anchors.centerIn: parent; text: "x" } }
      Column { Button { text: "x" } Slider {} }
    }
  )");
  auto* window =
      engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  if (!window || !waitForFrame(window)) {
    state.SkipWithError("the empty window showed no frame");
    return;
  }
  for (auto _ : state) QCoreApplication::processEvents();
  state.counters["resident_MB"] = benchpage::residentMegabytes();
}
BENCHMARK(BM_EmptyControlsWindowMemory)->Iterations(1);

}  // namespace
