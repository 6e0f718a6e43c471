// Screen choice on small hand-built rooms.
#include <gtest/gtest.h>

#include <set>

#include "engine/ScreenChoice.h"
#include "support/TestWorld.h"

using namespace tessa;

namespace {
struct ScreenFixture : ::testing::Test {
    tessa::testing::TestWorld game;
    Area& brinstar = Area::make(game.world, AreaId::Brinstar);
};
} // namespace

TEST_F(ScreenFixture, DoorsMatchLinkedRoomsOnly) {
    Shaft& shaft = Shaft::make(brinstar, 4, 3, 5);
    Tunnel& unlinked = Tunnel::make(brinstar, 5, 5, 3);
    chooseScreens(unlinked);
    // Touching the shaft without a door: the first cell needs a left wall, which no Brinstar
    // screen has, so it falls back to the default screen.
    EXPECT_EQ(unlinked.getScreen(0), 8);

    Tunnel& linked = Tunnel::make(brinstar, 5, 6, 3);
    linked.linkRoom(shaft);
    for (int seed = 0; seed < 20; ++seed) {
        game.random.seedText(std::to_string(seed));
        linked.style.reset();
        chooseScreens(linked);
        const int first = linked.getScreen(0);
        EXPECT_TRUE(first == 12 || first == 18 || first == 31) << first; // a door to a vertical room
        EXPECT_EQ(linked.getScreen(2), 8) << "an open right end: no screen has a right wall here";
    }
}

TEST_F(ScreenFixture, RarityDrawsOnlyForScreensThatReachIt) {
    Shaft& shaft = Shaft::make(brinstar, 10, 10, 3);
    Random probe = game.random;
    chooseScreens(shaft);
    // Top cell: no screen without sides has a top wall, and screen 17 fails before its rarity.
    EXPECT_EQ(shaft.getScreen(0), 8);
    // Middle cell: 6 passes, 17 reaches its rarity draw; then one choice among what passed.
    const bool rare = probe.randomInt(1, 10) >= 6;
    const std::vector<int> pool = rare ? std::vector<int>{6, 17} : std::vector<int>{6};
    EXPECT_EQ(shaft.getScreen(1), pool[probe.randomBelow(static_cast<std::uint32_t>(pool.size()))]);
    // Bottom cell: nothing passes; no draw at all.
    EXPECT_EQ(shaft.getScreen(2), 8);
    EXPECT_EQ(game.random.next(), probe.next());
    EXPECT_EQ(shaft.style, Style::Brinstart) << "adopted from the first screen with styles";
}

TEST_F(ScreenFixture, BlockedSidesLookAtWhereTheWalkCameFrom) {
    // Brinstar 23 has "Left Blocked: Morph Ball or High Jump Boots" and a powerup record.
    Tunnel& room = Tunnel::make(brinstar, 10, 4, 3);
    Shaft& left = Shaft::make(brinstar, 9, 2, 5);
    Shaft& right = Shaft::make(brinstar, 13, 2, 5);
    room.linkRoom(left);
    room.linkRoom(right);
    auto middleScreens = [&](Room* from, PowerupSet inLogic) {
        std::set<int> seen;
        room.logicalPrev = from;
        room.powerupsInLogic = inLogic;
        for (int seed = 0; seed < 60; ++seed) {
            game.random.seedText(std::to_string(seed));
            room.style = Style::Brinstart;
            chooseScreens(room);
            seen.insert(room.getScreen(1));
        }
        return seen;
    };
    EXPECT_TRUE(middleScreens(&left, bit(Powerup::MorphBall)).count(23));
    EXPECT_FALSE(middleScreens(&right, bit(Powerup::MorphBall)).count(23)) << "came from the right";
    EXPECT_FALSE(middleScreens(&left, bit(Powerup::Bombs)).count(23)) << "requirement not met";
    EXPECT_FALSE(middleScreens(nullptr, bit(Powerup::MorphBall)).count(23)) << "no logicalPrev";
    EXPECT_FALSE(middleScreens(&left, bit(Powerup::MorphBall)).count(42)) << "Spawn Required without a spot";
}

TEST_F(ScreenFixture, SpotsNarrowTheirCellAndTakeTheChosenDefinition) {
    Tunnel& room = Tunnel::make(brinstar, 3, 8, 5);
    room.linkRoom(Shaft::make(brinstar, 2, 6, 4));
    PowerupSpot& powerup = PowerupSpot::make(room, Powerup::Bombs, 2);
    StartingSpot& start = StartingSpot::make(room, 3);
    room.powerupsInLogic = bit(Powerup::MorphBall) | bit(Powerup::IceBeam);
    chooseScreens(room);
    ASSERT_NE(powerup.screenDef, nullptr);
    EXPECT_TRUE(powerup.screenDef->powerup) << "screen " << room.getScreen(2);
    ASSERT_NE(start.screenDef, nullptr);
    EXPECT_TRUE(start.screenDef->start) << "screen " << room.getScreen(3);
    EXPECT_EQ(powerup.screenDef->number, room.getScreen(2));
}
