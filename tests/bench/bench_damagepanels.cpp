// The damage panels: the lines of all four panels from a finished pass, and an infusion
// toggle (every block recoloured, two blocks added or removed) to the next rendered frame
// with a tile of the normal-attack panel expanded.

#include <benchmark/benchmark.h>

#include <QQmlApplicationEngine>
#include <QQuickWindow>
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
  if (!benchpage::shown(state, page)) return;
  if (auto* card = page.window->findChild<QObject*>("normalPanel")) {
    QObject* model = card->property("model").value<QObject*>();
    QMetaObject::invokeMethod(model, "toggleTile", Q_ARG(int, 0));
  }
  benchpage::timeToNextFrame(state, page.window, [&](int i) {
    page.shell->home().setState([on = i % 2 == 0](qm::MyHomePageState& s) { s.paramitaOn = on; });
  });
}
BENCHMARK(BM_InfusionToggleToNextFrame)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
