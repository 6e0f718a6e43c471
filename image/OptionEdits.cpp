#include "image/OptionEdits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "base/Errors.h"
#include "base/Text.h"
#include "base/Version.h"
#include "image/AddressMarker.h"

namespace tessa {

namespace {

constexpr std::size_t titleFieldSize = 15;
// A check code, "1A2B-3C4D", ends the field as a seed does.
constexpr std::size_t titleCodeSize = 9;
constexpr std::string_view raceLabel = "RACE";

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

std::string asked(const MultiplierOption& option) {
    return std::string(option.name) + " " + std::string(option.text);
}

// The packed-decimal byte or word at a place. The game keeps these values as decimal digits;
// anything else means the image is another file.
long long readDecimal(Image& image, Address address, const MultiplierOption& option, int bytes) {
    AddressMarker marker(image, address);
    const long long stored = bytes == 1 ? marker.read() : marker.readWord();
    for (long long digits = stored; digits != 0; digits >>= 4) {
        if ((digits & 0xF) > 9)
            throw GenerationError("The original ROM does not look like Metroid: " + asked(option) +
                                  " can't be applied, as the " + std::string(addressName(address)) +
                                  " value " + hexText(stored, bytes * 2) +
                                  " is no decimal number. Choose a clean dump of the game.");
    }
    return stored;
}

// Calls `use(address, bytes)` for each value the damage multiplier multiplies, in its order: the
// damage word of every area, then the lava's byte.
template <class Use> void forEachDamageValue(Use&& use) {
    for (AreaId area : {AreaId::Brinstar, AreaId::Norfair, AreaId::Kraid, AreaId::Ridley, AreaId::Tourian})
        use(areaAddressOf(area, AreaPlace::Damage), 2);
    use(Address::LavaDamage, 1);
}

// Multiplies the packed-BCD byte (or little-endian word) at a named place by the option's value,
// writes the product back truncated toward zero, and returns the product before truncation. A
// value that is no decimal number, or a product that no longer fits, stops the run with a message
// naming the option that asked for it.
double multiplyBcd(Image& image, Address address, const MultiplierOption& option, int bytes) {
    const double multi = option.value;
    const long long stored = readDecimal(image, address, option, bytes);
    AddressMarker marker(image, address);
    double product = static_cast<double>(bcdToInt(stored)) * multi;
    // Packed, a whole part of 100 (10,000 for a word) or more no longer fits; checked before packing
    // since a product of any size may come from a multiplier typed by hand.
    if (std::trunc(product) >= (bytes == 1 ? 100.0 : 10000.0))
        throw GenerationError(asked(option) + " is too large for the " + std::string(addressName(address)) +
                              " value " + std::to_string(bcdToInt(stored)) + ": " +
                              realText(std::trunc(product)) + " doesn't fit");
    long long packed = intToBcd(product);
    if (bytes == 1)
        marker.write(packed);
    else
        marker.word(static_cast<double>(packed));
    return product;
}

} // namespace

void patchTitle(Image& image, std::string_view flagString, std::string_view seedText) {
    AddressMarker mountains(image, Address::TitleMountains, 11);
    mountains.string("FLAGS", titleFieldSize);
    mountains.string(flagString, 0, -1);

    AddressMarker strings(image, Address::TitleStrings);
    strings.write({0x22, 0xA8, 0x0F});
    strings.string("SEED", titleFieldSize);
    // The seed ends on the field's last byte. A seed longer than the field shows its first 15
    // characters rather than spilling over the string header in front. Encoding the whole text
    // first refuses a character the title cannot show wherever it stands.
    Bytes seed = encodeString(seedText);
    if (seed.size() > titleFieldSize) seed.resize(titleFieldSize);
    strings.address -= static_cast<long long>(seed.size());
    strings.write(seed);
    strings.write({0x22, 0x07, 0x18});
    strings.string("tessaquorbine " + std::string(programVersion), 24);
}

void patchRaceTitle(Image& image, std::string_view flagString) {
    AddressMarker mountains(image, Address::TitleMountains, 11);
    mountains.string("FLAGS", titleFieldSize);
    mountains.string(flagString, 0, -1);

    AddressMarker strings(image, Address::TitleStrings);
    strings.write({0x22, 0xA8, 0x0F});
    // White space encodes as $FF: the label, then a blank code field.
    strings.string(raceLabel, titleFieldSize);
    strings.write({0x22, 0x07, 0x18});
    strings.string("tessaquorbine " + std::string(programVersion), 24);
}

TitleCodeField titleCodeField(const Image& image) {
    const long long fieldEnd = image.indexOf(Address::TitleStrings) + 3 + titleFieldSize;
    return {static_cast<std::size_t>(fieldEnd) - titleCodeSize, titleCodeSize};
}

bool hasRaceTitle(const Image& image) {
    const std::size_t label = static_cast<std::size_t>(image.indexOf(Address::TitleStrings)) + 3;
    const Bytes expected = encodeString(raceLabel);
    const TitleCodeField field = titleCodeField(image);
    if (field.first + field.size > image.bytes.size()) return false;
    if (!std::equal(expected.begin(), expected.end(), image.bytes.begin() + static_cast<long>(label)))
        return false;
    // And blank up to the code field.
    return std::all_of(image.bytes.begin() + static_cast<long>(label + expected.size()),
                       image.bytes.begin() + static_cast<long>(field.first),
                       [](std::uint8_t b) { return b == 0xFF; });
}

void writeTitleCode(Image& image, std::string_view code) {
    const Bytes encoded = encodeString(code);
    const TitleCodeField field = titleCodeField(image);
    if (encoded.size() != field.size) throw std::logic_error("a check code fills the title's code field");
    std::copy(encoded.begin(), encoded.end(), image.bytes.begin() + static_cast<long>(field.first));
}

std::string readTitleCode(const Image& image) {
    static constexpr std::string_view hexDigits = "0123456789ABCDEF";
    const TitleCodeField field = titleCodeField(image);
    std::string code;
    for (std::size_t i = field.first; i < field.first + field.size && i < image.bytes.size(); ++i) {
        const std::uint8_t b = image.bytes[i];
        // Digits and capitals are 0 to 35 on the title, '-' is 63 (see encodeString).
        code += b < 16 ? hexDigits[b] : b == 63 ? '-' : '?';
    }
    return code;
}

void patchRecoveryMultiplier(Image& image, const MultiplierOption& option) {
    const double m = option.value;

    // The small pickup keeps its tens in the low bits of +0 and its units in the high bits of +2.
    AddressMarker tens(image, Address::SmallEnergyPickup);
    AddressMarker units(image, Address::SmallEnergyPickup, 2);
    double h = (units.read() >> 4) * m;
    tens.write(byteValue(h * 0.1));
    units.write(static_cast<long long>(std::trunc(std::fmod(h, 10))) << 4);

    double v = multiplyBcd(image, Address::LargeEnergyPickup, option, 1);
    // When v - 1 (two's complement) has a low four bits above 9, the instruction at +4 becomes a no-op.
    long long below = static_cast<long long>(std::trunc(v - 1));
    if ((below & 0xF) > 9) AddressMarker(image, Address::LargeEnergyPickup, 4).write(0xEA);
}

void patchDamageMultiplier(Image& image, const MultiplierOption& option) {
    forEachDamageValue([&](Address address, int bytes) { multiplyBcd(image, address, option, bytes); });
}

void checkMultipliedValues(Image& image, const MultiplierOption* recovery, const MultiplierOption* damage) {
    if (recovery) readDecimal(image, Address::LargeEnergyPickup, *recovery, 1);
    if (damage)
        forEachDamageValue([&](Address address, int bytes) { readDecimal(image, address, *damage, bytes); });
}

void patchStartingHealth(Image& image) {
    // 99 energy: units 9 in the high bits of +0, tens 9 at +5.
    AddressMarker(image, Address::StartingHealth).write(0x90);
    AddressMarker(image, Address::StartingHealth, 5).write(0x09);
}

} // namespace tessa
