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

// A race game's title: "RACE" where the seed's label stands, the flag string as always, and the
// code field (where a seed ends) left blank ($FF) for the check code, which is computed with the
// field blank and written there once the game is done. The seed is never shown.
void patchRaceTitle(Image& image, std::string_view flagString);
// Where the code field lies in the image's bytes, header included: [first, first + size).
struct TitleCodeField {
    std::size_t first, size;
};
TitleCodeField titleCodeField(const Image& image);
// Whether the title carries the race label.
bool hasRaceTitle(const Image& image);
// Writes the check code ("1A2B-3C4D") into the code field, and reads it back.
void writeTitleCode(Image& image, std::string_view code);
std::string readTitleCode(const Image& image);
void patchRecoveryMultiplier(Image& image, const MultiplierOption& option);
void patchDamageMultiplier(Image& image, const MultiplierOption& option);
void patchStartingHealth(Image& image);

// Every value that the multipliers to be applied (those not null) will read must be a decimal
// number, as in the game, before either is applied: on an image of random bytes the failure then
// says that the image is another file rather than that a product does not fit.
void checkMultipliedValues(Image& image, const MultiplierOption* recovery, const MultiplierOption* damage);

} // namespace tessa
