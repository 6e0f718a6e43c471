#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/Areas.h"
#include "engine/World.h"

namespace tessa {

// What opens a door: any beam, missiles, or two missile pickups (one pickup gives 5, the door takes 10).
enum class DoorKind : std::uint8_t { Blue, Red, TenMissile };
std::string_view doorKindName(DoorKind kind); // "blue", "red", "ten-missile"

// The door a screen of an area has on its left or right side, as the game's room data places it;
// none where the screen has no doorway on that side. Top and bottom never have doors.
std::optional<DoorKind> screenDoor(const AreaDef& area, const ScreenDef& screen, Dir side);

// A door placed by an item entry (Tourian's): bit 4 of the entry's byte set means the left side,
// its low two bits give the kind, as in the room data.
struct EntryDoor {
    Dir side;
    DoorKind kind;
};
EntryDoor doorFromEntryByte(int byte);

// The listed red and ten-missile doors, one row per screen; every other doorway is blue.
struct DoorFact {
    AreaId area;
    int screen;
    std::optional<DoorKind> left, right; // absent: no doorway on that side
};
const std::vector<DoorFact>& doorFacts();

} // namespace tessa
