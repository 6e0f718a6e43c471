#pragma once
// The bodies of the fuzz targets, as plain functions: the libFuzzer mains call them, and the
// regression test replays saved inputs through them with any compiler.
//
// Every target expects the working directory to hold the shipped "data/patches" folder (whole
// runs read their patch files from there) and to be a scratch folder it may write files into.
// Expected failures (GenerationError) are swallowed; a broken invariant throws `InvariantBroken`,
// which the fuzzer reports as a crash and the test as a failure.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "image/AddressMarker.h"
#include "image/Ips.h"
#include "image/OptionEdits.h"
#include "run/Run.h"
#include "settings/Settings.h"
#include "spoiler/MapSpoiler.h"
#include "support/SyntheticRom.h"

namespace tessa::fuzz {

struct InvariantBroken : std::logic_error {
    using std::logic_error::logic_error;
};

inline void expect(bool holds, const std::string& what) {
    if (!holds) throw InvariantBroken(what);
}

inline void writeInput(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    expect(static_cast<bool>(out), "could not write the input to " + file.string());
}

inline const Bytes& syntheticImage(bool withHeader) {
    static const Bytes headered = tessa::testing::makeSyntheticRom(true);
    static const Bytes bare = tessa::testing::makeSyntheticRom(false);
    return withHeader ? headered : bare;
}

// IPS application: the input is the patch file, applied to a headered and to a bare image. Both
// must agree (offsets count the header either way) and stay within the reach of a record.
inline int fuzzIps(const std::uint8_t* data, std::size_t size) {
    const Bytes patch(data, data + size);
    const Settings settings;
    std::optional<Bytes> results[2];
    for (bool headered : {true, false}) {
        Run game(settings, syntheticImage(headered));
        game.patches = [&](const std::string&) { return std::optional<Bytes>(patch); };
        try {
            applyPatch(game.image, "fuzz.ips", game.patches);
        } catch (const GenerationError&) {
            continue;
        }
        const std::size_t before = syntheticImage(headered).size();
        expect(game.image.bytes.size() >= before, "the patch shrank the image");
        expect(game.image.bytes.size() <= std::max<std::size_t>(before, 0xFFFFFF + 0xFFFF),
               "the image grew past the furthest record");
        results[headered ? 0 : 1] = std::move(game.image.bytes);
    }
    expect(results[0].has_value() == results[1].has_value(), "the patch applies to one image only");
    if (results[0])
        expect(std::equal(results[0]->begin() + headerSize, results[0]->end(), results[1]->begin(),
                          results[1]->end()),
               "the headered and the bare image differ after the patch");
    return 0;
}

// Flag strings: decoding never fails, and applying one gives settings whose flag string is a
// fixed point that names only the options' own bits.
inline int fuzzFlagString(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::uint64_t value = decodeFlagString(text);
    expect(decodeFlagString(encodeFlagString(value)) == value,
           "decode(encode(v)) != v for v = " + std::to_string(value));

    Settings settings;
    settings.setFlagString(text);
    const std::string flags = settings.getFlagString();
    expect(flags.find_first_not_of("-ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos,
           "flag string with odd characters: " + flags);
    const std::uint64_t applied = settings.getFlagValue();
    expect(decodeFlagString(flags) == applied, "the flag string does not decode to the flag value");
    for (const ConfigBit& row : configBits) {
        const std::string option(row.option);
        if (row.kind == ConfigBit::Kind::Bit) {
            expect(settings.isConfigSet(option) == (((value >> row.offset) & 1) != 0),
                   option + " not as flagged");
            continue;
        }
        // Every choice stays valid; an index past the choices leaves the option as it was.
        const int index = settings.getConfigNum(option);
        const std::uint64_t asked = (value >> row.offset) & ((std::uint64_t{1} << row.fieldWidth()) - 1);
        if (asked < row.choices.size())
            expect(static_cast<std::uint64_t>(index) == asked, option + " not as flagged");
        else
            expect(settings.getConfig(option) == Settings::getDefaultConfig(option), option + " changed");
    }

    Settings again;
    again.setFlagString(flags);
    expect(again.getFlagString() == flags, "flag string " + flags + " is not a fixed point");
    expect(again.store() == settings.store(), "applying " + flags + " again gives other settings");
    return 0;
}

// The settings file: any bytes load (or fall back to the defaults) and leave the file as it was,
// serialize to ASCII and load back to the same store; every option holds a value of its kind, so
// the flag string carries all but a hand-typed multiplier; the option readers and the edits they
// drive fail only with a message.
inline int fuzzSettingsFile(const std::uint8_t* data, std::size_t size) {
    writeInput("fuzz-config.json", data, size);
    Settings settings;
    settings.loadConfig("fuzz-config.json", Settings::UnusableFile::Leave, {}, {});
    expect(std::filesystem::file_size("fuzz-config.json") == size, "loading changed the settings file");
    Settings fromFlags = settings;
    fromFlags.setFlagString(settings.getFlagString());
    for (const ConfigBit& row : configBits) {
        const std::string option(row.option);
        const Settings::Json value = settings.getConfig(option);
        const bool handTyped =
            option.ends_with("Multiplier") && value.is_string() &&
            std::find(row.choices.begin(), row.choices.end(), value.get<std::string>()) == row.choices.end();
        if (row.kind == ConfigBit::Kind::Bit)
            expect(value.is_boolean(), option + " is not a boolean");
        else if (!handTyped)
            expect(fromFlags.getConfig(option) == value,
                   option + " " + toJsonText(value) + " is lost in the flag string");
    }
    const std::string text = settings.serialize();
    expect(std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }),
           "the serialized settings are not ASCII");

    std::ofstream("fuzz-config-saved.json", std::ios::binary | std::ios::trunc) << text;
    Settings reloaded;
    reloaded.loadConfig("fuzz-config-saved.json", Settings::UnusableFile::Leave, {}, {});
    expect(reloaded.store() == settings.store(), "the saved settings load back different: " + text);
    expect(reloaded.serialize() == text, "saving twice gives two texts");

    (void)settings.getFlagString();
    (void)settings.getFullDestination();
    try {
        Run game(settings, syntheticImage(true));
        // The edits that read the options' values directly; each one alone, as any may refuse.
        const auto attempt = [](auto&& edit) {
            try {
                edit();
            } catch (const GenerationError&) {
            }
        };
        attempt([&] {
            patchTitle(game.image, game.settings.getFlagString(), game.settings.getConfigText("Random Seed"));
        });
        attempt([&] {
            patchRecoveryMultiplier(game.image, multiplierOption(game.settings, "Recovery Multiplier"));
        });
        attempt(
            [&] { patchDamageMultiplier(game.image, multiplierOption(game.settings, "Damage Multiplier")); });
        attempt([&] { patchStartingHealth(game.image); });
    } catch (const GenerationError&) {
    }
    return 0;
}

// The shipped patch files, read once from "data/patches".
inline std::optional<Bytes> shippedPatch(const std::string& name) {
    static std::map<std::string, std::optional<Bytes>> files;
    auto it = files.find(name);
    if (it == files.end())
        it = files.emplace(name, loadBin(std::filesystem::path("data/patches") / name)).first;
    return it->second;
}

// The whole run in memory: the flag string up to the first line break, the seed text after it.
inline int fuzzRun(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = std::min(input.find('\n'), input.size());
    Settings settings;
    settings.setFlagString(input.substr(0, cut));
    settings.setConfig("Random Seed", std::string(input.substr(std::min(cut + 1, input.size()))));
    try {
        Run game(settings, syntheticImage(true));
        game.patches = shippedPatch;
        game.generate();
        expect(game.image.bytes.size() == syntheticImage(true).size(), "the run changed the image size");
        const std::string svg = drawMapSpoiler(game.world, game.settings.getConfigText("Spoiler Map"));
        expect(svg.starts_with("<svg") || svg.starts_with("<?xml"), "the spoiler map is no SVG");
    } catch (const GenerationError&) {
    }
    return 0;
}

struct Target {
    std::string_view name; // also the folder of its saved inputs
    int (*run)(const std::uint8_t*, std::size_t);
};

inline constexpr Target targets[] = {
    {"ips", fuzzIps},
    {"flags", fuzzFlagString},
    {"settings", fuzzSettingsFile},
    {"run", fuzzRun},
};

} // namespace tessa::fuzz
