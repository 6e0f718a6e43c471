/*
 * Turns item names into the numbers the image stores for them, through two fixed tables searched
 * by one shared helper. The tables are independent: a name may stand in both with different
 * values, or in one alone, as "Long Beam" does.
 */
#include "image/ItemBytes.h"

namespace tessa {

// Values repeat, so a byte means something only beside its entry's type: 0x01 is both "High Jump
// Boots" and "Norfair Entrance". Each exit is its entrance with the top bit set, 0x04 becoming
// 0x84.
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

const NamedByte itemPasswordBits[14] = {
    {"High Jump Boots", 1}, {"Screw Attack", 3}, {"Morph Ball", 4},    {"Varia Suit", 5},
    {"Energy Tank", 8},     {"Missiles", 9},     {"Missile Door", 10}, {"Bombs", 12},
    {"Mother Brain", 14},   {"Zebetite 1", 15},  {"Zebetite 2", 16},   {"Zebetite 3", 17},
    {"Zebetite 4", 18},     {"Zebetite 5", 19},
};

namespace {
// Names must match exactly, case included. Test the result for presence, not for zero: "Bombs" has
// subtype 0x00.
template <std::size_t N> std::optional<int> lookup(const NamedByte (&table)[N], std::string_view name) {
    for (const NamedByte& row : table)
        if (row.name == name) return row.value;
    return std::nullopt;
}
} // namespace

std::optional<int> itemSubtypeByte(std::string_view subtype) {
    return lookup(itemSubtypeBytes, subtype);
}

std::optional<int> passwordBits(std::string_view subtype) {
    return lookup(itemPasswordBits, subtype);
}

} // namespace tessa
