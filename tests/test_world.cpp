/*
 * Pins the world model on small hand-built maps: which grid cells count as occupied, how indexes
 * map to cells, what each spot costs its area's item space, when placing a spot draws a random
 * number, and how links form. Tests build an area first, then rooms in it, then spots in those
 * rooms, and expectations depend on that order because space charges and links accumulate.
 */
#include <gtest/gtest.h>

#include "support/TestWorld.h"

using namespace tessa;

namespace {
// GoogleTest constructs a new fixture for each test, so rooms, used space and random state never
// carry over.
struct WorldFixture : ::testing::Test {
    tessa::testing::TestWorld game;
};
} // namespace

TEST_F(WorldFixture, OccupancyAtTheEdgesAndWithSpotsOutsideRooms) {
    // The grid is 32 by 32: four cells from column 28 end at 31 and fit, while four from 29 would
    // reach 32.
    EXPECT_TRUE(game.world.checkIfEmpty(28, 31, 4, 1));
    EXPECT_FALSE(game.world.checkIfEmpty(29, 31, 4, 1));
    EXPECT_FALSE(game.world.checkIfEmpty(0, 29, 1, 4));
    EXPECT_FALSE(game.world.checkIfEmpty(-1, 0));

    Area& area = Area::make(game.world, AreaId::Brinstar);
    Shaft& shaft = Shaft::make(area, 5, 2, 6);
    // The 1 is a column offset from the shaft at 5 and the 9 is a grid row, so the room lands at
    // (6, 9).
    Tunnel& elevator = shaft.connectElevator("Kraid Entrance", 1, 9);
    EXPECT_EQ(game.world.getRoom(6, 10), nullptr) << "the cell below an elevator room holds no room";
    EXPECT_FALSE(game.world.checkIfEmpty(6, 10)) << "but its elevator shaft spot occupies it";
    EXPECT_EQ(game.world.getRoom(6, 9), &elevator);
    EXPECT_EQ(elevator.special, Special::Elevator);
    EXPECT_EQ(elevator.linkedRooms, std::vector<Room*>{&shaft});
    EXPECT_EQ(area.elevator("Kraid Entrance")->room, &elevator);

    // Starting at row 2 with length 6, the shaft ends at row 7; with length 3 it ends at row 4.
    EXPECT_FALSE(game.world.checkIfEmpty(5, 7));
    shaft.setLength(3);
    EXPECT_TRUE(game.world.checkIfEmpty(5, 7)) << "a shortened shaft frees its old cells";
    EXPECT_EQ(game.world.getRoom(5, 7), nullptr);
    EXPECT_EQ(game.world.getRoom(0, 0, 32, 32), &shaft) << "the first room in creation order";
}

TEST_F(WorldFixture, ScreenPositionsAndTheirFailure) {
    Area& area = Area::make(game.world, AreaId::Kraid);
    Tunnel& tunnel = Tunnel::make(area, 3, 4, 3);
    EXPECT_EQ(tunnel.getPos(-1), (Cell{5, 4}));
    EXPECT_EQ(tunnel.getPos(1), (Cell{4, 4}));
    // A negative index has the length added once, so -4 becomes -1, and the message reports that
    // adjusted value.
    for (int i : {3, -4}) {
        try {
            tunnel.getPos(i);
            FAIL();
        } catch (const std::logic_error& e) { // a fault in the program, never the user's input
            EXPECT_STREQ(e.what(), i == 3 ? "Attempted to retrieve screen 3 past the end of a room"
                                          : "Attempted to retrieve screen -1 past the end of a room");
        }
    }
}

TEST_F(WorldFixture, ItemSpaceBudget) {
    Area& brinstar = Area::make(game.world, AreaId::Brinstar);
    Area& kraid = Area::make(game.world, AreaId::Kraid);
    Tunnel& room = Tunnel::make(brinstar, 0, 3, 2);
    PowerupSpot::make(room, Powerup::Bombs, 0); // 6 + 3 for the new row
    EXPECT_EQ(brinstar.usedSpace, 9);
    PowerupSpot::make(room, Powerup::Bombs, 1); // same row: no second row charge
    EXPECT_EQ(brinstar.usedSpace, 15);
    Tunnel& other = Tunnel::make(kraid, 10, 3, 1);
    ElevatorSpot::make(other, "Kraid Exit");
    EXPECT_EQ(kraid.usedSpace, 8) << "another area's spot on the row does not count";

    // Row 3 already holds Brinstar spots, so 98 + 6 = 104 fits; row 4 is new and adds 3, giving
    // 107.
    brinstar.usedSpace = 98; // "Item Space" 107
    EXPECT_TRUE(brinstar.hasItemSpace(3, 6));
    EXPECT_FALSE(brinstar.hasItemSpace(4, 6)) << "107 is not less than 107";
    Area& tourian = Area::make(game.world, AreaId::Tourian);
    EXPECT_FALSE(tourian.hasItemSpace(0, 0));
}

TEST_F(WorldFixture, SpotsInRoomsDrawOnlyForLongHorizontalRooms) {
    Area& area = Area::make(game.world, AreaId::Brinstar);
    Tunnel& three = Tunnel::make(area, 2, 1, 3);
    Shaft& shaft = Shaft::make(area, 8, 0, 5);
    // Both generators get the same seed text, so equal next() values prove equal draw counts; each
    // comparison advances both by one, keeping them in step.
    Random probe;
    probe.seedText("");
    game.random.seedText("");
    StartingSpot& start = StartingSpot::make(three);
    EXPECT_EQ(start.x, 3) << "a three-long tunnel always gives its middle cell";
    probe.randomInt(1, 1);
    EXPECT_EQ(game.random.next(), probe.next()) << "and still draws once";
    EXPECT_EQ(area.startingSpot, &start);
    EXPECT_EQ(area.usedSpace, 0) << "Brinstar is not entered by elevator";

    StartingSpot& top = StartingSpot::make(shaft);
    EXPECT_EQ(top.x, 8);
    EXPECT_EQ(top.y, 0);
    EXPECT_EQ(game.random.next(), probe.next()) << "a shaft's spot draws nothing";
    MissileDoorSpot& door = MissileDoorSpot::make(three, 5);
    EXPECT_EQ(door.x, 7) << "an index past the end is not tested";
    EXPECT_EQ(area.missileDoorSpots.size(), 1u);
    EXPECT_EQ(three.spots.size(), 1u) << "missile doors stay out of the room's list";
}

TEST_F(WorldFixture, LinksAndDeadEnds) {
    Area& area = Area::make(game.world, AreaId::Norfair);
    Shaft& left = Shaft::make(area, 2, 0, 6);
    Tunnel* t = left.addTunnel(4, 3);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->x, 3);
    EXPECT_EQ(t->linkedRooms.front(), &left);
    EXPECT_EQ(left.addTunnel(2, 3), nullptr) << "occupied";
    // Three cells leftwards from the shaft at column 2 would reach column -1.
    EXPECT_EQ(left.addTunnel(-3, 1), nullptr) << "off the grid";
    EXPECT_FALSE(t->isDeadEnd(-1));
    EXPECT_TRUE(t->isDeadEnd(1));
    EXPECT_TRUE(left.checkYLink(3));
    EXPECT_FALSE(left.checkYLink(2));
    left.linkRoom(*t);
    EXPECT_EQ(t->linkedRooms.size(), 2u) << "linking twice makes two entries";
    // Screen 0 is at column 3, so its left neighbour is the shaft; screen 3 is at column 6, with
    // nothing beyond it.
    EXPECT_EQ(t->getAdjacent(0, Dir::Left), &left);
    EXPECT_EQ(t->getAdjacent(3, Dir::Right), nullptr);
}
