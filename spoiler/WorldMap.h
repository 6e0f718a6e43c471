#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/Powerups.h"
#include "image/AreaId.h"

namespace tessa {

class World;

// A room of the map as plain data: where it lies, which of its ends the map trims (a default
// screen is only filler), whether it is a boss room, and the rooms it has doors to (indices).
struct MapRoom {
    AreaId area;
    int x = 0, y = 0, width = 1, height = 1;
    bool horizontal = false;
    bool trimFirst = false, trimLast = false;
    bool boss = false;
    std::vector<int> links;
    bool operator==(const MapRoom&) const = default;
};

// A spot the map draws: the start, a powerup or an elevator, with the room it lies in.
struct MapSpot {
    enum class Kind { Start, Powerup, Elevator };
    Kind kind;
    AreaId area;
    int x = 0, y = 0;
    std::optional<int> room;
    std::optional<Powerup> powerup; // powerup spots; absent when none was left for it
    bool finishGame = false;        // elevator spots: the one that ends the game
    bool inLogic = false;           // powerup spots: the walk counted on this powerup
    bool operator==(const MapSpot&) const = default;
};

// The generated world as the maps need it, in creation order, without the engine's objects: what a
// run hands back for the live map, and what the page keeps as JSON between runs.
struct WorldMap {
    std::vector<MapRoom> rooms;
    std::vector<MapSpot> spots;
    bool operator==(const WorldMap&) const = default;
};

WorldMap worldMapOf(const World& world);

// The JSON text of a world map, and back. Reading fails with std::invalid_argument on a text that
// is no world map (an unknown area or powerup, a link to no room, a cell off the grid).
std::string worldMapJson(const WorldMap& map);
WorldMap worldMapFromJson(const std::string& text);

} // namespace tessa
