#pragma once
#include <array>
#include <span>
#include <string_view>

#include "settings/Settings.h"

namespace tessa {

// A named set of values for the ten options, offered as a shortcut in the window and the page.
// A preset names only the options where it leaves the defaults; applying it sets all ten.
struct Preset {
    struct Value {
        std::string_view option;   // the settings key
        bool on = false;           // a bit's value
        std::string_view choice{}; // a choice's value (empty for a bit)
    };
    std::string_view name;
    std::string_view explanation; // one sentence for the drop-down's tip
    std::span<const Value> values{};
};

extern const std::array<Preset, 4> presets;

const Preset* findPreset(std::string_view name);

// Every option to its default, then the preset's values over them. Touches nothing else.
void applyPreset(Settings& settings, const Preset& preset);

// The preset whose ten values the settings hold, or nothing when they match none.
const Preset* matchingPreset(const Settings& settings);

} // namespace tessa
