/*
 * Turns a line of JSON into a TrackerState and folds such states into the MapView that decides
 * what a live map shows. Parsing is all or nothing: the helpers throw, and parseTrackerLine
 * catches, so a caller gets a full state or a reason. seeState does the accumulating, and trackMap
 * applies it in order to a fresh view.
 */
#include "spoiler/Tracker.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace tessa {

namespace {

using Json = nlohmann::json;

constexpr std::string_view missileDoor = "Missile Door";

std::optional<AreaId> areaNamed(std::string_view name) {
    for (AreaId area : allAreas)
        if (areaName(area) == name) return area;
    return std::nullopt;
}

std::optional<Powerup> powerupNamed(std::string_view name) {
    for (int i = 0; i < powerupCount; ++i)
        if (powerupNames[i] == name) return static_cast<Powerup>(i);
    return std::nullopt;
}

// Carries a reason from the helpers to parseTrackerLine. It is not a standard exception, so it
// needs its own catch there.
struct Malformed {
    std::string reason;
};

// A missing key throws the library's own exception from at(); only a wrong type is reported here.
const Json& list(const Json& object, const char* key) {
    const Json& value = object.at(key);
    if (!value.is_array()) throw Malformed{std::string(key) + " is not a list"};
    return value;
}

// Accepts 0 to high inclusive. A number written as 3.0 is refused, because the library stores it
// as floating point.
int count(const Json& object, const char* key, int high) {
    const Json& value = object.at(key);
    if (!value.is_number_integer()) throw Malformed{std::string(key) + " is not a whole number"};
    // The range is checked before narrowing to int, so 4294967299 is refused rather than shrinking
    // to 3.
    const auto number = value.get<long long>();
    if (number < 0 || number > high)
        throw Malformed{std::string(key) + " " + std::to_string(number) + " is out of range"};
    return static_cast<int>(number);
}

Powerup powerup(const Json& value) {
    if (!value.is_string()) throw Malformed{"a powerup is not a name"};
    const auto found = powerupNamed(value.get_ref<const std::string&>());
    if (!found) throw Malformed{"no powerup is named \"" + value.get<std::string>() + "\""};
    return *found;
}

} // namespace

std::optional<TrackerState> parseTrackerLine(std::string_view line, std::string& error) {
    try {
        const Json json = Json::parse(line);
        if (!json.is_object()) throw Malformed{"not a JSON object"};
        TrackerState state;
        const Json& area = json.at("area");
        // A value that is no string and an unknown name both end up absent and share one message,
        // which prints the value as JSON.
        const auto areaId = area.is_string() ? areaNamed(area.get_ref<const std::string&>()) : std::nullopt;
        if (!areaId) throw Malformed{"no area is named " + area.dump()};
        state.area = *areaId;
        state.x = count(json, "x", 31);
        state.y = count(json, "y", 31);
        for (const Json& name : list(json, "gear"))
            state.gear.push_back(powerup(name));
        state.tanks = count(json, "tanks", 255);
        state.missiles = count(json, "missiles", 255);
        for (const Json& spot : list(json, "taken")) {
            TakenSpot& taken = state.taken.emplace_back();
            taken.x = count(spot, "x", 31);
            taken.y = count(spot, "y", 31);
            // Only the exact door name leaves the powerup absent; any other string must be a
            // powerup's name, or the whole line fails.
            const Json& item = spot.at("item");
            if (!item.is_string() || item.get_ref<const std::string&>() != missileDoor)
                taken.powerup = powerup(item);
        }
        return state;
    } catch (const Malformed& malformed) {
        error = malformed.reason;
    } catch (const Json::exception& exception) {
        // The library's messages name the key that is missing or of the wrong type.
        error = exception.what();
    }
    return std::nullopt;
}

bool MapView::spotSeen(const MapSpot& spot) const {
    if (whole) return true;
    if (spot.room) return roomShown(*spot.room);
    return cellVisited(spot.x, spot.y);
}

bool MapView::spotTaken(int x, int y) const {
    return std::any_of(taken.begin(), taken.end(), [&](const TakenSpot& t) { return t.x == x && t.y == y; });
}

void seeState(MapView& view, const WorldMap* world, const TrackerState& state) {
    // Covers a view that was not sized for this world yet. Flags already set below the new size
    // are kept.
    if (world && view.roomsVisited.size() != world->rooms.size())
        view.roomsVisited.resize(world->rooms.size());
    // Needs x and y within 0 to 31, as parseTrackerLine ensures. A cell entered again takes the
    // area of the newest state.
    view.cellsVisited[static_cast<std::size_t>(state.y * 32 + state.x)] = state.area;
    if (world)
        for (std::size_t i = 0; i < world->rooms.size(); ++i) {
            const MapRoom& room = world->rooms[i];
            if (state.x >= room.x && state.x < room.x + room.width && state.y >= room.y &&
                state.y < room.y + room.height)
                view.roomsVisited[i] = true;
        }
    // Each state repeats the spots taken earlier, so only new cells are added and the first entry
    // for a cell stands.
    for (const TakenSpot& taken : state.taken)
        if (!view.spotTaken(taken.x, taken.y)) view.taken.push_back(taken);
    view.last = state;
}

MapView trackMap(const WorldMap* world, std::span<const TrackerState> states, bool whole) {
    MapView view;
    view.whole = whole;
    if (world) view.roomsVisited.assign(world->rooms.size(), false);
    for (const TrackerState& state : states)
        seeState(view, world, state);
    return view;
}

} // namespace tessa
