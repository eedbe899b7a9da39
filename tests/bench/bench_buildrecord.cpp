// The build text: writing it (exportdata, record and text in one) and reading it back
// (setbuild) on a full record. Budget: both together within 50 µs.

#include <benchmark/benchmark.h>

#include <string>

#include "exchange/buildrecord.h"

namespace {

// A full record of non-default values: every sub-stat on with a real value.
qm::MyHomePageState fullBuild() {
  qm::MyHomePageState s;
  s.currentcharacter = "raiden";
  s.weapon = "engulfinglightning";
  s.level = 90;
  for (auto [on, value] :
       {std::pair{&qm::MyHomePageState::stat1CRpercentOn, &qm::MyHomePageState::stat1CRpercent},
        std::pair{&qm::MyHomePageState::stat2CDpercentOn, &qm::MyHomePageState::stat2CDpercent},
        std::pair{&qm::MyHomePageState::stat3ERpercentOn, &qm::MyHomePageState::stat3ERpercent},
        std::pair{&qm::MyHomePageState::stat4atkpercentOn, &qm::MyHomePageState::stat4atkpercent},
        std::pair{&qm::MyHomePageState::stat5hppercentOn, &qm::MyHomePageState::stat5hppercent}}) {
    s.*on = true;
    s.*value = 3.9;
  }
  s.stat1CDpercent = 21.8;
  s.stat2atkpercent = 0.1 + 0.2;
  s.kazuhaem = 950;
  s.manualatk = -50;
  return s;
}

void BM_ExportBuildText(benchmark::State& state) {
  const qm::MyHomePageState s = fullBuild();
  for (auto _ : state) {
    std::string text = qm::exportdata(s);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ExportBuildText);

void BM_ReadBuildText(benchmark::State& state) {
  const std::string text = qm::exportdata(fullBuild());
  qm::MyHomePageState s;
  qm::Int themeId = 0;
  for (auto _ : state) {
    auto error = qm::setbuild(s, themeId, text);
    if (error) state.SkipWithError(error->c_str());
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadBuildText);

void BM_WriteAndReadBuildText(benchmark::State& state) {
  const qm::MyHomePageState written = fullBuild();
  qm::MyHomePageState s;
  qm::Int themeId = 0;
  for (auto _ : state) {
    auto error = qm::setbuild(s, themeId, qm::exportdata(written));
    if (error) state.SkipWithError(error->c_str());
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_WriteAndReadBuildText);

}  // namespace
