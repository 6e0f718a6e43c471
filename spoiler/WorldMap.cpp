/*
 * Flattens the engine's World into plain rooms and spots, and carries that form to JSON text and
 * back. worldMapOf replaces pointers between objects with room indices, so the result does not
 * depend on the World staying alive. Those indices are positions in the rooms list, which makes
 * its order part of the data. The reader checks every link and room index against the room count,
 * because drawing uses links as subscripts without a check.
 */
#include "spoiler/WorldMap.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/World.h"

namespace tessa {

namespace {

using Json = nlohmann::ordered_json;

// The order must follow MapSpot::Kind: the writer indexes this table by the enum and the reader
// turns a position back into it.
constexpr const char* spotKindNames[] = {"Start", "Powerup", "Elevator"};

// An absent result tells worldMapOf to leave the spot out of the map.
std::optional<MapSpot::Kind> mapSpotKind(SpotCategory category) {
    switch (category) {
    case SpotCategory::Start:
        return MapSpot::Kind::Start;
    case SpotCategory::Powerup:
        return MapSpot::Kind::Powerup;
    case SpotCategory::Elevator:
        return MapSpot::Kind::Elevator;
    case SpotCategory::None:
        return std::nullopt;
    }
    return std::nullopt;
}

// Throws instead of returning nothing, so a single unknown name rejects the whole text.
AreaId areaNamed(const std::string& name) {
    for (AreaId area : allAreas)
        if (areaName(area) == name) return area;
    throw std::invalid_argument("no area is named \"" + name + "\"");
}

Powerup powerupNamed(const std::string& name) {
    for (int i = 0; i < powerupCount; ++i)
        if (powerupNames[i] == name) return static_cast<Powerup>(i);
    throw std::invalid_argument("no powerup is named \"" + name + "\"");
}

// Both bounds are inclusive, which is why positions pass World::size - 1 and extents pass 1 to
// World::size.
int gridValue(const Json& object, const char* key, int low, int high) {
    const int value = object.at(key).get<int>();
    if (value < low || value > high)
        throw std::invalid_argument(std::string(key) + " " + std::to_string(value) + " is off the map");
    return value;
}

} // namespace

WorldMap worldMapOf(const World& world) {
    WorldMap map;
    map.rooms.reserve(world.rooms.size());
    for (const auto& room : world.rooms) {
        const int defaultScreen = room->area->areaDef->defaultScreen;
        MapRoom& out = map.rooms.emplace_back();
        out.area = room->area->id;
        out.x = room->x;
        out.y = room->y;
        out.width = room->width;
        out.height = room->height;
        out.horizontal = room->scroll == Scroll::Horizontal;
        // An end is trimmed when its screen is the area's default one. In a room of length 1 both
        // tests look at the same screen, so the two flags agree.
        out.trimFirst = room->getScreen(0) == defaultScreen;
        out.trimLast = room->getScreen(room->length - 1) == defaultScreen;
        out.boss = room->special == Special::Boss;
        out.links.reserve(room->linkedRooms.size());
        // The engine's index is stored as it is, so it has to equal the room's place in map.rooms.
        // Skipping or reordering rooms in this loop would make links point at the wrong ones.
        for (const Room* other : room->linkedRooms)
            out.links.push_back(other->index);
    }
    for (const auto& spot : world.spots) {
        const auto kind = mapSpotKind(spot->spotCategory());
        // Spots of no drawable kind are dropped, so positions in map.spots need not match those in
        // world.spots.
        if (!kind) continue;
        MapSpot& out = map.spots.emplace_back();
        out.kind = *kind;
        out.area = spot->area->id;
        out.x = spot->x;
        out.y = spot->y;
        // A spot may lie outside any room; its room then stays absent and the live map goes by its
        // cell instead.
        if (spot->room) out.room = spot->room->index;
        out.powerup = spot->powerupType;
        out.finishGame = spot->elevatorType == "Finish Game";
        out.inLogic = spot->inLogic;
    }
    return map;
}

std::string worldMapJson(const WorldMap& map) {
    Json rooms = Json::array();
    for (const MapRoom& room : map.rooms)
        rooms.push_back({{"area", areaName(room.area)},
                         {"x", room.x},
                         {"y", room.y},
                         {"width", room.width},
                         {"height", room.height},
                         {"horizontal", room.horizontal},
                         {"trimFirst", room.trimFirst},
                         {"trimLast", room.trimLast},
                         {"boss", room.boss},
                         {"links", room.links}});
    Json spots = Json::array();
    for (const MapSpot& spot : map.spots) {
        Json out = {{"kind", spotKindNames[static_cast<int>(spot.kind)]},
                    {"area", areaName(spot.area)},
                    {"x", spot.x},
                    {"y", spot.y}};
        // Optional keys are written only when they hold something. The reader falls back to absent
        // or false, so the round trip still gives an equal map.
        if (spot.room) out["room"] = *spot.room;
        if (spot.powerup) out["powerup"] = powerupName(*spot.powerup);
        if (spot.finishGame) out["finishGame"] = true;
        if (spot.inLogic) out["inLogic"] = true;
        spots.push_back(std::move(out));
    }
    // The ordered JSON type keeps keys as inserted, so equal maps give identical text.
    return Json{{"rooms", rooms}, {"spots", spots}}.dump();
}

WorldMap worldMapFromJson(const std::string& text) {
    WorldMap map;
    try {
        const Json json = Json::parse(text);
        const Json& rooms = json.at("rooms");
        // Counted before the loop because a link may point forward: with three rooms, the first
        // may link to index 2 while map.rooms still holds one entry.
        const int roomCount = static_cast<int>(rooms.size());
        for (const Json& room : rooms) {
            MapRoom& out = map.rooms.emplace_back();
            out.area = areaNamed(room.at("area").get<std::string>());
            out.x = gridValue(room, "x", 0, World::size - 1);
            out.y = gridValue(room, "y", 0, World::size - 1);
            out.width = gridValue(room, "width", 1, World::size);
            out.height = gridValue(room, "height", 1, World::size);
            out.horizontal = room.at("horizontal").get<bool>();
            out.trimFirst = room.at("trimFirst").get<bool>();
            out.trimLast = room.at("trimLast").get<bool>();
            out.boss = room.at("boss").get<bool>();
            for (const Json& link : room.at("links")) {
                const int index = link.get<int>();
                if (index < 0 || index >= roomCount) throw std::invalid_argument("a door leads to no room");
                out.links.push_back(index);
            }
        }
        for (const Json& spot : json.at("spots")) {
            MapSpot& out = map.spots.emplace_back();
            const std::string kind = spot.at("kind").get<std::string>();
            // The search compares text, since one side is a std::string. The position found is the
            // enum's value, so "Elevator" at position 2 becomes Kind::Elevator.
            const auto* name = std::find(std::begin(spotKindNames), std::end(spotKindNames), kind);
            if (name == std::end(spotKindNames))
                throw std::invalid_argument("no spot kind is \"" + kind + "\"");
            out.kind = static_cast<MapSpot::Kind>(name - std::begin(spotKindNames));
            out.area = areaNamed(spot.at("area").get<std::string>());
            out.x = gridValue(spot, "x", 0, World::size - 1);
            out.y = gridValue(spot, "y", 0, World::size - 1);
            if (spot.contains("room")) {
                out.room = spot.at("room").get<int>();
                if (*out.room < 0 || *out.room >= roomCount)
                    throw std::invalid_argument("a spot lies in no room");
            }
            if (spot.contains("powerup")) out.powerup = powerupNamed(spot.at("powerup").get<std::string>());
            // The default stands in for a missing key only; a value of the wrong type still
            // throws.
            out.finishGame = spot.value("finishGame", false);
            out.inLogic = spot.value("inLogic", false);
        }
    } catch (const nlohmann::json::exception& error) {
        // Library errors are rewrapped so that callers handle one exception type. The
        // std::invalid_argument thrown by the checks above is not caught here and passes through
        // unchanged.
        throw std::invalid_argument(std::string("not a world map: ") + error.what());
    }
    return map;
}

} // namespace tessa
