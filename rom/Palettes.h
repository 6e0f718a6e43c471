#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Random.h"

namespace tessa {

using Palette = std::array<std::uint8_t, 16>;

// One colouring an area may take: four groups of four console colours, each group led by 0x0F.
struct PaletteDef {
    std::string_view name;
    std::vector<std::string_view> areas; // the areas that may use it
    Palette data;
};

extern const std::array<PaletteDef, 23> paletteDefs;

// The palettes the area may use, in table order, then shuffled with the run's random source (one
// shuffle, nothing else drawn).
std::vector<Palette> getPalettes(std::string_view areaName, Random& random);

} // namespace tessa
