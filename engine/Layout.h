#pragma once
#include <string_view>
#include <vector>

#include "engine/World.h"

namespace tessa {

// The layout of the five areas on the 32 x 32 grid: shafts, the tunnels that join and branch off
// them, the elevators between areas, the boss rooms and Tourian's fixed plan. Every draw here is in
// a fixed order: moving one changes every world after it. Returns Brinstar, where the walk starts.
Area& generateLayout(World& world, int mapComplexity);

// The steps of the layout, for a look at one of them on a hand-built world.
std::vector<Shaft*> getShuffledShafts(Area& area);
// The shaft nearest to a column (the earlier on a tie), if one lies within 20 columns.
Shaft* getNearestShaft(const Area& area, int column);
Shaft* generateShaft(Shaft& from, int shortest = 2, int smallestAccepted = 1);
Shaft* generateShaft(Area& area, int shortest = 2, int smallestAccepted = 1);
void generateShafts(Area& area, int count, int shortest = 2, int smallestAccepted = 1);
Tunnel* generateBranch(Shaft& from);
Tunnel* generateBranch(Area& area);
void generateBranches(Area& area, int count);
void branchElevator(Shaft& shaft, std::string_view elevator, int row);
void branchTourianElevator(Shaft& shaft, int row);
Tunnel* generateKraid(Area& area, bool secondAttempt = false);
Tunnel* generateRidley(Area& area);
// Shortens each shaft to just past its lowest linked room (three screens at least).
void truncateShafts(Area& area);

} // namespace tessa
