#pragma once
#include <ctime>
#include <optional>
#include <string>

#include "base/Digest.h"
#include "base/Files.h"

namespace tessa {

// Fails with a GenerationError when the destination names the original image itself.
void checkDestinationIsNotOriginal(const std::string& original, const std::string& destination);

// The warning to show when the image is not the known clean dump of the game; nothing otherwise.
// `bodySha1Hex` is the seam that computes the digest of the image without its header.
std::optional<std::string> imageWarning(const Bytes& image,
                                        std::string (*bodySha1Hex)(const Bytes&) = nullptr);
std::string sha1OfBodyHex(const Bytes& image);
// Where the body starts: after the 16-byte header when there is one.
std::size_t bodyOffset(const Bytes& image);

// A short code of the finished image that players compare before a race: "1A2B-3C4D".
std::string checkCode(const Bytes& image);
// The same from the image's SHA-256, for callers that compute the digest themselves.
std::string checkCodeOf(const Sha256& digest);

// The log line's date and time: English month names and a 12-hour clock, whatever the locale.
std::string logTimestamp(std::time_t now);

} // namespace tessa
