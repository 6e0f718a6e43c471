#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessa {

using Bytes = std::vector<std::uint8_t>;

// An image is at least this long without its 16-byte header: the furthest byte the program writes
// is two past "Small Energy Pickup".
constexpr std::size_t minimumRomSize = 128171;
constexpr std::size_t headerSize = 16;

// Whole-file reading: nothing when no file exists; other failures throw with the system's text.
std::optional<Bytes> loadBin(const std::filesystem::path& path);
// Writes through a temporary file in the same folder renamed over the target, so that a failure
// never leaves a half-written file nor destroys the previous one.
void saveBin(const std::filesystem::path& path, std::span<const std::uint8_t> data);
void saveText(const std::filesystem::path& path, std::string_view text);

bool hasHeader(std::span<const std::uint8_t> data);

struct RomAddress {
    std::string_view name;
    int offset;
};
// The named places in the image, as offsets into the image without its header.
extern const RomAddress romAddresses[32];
int getRomAddress(std::string_view name); // throws GenerationError "Address of <name> undefined"

// Title-screen text: one byte per character (digits, letters, white space and a few marks remapped).
Bytes encodeString(std::string_view utf8);
long long bcdToInt(long long value);
long long intToBcd(double value);

// A cursor at a named address of an image. It owns nothing and may be copied freely.
class AddressMarker {
public:
    AddressMarker(Bytes& rom, bool headered, std::string_view name, long long offset = 0);

    int read(long long offset = 0) const;
    int readWord(long long offset = 0) const;
    AddressMarker& write(long long byte);
    AddressMarker& write(std::span<const std::uint8_t> bytes);
    AddressMarker& write(std::initializer_list<int> bytes);
    AddressMarker& fill(long long byte, long long repeat);
    AddressMarker& word(double num);
    AddressMarker& string(std::string_view text, int size = 0, int align = 0);
    AddressMarker& pointer(std::string_view bank, const AddressMarker& marker, long long offset = 0);
    long long getOffset() const { return address - initialAddress; }
    void reset() { address = initialAddress; }

    long long initialAddress;
    long long address;

private:
    void checkRange(long long index, long long count, const char* what) const;
    Bytes* rom_;
    bool headered_;
};

} // namespace tessa
