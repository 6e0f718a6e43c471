#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/Files.h"
#include "image/Addresses.h"

namespace tessa {

// An image is at least this long without its 16-byte header: the furthest byte the program writes
// is two past "Small Energy Pickup".
constexpr std::size_t minimumRomSize = 128171;
constexpr std::size_t headerSize = 16;

// The iNES header rule: an image starts with "NES" and 0x1A when it carries the header.
bool hasHeader(std::span<const std::uint8_t> data);

// The game image being edited, with or without its header. Addresses count from the end of the
// header, so every place is found the same way either way.
struct Image {
    // Refuses an empty image and one too short to hold every named place.
    explicit Image(Bytes data);

    // Where a named place lies in `bytes`.
    long long indexOf(Address address) const { return addressOffset(address) + (headered ? headerSize : 0); }

    Bytes bytes;
    bool headered = false;
};

} // namespace tessa
