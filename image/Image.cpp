#include "image/Image.h"

#include <string>

#include "base/Errors.h"

namespace tessa {

bool hasHeader(std::span<const std::uint8_t> data) {
    return data.size() >= 4 && data[0] == 0x4E && data[1] == 0x45 && data[2] == 0x53 && data[3] == 0x1A;
}

Image::Image(Bytes data) : bytes(std::move(data)) {
    if (bytes.empty()) throw GenerationError("Original Metroid ROM could not be read! The image is empty.");
    headered = hasHeader(bytes);
    // Every named place must lie inside the image before anything is edited.
    if (bytes.size() < minimumRomSize + (headered ? headerSize : 0))
        throw GenerationError("Original Metroid ROM is too short: " + std::to_string(bytes.size()) +
                              " bytes. It does not look like the game; choose a clean dump of Metroid.");
}

} // namespace tessa
