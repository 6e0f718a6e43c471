#pragma once
#include "engine/World.h"
#include "image/Image.h"

namespace tessa {

// After screen choice: what each spot leaves behind, in creation order. A spot with a fixed screen
// writes it to the world map; a starting spot writes its area's start to the image; powerup and
// elevator spots (and the starting spot of an area entered by elevator) get their item entries.
void finishSpots(World& world, Image& image);

} // namespace tessa
