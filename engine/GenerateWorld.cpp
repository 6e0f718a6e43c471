#include "engine/GenerateWorld.h"

#include <string>

#include "base/Errors.h"
#include "engine/BadSeed.h"
#include "engine/FinishSpots.h"
#include "engine/ItemTables.h"
#include "engine/Layout.h"
#include "engine/RoomCheck.h"
#include "engine/ScreenChoice.h"
#include "engine/Solver.h"
#include "image/AddressMarker.h"
#include "image/NorfairRoom0Mend.h"

namespace tessa {

Playthrough generateWorld(World& world, PowerupPools& pools, Image& image, int mapComplexity,
                          const GameRooms* rooms) {
    Area& brinstar = generateLayout(world, mapComplexity);
    placePowerups(world, pools, *brinstar.startingSpot, mapComplexity);
    // Indexed: screen choice adds missile door spots, never rooms.
    for (std::size_t i = 0; i < world.rooms.size(); ++i)
        chooseScreens(*world.rooms[i]);
    // Every screen is chosen and nothing is written yet: a world the player cannot finish stops here.
    Playthrough walked{checkFinishable(world, pools), std::nullopt};
    finishSpots(world, image);
    AddressMarker(image, Address::WorldMap).write(world.screens);
    writeItemTables(world, image);

    if (!pools.powerupPool.empty()) {
        std::vector<std::string> left;
        for (const Powerup powerup : pools.powerupPool)
            left.emplace_back(powerupName(powerup));
        throw BadSeed(SeedFault::PowerupsLeft, std::move(left));
    }
    // Room data of the game itself, the same in every world; it draws nothing.
    mendNorfairRoom0(image);
    // Last, so that it only adds refusals to worlds that pass everything else; it draws nothing.
    if (rooms) walked.rooms = checkFinishableByRooms(world, *rooms);
    return walked;
}

} // namespace tessa
