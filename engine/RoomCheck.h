#pragma once
#include <string>
#include <vector>

#include "engine/BadSeed.h"
#include "engine/World.h"
#include "image/GameRooms.h"

namespace tessa {

// The world judged room by room on the game's screens: inside a room the movement model decides
// which doors, elevators and powerups are reached with the items held; between rooms, doors open
// by the missiles taken and elevators run both ways. Rounds of taking what is reached go on until
// a round takes nothing new.
struct RoomVerdict {
    // Empty when the world can be finished; else the first target left out of reach, as
    // "the Screw Attack at Norfair (4,15) cannot be reached".
    std::string fault;
    // For each powerup spot taken, the room it was reached in.
    std::vector<std::pair<const Spot*, const Room*>> reachedFrom;

    const Room* roomOf(const Spot& spot) const;
};

// Reads the finished world: every screen chosen and the spots' overrides known. Draws nothing.
RoomVerdict judgeRooms(const World& world, const GameRooms& rooms);

// Fails with BadSeed (SeedFault::RoomsUnfinishable: "Bad seed! Cannot be finished: ...") when the
// verdict has a fault; else the verdict.
RoomVerdict checkFinishableByRooms(const World& world, const GameRooms& rooms);

// "Norfair (2,15)": a room by its area and first cell.
std::string roomPlace(const Room& room);

} // namespace tessa
