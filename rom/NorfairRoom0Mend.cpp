#include "rom/NorfairRoom0Mend.h"

namespace tessa {

namespace {
// After the colour byte, three bytes an object (position, structure, palette); the third and
// fourth objects are the left and right doorway columns.
constexpr int leftDoorwayStructure = 1 + 2 * 3 + 1;
constexpr int rightDoorwayStructure = 1 + 3 * 3 + 1;
constexpr int keepsScroll = 0x04; // structure of tile $A1 columns
constexpr int turnsScroll = 0x03; // structure of tile $A0 columns
} // namespace

bool mendNorfairRoom0(Bytes& rom, bool headered) {
    AddressMarker room(rom, headered, "Norfair Room 0");
    if (room.read(leftDoorwayStructure) != keepsScroll || room.read(rightDoorwayStructure) != keepsScroll)
        return false;
    AddressMarker(rom, headered, "Norfair Room 0", leftDoorwayStructure).write(turnsScroll);
    AddressMarker(rom, headered, "Norfair Room 0", rightDoorwayStructure).write(turnsScroll);
    return true;
}

} // namespace tessa
