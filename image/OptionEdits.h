#pragma once
#include <string>
#include <string_view>

#include "image/Addresses.h"
#include "image/Image.h"
#include "image/Ips.h"

namespace tessa {

// The gameplay and cosmetic edits the options ask for, made after the world is generated. They
// take plain values; which of them a run makes is decided from its settings (see run/).

// A multiplier option as the user set it: its name and text for messages, and its value.
struct MultiplierOption {
    std::string_view name; // "Damage Multiplier"
    std::string text;      // "2x"
    double value;
};

// The flag string and the seed on the title screen, with the program's name and version.
void patchTitle(Image& image, std::string_view flagString, std::string_view seed);
void patchRecoveryMultiplier(Image& image, const MultiplierOption& option);
void patchDamageMultiplier(Image& image, const MultiplierOption& option);
void patchStartingHealth(Image& image);

// Every value that the multipliers to be applied (those not null) will read must be a decimal
// number, as in the game, before either is applied: on an image of random bytes the failure then
// says that the image is another file rather than that a product does not fit.
void checkMultipliedValues(Image& image, const MultiplierOption* recovery, const MultiplierOption* damage);

} // namespace tessa
