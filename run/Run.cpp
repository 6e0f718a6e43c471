/*
 * Builds the state of one run and carries it from the seed to the edited image. The constructor
 * seeds the random source, and the pools shuffle from it. generate() then makes the world and lets
 * the option table decide which edits follow. The edits come in a fixed order, and a later one can
 * overwrite bytes set by an earlier one.
 */
#include "run/Run.h"

#include "engine/GenerateWorld.h"
#include "engine/Solver.h"
#include "image/Palettes.h"
#include "run/PatchFiles.h"

namespace tessa {

namespace {

// The random source is seeded before the pools draw their shuffles.
Random& seeded(Random& random, const Settings& settings) {
    // Called inside the initialiser of pools, because the constructor's body would run only after
    // the pools had drawn.
    random.seedText(settings.getConfigText(key::randomSeed));
    return random;
}

// Whether an option, as set, asks for its edit.
bool changesImage(const Settings& settings, const ConfigBit& row) {
    const std::string option(row.option);
    if (row.kind == ConfigBit::Kind::Bit) return settings.isConfigSet(option);
    // Compared as text: with a game value of "1", a setting of "1" asks for no edit and "2" asks
    // for one.
    return settings.getConfigText(option) != row.gameValue;
}

} // namespace

MultiplierOption multiplierOption(const Settings& settings, std::string_view option) {
    const std::string key(option);
    return {option, settings.getConfigText(key), settings.getConfigMultiplier(key)};
}

// Without a patch source, each request reads the data folder anew. The game's rooms are looked up
// here, while the image is still as it was given.
Run::Run(const Settings& settings_, Bytes bytes, PatchSource patches_)
    : settings(settings_), image(std::move(bytes)), mapComplexity(settings.getConfigNum(key::mapComplexity)),
      pools(seeded(random, settings)), world(random),
      patches(patches_ ? std::move(patches_)
                       : [](const std::string& name) { return std::optional(loadPatchFile(name)); }),
      gameRooms(knownGameRooms(image.bytes)) {}

Playthrough playthrough(Run& run) {
    return playthrough(run.world, run.pools, run.image, run.mapComplexity, run.gameRooms.get());
}

void Run::generate() {
    // The walk is kept from before the option edits, which need the finished world for its area
    // order.
    walked = generateWorld(world, pools, image, mapComplexity, gameRooms.get());
    applyOptions();
}

void Run::applyPatchFiles(const ConfigBit& row) {
    for (const std::string_view file : row.patchFiles)
        applyPatch(image, std::string(file), patches, warn);
}

// Each step takes the rows of the option table with its edit; the order of the steps is the
// order of OptionEdit.
void Run::applyOptions() {
    const auto rowsWith = [this](OptionEdit edit) {
        std::vector<const ConfigBit*> rows;
        for (const ConfigBit& row : configBits)
            if (row.edit == edit && changesImage(settings, row)) rows.push_back(&row);
        return rows;
    };
    // Draws from the same random source after the world is made, so turning palettes on or off
    // does not change the world of a seed.
    if (!rowsWith(OptionEdit::RandomizePalettes).empty()) randomizePalettes(image, random, world.areaOrder());
    // The race title gets no seed text; FinishedRun writes the check code there afterwards.
    if (raceTitle)
        patchRaceTitle(image, settings.getFlagString());
    else
        patchTitle(image, settings.getFlagString(), settings.getConfigText(key::randomSeed));
    for (const ConfigBit* row : rowsWith(OptionEdit::StatusBar))
        applyPatchFiles(*row);
    // Left empty when the option keeps its game value, which reaches the check below as a null
    // pointer and skips the write.
    std::optional<MultiplierOption> recovery, damage;
    for (const ConfigBit* row : rowsWith(OptionEdit::RecoveryMultiplier))
        recovery = multiplierOption(settings, row->option);
    for (const ConfigBit* row : rowsWith(OptionEdit::DamageMultiplier))
        damage = multiplierOption(settings, row->option);
    // Both multipliers read their values before either writes.
    checkMultipliedValues(image, recovery ? &*recovery : nullptr, damage ? &*damage : nullptr);
    if (recovery) patchRecoveryMultiplier(image, *recovery);
    if (damage) patchDamageMultiplier(image, *damage);
    if (!rowsWith(OptionEdit::StartingHealth).empty()) patchStartingHealth(image);
    // Last, so where these files touch the same bytes as the title, status bar or multipliers, the
    // files win.
    for (const ConfigBit* row : rowsWith(OptionEdit::PatchFiles))
        applyPatchFiles(*row);
}

} // namespace tessa
