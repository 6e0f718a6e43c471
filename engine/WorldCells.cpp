/*
 * Flattens a world into per-cell arrays in dependent steps: owners come from the rooms, screens
 * from the map and then the spots' overrides, and catalogue entries and doors from the owner's
 * area and the final screen. Door items are applied last, so they replace the doors that the
 * screen itself gives.
 */
#include "engine/WorldCells.h"

#include "image/ItemBytes.h"

namespace tessa {

WorldCells::WorldCells(const World& world) {
    // A later room wins a cell that two claim, as it does on the map.
    for (const auto& r : world.rooms)
        for (int i = 0; i < r->length; ++i) {
            const int x = r->x + i * r->strideX, y = r->y + i * r->strideY;
            if (inGrid(x, y)) room[static_cast<std::size_t>(y * World::size + x)] = r.get();
        }
    for (std::size_t c = 0; c < static_cast<std::size_t>(count); ++c)
        screen[c] = world.screens[c];
    for (const auto& spot : world.spots)
        if (spot->screenOverride && inGrid(spot->x, spot->y))
            screen[static_cast<std::size_t>(spot->offset)] = *spot->screenOverride;
    // A screen number is looked up in the owning room's area, so a cell without a room keeps no
    // entry and no doors.
    for (std::size_t c = 0; c < static_cast<std::size_t>(count); ++c) {
        if (!room[c]) continue;
        const AreaDef& area = *room[c]->area->areaDef;
        def[c] = area.screen(screen[c]);
        if (def[c]) doors[c] = {screenDoor(area, *def[c], Dir::Left), screenDoor(area, *def[c], Dir::Right)};
    }
    for (const auto& spot : world.spots) {
        // The owner test also rejects spots off the grid, whose offset must not index the arrays
        // below.
        if (!spot->items || !owner(spot->x, spot->y)) continue;
        for (const Item& item : *spot->items) {
            if (item.itemType != ItemType::Door) continue;
            if (auto byte = item.itemSubtype ? itemSubtypeByte(*item.itemSubtype) : std::nullopt) {
                const EntryDoor door = doorFromEntryByte(*byte);
                doors[static_cast<std::size_t>(spot->offset)][door.side == Dir::Left ? 0 : 1] = door.kind;
            }
        }
    }
}

} // namespace tessa
