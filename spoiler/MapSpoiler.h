#pragma once
#include <string>
#include <string_view>

#include "engine/World.h"

namespace tessa {

// The spoiler map: the generated world drawn as SVG in grid units, scaled to 20 pixels a screen.
// `powerupStyle` is the "Spoiler Map" choice: "Everything" draws each powerup's picture,
// "Powerup Placeholders" a circle in its place, any other choice only the rooms.
std::string drawMapSpoiler(const World& world, std::string_view powerupStyle);

// The colour an area's rooms and doors are drawn in.
std::string_view areaColor(AreaId area);

} // namespace tessa
