// The finishability check: the solver on hand-built worlds, the door facts, and generated worlds.
#include <gtest/gtest.h>

#include <functional>

#include "engine/Doors.h"
#include "engine/GenerateWorld.h"
#include "engine/Solver.h"
#include "image/Image.h"
#include "settings/Keys.h"
#include "settings/Settings.h"
#include "support/SyntheticRom.h"
#include "support/TestWorld.h"

using namespace tessa;

namespace {

// Start tunnel (0,5)-(3,5) with the start on (1,5), a shaft at column 4 (rows 4 to 6), and a far
// tunnel (5,5)-(7,5). The door between the start tunnel and the shaft belongs to cell (3,5).
struct HandWorld {
    // Members are initialised in the order they stand here, so the world has to come before the
    // area and rooms, whose references point into it.
    tessa::testing::TestWorld game;
    Area& brinstar = Area::make(game.world, AreaId::Brinstar);
    Tunnel& start = Tunnel::make(brinstar, 0, 5, 4);
    Shaft& shaft = Shaft::make(brinstar, 4, 4, 3);
    Tunnel& far = Tunnel::make(brinstar, 5, 5, 3);

    HandWorld() {
        StartingSpot::make(start, 1);
        start.linkRoom(shaft);
        shaft.linkRoom(far);
        // The list runs down rows 4 to 6, so the 5 lands on row 5, where both tunnels join. What
        // blocks the way is then up to the tunnels' own screens.
        show(shaft, {8, 5, 8}); // 5: blue doorways on both sides
    }
    // Fills the room from its first cell on: {7, 9, 7, 10} puts 10 on (3,5) of the start tunnel.
    // Cells past the end of a shorter list keep their screen, and a second call replaces the
    // first.
    static void show(Room& room, std::vector<int> screens) {
        for (std::size_t i = 0; i < screens.size(); ++i)
            room.writeScreen(static_cast<int>(i), screens[i]);
    }
    void place(Room& room, int i, Powerup p) { PowerupSpot::make(room, p, i); }
    std::string fault(SolverOptions options = {}) {
        return solveWorld(game.world, game.pools, options).faultText();
    }
};

} // namespace

TEST(SolverWorld, DoorsOpenWithWhatHasBeenPickedUp) {
    // The last start screen stands at (3,5), the cell left through its right side, and the first
    // far screen at (5,5), the cell entered from the shaft. Offset 1 of the far tunnel is (6,5).
    struct Case {
        const char* name;
        std::vector<int> startScreens, farScreens;
        std::function<void(HandWorld&)> setUp;
        const char* fault; // empty: the game can be finished
    };
    // The third case has its red door at (5,5), on the side the player comes in by, and expects no
    // fault: what counts is the door of the cell being left.
    const Case cases[] = {
        {"a red door in front of the only Missiles",
         {7, 9, 7, 10},
         {18, 7, 8},
         [](HandWorld& w) { w.place(w.far, 1, Powerup::Missiles); },
         "Missiles cannot be reached: the red door of Brinstar (3,5) needs them"},
        {"another Missiles on this side of the door",
         {7, 9, 7, 10},
         {18, 7, 8},
         [](HandWorld& w) {
             w.place(w.far, 1, Powerup::Missiles);
             w.place(w.start, 0, Powerup::Missiles);
         },
         ""},
        {"a red door on the side the player arrives at",
         {7, 9, 7, 19},
         {26, 7, 8},
         [](HandWorld& w) { w.place(w.far, 1, Powerup::Missiles); },
         ""},
        {"a ten-missile door from an item entry, one Missiles pickup",
         {7, 9, 7, 19},
         {18, 7, 8},
         [](HandWorld& w) {
             // The entry puts the door on the right of (3,5), where screen 19 alone would let the
             // player through. One pickup at (0,5) is one short of the two needed, so Bombs at
             // (6,5) stay out of reach.
             Spot::make(w.brinstar, {3, 5}).addItem(ItemType::Door, "10 Missile Door Right");
             w.place(w.start, 0, Powerup::Missiles);
             w.place(w.far, 1, Powerup::Bombs);
         },
         "Bombs cannot be reached: the ten-missile door of Brinstar (3,5) needs two Missiles pickups"},
        {"a ten-missile door from an item entry, two Missiles pickups",
         {7, 9, 7, 19},
         {18, 7, 8},
         [](HandWorld& w) {
             Spot::make(w.brinstar, {3, 5}).addItem(ItemType::Door, "10 Missile Door Right");
             w.place(w.start, 0, Powerup::Missiles);
             w.place(w.start, 2, Powerup::Missiles);
             w.place(w.far, 1, Powerup::Bombs);
         },
         ""},
        {"a boss room behind a red door",
         {7, 9, 7, 10},
         {18, 7, 8},
         [](HandWorld& w) {
             // No powerup is placed here, so the boss room itself is the goal that is missed. It
             // joins the far tunnel's right end at (8,5), beyond the red door.
             Area& kraid = Area::make(w.game.world, AreaId::Kraid);
             Tunnel& boss = Tunnel::make(kraid, 8, 5, 1);
             boss.special = Special::Boss;
             boss.linkRoom(w.far);
             HandWorld::show(boss, {29});
         },
         "Kraid's boss room cannot be reached: the red door of Brinstar (3,5) needs Missiles"},
        {"a screen that needs powerups to enter",
         {7, 9, 7, 19},
         {18, 29, 8},
         [](HandWorld& w) { w.place(w.far, 2, Powerup::Missiles); },
         "Missiles cannot be reached: the way into Brinstar (6,5) needs Bombs + Morph Ball"},
        {"a blocked right side, crossed from its own cell",
         {7, 9, 7, 19},
         {18, 38, 8},
         [](HandWorld& w) { w.place(w.far, 2, Powerup::Missiles); },
         "Missiles cannot be reached: the right side of Brinstar (6,5) needs Bombs + Morph Ball"},
        {"a blocked left side, crossed from outside",
         {7, 9, 7, 19},
         {18, 8, 23},
         [](HandWorld& w) { w.place(w.far, 2, Powerup::Missiles); },
         "Missiles cannot be reached: the left side of Brinstar (7,5) needs Morph Ball or High Jump Boots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, since setUp adds rooms, spots and entries that would
        // otherwise carry over into the next one.
        HandWorld w;
        HandWorld::show(w.start, c.startScreens);
        HandWorld::show(w.far, c.farScreens);
        c.setUp(w);
        // Lists each placed kind once in the pools: with Missiles at (0,5) and (2,5), the first
        // pickup adds the entry and the second finds it already there.
        for (const auto& spot : w.game.world.spots)
            if (spot->powerupType &&
                std::find(w.game.pools.powerupsInLogic.begin(), w.game.pools.powerupsInLogic.end(),
                          *spot->powerupType) == w.game.pools.powerupsInLogic.end())
                w.game.pools.powerupsInLogic.push_back(*spot->powerupType);
        EXPECT_EQ(w.fault(), c.fault);
        // An empty text starts with its terminating zero and skips this part. For the other cases
        // checkFinishable must throw the solver's own wording behind "Bad seed! ", and returning
        // normally counts as a failure.
        if (*c.fault) {
            try {
                checkFinishable(w.game.world, w.game.pools);
                ADD_FAILURE() << "not refused";
            } catch (const GenerationError& e) {
                EXPECT_EQ(e.what(), "Bad seed! " + std::string(c.fault));
            }
        }
    }
}

// Two obstacles stand before the Missiles at (7,5): the red door of (3,5) and the entry condition
// of screen 29 at (6,5). With the rule off the fault names the second, so the option drops doors
// and keeps the screens' requirements.
TEST(SolverWorld, DoorRuleOffLeavesOnlyTheRequirementLists) {
    HandWorld w;
    w.show(w.start, {7, 9, 7, 10});
    w.show(w.far, {18, 29, 8});
    w.place(w.far, 2, Powerup::Missiles);
    w.game.pools.powerupsInLogic = {Powerup::Missiles};
    EXPECT_EQ(w.fault({.doorRule = false}),
              "Missiles cannot be reached: the way into Brinstar (6,5) needs Bombs + "
              "Morph Ball");
    // Screen 7 instead of 29 takes the entry condition away, so the red door is the one obstacle
    // left and the two calls below differ in the option alone.
    w.show(w.far, {18, 7, 8});
    EXPECT_EQ(w.fault({.doorRule = false}), "");
    EXPECT_NE(w.fault(), "") << "the red door still holds with the rule on";
}

TEST(SolverWorld, SpheresSayWhatOpenedTheWay) {
    HandWorld w;
    w.show(w.start, {7, 9, 7, 10});
    w.show(w.far, {18, 7, 8});
    w.place(w.far, 1, Powerup::Bombs);
    // Bombs are placed and listed before Missiles yet come out in the later sphere: the order
    // follows what can be reached, not the order of creation.
    w.place(w.start, 0, Powerup::Missiles);
    w.game.pools.powerupsInLogic = {Powerup::Bombs, Powerup::Missiles};
    const Solution solution = solveWorld(w.game.world, w.game.pools);
    ASSERT_EQ(solution.spheres.size(), 2u);
    ASSERT_EQ(solution.spheres[0].size(), 1u);
    EXPECT_EQ(solution.spheres[0][0].what, "Missiles");
    EXPECT_EQ(solution.spheres[0][0].cell, (Cell{0, 5}));
    EXPECT_EQ(solution.spheres[0][0].openedBy, "");
    ASSERT_EQ(solution.spheres[1].size(), 1u);
    EXPECT_EQ(solution.spheres[1][0].what, "Bombs");
    EXPECT_EQ(solution.spheres[1][0].openedBy, "the red door of Brinstar (3,5), which needs Missiles");
    EXPECT_EQ(playthroughText(solution),
              "Sphere 0: reachable with nothing\n"
              "  Brinstar (0,5): Missiles\n"
              "Sphere 1\n"
              "  Brinstar (6,5): Bombs - opened by the red door of Brinstar (3,5), which "
              "needs Missiles\n");
}

TEST(DoorFacts, StandOnTheCataloguesDoorways) {
    for (const DoorFact& fact : doorFacts()) {
        const AreaDef* found = nullptr;
        for (const AreaDef& def : areaDefs())
            if (def.id == fact.area) found = &def;
        ASSERT_NE(found, nullptr) << areaName(fact.area);
        const AreaDef& area = *found;
        const ScreenDef* sd = area.screen(fact.screen);
        ASSERT_NE(sd, nullptr) << areaName(fact.area) << " " << fact.screen;
        // These three side values count as doorways. The comparisons below work both ways: a
        // doorway without a listed door fails just as a door listed on a wall does.
        auto doorway = [](Side side) {
            return side == Side::Horizontal || side == Side::Vertical || side == Side::DoorA;
        };
        EXPECT_EQ(fact.left.has_value(), doorway(sd->left)) << areaName(fact.area) << " " << fact.screen;
        EXPECT_EQ(fact.right.has_value(), doorway(sd->right)) << areaName(fact.area) << " " << fact.screen;
        EXPECT_EQ(screenDoor(area, *sd, Dir::Left), fact.left);
        EXPECT_EQ(screenDoor(area, *sd, Dir::Right), fact.right);
    }
    // Unlisted doorways are blue; walls and open ends are no doors.
    const AreaDef& kraid = getAreaDef(AreaId::Kraid);
    EXPECT_EQ(screenDoor(kraid, *kraid.screen(0), Dir::Left), DoorKind::Blue);
    EXPECT_EQ(screenDoor(kraid, *kraid.screen(29), Dir::Left), std::nullopt) << "a wall";
    EXPECT_EQ(screenDoor(kraid, *kraid.screen(16), Dir::Right), std::nullopt);
    EXPECT_EQ(screenDoor(kraid, *kraid.screen(3), Dir::Top), std::nullopt);
}

TEST(DoorFacts, ItemEntriesGiveSideAndKindFromTheirByte) {
    struct Case {
        int byte;
        Dir side;
        DoorKind kind;
    };
    // In these cases the first hex digit gives the side, A for right and B for left, and the
    // second gives the kind: 0 red, 1 and 3 blue, 2 ten-missile. A failure prints the byte in
    // decimal, so 0xA2 shows as 162.
    for (Case c : {Case{0xA2, Dir::Right, DoorKind::TenMissile}, Case{0xA3, Dir::Right, DoorKind::Blue},
                   Case{0xB3, Dir::Left, DoorKind::Blue}, Case{0xB0, Dir::Left, DoorKind::Red},
                   Case{0xA1, Dir::Right, DoorKind::Blue}}) {
        const EntryDoor door = doorFromEntryByte(c.byte);
        EXPECT_EQ(door.side, c.side) << c.byte;
        EXPECT_EQ(door.kind, c.kind) << c.byte;
    }
}

namespace {
struct Generated {
    std::unique_ptr<tessa::testing::TestWorld> game;
    std::string failure;
};
// A generated world, kept also when the check refused it.
Generated generate(const std::string& seed, const std::string& complexity, const std::string& flags = "") {
    // A flag string takes the place of the complexity argument, which is then not looked at.
    Settings settings;
    if (!flags.empty())
        settings.setFlagString(flags);
    else
        settings.setConfig("Map Complexity", complexity);
    Generated g;
    g.game = std::make_unique<tessa::testing::TestWorld>(seed);
    Image image(tessa::testing::makeSyntheticRom(true));
    try {
        // A GenerationError is kept as text, while another kind of exception leaves the function
        // and fails the test. After a throw the world stays as far as it got, which may be short
        // of a whole layout.
        generateWorld(g.game->world, g.game->pools, image, settings.getConfigNum(key::mapComplexity));
    } catch (const GenerationError& e) {
        g.failure = e.what();
    }
    return g;
}
} // namespace

TEST(FinishabilityCheck, RefusesWorldsThatRedDoorsLock) {
    struct Case {
        const char *seed, *flags, *message;
    };
    // A seed with its flags stands for one exact world, so changing the order of the generator's
    // random draws can make these texts no longer fit.
    for (Case c :
         {Case{"10043", "CGIMW",
               "Bad seed! Missiles cannot be reached: the red door of Kraid (6,14) needs them"},
          Case{"10010", "CGIDJ",
               "Bad seed! Morph Ball cannot be reached: the red door of Kraid (2,10) needs Missiles"},
          Case{"10109", "CGJOH",
               "Bad seed! Missiles cannot be reached: the red door of Kraid (25,16) needs them"}}) {
        const Generated g = generate(c.seed, "", c.flags);
        EXPECT_EQ(g.failure, c.message) << c.seed;
        // Refused before any spot wrote its items or its screen.
        for (const auto& spot : g.game->world.spots)
            EXPECT_FALSE(spot->kind == SpotKind::Powerup && spot->items);
        EXPECT_EQ(solveWorld(g.game->world, g.game->pools, {.doorRule = false}).faultText(), "")
            << c.seed << ": only the doors stand in the way";
    }
}

TEST(FinishabilityCheck, WithoutTheDoorRuleEveryGeneratedWorldIsReachedWhole) {
    for (const char* complexity : {"Very Low", "Low", "Normal", "High", "Very High"}) {
        int worlds = 0;
        for (int seed = 20000; seed < 20200; ++seed) {
            const Generated g = generate(std::to_string(seed), complexity);
            // The wording tells a refusal by the finishability check from a failed layout. Refused
            // worlds are still solved below, because their doors do not count here; if the message
            // changed, they would be skipped as failed layouts.
            const bool refused = g.failure.find(" cannot be reached: ") != std::string::npos;
            if (!g.failure.empty() && !refused) continue; // the layout itself failed
            ++worlds;
            const Solution solution = solveWorld(g.game->world, g.game->pools, {.doorRule = false});
            EXPECT_EQ(solution.faultText(), "") << complexity << " seed " << seed;
            std::size_t picked = 0, placed = 0;
            // Spheres also hold boss rooms and the elevator to Tourian, which are no powerups, so
            // they are left out by their text before the counts are compared.
            for (const auto& sphere : solution.spheres)
                for (const Reached& r : sphere)
                    picked += r.what.find("'s boss room") == std::string::npos &&
                              r.what != "The elevator to Tourian";
            for (const auto& spot : g.game->world.spots)
                placed += spot->kind == SpotKind::Powerup && spot->powerupType;
            EXPECT_EQ(picked, placed) << complexity << " seed " << seed;
            for (const auto& room : g.game->world.rooms)
                for (int i = 0; i < room->length; ++i) {
                    const Cell cell = room->getPos(i);
                    // reachedCells is one flat list of rows of 32 cells, so (5,3) is entry 3 * 32
                    // + 5 = 101.
                    EXPECT_TRUE(solution.reachedCells[static_cast<std::size_t>(cell.y * 32 + cell.x)])
                        << complexity << " seed " << seed << " cell (" << cell.x << "," << cell.y << ")";
                }
        }
        // Skipped seeds check nothing, so at least 101 of the 200 must have given a world for the
        // loop to mean something.
        EXPECT_GT(worlds, 100) << complexity;
    }
}
