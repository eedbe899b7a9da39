// The back end's own work per request, beside the database's: the check of a share body
// (JSON, repeated members, the build read as the calculator reads it) and the shared-build
// page made from a stored build.

#include <benchmark/benchmark.h>

#include <string>

#include "backend/buildpage.h"
#include "backend/sharecheck.h"
#include "support/buildtexts.h"

namespace {

using qm::testing::defaultBuild;

void BM_CheckShare(benchmark::State& state) {
  const std::string body = qm::testing::shareBody(defaultBuild());
  for (auto _ : state) {
    qm::backend::ShareCheck check = qm::backend::checkShare(body);
    if (!check.request) state.SkipWithError(check.error.c_str());
    benchmark::DoNotOptimize(check);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_CheckShare);

void BM_BuildPage(benchmark::State& state) {
  const qm::backend::StoredBuild build{123456, "ganyu", defaultBuild(), "2026-12-15T09:00:00.000Z"};
  for (auto _ : state) {
    std::string page = qm::backend::buildPage(build);
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_BuildPage);

}  // namespace
