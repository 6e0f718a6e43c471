// Whether the world can be finished on the game's own rooms. The generator only knows which sides
// of a screen are open; here the screens a room shows are joined tile by tile, so a ball tunnel that
// ends at a wall, or a ledge too high to climb, is seen for what it is.
#include "engine/RoomCheck.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "engine/RoomMovement.h"
#include "engine/WorldCells.h"

namespace tessa {

namespace {

// Where, in a cell, a door is entered and reached, and where a drop lands; in tiles of the cell.
constexpr int leftDoorColumn = 0;
constexpr int rightDoorColumn = ScreenTiles::columns - movement::boxWidth;
constexpr int doorEntryRow = 12;
constexpr int doorFirstTopRow = 10;
constexpr int doorBottomLimit = 16; // a box's top row may be this less its height, at most
constexpr int dropColumn = 15;
constexpr int dropLastRow = 26;
constexpr int dropFallbackRow = 12;
constexpr int elevatorFirstColumn = 15, elevatorLastColumn = 16;
constexpr int defaultStart = 176; // the catalogue's "Start" when a screen has none

struct Entry {
    int x, y;
    bool operator<(const Entry& o) const { return std::tie(x, y) < std::tie(o.x, o.y); }
};

struct Door {
    int cell; // index in the room
    Dir side; // Left or Right
    const Room* other;
    int otherCell; // the neighbour cell's index in the other room
    std::optional<DoorKind> kind;
};

struct PowerupTarget {
    const Spot* spot;
    int cell;                    // index in the room
    int blockX, blockY;          // the powerup's position in blocks
    PowerupSet needs = 0;        // the record's first "Blocked" list
    bool anywhereInCell = false; // blocked by Ice Beam: reached from anywhere in the cell
};

// What a room reaches from one entry with one set of movement items.
struct Reached {
    std::vector<bool> doors;
    bool elevator = false;
    std::vector<bool> powerups;
};

class RoomModel {
  public:
    RoomModel(const Room& room, const WorldCells& cells, const GameRooms& rooms) : room_(room) {
        for (int i = 0; i < room.length; ++i) {
            const Cell c = room.getPos(i);
            const ScreenTiles* tiles = nullptr;
            if (cells.owner(c.x, c.y) == &room) {
                tiles = rooms.screen(room.area->id,
                                     cells.screen[static_cast<std::size_t>(c.y * World::size + c.x)]);
                if (!tiles) known_ = false;
            }
            screens_.push_back(tiles);
        }
    }

    bool known() const { return known_; }
    const Room& room() const { return room_; }
    int left(int cell) const { return room_.isTunnel() ? cell * ScreenTiles::columns : 0; }
    int top(int cell) const { return room_.isTunnel() ? 0 : cell * ScreenTiles::rows; }

    Entry doorEntry(int cell, Dir side) const {
        return {left(cell) + (side == Dir::Left ? leftDoorColumn : rightDoorColumn),
                top(cell) + doorEntryRow};
    }

    // The first row from `firstRow` down where a standing box at column 15 is all in the air (the
    // strict fit: breakable tiles are not air).
    Entry drop(int cell, int firstRow) {
        const int x = left(cell) + dropColumn;
        for (int row = firstRow; row <= dropLastRow; ++row)
            if (fits().at(x, top(cell) + row) & RoomFits::standing) return {x, top(cell) + row};
        return {x, top(cell) + dropFallbackRow};
    }

    // Adds an entry to the room's reach with these items, starting afresh when the items changed.
    // False when the entry brings nothing new.
    bool enter(const Entry& entry, MovementItems items) {
        if (!search_ || search_->items() != items) search_ = std::make_unique<RoomReach>(fits(), items);
        return search_->addEntry(entry.x, entry.y);
    }

    // What the reach so far touches.
    Reached reached() const {
        const RoomReach& reach = *search_;
        Reached out;
        for (const Door& door : doors) {
            const int column = left(door.cell) + (door.side == Dir::Left ? leftDoorColumn : rightDoorColumn);
            out.doors.push_back(
                reach.atColumn(column, top(door.cell) + doorFirstTopRow, top(door.cell) + doorBottomLimit));
        }
        if (!elevatorPartners.empty())
            out.elevator = reach.overlaps(left(0) + elevatorFirstColumn, top(0), left(0) + elevatorLastColumn,
                                          top(0) + ScreenTiles::rows - 1);
        for (const PowerupTarget& p : powerups) {
            const int x = left(p.cell), y = top(p.cell);
            out.powerups.push_back(
                p.anywhereInCell
                    ? reach.overlaps(x, y, x + ScreenTiles::columns - 1, y + ScreenTiles::rows - 1)
                    : reach.overlaps(x + 2 * p.blockX, y + 2 * p.blockY, x + 2 * p.blockX + 1,
                                     y + 2 * p.blockY + 1));
        }
        return out;
    }

    std::vector<Door> doors;
    std::vector<const Room*> elevatorPartners;
    std::vector<PowerupTarget> powerups;

  private:
    // Worked out when the room is first entered: most worlds leave some rooms unvisited.
    const RoomFits& fits() {
        if (!fits_) fits_ = std::make_unique<RoomFits>(RoomTiles::ofScreens(screens_, room_.isTunnel()));
        return *fits_;
    }

    const Room& room_;
    bool known_ = true;
    std::vector<const ScreenTiles*> screens_;
    std::unique_ptr<RoomFits> fits_;
    std::unique_ptr<RoomReach> search_;
};

bool opens(const std::optional<DoorKind>& door, int missiles) {
    if (!door || *door == DoorKind::Blue) return true;
    return missiles >= (*door == DoorKind::Red ? 1 : 2);
}

std::string place(std::string_view area, int x, int y) {
    return std::string(area) + " (" + std::to_string(x) + "," + std::to_string(y) + ")";
}

int indexIn(const Room& room, int x, int y) {
    for (int i = 0; i < room.length; ++i)
        if (room.getPos(i) == Cell{x, y}) return i;
    return -1;
}

class Judge {
  public:
    Judge(const World& world, const GameRooms& rooms) : world_(world), cells_(world) {
        for (const auto& room : world.rooms) {
            models_.push_back(std::make_unique<RoomModel>(*room, cells_, rooms));
            index_[room.get()] = models_.back().get();
        }
        for (const auto& m : models_)
            addPorts(*m);
        for (const auto& spot : world.spots) {
            if (spot->kind != SpotKind::Powerup || !spot->powerupType) continue;
            const Room* owner = cells_.owner(spot->x, spot->y);
            if (!owner) continue;
            RoomModel& model = *index_.at(owner);
            PowerupTarget target{spot.get(), indexIn(*owner, spot->x, spot->y), 8, 8};
            if (const ScreenDef* sd = cells_.def[static_cast<std::size_t>(spot->offset)]; sd && sd->powerup) {
                target.blockX = sd->powerup->x;
                target.blockY = sd->powerup->y;
                if (!sd->powerup->blocked.empty()) {
                    target.needs = sd->powerup->blocked.front();
                    target.anywhereInCell = (target.needs & bit(Powerup::IceBeam)) != 0;
                }
            }
            model.powerups.push_back(target);
            spotRoom_[spot.get()] = owner;
        }
    }

    bool known() const {
        return std::all_of(models_.begin(), models_.end(), [](const auto& m) { return m->known(); });
    }

    RoomVerdict judge() {
        RoomVerdict verdict;
        const StartingSpot* start = world_.area(AreaId::Brinstar).startingSpot;
        const Room* startRoom = start ? cells_.owner(start->x, start->y) : nullptr;
        if (!startRoom) return verdict;
        RoomModel& startModel = *index_.at(startRoom);
        const ScreenDef* startScreen = cells_.def[static_cast<std::size_t>(start->offset)];
        const int s = startScreen && startScreen->start ? *startScreen->start : defaultStart;
        const Entry startEntry =
            startModel.drop(indexIn(*startRoom, start->x, start->y), std::max(0, (s - 15) / 8));

        PowerupSet have = 0;
        int missiles = 0;
        std::map<const Spot*, const Room*> taken;
        for (;;) {
            const MovementItems items{(have & bit(Powerup::MorphBall)) != 0,
                                      (have & bit(Powerup::Bombs)) != 0,
                                      (have & bit(Powerup::HighJumpBoots)) != 0};
            std::vector<std::pair<const Spot*, const Room*>> takes;
            // A room's reach is that of every entry found so far with these items; it is looked at
            // again whenever it grew, and once a round in any case (doors open with missiles).
            std::map<const RoomModel*, bool> looked;
            std::vector<std::pair<RoomModel*, Entry>> queue{{&startModel, startEntry}};
            while (!queue.empty()) {
                auto [model, entry] = queue.back();
                queue.pop_back();
                const bool grew = model->enter(entry, items);
                if (!grew && looked[model]) continue;
                looked[model] = true;
                entered_[&model->room()] = true;
                const Reached reached = model->reached();
                for (std::size_t d = 0; d < model->doors.size(); ++d) {
                    const Door& door = model->doors[d];
                    if (!reached.doors[d] || !opens(door.kind, missiles)) continue;
                    RoomModel& other = *index_.at(door.other);
                    queue.push_back(
                        {&other,
                         other.doorEntry(door.otherCell, door.side == Dir::Left ? Dir::Right : Dir::Left)});
                }
                if (reached.elevator)
                    for (const Room* partner : model->elevatorPartners) {
                        RoomModel& other = *index_.at(partner);
                        queue.push_back({&other, other.drop(0, 0)});
                    }
                for (std::size_t p = 0; p < model->powerups.size(); ++p) {
                    const PowerupTarget& target = model->powerups[p];
                    if (!reached.powerups[p] || taken.count(target.spot) ||
                        (have & target.needs) != target.needs)
                        continue;
                    if (std::none_of(takes.begin(), takes.end(),
                                     [&](const auto& t) { return t.first == target.spot; }))
                        takes.push_back({target.spot, &model->room()});
                }
            }
            if (takes.empty()) break;
            for (const auto& [spot, room] : takes) {
                taken[spot] = room;
                have |= bit(*spot->powerupType);
                if (*spot->powerupType == Powerup::Missiles) ++missiles;
            }
        }

        for (const auto& spot : world_.spots)
            if (auto found = taken.find(spot.get()); found != taken.end())
                verdict.reachedFrom.push_back(*found);
        verdict.fault = firstMissing(taken);
        return verdict;
    }

  private:
    void addPorts(RoomModel& model) {
        const Room& room = model.room();
        for (int i = 0; i < room.length; ++i) {
            const Cell c = room.getPos(i);
            if (cells_.owner(c.x, c.y) != &room) continue;
            for (Dir side : {Dir::Left, Dir::Right}) {
                const int nx = c.x + (side == Dir::Left ? -1 : 1);
                const Room* other = cells_.owner(nx, c.y);
                if (!other || other == &room ||
                    std::find(room.linkedRooms.begin(), room.linkedRooms.end(), other) ==
                        room.linkedRooms.end())
                    continue;
                model.doors.push_back({i, side, other, indexIn(*other, nx, c.y),
                                       cells_.doors[static_cast<std::size_t>(c.y * World::size + c.x)]
                                                   [side == Dir::Left ? 0 : 1]});
            }
        }
        // An elevator joins the first cells of the two rooms, both ways.
        if (const Room* below = room.elevatorLink) {
            const Cell ride = room.getPos(0), top = below->getPos(0);
            if (cells_.owner(ride.x, ride.y) && cells_.owner(top.x, top.y)) {
                model.elevatorPartners.push_back(below);
                index_.at(below)->elevatorPartners.push_back(&room);
            }
        }
    }

    std::string firstMissing(const std::map<const Spot*, const Room*>& taken) {
        for (const auto& spot : world_.spots)
            if (spot->kind == SpotKind::Powerup && spot->powerupType && spot->inLogic &&
                spotRoom_.count(spot.get()) && !taken.count(spot.get()))
                return "the " + std::string(powerupName(*spot->powerupType)) + " at " +
                       place(spotRoom_.at(spot.get())->area->name, spot->x, spot->y) + " cannot be reached";
        for (AreaId area : {AreaId::Kraid, AreaId::Ridley})
            for (const auto& room : world_.rooms)
                if (room->special == Special::Boss && room->area->id == area) {
                    if (!entered_[room.get()])
                        return std::string(areaName(area)) + "'s room at " + roomPlace(*room) +
                               " cannot be reached";
                    break;
                }
        if (const ElevatorSpot* elevator = world_.area(AreaId::Brinstar).elevator("Tourian Entrance"))
            if (const Room* room = cells_.owner(elevator->x, elevator->y); room && !entered_[room])
                return "the elevator to Tourian at " + place(room->area->name, elevator->x, elevator->y) +
                       " cannot be reached";
        return {};
    }

    const World& world_;
    WorldCells cells_;
    std::vector<std::unique_ptr<RoomModel>> models_;
    std::map<const Room*, RoomModel*> index_;
    std::map<const Spot*, const Room*> spotRoom_;
    std::map<const Room*, bool> entered_;
};

} // namespace

const Room* RoomVerdict::roomOf(const Spot& spot) const {
    for (const auto& [s, room] : reachedFrom)
        if (s == &spot) return room;
    return nullptr;
}

std::string roomPlace(const Room& room) {
    const Cell first = room.getPos(0);
    return place(room.area->name, first.x, first.y);
}

RoomVerdict judgeRooms(const World& world, const GameRooms& rooms) {
    Judge judge(world, rooms);
    if (!judge.known()) return {}; // a screen the image does not have: nothing to judge by
    return judge.judge();
}

RoomVerdict checkFinishableByRooms(const World& world, const GameRooms& rooms) {
    RoomVerdict verdict = judgeRooms(world, rooms);
    if (!verdict.fault.empty()) throw BadSeed(SeedFault::RoomsUnfinishable, {verdict.fault});
    return verdict;
}

} // namespace tessa
