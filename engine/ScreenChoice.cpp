#include "engine/ScreenChoice.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace tessa {

namespace {

Side scrollSide(Scroll s) {
    return s == Scroll::Horizontal ? Side::Horizontal : Side::Vertical;
}

bool blockedSideAllows(const Room& room, const ReqList& reqs, Dir side) {
    if (reqs.empty()) return true;
    const Room* prev = room.logicalPrev;
    if (!prev) return false;
    switch (side) {
    case Dir::Top:
        if (prev->y > room.y) return false;
        break;
    case Dir::Bottom:
        if (prev->y < room.y) return false;
        break;
    case Dir::Left:
        if (prev->x > room.x) return false;
        break;
    case Dir::Right:
        if (prev->x < room.x) return false;
        break;
    }
    return reqCheck(room.powerupsInLogic, reqs);
}

} // namespace

namespace {

// The one opening a screen must have on a side of cell i: the scroll of the linked room next to it,
// a wall at the closed ends of a horizontal room, or nothing.
Side requiredSide(const Room& room, int i, Dir side) {
    int cx = room.x, cy = room.y;
    if (room.scroll == Scroll::Horizontal)
        cx += i;
    else
        cy += i;
    cx += side == Dir::Left ? -1 : 1;
    if (const Room* neighbour = room.world->getRoom(cx, cy, 1, 1, &room.linkedRooms))
        return scrollSide(neighbour->scroll);
    if (room.scroll == Scroll::Horizontal) {
        if (i == 0 && side == Dir::Left) return Side::Wall;
        if (i == room.length - 1 && side == Dir::Right) return Side::Wall;
    }
    return Side::None;
}

// Screens of each area grouped by the first three filters (scroll, right and left doors), in catalogue order:
// a cell then looks only at screens that can still pass.
struct Prefiltered {
    static constexpr int sides = 6;
    std::vector<const ScreenDef*> lists[2][sides][sides];
};

const Prefiltered& prefiltered(const AreaDef& def) {
    static const std::vector<std::pair<const AreaDef*, Prefiltered>> all = [] {
        std::vector<std::pair<const AreaDef*, Prefiltered>> out;
        for (const AreaDef& area : areaDefs()) {
            Prefiltered p;
            for (const ScreenDef& sd : area.screens)
                for (int vertical = 0; vertical < 2; ++vertical)
                    if (vertical ? sd.vertical : sd.horizontal)
                        p.lists[vertical][static_cast<int>(sd.left)][static_cast<int>(sd.right)].push_back(
                            &sd);
            out.emplace_back(&area, std::move(p));
        }
        return out;
    }();
    for (const auto& [area, p] : all)
        if (area == &def) return p;
    throw std::logic_error("Area definition outside the catalogue");
}

// What one cell of a room asks of its screen.
struct CellNeeds {
    const Room& room;
    int i;
    bool vertical, isElevatorStart, holdsPowerup;
    const Spot* spot;
    bool powerupCell;
    std::optional<int> prevScreen;
};

// The shape: a shaft's ends and middle, the room's special, and the screen before it.
bool shapeFits(const ScreenDef& sd, const CellNeeds& cell) {
    const Room& room = cell.room;
    if (cell.vertical) {
        if (cell.i == 0) {
            if (sd.top != Side::Wall) return false;
        } else if (sd.top != Side::None && !(cell.i == 1 && sd.top == Side::Wall && !cell.isElevatorStart &&
                                             room.area->id != AreaId::Tourian)) {
            return false;
        }
        if (cell.i == room.length - 1) {
            if (sd.bottom != Side::Wall) return false;
        } else if (sd.bottom != Side::None && !(cell.i == room.length - 2 && sd.bottom == Side::Wall)) {
            return false;
        }
        if (sd.elevatorStart && !cell.isElevatorStart) return false;
    }
    if (sd.special ? room.special != sd.special : room.special.has_value()) return false;
    return !(cell.prevScreen && std::find(sd.neverFollow.begin(), sd.neverFollow.end(), *cell.prevScreen) !=
                                    sd.neverFollow.end());
}

// The logic: what the screen blocks must have been placed before the room, and its powerup (or
// lack of one) must suit the cell's spot.
bool logicAllows(const ScreenDef& sd, const CellNeeds& cell) {
    const Room& room = cell.room;
    if (!sd.reachWith.empty()) return false; // the walk never knows what reaches a screen
    if (!sd.powerupBlocked.empty() && !reqCheck(room.powerupsInLogic, sd.powerupBlocked)) return false;
    if (!blockedSideAllows(room, sd.topBlocked, Dir::Top)) return false;
    if (!blockedSideAllows(room, sd.bottomBlocked, Dir::Bottom)) return false;
    if (!blockedSideAllows(room, sd.leftBlocked, Dir::Left)) return false;
    if (!blockedSideAllows(room, sd.rightBlocked, Dir::Right)) return false;
    if (sd.neverWithPowerup && cell.holdsPowerup) return false;
    if (cell.spot && !cell.spot->matchScreenDef(sd)) return false;
    if (sd.powerup) {
        if (cell.powerupCell) {
            if (!sd.powerup->blocked.empty() && !reqCheck(room.powerupsInLogic, sd.powerup->blocked))
                return false;
        } else if (sd.powerup->spawnRequired) {
            return false;
        }
    }
    return true;
}

// The candidates for one cell, in catalogue order, and those in the room's style. A screen with a
// rarity draws as it is met, after its shape fits and before its logic is asked.
struct Pools {
    // Only the first screenCount / styledCount entries are ever read: no need to clear the rest.
    std::array<std::uint8_t, 256> screens, styled;
    std::size_t screenCount = 0, styledCount = 0;
};

Pools candidates(const Prefiltered& pre, const CellNeeds& cell, Side needLeft, Side needRight) {
    Pools pools;
    const Room& room = cell.room;
    // Scroll and both door tests are settled by the list this cell looks at.
    for (const ScreenDef* candidate :
         pre.lists[cell.vertical][static_cast<int>(needLeft)][static_cast<int>(needRight)]) {
        const ScreenDef& sd = *candidate;
        if (!shapeFits(sd, cell)) continue;
        if (sd.rarity && room.world->random.randomInt(1, 10) < *sd.rarity) continue;
        if (!logicAllows(sd, cell)) continue;
        pools.screens[pools.screenCount++] = sd.number;
        if (!(!sd.styles.empty() && room.style &&
              std::find(sd.styles.begin(), sd.styles.end(), *room.style) == sd.styles.end()))
            pools.styled[pools.styledCount++] = sd.number;
    }
    return pools;
}

// A screen in the room's style when there is one, else any candidate, else the area's default.
int pick(const Pools& pools, Random& random, int defaultScreen) {
    if (pools.styledCount)
        return pools.styled[random.randomBelow(static_cast<std::uint32_t>(pools.styledCount))];
    if (pools.screenCount)
        return pools.screens[random.randomBelow(static_cast<std::uint32_t>(pools.screenCount))];
    return defaultScreen;
}

} // namespace

void chooseScreens(Room& room) {
    const AreaDef& def = *room.area->areaDef;
    World& world = *room.world;
    const Prefiltered& pre = prefiltered(def);
    CellNeeds cell{room,
                   0,
                   room.scroll == Scroll::Vertical,
                   room.isShaft() && room.elevatorStart,
                   room.hasSpot(SpotCategory::Powerup),
                   nullptr,
                   false,
                   std::nullopt};

    for (int i = 0; i < room.length; ++i) {
        const Cell at = room.getPos(i);
        Spot* spot = world.getSpot(at.x, at.y);
        cell.i = i;
        cell.spot = spot;
        cell.powerupCell = spot && spot->kind == SpotKind::Powerup;
        const Side needRight = requiredSide(room, i, Dir::Right);
        const Side needLeft = requiredSide(room, i, Dir::Left);
        const int chosen = pick(candidates(pre, cell, needLeft, needRight), world.random, def.defaultScreen);

        const ScreenDef& sd = *def.screen(chosen);
        if (spot) spot->setScreenDef(sd);
        if (sd.missileDoor) MissileDoorSpot::make(room, i);
        if (!room.style && !sd.styles.empty()) room.style = sd.styles.front();
        room.writeScreen(i, chosen);
        cell.prevScreen = chosen;
    }
}

} // namespace tessa
