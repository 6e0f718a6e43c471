#include "image/Ips.h"

#include <algorithm>
#include <string_view>

#include "base/Errors.h"

namespace tessa {

namespace {

constexpr std::string_view ipsHeader = "PATCH";
constexpr std::string_view ipsFooter = "EOF";

bool holdsAt(const Bytes& file, std::size_t pos, std::string_view text) {
    return pos + text.size() <= file.size() && std::equal(text.begin(), text.end(), file.begin() + pos);
}

unsigned readBigEndian(const Bytes& file, std::size_t pos, int width) {
    unsigned value = 0;
    for (int i = 0; i < width; ++i)
        value = value << 8 | file[pos + i];
    return value;
}

} // namespace

void applyPatch(Image& image, const std::string& name, const PatchSource& patches, const MessageSink& warn) {
    std::optional<Bytes> loaded = patches ? patches(name) : std::nullopt;
    if (!loaded || loaded->empty()) throw GenerationError("Couldn't load patch file " + name + ".");
    applyIps(image, *loaded, name, warn);
}

void applyIps(Image& image, const Bytes& file, const std::string& name, const MessageSink& warn) {
    Bytes& bytes = image.bytes;
    if (!holdsAt(file, 0, ipsHeader))
        throw GenerationError("Patch " + name + " doesn't seem to have a valid IPS header");
    // The footer is found by position only; it may not overlap the header.
    if (file.size() < ipsHeader.size() + ipsFooter.size() || !holdsAt(file, file.size() - 3, ipsFooter))
        throw GenerationError("Patch " + name + " doesn't seem to have a valid IPS end-of-file");

    const std::size_t end = file.size() - ipsFooter.size();
    auto need = [&](std::size_t pos, std::size_t count) {
        if (pos + count > end)
            throw GenerationError("Patch " + name + " has a record that runs past its end");
    };
    // Writes `count` bytes from `offset` on, growing the image with zero bytes as needed. Bytes that
    // would land in front of the image (a record aimed at a header the image lacks) are dropped.
    auto put = [&](long long offset, std::size_t count, auto byteAt) {
        long long stop = offset + static_cast<long long>(count);
        if (stop > static_cast<long long>(bytes.size())) bytes.resize(static_cast<std::size_t>(stop), 0);
        for (long long i = std::max(offset, 0LL); i < stop; ++i)
            bytes[static_cast<std::size_t>(i)] = byteAt(static_cast<std::size_t>(i - offset));
    };

    const std::size_t sizeBefore = bytes.size();
    std::size_t pos = ipsHeader.size();
    while (pos < end) {
        need(pos, 5);
        long long offset = readBigEndian(file, pos, 3);
        if (!image.headered) offset -= static_cast<long long>(headerSize);
        std::size_t size = readBigEndian(file, pos + 3, 2);
        pos += 5;
        if (size == 0) {
            need(pos, 3);
            std::size_t count = readBigEndian(file, pos, 2);
            std::uint8_t value = file[pos + 2];
            put(offset, count, [&](std::size_t) { return value; });
            pos += 3;
        } else {
            need(pos, size);
            put(offset, size, [&](std::size_t i) { return file[pos + i]; });
            pos += size;
        }
    }
    // Allowed, and saved at the new length, but an emulator may not take the image any more.
    if (bytes.size() > sizeBefore && warn)
        warn("Warning: patch " + name + " makes the image longer: " + std::to_string(bytes.size()) +
             " bytes instead of " + std::to_string(sizeBefore));
}

} // namespace tessa
