// Norfair's room 0: both doorway columns become the kind that turns scrolling vertical.
#include <gtest/gtest.h>

#include "image/NorfairRoom0Mend.h"
#include "run/Run.h"
#include "support/SyntheticRom.h"

using namespace tessa;

namespace {
// Offsets into an image with no header. Users of these add 16 for a headered image, so 0xA3B3
// becomes 0xA3C3 there.
constexpr std::size_t leftColumn = 0xA3B3, rightColumn = 0xA3B6; // without the header

// The shift must follow the same flag that built the image, or the two bytes would land 16
// positions away from the columns.
Bytes imageWith(bool headered, std::uint8_t left, std::uint8_t right) {
    Bytes rom = tessa::testing::makeSyntheticRom(headered);
    const std::size_t shift = headered ? 16 : 0;
    rom[leftColumn + shift] = left;
    rom[rightColumn + shift] = right;
    return rom;
}
} // namespace

TEST(NorfairRoom0, BothDoorwaysAreMendedOnlyWhenBothHoldTheKnownColumn) {
    struct Case {
        std::uint8_t left, right;
        bool mended;
    };
    for (bool headered : {false, true})
        for (Case c : {Case{0x04, 0x04, true}, Case{0x04, 0x05, false}, Case{0x00, 0x04, false},
                       Case{0x03, 0x03, false}}) {
            SCOPED_TRACE(::testing::Message()
                         << "headered " << headered << ", bytes " << int(c.left) << " " << int(c.right));
            Image image(imageWith(headered, c.left, c.right));
            // The mend edits the image in place, so the untouched bytes are copied first for the
            // comparison at the end.
            const Bytes before = image.bytes;
            EXPECT_EQ(mendNorfairRoom0(image), c.mended);
            Bytes& rom = image.bytes;
            const std::size_t shift = headered ? 16 : 0;
            if (c.mended) {
                EXPECT_EQ(rom[leftColumn + shift], 0x03);
                EXPECT_EQ(rom[rightColumn + shift], 0x03);
                // Putting the old column bytes back once they are checked lets a single
                // whole-image comparison serve both outcomes: after a mend nothing but these two
                // bytes may differ, and after a refusal nothing at all.
                rom[leftColumn + shift] = before[leftColumn + shift];
                rom[rightColumn + shift] = before[rightColumn + shift];
            }
            EXPECT_EQ(rom, before) << "nothing else changes";
        }
}

TEST(NorfairRoom0, EveryRunMendsItAndTheWorldStaysTheSame) {
    tessa::testing::TempWorkDir dir; // the default options read patch files
    Settings settings;
    settings.setConfig("Random Seed", "1");
    // Both runs need the same seed, since the byte-by-byte comparison below holds only if they
    // generate the same world.
    tessa::Run plain(settings, tessa::testing::makeSyntheticRom(true));
    plain.generate();
    tessa::Run known(settings, imageWith(true, 0x04, 0x04));
    known.generate();
    // The loop indexes both images by one counter, so unequal sizes have to stop the test here.
    ASSERT_EQ(plain.image.bytes.size(), known.image.bytes.size());
    for (std::size_t i = 0; i < plain.image.bytes.size(); ++i) {
        if (i == leftColumn + 16 || i == rightColumn + 16)
            EXPECT_EQ(known.image.bytes[i], 0x03);
        else
            EXPECT_EQ(known.image.bytes[i], plain.image.bytes[i]) << "byte " << i;
    }
}
