#include "image/Ips.h"

#include <algorithm>
#include <stdexcept>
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

namespace {

// `shift` is added to each record's offset to find its place in the image's bytes; without
// `mayGrow`, a record past the image's end is refused before anything is written.
void applyRecords(Image& image, const Bytes& file, const std::string& name, long long shift, bool mayGrow,
                  const MessageSink& warn) {
    Bytes& bytes = image.bytes;
    if (!holdsAt(file, 0, ipsHeader))
        throw GenerationError("Patch " + name + " doesn't seem to have a valid IPS header");
    // The footer is found by position only; it may not overlap the header.
    if (file.size() < ipsHeader.size() + ipsFooter.size() || !holdsAt(file, file.size() - 3, ipsFooter))
        throw GenerationError("Patch " + name + " doesn't seem to have a valid IPS end-of-file");

    const std::size_t end = file.size() - ipsFooter.size();
    const std::size_t sizeBefore = bytes.size();
    auto need = [&](std::size_t pos, std::size_t count) {
        if (pos + count > end)
            throw GenerationError("Patch " + name + " has a record that runs past its end");
    };
    auto fits = [&](long long offset, std::size_t count) {
        if (!mayGrow &&
            (offset < 0 || offset + static_cast<long long>(count) > static_cast<long long>(sizeBefore)))
            throw GenerationError("Patch " + name + " has a record that runs past the image (" +
                                  std::to_string(sizeBefore) + " bytes): it is not for this game");
    };
    // Writes `count` bytes from `offset` on, growing the image with zero bytes as needed. Bytes that
    // would land in front of the image (a record aimed at a header the image lacks) are dropped.
    auto put = [&](long long offset, std::size_t count, auto byteAt) {
        long long stop = offset + static_cast<long long>(count);
        if (stop > static_cast<long long>(bytes.size())) bytes.resize(static_cast<std::size_t>(stop), 0);
        for (long long i = std::max(offset, 0LL); i < stop; ++i)
            bytes[static_cast<std::size_t>(i)] = byteAt(static_cast<std::size_t>(i - offset));
    };

    std::size_t pos = ipsHeader.size();
    while (pos < end) {
        need(pos, 5);
        long long offset = readBigEndian(file, pos, 3);
        offset += shift;
        std::size_t size = readBigEndian(file, pos + 3, 2);
        pos += 5;
        if (size == 0) {
            need(pos, 3);
            std::size_t count = readBigEndian(file, pos, 2);
            fits(offset, count);
            std::uint8_t value = file[pos + 2];
            put(offset, count, [&](std::size_t) { return value; });
            pos += 3;
        } else {
            need(pos, size);
            fits(offset, size);
            put(offset, size, [&](std::size_t i) { return file[pos + i]; });
            pos += size;
        }
    }
    // Allowed, and saved at the new length, but an emulator may not take the image any more.
    if (bytes.size() > sizeBefore && warn)
        warn("Warning: patch " + name + " makes the image longer: " + std::to_string(bytes.size()) +
             " bytes instead of " + std::to_string(sizeBefore));
}

} // namespace

void applyIps(Image& image, const Bytes& file, const std::string& name, const MessageSink& warn) {
    applyRecords(image, file, name, image.headered ? 0 : -static_cast<long long>(headerSize), true, warn);
}

void applyIpsToBody(Image& image, const Bytes& file, const std::string& name) {
    // Applied to a copy: a record found bad half way leaves the image untouched.
    Image patched = image;
    applyRecords(patched, file, name, image.headered ? static_cast<long long>(headerSize) : 0, false, {});
    image = std::move(patched);
}

Bytes makeIps(std::span<const std::uint8_t> from, std::span<const std::uint8_t> to) {
    if (to.size() < from.size()) throw std::logic_error("an IPS patch cannot shorten an image");
    // An offset of 0x454F46 reads as "EOF"; patches here are far shorter than that.
    if (to.size() > 0x454F46) throw std::logic_error("an image too long for an IPS patch");
    constexpr std::size_t mostPerRecord = 0xFFFF;
    Bytes out(ipsHeader.begin(), ipsHeader.end());
    auto differs = [&](std::size_t i) { return i >= from.size() || from[i] != to[i]; };
    for (std::size_t i = 0; i < to.size();) {
        if (!differs(i)) {
            ++i;
            continue;
        }
        // A run of changed bytes; a gap of up to five equal bytes costs less inside the record than
        // the next record's header.
        std::size_t stop = i + 1, lastChanged = i;
        while (stop < to.size() && stop - i < mostPerRecord && stop - lastChanged <= 5) {
            if (differs(stop)) lastChanged = stop;
            ++stop;
        }
        const std::size_t size = lastChanged + 1 - i;
        for (int shift : {16, 8, 0})
            out.push_back(static_cast<std::uint8_t>(i >> shift));
        out.push_back(static_cast<std::uint8_t>(size >> 8));
        out.push_back(static_cast<std::uint8_t>(size));
        out.insert(out.end(), to.begin() + static_cast<long>(i), to.begin() + static_cast<long>(i + size));
        i += size;
    }
    out.insert(out.end(), ipsFooter.begin(), ipsFooter.end());
    return out;
}

} // namespace tessa
