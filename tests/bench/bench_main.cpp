// The benchmark program's entry; each bench_<area>.cpp registers its own benchmarks.

#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
