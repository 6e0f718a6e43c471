#include "engine/FinishSpots.h"

#include "image/AddressMarker.h"

namespace tessa {

namespace {

std::string_view exitElevatorName(AreaId area) {
    switch (area) {
    case AreaId::Brinstar:
        return "Brinstar Exit";
    case AreaId::Norfair:
        return "Norfair Exit";
    case AreaId::Kraid:
        return "Kraid Exit";
    case AreaId::Tourian:
        return "Tourian Exit";
    case AreaId::Ridley:
        return "Ridley Exit";
    }
    return "Unknown Exit";
}

void finishStart(Spot& spot, Image& image) {
    AddressMarker start(image, areaAddressOf(spot.area->id, AreaPlace::Start));
    start.write(spot.x).write(spot.y);
    if (spot.screenDef && spot.screenDef->start) start.write(*spot.screenDef->start);
    if (spot.area->areaDef->elevatorStart) spot.addItem(ItemType::Elevator, exitElevatorName(spot.area->id));
}

void finishPowerup(Spot& spot) {
    // A spot left without a powerup (both pools ran dry) writes no entry: an entry without its
    // subtype byte would break the game's table.
    if (!spot.powerupType) return;
    std::pair<int, int> pos{8, 8};
    if (spot.screenDef && spot.screenDef->powerup)
        pos = {spot.screenDef->powerup->x, spot.screenDef->powerup->y};
    spot.addItem(ItemType::Powerup, powerupName(*spot.powerupType), std::nullopt, pos);
}

} // namespace

void finishSpots(World& world, Image& image) {
    // Indexed: nothing here adds spots, but the list is the world's own.
    for (std::size_t i = 0; i < world.spots.size(); ++i) {
        Spot& spot = *world.spots[i];
        if (spot.screenOverride) world.setScreen(spot.x, spot.y, *spot.screenOverride);
        switch (spot.kind) {
        case SpotKind::Starting:
            finishStart(spot, image);
            break;
        case SpotKind::Powerup:
            finishPowerup(spot);
            break;
        case SpotKind::Elevator:
            spot.addItem(ItemType::Elevator, spot.elevatorType);
            break;
        case SpotKind::Plain:
        case SpotKind::ElevatorShaft:
        case SpotKind::MissileDoor:
            break;
        }
    }
}

} // namespace tessa
