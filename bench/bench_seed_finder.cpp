// Time to a working seed, as a press of Generate spends it: read the image and the patch files,
// then try fresh seeds until one works. One repetition per press, so that the aggregates are the
// median and the 99th percentile over presses.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "run/SeedFinder.h"

using namespace tessa;

namespace {

const char* complexityNames[] = {"Very Low", "Low", "Normal", "High", "Very High"};

// A synthetic image in the system's temporary folder; the patch files come from the source tree.
std::string imagePath() {
    static const std::string path = [] {
        std::filesystem::current_path(TESSA_SOURCE_DIR);
        Bytes image(16 + 131072, 0);
        const std::uint8_t header[] = {0x4E, 0x45, 0x53, 0x1A, 0x08, 0x00, 0x12, 0x00};
        std::copy(std::begin(header), std::end(header), image.begin());
        const auto file = std::filesystem::temp_directory_path() / "tessa-bench-seed-finder.nes";
        writeFileAtomically(file, image);
        return file.string();
    }();
    return path;
}

// Fresh seeds in a fixed order (SplitMix64), so that runs compare with each other.
struct Draw {
    std::uint64_t state;
    std::uint32_t operator()() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::uint32_t>(z ^ (z >> 31));
    }
};

double percentile99(const std::vector<double>& values) {
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(sorted.size())));
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

void BM_TimeToWorkingSeed(benchmark::State& state) {
    Settings settings;
    settings.setConfig("Original ROM", imagePath());
    settings.setConfig("Map Complexity", complexityNames[state.range(0)]);
    static Draw draw{0x5EED};
    int tries = 0;
    for (auto _ : state) {
        SeedFinder finder(settings);
        const SeedSearch search = finder.freshWorking(std::ref(draw));
        if (!search.seed) state.SkipWithError(search.lastFailure->message.c_str());
        tries += search.tries;
    }
    state.counters["tries"] = benchmark::Counter(tries, benchmark::Counter::kAvgIterations);
    state.SetLabel(complexityNames[state.range(0)]);
}
BENCHMARK(BM_TimeToWorkingSeed)
    ->DenseRange(0, 4)
    ->Iterations(1)
    ->Repetitions(2000)
    ->ComputeStatistics("p99", percentile99)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
