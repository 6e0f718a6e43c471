/*
 * Maps each named place of the image to its offset and display name, and each pair of area and
 * place to its name. An Address value doubles as the index of its row in addressTable, so lookups
 * need no search, and a compile-time check holds the rows to that order. Only the lookup from text
 * walks the table. The area lookups likewise index by the numeric values of AreaId and AreaPlace,
 * so reordering either enumeration means reordering their table.
 */
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "image/AreaId.h"

namespace tessa {

// The named places in the image that the program reads or writes.
enum class Address : std::uint8_t {
    // A new place goes at the same position here and in addressTable, whose count of 32 rises with
    // it. The order check walks the rows, not this list, so a name appended here needs its row
    // added by hand.
    TitleMountains,
    TitleStrings,
    PasswordItems,
    WorldMap,
    // The area groups do not follow the order of AreaId (Norfair and Tourian come before Kraid),
    // and their lengths differ. An address therefore cannot be computed from an area number;
    // areaAddress() translates instead.
    BrinstarDamage,
    BrinstarStart,
    BrinstarPalette1,
    BrinstarPalette2,
    BrinstarItemTable,
    NorfairDamage,
    NorfairStart,
    NorfairItemTable,
    NorfairPalette1,
    NorfairPalette2,
    // Belongs to Norfair alone, so it has no AreaPlace and is reached only by its own name.
    NorfairRoom0,
    TourianDamage,
    TourianStart,
    TourianItemTable,
    TourianPalette1,
    KraidDamage,
    KraidStart,
    KraidItemTable,
    KraidPalette1,
    RidleyDamage,
    RidleyStart,
    RidleyItemTable,
    RidleyPalette1,
    // From here on the places belong to no single area, and areaAddress() never returns them.
    LavaDamageFrequency,
    LavaDamage,
    StartingHealth,
    SmallEnergyPickup,
    LargeEnergyPickup,
};

// The address field repeats the row's own index; it is there for the order check and for
// addressNamed() to return.
struct AddressRow {
    Address address;
    std::string_view name;
    int offset; // into the image without its header
};

// One row per address, in the order of the enumeration.
// clang-format off
inline constexpr std::array<AddressRow, 32> addressTable = {{
    {Address::TitleMountains,      "Title Mountains",       0x0033A},
    {Address::TitleStrings,        "Title Strings",         0x00500},
    {Address::PasswordItems,       "Password Items",        0x01029},
    {Address::WorldMap,            "World Map",             0x0253E},
    {Address::BrinstarDamage,      "Brinstar Damage",       0x055CE},
    {Address::BrinstarStart,       "Brinstar Start",        0x055D7},
    {Address::BrinstarPalette1,    "Brinstar Palette 1",    0x06274},
    {Address::BrinstarPalette2,    "Brinstar Palette 2",    0x062B0},
    {Address::BrinstarItemTable,   "Brinstar Item Table",   0x063D6},
    {Address::NorfairDamage,       "Norfair Damage",        0x095CE},
    {Address::NorfairStart,        "Norfair Start",         0x095D7},
    {Address::NorfairItemTable,    "Norfair Item Table",    0x0A2D9},
    {Address::NorfairPalette1,     "Norfair Palette 1",     0x0A17B},
    {Address::NorfairPalette2,     "Norfair Palette 2",     0x0A1B7},
    {Address::NorfairRoom0,        "Norfair Room 0",        0x0A3AB},
    {Address::TourianDamage,       "Tourian Damage",        0x0D5CE},
    {Address::TourianStart,        "Tourian Start",         0x0D5D7},
    {Address::TourianItemTable,    "Tourian Item Table",    0x0E83B},
    {Address::TourianPalette1,     "Tourian Palette 1",     0x0E71B},
    {Address::KraidDamage,         "Kraid Damage",          0x115CE},
    {Address::KraidStart,          "Kraid Start",           0x115D7},
    {Address::KraidItemTable,      "Kraid Item Table",      0x1226D},
    {Address::KraidPalette1,       "Kraid Palette 1",       0x12158},
    {Address::RidleyDamage,        "Ridley Damage",         0x155CE},
    {Address::RidleyStart,         "Ridley Start",          0x155D7},
    {Address::RidleyItemTable,     "Ridley Item Table",     0x1620D},
    {Address::RidleyPalette1,      "Ridley Palette 1",      0x160EE},
    {Address::LavaDamageFrequency, "Lava Damage Frequency", 0x1E281},
    {Address::LavaDamage,          "Lava Damage",           0x1E29E},
    {Address::StartingHealth,      "Starting Health",       0x1C921},
    {Address::SmallEnergyPickup,   "Small Energy Pickup",   0x1F4A8},
    {Address::LargeEnergyPickup,   "Large Energy Pickup",   0x1F49D},
}};
// clang-format on

constexpr bool addressTableInOrder() {
    // Raising the array's count without adding a row also fails here: the extra row is zeroed, so
    // its address is 0, which does not match its index.
    for (std::size_t i = 0; i < addressTable.size(); ++i)
        if (static_cast<std::size_t>(addressTable[i].address) != i) return false;
    return true;
}
static_assert(addressTableInOrder(), "addressTable rows must follow the order of Address");

// The header is not counted: WorldMap gives 0x253E, which is byte 0x254E of an image with a
// 16-byte header.
constexpr int addressOffset(Address a) {
    return addressTable[static_cast<std::size_t>(a)].offset;
}
constexpr std::string_view addressName(Address a) {
    return addressTable[static_cast<std::size_t>(a)].name;
}

// The address a name of the table stands for, for tools and tests that hold names as text; the
// core itself names its places with Address.
constexpr std::optional<Address> addressNamed(std::string_view name) {
    // The match is exact, including case and spaces: "World Map" is found, "world map" gives
    // nullopt.
    for (const AddressRow& row : addressTable)
        if (row.name == name) return row.address;
    return std::nullopt;
}

// The places every area has, and the second palette only Brinstar and Norfair show.
enum class AreaPlace : std::uint8_t { Damage, Start, Palette1, Palette2, ItemTable };

// Rows follow AreaId and columns AreaPlace. Ridley (3) with ItemTable (4) gives RidleyItemTable,
// while Kraid (1) with Palette2 (3) gives nullopt, which the caller must handle.
constexpr std::optional<Address> areaAddress(AreaId area, AreaPlace place) {
    using A = Address;
    // clang-format off
    constexpr std::optional<A> table[5][5] = {
        //            Damage             Start             Palette 1            Palette 2            Item Table
        /* Brinstar */ {A::BrinstarDamage, A::BrinstarStart, A::BrinstarPalette1, A::BrinstarPalette2, A::BrinstarItemTable},
        /* Kraid    */ {A::KraidDamage,    A::KraidStart,    A::KraidPalette1,    std::nullopt,        A::KraidItemTable},
        /* Norfair  */ {A::NorfairDamage,  A::NorfairStart,  A::NorfairPalette1,  A::NorfairPalette2,  A::NorfairItemTable},
        /* Ridley   */ {A::RidleyDamage,   A::RidleyStart,   A::RidleyPalette1,   std::nullopt,        A::RidleyItemTable},
        /* Tourian  */ {A::TourianDamage,  A::TourianStart,  A::TourianPalette1,  std::nullopt,        A::TourianItemTable},
    };
    // clang-format on
    return table[static_cast<int>(area)][static_cast<int>(place)];
}

// The same, for the places every area has.
constexpr Address areaAddressOf(AreaId area, AreaPlace place) {
    const std::optional<Address> address = areaAddress(area, place);
    // In a constant expression this throw becomes a compile error. At run time it is a
    // logic_error, not a GenerationError, because asking for Palette2 of Kraid, Ridley or Tourian
    // is a mistake in the calling code and not in the user's input.
    if (!address) throw std::logic_error("The area has no such place in the image");
    return *address;
}

} // namespace tessa
