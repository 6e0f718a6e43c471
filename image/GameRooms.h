#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/Files.h"
#include "image/AreaId.h"
#include "image/CleanDump.h"

namespace tessa {

// What a tile of a screen is to the player.
enum class TileClass : std::uint8_t { Air, Solid, Breakable };

// One of the game's screens drawn into its tiles, row by row.
struct ScreenTiles {
    static constexpr int columns = 32;
    static constexpr int rows = 30;
    std::array<TileClass, columns * rows> tiles{};

    TileClass at(int column, int row) const {
        return tiles[static_cast<std::size_t>(row * columns + column)];
    }
};

// The game's own screens of every area, as the image's room data draws them. They are the same for
// every world made from one image, so they are read once per image.
struct GameRooms {
    std::array<std::vector<ScreenTiles>, allAreas.size()> areas; // by AreaId

    // The tiles of a screen number of an area; null when the area has no such screen.
    const ScreenTiles* screen(AreaId area, int number) const;
};

// What a tile number is to the player in an area (Brinstar's breakable range is narrower).
TileClass tileClass(AreaId area, std::uint8_t tile);

// Draws every screen of every area from the image's room data; nothing when the data cannot be
// read as the clean game lays it out (a pointer outside its bank, an entry of an unknown kind).
std::optional<GameRooms> readGameRooms(const Bytes& image);

// The screens of the known clean dump (either dump kind), for the room-by-room finishability
// check; null for any other image, whose screens may be anything. Kept for the last image asked
// about, so a batch or a seed search reads them once.
std::shared_ptr<const GameRooms> knownGameRooms(const Bytes& image, BodySha1Hex bodySha1Hex = nullptr);

} // namespace tessa
