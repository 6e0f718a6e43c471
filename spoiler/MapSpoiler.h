#pragma once
#include <string>
#include <string_view>

#include "engine/World.h"
#include "spoiler/Tracker.h"
#include "spoiler/WorldMap.h"

namespace tessa {

// How a map is drawn. Without a view it is the spoiler map, the whole world; with one it is the live
// map: only what the view shows, then the cells entered outside any room, the spots taken crossed
// out, and Samus's cell (an element with the id "samus").
struct MapDrawing {
    std::string_view powerupStyle;
    const MapView* view = nullptr;
    // Where the pictures are, as the map names them: relative to the map's own folder by default.
    std::string pictureFolder = "data/spoilermap/";
    // Name the pictures by SVG 1.1's "xlink:href", for renderers that know no plain "href" (Qt 6.4).
    bool xlinkHref = false;
};

// A world map drawn as SVG; without a world (a game made elsewhere) only a view's cells and marks.
std::string drawMap(const WorldMap* world, const MapDrawing& drawing);

// The spoiler map: the generated world drawn as SVG in grid units, scaled to 20 pixels a screen.
// `powerupStyle` is the "Spoiler Map" choice: "Everything" draws each powerup's picture,
// "Powerup Placeholders" a circle in its place, any other choice only the rooms.
std::string drawMapSpoiler(const World& world, std::string_view powerupStyle);

// The colour an area's rooms and doors are drawn in.
std::string_view areaColor(AreaId area);

} // namespace tessa
