/*
 * Holds the one table that ties each option's settings key to its place in the flag value, its
 * choices, default, edit and captions, with lookups over it. The table is constant-initialised, so
 * code that runs during static initialisation can already read it, and the lookups hand out
 * pointers and views that stay valid for the whole run. The fields must not overlap: the on/off
 * options take bits 0 to 4, the choices bits 8 to 21.
 */
#include "settings/Options.h"

#include <algorithm>

#include "settings/Keys.h"

namespace tessa {

namespace {

// A choice's position is the number stored in the flag value, so reordering changes what existing
// flag strings mean. Five choices take three bits, 8 to 10, right below Starting Health at 11.
constexpr std::array<std::string_view, 5> complexityChoices{"Very Low", "Low", "Normal", "High", "Very High"};
// Takes bits 11 and 12. A third choice would still fit; a fourth would need another bit and run
// into the recovery field at 13.
constexpr std::array<std::string_view, 2> healthChoices{"30", "99"};
// Shared by both multipliers, recovery in bits 13 to 15 and damage in 16 to 18. Up to seven
// entries fit in three bits; an eighth would widen the fields to four and make recovery overlap
// damage.
constexpr std::array<std::string_view, 6> multiplierChoices{"0.5x", "1x", "2x", "3x", "5x", "10x"};
constexpr std::array<std::string_view, 4> spoilerChoices{"None", "Basic Outline", "Powerup Placeholders",
                                                         "Everything"};

// The rows hold spans over these arrays, which therefore need static storage.
constexpr std::array<std::string_view, 2> statusBarFiles{"Minimalist Status Bar.ips",
                                                         "Minimalist Status CHR.ips"};
constexpr std::array<std::string_view, 1> powerupDelayFiles{"No Powerup Delay.ips"};
constexpr std::array<std::string_view, 1> iceWaveFiles{"Ice Overrides Wave.ips"};
constexpr std::array<std::string_view, 1> resetFiles{"Game Boy Style Reset.ips"};

using Kind = ConfigBit::Kind;
using Edit = OptionEdit;

} // namespace

// clang-format off
constinit const std::array<ConfigBit, 10> configBits{{
    {.option = key::randomizePalettes, .kind = Kind::Bit, .offset = 0, .defaultOn = true,
     .edit = Edit::RandomizePalettes,
     .label = "Randomize Palettes", .explanation = "Gives every area new colours."},
    {.option = key::minimalistStatusBar, .kind = Kind::Bit, .offset = 2, .defaultOn = true,
     .edit = Edit::StatusBar, .patchFiles = statusBarFiles,
     .label = "Minimalist Status Bar",
     .explanation = "A cleaner status bar: E35 for energy, a one-tile missile icon and a clock for the escape timer."},
    {.option = key::noPowerupDelay, .kind = Kind::Bit, .offset = 3, .defaultOn = true,
     .edit = Edit::PatchFiles, .patchFiles = powerupDelayFiles,
     .label = "No Powerup Delay",
     .explanation = "No freeze after picking up an item; the jingle plays in full and the music comes back after it."},
    {.option = key::iceOverridesWave, .kind = Kind::Bit, .offset = 4, .defaultOn = true,
     .edit = Edit::PatchFiles, .patchFiles = iceWaveFiles,
     .label = "Ice Overrides Wave",
     .explanation = "Once you have the Ice Beam, a later Wave Beam no longer replaces it."},
    {.option = key::gameBoyStyleReset, .kind = Kind::Bit, .offset = 1, .defaultOn = true,
     .edit = Edit::PatchFiles, .patchFiles = resetFiles,
     .label = "Game Boy Style Reset (A+B+Start+Select)",
     .explanation = "Hold A+B+Select+Start on controller 1 to return to the title screen."},
    {.option = key::spoilerMap, .kind = Kind::Choice, .offset = 19, .choices = spoilerChoices,
     .defaultChoice = "Everything",
     .label = "Spoiler Map", .explanation = "How much of the world the spoiler map Map.svg shows."},
    {.option = key::mapComplexity, .kind = Kind::Choice, .offset = 8, .choices = complexityChoices,
     .defaultChoice = "Normal",
     .label = "Map Complexity",
     .explanation = "How many rooms and branches the world has; more complex worlds fail more seeds."},
    {.option = key::damageMultiplier, .kind = Kind::Choice, .offset = 16, .choices = multiplierChoices,
     .defaultChoice = "2x", .edit = Edit::DamageMultiplier, .gameValue = "1x",
     .label = "Damage Taken Multiplier", .explanation = "Multiplies the damage Samus takes."},
    {.option = key::recoveryMultiplier, .kind = Kind::Choice, .offset = 13, .choices = multiplierChoices,
     .defaultChoice = "5x", .edit = Edit::RecoveryMultiplier, .gameValue = "1x",
     .label = "Recovery Multiplier", .explanation = "Multiplies the energy that pickups give back."},
    {.option = key::startingHealth, .kind = Kind::Choice, .offset = 11, .choices = healthChoices,
     .defaultChoice = "99", .edit = Edit::StartingHealth, .gameValue = "30",
     .label = "Starting Health", .explanation = "The energy Samus starts the game with."},
}};
// clang-format on

const std::array<const ConfigBit*, 10>& configBitsInFlagOrder() {
    // Sorted once, on the first call; the initialisation of a local static is thread-safe.
    static const std::array<const ConfigBit*, 10> ordered = [] {
        std::array<const ConfigBit*, 10> rows{};
        std::transform(configBits.begin(), configBits.end(), rows.begin(),
                       [](const ConfigBit& row) { return &row; });
        // No two offsets are equal, so the order is fully determined: Randomize Palettes (0), Game
        // Boy Style Reset (1), Minimalist Status Bar (2) and so on up to Spoiler Map (19).
        std::sort(rows.begin(), rows.end(),
                  [](const ConfigBit* a, const ConfigBit* b) { return a->offset < b->offset; });
        return rows;
    }();
    return ordered;
}

// Compares the whole key, case included; the pointer leads into configBits and is not the caller's
// to free.
const ConfigBit* findOption(std::string_view option) {
    const auto row = std::find_if(configBits.begin(), configBits.end(),
                                  [&](const ConfigBit& bit) { return bit.option == option; });
    return row == configBits.end() ? nullptr : &*row;
}

// Options without patch files add nothing, so the table yields five names: the two status bar
// files, then those for the powerup delay, the ice beam and the reset.
std::vector<std::string_view> optionPatchFiles() {
    std::vector<std::string_view> files;
    for (const ConfigBit& row : configBits)
        for (const std::string_view file : row.patchFiles)
            if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    return files;
}

} // namespace tessa
