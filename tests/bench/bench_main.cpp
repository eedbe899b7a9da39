// The benchmark program's entry; each bench_<area>.cpp registers its own benchmarks.
// The app benchmarks need an application object, created here before any runs.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "shell/appshell.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qm::prepareWebViews(qm::chooseWebViews(qm::processRunsAsRoot()));  // as the program does
  QGuiApplication app(argc, argv);
  qm::configureApplication();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
