// The stat boxes on the page: a stat-scale step re-sizes every stat bar of the Basic box and
// the mastery bars; a character switch shows, hides and re-sizes rows in all four boxes.
// Budget: 8 ms from the handler to the next rendered frame.

#include <benchmark/benchmark.h>

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <memory>

#include "bench/benchpage.h"
#include "damage/statpanelrows.h"
#include "shell/appshell.h"
#include "shell/homepage.h"
#include "shell/preferences.h"

namespace {

using benchpage::RunningPage;
using benchpage::startPage;

template <class Step>
void handlerToFrame(benchmark::State& state, Step step) {
  RunningPage page = startPage();
  if (!benchpage::shown(state, page)) return;
  benchpage::timeToNextFrame(state, page.window, [&](int i) { step(page.shell->home(), i); });
}

void BM_StatScaleStepToNextFrame(benchmark::State& state) {
  handlerToFrame(state, [](qm::HomePage& home, int i) { home.onstatscaleslider(i % 2 ? 10 : 4); });
}
BENCHMARK(BM_StatScaleStepToNextFrame)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

void BM_CharacterSwitchToNextFrame(benchmark::State& state) {
  handlerToFrame(state, [](qm::HomePage& home, int i) { home.oncharactertile(i % 2 ? "hutao" : "xiao"); });
}
BENCHMARK(BM_CharacterSwitchToNextFrame)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// The rows alone: all four boxes filled in place for a state.
void BM_FillFourStatBoxes(benchmark::State& state) {
  qm::MemoryPreferences preferences;
  qm::ThemeSwitcher themes(preferences);
  qm::HomePage home(themes);
  home.flush();
  qm::StatPanelRows rows[4];
  for (auto _ : state)
    for (int i = 0; i < 4; ++i) qm::fillStatPanel(home.state(), static_cast<qm::StatPanelId>(i), rows[i]);
}
BENCHMARK(BM_FillFourStatBoxes)->Unit(benchmark::kMicrosecond);

}  // namespace
