// IPS patch files: "PATCH", records, "EOF". Offsets count the 16-byte header whether or not the
// image has one.
#include <algorithm>
#include <string_view>
#include <system_error>

#include "base/DataFiles.h"
#include "engine/Game.h"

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

// The option that asks for each shipped patch file, so that a message can offer turning it off.
struct PatchOption {
    std::string_view file;
    std::string_view option;
};
constexpr PatchOption patchOptions[] = {
    {"Minimalist Status Bar.ips", "Minimalist Status Bar"},
    {"Minimalist Status CHR.ips", "Minimalist Status Bar"},
    {"No Powerup Delay.ips", "No Powerup Delay"},
    {"Ice Overrides Wave.ips", "Ice Overrides Wave"},
    {"Game Boy Style Reset.ips", "Game Boy Style Reset"},
};

} // namespace

Bytes loadPatchFile(const std::string& name) {
    std::string_view option;
    for (const PatchOption& row : patchOptions)
        if (row.file == name) option = row.option;
    const std::string needs =
        option.empty() ? "" : ", which the option \"" + std::string(option) + "\" needs";
    const std::string wayOut = option.empty() ? "." : ", or turn \"" + std::string(option) + "\" off.";
    auto fail = [&](const std::string& why, const std::string& what) -> Bytes {
        throw GenerationError("Couldn't load patch file " + name + needs + ": " + why + ". " + what + wayOut);
    };

    const DataFileSearch search = findDataFile(std::filesystem::path("patches") / name);
    if (!search.found)
        return fail("not found (looked at " + listTried(search.tried) + ")",
                    search.tried.size() == 1 ? "Put the file there" : "Put the file in one of these places");
    const std::string shown = quoted(*search.found);
    std::optional<Bytes> file;
    try {
        file = loadBin(*search.found);
    } catch (const std::system_error& error) {
        return fail(shown + " cannot be read (" + error.code().message() + ")",
                    "Make it a readable file or remove it");
    }
    if (!file || file->empty())
        return fail(shown + " is empty", "Replace it with a valid IPS file or remove it");
    return std::move(*file);
}

void Game::applyPatch(const std::string& name) {
    std::optional<Bytes> loaded = patchLoader ? patchLoader(name) : loadPatchFile(name);
    if (!loaded || loaded->empty()) throw GenerationError("Couldn't load patch file " + name + ".");
    const Bytes& file = *loaded;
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
        if (stop > static_cast<long long>(romData.size())) romData.resize(static_cast<std::size_t>(stop), 0);
        for (long long i = std::max(offset, 0LL); i < stop; ++i)
            romData[static_cast<std::size_t>(i)] = byteAt(static_cast<std::size_t>(i - offset));
    };

    const std::size_t sizeBefore = romData.size();
    std::size_t pos = ipsHeader.size();
    while (pos < end) {
        need(pos, 5);
        long long offset = readBigEndian(file, pos, 3);
        if (!headeredRom) offset -= static_cast<long long>(headerSize);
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
    if (romData.size() > sizeBefore && warn)
        warn("Warning: patch " + name + " makes the image longer: " + std::to_string(romData.size()) +
             " bytes instead of " + std::to_string(sizeBefore));
}

} // namespace tessa
