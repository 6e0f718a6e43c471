// The areas' item tables and the password item list, rewritten from the spots' items.
#include "rom/Items.h"

#include <algorithm>

#include "engine/Game.h"

namespace tessa {

const NamedByte itemTypeBytes[8] = {
    {"Squeept", 1}, {"Powerup", 2}, {"Elevator", 4}, {"Turret", 5},
    {"Mother Brain", 6}, {"Zebetite", 7}, {"Rinka", 8}, {"Door", 9},
};

// Some bytes stand for two names, such as 0x01 for "High Jump Boots" and "Norfair Entrance", so
// the table serves only to go from a name to its byte, not back.
const NamedByte itemSubtypeBytes[22] = {
    {"Bombs", 0x00},
    {"High Jump Boots", 0x01},
    {"Long Beam", 0x02},
    {"Screw Attack", 0x03},
    {"Morph Ball", 0x04},
    {"Varia Suit", 0x05},
    {"Wave Beam", 0x06},
    {"Ice Beam", 0x07},
    {"Energy Tank", 0x08},
    {"Missiles", 0x09},
    {"Norfair Entrance", 0x01},
    {"Kraid Entrance", 0x02},
    {"Tourian Entrance", 0x03},
    {"Ridley Entrance", 0x04},
    {"Norfair Exit", 0x81},
    {"Kraid Exit", 0x82},
    {"Tourian Exit", 0x83},
    {"Ridley Exit", 0x84},
    {"Finish Game", 0x8F},
    {"10 Missile Door Right", 0xA2},
    {"Final Boss Door Right", 0xA3},
    {"Final Boss Door Left", 0xB3},
};

// As subtypes, "Mother Brain" and the zebetites have a code here but no row in itemSubtypeBytes:
// such an item gets a password word but no subtype byte in its area's table.
const NamedByte itemPasswordBits[14] = {
    {"High Jump Boots", 1}, {"Screw Attack", 3}, {"Morph Ball", 4}, {"Varia Suit", 5},
    {"Energy Tank", 8},     {"Missiles", 9},     {"Missile Door", 10}, {"Bombs", 12},
    {"Mother Brain", 14},   {"Zebetite 1", 15},  {"Zebetite 2", 16},   {"Zebetite 3", 17},
    {"Zebetite 4", 18},     {"Zebetite 5", 19},
};

namespace {
template <std::size_t N> std::optional<int> lookup(const NamedByte (&table)[N], std::string_view name) {
    for (const NamedByte& row : table)
        if (row.name == name) return row.value;
    return std::nullopt;
}
} // namespace

int getItemTypeByte(const Item& item) {
    if (auto v = lookup(itemTypeBytes, item.itemType)) return *v;
    throw GenerationError("Item type '" + std::string(item.itemType) + "' not found");
}

std::optional<int> getItemSubtypeByte(const Item& item) {
    return item.itemSubtype ? lookup(itemSubtypeBytes, *item.itemSubtype) : std::nullopt;
}

std::optional<int> getPasswordBits(const Item& item) {
    return item.itemSubtype ? lookup(itemPasswordBits, *item.itemSubtype) : std::nullopt;
}

void Game::buildItems() {
    // Decide the list's length before writing any of it: past its room lies the game's own code.
    int words = 0;
    // This count must mirror what the loop below writes: one word for each missile door and one
    // for each item with a password code.
    for (const auto& area : areas) {
        words += static_cast<int>(area->missileDoorSpots.size());
        for (const Spot* spot : area->spots)
            if (spot->items)
                for (const Item& item : *spot->items)
                    if (getPasswordBits(item)) ++words;
    }
    if (words > passwordItemCapacity) throw GenerationError("Bad seed! Too many items for the password list");

    // Opened once for the whole world, so each area's words follow directly on those of the area
    // before.
    AddressMarker pw = openAddress("Password Items");
    std::vector<Spot*> sorted;
    for (const auto& areaPtr : areas) {
        Area& area = *areaPtr;
        for (const MissileDoorSpot* door : area.missileDoorSpots) pw.word((10 << 10) | (door->x << 5) | door->y);

        sorted.assign(area.spots.begin(), area.spots.end());
        // The row test below looks only at the spot before, so spots with the same y must come out
        // of this sort next to each other.
        std::stable_sort(sorted.begin(), sorted.end(), [](const Spot* a, const Spot* b) { return a->offset < b->offset; });

        AddressMarker t = area.openItemTable();
        const Spot* lastSpot = nullptr;
        std::optional<long long> nextRowPos, linkPos;
        for (const Spot* spot : sorted) {
            if (!spot->items || spot->items->empty()) continue;
            if (lastSpot && lastSpot->y == spot->y) {
                // The link is the distance from the previous spot's x byte to this one's. With x
                // at 3, its link at 4 and the next x at 9, it is 9 - 4 + 1 = 6.
                area.openItemTable(*linkPos).write(t.getOffset() - *linkPos + 1);
            } else {
                t.write(spot->y);
                // The marker already stands one past the new row's y byte, hence the -1. The last
                // row has no successor and keeps 0xFFFF.
                if (nextRowPos) area.openItemTable(*nextRowPos).pointer(area.name, t, -1);
                nextRowPos = t.getOffset();
                t.word(0xFFFF);
            }
            t.write(spot->x);
            linkPos = t.getOffset();
            // Stays 0xFF on the last spot of a row; otherwise the next spot overwrites it.
            t.write(0xFF);
            for (const Item& item : *spot->items) {
                int type = getItemTypeByte(item);
                // The slot goes into the high four bits: a Powerup (2) in slot 5 becomes 0x52.
                if (item.spriteSlot) type |= *item.spriteSlot << 4;
                t.write(type);
                if (auto sub = getItemSubtypeByte(item)) t.write(*sub);
                if (item.pos) t.write((item.pos->second << 4) | item.pos->first);
                // The code starts at bit 10, x at bit 5 and y at bit 0, so x and y must stay below
                // 32. An Energy Tank (8) at x 3, y 5 gives 0x2065.
                if (auto code = getPasswordBits(item)) pw.word((*code << 10) | (spot->x << 5) | spot->y);
            }
            lastSpot = spot;
            t.write(0x00);
        }
    }
}

} // namespace tessa
