#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/Random.h"
#include "image/AreaId.h"
#include "image/Image.h"

namespace tessa {

using Palette = std::array<std::uint8_t, 16>;

// One colouring an area may take: four groups of four console colours, each group led by 0x0F.
struct PaletteDef {
    std::string_view name;
    std::vector<AreaId> areas; // the areas that may use it
    Palette data;
};

extern const std::array<PaletteDef, 23> paletteDefs;

// The palettes the area may use, in table order, then shuffled with the run's random source (one
// shuffle, nothing else drawn).
std::vector<Palette> getPalettes(AreaId area, Random& random);

// Gives each area, in the order given (the world's), the first of its shuffled palettes.
void randomizePalettes(Image& image, Random& random, std::span<const AreaId> areas);

} // namespace tessa
