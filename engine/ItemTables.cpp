/*
 * Encodes the placed items into the image as one table per area and a password list shared by the
 * areas. A first pass only counts password words; the second writes both, with pw running on
 * across areas while t restarts at each table. Rows are chained by pointers and the cells of a row
 * by byte distances, both patched in once the next entry's position is known.
 */
#include "engine/ItemTables.h"

#include <algorithm>

#include "base/Errors.h"
#include "engine/BadSeed.h"
#include "image/AddressMarker.h"
#include "image/ItemBytes.h"

namespace tessa {

void writeItemTables(const World& world, Image& image) {
    // Decide the list's length before writing any of it: past its room lies the game's own code.
    int words = 0;
    for (const auto& area : world.areas) {
        words += static_cast<int>(area->missileDoorSpots.size());
        for (const Spot* spot : area->spots)
            if (spot->items)
                for (const Item& item : *spot->items)
                    if (item.itemSubtype && passwordBits(*item.itemSubtype)) ++words;
    }
    if (words > passwordItemCapacity) throw BadSeed(SeedFault::PasswordListFull);

    AddressMarker pw(image, Address::PasswordItems);
    std::vector<Spot*> sorted;
    for (const auto& areaPtr : world.areas) {
        const Area& area = *areaPtr;
        const Address table = areaAddressOf(area.id, AreaPlace::ItemTable);
        // The code sits from bit 10 up, x in bits 5 to 9 and y below: x 3, y 7 gives 10240 + 96 +
        // 7 = 10343.
        for (const MissileDoorSpot* door : area.missileDoorSpots)
            pw.word((10 << 10) | (door->x << 5) | door->y);

        sorted.assign(area.spots.begin(), area.spots.end());
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Spot* a, const Spot* b) { return a->offset < b->offset; });

        AddressMarker t(image, table);
        const Spot* lastSpot = nullptr;
        std::optional<long long> nextRowPos, linkPos;
        for (const Spot* spot : sorted) {
            if (!spot->items || spot->items->empty()) continue;
            if (lastSpot && lastSpot->y == spot->y) {
                // Distance from the previous cell's x byte to this one's: link byte at 4, this x
                // at 8, so 8 - 4 + 1 = 5.
                AddressMarker(image, table, *linkPos).write(t.getOffset() - *linkPos + 1);
            } else {
                t.write(spot->y);
                // The new row's y byte is already written, hence -1. The last row keeps its
                // 0xFFFF.
                if (nextRowPos) AddressMarker(image, table, *nextRowPos).pointer(area.id, t, -1);
                nextRowPos = t.getOffset();
                t.word(0xFFFF);
            }
            t.write(spot->x);
            linkPos = t.getOffset();
            t.write(0xFF);
            for (const Item& item : *spot->items) {
                int type = itemTypeByte(item.itemType);
                if (item.spriteSlot) type |= *item.spriteSlot << 4;
                t.write(type);
                if (auto sub = item.itemSubtype ? itemSubtypeByte(*item.itemSubtype) : std::nullopt)
                    t.write(*sub);
                if (item.pos) t.write((item.pos->second << 4) | item.pos->first);
                if (auto code = item.itemSubtype ? passwordBits(*item.itemSubtype) : std::nullopt)
                    pw.word((*code << 10) | (spot->x << 5) | spot->y);
            }
            lastSpot = spot;
            t.write(0x00);
        }
    }
}

} // namespace tessa
