// The player as a box on a room's tile grid: every move from every state reached, none forced.
// Breaking is per move, so the grid never changes; a move that may pass breakable tiles simply
// treats them as air for its own destination.
#include "engine/RoomMovement.h"

#include <algorithm>

namespace tessa {

using namespace movement;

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

RoomFits::RoomFits(const RoomTiles& tiles)
    : width_(tiles.width()), height_(tiles.height()), flags_(static_cast<std::size_t>(width_ * height_), 0) {
    // Per pair of columns, bottom up: how many rows from here down are all air, or free of solid
    // tiles, in both columns.
    std::vector<int> air(static_cast<std::size_t>(height_) + 1), open(static_cast<std::size_t>(height_) + 1);
    for (int x = 0; x + boxWidth <= width_; ++x) {
        air[static_cast<std::size_t>(height_)] = open[static_cast<std::size_t>(height_)] = 0;
        for (int y = height_ - 1; y >= 0; --y) {
            bool allAir = true, noSolid = true;
            for (int c = x; c < x + boxWidth; ++c) {
                const TileClass t = tiles.at(c, y);
                allAir = allAir && t == TileClass::Air;
                noSolid = noSolid && t != TileClass::Solid;
            }
            const auto i = static_cast<std::size_t>(y);
            air[i] = allAir ? air[i + 1] + 1 : 0;
            open[i] = noSolid ? open[i + 1] + 1 : 0;
        }
        for (int y = 0; y < height_; ++y) {
            const auto i = static_cast<std::size_t>(y);
            std::uint8_t f = 0;
            if (air[i] >= standingHeight) f |= standing;
            if (open[i] >= standingHeight) f |= standingPassing;
            if (air[i] >= ballHeight) f |= ball;
            if (open[i] >= ballHeight) f |= ballPassing;
            // Ground: anything but air right under the box, or the bottom of the grid.
            const int underStanding = y + standingHeight, underBall = y + ballHeight;
            if (underStanding >= height_ || air[static_cast<std::size_t>(underStanding)] == 0)
                f |= standingGround;
            if (underBall >= height_ || air[static_cast<std::size_t>(underBall)] == 0) f |= ballGround;
            if (tiles.horizontal() && (y + standingHeight - 1) % ScreenTiles::rows >= lavaFirstRow) f |= lava;
            flags_[static_cast<std::size_t>(y * width_ + x)] = f;
        }
    }
}

RoomReach::RoomReach(const RoomFits& fits, MovementItems items)
    : fits_(fits), items_(items), width_(fits.width()), height_(fits.height()) {
    for (auto& r : rise_)
        r.assign(static_cast<std::size_t>(width_ * height_), -1);
}

RoomReach::RoomReach(const RoomTiles& tiles, int x, int y, MovementItems items)
    : ownFits_(std::make_shared<const RoomFits>(tiles)), fits_(*ownFits_), items_(items),
      width_(tiles.width()), height_(tiles.height()) {
    for (auto& r : rise_)
        r.assign(static_cast<std::size_t>(width_ * height_), -1);
    addEntry(x, y);
}

bool RoomReach::addEntry(int x, int y) {
    if (x < 0 || y < 0 || x + boxWidth > width_ || y + standingHeight > height_) return false;
    if (reached({x, y, false})) return false;
    push({x, y, false}, 0);
    // Highest rise first: a box in the air then mostly meets its best rise on the first visit, and
    // is rarely explored again.
    for (int level = static_cast<int>(work_.size()) - 1; level >= 0;) {
        auto& bucket = work_[static_cast<std::size_t>(level)];
        if (bucket.empty()) {
            --level;
            continue;
        }
        const Box box = bucket.back();
        bucket.pop_back();
        if (level < rise_[box.ball][index(box)]) continue; // a better visit came since
        box.ball ? ballMoves(box, level) : standingMoves(box, level);
        level = std::max(level, highestPushed_);
        highestPushed_ = -1;
    }
    return true;
}

// The rise a box has where it stands: full on ground (or, standing, in lava).
int RoomReach::settledRise(const Box& box, int rise) const {
    const std::uint8_t f = fits_.at(box.x, box.y);
    if (box.ball) return items_.bombs && (f & RoomFits::ballGround) ? std::max(rise, bombRise) : rise;
    if (f & (RoomFits::standingGround | RoomFits::lava))
        return std::max(rise, items_.highJumpBoots ? highJumpRise : jumpRise);
    return rise;
}

void RoomReach::push(const Box& box, int rise) {
    rise = settledRise(box, rise);
    std::int8_t& best = rise_[box.ball][index(box)];
    if (rise <= best) return;
    best = static_cast<std::int8_t>(rise);
    work_[static_cast<std::size_t>(rise)].push_back(box);
    highestPushed_ = std::max(highestPushed_, rise);
}

// Moves to `to` when the box fits there: `need` is the fit flag the move asks for.
void RoomReach::tryMove(const Box& to, std::uint8_t need, int rise) {
    if (fits_.at(to.x, to.y) & need) push(to, rise);
}

void RoomReach::standingMoves(const Box& at, int rise) {
    const bool ground = fits_.at(at.x, at.y) & RoomFits::standingGround;
    // A beam clears the way sideways and upward.
    tryMove({at.x - 1, at.y, false}, RoomFits::standingPassing, rise);
    tryMove({at.x + 1, at.y, false}, RoomFits::standingPassing, rise);
    if (rise > 0) tryMove({at.x, at.y - 1, false}, RoomFits::standingPassing, rise - 1);
    if (!ground) tryMove({at.x, at.y + 1, false}, RoomFits::standing, 0);
    if (items_.morphBall && ground)
        tryMove({at.x, at.y + standingHeight - ballHeight, true}, RoomFits::ball, 0);
}

void RoomReach::ballMoves(const Box& at, int rise) {
    const bool ground = fits_.at(at.x, at.y) & RoomFits::ballGround;
    const std::uint8_t sideways = items_.bombs ? RoomFits::ballPassing : RoomFits::ball;
    tryMove({at.x - 1, at.y, true}, sideways, rise);
    tryMove({at.x + 1, at.y, true}, sideways, rise);
    if (rise > 0) tryMove({at.x, at.y - 1, true}, RoomFits::ball, rise - 1);
    // Bombs also open a breakable floor.
    if (items_.bombs)
        tryMove({at.x, at.y + 1, true}, RoomFits::ballPassing, 0);
    else if (!ground)
        tryMove({at.x, at.y + 1, true}, RoomFits::ball, 0);
    tryMove({at.x, at.y - (standingHeight - ballHeight), false}, RoomFits::standing, 0);
}

bool RoomReach::reached(const Box& box) const {
    if (box.x < 0 || box.y < 0 || box.x >= width_ || box.y >= height_) return false;
    return rise_[box.ball][static_cast<std::size_t>(box.y * width_ + box.x)] >= 0;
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
