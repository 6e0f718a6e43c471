// The movement model on small hand-drawn rooms: what a player can and cannot climb, roll through
// and break with the three powerups that change movement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/RoomMovement.h"

using namespace tessa;

namespace {

// '#' solid, 'b' breakable, anything else air; rows top to bottom.
RoomTiles drawn(const std::vector<std::string>& rows, bool horizontal = false) {
    RoomTiles tiles(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), horizontal);
    for (int r = 0; r < tiles.height(); ++r)
        for (int c = 0; c < tiles.width(); ++c) {
            const char t = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            tiles.set(c, r, t == '#' ? TileClass::Solid : t == 'b' ? TileClass::Breakable : TileClass::Air);
        }
    return tiles;
}

// A floor along the bottom row and a block of `height` tiles on the right half: the ledge.
RoomTiles ledge(int height) {
    std::vector<std::string> rows(30, std::string(12, '.'));
    rows[29] = std::string(12, '#');
    for (int r = 29 - height; r < 29; ++r)
        rows[static_cast<std::size_t>(r)].replace(6, 6, "######");
    return drawn(rows);
}

constexpr MovementItems nothing{};
constexpr MovementItems highJump{false, false, true};
constexpr MovementItems ball{true, false, false};
constexpr MovementItems ballAndBombs{true, true, false};

} // namespace

TEST(RoomMovement, ALedgeIsClimbedUpToTheJumpsRise) {
    struct Case {
        int height;
        MovementItems items;
        bool onTop;
    };
    const Case cases[] = {
        {10, nothing, true},   {11, nothing, false}, {11, highJump, true},     {14, highJump, true},
        {15, highJump, false}, {16, ball, false},    {16, ballAndBombs, true}, {17, ballAndBombs, false},
    };
    for (const Case& c : cases) {
        const RoomReach reach(ledge(c.height), 0, 25, c.items);
        // Anything standing on the ledge or rolling on it.
        const bool onTop = reach.overlaps(6, 0, 11, 28 - c.height);
        EXPECT_EQ(onTop, c.onTop) << "ledge " << c.height << " with items " << c.items.morphBall
                                  << c.items.bombs << c.items.highJumpBoots;
    }
}

TEST(RoomMovement, BallTunnelsJoinOnlyWhenTheyLineUp) {
    // Two screens side by side: a wall with a tunnel two tiles high at the floor, and behind it a
    // wall whose tunnel either continues at that height or lies higher up.
    auto room = [](int secondTunnelRow) {
        std::vector<const ScreenTiles*> screens;
        static ScreenTiles left, right;
        left = ScreenTiles{};
        right = ScreenTiles{};
        for (int c = 0; c < 32; ++c) {
            left.tiles[static_cast<std::size_t>(29 * 32 + c)] = TileClass::Solid;
            right.tiles[static_cast<std::size_t>(29 * 32 + c)] = TileClass::Solid;
        }
        for (int r = 0; r < 29; ++r) {
            for (int c = 28; c < 32; ++c)
                if (r != 27 && r != 28) left.tiles[static_cast<std::size_t>(r * 32 + c)] = TileClass::Solid;
            for (int c = 0; c < 4; ++c)
                if (r != secondTunnelRow && r != secondTunnelRow + 1)
                    right.tiles[static_cast<std::size_t>(r * 32 + c)] = TileClass::Solid;
        }
        return RoomTiles::ofScreens({&left, &right}, true);
    };
    const MovementItems everything{true, true, true};
    EXPECT_TRUE(RoomReach(room(27), 2, 25, ball).overlaps(40, 0, 63, 29));
    EXPECT_FALSE(RoomReach(room(27), 2, 25, highJump).overlaps(40, 0, 63, 29)) << "standing never fits";
    EXPECT_FALSE(RoomReach(room(20), 2, 25, everything).overlaps(40, 0, 63, 29));
}

TEST(RoomMovement, BreakableTilesGiveWayToBeamsAndBombs) {
    // A breakable floor over a lower chamber, and a breakable wall at the floor.
    const RoomTiles floor = drawn({
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "bbbbbbbbbb",
        "..........",
        "..........",
        "##########",
    });
    const auto below = [&](MovementItems items) {
        return RoomReach(floor, 4, 1, items).overlaps(0, 6, 9, 7);
    };
    EXPECT_FALSE(below(nothing)) << "a beam does not shoot down";
    EXPECT_FALSE(below(ball));
    EXPECT_TRUE(below(ballAndBombs));

    const RoomTiles wall = drawn({
        "....##....",
        "....##....",
        "....##....",
        "....bb....",
        "....bb....",
        "##########",
    });
    const auto beyond = [&](MovementItems items) {
        return RoomReach(wall, 0, 1, items).overlaps(7, 0, 9, 4);
    };
    const RoomTiles lowWall = drawn({
        "....##....",
        "....##....",
        "....##....",
        "....##....",
        "....bb....",
        "....bb....",
        "##########",
    });
    EXPECT_FALSE(beyond(nothing)) << "the solid top of the wall stops a standing box";
    EXPECT_FALSE(RoomReach(lowWall, 0, 2, ball).overlaps(7, 0, 9, 5)) << "without bombs a ball cannot break";
    EXPECT_TRUE(RoomReach(lowWall, 0, 2, ballAndBombs).overlaps(7, 0, 9, 5));
    const RoomTiles beamWall = drawn({
        "..........",
        "....bb....",
        "....bb....",
        "....bb....",
        "....bb....",
        "##########",
    });
    EXPECT_TRUE(RoomReach(beamWall, 0, 1, nothing).overlaps(7, 0, 9, 4)) << "a beam clears the way sideways";
}

TEST(RoomMovement, LavaAtTheBottomOfAHorizontalRoomIsJumpedFrom) {
    // No floor at all: the player sinks to the bottom rows and jumps out onto the ledge.
    std::vector<std::string> rows(30, std::string(12, '.'));
    for (int r = 20; r < 30; ++r)
        rows[static_cast<std::size_t>(r)].replace(8, 4, "####");
    const RoomTiles pit = drawn(rows, true);
    EXPECT_TRUE(RoomReach(pit, 0, 10, nothing).overlaps(8, 0, 11, 19));
}

TEST(RoomMovement, TheEntryNeedNotFitButEveryMoveMust) {
    // Entered inside a wall: nothing else is reached, but the entry itself is.
    const RoomTiles solid = drawn(std::vector<std::string>(8, std::string(6, '#')));
    const RoomReach reach(solid, 2, 2, MovementItems{true, true, true});
    EXPECT_TRUE(reach.reached({2, 2, false}));
    EXPECT_FALSE(reach.overlaps(0, 0, 1, 7));
    EXPECT_FALSE(reach.reached({2, 4, true}));
}
