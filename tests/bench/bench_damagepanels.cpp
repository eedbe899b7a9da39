// The damage panels: the lines of all four panels from a finished pass, and an infusion
// toggle (every block recoloured, two blocks added or removed) to the next rendered frame
// with a tile of the normal-attack panel expanded.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <memory>

#include "bench/benchpage.h"
#include "damage/damagepanels.h"
#include "damage/pass.h"
#include "shell/appshell.h"
#include "shell/homepage.h"
#include "shell/preferences.h"
#include "state/tables.h"

namespace {

using benchpage::RunningPage;
using benchpage::startPage;
using benchpage::waitForFrame;

void BM_DamagePanelLines(benchmark::State& state) {
  qm::MyHomePageState s;
  s.currentcharacter = "raiden";  // the longest burst panel
  qm::rebuild(s, qm::tables::characterinfo().find("raiden")->color);
  const qm::Translate english = [](std::string_view key) { return std::string(key); };
  for (auto _ : state) {
    for (qm::DamagePanel panel : {qm::DamagePanel::Normal, qm::DamagePanel::Skill, qm::DamagePanel::Burst,
                                  qm::DamagePanel::Reactions})
      benchmark::DoNotOptimize(qm::damagePanelLines(s, panel, english));
  }
}
BENCHMARK(BM_DamagePanelLines)->Unit(benchmark::kMicrosecond);

void BM_InfusionToggleToNextFrame(benchmark::State& state) {
  auto preferences = std::make_unique<qm::MemoryPreferences>();
  preferences->setValue("selectedThemeId", 4);  // hutao
  RunningPage page = startPage(std::move(preferences));
  if (!page.window || !waitForFrame(page.window)) {
    state.SkipWithError("the main page showed no frame");
    return;
  }
  if (auto* card = page.window->findChild<QObject*>("normalPanel")) {
    QObject* model = card->property("model").value<QObject*>();
    QMetaObject::invokeMethod(model, "toggleTile", Q_ARG(int, 0));
  }
  qm::HomePage& home = page.shell->home();
  bool on = true;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    home.setState([on](qm::MyHomePageState& s) { s.paramitaOn = on; });
    if (!waitForFrame(page.window)) {
      state.SkipWithError("no frame after the toggle");
      return;
    }
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    on = !on;
  }
}
BENCHMARK(BM_InfusionToggleToNextFrame)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
