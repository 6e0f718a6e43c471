#pragma once
#include <array>
#include <optional>

#include "engine/Doors.h"
#include "engine/World.h"

namespace tessa {

// What each cell of the 32 x 32 map shows in the finished world: the room that owns it, its
// screen (the spots' overrides included, whether or not they are written yet), that screen's
// catalogue entry and the kinds of its left and right doors (door entries of spots included).
// The door solver and the room check both read the world through it.
struct WorldCells {
    static constexpr int count = World::size * World::size;

    explicit WorldCells(const World& world);

    static bool inGrid(int x, int y) { return x >= 0 && x < World::size && y >= 0 && y < World::size; }
    const Room* owner(int x, int y) const {
        return inGrid(x, y) ? room[static_cast<std::size_t>(y * World::size + x)] : nullptr;
    }

    std::array<const Room*, count> room{};
    std::array<int, count> screen{};
    std::array<const ScreenDef*, count> def{};
    std::array<std::array<std::optional<DoorKind>, 2>, count> doors{}; // left, right
};

} // namespace tessa
