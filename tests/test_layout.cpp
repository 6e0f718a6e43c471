/*
 * Tests layout steps on small hand-made areas: the crawl that offers places for tunnels beside a
 * shaft, the search for the nearest shaft, and the shortening of shafts. The crawl tests run a
 * second generator from the same seed text and repeat the expected shuffles on it. If both then
 * give the same next number, the crawl drew exactly as often as expected, which matters because an
 * extra draw would change everything generated after it.
 */
#include <gtest/gtest.h>

#include "engine/Layout.h"
#include "engine/ShaftCrawl.h"
#include "support/TestWorld.h"

using namespace tessa;

namespace {
struct LayoutFixture : ::testing::Test {
    tessa::testing::TestWorld game;
};
} // namespace

TEST_F(LayoutFixture, CrawlDrawsOnlyAsFarAsItsConsumerAsks) {
    Area& kraid = Area::make(game.world, AreaId::Kraid); // no double doors
    Shaft& shaft = Shaft::make(kraid, 10, 5, 4);         // inner rows 6 and 7
    Tunnel& door = Tunnel::make(kraid, 11, 6, 1);        // a door on row 6: that row is skipped
    shaft.linkRoom(door);

    game.random.seedText("crawl");
    Random probe;
    probe.seedText("crawl");
    // The list must start in the crawl's own order, since a shuffle's result depends on it as well
    // as on the seed.
    std::vector<int> distances = {-8, -7, -6, -5, -4, -3, -2, 2, 3, 4, 5, 6, 7, 8};
    probe.shuffle(distances);

    std::vector<Candidate> seen;
    crawlShaft(shaft, 2, 8, [&](const Candidate& c) {
        seen.push_back(c);
        return seen.size() == 2;
    });
    // Only row 7 is offered, once per distance: two distances reached, two row shuffles made.
    ASSERT_EQ(seen.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        std::vector<int> rows = {6, 7};
        probe.shuffle(rows);
        EXPECT_EQ(seen[i].distance, distances[i]);
        EXPECT_EQ(seen[i].row, 7);
        // A tunnel to the right starts beside the shaft at column 11; one to the left starts its
        // full length away, so distance -4 gives column 6.
        EXPECT_EQ(seen[i].column, distances[i] > 0 ? 11 : 10 + distances[i]);
    }
    EXPECT_EQ(game.random.next(), probe.next()) << "the crawl drew more than its consumer reached";
}

TEST_F(LayoutFixture, CrawlShufflesRowsEvenForDistancesNobodyUses) {
    Area& brinstar = Area::make(game.world, AreaId::Brinstar);
    Shaft& shaft = Shaft::make(brinstar, 0, 0, 5); // negative distances run off the grid
    game.random.seedText("edge");
    Random probe;
    probe.seedText("edge");
    std::vector<int> distances = {-8, -7, -6, -5, -4, -3, -2, 2, 3, 4, 5, 6, 7, 8};
    probe.shuffle(distances);
    int calls = 0;
    crawlShaft(shaft, 2, 8, [&](const Candidate&) { return ++calls, false; });
    // From column 0 only the seven positive distances fit, each with inner rows 1 to 3.
    EXPECT_EQ(calls, 7 * 3);
    // All 14 distances still cost a row shuffle, including the seven that offered nothing.
    for (int i = 0; i < 14; ++i) {
        std::vector<int> rows = {1, 2, 3};
        probe.shuffle(rows);
    }
    EXPECT_EQ(game.random.next(), probe.next());
}

TEST_F(LayoutFixture, NearestShaftPrefersTheEarlierOnATie) {
    Area& brinstar = Area::make(game.world, AreaId::Brinstar);
    Shaft& left = Shaft::make(brinstar, 12, 0, 4);
    Shaft::make(brinstar, 20, 0, 4);
    // Column 16 is four away from both shafts, and the one created first wins.
    EXPECT_EQ(getNearestShaft(brinstar, 16), &left);
    EXPECT_EQ(getNearestShaft(brinstar, -8), nullptr) << "20 columns away is never chosen";
}

TEST_F(LayoutFixture, TruncationKeepsEveryDoorRow) {
    Area& norfair = Area::make(game.world, AreaId::Norfair);
    Shaft& doorOnThird = Shaft::make(norfair, 2, 2, 8);
    Tunnel::make(norfair, 3, 4, 2).linkRoom(doorOnThird);
    Shaft& noDoor = Shaft::make(norfair, 8, 2, 8);
    Shaft& secondRowOnly = Shaft::make(norfair, 12, 2, 8);
    Tunnel::make(norfair, 13, 3, 2).linkRoom(secondRowOnly);
    Shaft& shortOne = Shaft::make(norfair, 20, 2, 2);
    truncateShafts(norfair);
    // The door is on row 4, so rows 2 to 5 remain.
    EXPECT_EQ(doorOnThird.length, 4) << "ends one row below its lowest door";
    EXPECT_EQ(doorOnThird.height, 4);
    EXPECT_EQ(noDoor.length, 3);
    EXPECT_EQ(secondRowOnly.length, 3);
    EXPECT_EQ(shortOne.length, 2) << "never grows";
    // The rows cut from the first shaft, 6 to 9 in column 2, must be free on the grid again.
    EXPECT_TRUE(game.world.checkIfEmpty(2, 6, 1, 4));
}
