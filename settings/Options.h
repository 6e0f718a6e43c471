#pragma once
#include <array>
#include <bit>
#include <span>
#include <string_view>
#include <vector>

namespace tessa {

// The edit an option makes to the image once the world is generated. A run makes them in this
// order; options with the same edit make theirs in table order (see Run::applyOptions).
enum class OptionEdit {
    None,              // read by the generation or the map only
    RandomizePalettes, // the last random draws of a run
    StatusBar,         // the option's patch files, before the values below are multiplied
    RecoveryMultiplier,
    DamageMultiplier,
    StartingHealth,
    PatchFiles, // the option's patch files, when it is on
};

// One row of the option table: everything the program knows about one option.
struct ConfigBit {
    enum class Kind { Bit, Choice };
    std::string_view option; // the settings key
    Kind kind;
    int offset;                                  // first bit of its field in the flag value
    std::span<const std::string_view> choices{}; // index 0 first; empty for a bit
    bool defaultOn = false;                      // a bit's default
    std::string_view defaultChoice{};            // a choice's default
    OptionEdit edit = OptionEdit::None;
    // Files of data/patches/ it applies, in order; each name is typed here and nowhere else.
    std::span<const std::string_view> patchFiles{};
    // The choice under which the image is left as the game has it ("1x"); a bit edits when set.
    std::string_view gameValue{};
    std::string_view label;       // the window's and the page's caption
    std::string_view explanation; // one sentence, shown as the control's tip

    // The field is as wide as the bit length of the number of choices (not of the largest
    // index): 2 choices take 2 bits, 4 choices take 3. Flag strings in use depend on it.
    int fieldWidth() const { return static_cast<int>(std::bit_width(choices.size())); }
    // Typed by hand, a multiplier is applied as typed, though no flag string can carry it.
    bool isMultiplier() const {
        return edit == OptionEdit::RecoveryMultiplier || edit == OptionEdit::DamageMultiplier;
    }
};

// The ten options, in the order a fresh settings file lists them; their order in the flag value
// follows from the offsets.
extern const std::array<ConfigBit, 10> configBits;

// The same rows by offset: the order of the flag value, of warnings and of the page's controls.
const std::array<const ConfigBit*, 10>& configBitsInFlagOrder();

// The row of a settings key; nothing for a key that is no option.
const ConfigBit* findOption(std::string_view option);

// Every patch file some option applies, each once, in table order.
std::vector<std::string_view> optionPatchFiles();

} // namespace tessa
