/*
 * Turns text and numbers into image bytes and writes them through a cursor that checks its bounds.
 * The cursor points into the image's own byte vector, so the image must outlive it, and cursors on
 * one image see each other's writes. Writes advance the cursor and return it, so calls chain;
 * reads leave it in place. Text, numbers or places that do not fit throw GenerationError.
 */
#include "image/AddressMarker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/Errors.h"
#include "base/Text.h"

namespace tessa {

namespace {

// Unicode character classes, as far as they can matter: only characters up to U+013C can come out
// at 255 or below after the subtractions.
bool isNumeric(char32_t c) {
    return (c >= '0' && c <= '9') || c == 0xB2 || c == 0xB3 || c == 0xB9 || (c >= 0xBC && c <= 0xBE);
}
// From U+0100 to U+0136 capitals sit at even code points and small letters at odd ones. U+0136 is
// the last capital to fit a byte: 310 - 55 = 255.
bool isUpper(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDE) ||
           (c >= 0x100 && c <= 0x136 && c % 2 == 0) || c == 0x139 || c == 0x13B;
}
bool isLower(char32_t c) {
    return (c >= 'a' && c <= 'z') || c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xDF && c <= 0xF6) ||
           (c >= 0xF8 && c <= 0xFF) || (c >= 0x101 && c <= 0x137 && c % 2 == 1) || c == 0x138 || c == 0x13A ||
           c == 0x13C;
}
// Encodes the character back to UTF-8 for the error message, so U+FFFD becomes the bytes EF BF BD,
// followed by its code point in hex.
std::string describe(char32_t c) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
    std::string utf8;
    if (c < 0x80)
        utf8 += static_cast<char>(c);
    else if (c < 0x800) {
        utf8 += static_cast<char>(0xC0 | (c >> 6));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | (c >> 18));
        utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
    return "'" + utf8 + "' (" + hex + ")";
}

} // namespace

// Digits become 0 to 9, A to Z 10 to 35 and a to z 36 to 61: 'B' is 66 - 55 = 11. Characters
// outside the remapped classes keep their code point if it fits a byte. The loop has no step of
// its own, as nextCodePoint advances pos.
Bytes encodeString(std::string_view utf8) {
    Bytes out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        // A malformed byte reads as U+FFFD, which the title cannot show.
        const char32_t c = nextCodePoint(utf8, pos).value_or(U'\uFFFD');
        long long v;
        if (isNumeric(c))
            v = static_cast<long long>(c) - 48;
        else if (isUpper(c))
            v = static_cast<long long>(c) - 55;
        else if (isLower(c))
            v = static_cast<long long>(c) - 61;
        else if (isWhiteSpace(c))
            v = 0xFF;
        else if (c == '?')
            v = 62;
        else if (c == '-')
            v = 63;
        else if (c == '!')
            v = 64;
        else
            v = c;
        if (v < 0 || v > 255)
            throw GenerationError("The title screen cannot show the character " + describe(c));
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

// Adds up the digits from the lowest nibble: 0x125 gives 5 + 20 + 100 = 125. A nibble above 9, as
// in 0x1A, throws. The sign is set aside first and put back at the end.
long long bcdToInt(long long value) {
    bool negative = value < 0;
    unsigned long long v = negative ? -static_cast<unsigned long long>(value) : value;
    long long result = 0, scale = 1;
    do {
        unsigned digit = v & 0xF;
        if (digit > 9) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(value));
            throw GenerationError(std::string("The value ") + buf +
                                  " in the image is not a decimal (BCD) number");
        }
        result += digit * scale;
        scale *= 10;
        v >>= 4;
    } while (v);
    return negative ? -result : result;
}

// Drops the fraction, then packs digits from the lowest up: 125.9 gives 5 | 2 << 4 | 1 << 8 =
// 0x125. The range test is written negated so that NaN, which fails every comparison, is refused
// too.
long long intToBcd(double value) {
    // Up to fifteen decimal digits pack into a long long with room for the sign; a longer number
    // has no packed form here (and a real past the range of long long must not even be converted).
    if (!(std::abs(std::trunc(value)) < 1e15)) {
        throw GenerationError("The value " + realText(std::trunc(value)) +
                              " is too large for a decimal (BCD) number");
    }
    long long whole = static_cast<long long>(std::trunc(value));
    bool negative = whole < 0;
    unsigned long long v = negative ? -static_cast<unsigned long long>(whole) : whole;
    long long result = 0;
    int shift = 0;
    do {
        result |= static_cast<long long>(v % 10) << shift;
        shift += 4;
        v /= 10;
    } while (v);
    return negative ? -result : result;
}

// address is computed from initialAddress, which works because the class declares initialAddress
// first. A starting offset shows in getOffset(), and reset() goes back to the named place without
// it.
AddressMarker::AddressMarker(Image& image, Address place, long long offset)
    : initialAddress(image.indexOf(place)), address(initialAddress + offset), bytes_(&image.bytes),
      headered_(image.headered) {}

void AddressMarker::checkRange(long long index, long long count, const char* what) const {
    if (index < 0 || index + count > static_cast<long long>(bytes_->size()))
        throw GenerationError(std::string("The image is too short: ") + what + " at byte " +
                              std::to_string(index) + " lies past its end (" +
                              std::to_string(bytes_->size()) + " bytes)");
}

int AddressMarker::read(long long offset) const {
    checkRange(address + offset, 1, "a read");
    return (*bytes_)[static_cast<std::size_t>(address + offset)];
}

// Low byte first: 34 12 reads as 0x1234. The offset counts from the cursor, not from the named
// place.
int AddressMarker::readWord(long long offset) const {
    checkRange(address + offset, 2, "a read");
    auto i = static_cast<std::size_t>(address + offset);
    return (*bytes_)[i] | ((*bytes_)[i + 1] << 8);
}

// Both checks come before the store, so a refused byte changes neither the image nor the cursor.
AddressMarker& AddressMarker::write(long long byte) {
    if (byte < 0 || byte > 255)
        throw GenerationError("The value " + std::to_string(byte) + " does not fit in a byte");
    checkRange(address, 1, "a write");
    (*bytes_)[static_cast<std::size_t>(address++)] = static_cast<std::uint8_t>(byte);
    return *this;
}

// The whole span is checked before copying, so it is written entirely or not at all. The list form
// and fill() go byte by byte and leave what they wrote before a failure.
AddressMarker& AddressMarker::write(std::span<const std::uint8_t> bytes) {
    checkRange(address, static_cast<long long>(bytes.size()), "a write");
    std::copy(bytes.begin(), bytes.end(), bytes_->begin() + address); // an empty span may hold no pointer
    address += static_cast<long long>(bytes.size());
    return *this;
}

AddressMarker& AddressMarker::write(std::initializer_list<int> bytes) {
    for (int b : bytes)
        write(static_cast<long long>(b));
    return *this;
}

AddressMarker& AddressMarker::fill(long long byte, long long repeat) {
    for (long long i = 0; i < repeat; ++i)
        write(byte);
    return *this;
}

// The fraction is cut before the range test, so 65535.9 is stored as 0xFFFF. NaN fails the test
// and throws.
AddressMarker& AddressMarker::word(double num) {
    double t = std::trunc(num);
    if (!(t >= 0 && t <= 0xFFFF)) {
        throw GenerationError("The value " + realText(num) + " does not fit in a 16-bit word");
    }
    auto w = static_cast<unsigned>(t);
    checkRange(address, 2, "a write");
    (*bytes_)[static_cast<std::size_t>(address)] = static_cast<std::uint8_t>(w & 0xFF);
    (*bytes_)[static_cast<std::size_t>(address + 1)] = static_cast<std::uint8_t>(w >> 8);
    address += 2;
    return *this;
}

// A nonzero size pads with 0xFF, the code of white space, or cuts the text. The cursor then moves
// by align times the final length before writing: with align -1, five bytes start five places back
// and end where the cursor stood.
AddressMarker& AddressMarker::string(std::string_view text, int size, int align) {
    Bytes bytes = encodeString(text);
    if (size) bytes.resize(static_cast<std::size_t>(size), 0xFF);
    if (align) address += static_cast<long long>(bytes.size()) * align;
    return write(bytes);
}

// Uses the marker's current address, minus the 16 header bytes it counts in a headered image, and
// writes the result at this cursor. Brinstar's item table at 0x63D6 becomes 0x63D6 + 0x4000 =
// 0xA3D6, stored as D6 A3. Both markers must be on the same image and bank must be the area the
// target lies in; a result outside 16 bits throws in word().
AddressMarker& AddressMarker::pointer(AreaId bank, const AddressMarker& marker, long long offset) {
    // Where each area's bank is mapped in the console's address space, against the image offset.
    constexpr long long adjustments[] = {0x4000, -0x8000, 0, -0xC000, -0x4000}; // in AreaId order
    const long long adjust = adjustments[static_cast<int>(bank)];
    return word(static_cast<double>(marker.address + adjust - (headered_ ? 16 : 0) + offset));
}

} // namespace tessa
