// Speed of the generation core, in memory: no file is read or written while timing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>

#include "engine/GenerateWorld.h"
#include "engine/ItemTables.h"
#include "image/AddressMarker.h"
#include "run/Run.h"
#include "spoiler/MapSpoiler.h"

using namespace tessa;

namespace {

Bytes syntheticImage() {
    Bytes image(16 + 131072, 0);
    const std::uint8_t header[] = {0x4E, 0x45, 0x53, 0x1A, 0x08, 0x00, 0x12, 0x00};
    std::copy(std::begin(header), std::end(header), image.begin());
    for (std::string_view area : {"Brinstar", "Norfair", "Kraid", "Ridley", "Tourian"})
        image[16 + addressOffset(*addressNamed(std::string(area) + " Damage"))] = 0x08;
    image[16 + addressOffset(Address::LavaDamage)] = 0x02;
    image[16 + addressOffset(Address::SmallEnergyPickup) + 2] = 0x50;
    image[16 + addressOffset(Address::LargeEnergyPickup)] = 0x09;
    return image;
}

// The shipped patch files, read once: no file is touched while timing.
std::optional<Bytes> patchFromMemory(const std::string& name) {
    static std::map<std::string, std::optional<Bytes>> files;
    auto it = files.find(name);
    if (it == files.end())
        it = files.emplace(name, loadBin(std::filesystem::path(TESSA_SOURCE_DIR) / "data/patches" / name))
                 .first;
    return it->second;
}

const char* complexityNames[] = {"Very Low", "Low", "Normal", "High", "Very High"};

// The patch files are read from data/ under the working folder: run from the source tree.
void enterSourceTree() {
    static bool done = [] {
        std::filesystem::current_path(TESSA_SOURCE_DIR);
        return true;
    }();
    (void)done;
}

// One whole run in memory: generation, every patch and the spoiler text, over a spread of seeds.
void BM_Generation(benchmark::State& state) {
    enterSourceTree();
    const Bytes image = syntheticImage();
    Settings settings;
    settings.setConfig("Map Complexity", complexityNames[state.range(0)]);
    long seed = 0, failed = 0;
    for (auto _ : state) {
        settings.setConfig("Random Seed", std::to_string(seed++ % 1000));
        try {
            Run game(settings, image);
            game.patches = patchFromMemory;
            game.generate();
            benchmark::DoNotOptimize(drawMapSpoiler(game.world, game.settings.getConfigText("Spoiler Map")));
        } catch (const GenerationError&) {
            ++failed;
        }
    }
    state.counters["failed"] =
        benchmark::Counter(static_cast<double>(failed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Generation)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_RandomSource(benchmark::State& state) {
    Random random;
    random.seedText("bench");
    for (auto _ : state)
        benchmark::DoNotOptimize(random.randomInt(1, 10));
}
BENCHMARK(BM_RandomSource);

void BM_Seeding(benchmark::State& state) {
    Random random;
    for (auto _ : state)
        random.seedText("4294967295");
}
BENCHMARK(BM_Seeding);

// The two table writers on a finished world.
void BM_ItemTablesAndSpoilerText(benchmark::State& state) {
    enterSourceTree();
    const Bytes image = syntheticImage();
    Settings settings;
    settings.setConfig("Random Seed", "1");
    Run game(settings, image);
    generateWorld(game.world, game.pools, game.image, game.mapComplexity);
    const bool items = state.range(0) == 0;
    for (auto _ : state) {
        if (items)
            writeItemTables(game.world, game.image);
        else
            benchmark::DoNotOptimize(drawMapSpoiler(game.world, game.settings.getConfigText("Spoiler Map")));
    }
    state.SetLabel(items ? "item tables" : "SVG text");
}
BENCHMARK(BM_ItemTablesAndSpoilerText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
