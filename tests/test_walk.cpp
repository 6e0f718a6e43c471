// The walk on small hand-built worlds: which rooms get powerups, and the exact draws it makes.
#include <gtest/gtest.h>

#include "engine/Walk.h"
#include <algorithm>
#include <cstdlib>

#include "settings/Settings.h"
#include "support/TestWorld.h"

using namespace tessa;

namespace {

struct WalkFixture : ::testing::Test {
    // A world seeded as a run of the seed "walk" would be, and the complexity the walk is handed.
    struct Game : tessa::testing::TestWorld {
        explicit Game(int complexity, std::string_view seed = "walk")
            : TestWorld(seed), mapComplexity(complexity) {}
        int mapComplexity;
    };
    std::unique_ptr<Game> game;
    void make(const char* complexity) {
        const std::vector<std::string> names = Settings::getConfigChoiceList("Map Complexity");
        game = std::make_unique<Game>(
            static_cast<int>(std::find(names.begin(), names.end(), complexity) - names.begin()));
    }
};

} // namespace

// A start room, a shaft and a tunnel beyond it, over many seeds: the first powerups of the pool go
// to the tunnel in the pool's order, inside it and apart from each other, never to the start room,
// and the walk links each room to the one it came from. The draws themselves are pinned by the
// whole-run table.
TEST_F(WalkFixture, PlacesThePoolInOrderInsideTheRoomsItMayUse) {
    for (int seed = 0; seed < 200; ++seed) {
        SCOPED_TRACE(seed);
        Game game(0, std::to_string(seed));
        Area& brinstar = Area::make(game.world, AreaId::Brinstar);
        Tunnel& startRoom = Tunnel::make(brinstar, 0, 0, 5);
        StartingSpot& start = StartingSpot::make(startRoom, 2);
        Shaft& shaft = Shaft::make(brinstar, 5, 0, 4);
        shaft.linkRoom(startRoom);
        Tunnel& far = Tunnel::make(brinstar, 6, 2, 6);
        far.linkRoom(shaft);
        const std::vector<Powerup> pool = game.pools.powerupPool;

        placePowerups(game.world, game.pools, start, game.mapComplexity);

        EXPECT_EQ(startRoom.spots.size(), 1u) << "no powerup in the starting room";
        EXPECT_TRUE(shaft.spots.empty());
        ASSERT_GE(far.spots.size(), 1u);
        ASSERT_LE(far.spots.size(), 2u);
        for (std::size_t i = 0; i < far.spots.size(); ++i) {
            EXPECT_EQ(far.spots[i]->powerupType, pool[i]);
            EXPECT_GT(far.spots[i]->x, 6) << "not on the cell by the door";
            EXPECT_LE(far.spots[i]->x, 11);
            EXPECT_EQ(far.spots[i]->y, 2);
        }
        if (far.spots.size() == 2) {
            EXPECT_GE(std::abs(far.spots[1]->x - far.spots[0]->x), 2);
        }
        EXPECT_EQ(game.pools.powerupPool.size(), pool.size() - far.spots.size());
        EXPECT_EQ(shaft.logicalPrev, &startRoom);
        EXPECT_EQ(far.logicalPrev, &shaft);
        EXPECT_EQ(startRoom.logicalPrev, nullptr);
        EXPECT_EQ(far.powerupsInLogic, 0) << "the snapshot is taken before the room's own powerups";
    }
}

TEST_F(WalkFixture, ChozoRoomsNeedMissilesInLogicAndAFreeLeftCell) {
    // A chain: start room, shaft, a long tunnel (gets Missiles first), a second shaft, then a tunnel
    // with free cells on its left, which gets a Chozo statue room beside it.
    auto build = [&](AreaId areaId) -> Room* {
        make("Very Low");
        game->pools.powerupPool = {Powerup::Missiles, Powerup::Bombs, Powerup::MorphBall, Powerup::VariaSuit};
        Area& area = Area::make(game->world, areaId);
        Shaft& top = Shaft::make(area, 20, 0, 8);
        Tunnel& startRoom = Tunnel::make(area, 21, 1, 3);
        startRoom.linkRoom(top);
        Tunnel& first = Tunnel::make(area, 10, 3, 10);
        first.linkRoom(top);
        Shaft& middle = Shaft::make(area, 9, 0, 8);
        middle.linkRoom(first);
        Tunnel& second = Tunnel::make(area, 3, 5, 6);
        second.linkRoom(middle);
        placePowerups(game->world, game->pools, StartingSpot::make(startRoom, 1), game->mapComplexity);
        EXPECT_EQ(first.spots.at(0)->powerupType, Powerup::Missiles);
        return &second;
    };
    Room* second = build(AreaId::Norfair);
    Room* chozo = game->world.rooms.back().get();
    ASSERT_EQ(chozo->special, Special::Chozo);
    EXPECT_EQ((std::tuple{chozo->x, chozo->y, chozo->length}), (std::tuple{1, 5, 2}));
    EXPECT_EQ(chozo->linkedRooms, std::vector<Room*>{second});
    ASSERT_EQ(chozo->spots.size(), 1u);
    EXPECT_EQ(chozo->spots[0]->x, 2) << "the cell next to the room";
    EXPECT_TRUE(second->spots.empty());
    EXPECT_TRUE(chozo->walked) << "walked later like any room";

    build(AreaId::Kraid); // no Chozo statue in Kraid
    for (const auto& room : game->world.rooms)
        EXPECT_NE(room->special, Special::Chozo);
}

TEST_F(WalkFixture, FillerOnlyOnceTheMainPoolIsEmptyAtComplexityZero) {
    make("Very Low");
    game->pools.powerupPool = {Powerup::Bombs};
    EXPECT_EQ(game->pools.pop(game->random, game->mapComplexity), Powerup::Bombs);
    const Powerup last = game->pools.extraPowerupPool.back();
    Random probe = game->random;
    EXPECT_EQ(game->pools.pop(game->random, game->mapComplexity), last) << "taken from the filler pool's end";
    EXPECT_EQ(game->random.next(), probe.next()) << "no draw once the main pool is empty";
    EXPECT_EQ(game->pools.powerupsInLogic, std::vector<Powerup>{Powerup::Bombs})
        << "filler never counts as in logic";
    game->pools.extraPowerupPool.clear();
    EXPECT_EQ(game->pools.pop(game->random, game->mapComplexity), std::nullopt);
}

TEST_F(WalkFixture, VerticalRoomsNeverCountDownAndEveryRoomIsWalkedOnce) {
    make("Normal");
    Area& ridley = Area::make(game->world, AreaId::Ridley);
    Shaft& a = Shaft::make(ridley, 5, 0, 10);
    StartingSpot& start = StartingSpot::make(a);
    std::vector<Tunnel*> tunnels;
    for (int row = 1; row < 9; ++row)
        tunnels.push_back(a.addTunnel(row % 2 ? 3 : -3, row));
    Shaft& b = Shaft::make(ridley, 9, 0, 10);
    b.linkRoom(*tunnels[0]);
    b.linkRoom(*tunnels[0]); // a double link must not walk a room twice more than a list would
    placePowerups(game->world, game->pools, start, game->mapComplexity);
    for (const auto& room : game->world.rooms) {
        EXPECT_TRUE(room->walked);
        if (room->isShaft()) {
            EXPECT_LE(room->spots.size(), 1u);
        }
    }
}
