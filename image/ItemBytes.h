#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace tessa {

// The password item list in the image holds exactly this many words; the game's own code follows
// it directly, and its password logic knows only these entries.
constexpr int passwordItemCapacity = 59;

// The kinds of object an area's item table holds; the value is the entry's type byte.
enum class ItemType : std::uint8_t {
    Squeept = 1,
    Powerup = 2,
    Elevator = 4,
    Turret = 5,
    MotherBrain = 6,
    Zebetite = 7,
    Rinka = 8,
    Door = 9,
};
constexpr int itemTypeByte(ItemType type) {
    return static_cast<int>(type);
}

struct NamedByte {
    std::string_view name;
    int value;
};
extern const NamedByte itemSubtypeBytes[22];
extern const NamedByte itemPasswordBits[14];

// The subtype byte an entry carries after its type (powerups, elevators, doors); nothing for a
// subtype without one.
std::optional<int> itemSubtypeByte(std::string_view subtype);
// The entry's bits in the password item list; nothing for an item the password does not record.
std::optional<int> passwordBits(std::string_view subtype);

} // namespace tessa
