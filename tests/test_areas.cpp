#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/Areas.h"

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

TEST(Areas, TrickyRowsOfBrinstar) {
    const ScreenDef& s2 = screenOf("Brinstar", 2);
    EXPECT_EQ(s2.bottomBlocked, ReqList{Ice | HJB});
    EXPECT_TRUE(reqCheck(everyPowerup, s2.bottomBlocked));

    const ScreenDef& s24 = screenOf("Brinstar", 24);
    EXPECT_TRUE(s24.vertical && !s24.horizontal);
    EXPECT_EQ(s24.left, Side::Horizontal);
    EXPECT_EQ(s24.right, Side::Horizontal);
    EXPECT_EQ(s24.top, Side::Wall);
    EXPECT_EQ(s24.bottom, Side::None);
    EXPECT_EQ(s24.styles, (std::vector<Style>{Style::Brinstart, Style::Volcanic}));
    EXPECT_EQ(s24.bottomBlocked, ReqList{MB | Bo});
    EXPECT_FALSE(s24.powerup);

    const ScreenDef& s25 = screenOf("Brinstar", 25);
    ASSERT_TRUE(s25.powerup);
    EXPECT_EQ(s25.powerup->x, 2);
    EXPECT_EQ(s25.powerup->y, 1);
    EXPECT_EQ(s25.powerup->blocked, ReqList{Ice});
    EXPECT_FALSE(s25.powerup->spawnRequired);
    EXPECT_EQ(s25.powerupBlocked, ReqList{MB});

    const ScreenDef& s34 = screenOf("Brinstar", 34);
    EXPECT_EQ(s34.neverFollow, std::vector<int>{34});
    EXPECT_FALSE(reqCheck(everyPowerup, s34.leftBlocked));
    EXPECT_EQ(s34.rightBlocked, ReqList{MB | Bo});

    const ScreenDef& s35 = screenOf("Brinstar", 35);
    EXPECT_EQ(s35.neverFollow, std::vector<int>{33});
    EXPECT_EQ(s35.powerupBlocked, (ReqList{MB, Ice, HJB}));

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

TEST(Areas, TrickyRowsOfKraid) {
    const ScreenDef& s4 = screenOf("Kraid", 4);
    EXPECT_TRUE(s4.missileDoor);
    EXPECT_EQ(s4.reachWith, ReqList{Ice});

    const ScreenDef& s5 = screenOf("Kraid", 5);
    EXPECT_EQ(s5.neverFollow, (std::vector<int>{5, 8, 10}));
    EXPECT_FALSE(reqCheck(everyPowerup, s5.bottomBlocked));
    EXPECT_EQ(s5.bottomBlocked, ReqList{Ice | unmatchableHighJump});

    const ScreenDef& s27 = screenOf("Kraid", 27);
    EXPECT_TRUE(s27.vertical);
    EXPECT_EQ(s27.top, Side::Wall);
    EXPECT_EQ(s27.bottom, Side::Wall);
    EXPECT_TRUE(s27.styles.empty());
    EXPECT_TRUE(s27.missileDoor);

    const ScreenDef& s29 = screenOf("Kraid", 29);
    EXPECT_EQ(s29.left, Side::Wall);
    EXPECT_EQ(s29.right, Side::Vertical);
    EXPECT_EQ(s29.special, Special::Boss);

    EXPECT_EQ(screenOf("Kraid", 10).special, Special::CurrentlyBroken);
    EXPECT_TRUE(screenOf("Kraid", 2).elevatorStart);
    EXPECT_EQ(screenOf("Kraid", 14).rarity, 6);
}

TEST(Areas, TrickyRowsOfNorfair) {
    const ScreenDef& s12 = screenOf("Norfair", 12);
    EXPECT_EQ(s12.neverFollow, (std::vector<int>{2, 10, 173}));
    EXPECT_EQ(s12.rarity, 6);

    const ScreenDef& s13 = screenOf("Norfair", 13);
    EXPECT_EQ(s13.left, Side::Vertical);
    EXPECT_EQ(s13.right, Side::Vertical);
    EXPECT_EQ(s13.top, Side::Wall);
    EXPECT_EQ(s13.powerupBlocked, ReqList{MB | Bo});

    const ScreenDef& s38 = screenOf("Norfair", 38);
    EXPECT_EQ(s38.styles, (std::vector<Style>{Style::Rocky, Style::Techbase}));
    ASSERT_TRUE(s38.powerup);
    EXPECT_EQ(std::pair(s38.powerup->x, s38.powerup->y), std::pair(2, 4));
    EXPECT_EQ(s38.neverFollow, (std::vector<int>{6, 27, 29, 37}));
    EXPECT_EQ(s38.leftBlocked, ReqList{MB | Bo});
    EXPECT_TRUE(s38.forceDamage);

    // Only the "Ice Beam" alternative can pass.
    const ScreenDef& s44 = screenOf("Norfair", 44);
    EXPECT_FALSE(reqCheck(everyPowerup & ~Ice, s44.powerupBlocked));
    EXPECT_TRUE(reqCheck(Ice, s44.powerupBlocked));

    EXPECT_TRUE(screenOf("Norfair", 6).neverWithPowerup);
    EXPECT_TRUE(screenOf("Norfair", 27).neverWithPowerup);
    EXPECT_EQ(screenOf("Norfair", 7).styles, std::vector<Style>{Style::Bubbly});
    EXPECT_EQ(screenOf("Norfair", 5).special, Special::Elevator);
}

TEST(Areas, TrickyRowsOfRidleyAndTourian) {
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
