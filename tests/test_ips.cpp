// Applying IPS patch files to the image.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "image/Ips.h"
#include "run/Run.h"
#include "support/SyntheticRom.h"

namespace tessa {
namespace {

// Copies the characters without a terminating zero, which would otherwise end up inside the patch.
Bytes text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// "PATCH", the records back to back, "EOF".
Bytes ips(std::initializer_list<Bytes> records) {
    Bytes file = text("PATCH");
    for (const Bytes& r : records)
        file.insert(file.end(), r.begin(), r.end());
    Bytes footer = text("EOF");
    file.insert(file.end(), footer.begin(), footer.end());
    return file;
}

// A record header: 3-byte offset, 2-byte size, both big-endian.
Bytes record(unsigned offset, unsigned size, Bytes rest) {
    // The size is taken as given and not derived from rest, so that a test can build a record
    // whose size disagrees with its data. Offset 0x110 with size 2 gives the header 00 01 10 00
    // 02.
    Bytes r = {std::uint8_t(offset >> 16), std::uint8_t(offset >> 8), std::uint8_t(offset),
               std::uint8_t(size >> 8), std::uint8_t(size)};
    for (std::uint8_t b : rest)
        r.push_back(b);
    return r;
}
// A size of 0 marks a run: a two-byte count and the value to repeat follow. An offset of 0x110, a
// count of 4 and the value 0xEA give 00 01 10 00 00 00 04 EA.
Bytes runLength(unsigned offset, unsigned count, std::uint8_t value) {
    return record(offset, 0, {std::uint8_t(count >> 8), std::uint8_t(count), value});
}

// Replaces an earlier file of that name. The path is relative, so the current directory must
// already contain data/patches; binary mode keeps bytes that look like line ends unchanged.
void writePatch(const std::string& name, const Bytes& bytes) {
    std::ofstream out(std::filesystem::path("data/patches") / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs each patch through a real file, so that lookup, parsing and writing are covered together.
// The working directory lasts as long as the fixture, and warnings gathers what applyPatch
// reports.
class Ips : public ::testing::Test {
  protected:
    // Applies `patch` as "Test.ips" to `image` and returns the image afterwards.
    Bytes applied(const Bytes& patch, Bytes image) {
        // The file has to be written before applyPatch looks for it. The image is the caller's
        // copy and is moved into a new run, so cases do not affect each other.
        writePatch("Test.ips", patch);
        tessa::Run game(settings, std::move(image));
        applyPatch(game.image, "Test.ips", game.patches,
                   [this](const std::string& message) { warnings.push_back(message); });
        return game.image.bytes;
    }

    testing::TempWorkDir dir;
    Settings settings;
    std::vector<std::string> warnings;
};

TEST_F(Ips, ShippedFilesAreValidPatches) {
    for (const char* name : {"Minimalist Status Bar.ips", "Minimalist Status CHR.ips", "No Powerup Delay.ips",
                             "Ice Overrides Wave.ips", "Game Boy Style Reset.ips"}) {
        // Each patch gets a fresh image, so none depends on what another one wrote.
        tessa::Run game(settings, testing::makeSyntheticRom(false));
        EXPECT_NO_THROW(applyPatch(game.image, name, game.patches)) << name;
    }
}

TEST_F(Ips, RecordsLandWhereTheyPoint) {
    const Bytes plain = testing::makeSyntheticRom(false);
    const std::size_t size = plain.size();
    struct Case {
        const char* what;
        Bytes patch;
        bool headered;
        std::vector<std::pair<std::size_t, std::uint8_t>> writes; // image index without header
        std::size_t length;                                       // without header
    };
    // Patch offsets count a 16-byte header whether or not the image has one, so 0x110 means index
    // 0x100 in both. A record at size + 16 + 2 starts two bytes past the old end and leaves a gap
    // at size and size + 1. In the last case the first record puts 0x33 at 0 and 0x44 at 1 after
    // losing two bytes; the run then loses one byte and puts 0x55 over the 0x33.
    const Case cases[] = {
        {"empty patch", ips({}), true, {}, size},
        {"data, no header",
         ips({record(0x110, 2, {0xAB, 0xCD})}),
         false,
         {{0x100, 0xAB}, {0x101, 0xCD}},
         size},
        {"data, header", ips({record(0x110, 2, {0xAB, 0xCD})}), true, {{0x100, 0xAB}, {0x101, 0xCD}}, size},
        {"run length",
         ips({runLength(0x110, 4, 0xEA)}),
         false,
         {{0x100, 0xEA}, {0x101, 0xEA}, {0x102, 0xEA}, {0x103, 0xEA}},
         size},
        {"later record wins",
         ips({runLength(0x110, 3, 0x11), record(0x111, 1, {0x22})}),
         false,
         {{0x100, 0x11}, {0x101, 0x22}, {0x102, 0x11}},
         size},
        {"data grows the image",
         ips({record(unsigned(size) + 16 + 2, 2, {0xAB, 0xCD})}),
         false,
         {{size + 2, 0xAB}, {size + 3, 0xCD}},
         size + 4},
        {"run length grows the image",
         ips({runLength(unsigned(size) + 16 + 1, 2, 0xEA)}),
         true,
         {{size + 1, 0xEA}, {size + 2, 0xEA}},
         size + 3},
        // Aimed partly at a header the image lacks: what falls in front of the image is dropped.
        {"header bytes skipped",
         ips({record(0x0E, 4, {0x11, 0x22, 0x33, 0x44}), runLength(0x0F, 2, 0x55)}),
         false,
         {{0, 0x55}, {1, 0x44}},
         size},
    };
    for (const Case& c : cases) {
        Bytes image = testing::makeSyntheticRom(c.headered);
        const std::size_t shift = c.headered ? 16 : 0;
        Bytes expected = image;
        // Growth is filled with zeros, which is also what the gap in front of a record past the
        // old end must hold.
        expected.resize(c.length + shift, 0);
        for (auto [index, value] : c.writes)
            expected[index + shift] = value;
        // The vector belongs to the fixture and would otherwise still hold the warnings of earlier
        // cases.
        warnings.clear();
        EXPECT_EQ(applied(c.patch, image), expected) << c.what;
        // Only a patch that lengthens the image says so, with both sizes.
        std::vector<std::string> expectedWarnings;
        if (c.length > size)
            expectedWarnings.push_back(
                "Warning: patch Test.ips makes the image longer: " + std::to_string(c.length + shift) +
                " bytes instead of " + std::to_string(size + shift));
        EXPECT_EQ(warnings, expectedWarnings) << c.what;
    }
}

TEST_F(Ips, BadFilesAreRefused) {
    struct Case {
        const char* what;
        std::optional<Bytes> file; // absent: no file at all
        std::string message;
    };
    // The messages quote the full path, so it is built from the current directory while the test's
    // own directory is in use.
    const std::string file = (std::filesystem::current_path() / "data/patches/Test.ips").string();
    const std::string notFound =
        "Couldn't load patch file Test.ips: not found (looked at \"" + file + "\"). Put the file there.";
    const std::string empty = "Couldn't load patch file Test.ips: \"" + file +
                              "\" is empty. Replace it with a valid IPS file or remove it.";
    const std::string badHeader = "Patch Test.ips doesn't seem to have a valid IPS header";
    const std::string badEnd = "Patch Test.ips doesn't seem to have a valid IPS end-of-file";
    const std::string pastEnd = "Patch Test.ips has a record that runs past its end";
    // Three bytes after the footer mean that the file no longer ends in "EOF", which has to be
    // refused.
    Bytes truncationLength = ips({});
    truncationLength.insert(truncationLength.end(), {0x02, 0x00, 0x00});
    // In "data into the footer" the size of 5 is met exactly by the two data bytes and the three
    // of "EOF", so comparing with the file's length alone would not notice it. The next two cases
    // likewise have enough bytes only if the footer is counted in.
    const Case cases[] = {
        {"missing", std::nullopt, notFound},
        {"empty", Bytes{}, empty},
        {"header only", text("PATCH"), badEnd},
        {"wrong header", text("PATCXEOF"), badHeader},
        {"short header", text("PAT"), badHeader},
        {"truncation length after EOF", truncationLength, badEnd},
        {"data into the footer", ips({record(0x110, 5, {0xAB, 0xCD})}), pastEnd},
        {"run length without its value", ips({record(0x110, 0, {0x00, 0x04})}), pastEnd},
        {"record header cut short", ips({Bytes{0x00, 0x01, 0x10}}), pastEnd},
    };
    for (const Case& c : cases) {
        // Clears away the previous case's file, so that "missing" really finds none; removing a
        // file that does not exist is no error.
        std::filesystem::remove("data/patches/Test.ips");
        if (c.file) writePatch("Test.ips", *c.file);
        tessa::Run game(settings, testing::makeSyntheticRom(false));
        try {
            applyPatch(game.image, "Test.ips", game.patches);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const GenerationError& e) {
            EXPECT_EQ(e.what(), c.message) << c.what;
        }
    }
}

} // namespace
} // namespace tessa
