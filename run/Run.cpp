#include "run/Run.h"

#include "engine/GenerateWorld.h"
#include "engine/Solver.h"
#include "image/Palettes.h"
#include "run/PatchFiles.h"

namespace tessa {

namespace {

// The random source is seeded before the pools draw their shuffles.
Random& seeded(Random& random, const Settings& settings) {
    random.seedText(settings.getConfigText(key::randomSeed));
    return random;
}

} // namespace

MultiplierOption multiplierOption(const Settings& settings, const char* option) {
    return {option, settings.getConfigText(option), settings.getConfigMultiplier(option)};
}

Run::Run(const Settings& settings_, Bytes bytes, PatchSource patches_)
    : settings(settings_), image(std::move(bytes)), mapComplexity(settings.getConfigNum(key::mapComplexity)),
      pools(seeded(random, settings)), world(random),
      patches(patches_ ? std::move(patches_)
                       : [](const std::string& name) { return std::optional(loadPatchFile(name)); }),
      gameRooms(knownGameRooms(image.bytes)) {}

std::string playthrough(Run& run) {
    return playthrough(run.world, run.pools, run.image, run.mapComplexity, run.gameRooms.get());
}

void Run::generate() {
    generateWorld(world, pools, image, mapComplexity, gameRooms.get());
    applyOptions();
}

void Run::applyOptions() {
    if (settings.isConfigSet(key::randomizePalettes)) randomizePalettes(image, random, world.areaOrder());
    patchTitle(image, settings.getFlagString(), settings.getConfigText(key::randomSeed));
    if (settings.isConfigSet(key::minimalistStatusBar)) patchStatusBar(image, patches, warn);
    std::optional<MultiplierOption> recovery, damage;
    if (settings.getConfigText(key::recoveryMultiplier) != "1x")
        recovery = multiplierOption(settings, key::recoveryMultiplier);
    if (settings.getConfigText(key::damageMultiplier) != "1x")
        damage = multiplierOption(settings, key::damageMultiplier);
    checkMultipliedValues(image, recovery ? &*recovery : nullptr, damage ? &*damage : nullptr);
    if (recovery) patchRecoveryMultiplier(image, *recovery);
    if (damage) patchDamageMultiplier(image, *damage);
    if (settings.getConfigText(key::startingHealth) != "30") patchStartingHealth(image);
    for (const auto& [option, file] : {std::pair{key::noPowerupDelay, "No Powerup Delay.ips"},
                                       std::pair{key::iceOverridesWave, "Ice Overrides Wave.ips"},
                                       std::pair{key::gameBoyStyleReset, "Game Boy Style Reset.ips"}})
        if (settings.isConfigSet(option)) applyPatch(image, file, patches, warn);
}

} // namespace tessa
