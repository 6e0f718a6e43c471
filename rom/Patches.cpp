// The gameplay and cosmetic edits made after the world is generated.
#include "rom/Patches.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/Game.h"
#include "rom/Palettes.h"

namespace tessa {

namespace {

constexpr std::size_t titleFieldSize = 15;

bool hasRomAddress(std::string_view name) {
    return std::any_of(std::begin(romAddresses), std::end(romAddresses),
                       [&](const RomAddress& row) { return row.name == name; });
}

// A real as the failures show it: whole numbers in full up to 17 digits, larger ones in exponent form.
std::string realText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// The whole part of a real bound for a byte. What does not fit is refused here, as the write
// would, because converting a real past the range of long long is undefined.
long long byteValue(double value) {
    const double whole = std::trunc(value);
    if (!(whole >= 0 && whole <= 255))
        throw GenerationError("The value " + realText(whole) + " does not fit in a byte");
    return static_cast<long long>(whole);
}

std::string hexText(long long value, int digits) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = hex[value & 0xF];
    return "0x" + text;
}

// The game keeps these values as decimal digits; anything else means the image is another file.
void checkDecimal(Game& game, std::string_view address, std::string_view option, int bytes) {
    AddressMarker marker = game.openAddress(address);
    const long long stored = bytes == 1 ? marker.read() : marker.readWord();
    for (long long digits = stored; digits != 0; digits >>= 4) {
        if ((digits & 0xF) > 9)
            throw GenerationError("The original ROM does not look like Metroid: " + std::string(option) +
                                  " " + game.settings.getConfigText(std::string(option)) +
                                  " can't be applied, as the " + std::string(address) + " value " +
                                  hexText(stored, bytes * 2) +
                                  " is no decimal number. Choose a clean dump of the game.");
    }
}

double multiplyBcd(Game& game, std::string_view address, double multi, std::string_view option, int bytes) {
    checkDecimal(game, address, option, bytes);
    AddressMarker marker = game.openAddress(address);
    long long stored = bytes == 1 ? marker.read() : marker.readWord();
    double product = static_cast<double>(bcdToInt(stored)) * multi;
    // Packed, a whole part of 100 (10,000 for a word) or more no longer fits; checked before packing
    // since a product of any size may come from a multiplier typed by hand.
    if (std::trunc(product) >= (bytes == 1 ? 100.0 : 10000.0))
        throw GenerationError(std::string(option) + " " + game.settings.getConfigText(std::string(option)) +
                              " is too large for the " + std::string(address) + " value " +
                              std::to_string(bcdToInt(stored)) + ": " + realText(std::trunc(product)) +
                              " doesn't fit");
    long long packed = intToBcd(product);
    if (bytes == 1)
        marker.write(packed);
    else
        marker.word(static_cast<double>(packed));
    return product;
}

} // namespace

void checkMultipliedValues(Game& game) {
    static constexpr struct {
        std::string_view option, address;
        int bytes;
    } reads[] = {
        {"Recovery Multiplier", "Large Energy Pickup", 1}, {"Damage Multiplier", "Brinstar Damage", 2},
        {"Damage Multiplier", "Norfair Damage", 2},        {"Damage Multiplier", "Kraid Damage", 2},
        {"Damage Multiplier", "Ridley Damage", 2},         {"Damage Multiplier", "Tourian Damage", 2},
        {"Damage Multiplier", "Lava Damage", 1},
    };
    for (const auto& read : reads)
        if (game.settings.getConfigText(std::string(read.option)) != "1x")
            checkDecimal(game, read.address, read.option, read.bytes);
}

double multiplyBcdByte(Game& game, std::string_view address, double multi, std::string_view option) {
    return multiplyBcd(game, address, multi, option, 1);
}

double multiplyBcdWord(Game& game, std::string_view address, double multi, std::string_view option) {
    return multiplyBcd(game, address, multi, option, 2);
}

void Game::randomizePalettes() {
    for (const auto& area : areas) {
        std::string name(area->name);
        Palette palette = getPalettes(name, random).front();
        openAddress(name + " Palette 1").write(palette);
        // Brinstar and Norfair show a second palette; the others have none.
        if (hasRomAddress(name + " Palette 2")) openAddress(name + " Palette 2").write(palette);
    }
}

void Game::patchTitle() {
    AddressMarker mountains = openAddress("Title Mountains", 11);
    mountains.string("FLAGS", titleFieldSize);
    mountains.string(settings.getFlagString(), 0, -1);

    AddressMarker strings = openAddress("Title Strings");
    strings.write({0x22, 0xA8, 0x0F});
    strings.string("SEED", titleFieldSize);
    // The seed ends on the field's last byte. A seed longer than the field shows its first 15
    // characters rather than spilling over the string header in front. Encoding the whole text
    // first refuses a character the title cannot show wherever it stands.
    Bytes seed = encodeString(settings.getConfigText("Random Seed"));
    if (seed.size() > titleFieldSize) seed.resize(titleFieldSize);
    strings.address -= static_cast<long long>(seed.size());
    strings.write(seed);
    strings.write({0x22, 0x07, 0x18});
    strings.string("tessaquorbine " + Settings::getVersion(), 24);
}

void Game::patchStatusBar() {
    applyPatch("Minimalist Status Bar.ips");
    applyPatch("Minimalist Status CHR.ips");
}

void Game::patchRecoveryMultiplier() {
    const std::string option = "Recovery Multiplier";
    double m = settings.getConfigMultiplier(option);

    // The small pickup keeps its tens in the low bits of +0 and its units in the high bits of +2.
    AddressMarker tens = openAddress("Small Energy Pickup");
    AddressMarker units = openAddress("Small Energy Pickup", 2);
    double h = (units.read() >> 4) * m;
    tens.write(byteValue(h * 0.1));
    units.write(static_cast<long long>(std::trunc(std::fmod(h, 10))) << 4);

    double v = multiplyBcdByte(*this, "Large Energy Pickup", m, option);
    // When v - 1 (two's complement) has a low four bits above 9, the instruction at +4 becomes a no-op.
    long long below = static_cast<long long>(std::trunc(v - 1));
    if ((below & 0xF) > 9) openAddress("Large Energy Pickup", 4).write(0xEA);
}

void Game::patchDamageMultiplier() {
    const std::string option = "Damage Multiplier";
    double d = settings.getConfigMultiplier(option);
    for (std::string_view area : {"Brinstar", "Norfair", "Kraid", "Ridley", "Tourian"})
        multiplyBcdWord(*this, std::string(area) + " Damage", d, option);
    multiplyBcdByte(*this, "Lava Damage", d, option);
}

void Game::patchStartingHealth() {
    // 99 energy: units 9 in the high bits of +0, tens 9 at +5.
    openAddress("Starting Health").write(0x90);
    openAddress("Starting Health", 5).write(0x09);
}

} // namespace tessa
