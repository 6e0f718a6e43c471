#pragma once
#include <string>
#include <vector>

#include "base/Errors.h"
#include "engine/World.h"
#include "image/GameRooms.h"

namespace tessa {

// A world that passes the door solver but that a player cannot finish on the game's own rooms.
class CannotBeFinished : public BadSeed {
  public:
    using BadSeed::BadSeed;
};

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

// Fails with CannotBeFinished ("Bad seed! Cannot be finished: ...") when the verdict has a fault.
void checkFinishableByRooms(const World& world, const GameRooms& rooms);

// "Norfair (2,15)": a room by its area and first cell.
std::string roomPlace(const Room& room);

} // namespace tessa
