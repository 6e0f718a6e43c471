#pragma once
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

// The finished world as a player walks it from Brinstar's start: spheres of what can be reached
// with nothing, then with that, and so on, and the first required thing left out of reach.
struct Solution {
    std::vector<std::vector<Reached>> spheres;
    // Empty when the game can be finished; else "Missiles cannot be reached: the red door of
    // Kraid (6,14) needs them".
    std::string fault;
    // Every room cell reached, as y * 32 + x.
    std::vector<bool> reachedCells;
};

// Reads the screens as they stand in the world map, with the spots' overrides, so it may run as
// soon as every room's screens are chosen. Draws nothing.
Solution solveWorld(const World& world, const PowerupPools& pools, SolverOptions options = {});

// Fails with BadSeed, "Bad seed! " and the fault when the game cannot be finished.
void checkFinishable(const World& world, const PowerupPools& pools);

// The spheres as text, one line per thing reached, and the fault when there is one. With the room
// check's verdict, each powerup names the room it is reached in, and the verdict's fault ends it.
std::string playthroughText(const Solution& solution, const RoomVerdict* rooms = nullptr);

// Generates the game's world in memory and returns its playthrough; writes nothing. A world that
// cannot be finished still gives its spheres, ending with the fault; any other failure passes out.
std::string playthrough(World& world, PowerupPools& pools, Image& image, int mapComplexity,
                        const GameRooms* rooms = nullptr);

} // namespace tessa
