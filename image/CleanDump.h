#pragma once
#include <cstddef>
#include <string>

#include "base/Files.h"

namespace tessa {

// Where the body starts: after the 16-byte header when there is one.
std::size_t bodyOffset(const Bytes& image);
// SHA-1 of the image without its header, in lower-case hexadecimal.
std::string sha1OfBodyHex(const Bytes& image);

// The digest seam: computes the SHA-1 of the body; unset, sha1OfBodyHex. Tests pretend that a
// synthetic image is the clean dump through it.
using BodySha1Hex = std::string (*)(const Bytes&);

// Whether the image is the known clean dump of Metroid (USA), with or without its header.
bool isCleanDump(const Bytes& image, BodySha1Hex bodySha1Hex = nullptr);

} // namespace tessa
