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

} // namespace

void chooseScreens(Room& room) {
    const AreaDef& def = *room.area->areaDef;
    const int length = room.length;
    const bool vertical = room.scroll == Scroll::Vertical;
    const bool isElevatorStart = room.isShaft() && room.elevatorStart;
    const bool holdsPowerup = room.hasSpot(SpotCategory::Powerup);
    World& world = *room.world;
    std::optional<int> prevScreen;
    std::array<std::uint8_t, 256> screenPool{}, styledPool{};
    const Prefiltered& pre = prefiltered(def);

    for (int i = 0; i < length; ++i) {
        const Cell cell = room.getPos(i);
        Spot* spot = world.getSpot(cell.x, cell.y);
        const bool powerupCell = spot && spot->kind == SpotKind::Powerup;
        const Side needRight = requiredSide(room, i, Dir::Right);
        const Side needLeft = requiredSide(room, i, Dir::Left);
        std::size_t screenCount = 0, styledCount = 0;

        // Scroll and both door tests are settled by the list this cell looks at.
        for (const ScreenDef* candidate :
             pre.lists[vertical][static_cast<int>(needLeft)][static_cast<int>(needRight)]) {
            const ScreenDef& sd = *candidate;
            if (vertical) {
                if (i == 0) {
                    if (sd.top != Side::Wall) continue;
                } else if (sd.top != Side::None && !(i == 1 && sd.top == Side::Wall && !isElevatorStart &&
                                                     room.area->id != AreaId::Tourian)) {
                    continue;
                }
                if (i == length - 1) {
                    if (sd.bottom != Side::Wall) continue;
                } else if (sd.bottom != Side::None && !(i == length - 2 && sd.bottom == Side::Wall)) {
                    continue;
                }
                if (sd.elevatorStart && !isElevatorStart) continue;
            }
            if (sd.special ? room.special != sd.special : room.special.has_value()) continue;
            if (prevScreen &&
                std::find(sd.neverFollow.begin(), sd.neverFollow.end(), *prevScreen) != sd.neverFollow.end())
                continue;
            if (sd.rarity && world.random.randomInt(1, 10) < *sd.rarity) continue;
            if (!sd.reachWith.empty()) continue; // the walk never knows what reaches a screen
            if (!sd.powerupBlocked.empty() && !reqCheck(room.powerupsInLogic, sd.powerupBlocked)) continue;
            if (!blockedSideAllows(room, sd.topBlocked, Dir::Top)) continue;
            if (!blockedSideAllows(room, sd.bottomBlocked, Dir::Bottom)) continue;
            if (!blockedSideAllows(room, sd.leftBlocked, Dir::Left)) continue;
            if (!blockedSideAllows(room, sd.rightBlocked, Dir::Right)) continue;
            if (sd.neverWithPowerup && holdsPowerup) continue;
            if (spot && !spot->matchScreenDef(sd)) continue;
            if (sd.powerup) {
                if (powerupCell) {
                    if (!sd.powerup->blocked.empty() && !reqCheck(room.powerupsInLogic, sd.powerup->blocked))
                        continue;
                } else if (sd.powerup->spawnRequired) {
                    continue;
                }
            }
            screenPool[screenCount++] = sd.number;
            if (!(!sd.styles.empty() && room.style &&
                  std::find(sd.styles.begin(), sd.styles.end(), *room.style) == sd.styles.end()))
                styledPool[styledCount++] = sd.number;
        }

        int chosen;
        if (styledCount)
            chosen = styledPool[world.random.randomBelow(static_cast<std::uint32_t>(styledCount))];
        else if (screenCount)
            chosen = screenPool[world.random.randomBelow(static_cast<std::uint32_t>(screenCount))];
        else
            chosen = def.defaultScreen;

        const ScreenDef& sd = *def.screen(chosen);
        if (spot) spot->setScreenDef(sd);
        if (sd.missileDoor) MissileDoorSpot::make(room, i);
        if (!room.style && !sd.styles.empty()) room.style = sd.styles.front();
        room.writeScreen(i, chosen);
        prevScreen = chosen;
    }
}

} // namespace tessa
