#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    std::string openedBy; // the door or requirement first passed on the way; empty in the first sphere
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

// Fails with BadSeed (SeedFault::Unreachable) when the game cannot be finished.
void checkFinishable(const World& world, const PowerupPools& pools);

// The spheres as text, one line per thing reached, then the fault's line when there is one.
std::string playthroughText(const Solution& solution);
// The spheres alone.
std::string spheresText(const Solution& solution);
// The line a playthrough ends with when the game cannot be finished.
std::string cannotBeFinishedLine(const Solution& solution);

// Generates the game's world in memory and walks it; writes nothing. A world that cannot be
// finished still gives its spheres and its fault; any other failure passes out.
Solution playthrough(World& world, PowerupPools& pools, Image& image, int mapComplexity);

} // namespace tessa
