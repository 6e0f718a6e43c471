/*
 * Finds named places in a game image and reads or writes there, with the file access and value
 * encodings this needs. An AddressMarker looks its name up with getRomAddress, adds 16 bytes for a
 * header, and then acts as a cursor: reads leave it in place, writes move it past what they wrote.
 * Markers point at the caller's Bytes instead of copying them, so one sees what another wrote, and
 * the Bytes must outlive them. Text is encoded on its way in by string(), while callers convert
 * decimal values themselves with bcdToInt and intToBcd.
 */
#include "rom/Rom.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

#include "engine/GenerationError.h"

namespace tessa {

namespace fs = std::filesystem;

// Offsets count from the first byte after the header; the AddressMarker constructor adds the
// header's size. The search is by exact name, so the order of the rows doesn't matter.
const RomAddress romAddresses[32] = {
    {"Title Mountains", 0x0033A},
    {"Title Strings", 0x00500},
    {"Password Items", 0x01029},
    {"World Map", 0x0253E},
    {"Brinstar Damage", 0x055CE},
    {"Brinstar Start", 0x055D7},
    {"Brinstar Palette 1", 0x06274},
    {"Brinstar Palette 2", 0x062B0},
    {"Brinstar Item Table", 0x063D6},
    {"Norfair Damage", 0x095CE},
    {"Norfair Start", 0x095D7},
    {"Norfair Item Table", 0x0A2D9},
    {"Norfair Palette 1", 0x0A17B},
    {"Norfair Palette 2", 0x0A1B7},
    {"Norfair Room 0", 0x0A3AB},
    {"Tourian Damage", 0x0D5CE},
    {"Tourian Start", 0x0D5D7},
    {"Tourian Item Table", 0x0E83B},
    {"Tourian Palette 1", 0x0E71B},
    {"Kraid Damage", 0x115CE},
    {"Kraid Start", 0x115D7},
    {"Kraid Item Table", 0x1226D},
    {"Kraid Palette 1", 0x12158},
    {"Ridley Damage", 0x155CE},
    {"Ridley Start", 0x155D7},
    {"Ridley Item Table", 0x1620D},
    {"Ridley Palette 1", 0x160EE},
    {"Lava Damage Frequency", 0x1E281},
    {"Lava Damage", 0x1E29E},
    {"Starting Health", 0x1C921},
    {"Small Energy Pickup", 0x1F4A8},
    {"Large Energy Pickup", 0x1F49D},
};

int getRomAddress(std::string_view name) {
    for (const RomAddress& row : romAddresses)
        if (row.name == name) return row.offset;
    throw GenerationError("Address of " + std::string(name) + " undefined");
}

// Nullopt stands for a file that isn't there; an empty file comes back as empty Bytes, and one
// that can't be opened or read throws std::system_error. Callers can thus tell the three apart.
std::optional<Bytes> loadBin(const fs::path& path) {
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (!fs::exists(status)) return std::nullopt;
    // On some systems fopen opens a directory for reading without complaint and only the read
    // fails, so it is refused by name here.
    if (fs::is_directory(status))
        throw std::system_error(std::make_error_code(std::errc::is_a_directory), path.string());
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw std::system_error(errno ? errno : EIO, std::generic_category(), path.string());
    Bytes data;
    std::uint8_t chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) data.insert(data.end(), chunk, chunk + n);
    const bool failed = std::ferror(f);
    // Taken before fclose, which may change errno.
    const int readErrno = errno;
    std::fclose(f);
    if (failed) throw std::system_error(readErrno ? readErrno : EIO, std::generic_category(), path.string());
    return data;
}

namespace {

void writeAtomically(const fs::path& path, const void* data, std::size_t size) {
    // Write beside the target and rename over it: the old file survives any failure.
    fs::path dir = path.parent_path();
    // The random suffix keeps two runs that save to the same target from sharing a temporary file.
    std::random_device rd;
    std::string tmpName = ".";
    tmpName.append(path.filename().string()).append(".tmp").append(std::to_string(rd()));
    // The temporary file lies in the target's own directory because a rename can't move a file to
    // another file system.
    fs::path tmp = (dir.empty() ? fs::path(".") : dir) / tmpName;
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) throw std::system_error(errno, std::generic_category(), path.string());
    // An empty buffer may have no storage at all, and fwrite must not be handed a null pointer.
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    int writeErrno = errno;
    ok = (std::fflush(f) == 0) && ok;
    // The call stands to the left of && so that the file is closed even when an earlier step
    // failed. Buffered data may reach the disk only at the flush or here, so success isn't known
    // before this.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        // Cleanup gets its own error code, so that a failed removal doesn't hide the error that
        // matters.
        std::error_code ec;
        fs::remove(tmp, ec);
        throw std::system_error(writeErrno ? writeErrno : EIO, std::generic_category(), path.string());
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        throw std::system_error(ec, path.string());
    }
}

} // namespace

void saveBin(const fs::path& path, std::span<const std::uint8_t> data) {
    writeAtomically(path, data.data(), data.size());
}

void saveText(const fs::path& path, std::string_view text) { writeAtomically(path, text.data(), text.size()); }

// Checks only the four bytes that open an iNES header ("NES" and 0x1A). Data shorter than that
// counts as having no header.
bool hasHeader(std::span<const std::uint8_t> data) {
    return data.size() >= 4 && data[0] == 0x4E && data[1] == 0x45 && data[2] == 0x53 && data[3] == 0x1A;
}

namespace {

// Decodes UTF-8; a malformed sequence yields U+FFFD, which the title screen cannot show.
std::vector<char32_t> decodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the sequence length; 0 marks a byte that can't start one.
        // For C3 89 the length is 2, the lead leaves 3, and 3 << 6 | 9 makes U+00C9.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so a valid character right after a broken sequence is
            // still decoded.
            ++i;
        } else {
            out.push_back(cp);
            i += len;
        }
    }
    return out;
}

// Unicode character classes, as far as they can matter: only characters up to U+013C can come out
// at 255 or below after the subtractions.
bool isNumeric(char32_t c) {
    return (c >= '0' && c <= '9') || c == 0xB2 || c == 0xB3 || c == 0xB9 || (c >= 0xBC && c <= 0xBE);
}
bool isUpper(char32_t c) {
    // U+00D7, the multiplication sign, is left out as it is no letter. From U+0100 to U+0137
    // capitals are even and small letters odd.
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDE) ||
           (c >= 0x100 && c <= 0x136 && c % 2 == 0) || c == 0x139 || c == 0x13B;
}
bool isLower(char32_t c) {
    // U+013C is the last one that fits: 316 - 61 = 255.
    return (c >= 'a' && c <= 'z') || c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xDF && c <= 0xF6) ||
           (c >= 0xF8 && c <= 0xFF) || (c >= 0x101 && c <= 0x137 && c % 2 == 1) || c == 0x138 || c == 0x13A ||
           c == 0x13C;
}
bool isSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Turns the character back into UTF-8 for the message, beside its code: U+20AC becomes E2 82 AC.
std::string describe(char32_t c) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
    std::string utf8;
    if (c < 0x80) utf8 += static_cast<char>(c);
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

// Gives one byte per character: digits 0 to 9, capitals from 10, small letters from 36, and 0xFF
// for white space. "SEED" becomes 1C 0E 0E 0D. The result's length is therefore the width on the
// screen, not the length of the UTF-8 text.
Bytes encodeString(std::string_view utf8) {
    Bytes out;
    for (char32_t c : decodeUtf8(utf8)) {
        long long v;
        if (isNumeric(c)) v = static_cast<long long>(c) - 48;
        else if (isUpper(c)) v = static_cast<long long>(c) - 55;
        else if (isLower(c)) v = static_cast<long long>(c) - 61;
        else if (isSpace(c)) v = 0xFF;
        else if (c == '?') v = 62;
        else if (c == '-') v = 63;
        else if (c == '!') v = 64;
        else v = c;
        if (v < 0 || v > 255)
            throw GenerationError("The title screen cannot show the character " + describe(c));
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

// Reads four bits at a time, lowest digit first: 0x0250 gives 0 + 5 * 10 + 2 * 100 = 250. A
// negative value is converted by its magnitude.
long long bcdToInt(long long value) {
    bool negative = value < 0;
    // Negated as unsigned because the lowest long long has no positive counterpart.
    unsigned long long v = negative ? -static_cast<unsigned long long>(value) : value;
    long long result = 0, scale = 1;
    do {
        unsigned digit = v & 0xF;
        if (digit > 9) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(value));
            throw GenerationError(std::string("The value ") + buf + " in the image is not a decimal (BCD) number");
        }
        result += digit * scale;
        scale *= 10;
        v >>= 4;
    } while (v);
    return negative ? -result : result;
}

// Drops the fraction, then packs the digits from the lowest up: 49.5 becomes 49 and then 0x49. The
// range test is written as a negation so that NaN, which fails every comparison, is refused too.
long long intToBcd(double value) {
    // Up to fifteen decimal digits pack into a long long with room for the sign; a longer number
    // has no packed form here (and a real past the range of long long must not even be converted).
    if (!(std::abs(std::trunc(value)) < 1e15)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", std::trunc(value));
        throw GenerationError(std::string("The value ") + buf + " is too large for a decimal (BCD) number");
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

// No range check happens here; a marker may stand outside the image until it is used. The address
// is computed from initialAddress, so that member must be declared first in the class.
AddressMarker::AddressMarker(Bytes& rom, bool headered, std::string_view name, long long offset)
    : initialAddress(getRomAddress(name) + (headered ? 16 : 0)), address(initialAddress + offset), rom_(&rom),
      headered_(headered) {}

// Must run before an index is cast to size_t, where a negative one would turn into a huge
// position. A count of zero exactly at the end passes.
void AddressMarker::checkRange(long long index, long long count, const char* what) const {
    if (index < 0 || index + count > static_cast<long long>(rom_->size()))
        throw GenerationError(std::string("The image is too short: ") + what + " at byte " + std::to_string(index) +
                              " lies past its end (" + std::to_string(rom_->size()) + " bytes)");
}

int AddressMarker::read(long long offset) const {
    checkRange(address + offset, 1, "a read");
    return (*rom_)[static_cast<std::size_t>(address + offset)];
}

// Low byte first: the bytes 50 02 read as 0x0250.
int AddressMarker::readWord(long long offset) const {
    checkRange(address + offset, 2, "a read");
    auto i = static_cast<std::size_t>(address + offset);
    return (*rom_)[i] | ((*rom_)[i + 1] << 8);
}

// A value out of range is refused because the cast would silently keep its low eight bits, turning
// 256 into 0.
AddressMarker& AddressMarker::write(long long byte) {
    if (byte < 0 || byte > 255)
        throw GenerationError("The value " + std::to_string(byte) + " does not fit in a byte");
    checkRange(address, 1, "a write");
    (*rom_)[static_cast<std::size_t>(address++)] = static_cast<std::uint8_t>(byte);
    return *this;
}

AddressMarker& AddressMarker::write(std::span<const std::uint8_t> bytes) {
    // The whole span is checked first, so one that doesn't fit leaves the image untouched.
    checkRange(address, static_cast<long long>(bytes.size()), "a write");
    std::copy(bytes.begin(), bytes.end(), rom_->begin() + address); // an empty span may hold no pointer
    address += static_cast<long long>(bytes.size());
    return *this;
}

AddressMarker& AddressMarker::write(std::initializer_list<int> bytes) {
    for (int b : bytes) write(static_cast<long long>(b));
    return *this;
}

AddressMarker& AddressMarker::fill(long long byte, long long repeat) {
    for (long long i = 0; i < repeat; ++i) write(byte);
    return *this;
}

AddressMarker& AddressMarker::word(double num) {
    double t = std::trunc(num);
    // Tested after truncation, so 65535.9 still fits, and before the conversion, which is
    // undefined for a real out of range. NaN fails the test as well.
    if (!(t >= 0 && t <= 0xFFFF)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", num);
        throw GenerationError(std::string("The value ") + buf + " does not fit in a 16-bit word");
    }
    auto w = static_cast<unsigned>(t);
    checkRange(address, 2, "a write");
    (*rom_)[static_cast<std::size_t>(address)] = static_cast<std::uint8_t>(w & 0xFF);
    (*rom_)[static_cast<std::size_t>(address + 1)] = static_cast<std::uint8_t>(w >> 8);
    address += 2;
    return *this;
}

// A size of 0 keeps the text's own length; any other pads with 0xFF or cuts to that many bytes.
// With align -1 the marker first steps back by the length, so the text ends where the marker stood
// and the write brings it back there. Eight characters at +26 fill +18 to +25.
AddressMarker& AddressMarker::string(std::string_view text, int size, int align) {
    Bytes bytes = encodeString(text);
    if (size) bytes.resize(static_cast<std::size_t>(size), 0xFF);
    if (align) address += static_cast<long long>(bytes.size()) * align;
    return write(bytes);
}

// Writes the address at which the game sees the marker's place: each area's 16 KB bank appears at
// 0x8000. The Brinstar item table at 0x063D6 becomes 0xA3D6, and Kraid's at 0x1226D becomes
// 0xA26D. The header is taken off again, as it is never part of the game's address space.
AddressMarker& AddressMarker::pointer(std::string_view bank, const AddressMarker& marker, long long offset) {
    static constexpr std::pair<std::string_view, long long> adjustments[] = {
        {"Brinstar", 0x4000}, {"Norfair", 0}, {"Tourian", -0x4000}, {"Kraid", -0x8000}, {"Ridley", -0xC000},
    };
    for (const auto& [name, adjust] : adjustments)
        if (name == bank) return word(static_cast<double>(marker.address + adjust - (headered_ ? 16 : 0) + offset));
    throw GenerationError("No program bank for " + std::string(bank));
}

} // namespace tessa
