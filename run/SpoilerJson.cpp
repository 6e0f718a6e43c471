/*
 * Turns a finished run into one JSON text by building its parts separately and joining them at the
 * end. The start and the powerups come from the run's map, doors and elevators from its world, and
 * the spheres from the recorded walk. Values that do not apply are written as null or an empty
 * array, so entries of one kind keep the same keys.
 */
#include "run/SpoilerJson.h"

#include <nlohmann/json.hpp>

#include "engine/RoomCheck.h"
#include "run/FinishedRun.h"
#include "settings/Options.h"

namespace tessa {

namespace {

using Json = nlohmann::ordered_json;

Json place(AreaId area, int x, int y) {
    return Json{{"area", areaName(area)}, {"x", x}, {"y", y}};
}

// Lists the cells row by row: a room at x 3, y 5, two wide and one high, gives [[3,5],[4,5]].
Json roomCells(const MapRoom& room) {
    Json cells = Json::array();
    for (int y = room.y; y < room.y + room.height; ++y)
        for (int x = room.x; x < room.x + room.width; ++x)
            cells.push_back(Json::array({x, y}));
    return cells;
}

// The elevator at the other end: the one of the same name in another area.
const Spot* otherEnd(const World& world, const Spot& elevator) {
    // The first match in the order of the spots wins. An elevator without a partner gives null,
    // which the caller writes as a null "leadsTo".
    for (const auto& spot : world.spots)
        if (spot->kind == SpotKind::Elevator && spot.get() != &elevator &&
            spot->elevatorType == elevator.elevatorType && spot->area != elevator.area)
            return spot.get();
    return nullptr;
}

Json playthroughJson(const Playthrough& walked) {
    // Null when the walk was not judged room by room, which makes each fromRoom below null as
    // well.
    const RoomVerdict* verdict = walked.rooms ? &*walked.rooms : nullptr;
    Json spheres = Json::array();
    for (const std::vector<Reached>& sphere : walked.solution.spheres) {
        Json reached = Json::array();
        for (const Reached& r : sphere) {
            const Room* from = verdict && r.spot ? verdict->roomOf(*r.spot) : nullptr;
            reached.push_back(Json{{"area", r.area},
                                   {"x", r.cell.x},
                                   {"y", r.cell.y},
                                   {"what", r.what},
                                   {"openedBy", r.openedBy.empty() ? Json() : Json(r.openedBy)},
                                   {"fromRoom", from ? place(from->area->id, from->x, from->y) : Json()}});
        }
        spheres.push_back(std::move(reached));
    }
    return Json{{"finishable", walked.finishable()},
                {"roomsChecked", walked.rooms.has_value()},
                {"spheres", std::move(spheres)}};
}

} // namespace

std::string spoilerJson(const FinishedRun& run) {
    const World& world = run.run().world;
    const WorldMap& map = run.worldMap();

    Json options = Json::object();
    for (const ConfigBit& row : configBits)
        options[std::string(row.option)] = run.settings().getConfig(std::string(row.option));

    // A default Json is null, so start stays null if the map has no start spot. powerups must
    // begin as an array, or a map without any would write null instead of [].
    Json start, powerups = Json::array();
    for (const MapSpot& spot : map.spots) {
        if (spot.kind == MapSpot::Kind::Start) start = place(spot.area, spot.x, spot.y);
        if (spot.kind != MapSpot::Kind::Powerup) continue;
        Json out = place(spot.area, spot.x, spot.y);
        // spot.room is an index into map.rooms and is read only once it is known to be set.
        out["cells"] = spot.room ? roomCells(map.rooms[static_cast<std::size_t>(*spot.room)]) : Json::array();
        out["powerup"] = spot.powerup ? Json(powerupName(*spot.powerup)) : Json();
        out["inLogic"] = spot.inLogic;
        powerups.push_back(std::move(out));
    }

    Json missileDoors = Json::array(), elevators = Json::array();
    for (const auto& spot : world.spots) {
        if (spot->kind == SpotKind::MissileDoor)
            missileDoors.push_back(place(spot->area->id, spot->x, spot->y));
        if (spot->kind != SpotKind::Elevator) continue;
        const Spot* other = otherEnd(world, *spot);
        Json out = place(spot->area->id, spot->x, spot->y);
        out["elevator"] = spot->elevatorType;
        out["leadsTo"] = other ? place(other->area->id, other->x, other->y) : Json();
        out["endsGame"] = spot->elevatorType == "Finish Game";
        elevators.push_back(std::move(out));
    }

    // Json is the ordered kind, so keys come out in the order written here; moving a line changes
    // the bytes of the output.
    const Json spoiler{{"version", Settings::getVersion()},
                       {"seed", run.shownSeed()},
                       {"race", run.race()},
                       {"flags", run.settings().getFlagString()},
                       {"checkCode", run.checkCode()},
                       {"options", std::move(options)},
                       {"start", std::move(start)},
                       {"powerups", std::move(powerups)},
                       {"missileDoors", std::move(missileDoors)},
                       {"elevators", std::move(elevators)},
                       {"playthrough", playthroughJson(run.walked())}};
    return spoiler.dump(2) + "\n";
}

} // namespace tessa
