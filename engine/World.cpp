/*
 * Lays out the generated world on a 32 x 32 grid: it makes areas, rooms and spots, links rooms to
 * each other and answers what lies on a cell. The make functions of rooms and spots hand the new
 * object's ownership to World and enter plain pointers in the lists of its area and, for some
 * spots, its room. The same step raises the cover counts of the object's cells, from which
 * updateOccupied keeps one bit per cell for checkIfEmpty. Some spots also book bytes in their
 * area's item table, which hasItemSpace weighs.
 */
#include "engine/World.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "base/Errors.h"
#include "engine/BadSeed.h"

namespace tessa {

MapObject::MapObject(Area& area_, int x_, int y_) : area(&area_), world(area_.world) {
    setPosition(x_, y_);
}

// ---- Spots -------------------------------------------------------------------------------------

Spot::Spot(Area& area_, Cell cell, SpotKind kind_) : MapObject(area_, cell.x, cell.y), kind(kind_) {}

SpotCategory Spot::spotCategory() const {
    switch (kind) {
    case SpotKind::Starting:
        return SpotCategory::Start;
    case SpotKind::Powerup:
        return SpotCategory::Powerup;
    case SpotKind::Elevator:
        return SpotCategory::Elevator;
    default:
        return SpotCategory::None;
    }
}

// The reference is taken before the pointer is moved into the world's list, which owns the spot
// from then on. A spot outside the grid is still listed, but has no cell to count. Where spots
// share a cell, firstSpotAt keeps the earliest.
Spot& Spot::adopt(std::unique_ptr<Spot> owned) {
    Spot& spot = *owned;
    World& world = *spot.world;
    world.spots.push_back(std::move(owned));
    spot.area->spots.push_back(&spot);
    if (spot.x >= 0 && spot.x < 32 && spot.y >= 0 && spot.y < 32) {
        ++world.spotCover[spot.offset];
        world.updateOccupied(spot.offset);
        if (!world.firstSpotAt[spot.offset]) world.firstSpotAt[spot.offset] = &spot;
    }
    return spot;
}

Spot& Spot::make(Area& area, Cell cell) {
    return adopt(std::make_unique<Spot>(area, cell, SpotKind::Plain));
}

// With n the cell is counted from the room's first one: n = 2 in a shaft at (5, 3) gives (5, 5). n
// is not checked against the length. Shafts and tunnels of one or two screens take their first
// cell without a draw, so a change to these conditions shifts all later random numbers.
Cell Spot::findRoomPos(Room& room, std::optional<int> n) {
    if (n) return {room.x + room.strideX * *n, room.y + room.strideY * *n};
    if (room.scroll == Scroll::Horizontal && room.length > 2)
        return {room.x + room.world->random.randomInt(1, room.length - 2), room.y};
    return {room.x, room.y};
}

void Spot::addItem(ItemType type, std::optional<std::string_view> subtype, std::optional<int> slot,
                   std::optional<std::pair<int, int>> pos) {
    if (!items) items.emplace();
    items->push_back(Item{type, subtype, slot, pos});
}

// A row costs 3 bytes on top of its spots while no spot has a non-zero reservation there. Two
// powerup spots of 6 on a fresh row take 9 and then 6, 15 in all. The per-row count must go up
// after the test, or the first spot would never pay for its row.
void Spot::reserveItemSpace(int size) {
    itemSpace = size;
    area->usedSpace += size;
    if (y < 0 || y >= 32) return;
    if (area->reservingSpotsOnRow[y] == 0) area->usedSpace += 3; // the row's own bytes
    if (size != 0) ++area->reservingSpotsOnRow[y];
}

// The position comes first because it may draw. The downcast holds because the object was made as
// an S just here. Spots made this way are in room.spots, where hasSpot looks for them.
template <class S> S& Spot::makeInRoom(Room& room, std::optional<int> n, SpotKind kind) {
    const Cell cell = findRoomPos(room, n);
    auto& spot = static_cast<S&>(adopt(std::make_unique<S>(*room.area, cell, kind)));
    room.spots.push_back(&spot);
    spot.room = &room;
    return spot;
}

StartingSpot& StartingSpot::make(Room& room, std::optional<int> n) {
    auto& spot = makeInRoom<StartingSpot>(room, n, SpotKind::Starting);
    room.area->startingSpot = &spot;
    if (room.area->areaDef->elevatorStart) spot.reserveItemSpace(5);
    return spot;
}

// In an area with elevatorStart any screen will do; elsewhere the screen's definition must have a
// start entry.
bool StartingSpot::matchScreenDef(const ScreenDef& sd) const {
    return area->areaDef->elevatorStart || sd.start.has_value();
}

PowerupSpot& PowerupSpot::make(Room& room, std::optional<Powerup> powerup, std::optional<int> n) {
    auto& spot = makeInRoom<PowerupSpot>(room, n, SpotKind::Powerup);
    spot.powerupType = powerup;
    spot.reserveItemSpace(6);
    return spot;
}

// The elevator's name is kept as a view, here and in the area's list, so its text must outlive the
// world. A name made twice keeps its place in the list and points to the newer spot.
ElevatorSpot& ElevatorSpot::make(Room& room, std::string_view elevator, std::optional<int> n) {
    auto& spot = makeInRoom<ElevatorSpot>(room, n, SpotKind::Elevator);
    spot.elevatorType = elevator;
    spot.reserveItemSpace(5);
    auto& elevators = room.area->elevators;
    auto it =
        std::find_if(elevators.begin(), elevators.end(), [&](const auto& e) { return e.first == elevator; });
    if (it != elevators.end())
        it->second = &spot;
    else
        elevators.emplace_back(elevator, &spot);
    if (elevator == "Tourian Entrance") spot.screenOverride = 44;
    return spot;
}

ElevatorShaftSpot& ElevatorShaftSpot::make(Area& area, Cell cell) {
    auto& spot = static_cast<ElevatorShaftSpot&>(
        adopt(std::make_unique<ElevatorShaftSpot>(area, cell, SpotKind::ElevatorShaft)));
    spot.screenOverride = 1;
    return spot;
}

// Unlike the spots from makeInRoom, this one is not entered in the room's spots and its room
// pointer stays null; it is found through the area's missileDoorSpots. n always has a value, so no
// draw is made.
MissileDoorSpot& MissileDoorSpot::make(Room& room, int n) {
    Cell cell = findRoomPos(room, n);
    auto& spot = static_cast<MissileDoorSpot&>(
        adopt(std::make_unique<MissileDoorSpot>(*room.area, cell, SpotKind::MissileDoor)));
    spot.reserveItemSpace(5);
    room.area->missileDoorSpots.push_back(&spot);
    return spot;
}

// ---- Rooms -------------------------------------------------------------------------------------

Room::Room(Area& area_, int x_, int y_, int length_, bool shaft)
    : MapObject(area_, x_, y_), length(length_), width(shaft ? 1 : length_), height(shaft ? length_ : 1),
      strideX(shaft ? 0 : 1), strideY(shaft ? 1 : 0), scroll(shaft ? Scroll::Vertical : Scroll::Horizontal),
      shaft_(shaft) {}

namespace {
// The index is read before the push, so it equals the room's place in world.rooms. Covering the
// cells here lets a later checkIfEmpty see the room.
template <class R> R& adoptRoom(std::unique_ptr<R> owned) {
    R& room = *owned;
    World& world = *room.world;
    room.index = static_cast<int>(world.rooms.size());
    world.rooms.push_back(std::move(owned));
    world.coverRect(room.x, room.y, room.width, room.height, 1);
    return room;
}
} // namespace

Shaft& Shaft::make(Area& area, int x, int y, int length) {
    Shaft& shaft = adoptRoom(std::make_unique<Shaft>(area, x, y, length));
    area.shafts.push_back(&shaft);
    return shaft;
}

Tunnel& Tunnel::make(Area& area, int x, int y, int length) {
    Tunnel& tunnel = adoptRoom(std::make_unique<Tunnel>(area, x, y, length));
    area.tunnels.push_back(&tunnel);
    return tunnel;
}

// A negative index counts from the end: in a room of length 4, -1 gives screen 3, while -5 becomes
// -1 and throws. The error is a logic_error because a wrong index is a fault in the program, not a
// bad seed.
Cell Room::getPos(int i) const {
    if (i < 0) i += length;
    if (i < 0 || i >= length)
        throw std::logic_error("Attempted to retrieve screen " + std::to_string(i) +
                               " past the end of a room");
    return {x + i * strideX, y + i * strideY};
}

int Room::getScreen(int i) const {
    Cell c = getPos(i);
    return world->getScreen(c.x, c.y);
}

void Room::writeScreen(int i, int screen) {
    Cell c = getPos(i);
    world->setScreen(c.x, c.y, screen);
}

bool Room::hasSpot(SpotCategory category) const {
    return std::any_of(spots.begin(), spots.end(),
                       [&](const Spot* s) { return s->spotCategory() == category; });
}

bool Room::hasItemSpace(int size) const {
    return area->hasItemSpace(y, size);
}

// The link is entered on both sides, so either room can be walked to from the other. Duplicates
// are not filtered: linking a pair twice lists it twice.
void Room::linkRoom(Room& other) {
    linkedRooms.push_back(&other);
    other.linkedRooms.push_back(this);
}

// Steps i screens along the room and then one cell to the given side. i is not checked, and the
// result is null when no room, or none from the list, covers that cell.
Room* Room::getAdjacent(int i, Dir side, const std::vector<Room*>* list) const {
    int cx = x, cy = y;
    if (scroll == Scroll::Horizontal)
        cx += i;
    else
        cy += i;
    switch (side) {
    case Dir::Left:
        --cx;
        break;
    case Dir::Right:
        ++cx;
        break;
    case Dir::Top:
        --cy;
        break;
    case Dir::Bottom:
        ++cy;
        break;
    }
    return world->getRoom(cx, cy, 1, 1, list);
}

// The sign gives the side: for a room at x = 10, a length of -3 covers columns 7 to 9, while 3
// starts just past the room's right edge. Null means that the cells are taken or leave the grid,
// and then nothing has been made or linked.
Tunnel* Room::addTunnel(int signedLength, std::optional<int> row) {
    int r = row.value_or(y);
    int first = signedLength < 0 ? x + signedLength : x + width;
    int len = std::abs(signedLength);
    if (!world->checkIfEmpty(first, r, len, 1)) return nullptr;
    Tunnel& tunnel = Tunnel::make(*area, first, r, len);
    tunnel.linkRoom(*this);
    return &tunnel;
}

// Makes a one-screen tunnel for the elevator and a shaft spot in the cell below it. Neither cell
// is tested for being free, so the caller has to do that first. dx counts from this room's x, not
// from its right edge.
Tunnel& Room::connectElevator(std::string_view elevator, int dx, std::optional<int> row) {
    int r = row.value_or(y);
    Tunnel& room = Tunnel::make(*area, x + dx, r, 1);
    room.linkRoom(*this);
    ElevatorShaftSpot::make(*area, {x + dx, r + 1});
    room.special = Special::Elevator;
    ElevatorSpot::make(room, elevator);
    return room;
}

bool Room::checkYLink(int row) const {
    return std::any_of(linkedRooms.begin(), linkedRooms.end(), [&](const Room* r) { return r->y == row; });
}

// The old rectangle must be uncovered while height still has its old value, or the counts of
// dropped cells would never return to zero. The new cells are not checked for other rooms.
void Shaft::setLength(int newLength) {
    world->coverRect(x, y, width, height, -1);
    length = newLength;
    height = newLength;
    world->coverRect(x, y, width, height, 1);
}

bool Room::isDeadEnd(int side) const {
    for (const Room* r : linkedRooms) {
        if (side < 0 && r->x < x) return false;
        if (side > 0 && r->x > x) return false;
    }
    return true;
}

// ---- Areas -------------------------------------------------------------------------------------

Area::Area(World& world_, AreaId id_)
    : world(&world_), id(id_), name(areaName(id_)), areaDef(&getAreaDef(id_)),
      doubleDoors(areaDef->doubleDoors), itemSpace(areaDef->itemSpace) {}

Area& Area::make(World& world, AreaId id) {
    world.areas.push_back(std::make_unique<Area>(world, id));
    return *world.areas.back();
}

// Counts the row's 3 bytes as reserveItemSpace does, and also for a row off the grid. The
// comparison is strict: with 85 used of 94, a size of 6 on a fresh row makes 94 and is refused.
bool Area::hasItemSpace(int row, int size) const {
    if (row < 0 || row >= 32 || reservingSpotsOnRow[row] == 0) size += 3;
    return usedSpace + size < itemSpace;
}

ElevatorSpot* Area::elevator(std::string_view elevatorName) const {
    for (const auto& [n, spot] : elevators)
        if (n == elevatorName) return spot;
    return nullptr;
}

// ---- The world --------------------------------------------------------------------------------

void World::setScreen(int x, int y, int screen) {
    if (x < 0 || x > 31 || y < 0 || y > 31) throw BadSeed(SeedFault::OutsideMap);
    screens[static_cast<std::size_t>(y * 32 + x)] = static_cast<std::uint8_t>(screen);
}

int World::getScreen(int x, int y) const {
    // A cell outside the map reads the same as one not yet written, since the constructor fills
    // the screens with 0xFF.
    if (x < 0 || x > 31 || y < 0 || y > 31) return 0xFF;
    return screens[static_cast<std::size_t>(y * 32 + x)];
}

// Cell 70 is bit 6 of row 2. The bit clears when both counts are zero, so taking away one of two
// overlapping rooms leaves the cell occupied.
void World::updateOccupied(int cell) {
    const std::uint32_t bit = 1u << (cell % 32);
    if (roomCover[static_cast<std::size_t>(cell)] || spotCover[static_cast<std::size_t>(cell)])
        occupiedRows[static_cast<std::size_t>(cell / 32)] |= bit;
    else
        occupiedRows[static_cast<std::size_t>(cell / 32)] &= ~bit;
}

// Parts outside the grid are clipped. A delta of -1 must repeat the exact rectangle of an earlier
// 1, or the unsigned counts go wrong.
void World::coverRect(int x, int y, int w, int h, int delta) {
    for (int cy = std::max(y, 0); cy < std::min(y + h, 32); ++cy)
        for (int cx = std::max(x, 0); cx < std::min(x + w, 32); ++cx) {
            const int cell = cy * 32 + cx;
            auto& count = roomCover[static_cast<std::size_t>(cell)];
            count = static_cast<std::uint16_t>(count + delta);
            updateOccupied(cell);
        }
}

bool World::checkIfEmpty(int x, int y, int w, int h) const {
    // This test must come before the mask is built: it keeps x below 32 for any real width, so the
    // shift is defined. For x = 4 and w = 3 the mask is 7 shifted by 4, bits 4 to 6.
    if (x < 0 || x + w > 32 || y < 0 || y + h > 32) return false;
    if (w <= 0 || h <= 0) return true;
    // Columns x to x + w - 1 as a bit mask, tested against each row at once.
    const std::uint32_t columns = (w >= 32 ? ~0u : ((1u << w) - 1u)) << x;
    for (int cy = y; cy < y + h; ++cy)
        if (occupiedRows[static_cast<std::size_t>(cy)] & columns) return false;
    return true;
}

// Rectangles that merely touch do not overlap. Where several rooms match, the first in the list
// wins, or without a list the first one made.
Room* World::getRoom(int x, int y, int w, int h, const std::vector<Room*>* list) const {
    auto overlaps = [&](const Room& r) {
        return !(r.x >= x + w || r.x + r.width <= x || r.y >= y + h || r.y + r.height <= y);
    };
    if (list) {
        for (Room* r : *list)
            if (overlaps(*r)) return r;
        return nullptr;
    }
    for (const auto& r : rooms)
        if (overlaps(*r)) return r.get();
    return nullptr;
}

// Spots off the grid have no entry in firstSpotAt, so they are searched for in order. Both ways
// return the earliest spot made at the place.
Spot* World::getSpot(int x, int y) const {
    if (x >= 0 && x < 32 && y >= 0 && y < 32) return firstSpotAt[static_cast<std::size_t>(y * 32 + x)];
    for (const auto& s : spots)
        if (s->x == x && s->y == y) return s.get();
    return nullptr;
}

Area& World::area(AreaId id) const {
    for (const auto& a : areas)
        if (a->id == id) return *a;
    throw std::logic_error("No area named " + std::string(areaName(id)));
}

std::vector<AreaId> World::areaOrder() const {
    std::vector<AreaId> order;
    for (const auto& a : areas)
        order.push_back(a->id);
    return order;
}

} // namespace tessa
