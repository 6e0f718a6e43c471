// The walk on small hand-built worlds: which rooms get powerups, and the exact draws it makes.
#include <gtest/gtest.h>

#include "engine/Walk.h"
#include "run/Run.h"
#include "support/SyntheticRom.h"

using namespace tessa;

namespace {

struct WalkFixture : ::testing::Test {
    Settings settings;
    std::unique_ptr<tessa::Run> game;
    void make(const char* complexity) {
        settings.setConfig("Map Complexity", complexity);
        settings.setConfig("Random Seed", "walk");
        game = std::make_unique<tessa::Run>(settings, tessa::testing::makeSyntheticRom(false));
    }
};

} // namespace

TEST_F(WalkFixture, DrawsInTheDocumentedOrder) {
    make("Very Low");
    Area& brinstar = Area::make(game->world, AreaId::Brinstar);
    Tunnel& startRoom = Tunnel::make(brinstar, 0, 0, 5);
    StartingSpot& start = StartingSpot::make(startRoom, 2);
    Shaft& shaft = Shaft::make(brinstar, 5, 0, 4);
    shaft.linkRoom(startRoom);
    Tunnel& far = Tunnel::make(brinstar, 6, 2, 6);
    far.linkRoom(shaft);

    Random probe = game->random; // the same state: replay the documented draws by hand
    const std::vector<Powerup> pool = game->pools.powerupPool;

    placePowerups(game->world, game->pools, start, game->mapComplexity);

    int counter = probe.randomInt(1, 3); // mapCom 0 plus 1 to 3
    counter -= 5;                        // the start room counts down but holds the start
    counter -= 6;                        // the far tunnel: eligible
    std::optional<int> screen;
    if (probe.randomUnit() > 0.1) screen = 6 - 2; // dead end on its right only
    probe.randomUnit();                           // popPowerup's draw, made while the main pool has names
    const int firstX = screen ? 6 + *screen : 6 + probe.randomInt(1, 4);
    counter += probe.randomInt(1, 4);
    counter += probe.randomInt(1, 3) * 0; // drawn even at complexity 0

    ASSERT_EQ(far.spots.size(), counter < 6 ? 2u : 1u);
    EXPECT_EQ(far.spots[0]->x, firstX);
    EXPECT_EQ(far.spots[0]->powerupType, pool[0]);
    if (counter < 6) {
        const double middle = 6 + 6 * 0.5;
        int low = firstX < middle ? firstX + 2 : 7, high = firstX < middle ? 10 : firstX - 2;
        const int second = high > low ? probe.randomInt(low, high) : low;
        probe.randomUnit();
        probe.randomInt(1, 4);
        probe.randomInt(1, 3);
        EXPECT_EQ(far.spots[1]->x, second);
        EXPECT_EQ(far.spots[1]->powerupType, pool[1]);
    }
    EXPECT_EQ(game->random.next(), probe.next()) << "the walk made a draw out of place";

    EXPECT_TRUE(startRoom.spots.size() == 1) << "no powerup in the starting room";
    EXPECT_EQ(shaft.logicalPrev, &startRoom);
    EXPECT_EQ(far.logicalPrev, &shaft);
    EXPECT_EQ(startRoom.logicalPrev, nullptr);
    EXPECT_EQ(far.powerupsInLogic, 0) << "the snapshot is taken before the room's own powerups";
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
