// Reading the game's screens from room data laid out in a synthetic image as the game lays it out.
#include <gtest/gtest.h>

#include <initializer_list>

#include "image/GameRooms.h"
#include "support/SyntheticRom.h"

using namespace tessa;

namespace {

constexpr int bankOf[] = {1, 4, 2, 5, 3}; // by AreaId: Brinstar, Kraid, Norfair, Ridley, Tourian

// Writes bytes at a processor address of an area's bank.
struct BankWriter {
    Bytes& image;
    std::size_t base;
    BankWriter(Bytes& image_, AreaId area)
        : image(image_),
          base(bodyOffset(image_) + 0x4000u * static_cast<unsigned>(bankOf[static_cast<int>(area)])) {}
    void put(int address, std::initializer_list<int> bytes) {
        std::size_t at = base + static_cast<std::size_t>(address - 0x8000);
        for (int b : bytes)
            image[at++] = static_cast<std::uint8_t>(b);
    }
    void word(int address, int value) { put(address, {value & 0xFF, value >> 8}); }
};

// Two screens per area. Screen 0: one object at block (2, 1) whose structure is two rows of two
// macros, the second row one block further right; then a door and an enemy entry. Screen 1: the
// same structure at block (0, 0), a placeholder byte, a one-macro structure over its corner, and
// the first structure again at block (15, 0), cut off by the right edge.
void writeRooms(Bytes& image, AreaId area) {
    BankWriter bank(image, area);
    bank.word(0x9598, 0xB800); // special items: not read
    bank.word(0x959A, 0xB800); // rooms
    bank.word(0x959C, 0xB804); // structures: two rooms
    bank.word(0x959E, 0xB900); // macros
    bank.word(0xB800, 0xB820);
    bank.word(0xB802, 0xB840);
    bank.word(0xB804, 0xB860);
    bank.word(0xB806, 0xB870);
    bank.put(0xB820, {0x02, 0x12, 0x00, 0x00, 0xFD, 0x02, 0xA1, 0x01, 0x05, 0x06, 0xFF});
    bank.put(0xB840, {0x02, 0x00, 0x00, 0x00, 0xFE, 0x00, 0x01, 0x00, 0x0F, 0x00, 0x00, 0xFF});
    bank.put(0xB860, {0x02, 0x00, 0x01, 0x12, 0x01, 0x01, 0xFF});
    bank.put(0xB870, {0x01, 0x01, 0xFF});
    bank.put(0xB900, {0x10, 0x11, 0x12, 0x13, 0x85, 0xA0, 0x98, 0x75});
}

Bytes imageWithRooms(bool headered) {
    Bytes image = tessa::testing::makeSyntheticRom(headered);
    for (AreaId area : allAreas)
        writeRooms(image, area);
    return image;
}

std::string pretendClean(const Bytes&) {
    return "fdbfc7871962f72a1ef57e5a7e456164fb93430b";
}

} // namespace

TEST(GameRooms, ObjectsStructuresAndMacrosDrawTheScreen) {
    for (bool headered : {false, true}) {
        const auto rooms = readGameRooms(imageWithRooms(headered));
        ASSERT_TRUE(rooms);
        const ScreenTiles& brinstar = *rooms->screen(AreaId::Brinstar, 0);
        const ScreenTiles& norfair = *rooms->screen(AreaId::Norfair, 0);
        // Macro 0 at tiles (4,2)-(5,3); macro 1 beside it and, a row down, one block further right.
        EXPECT_EQ(brinstar.at(4, 2), TileClass::Solid);
        EXPECT_EQ(brinstar.at(6, 2), TileClass::Breakable); // $85
        EXPECT_EQ(brinstar.at(7, 2), TileClass::Air);       // $A0
        EXPECT_EQ(brinstar.at(6, 3), TileClass::Solid);     // $98: no shot breaks it
        EXPECT_EQ(brinstar.at(7, 3), TileClass::Solid);     // $75: solid in Brinstar ...
        EXPECT_EQ(norfair.at(7, 3), TileClass::Breakable);  // ... breakable elsewhere
        EXPECT_EQ(norfair.at(9, 5), TileClass::Breakable);
        EXPECT_EQ(brinstar.at(9, 5), TileClass::Solid);
        EXPECT_EQ(brinstar.at(8, 4), TileClass::Breakable); // second row starts a block further right
        EXPECT_EQ(brinstar.at(4, 4), TileClass::Air);       // untouched tiles stay $FF
        EXPECT_EQ(rooms->screen(AreaId::Brinstar, 2), nullptr);
    }
}

TEST(GameRooms, LaterObjectsOverwriteAndTheEdgeCutsOff) {
    const auto rooms = readGameRooms(imageWithRooms(false));
    ASSERT_TRUE(rooms);
    const ScreenTiles& screen = *rooms->screen(AreaId::Kraid, 1);
    EXPECT_EQ(screen.at(0, 0), TileClass::Breakable); // macro 1 over macro 0
    EXPECT_EQ(screen.at(1, 0), TileClass::Air);       // $A0 written over a solid tile
    EXPECT_EQ(screen.at(0, 1), TileClass::Solid);
    EXPECT_EQ(screen.at(2, 0), TileClass::Breakable);
    EXPECT_EQ(screen.at(31, 1), TileClass::Solid); // the third object's first macro, in the screen
    EXPECT_EQ(screen.at(30, 2), TileClass::Air);   // its second row starts past the edge
}

TEST(GameRooms, DataNotLaidOutAsTheGameLaysItOutIsUnknown) {
    struct Case {
        const char* name;
        int address;
        std::initializer_list<int> bytes;
    };
    const Case cases[] = {
        {"a room pointer outside the bank", 0xB802, {0x00, 0x70}},
        {"an entry of an unlisted kind", 0xB825, {0x03}},
        {"a table pointer outside the bank", 0x959E, {0x00, 0xC0}},
        {"a structure pointer outside the bank", 0xB806, {0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        Bytes image = imageWithRooms(true);
        BankWriter(image, AreaId::Ridley).put(c.address, c.bytes);
        EXPECT_FALSE(readGameRooms(image)) << c.name;
        EXPECT_FALSE(knownGameRooms(image, pretendClean)) << c.name;
    }
    EXPECT_FALSE(readGameRooms(tessa::testing::makeSyntheticRom(true))) << "no room data at all";
}

TEST(GameRooms, OnlyTheCleanDumpIsKnown) {
    const Bytes image = imageWithRooms(true);
    EXPECT_FALSE(knownGameRooms(image));
    const auto known = knownGameRooms(image, pretendClean);
    ASSERT_TRUE(known);
    EXPECT_EQ(known, knownGameRooms(image, pretendClean)) << "read once per image";
    EXPECT_EQ(known->screen(AreaId::Tourian, 0)->at(4, 2), TileClass::Solid);
}
