// The conversions that the clock windows run on every timer tick.
#include <benchmark/benchmark.h>

#include "core/DateText.h"
#include "core/NumberText.h"
#include "core/Random.h"

namespace {

using namespace tolvane;

// The options are built before the loop, so the timed work is the parse of one fixed text.
void BM_ParseGpsDateTime(benchmark::State& state) {
    const DateReadOptions opts{"dd-MMM-yyyy", 2024};
    for (auto _ : state) benchmark::DoNotOptimize(parseDateTime("23/03/94 12:20:36", opts));
}
BENCHMARK(BM_ParseGpsDateTime);

void BM_GeneralDate(benchmark::State& state) {
    const FormatLocale loc;
    // The whole part counts days and the fraction is the time of day: 0.514305 x 86400 is about
    // 44436 seconds, or 12:20:36.
    DateValue v = 45000.514305;
    for (auto _ : state) {
        benchmark::DoNotOptimize(generalDate(v, loc));
        // One second further on each pass, so no two passes format the same value.
        v += 1.0 / 86400;
    }
}
BENCHMARK(BM_GeneralDate);

void BM_LegacyFormat(benchmark::State& state) {
    const FormatLocale loc;
    for (auto _ : state) benchmark::DoNotOptimize(format(45000.514305, "dd/mm/yyyy hh:mm:ss", loc));
}
BENCHMARK(BM_LegacyFormat);

void BM_Val(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(val(" 4807.03800,N"));
}
BENCHMARK(BM_Val);

void BM_DoubleToText(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(doubleToText(48.07038));
}
BENCHMARK(BM_DoubleToText);

void BM_Rnd(benchmark::State& state) {
    // Made outside the loop: the passes draw on along one sequence, and the generator's set-up is
    // not timed.
    RandomGenerator g;
    for (auto _ : state) benchmark::DoNotOptimize(g.rnd());
}
BENCHMARK(BM_Rnd);

}  // namespace
