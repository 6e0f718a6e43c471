#pragma once
#include "base/MessageSink.h"
#include "base/Random.h"
#include "engine/Solver.h"
#include "engine/Walk.h"
#include "engine/World.h"
#include "image/GameRooms.h"
#include "image/Image.h"
#include "image/Ips.h"
#include "image/OptionEdits.h"
#include "settings/Settings.h"
#include <memory>
#include <string>

namespace tessa {

// One generation run in memory: it owns the image being edited, the random source, the powerup
// pools and the world, and reads its settings. Making one checks the image and the map
// complexity, seeds the random source from "Random Seed" and shuffles the pools.
class Run {
  public:
    // `patches` finds the patch files the options ask for; unset, they are read from the data folder.
    Run(const Settings& settings, Bytes image, PatchSource patches = {});
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Generates the world into the image, then makes the edits the options ask for.
    void generate();
    // The edits alone, in their fixed order; palettes are the last draws of the run.
    void applyOptions();
    // The patch files of an option's row, in order.
    void applyPatchFiles(const ConfigBit& row);

    const Settings& settings;
    Image image;
    int mapComplexity;
    Random random;
    PowerupPools pools;
    World world;
    PatchSource patches;
    // The game's own screens when the image is the known clean dump: worlds are then also judged
    // room by room. Null for any other image.
    std::shared_ptr<const GameRooms> gameRooms;
    // Warnings about the input that do not stop the run (a patch file that lengthens the image).
    MessageSink warn;
    // On: the title shows "RACE" and a blank code field instead of the seed (a race game).
    bool raceTitle = false;
    // The generation's own walk of the world (the door solver's spheres and, on the clean dump,
    // the rooms' verdict), kept from its checks once generate() has run.
    Playthrough walked;
};

// Generates the run's world in memory and walks it (see engine/Solver.h).
Playthrough playthrough(Run& run);

// A multiplier option of the settings as the edits take it; fails on a text that is no multiplier.
MultiplierOption multiplierOption(const Settings& settings, std::string_view option);

} // namespace tessa
