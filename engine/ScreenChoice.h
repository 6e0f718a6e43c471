#pragma once
#include "engine/World.h"

namespace tessa {

// Chooses the screen of every cell of a room from its area's catalogue: the doors must match the
// linked rooms, and a screen that blocks a passage is only chosen once the walk has placed the
// powerups it needs. Writes the screens to the world map; a screen with a missile door adds its
// spot, and the first styled screen fixes the room's style.
void chooseScreens(Room& room);

} // namespace tessa
