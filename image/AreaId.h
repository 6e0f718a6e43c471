#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace tessa {

// The game's five areas. Each has its own program bank and its own places in the image; the
// engine builds one world area for each.
enum class AreaId : std::uint8_t { Brinstar, Kraid, Norfair, Ridley, Tourian };

inline constexpr std::array<AreaId, 5> allAreas = {AreaId::Brinstar, AreaId::Kraid, AreaId::Norfair,
                                                   AreaId::Ridley, AreaId::Tourian};

constexpr std::string_view areaName(AreaId area) {
    constexpr std::string_view names[] = {"Brinstar", "Kraid", "Norfair", "Ridley", "Tourian"};
    return names[static_cast<int>(area)];
}

} // namespace tessa
