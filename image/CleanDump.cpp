/*
 * Recognizes a clean dump by the SHA-1 of its body, so a header makes no difference; callers may
 * pass their own digest function.
 */
#include "image/CleanDump.h"

#include <span>

#include "base/Digest.h"
#include "image/Image.h"

namespace tessa {

namespace {
constexpr const char* cleanDumpSha1 = "fdbfc7871962f72a1ef57e5a7e456164fb93430b";
} // namespace

std::size_t bodyOffset(const Bytes& image) {
    // An image shorter than a header counts as all body, which keeps the subspan offset within
    // range.
    return hasHeader(image) && image.size() >= headerSize ? headerSize : 0;
}

std::string sha1OfBodyHex(const Bytes& image) {
    return toHex(sha1(std::span(image).subspan(bodyOffset(image))));
}

bool isCleanDump(const Bytes& image, BodySha1Hex bodySha1Hex) {
    return (bodySha1Hex ? bodySha1Hex : sha1OfBodyHex)(image) == cleanDumpSha1;
}

} // namespace tessa
