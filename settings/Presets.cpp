/*
 * Turns a preset's short list of values into values for the whole option table, either to apply
 * them or to recognise them. Both directions go through valueOf, so settings just written by
 * applyPreset match that preset. Options a preset leaves out take their defaults, so changing a
 * default also changes the presets that do not name it.
 */
#include "settings/Presets.h"

#include <algorithm>

#include "settings/Keys.h"

namespace tessa {

namespace {

using Value = Preset::Value;

// Randomize Palettes is the one option not named here, so it takes its default, on.
constexpr std::array<Value, 9> beginnerValues{{
    {.option = key::minimalistStatusBar, .on = true},
    {.option = key::noPowerupDelay, .on = true},
    {.option = key::iceOverridesWave, .on = true},
    {.option = key::gameBoyStyleReset, .on = true},
    {.option = key::spoilerMap, .choice = "Everything"},
    {.option = key::mapComplexity, .choice = "Very Low"},
    {.option = key::damageMultiplier, .choice = "0.5x"},
    {.option = key::recoveryMultiplier, .choice = "10x"},
    {.option = key::startingHealth, .choice = "99"},
}};
constexpr std::array<Value, 3> hardValues{{
    {.option = key::mapComplexity, .choice = "High"},
    {.option = key::damageMultiplier, .choice = "3x"},
    {.option = key::startingHealth, .choice = "30"},
}};
constexpr std::array<Value, 1> noSpoilerValues{{
    {.option = key::spoilerMap, .choice = "None"},
}};

// The Json type must follow the row's kind, a boolean for a bit and a text for a choice, because
// the comparison in matchingPreset tells types apart.
Settings::Json valueOf(const ConfigBit& row, const Preset& preset) {
    const auto named = std::find_if(preset.values.begin(), preset.values.end(),
                                    [&](const Value& value) { return value.option == row.option; });
    if (named == preset.values.end()) return Settings::getDefaultConfig(std::string(row.option));
    if (row.kind == ConfigBit::Kind::Bit) return named->on;
    return std::string(named->choice);
}

} // namespace

// Standard has no values at all, so every option falls back to its default. The search in
// matchingPreset takes the first match, so the order would decide between two presets with equal
// values.
constinit const std::array<Preset, 4> presets{{
    {.name = "Beginner",
     .explanation =
         "The simplest maps, little damage, plenty of energy, every helping patch and the whole spoiler map.",
     .values = beginnerValues},
    {.name = "Standard", .explanation = "The options as the program starts with them."},
    {.name = "Hard",
     .explanation = "Complex maps, more damage taken and the least starting energy.",
     .values = hardValues},
    {.name = "No spoiler",
     .explanation = "The standard options without a spoiler map.",
     .values = noSpoilerValues},
}};

const Preset* findPreset(std::string_view name) {
    const auto found = std::find_if(presets.begin(), presets.end(),
                                    [&](const Preset& preset) { return preset.name == name; });
    return found == presets.end() ? nullptr : &*found;
}

void applyPreset(Settings& settings, const Preset& preset) {
    for (const ConfigBit& row : configBits)
        settings.setConfig(std::string(row.option), valueOf(row, preset));
}

// A damage multiplier typed as "2.5x", or a missing option, which reads as null, rules out each
// preset.
const Preset* matchingPreset(const Settings& settings) {
    const auto matches = [&](const Preset& preset) {
        return std::all_of(configBits.begin(), configBits.end(), [&](const ConfigBit& row) {
            return settings.getConfig(std::string(row.option)) == valueOf(row, preset);
        });
    };
    const auto found = std::find_if(presets.begin(), presets.end(), matches);
    return found == presets.end() ? nullptr : &*found;
}

} // namespace tessa
