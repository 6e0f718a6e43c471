// The player as a box on a room's tile grid: every move from every state reached, none forced.
// Breaking is per move, so the grid never changes; a move that may pass breakable tiles simply
// treats them as air for its own destination.
#include "engine/RoomMovement.h"

#include <algorithm>

namespace tessa {

RoomTiles::RoomTiles(int width, int height, bool horizontal)
    : width_(width), height_(height), horizontal_(horizontal),
      tiles_(static_cast<std::size_t>(width * height), TileClass::Air) {}

RoomTiles RoomTiles::ofScreens(const std::vector<const ScreenTiles*>& screens, bool horizontal) {
    const int count = static_cast<int>(screens.size());
    RoomTiles room(horizontal ? ScreenTiles::columns * count : ScreenTiles::columns,
                   horizontal ? ScreenTiles::rows : ScreenTiles::rows * count, horizontal);
    for (int i = 0; i < count; ++i) {
        const ScreenTiles* screen = screens[static_cast<std::size_t>(i)];
        if (!screen) continue;
        const int left = horizontal ? i * ScreenTiles::columns : 0;
        const int top = horizontal ? 0 : i * ScreenTiles::rows;
        for (int r = 0; r < ScreenTiles::rows; ++r)
            std::copy_n(&screen->tiles[static_cast<std::size_t>(r * ScreenTiles::columns)],
                        ScreenTiles::columns,
                        &room.tiles_[static_cast<std::size_t>((top + r) * room.width_ + left)]);
    }
    return room;
}

namespace {

using namespace movement;

class Explorer {
  public:
    Explorer(const RoomTiles& tiles, MovementItems items)
        : tiles_(tiles), items_(items), w_(tiles.width()),
          h_(tiles.height()), rise_{std::vector<std::int8_t>(static_cast<std::size_t>(w_ * h_), -1),
                                    std::vector<std::int8_t>(static_cast<std::size_t>(w_ * h_), -1)} {}

    void run(int x, int y) {
        push({x, y, false}, 0);
        while (!work_.empty()) {
            const auto [box, rise] = work_.back();
            work_.pop_back();
            if (rise < rise_[box.ball][index(box)]) continue; // a better visit came since
            box.ball ? ballMoves(box, rise) : standingMoves(box, rise);
        }
    }

    std::vector<std::uint8_t> reached(bool ball) const {
        std::vector<std::uint8_t> out(rise_[ball].size());
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = rise_[ball][i] >= 0;
        return out;
    }

  private:
    std::size_t index(const Box& box) const { return static_cast<std::size_t>(box.y * w_ + box.x); }

    // Whether the box lies in the grid with no solid tile in it; breakable tiles count as solid
    // unless the move may pass them.
    bool fits(const Box& box, bool passBreakable) const {
        if (box.x < 0 || box.y < 0 || box.x + boxWidth > w_ || box.y + box.height() > h_) return false;
        for (int r = box.y; r < box.y + box.height(); ++r)
            for (int c = box.x; c < box.x + boxWidth; ++c) {
                const TileClass t = tiles_.at(c, r);
                if (t == TileClass::Solid || (t == TileClass::Breakable && !passBreakable)) return false;
            }
        return true;
    }

    bool onGround(const Box& box) const {
        const int below = box.y + box.height();
        if (below >= h_) return true;
        for (int c = box.x; c < box.x + boxWidth; ++c)
            if (tiles_.at(c, below) != TileClass::Air) return true;
        return false;
    }

    bool inLava(const Box& box) const {
        return tiles_.horizontal() && (box.y + box.height() - 1) % ScreenTiles::rows >= lavaFirstRow;
    }

    // The rise a box has where it stands: full on ground (or, standing, in lava).
    int settledRise(const Box& box, int rise) const {
        if (box.ball) return items_.bombs && onGround(box) ? std::max(rise, bombRise) : rise;
        if (onGround(box) || inLava(box))
            return std::max(rise, items_.highJumpBoots ? highJumpRise : jumpRise);
        return rise;
    }

    void push(const Box& box, int rise) {
        rise = settledRise(box, rise);
        std::int8_t& best = rise_[box.ball][index(box)];
        if (rise <= best) return;
        best = static_cast<std::int8_t>(rise);
        work_.push_back({box, rise});
    }

    void tryMove(const Box& to, bool passBreakable, int rise) {
        if (fits(to, passBreakable)) push(to, rise);
    }

    void standingMoves(const Box& at, int rise) {
        const bool ground = onGround(at);
        tryMove({at.x - 1, at.y, false}, true, rise); // a beam clears the way sideways
        tryMove({at.x + 1, at.y, false}, true, rise);
        if (rise > 0) tryMove({at.x, at.y - 1, false}, true, rise - 1); // and upward
        if (!ground) tryMove({at.x, at.y + 1, false}, false, 0);
        if (items_.morphBall && ground) tryMove({at.x, at.y + standingHeight - ballHeight, true}, false, 0);
    }

    void ballMoves(const Box& at, int rise) {
        const bool ground = onGround(at);
        tryMove({at.x - 1, at.y, true}, items_.bombs, rise);
        tryMove({at.x + 1, at.y, true}, items_.bombs, rise);
        if (rise > 0) tryMove({at.x, at.y - 1, true}, false, rise - 1);
        // Bombs also open a breakable floor.
        if (!ground || items_.bombs) tryMove({at.x, at.y + 1, true}, items_.bombs, 0);
        tryMove({at.x, at.y - (standingHeight - ballHeight), false}, false, 0);
    }

    struct Work {
        Box box;
        int rise;
    };
    const RoomTiles& tiles_;
    MovementItems items_;
    int w_, h_;
    std::vector<std::int8_t> rise_[2]; // the best rise seen per box position, -1 unseen
    std::vector<Work> work_;
};

} // namespace

RoomReach::RoomReach(const RoomTiles& tiles, int x, int y, MovementItems items)
    : width_(tiles.width()), height_(tiles.height()) {
    Explorer explorer(tiles, items);
    if (x >= 0 && y >= 0 && x + boxWidth <= width_ && y + standingHeight <= height_) explorer.run(x, y);
    standing_ = explorer.reached(false);
    ball_ = explorer.reached(true);
}

bool RoomReach::reached(const Box& box) const {
    if (box.x < 0 || box.y < 0 || box.x >= width_ || box.y >= height_) return false;
    return (box.ball ? ball_ : standing_)[static_cast<std::size_t>(box.y * width_ + box.x)] != 0;
}

bool RoomReach::overlaps(int left, int top, int right, int bottom) const {
    for (bool ball : {false, true}) {
        const int height = ball ? ballHeight : standingHeight;
        for (int y = std::max(0, top - height + 1); y <= std::min(bottom, height_ - 1); ++y)
            for (int x = std::max(0, left - boxWidth + 1); x <= std::min(right, width_ - 1); ++x)
                if (reached({x, y, ball})) return true;
    }
    return false;
}

bool RoomReach::atColumn(int column, int firstTop, int bottomLimit) const {
    for (bool ball : {false, true}) {
        const int lastTop = bottomLimit - (ball ? ballHeight : standingHeight);
        for (int y = firstTop; y <= lastTop; ++y)
            if (reached({column, y, ball})) return true;
    }
    return false;
}

} // namespace tessa
