#pragma once
#include <optional>
#include <string_view>

#include "engine/World.h"

namespace tessa {

// The password item list in the image holds exactly this many words; the game's own code follows
// it directly, and its password logic knows only these entries.
constexpr int passwordItemCapacity = 59;

struct NamedByte {
    std::string_view name;
    int value;
};
extern const NamedByte itemTypeBytes[8];
extern const NamedByte itemSubtypeBytes[22];
extern const NamedByte itemPasswordBits[14];

int getItemTypeByte(const Item& item); // throws GenerationError "Item type '<type>' not found"
std::optional<int> getItemSubtypeByte(const Item& item);
std::optional<int> getPasswordBits(const Item& item);

} // namespace tessa
