#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/Areas.h"
#include "engine/ScreenChoice.h"
#include "engine/Solver.h"
#include "support/TestWorld.h"

using namespace tessa;

namespace {

constexpr PowerupSet MB = bit(Powerup::MorphBall);
constexpr PowerupSet Bo = bit(Powerup::Bombs);
constexpr PowerupSet Ice = bit(Powerup::IceBeam);
constexpr PowerupSet HJB = bit(Powerup::HighJumpBoots);
constexpr PowerupSet everyPowerup = (1u << powerupCount) - 1;

// The catalogue's area of a name, so that the rows below read as the catalogue does.
const AreaDef& areaNamed(std::string_view name) {
    for (const AreaDef& def : areaDefs())
        if (def.name == name) return def;
    throw std::logic_error("no area " + std::string(name));
}

const ScreenDef& screenOf(std::string_view area, int number) {
    const ScreenDef* sd = areaNamed(area).screen(number);
    if (!sd) throw std::logic_error(std::string(area) + " has no screen " + std::to_string(number));
    return *sd;
}

} // namespace

TEST(Areas, AreasInOrderWithTheirSettings) {
    struct Expected {
        std::string_view name;
        int defaultScreen;
        bool doubleDoors;
        int itemSpace;
        bool chozoStatue, elevatorStart;
        std::size_t screenCount;
    };
    const Expected expected[] = {
        {"Brinstar", 8, true, 107, true, false, 45}, {"Kraid", 11, true, 74, false, true, 34},
        {"Norfair", 7, false, 210, true, true, 45},  {"Ridley", 5, false, 44, false, true, 37},
        {"Tourian", 0, false, 0, false, true, 20},
    };
    const auto& defs = areaDefs();
    ASSERT_EQ(defs.size(), std::size(expected));
    for (std::size_t i = 0; i < defs.size(); ++i) {
        const AreaDef& a = defs[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(std::string(e.name));
        EXPECT_EQ(a.name, e.name);
        EXPECT_EQ(areaName(a.id), e.name);
        EXPECT_EQ(&getAreaDef(a.id), &a);
        EXPECT_EQ(a.defaultScreen, e.defaultScreen);
        EXPECT_EQ(a.doubleDoors, e.doubleDoors);
        EXPECT_EQ(a.itemSpace, e.itemSpace);
        EXPECT_EQ(a.chozoStatue, e.chozoStatue);
        EXPECT_EQ(a.elevatorStart, e.elevatorStart);
        EXPECT_EQ(a.screens.size(), e.screenCount);
        EXPECT_NE(a.screen(a.defaultScreen), nullptr);
    }
}

TEST(Areas, ScreensAscendAndLookupFindsExactlyThem) {
    for (const AreaDef& a : areaDefs()) {
        SCOPED_TRACE(std::string(a.name));
        for (std::size_t i = 1; i < a.screens.size(); ++i)
            EXPECT_LT(a.screens[i - 1].number, a.screens[i].number);
        std::size_t found = 0;
        for (int n = -1; n <= 256; ++n) {
            const ScreenDef* sd = a.screen(n);
            if (!sd) continue;
            ++found;
            EXPECT_EQ(sd->number, n);
        }
        EXPECT_EQ(found, a.screens.size());
    }
    // Screen 1 exists in no area; Ridley has no 0, 4 or 6.
    EXPECT_EQ(areaNamed("Brinstar").screen(1), nullptr);
    EXPECT_EQ(areaNamed("Ridley").screen(0), nullptr);
    EXPECT_EQ(areaNamed("Ridley").screen(4), nullptr);
    EXPECT_EQ(areaNamed("Ridley").screen(6), nullptr);
}

TEST(Areas, IndexRejectsScreensOutOfOrder) {
    AreaDef a;
    a.screens.resize(2);
    a.screens[0].number = 5;
    a.screens[1].number = 3;
    EXPECT_THROW(a.indexScreens(), std::logic_error);
}

TEST(Areas, ScreensWithoutScrollAreExactlyTheListedOnes) {
    const std::vector<std::pair<std::string_view, std::vector<int>>> expected = {
        {"Brinstar", {2, 8, 16}},   {"Kraid", {11}}, {"Norfair", {7}},
        {"Ridley", {5, 9, 12, 13}}, {"Tourian", {}},
    };
    for (const auto& [name, numbers] : expected) {
        std::vector<int> actual;
        for (const ScreenDef& sd : areaNamed(name).screens)
            if (!sd.horizontal && !sd.vertical) actual.push_back(sd.number);
        EXPECT_EQ(actual, numbers) << name;
    }
    // Norfair 13 is the only screen with both.
    int both = 0;
    for (const AreaDef& a : areaDefs())
        for (const ScreenDef& sd : a.screens)
            both += sd.horizontal && sd.vertical;
    EXPECT_EQ(both, 1);
    EXPECT_TRUE(screenOf("Norfair", 13).horizontal && screenOf("Norfair", 13).vertical);
}

TEST(Areas, RequirementChecks) {
    const ReqList highJump = {unmatchableHighJump};
    EXPECT_FALSE(reqCheck(0xFFFF & ~unmatchableHighJump, highJump));
    EXPECT_FALSE(reqCheck(everyPowerup, highJump));

    const ReqList orList = {MB, Ice, HJB};
    EXPECT_FALSE(reqCheck(Bo, orList));
    EXPECT_TRUE(reqCheck(Ice, orList));
    EXPECT_TRUE(reqCheck(HJB | Bo, orList));

    const ReqList andList = {MB | Bo};
    EXPECT_FALSE(reqCheck(MB, andList));
    EXPECT_FALSE(reqCheck(Bo, andList));
    EXPECT_TRUE(reqCheck(MB | Bo | Ice, andList));

    EXPECT_FALSE(reqCheck(everyPowerup, ReqList{}));
    EXPECT_TRUE(reqSetCheck(0, 0));
}

namespace {

// What a few rows of the catalogue do to a walk. A start tunnel (its first cell the start, then the
// powerups the player is given) joins a three-cell target room beside it whose cells show the
// area's default screen but for the row under test; the prize is Missiles in the target.
struct RowWorld {
    enum class Layout {
        FromLeft,  // target tunnel (4..6, 5) right of the start (0..3, 5); row at (5,5), prize at (6,5)
        FromRight, // target tunnel (0..2, 5) left of the start (3..6, 5); row at (1,5), prize at (0,5)
        ShaftTop,  // target shaft (4, 4..6) joined at (4,5); row at (4,4), prize there
    };

    tessa::testing::TestWorld game;
    Area* area = nullptr;

    RowWorld(AreaId id, int screen, Layout layout, std::vector<Powerup> given, bool prizeOnRow) {
        // The walk starts in Brinstar, so the start tunnel is Brinstar's whatever the target's area.
        Area& brinstar = Area::make(game.world, AreaId::Brinstar);
        area = id == AreaId::Brinstar ? &brinstar : &Area::make(game.world, id);
        const int plain = area->areaDef->defaultScreen;
        const bool right = layout == Layout::FromRight;
        Tunnel& start = Tunnel::make(brinstar, right ? 3 : 0, 5, 4);
        Room& target = layout == Layout::ShaftTop
                           ? static_cast<Room&>(Shaft::make(*area, 4, 4, 3))
                           : static_cast<Room&>(Tunnel::make(*area, right ? 0 : 4, 5, 3));
        start.linkRoom(target);
        StartingSpot::make(start, right ? 3 : 0);
        for (std::size_t i = 0; i < given.size(); ++i)
            PowerupSpot::make(start, given[i], right ? 2 - static_cast<int>(i) : 1 + static_cast<int>(i));
        const int rowCell = layout == Layout::ShaftTop ? 0 : 1;
        for (int i = 0; i < start.length; ++i)
            start.writeScreen(i, brinstar.areaDef->defaultScreen);
        for (int i = 0; i < 3; ++i)
            target.writeScreen(i, i == rowCell ? screen : plain);
        const int prizeCell = prizeOnRow || layout == Layout::ShaftTop ? rowCell : right ? 0 : 2;
        PowerupSpot::make(target, Powerup::Missiles, prizeCell);
        game.pools.powerupsInLogic = {Powerup::Missiles}; // what the walk must reach
    }

    std::string fault() { return solveWorld(game.world, game.pools).faultText(); }
};

} // namespace

// Each row's "Blocked" lists as the walk meets them: shut without the powerups they name, open with
// them, and never open where a list asks for "High Jump", which no powerup gives.
TEST(TrickyRows, BlockedListsGateTheWalk) {
    using L = RowWorld::Layout;
    using P = Powerup;
    struct Case {
        AreaId area;
        int screen;
        L layout;
        bool prizeOnRow;
        std::vector<P> given;
        const char* fault; // empty: the prize is reached
    };
    const Case cases[] = {
        // Brinstar 2: its bottom needs Ice Beam and High Jump Boots.
        {AreaId::Brinstar,
         2,
         L::ShaftTop,
         true,
         {P::IceBeam},
         "Missiles cannot be reached: the bottom side of Brinstar (4,4) needs High Jump Boots + Ice Beam"},
        {AreaId::Brinstar, 2, L::ShaftTop, true, {P::IceBeam, P::HighJumpBoots}, ""},
        // Brinstar 24: its bottom needs Morph Ball and Bombs.
        {AreaId::Brinstar,
         24,
         L::ShaftTop,
         true,
         {P::MorphBall},
         "Missiles cannot be reached: the bottom side of Brinstar (4,4) needs Bombs + Morph Ball"},
        {AreaId::Brinstar, 24, L::ShaftTop, true, {P::MorphBall, P::Bombs}, ""},
        // Brinstar 25: the screen needs Morph Ball, its powerup Ice Beam besides.
        {AreaId::Brinstar,
         25,
         L::FromLeft,
         true,
         {},
         "Missiles cannot be reached: the way into Brinstar (5,5) needs Morph Ball"},
        {AreaId::Brinstar,
         25,
         L::FromLeft,
         true,
         {P::MorphBall},
         "Missiles cannot be reached: the powerup at Brinstar (5,5) needs Ice Beam"},
        {AreaId::Brinstar, 25, L::FromLeft, false, {P::MorphBall}, ""},
        {AreaId::Brinstar, 25, L::FromLeft, true, {P::MorphBall, P::IceBeam}, ""},
        // Brinstar 34: shut from the left for good, open from the right with Morph Ball and Bombs.
        {AreaId::Brinstar,
         34,
         L::FromLeft,
         true,
         {P::HighJumpBoots, P::MorphBall, P::Bombs},
         "Missiles cannot be reached: the left side of Brinstar (5,5) needs High Jump"},
        {AreaId::Brinstar,
         34,
         L::FromRight,
         true,
         {P::Bombs},
         "Missiles cannot be reached: the right side of Brinstar (1,5) needs Bombs + Morph Ball"},
        {AreaId::Brinstar, 34, L::FromRight, true, {P::Bombs, P::MorphBall}, ""},
        // Brinstar 35: any one of three.
        {AreaId::Brinstar,
         35,
         L::FromLeft,
         true,
         {P::Bombs},
         "Missiles cannot be reached: the way into Brinstar (5,5) needs Morph Ball or Ice Beam or High Jump "
         "Boots"},
        {AreaId::Brinstar, 35, L::FromLeft, true, {P::HighJumpBoots}, ""},
        // Kraid 4 is reached only with Ice Beam; Kraid 5's bottom never opens.
        {AreaId::Kraid,
         4,
         L::ShaftTop,
         true,
         {P::MorphBall, P::Bombs, P::HighJumpBoots},
         "Missiles cannot be reached: the way into Kraid (4,4) needs Ice Beam"},
        {AreaId::Kraid, 4, L::ShaftTop, true, {P::IceBeam}, ""},
        {AreaId::Kraid,
         5,
         L::ShaftTop,
         true,
         {P::IceBeam, P::HighJumpBoots, P::MorphBall},
         "Missiles cannot be reached: the bottom side of Kraid (4,4) needs Ice Beam + High Jump"},
        // Norfair 13 needs Morph Ball and Bombs; 38 the same from the left, and lets the prize
        // past it be reached from the right; 44 only opens with Ice Beam.
        {AreaId::Norfair,
         13,
         L::FromLeft,
         false,
         {P::Bombs},
         "Missiles cannot be reached: the way into Norfair (5,5) needs Bombs + Morph Ball"},
        {AreaId::Norfair, 13, L::FromLeft, false, {P::Bombs, P::MorphBall}, ""},
        {AreaId::Norfair,
         38,
         L::FromLeft,
         false,
         {P::MorphBall},
         "Missiles cannot be reached: the left side of Norfair (5,5) needs Bombs + Morph Ball"},
        {AreaId::Norfair, 38, L::FromLeft, false, {P::MorphBall, P::Bombs}, ""},
        {AreaId::Norfair, 38, L::FromRight, true, {}, ""},
        {AreaId::Norfair,
         44,
         L::FromLeft,
         true,
         {P::MorphBall, P::Bombs, P::HighJumpBoots},
         "Missiles cannot be reached: the way into Norfair (5,5) needs High Jump or Ice Beam"},
        {AreaId::Norfair, 44, L::FromLeft, true, {P::IceBeam}, ""},
    };
    for (const Case& c : cases) {
        RowWorld w(c.area, c.screen, c.layout, c.given, c.prizeOnRow);
        EXPECT_EQ(w.fault(), c.fault)
            << areaName(c.area) << " " << c.screen << " with " << c.given.size() << " powerups";
    }
}

namespace {

// The screens chosen for `room` over many seeds, as (screen before, screen) pairs along the room;
// the walk came from the left with every powerup.
std::set<std::pair<int, int>> chosenPairs(tessa::testing::TestWorld& game, Room& room, Room& cameFrom,
                                          Style style) {
    std::set<std::pair<int, int>> pairs;
    for (int seed = 0; seed < 200; ++seed) {
        game.random.seedText(std::to_string(seed));
        room.style = style;
        room.logicalPrev = &cameFrom;
        room.powerupsInLogic = everyPowerup;
        chooseScreens(room);
        for (int i = 0; i < room.length; ++i)
            pairs.insert({i ? room.getScreen(i - 1) : -1, room.getScreen(i)});
    }
    return pairs;
}

bool chosen(const std::set<std::pair<int, int>>& pairs, int screen) {
    return std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) { return p.second == screen; });
}
bool follows(const std::set<std::pair<int, int>>& pairs, int before, int screen) {
    return pairs.count({before, screen}) > 0;
}

} // namespace

// The rows' rules for where they may stand, as screen choice keeps them in a long room.
TEST(TrickyRows, ScreenChoiceKeepsWhatMayNotFollowOrHoldAPowerup) {
    {
        tessa::testing::TestWorld game;
        Area& brinstar = Area::make(game.world, AreaId::Brinstar);
        Shaft& from = Shaft::make(brinstar, 1, 8, 5);
        Tunnel& room = Tunnel::make(brinstar, 2, 10, 12);
        room.linkRoom(from);
        const auto pairs = chosenPairs(game, room, from, Style::Brick);
        ASSERT_TRUE(chosen(pairs, 33) && chosen(pairs, 35));
        EXPECT_FALSE(follows(pairs, 33, 35)) << "Brinstar 35 never follows 33";
        // Its left side asks for "High Jump", which no walk has: never chosen at all.
        EXPECT_FALSE(chosen(pairs, 34));
    }
    {
        tessa::testing::TestWorld game;
        Area& norfair = Area::make(game.world, AreaId::Norfair);
        Shaft& from = Shaft::make(norfair, 1, 8, 5);
        Tunnel& room = Tunnel::make(norfair, 2, 10, 12);
        room.linkRoom(from);
        const auto pairs = chosenPairs(game, room, from, Style::Techbase);
        ASSERT_TRUE(chosen(pairs, 38));
        for (int before : {6, 27, 29, 37})
            EXPECT_FALSE(follows(pairs, before, 38)) << "Norfair 38 never follows " << before;
        EXPECT_TRUE(chosen(pairs, 27)) << "in a room without a powerup";

        Tunnel& withPowerup = Tunnel::make(norfair, 2, 12, 12);
        withPowerup.linkRoom(from);
        PowerupSpot::make(withPowerup, std::nullopt, 0);
        EXPECT_FALSE(chosen(chosenPairs(game, withPowerup, from, Style::Techbase), 27))
            << "Norfair 27 never stands in a room with a powerup";
    }
}

// The middle of a Kraid shaft between two tunnels: Kraid 3 and 27 give the area their missile door
// spot, and Kraid 4, of the same shape as 3, is never chosen, since only Ice Beam reaches it and
// the walk cannot know that.
TEST(TrickyRows, KraidsMissileDoorsAndTheScreenOnlyIceReaches) {
    tessa::testing::TestWorld game;
    Area& kraid = Area::make(game.world, AreaId::Kraid);
    Tunnel& left = Tunnel::make(kraid, 1, 10, 3);
    Shaft& shaft = Shaft::make(kraid, 4, 9, 3);
    Tunnel& right = Tunnel::make(kraid, 5, 10, 3);
    shaft.linkRoom(left);
    shaft.linkRoom(right);
    std::set<int> middle;
    for (int seed = 0; seed < 200; ++seed) {
        game.random.seedText(std::to_string(seed));
        shaft.style.reset();
        shaft.logicalPrev = &left;
        shaft.powerupsInLogic = everyPowerup;
        const std::size_t doorsBefore = kraid.missileDoorSpots.size();
        chooseScreens(shaft);
        std::size_t doors = 0;
        for (int i = 0; i < shaft.length; ++i)
            doors += shaft.getScreen(i) == 3 || shaft.getScreen(i) == 27;
        EXPECT_EQ(kraid.missileDoorSpots.size() - doorsBefore, doors) << "seed " << seed;
        middle.insert(shaft.getScreen(1));
    }
    EXPECT_TRUE(middle.count(3) && middle.count(27));
    EXPECT_FALSE(middle.count(4));
}

// What the behaviour tests above do not reach of the same rows: where they may stand, their
// styles, specials and powerup places, checked against the catalogue itself.
TEST(TrickyRows, WhatNoSmallWorldShowsOfBrinstar) {
    const ScreenDef& s24 = screenOf("Brinstar", 24);
    EXPECT_TRUE(s24.vertical && !s24.horizontal);
    EXPECT_EQ(s24.left, Side::Horizontal);
    EXPECT_EQ(s24.right, Side::Horizontal);
    EXPECT_EQ(s24.top, Side::Wall);
    EXPECT_EQ(s24.bottom, Side::None);
    EXPECT_EQ(s24.styles, (std::vector<Style>{Style::Brinstart, Style::Volcanic}));
    EXPECT_FALSE(s24.powerup);

    const ScreenDef& s25 = screenOf("Brinstar", 25);
    ASSERT_TRUE(s25.powerup);
    EXPECT_EQ(s25.powerup->x, 2);
    EXPECT_EQ(s25.powerup->y, 1);
    EXPECT_FALSE(s25.powerup->spawnRequired);

    EXPECT_EQ(screenOf("Brinstar", 34).neverFollow, std::vector<int>{34});

    const ScreenDef& s10 = screenOf("Brinstar", 10);
    EXPECT_EQ(s10.special, Special::Chozo);
    EXPECT_TRUE(s10.missileDoor);
    ASSERT_TRUE(s10.powerup);
    EXPECT_EQ(std::pair(s10.powerup->x, s10.powerup->y), std::pair(7, 3));

    EXPECT_TRUE(screenOf("Brinstar", 42).powerup->spawnRequired);
    EXPECT_EQ(screenOf("Brinstar", 17).neverFollow, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(screenOf("Brinstar", 17).rarity, 6);
    EXPECT_EQ(screenOf("Brinstar", 43).special, Special::FinalGate);
}

TEST(TrickyRows, WhatNoSmallWorldShowsOfKraid) {
    EXPECT_TRUE(screenOf("Kraid", 4).missileDoor);
    EXPECT_EQ(screenOf("Kraid", 5).neverFollow, (std::vector<int>{5, 8, 10}));

    const ScreenDef& s27 = screenOf("Kraid", 27);
    EXPECT_TRUE(s27.vertical);
    EXPECT_EQ(s27.top, Side::Wall);
    EXPECT_EQ(s27.bottom, Side::Wall);
    EXPECT_TRUE(s27.styles.empty());

    const ScreenDef& s29 = screenOf("Kraid", 29);
    EXPECT_EQ(s29.left, Side::Wall);
    EXPECT_EQ(s29.right, Side::Vertical);
    EXPECT_EQ(s29.special, Special::Boss);

    EXPECT_EQ(screenOf("Kraid", 10).special, Special::CurrentlyBroken);
    EXPECT_TRUE(screenOf("Kraid", 2).elevatorStart);
    EXPECT_EQ(screenOf("Kraid", 14).rarity, 6);
}

TEST(TrickyRows, WhatNoSmallWorldShowsOfNorfair) {
    const ScreenDef& s12 = screenOf("Norfair", 12);
    EXPECT_EQ(s12.neverFollow, (std::vector<int>{2, 10, 173}));
    EXPECT_EQ(s12.rarity, 6);

    const ScreenDef& s13 = screenOf("Norfair", 13);
    EXPECT_EQ(s13.left, Side::Vertical);
    EXPECT_EQ(s13.right, Side::Vertical);
    EXPECT_EQ(s13.top, Side::Wall);

    const ScreenDef& s38 = screenOf("Norfair", 38);
    EXPECT_EQ(s38.styles, (std::vector<Style>{Style::Rocky, Style::Techbase}));
    ASSERT_TRUE(s38.powerup);
    EXPECT_EQ(std::pair(s38.powerup->x, s38.powerup->y), std::pair(2, 4));
    EXPECT_TRUE(s38.forceDamage);

    EXPECT_TRUE(screenOf("Norfair", 6).neverWithPowerup);
    EXPECT_EQ(screenOf("Norfair", 7).styles, std::vector<Style>{Style::Bubbly});
    EXPECT_EQ(screenOf("Norfair", 5).special, Special::Elevator);
}

TEST(TrickyRows, WhatNoSmallWorldShowsOfRidleyAndTourian) {
    const ScreenDef& s9 = screenOf("Ridley", 9);
    EXPECT_EQ(s9.left, Side::DoorA);
    EXPECT_EQ(s9.right, Side::Wall);
    EXPECT_EQ(s9.top, Side::Empty);
    EXPECT_EQ(s9.bottom, Side::Wall);

    const ScreenDef& s12 = screenOf("Ridley", 12);
    EXPECT_EQ(s12.left, Side::Wall);
    EXPECT_EQ(s12.right, Side::DoorA);
    EXPECT_EQ(s12.top, Side::Empty);
    EXPECT_EQ(s12.bottom, Side::Wall);

    const ScreenDef& s13 = screenOf("Ridley", 13);
    EXPECT_EQ(s13.top, Side::Wall);
    EXPECT_EQ(s13.styles, std::vector<Style>{Style::Blocks});
    EXPECT_TRUE(s13.missileDoor);

    const ScreenDef& s18 = screenOf("Ridley", 18);
    EXPECT_EQ(s18.special, Special::Boss);
    EXPECT_TRUE(s18.missileDoor);
    EXPECT_EQ(s18.left, Side::Horizontal);
    EXPECT_EQ(s18.right, Side::Horizontal);

    const ScreenDef& s15 = screenOf("Ridley", 15);
    ASSERT_TRUE(s15.powerup);
    EXPECT_EQ(std::pair(s15.powerup->x, s15.powerup->y), std::pair(13, 6));

    const ScreenDef& t14 = screenOf("Tourian", 14);
    EXPECT_EQ(t14.start, 128);
    EXPECT_EQ(t14.top, Side::Wall);
    EXPECT_TRUE(t14.vertical && !t14.horizontal);
    EXPECT_EQ(screenOf("Tourian", 3).special, Special::MotherBrain);
}

TEST(Areas, KeysThatOnlyAFewScreensCarry) {
    // Counted over the whole catalogue, these catch a row that lost or gained a key.
    int starts = 0, powerups = 0, missileDoors = 0, elevatorStarts = 0, rarities = 0, doorA = 0,
        reachLists = 0;
    for (const AreaDef& a : areaDefs())
        for (const ScreenDef& sd : a.screens) {
            starts += sd.start.has_value();
            powerups += sd.powerup.has_value();
            missileDoors += sd.missileDoor;
            elevatorStarts += sd.elevatorStart;
            rarities += sd.rarity.has_value();
            doorA += (sd.left == Side::DoorA) + (sd.right == Side::DoorA);
            reachLists += !sd.reachWith.empty();
        }
    EXPECT_EQ(starts, 9);
    EXPECT_EQ(reachLists, 1);
    EXPECT_EQ(powerups, 12);
    EXPECT_EQ(missileDoors, 16);
    EXPECT_EQ(elevatorStarts, 3);
    EXPECT_EQ(rarities, 3);
    EXPECT_EQ(doorA, 2);
}

TEST(Areas, NamesAreTheCatalogueLiterals) {
    EXPECT_EQ(styleName(Style::Brinstart), "Brinstart");
    EXPECT_EQ(styleName(Style::Bubbly), "Bubbly");
    EXPECT_EQ(styleName(Style::Pipes), "Pipes");
    EXPECT_EQ(specialName(Special::FinalGate), "Final Gate");
    EXPECT_EQ(specialName(Special::MotherBrain), "Mother Brain");
    EXPECT_EQ(specialName(Special::CurrentlyBroken), "Currently Broken");
}
