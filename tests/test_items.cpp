/*
 * Builds small worlds by hand, has writeItemTables write them into a synthetic image, and compares
 * the resulting bytes with expected ones. Spots and their items must be in place before the write;
 * a slice taken earlier shows what has to stay untouched. The cases cover the linked rows and
 * spots of an area's table, the packing of item records, and the password list with its limit of
 * 59 words.
 */
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "engine/ItemTables.h"
#include "image/Image.h"
#include "image/ItemBytes.h"
#include "support/SyntheticRom.h"
#include "support/TestWorld.h"

using namespace tessa;

namespace {

// A world built by hand over a synthetic image: all that the item tables read and write.
struct Game : tessa::testing::TestWorld {
    explicit Game(bool header) : image(tessa::testing::makeSyntheticRom(header)) {}
    Image image;
};

struct ItemsFixture : ::testing::Test {
    // Copies count bytes from a named address, adding the 16 header bytes where needed, so the
    // same expectation serves images with and without a header.
    Bytes slice(const Game& game, std::string_view name, int count) const {
        const auto begin =
            static_cast<std::size_t>(addressOffset(*addressNamed(name)) + (game.image.headered ? 16 : 0));
        return Bytes(game.image.bytes.begin() + begin, game.image.bytes.begin() + begin + count);
    }
    // The worked example: two spots on row 2, one elevator on row 5, all in Brinstar.
    static void buildExample(Game& game) {
        // Rows and columns are created in descending order, while the expected bytes ascend, so
        // the writer has to sort them.
        Area& brinstar = Area::make(game.world, AreaId::Brinstar);
        Spot::make(brinstar, {10, 5}).addItem(ItemType::Elevator, "Kraid Entrance");
        Spot::make(brinstar, {7, 2}).addItem(ItemType::Powerup, "Missiles", std::nullopt, std::pair{7, 6});
        Spot::make(brinstar, {3, 2}).addItem(ItemType::Powerup, "Bombs", std::nullopt, std::pair{8, 8});
    }
};

} // namespace

TEST_F(ItemsFixture, WorkedExampleGivesTheSameBytesWithAndWithoutHeader) {
    // Row 2 begins with its y and the pointer 0xA3E5 to row 5. Spot x = 3 follows with 06, the
    // distance to the next spot, then record 02 00 88 and a closing 00. Spot x = 7 has FF as the
    // last one in its row, and FF FF marks row 5 as the last row. A position byte has y in the
    // high half: (7, 6) gives 0x67.
    const Bytes expected = {0x02, 0xE5, 0xA3, 0x03, 0x06, 0x02, 0x00, 0x88, 0x00, 0x07, 0xFF, 0x02,
                            0x09, 0x67, 0x00, 0x05, 0xFF, 0xFF, 0x0A, 0xFF, 0x04, 0x02, 0x00};
    for (bool header : {false, true}) {
        Game game(header);
        buildExample(game);
        writeItemTables(game.world, game.image);
        EXPECT_EQ(slice(game, "Brinstar Item Table", 23), expected) << "header " << header;
        // The words are 0x3062, code 12 at (3, 2), and 0x24E2, code 9 at (7, 2). The elevator adds
        // none.
        EXPECT_EQ(slice(game, "Password Items", 4), (Bytes{0x62, 0x30, 0xE2, 0x24})) << "header " << header;
        // Nothing is written past the table or the list.
        EXPECT_EQ(slice(game, "Brinstar Item Table", 24).back(), 0);
        EXPECT_EQ(slice(game, "Password Items", 5).back(), 0);
    }
}

TEST_F(ItemsFixture, RecordsOfSeveralItemsFollowEachOtherAndSlotsFillTheHighBits) {
    Game game(false);
    Area& tourian = Area::make(game.world, AreaId::Tourian);
    Spot& boss = Spot::make(tourian, {9, 14});
    boss.addItem(ItemType::MotherBrain);
    boss.addItem(ItemType::Zebetite, "Zebetite 5", 4);
    boss.addItem(ItemType::Turret, std::nullopt, 0, std::pair{9, 4});
    boss.addItem(ItemType::Turret, std::nullopt, 1, std::pair{11, 4});
    boss.addItem(ItemType::Turret, std::nullopt, 2, std::pair{14, 3});
    boss.addItem(ItemType::Rinka, std::nullopt, 1);
    writeItemTables(game.world, game.image);
    // All items share one spot, so their records follow each other up to a single 00. The slot is
    // the high half of the type byte: turrets 0, 1 and 2 give 05, 15 and 25, each with a position
    // byte, while slot 4 turns 07 into 47.
    EXPECT_EQ(slice(game, "Tourian Item Table", 15),
              (Bytes{14, 0xFF, 0xFF, 9, 0xFF, 0x06, 0x47, 0x05, 0x49, 0x15, 0x4B, 0x25, 0x3E, 0x18, 0x00}));
    // Mother Brain has no subtype and gives no word; Zebetite 5 gives code 19 at the spot's cell.
    const int word = (19 << 10) | (9 << 5) | 14;
    EXPECT_EQ(slice(game, "Password Items", 2),
              (Bytes{static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)}));
}

TEST_F(ItemsFixture, TwoSpotsOnOneCellMissileDoorsAndEmptyAreas) {
    Game game(false);
    Area& brinstar = Area::make(game.world, AreaId::Brinstar);
    Area& kraid = Area::make(game.world, AreaId::Kraid);
    // The room starts at x = 4, so door position 1 is column 5, the same cell as both spots.
    Tunnel& room = Tunnel::make(kraid, 4, 6, 3);
    MissileDoorSpot::make(room, 1); // (5, 6): a password word, no table entry
    Spot::make(kraid, {5, 6}).addItem(ItemType::Powerup, "Long Beam", std::nullopt, std::pair{1, 2});
    Spot::make(kraid, {5, 6}).addItem(ItemType::Powerup, "Energy Tank", std::nullopt, std::pair{3, 4});
    (void)brinstar;
    const Bytes before = slice(game, "Brinstar Item Table", 16);
    writeItemTables(game.world, game.image);
    EXPECT_EQ(slice(game, "Brinstar Item Table", 16), before) << "an area without items keeps its table";
    // Spots on one cell are not merged: x = 5 appears twice, the first linked to the second by 6.
    EXPECT_EQ(slice(game, "Kraid Item Table", 17),
              (Bytes{6, 0xFF, 0xFF, 5, 6, 0x02, 0x02, 0x21, 0x00, 5, 0xFF, 0x02, 0x08, 0x43, 0x00, 0, 0}));
    // Long Beam is created first but has no password code, so the tank's word comes directly after
    // the door's.
    const int door = (10 << 10) | (5 << 5) | 6, tank = (8 << 10) | (5 << 5) | 6;
    EXPECT_EQ(slice(game, "Password Items", 4),
              (Bytes{static_cast<std::uint8_t>(door & 0xFF), static_cast<std::uint8_t>(door >> 8),
                     static_cast<std::uint8_t>(tank & 0xFF), static_cast<std::uint8_t>(tank >> 8)}));
}

TEST_F(ItemsFixture, PasswordListHoldsAtMostFiftyNineWords) {
    for (int words : {59, 60}) {
        Game game(false);
        Area& norfair = Area::make(game.world, AreaId::Norfair);
        // The spots fill row 0 and then row 1, one per cell; the 59th is at (26, 1) and gives
        // 0x2741, whose high byte is not zero.
        for (int i = 0; i < words; ++i)
            Spot::make(norfair, {i % 32, i / 32})
                .addItem(ItemType::Powerup, "Missiles", std::nullopt, std::pair{8, 8});
        const Bytes before = slice(game, "Password Items", 120);
        if (words == 59) {
            writeItemTables(game.world, game.image);
            const Bytes after = slice(game, "Password Items", 120);
            EXPECT_NE(after[117], 0); // the 59th word's high byte
            EXPECT_EQ(after[118], before[118]);
            EXPECT_EQ(after[119], before[119]);
        } else {
            try {
                writeItemTables(game.world, game.image);
                FAIL();
            } catch (const GenerationError& e) {
                EXPECT_STREQ(e.what(), "Bad seed! Too many items for the password list");
            }
            // The count must be checked before the first word goes out, or a refused world would
            // leave a partly written list.
            EXPECT_EQ(slice(game, "Password Items", 120), before) << "nothing of the list is written";
        }
    }
}
