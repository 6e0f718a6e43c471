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
                       : [](const std::string& name) { return std::optional(loadPatchFile(name)); }) {}

std::string playthrough(Run& run) {
    return playthrough(run.world, run.pools, run.image, run.mapComplexity);
}

void Run::generate() {
    generateWorld(world, pools, image, mapComplexity);
    applyOptions();
}

void Run::applyOptions() {
    if (settings.isConfigSet(key::randomizePalettes)) randomizePalettes(image, random, world.areaOrder());
    patchTitle(image, settings.getFlagString(), settings.getConfigText(key::randomSeed));
    if (settings.isConfigSet(key::minimalistStatusBar)) patchStatusBar(image, patches);
    if (settings.getConfigText(key::recoveryMultiplier) != "1x")
        patchRecoveryMultiplier(image, multiplierOption(settings, key::recoveryMultiplier));
    if (settings.getConfigText(key::damageMultiplier) != "1x")
        patchDamageMultiplier(image, multiplierOption(settings, key::damageMultiplier));
    if (settings.getConfigText(key::startingHealth) != "30") patchStartingHealth(image);
    if (settings.isConfigSet(key::noPowerupDelay)) applyPatch(image, "No Powerup Delay.ips", patches);
    if (settings.isConfigSet(key::iceOverridesWave)) applyPatch(image, "Ice Overrides Wave.ips", patches);
    if (settings.isConfigSet(key::gameBoyStyleReset)) applyPatch(image, "Game Boy Style Reset.ips", patches);
}

} // namespace tessa
