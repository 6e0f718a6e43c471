#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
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

// For every top-left tile of a room, whether a standing box and a ball fit there (with breakable
// tiles as solid, or passed) and whether they stand on ground: worked out once per room, so that
// each search from an entry only looks them up.
class RoomFits {
  public:
    explicit RoomFits(const RoomTiles& tiles);

    enum Flag : std::uint8_t {
        standing = 1,        // fits, breakable tiles counted as solid
        standingPassing = 2, // fits when breakable tiles may be passed
        ball = 4,
        ballPassing = 8,
        standingGround = 16,
        ballGround = 32,
        lava = 64, // a standing box there is in lava
    };
    int width() const { return width_; }
    int height() const { return height_; }
    // The flags of a top-left tile; 0 outside the grid, or where the box would leave it.
    std::uint8_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
        return flags_[static_cast<std::size_t>(y * width_ + x)];
    }

  private:
    int width_, height_;
    std::vector<std::uint8_t> flags_;
};

// A box's top-left tile and form.
struct Box {
    int x = 0, y = 0;
    bool ball = false;
    int height() const { return ball ? movement::ballHeight : movement::standingHeight; }
};

// Every box position the player reaches in a room from its entries. Entries may be added one by
// one: the search goes on from what it already reached, so the reach is that of all of them.
class RoomReach {
  public:
    RoomReach(const RoomFits& fits, MovementItems items);
    // From one standing entry at (x, y); the room's fits are worked out for this one search.
    RoomReach(const RoomTiles& tiles, int x, int y, MovementItems items);

    // Explores every move from a standing box at (x, y) with no rise left, placed there whether or
    // not it fits. False when that box was already reached (nothing new can come of it).
    bool addEntry(int x, int y);

    MovementItems items() const { return items_; }
    bool reached(const Box& box) const;
    // Whether some reached box overlaps the rectangle (inclusive tile bounds).
    bool overlaps(int left, int top, int right, int bottom) const;
    // Whether some reached box has its left column at `column` and its top row from `firstTop` to
    // `bottomLimit` less its own height (both inclusive): how a door is reached.
    bool atColumn(int column, int firstTop, int bottomLimit) const;

  private:
    std::size_t index(const Box& box) const { return static_cast<std::size_t>(box.y * width_ + box.x); }
    int settledRise(const Box& box, int rise) const;
    void push(const Box& box, int rise);
    void tryMove(const Box& to, std::uint8_t need, int rise);
    void standingMoves(const Box& at, int rise);
    void ballMoves(const Box& at, int rise);

    std::shared_ptr<const RoomFits> ownFits_; // for a one-off search over tiles
    const RoomFits& fits_;
    MovementItems items_;
    int width_, height_;
    std::vector<std::int8_t> rise_[2]; // standing, ball: the best rise left seen there, -1 unreached
    // Boxes still to explore, by the rise they have.
    std::array<std::vector<Box>, std::max(movement::highJumpRise, movement::bombRise) + 1> work_;
    int highestPushed_ = -1;
};

} // namespace tessa
