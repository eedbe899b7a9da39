// The calculation pass: one full pass for each of the eleven characters. Budget: a
// median of 5 µs for any character.

#include <benchmark/benchmark.h>

#include "damage/pass.h"

namespace {

void BM_Pass(benchmark::State& state) {
  qm::MyHomePageState s;
  const qm::Int themeId = state.range(0);
  qm::rebuild(s, themeId);
  // Everything a busy page has on: sub-stats, team buffs and manual adjustments.
  s.stat1CRpercentOn = s.stat2CDpercentOn = s.stat3ERpercentOn = true;
  s.stat1CRpercent = 10.5;
  s.stat2CDpercent = 21.0;
  s.stat3ERpercent = 11.0;
  s.bennetqOn = s.kazuhatOn = s.shenheqOn = s.yunjinqOn = s.monaqOn = s.echo4On = true;
  s.manualatkOn = true;
  s.manualatk = 100;
  state.SetLabel(s.currentcharacter);
  for (auto _ : state) {
    qm::recalculate(s);
    benchmark::DoNotOptimize(s.natkalldmgexp);
  }
}
BENCHMARK(BM_Pass)->DenseRange(0, 10)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
