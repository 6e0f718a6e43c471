// Cost of judging a generated world room by room. No game image is at hand, so the screens are
// synthetic ones of real size: full 32 x 30 grids of ledges, walls, breakable blocks and air, with
// door corridors open on both sides, over worlds the generator lays out at each complexity.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/GenerateWorld.h"
#include "engine/RoomCheck.h"
#include "run/Run.h"

using namespace tessa;

namespace {

// Screens of ledges every few rows, with gaps, some breakable blocks and a wall piece or two.
ScreenTiles mixedScreen(std::uint32_t& state) {
    auto next = [&](int bound) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(bound));
    };
    ScreenTiles s;
    auto set = [&](int c, int r, TileClass t) {
        if (c >= 0 && c < ScreenTiles::columns && r >= 0 && r < ScreenTiles::rows)
            s.tiles[static_cast<std::size_t>(r * ScreenTiles::columns + c)] = t;
    };
    for (int row = 4 + next(3); row < ScreenTiles::rows; row += 5 + next(3))
        for (int c = 0; c < ScreenTiles::columns; ++c)
            if (next(10) < 7) set(c, row, next(8) == 0 ? TileClass::Breakable : TileClass::Solid);
    for (int k = next(3); k > 0; --k) {
        const int c = 4 + next(24), top = next(20);
        for (int r = top; r < top + 4 + next(8); ++r) {
            set(c, r, TileClass::Solid);
            set(c + 1, r, next(3) == 0 ? TileClass::Breakable : TileClass::Solid);
        }
    }
    for (int r = 12; r < 16; ++r)
        for (int c : {0, 1, 30, 31})
            set(c, r, TileClass::Air);
    return s;
}

const GameRooms& mixedRooms() {
    static const GameRooms rooms = [] {
        GameRooms out;
        std::uint32_t state = 12345;
        for (auto& area : out.areas)
            for (int n = 0; n < 64; ++n)
                area.push_back(mixedScreen(state));
        return out;
    }();
    return rooms;
}

Bytes syntheticImage() {
    Bytes rom(131072, 0);
    for (std::string_view area : {"Brinstar", "Norfair", "Kraid", "Ridley", "Tourian"})
        rom[addressOffset(*addressNamed(std::string(area) + " Damage"))] = 0x08;
    return rom;
}

const char* complexityNames[] = {"Very Low", "Low", "Normal", "High", "Very High"};

// Worlds that pass every other check, made once; only the judgement is timed.
struct Worlds {
    Settings settings;
    std::vector<std::unique_ptr<Run>> runs;
};

Worlds& worldsAt(int complexity) {
    static std::unique_ptr<Worlds> made[5];
    if (!made[complexity]) {
        std::filesystem::current_path(TESSA_SOURCE_DIR);
        made[complexity] = std::make_unique<Worlds>();
        Worlds& w = *made[complexity];
        w.settings.setConfig("Map Complexity", complexityNames[complexity]);
        for (int seed = 0; w.runs.size() < 100; ++seed) {
            w.settings.setConfig("Random Seed", std::to_string(seed));
            auto run = std::make_unique<Run>(w.settings, syntheticImage());
            try {
                generateWorld(run->world, run->pools, run->image, run->mapComplexity);
            } catch (const BadSeed&) {
                continue;
            }
            w.runs.push_back(std::move(run));
        }
    }
    return *made[complexity];
}

void BM_JudgeRooms(benchmark::State& state) {
    Worlds& worlds = worldsAt(static_cast<int>(state.range(0)));
    const GameRooms& rooms = mixedRooms();
    std::size_t next = 0;
    long refused = 0;
    for (auto _ : state) {
        const RoomVerdict verdict = judgeRooms(worlds.runs[next++ % worlds.runs.size()]->world, rooms);
        refused += !verdict.fault.empty();
        benchmark::DoNotOptimize(verdict);
    }
    state.counters["refused"] =
        benchmark::Counter(static_cast<double>(refused) / static_cast<double>(state.iterations()));
    state.SetLabel(complexityNames[state.range(0)]);
}
BENCHMARK(BM_JudgeRooms)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
