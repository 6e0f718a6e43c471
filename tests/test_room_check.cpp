// The room-by-room judgement of whole worlds: hand-built worlds over synthetic screens, and a
// generated world refused on screens that nobody can cross.
#include <gtest/gtest.h>

#include <functional>

#include "engine/RoomCheck.h"
#include "engine/Solver.h"
#include "run/Run.h"
#include "support/SyntheticRom.h"
#include "support/TestWorld.h"

using namespace tessa;

namespace {

// Every screen: a floor from row 20 down, air above. Door corridors (rows 12 to 15) then join
// from screen to screen, and a drop at row 20 or lower falls back to row 12, onto the floor.
ScreenTiles openScreen() {
    ScreenTiles s;
    for (int r = 20; r < ScreenTiles::rows; ++r)
        for (int c = 0; c < ScreenTiles::columns; ++c)
            s.tiles[static_cast<std::size_t>(r * ScreenTiles::columns + c)] = TileClass::Solid;
    return s;
}

// The open screen with a wall at columns 12-13 up to the top, or up to a gap of `gap` rows over the floor.
ScreenTiles walledScreen(int gap = 0) {
    ScreenTiles s = openScreen();
    // With a gap of 0 the wall meets the floor. With a gap of 2 it stops after row 17, and rows 18
    // and 19 stay open, which is high enough only for the ball.
    for (int r = 0; r < 20 - gap; ++r)
        for (int c = 12; c < 14; ++c)
            s.tiles[static_cast<std::size_t>(r * ScreenTiles::columns + c)] = TileClass::Solid;
    return s;
}

// Each area gets 64 copies of the same screen, so screen numbers from 0 to 63 can be looked up;
// wall() then replaces single ones.
GameRooms roomsOf(const ScreenTiles& every) {
    GameRooms rooms;
    for (auto& area : rooms.areas)
        area.assign(64, every);
    return rooms;
}

// As the solver's hand world: a start tunnel (0,5)-(3,5), a shaft at column 4 (rows 4 to 6) and a
// far tunnel (5,5)-(7,5), linked in a row.
struct HandWorld {
    // The order of these members matters: they are built from top to bottom, and each room needs
    // the area, which in turn needs the world.
    tessa::testing::TestWorld game;
    Area& brinstar = Area::make(game.world, AreaId::Brinstar);
    Tunnel& start = Tunnel::make(brinstar, 0, 5, 4);
    Shaft& shaft = Shaft::make(brinstar, 4, 4, 3);
    Tunnel& far = Tunnel::make(brinstar, 5, 5, 3);
    GameRooms rooms = roomsOf(openScreen());

    HandWorld() {
        // The start is on the second screen of the tunnel, so there is ground to cover before the
        // shaft and everything behind it.
        StartingSpot::make(start, 1);
        start.linkRoom(shaft);
        shaft.linkRoom(far);
        show(start, {7, 9, 7, 19});
        show(shaft, {8, 5, 8});
        // Screen 18 appears once in this world, as the first of the far tunnel. A wall on that
        // number therefore blocks the way to whatever the tunnel holds further on.
        show(far, {18, 7, 8});
    }
    // Writes the screens from the room's first place onward, so the list must not be longer than
    // the room.
    static void show(Room& room, std::vector<int> screens) {
        for (std::size_t i = 0; i < screens.size(); ++i)
            room.writeScreen(static_cast<int>(i), screens[i]);
    }
    // i counts from the first screen of the room: in the far tunnel, which starts at column 5, i =
    // 1 is (6,5). With inLogic false the powerup is no target that must be reached, but it can
    // still be picked up and used.
    Spot& place(Room& room, int i, Powerup p, bool inLogic = true) {
        PowerupSpot& spot = PowerupSpot::make(room, p, i);
        spot.inLogic = inLogic;
        return spot;
    }
    // Changes the screen itself, so every place in the area that shows this number gets the wall.
    void wall(AreaId area, int screen, int gap = 0) {
        rooms.areas[static_cast<std::size_t>(area)][static_cast<std::size_t>(screen)] = walledScreen(gap);
    }
    // Judges the world as it stands at the call, so all rooms, powerups and walls must be in place
    // before.
    std::string fault() { return judgeRooms(game.world, rooms).fault; }
};

} // namespace

TEST(RoomCheck, TargetsLeftOutOfReachAreNamedInOrder) {
    struct Case {
        const char* name;
        std::function<void(HandWorld&)> setUp;
        const char* fault; // empty: the game can be finished
    };
    const Case cases[] = {
        {"open rooms", [](HandWorld& w) { w.place(w.far, 1, Powerup::Missiles); }, ""},
        {"a wall in front of the powerup",
         [](HandWorld& w) {
             w.place(w.far, 1, Powerup::Missiles);
             w.wall(AreaId::Brinstar, 18);
         },
         "the Missiles at Brinstar (6,5) cannot be reached"},
        {"a filler powerup out of reach does not count",
         [](HandWorld& w) {
             w.place(w.far, 1, Powerup::Missiles, false);
             w.wall(AreaId::Brinstar, 18);
         },
         ""},
        {"the first out of reach in spot order",
         [](HandWorld& w) {
             // The Bombs are placed first and lie further away. They are the ones named, so the
             // order of placing counts and not the distance.
             w.place(w.far, 2, Powerup::Bombs);
             w.place(w.far, 1, Powerup::Missiles);
             w.wall(AreaId::Brinstar, 18);
         },
         "the Bombs at Brinstar (7,5) cannot be reached"},
        {"a ball tunnel before Morph Ball is held",
         [](HandWorld& w) {
             w.place(w.far, 1, Powerup::Missiles);
             w.wall(AreaId::Brinstar, 18, 2);
         },
         "the Missiles at Brinstar (6,5) cannot be reached"},
        {"a ball tunnel after Morph Ball was taken",
         [](HandWorld& w) {
             w.place(w.far, 1, Powerup::Missiles);
             // Morph Ball lies on the near side of the wall, so it can be taken first and then
             // opens the gap of two rows.
             w.place(w.start, 2, Powerup::MorphBall);
             w.wall(AreaId::Brinstar, 18, 2);
         },
         ""},
        {"a red door before any Missiles",
         [](HandWorld& w) {
             // Only the last screen differs from the usual row, 10 in place of 19, which puts the
             // red door between the start and the shaft.
             HandWorld::show(w.start, {7, 9, 7, 10});
             w.place(w.far, 1, Powerup::Missiles);
         },
         "the Missiles at Brinstar (6,5) cannot be reached"},
        {"a red door after Missiles",
         [](HandWorld& w) {
             HandWorld::show(w.start, {7, 9, 7, 10});
             w.place(w.far, 1, Powerup::Missiles);
             // These Missiles are no target themselves, but lie before the door and open it once
             // taken.
             w.place(w.start, 2, Powerup::Missiles, false);
         },
         ""},
        {"a boss room behind a wall",
         [](HandWorld& w) {
             Area& kraid = Area::make(w.game.world, AreaId::Kraid);
             Tunnel& boss = Tunnel::make(kraid, 8, 5, 1);
             boss.special = Special::Boss;
             w.far.linkRoom(boss);
             HandWorld::show(boss, {29});
             // Screen 7 is used in the start tunnel and in the far one, so the way to the boss is
             // closed. No powerup is placed in this case, which leaves the boss room as the one
             // thing to report.
             w.wall(AreaId::Brinstar, 7);
         },
         "Kraid's room at Kraid (8,5) cannot be reached"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs a world of its own, because setUp changes rooms and screens for good.
        HandWorld w;
        c.setUp(w);
        EXPECT_EQ(w.fault(), c.fault);
    }
}

TEST(RoomCheck, EachPowerupNamesTheRoomItIsReachedIn) {
    HandWorld w;
    Spot& missiles = w.place(w.far, 1, Powerup::Missiles);
    const RoomVerdict verdict = judgeRooms(w.game.world, w.rooms);
    // The address of the room is compared, not its place. The room is named by its first screen,
    // (5,5), while the powerup itself is at (6,5).
    ASSERT_EQ(verdict.roomOf(missiles), &w.far);
    EXPECT_EQ(roomPlace(w.far), "Brinstar (5,5)");

    const Solution solution = solveWorld(w.game.world, w.game.pools);
    // The solver's steps know only where a powerup is; the verdict passed along supplies the room
    // it is reached from.
    const std::string text = playthroughText(solution, &verdict);
    EXPECT_NE(text.find("Brinstar (6,5): Missiles - reached from the room at Brinstar (5,5)\n"),
              std::string::npos)
        << text;
}

TEST(RoomCheck, AGeneratedWorldOnScreensNobodyCrossesIsRefused) {
    // A seed that gives a game today, then the same seed judged on solid screens.
    const tessa::testing::TempWorkDir dir;
    Settings settings;
    const GameRooms solid = roomsOf([] {
        ScreenTiles s;
        s.tiles.fill(TileClass::Solid);
        return s;
    }());
    // Not every seed gives a game, so seeds are tried from 1 up until one does. The limit of 100
    // ends the search with a failure instead of an endless loop.
    for (int seed = 1;; ++seed) {
        ASSERT_LT(seed, 100) << "no seed gives a game on the synthetic image";
        settings.setConfig(key::randomSeed, std::to_string(seed));
        tessa::Run today(settings, tessa::testing::makeSyntheticRom(true));
        ASSERT_FALSE(today.gameRooms) << "a synthetic image is not the clean dump";
        try {
            // This run has no room data and must succeed first. Only then can the refusal of the
            // same seed below be put down to the screens.
            today.generate();
        } catch (const BadSeed&) {
            continue;
        }
        tessa::Run judged(settings, tessa::testing::makeSyntheticRom(true));
        // Has to be set before generate(), which judges the rooms along the way.
        judged.gameRooms = std::make_shared<const GameRooms>(solid);
        try {
            judged.generate();
            ADD_FAILURE() << "not refused";
        } catch (const BadSeed& e) {
            EXPECT_EQ(e.fault(), SeedFault::RoomsUnfinishable);
            const std::string message = e.what();
            // Finding the text at position 0 means that the message starts with it.
            EXPECT_EQ(message.rfind("Bad seed! Cannot be finished: the ", 0), 0u) << message;
            EXPECT_NE(message.find(" cannot be reached"), std::string::npos) << message;
        }
        // A third run on the same rooms asks for the playthrough, which must report the fault in
        // its text and not by an exception.
        tessa::Run walked(settings, tessa::testing::makeSyntheticRom(true));
        walked.gameRooms = judged.gameRooms;
        const std::string text = playthrough(walked).text();
        EXPECT_NE(text.find("\nCannot be finished: the "), std::string::npos) << text;
        EXPECT_EQ(text.find("reached from the room"), std::string::npos)
            << "nothing is reached on solid rock";
        break;
    }
}
