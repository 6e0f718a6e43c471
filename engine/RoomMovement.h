#pragma once
#include <cstdint>
#include <vector>

#include "image/GameRooms.h"

namespace tessa {

// The few numbers of the movement model, in tiles. They come from the game's code and from
// emulator measurements, and are tuned here, in one place, as more measurements come in.
namespace movement {
inline constexpr int boxWidth = 2;
inline constexpr int standingHeight = 4;
inline constexpr int ballHeight = 2;
inline constexpr int jumpRise = 10;     // 84 pixels in the game's jump code
inline constexpr int highJumpRise = 14; // 112 pixels with High Jump Boots
inline constexpr int bombRise = 16;     // a ball climbing on bombs laid in rhythm
// In a horizontal room, a standing box whose lowest row is one of the screen's last two rows is
// in lava and may jump again.
inline constexpr int lavaFirstRow = 28;
} // namespace movement

// The three powerups that change how the player moves.
struct MovementItems {
    bool morphBall = false;
    bool bombs = false;
    bool highJumpBoots = false;
    bool operator==(const MovementItems&) const = default;
};

// A room's tiles: its screens side by side (horizontal) or stacked (vertical). Outside is solid.
class RoomTiles {
  public:
    RoomTiles(int width, int height, bool horizontal);
    // The screens in cell order; a missing screen is all air.
    static RoomTiles ofScreens(const std::vector<const ScreenTiles*>& screens, bool horizontal);

    int width() const { return width_; }
    int height() const { return height_; }
    bool horizontal() const { return horizontal_; }
    TileClass at(int column, int row) const {
        return tiles_[static_cast<std::size_t>(row * width_ + column)];
    }
    void set(int column, int row, TileClass tile) {
        tiles_[static_cast<std::size_t>(row * width_ + column)] = tile;
    }

  private:
    int width_, height_;
    bool horizontal_;
    std::vector<TileClass> tiles_;
};

// A box's top-left tile and form.
struct Box {
    int x = 0, y = 0;
    bool ball = false;
    int height() const { return ball ? movement::ballHeight : movement::standingHeight; }
};

// Every box position the player reaches in a room from one standing entry.
class RoomReach {
  public:
    // Explores every move from a standing box at (x, y) with no rise left, placed there whether or
    // not it fits.
    RoomReach(const RoomTiles& tiles, int x, int y, MovementItems items);

    bool reached(const Box& box) const;
    // Whether some reached box overlaps the rectangle (inclusive tile bounds).
    bool overlaps(int left, int top, int right, int bottom) const;
    // Whether some reached box has its left column at `column` and its top row from `firstTop` to
    // `bottomLimit` less its own height (both inclusive): how a door is reached.
    bool atColumn(int column, int firstTop, int bottomLimit) const;

  private:
    int width_, height_;
    std::vector<std::uint8_t> standing_, ball_; // 1 where reached, by top-left tile
};

} // namespace tessa
