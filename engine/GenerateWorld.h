#pragma once
#include "engine/Walk.h"
#include "engine/World.h"
#include "image/Image.h"

namespace tessa {

// The whole generation of a world and its writing into the image: layout, the walk that places
// the powerups, screen choice room by room, the spots, the world map and the item tables. Fails
// with BadSeed when the seed's world cannot be completed.
void generateWorld(World& world, PowerupPools& pools, Image& image, int mapComplexity);

} // namespace tessa
