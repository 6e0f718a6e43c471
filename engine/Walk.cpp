// The walk from Brinstar's start through every room, placing powerups as it goes. A room may only
// show a screen that blocks a passage once the powerups needed for it were placed earlier on the
// walk; that order is what keeps every game winnable.
#include <algorithm>

#include "engine/Game.h"

namespace tessa {

std::optional<Powerup> Game::popPowerup() {
    // The draw is made only while the main pool still has names.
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
    return p;
}

namespace {

int counterStep(Game& game) {
    const int first = game.random.randomInt(1, 4); // drawn before the second, always
    const int second = game.random.randomInt(1, 3);
    return first + second * game.mapCom;
}

void placePowerups(Game& game, Room& room, int& spawnItemCounter) {
    if (room.scroll != Scroll::Horizontal || (game.powerupPool.empty() && game.extraPowerupPool.empty())) return;
    spawnItemCounter -= room.length;
    if (!(spawnItemCounter <= 0 && room.hasItemSpace(6) && room.length > 2 && !room.hasSpot(SpotCategory::Start)))
        return;

    Room* powerupRoom = &room;
    std::optional<int> screen;
    if (room.area->areaDef->chozoStatue && !room.getAdjacent(0, Dir::Left) &&
        (game.powerupsInLogicSet & bit(Powerup::Missiles))) {
        if (Tunnel* chozo = room.addTunnel(-2)) {
            powerupRoom = chozo;
            chozo->special = Special::Chozo;
            screen = 1;
        }
    }
    if (!powerupRoom->special) {
        if (game.random.randomUnit() > 0.1) {
            if (powerupRoom->isDeadEnd(-1)) screen = 1;
            else if (powerupRoom->isDeadEnd(1)) screen = powerupRoom->length - 2;
        }
    }
    std::optional<Powerup> powerup = game.popPowerup();
    PowerupSpot& first = PowerupSpot::make(*powerupRoom, powerup, screen);
    spawnItemCounter += counterStep(game);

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
        if (high > low) column = game.random.randomInt(low, high);
        else if (high == low) column = low;
        if (column) {
            std::optional<Powerup> second = game.popPowerup();
            PowerupSpot::make(*powerupRoom, second, *column - powerupRoom->x);
            spawnItemCounter += counterStep(game);
        }
    }
}

} // namespace

void Game::buildLogic(StartingSpot& startingSpot) {
    std::vector<Room*> roomQueue;
    std::vector<Room*> possibleLinks;
    Room* current = startingSpot.room;
    int spawnItemCounter = mapCom + random.randomInt(1, 3);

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
        current->powerupsInLogic = powerupsInLogicSet;
        current->blocksInLogic = blocksInLogic;
        placePowerups(*this, *current, spawnItemCounter);

        possibleLinks.clear();
        for (Room* linked : current->linkedRooms)
            if (!linked->walked && queued(linked) == 0) possibleLinks.push_back(linked);
        if (current->elevatorLink && !current->elevatorLink->walked) possibleLinks.push_back(current->elevatorLink);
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
            if (current->logicalPrev && current->logicalPrev->blocksInLogic)
                blocksInLogic = current->logicalPrev->blocksInLogic;
        } else {
            current = nullptr;
        }
    }
}

} // namespace tessa
