#include "image/Image.h"

#include <string>

#include "base/Errors.h"

namespace tessa {

bool hasHeader(std::span<const std::uint8_t> data) {
    return data.size() >= 4 && data[0] == 0x4E && data[1] == 0x45 && data[2] == 0x53 && data[3] == 0x1A;
}

Image::Image(Bytes data) : bytes(std::move(data)) {
    if (bytes.empty()) throw GenerationError("Original Metroid ROM could not be read! The image is empty.");
    headered = hasHeader(bytes) && bytes.size() >= headerSize;
    // Both would shift every named place, and the run would then blame whatever value it read
    // first; the header says so plainly.
    constexpr std::size_t trainerFlag = 0x04, programBanks = 8, gameSize = 128 * 1024;
    if (headered && (bytes[6] & trainerFlag))
        throw GenerationError("The original ROM cannot be used: the image carries a trainer; use a dump "
                              "without one.");
    if (headered && bytes[4] != programBanks)
        throw GenerationError("The original ROM does not look like Metroid: its header announces " +
                              std::to_string(bytes[4] * 16) +
                              " KiB of program, where Metroid has 128 KiB. Choose a clean dump of the game.");
    if (!headered && bytes.size() == gameSize + headerSize)
        throw GenerationError("The original ROM does not look like Metroid: it starts with 16 bytes that are "
                              "not a header (a header starts with \"NES\" and 0x1A). Choose a clean dump of "
                              "the game.");
    // Every named place must lie inside the image before anything is edited.
    if (bytes.size() < minimumRomSize + (headered ? headerSize : 0))
        throw GenerationError("Original Metroid ROM is too short: " + std::to_string(bytes.size()) +
                              " bytes. It does not look like the game; choose a clean dump of Metroid.");
}

} // namespace tessa
