#pragma once
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Powerups.h"
#include "image/AreaId.h"
#include "spoiler/WorldMap.h"

namespace tessa {

// The live map's input. A connector (data/tracker.lua in fceux, the page's emulator loop) reads the
// game's memory every frame and writes one JSON object a line whenever something changed:
//
//   {"area":"Brinstar","x":3,"y":14,"gear":["Morph Ball"],"tanks":1,"missiles":5,
//    "taken":[{"x":3,"y":14,"item":"Morph Ball"},{"x":7,"y":9,"item":"Missile Door"}]}
//
// `area` is an area's name, `x` and `y` Samus's map cell (0 to 31), `gear` the powerups held by
// name, `tanks` and `missiles` counts, and `taken` every spot taken so far: the game's own history
// of items and red doors, plus each beam whose gear bit appeared while Samus stood in its cell (the
// game keeps no history of beams). `item` is a powerup's name or "Missile Door". Other keys are
// ignored, so a connector may add its own.
struct TakenSpot {
    int x = 0, y = 0;
    std::optional<Powerup> powerup; // absent: a missile door
    bool operator==(const TakenSpot&) const = default;
};

struct TrackerState {
    AreaId area = AreaId::Brinstar;
    int x = 0, y = 0;
    std::vector<Powerup> gear;
    int tanks = 0, missiles = 0;
    std::vector<TakenSpot> taken;
    bool operator==(const TrackerState&) const = default;
};

// One protocol line read; absent, with the reason in `error`, for a line that is not one.
std::optional<TrackerState> parseTrackerLine(std::string_view line, std::string& error);

// What the live map shows, from the world (when there is one) and every state seen so far.
struct MapView {
    std::vector<bool> roomsVisited;                            // by room index: any cell entered
    std::array<std::optional<AreaId>, 32 * 32> cellsVisited{}; // the area each entered cell was in
    std::optional<TrackerState> last;                          // Samus now
    std::vector<TakenSpot> taken;                              // one a cell, in the order first seen
    bool whole = false;                                        // "Show whole map (spoiler)"

    bool cellVisited(int x, int y) const {
        return cellsVisited[static_cast<std::size_t>(y * 32 + x)].has_value();
    }
    bool roomShown(int room) const {
        return whole || (static_cast<std::size_t>(room) < roomsVisited.size() &&
                         roomsVisited[static_cast<std::size_t>(room)]);
    }
    // A door is known once either of its rooms was visited.
    bool doorSeen(int room, int other) const { return roomShown(room) || roomShown(other); }
    // A spot is seen with its room; a spot outside any room, with its cell.
    bool spotSeen(const MapSpot& spot) const;
    bool spotTaken(int x, int y) const;
};

// Adds one state to the view: Samus's cell, its room revealed whole, the spots taken.
void seeState(MapView& view, const WorldMap* world, const TrackerState& state);
// The view after the states in order. Without a world, only the cells entered are known.
MapView trackMap(const WorldMap* world, std::span<const TrackerState> states, bool whole = false);

} // namespace tessa
