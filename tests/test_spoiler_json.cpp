// The spoiler log: real output against docs/spoiler.schema.json, the same bytes for the same game,
// the playthrough's facts, and where the tool writes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/BadSeed.h"
#include "run/Pipeline.h"
#include "run/SpoilerJson.h"
#include "support/Cli.h"
#include "support/JsonSchema.h"
#include "support/SyntheticRom.h"

using namespace tessa;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// An empty flag string is not passed on, so the options then keep their defaults.
Settings settingsFor(const std::string& seed, const std::string& flags = "") {
    Settings settings;
    settings.setConfig("Random Seed", seed);
    if (!flags.empty()) settings.setFlagString(flags);
    return settings;
}

// Makes the whole game in memory from a new synthetic image and returns its log as text. It throws
// BadSeed when the seed gives no game, which workingSeeds relies on.
std::string spoilerOf(const Settings& settings, bool headered = true) {
    RunPlan plan;
    plan.writeFiles = false;
    return spoilerJson(makeRun(settings, tessa::testing::makeSyntheticRom(headered), plan));
}

// Seeds that give a game on the synthetic image, found once.
std::vector<std::string> workingSeeds(const std::string& flags, int count) {
    std::vector<std::string> seeds;
    // Tries seeds 1 to 199 in order and stops once enough are found: if 1 fails and 2, 3 and 4
    // work, a count of 3 gives those three. The list can come back shorter, so callers check its
    // size or use at(0), which throws on an empty list. Errors other than BadSeed are not
    // swallowed.
    for (int seed = 1; static_cast<int>(seeds.size()) < count && seed < 200; ++seed) {
        try {
            spoilerOf(settingsFor(std::to_string(seed), flags));
            seeds.push_back(std::to_string(seed));
        } catch (const BadSeed&) {
        }
    }
    return seeds;
}

} // namespace

TEST(SpoilerJson, RealOutputFollowsTheSchemaUnderSeveralFlagStrings) {
    tessa::testing::TempWorkDir dir; // the patch files
    const json schema =
        json::parse(tessa::testing::readText(fs::path(TESSA_SOURCE_DIR) / "docs/spoiler.schema.json"));
    for (const std::string flags : {"", "CGIWI"}) {
        const std::vector<std::string> seeds = workingSeeds(flags, 3);
        ASSERT_EQ(seeds.size(), 3u);
        for (const std::string& seed : seeds) {
            const Settings settings = settingsFor(seed, flags);
            const json spoiler = json::parse(spoilerOf(settings));
            EXPECT_EQ(tessa::testing::schemaViolations(schema, spoiler), std::vector<std::string>{})
                << "seed " << seed << " flags " << flags;
            EXPECT_EQ(spoiler["seed"], seed);
            // Compared with what the settings report, not with the argument, since the default run
            // passes an empty string here.
            EXPECT_EQ(spoiler["flags"], settings.getFlagString());
            EXPECT_EQ(spoiler["options"].size(), 10u);
        }
    }
    // The check itself finds a renamed key, a value of the wrong kind and a cell off the map.
    json spoiler = json::parse(spoilerOf(settingsFor(workingSeeds("", 1).at(0))));
    spoiler["powerups"][0]["x"] = 32;
    spoiler["playthrough"]["finishable"] = "yes";
    spoiler["checkcode"] = spoiler["checkCode"];
    spoiler.erase("checkCode");
    // Three edits make four violations: the cell and the wrong type give one each, and the renamed
    // key gives two, one for the unknown name and one for the missing required name.
    EXPECT_EQ(tessa::testing::schemaViolations(schema, spoiler).size(), 4u);
}

TEST(SpoilerJson, TheSameGameGivesTheSameBytesWithKeysInTheirOrder) {
    tessa::testing::TempWorkDir dir; // the patch files
    const std::string seed = workingSeeds("", 1).at(0);
    const std::string text = spoilerOf(settingsFor(seed));
    EXPECT_EQ(spoilerOf(settingsFor(seed)), text);
    // The dump kind is no part of the world.
    EXPECT_EQ(json::parse(spoilerOf(settingsFor(seed), false))["powerups"], json::parse(text)["powerups"]);
    std::vector<std::string> keys;
    // The plain json type sorts its keys by name, so the order in the text can be checked only
    // through ordered_json, which keeps it.
    const nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(text);
    for (const auto& [key, _] : ordered.items())
        keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"version", "seed", "race", "flags", "checkCode", "options", "start",
                                        "powerups", "missileDoors", "elevators", "playthrough"}));
}

TEST(SpoilerJson, HoldsThePlaythroughThatIsPrintedAndEveryPowerupItPlaces) {
    tessa::testing::TempWorkDir dir; // the patch files
    const Settings settings = settingsFor(workingSeeds("", 1).at(0));
    RunPlan plan;
    plan.writeFiles = false;
    // The run is kept because the printed playthrough, the world and the log must all come from
    // the same game.
    const FinishedRun run = makeRun(settings, tessa::testing::makeSyntheticRom(), plan);
    const json spoiler = json::parse(spoilerJson(run));

    // Each line of the printed playthrough is one entry of a sphere, in the same order.
    std::string lines;
    for (std::size_t s = 0; s < spoiler["playthrough"]["spheres"].size(); ++s) {
        lines += "Sphere " + std::to_string(s) + (s == 0 ? ": reachable with nothing\n" : "\n");
        for (const json& r : spoiler["playthrough"]["spheres"][s]) {
            lines += "  " + r["area"].get<std::string>() + " (" + std::to_string(r["x"].get<int>()) + "," +
                     std::to_string(r["y"].get<int>()) + "): " + r["what"].get<std::string>();
            // A null openedBy means that nothing had to be opened, and the printed line then ends
            // after the name.
            if (!r["openedBy"].is_null()) lines += " - opened by " + r["openedBy"].get<std::string>();
            lines += '\n';
        }
    }
    EXPECT_EQ(lines, run.playthrough());
    EXPECT_TRUE(spoiler["playthrough"]["finishable"]);

    std::size_t placed = 0;
    for (const auto& spot : run.run().world.spots)
        placed += spot->kind == SpotKind::Powerup;
    EXPECT_EQ(spoiler["powerups"].size(), placed);
    // The cell a powerup is listed at must itself be among its cells.
    for (const json& p : spoiler["powerups"]) {
        const json cell = json::array({p["x"], p["y"]});
        EXPECT_NE(std::find(p["cells"].begin(), p["cells"].end(), cell), p["cells"].end()) << p.dump();
    }
    bool endsGame = false;
    for (const json& e : spoiler["elevators"])
        endsGame = endsGame || e["endsGame"] == true;
    EXPECT_TRUE(endsGame);
}

TEST(SpoilerJson, TheToolWritesItWhereverItWritesAMap) {
    tessa::testing::TempWorkDir dir;
    writeFileAtomically("rom.nes", tessa::testing::makeSyntheticRom(true));
    const std::string seed = workingSeeds("", 1).at(0);

    auto result = tessa::testing::runCli("--rom rom.nes --seed " + seed + " --out game.nes");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(fs::exists("Map.svg"));
    const json beside = json::parse(tessa::testing::readText("Spoiler.json"));
    EXPECT_EQ(beside["seed"], seed);
    EXPECT_NE(result.out.find("Check code: " + beside["checkCode"].get<std::string>()), std::string::npos);

    // With --check only the file asked for is written.
    fs::remove("Spoiler.json");
    result = tessa::testing::runCli("--rom rom.nes --seed " + seed + " --check --spoiler-json check.json");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(json::parse(tessa::testing::readText("check.json")), beside);
    EXPECT_FALSE(fs::exists("Spoiler.json"));

    // A batch writes one beside each game.
    fs::create_directory("b");
    result = tessa::testing::runCli("--rom rom.nes --seed 1 --count 3 --jobs 1 --out 'b/<SEED>.nes'");
    // Exit code 1 passes as well as 0, because seeds 1 to 3 need not all give a game. The loop
    // below therefore asks that a game and its log exist together, or neither does.
    ASSERT_LE(result.exitCode, 1) << result.err;
    // The first working seed must have its log if the batch covers it. Without this, a batch that
    // wrote nothing would satisfy the loop below.
    if (std::stoi(seed) <= 3) {
        EXPECT_TRUE(fs::exists("b/" + seed + ".json"));
    }
    for (int seed = 1; seed <= 3; ++seed)
        EXPECT_EQ(fs::exists("b/" + std::to_string(seed) + ".json"),
                  fs::exists("b/" + std::to_string(seed) + ".nes"));
}
