#pragma once
#include <optional>
#include <vector>

#include "base/Random.h"
#include "engine/Powerups.h"
#include "engine/World.h"

namespace tessa {

// The powerups a run hands out: the main pool of every powerup once (and two missiles), taken from
// the front, and the extra pool of filler, taken from the back. Both are shuffled when made.
class PowerupPools {
  public:
    explicit PowerupPools(Random& random);

    // The next powerup to place, or nothing when both pools are empty. A draw decides between the
    // pools while the main one still has names; a main powerup counts as in logic from then on.
    std::optional<Powerup> pop(Random& random, int mapComplexity);

    std::vector<Powerup> powerupPool;      // taken from the front
    std::vector<Powerup> extraPowerupPool; // taken from the back
    std::vector<Powerup> powerupsInLogic;  // in the order they were placed
    PowerupSet powerupsInLogicSet = 0;
    bool lastFromMainPool = false; // whether the last powerup popped came from the main pool
};

// The walk from the starting spot's room through every linked room, placing powerups as it goes.
// Each room records the powerups in logic when the walk reaches it, and the room it was reached
// from: screen choice lets a room block a passage only with what was placed before it.
void placePowerups(World& world, PowerupPools& pools, StartingSpot& start, int mapComplexity);

} // namespace tessa
