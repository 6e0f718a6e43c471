// The walk from Brinstar's start through every room, placing powerups as it goes. A room may only
// show a screen that blocks a passage once the powerups needed for it were placed earlier on the
// walk; that order is what keeps every game winnable.
#include "engine/Walk.h"

#include <algorithm>

namespace tessa {

PowerupPools::PowerupPools(Random& random) {
    powerupPool = {Powerup::Bombs,      Powerup::MorphBall, Powerup::HighJumpBoots, Powerup::LongBeam,
                   Powerup::IceBeam,    Powerup::WaveBeam,  Powerup::VariaSuit,     Powerup::ScrewAttack,
                   Powerup::EnergyTank, Powerup::Missiles,  Powerup::Missiles};
    extraPowerupPool.assign(1, Powerup::IceBeam);
    extraPowerupPool.insert(extraPowerupPool.end(), 19, Powerup::Missiles);
    extraPowerupPool.insert(extraPowerupPool.end(), 6, Powerup::EnergyTank);
    random.shuffle(powerupPool);
    random.shuffle(extraPowerupPool);
}

std::optional<Powerup> PowerupPools::pop(Random& random, int mapCom) {
    // The draw is made only while the main pool still has names.
    lastFromMainPool = false;
    if (powerupPool.empty() || random.randomUnit() < mapCom * 0.12) {
        if (extraPowerupPool.empty()) return std::nullopt;
        Powerup p = extraPowerupPool.back();
        extraPowerupPool.pop_back();
        return p;
    }
    Powerup p = powerupPool.front();
    if (!(powerupsInLogicSet & bit(p))) {
        powerupsInLogic.push_back(p);
        powerupsInLogicSet |= bit(p);
    }
    powerupPool.erase(powerupPool.begin());
    lastFromMainPool = true;
    return p;
}

namespace {

// What one step of the walk needs beside the room it stands on.
struct WalkState {
    World& world;
    PowerupPools& pools;
    int mapCom;
    int spawnItemCounter;
};

int counterStep(WalkState& walk) {
    const int first = walk.world.random.randomInt(1, 4); // drawn before the second, always
    const int second = walk.world.random.randomInt(1, 3);
    return first + second * walk.mapCom;
}

void placeInRoom(WalkState& walk, Room& room) {
    PowerupPools& pools = walk.pools;
    Random& random = walk.world.random;
    int& spawnItemCounter = walk.spawnItemCounter;
    if (room.scroll != Scroll::Horizontal || (pools.powerupPool.empty() && pools.extraPowerupPool.empty()))
        return;
    spawnItemCounter -= room.length;
    if (!(spawnItemCounter <= 0 && room.hasItemSpace(6) && room.length > 2 &&
          !room.hasSpot(SpotCategory::Start)))
        return;

    Room* powerupRoom = &room;
    std::optional<int> screen;
    if (room.area->areaDef->chozoStatue && !room.getAdjacent(0, Dir::Left) &&
        (pools.powerupsInLogicSet & bit(Powerup::Missiles))) {
        if (Tunnel* chozo = room.addTunnel(-2)) {
            powerupRoom = chozo;
            chozo->special = Special::Chozo;
            screen = 1;
        }
    }
    if (!powerupRoom->special) {
        if (random.randomUnit() > 0.1) {
            if (powerupRoom->isDeadEnd(-1))
                screen = 1;
            else if (powerupRoom->isDeadEnd(1))
                screen = powerupRoom->length - 2;
        }
    }
    std::optional<Powerup> powerup = pools.pop(random, walk.mapCom);
    PowerupSpot& first = PowerupSpot::make(*powerupRoom, powerup, screen);
    first.inLogic = pools.lastFromMainPool;
    spawnItemCounter += counterStep(walk);

    if (powerupRoom->length > 4 && spawnItemCounter < powerupRoom->length && powerupRoom->hasItemSpace(6)) {
        const double middle = powerupRoom->x + powerupRoom->length * 0.5;
        int low, high;
        if (first.x < middle) {
            low = first.x + 2;
            high = powerupRoom->x + powerupRoom->length - 2;
        } else {
            low = powerupRoom->x + 1;
            high = first.x - 2;
        }
        std::optional<int> column;
        if (high > low)
            column = random.randomInt(low, high);
        else if (high == low)
            column = low;
        if (column) {
            std::optional<Powerup> second = pools.pop(random, walk.mapCom);
            PowerupSpot::make(*powerupRoom, second, *column - powerupRoom->x).inLogic =
                pools.lastFromMainPool;
            spawnItemCounter += counterStep(walk);
        }
    }
}

} // namespace

void placePowerups(World& world, PowerupPools& pools, StartingSpot& startingSpot, int mapCom) {
    Random& random = world.random;
    const std::vector<std::unique_ptr<Room>>& rooms = world.rooms;
    std::vector<Room*> roomQueue;
    std::vector<Room*> possibleLinks;
    Room* current = startingSpot.room;
    WalkState walk{world, pools, mapCom, mapCom + random.randomInt(1, 3)};

    // Membership of the walked list and of the queue is kept on the rooms themselves; the queue
    // may hold a room more than once when two rooms are linked twice, as a plain list would.
    std::vector<int> queuedCount(rooms.size() + 64, 0);
    auto queued = [&](const Room* r) {
        if (static_cast<std::size_t>(r->index) >= queuedCount.size()) queuedCount.resize(r->index + 64, 0);
        return queuedCount[static_cast<std::size_t>(r->index)];
    };
    auto adjustQueued = [&](const Room* r, int delta) {
        queued(r);
        queuedCount[static_cast<std::size_t>(r->index)] += delta;
    };

    while (current) {
        current->walked = true;
        current->powerupsInLogic = pools.powerupsInLogicSet;
        placeInRoom(walk, *current);

        possibleLinks.clear();
        for (Room* linked : current->linkedRooms)
            if (!linked->walked && queued(linked) == 0) possibleLinks.push_back(linked);
        if (current->elevatorLink && !current->elevatorLink->walked)
            possibleLinks.push_back(current->elevatorLink);
        for (Room* r : possibleLinks)
            if (!r->logicalPrev) r->logicalPrev = current;

        if (!possibleLinks.empty()) {
            random.shuffle(possibleLinks);
            current = possibleLinks.back();
            possibleLinks.pop_back();
            for (Room* r : possibleLinks) {
                roomQueue.push_back(r);
                adjustQueued(r, 1);
            }
        } else if (!roomQueue.empty()) {
            random.shuffle(roomQueue);
            current = roomQueue.back();
            roomQueue.pop_back();
            adjustQueued(current, -1);
        } else {
            current = nullptr;
        }
    }
}

} // namespace tessa
