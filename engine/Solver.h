#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/RoomCheck.h"
#include "engine/Walk.h"
#include "engine/World.h"
#include "image/Image.h"

namespace tessa {

struct SolverOptions {
    // Doors that need missiles stay shut without them. Off, only the catalogue's requirement lists
    // and the powerups' own "Blocked" lists stand in the way, as the walk reads them.
    bool doorRule = true;
};

// One thing a player gets to: a powerup picked up, or a required place reached ("Kraid's boss
// room", "Ridley's boss room", "The elevator to Tourian").
struct Reached {
    std::string_view area;
    Cell cell;
    std::string what;
    const Spot* spot = nullptr; // the powerup's spot; null for a place
    std::string openedBy;       // the door or requirement first passed on the way; empty in the first sphere
};

// What stays out of reach and why: "Missiles", "the red door of Kraid (6,14) needs them".
struct Unreached {
    std::string what;
    std::string reason;
};

// The finished world as a player walks it from Brinstar's start: spheres of what can be reached
// with nothing, then with that, and so on, and the first required thing left out of reach.
struct Solution {
    std::vector<std::vector<Reached>> spheres;
    // The first required thing left out of reach; none when the game can be finished.
    std::optional<Unreached> fault;
    // Every room cell reached, as y * 32 + x.
    std::vector<bool> reachedCells;

    // "Missiles cannot be reached: the red door of Kraid (6,14) needs them"; empty when finishable.
    std::string faultText() const;
};

// Reads the screens as they stand in the world map, with the spots' overrides, so it may run as
// soon as every room's screens are chosen. Draws nothing.
Solution solveWorld(const World& world, const PowerupPools& pools, SolverOptions options = {});

// Fails with BadSeed (SeedFault::Unreachable) when the game cannot be finished; else the walk.
Solution checkFinishable(const World& world, const PowerupPools& pools);

// A generated world as a player walks it: the door solver's spheres and, given the game's own
// screens, the verdict of the room check.
struct Playthrough {
    Solution solution;
    std::optional<RoomVerdict> rooms;

    // What keeps the game from being finished, the door solver's first, without "Cannot be
    // finished: "; empty when it can be finished.
    std::string fault() const;
    bool finishable() const { return fault().empty(); }
    // One line per thing reached; with the rooms' verdict, each powerup names the room it is
    // reached from.
    std::string spheres() const;
    // "Cannot be finished: " and the fault.
    std::string faultLine() const;
    // The spheres, then the fault's line when there is one.
    std::string text() const;
};

// The text of a playthrough from its parts.
std::string playthroughText(const Solution& solution, const RoomVerdict* rooms = nullptr);

// Generates the game's world in memory and walks it; writes nothing. A world that cannot be
// finished still gives its spheres and its fault; any other failure passes out.
Playthrough playthrough(World& world, PowerupPools& pools, Image& image, int mapComplexity,
                        const GameRooms* rooms = nullptr);

} // namespace tessa
