#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/Powerups.h"
#include "image/AreaId.h"

namespace tessa {

// Requirement list: alternatives, each a set of powerups that must all be in logic.
// An empty list is "absent" (the catalogue has no empty list and no empty alternative).
using ReqList = std::vector<PowerupSet>;

// True when some alternative has all its names in `met`.
inline bool reqSetCheck(PowerupSet met, PowerupSet alternative) {
    return (met & alternative) == alternative;
}
inline bool reqCheck(PowerupSet met, const ReqList& reqs) {
    for (PowerupSet alt : reqs)
        if (reqSetCheck(met, alt)) return true;
    return false;
}

// A screen's opening on one side; None when the key is absent.
enum class Side : std::uint8_t { None, Horizontal, Vertical, Wall, DoorA, Empty };

enum class Style : std::uint8_t {
    Brinstart,
    Techbase,
    Volcanic,
    Brick,
    Hive,
    Bubble,
    Ridges,
    Bubbly,
    Fuzzy,
    Rocky,
    Blocks,
    Pipes,
};
std::string_view styleName(Style s);

enum class Special : std::uint8_t { Chozo, Elevator, FinalGate, Boss, MotherBrain, CurrentlyBroken };
std::string_view specialName(Special s);

struct PowerupRecord {
    int x = 8, y = 8; // "Pos"
    ReqList blocked;  // "Blocked" (empty: absent)
    bool spawnRequired = false;
};

struct ScreenDef {
    std::uint8_t number = 0;
    bool horizontal = false;
    bool vertical = false;
    Side left = Side::None, right = Side::None, top = Side::None, bottom = Side::None;
    std::vector<Style> styles;
    std::optional<Special> special;
    std::optional<PowerupRecord> powerup;
    std::optional<int> start;
    bool elevatorStart = false;
    bool missileDoor = false;
    std::vector<int> neverFollow;
    std::optional<int> rarity;
    ReqList reachWith; // never chosen when present (see Row::reachWith in Areas.cpp)
    ReqList powerupBlocked, topBlocked, bottomBlocked, leftBlocked, rightBlocked;
    bool neverWithPowerup = false;
    bool forceDamage = false;
};

struct AreaDef {
    AreaId id;
    std::string_view name;
    int defaultScreen = 0;
    bool doubleDoors = false;
    int itemSpace = 0;
    bool chozoStatue = false;
    bool elevatorStart = false;
    std::vector<ScreenDef> screens; // ascending screen number

    // Position + 1 in `screens` of each screen number, 0 when the area has no such screen.
    // Filled by indexScreens(); areaDefs() does so for the catalogue.
    std::array<std::uint8_t, 256> screenIndex{};

    // The definition of a screen number of this area, or null. O(1) through `screenIndex`.
    const ScreenDef* screen(int number) const;
    // Builds `screenIndex`; throws std::logic_error when the numbers do not strictly ascend.
    void indexScreens();
};

// The catalogue: Brinstar, Kraid, Norfair, Ridley, Tourian (the order of AreaId).
const std::vector<AreaDef>& areaDefs();
const AreaDef& getAreaDef(AreaId id);

} // namespace tessa
