#pragma once
#include "engine/Solver.h"
#include "engine/Walk.h"
#include "engine/World.h"
#include "image/GameRooms.h"
#include "image/Image.h"

namespace tessa {

// The whole generation of a world and its writing into the image: layout, the walk that places
// the powerups, screen choice room by room, the spots, the world map and the item tables. Fails
// with BadSeed when the seed's world cannot be completed. Given the game's own screens, a world that
// passes every other check is also judged room by room, and refused when it cannot be finished.
// Returns those checks' walk of the finished world, which the playthrough and the spoiler read.
Playthrough generateWorld(World& world, PowerupPools& pools, Image& image, int mapComplexity,
                          const GameRooms* rooms = nullptr);

} // namespace tessa
