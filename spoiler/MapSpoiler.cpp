/*
 * Draws a world map as SVG text in grid units, one unit to a map cell, and scales the finished
 * picture to pixels. SVG paints in document order, so the order of calls in drawMap decides what
 * covers what: background, grid, entered cells outside shown rooms, rooms with their doors, spots,
 * then the live marks. Painter bundles the document, the world and the options for one such call.
 * A view only filters rooms and spots and adds cells and marks; without one the whole world is
 * drawn.
 */
#include "spoiler/MapSpoiler.h"

#include <algorithm>

#include "spoiler/Exeml.h"

namespace tessa {

namespace {

constexpr std::string_view backgroundColor = "#002007";
constexpr std::string_view gridColor = "#003010";
constexpr std::string_view markColor = "white";
constexpr std::string_view startColor = "yellow";
constexpr int gridStrokeWidth = 2;
constexpr int markStrokeWidth = 2;
constexpr int doorStrokeWidth = 3;
constexpr int gridSize = 32;
constexpr int pixelsPerScreen = 20;

constexpr std::string_view takenColor = "red";
constexpr std::string_view samusColor = "orange";
constexpr int samusStrokeWidth = 3;

// Holds references only, so all three objects must outlive it. Its methods are const and still
// append to the document, because the reference leads to a mutable one.
struct Painter {
    Svege& svg;
    const WorldMap& world;
    const MapDrawing& drawing;

    void picture(std::string_view name, int x, int y) const {
        Svege& image = svg.image(drawing.pictureFolder + std::string(name) + ".png", x, y, 1, 1);
        // The rename goes by position, so the picture's reference must stay the first attribute
        // that image() writes.
        if (drawing.xlinkHref) image.attributes.front().first = "xlink:href";
    }

    void drawRoom(const MapRoom& room) const {
        // A default screen at either end is only filler, so the outline leaves it out.
        int x = room.x, y = room.y, width = room.width, height = room.height;
        // Trimming the first end has to move the origin as well as shorten the room; trimming the
        // last end only shortens it. A horizontal room at x 5 with width 4 and both ends trimmed
        // is outlined from x 6 with width 2.
        if (room.trimFirst) {
            if (room.horizontal) {
                x += 1;
                width -= 1;
            } else {
                y += 1;
                height -= 1;
            }
        }
        if (room.trimLast) {
            if (room.horizontal)
                width -= 1;
            else
                height -= 1;
        }
        svg.rect(x, y, width, height).stroke(markColor, markStrokeWidth).fill(areaColor(room.area));

        // Uses the room's own corner, not the trimmed one, so the picture stays on the first cell
        // even when the outline begins later.
        if (room.boss) picture(areaName(room.area), room.x, room.y);

        // Every door is drawn from both of its rooms; the later line lies on top.
        for (const int link : room.links) {
            const MapRoom& other = world.rooms[static_cast<std::size_t>(link)];
            Svege& door = svg.newChild("line");
            // A door sits on the left edge if the other room starts further left, otherwise on the
            // right edge. For a room at x 4 with width 3, a neighbour at x 2 gives 4 and one at x
            // 7 gives 4 + 3 = 7.
            const int doorX = other.x < room.x ? room.x : room.x + room.width;
            // A fresh element: its attributes go on in this order, with no lookup.
            auto& attributes = door.attributes;
            attributes.emplace_back("x1", doorX);
            attributes.emplace_back("x2", doorX);
            // The line spans the rows both rooms share, less a quarter cell at each end. A room of
            // height 1 at y 3 beside a shaft covering rows 0 to 7 gets a door from 3.25 to 3.75.
            attributes.emplace_back("y1", std::max(room.y, other.y) + 0.25);
            attributes.emplace_back("y2", std::min(room.y + room.height, other.y + other.height) - 0.25);
            attributes.emplace_back("stroke", areaColor(room.area));
            attributes.emplace_back("stroke-width", doorStrokeWidth);
        }
    }

    void drawSpot(const MapSpot& spot) const {
        switch (spot.kind) {
        case MapSpot::Kind::Start:
            // Start spots of the other areas stay in the world map but are not drawn.
            if (spot.area != AreaId::Brinstar) return;
            svg.circle(0.5, 0.5, 0.25).stroke(markColor).fill(startColor).offset(spot.x, spot.y);
            return;
        case MapSpot::Kind::Powerup:
            // A spot left without a powerup has no picture and no placeholder either.
            if (!spot.powerup) return;
            if (drawing.powerupStyle == "Everything")
                picture(powerupName(*spot.powerup), spot.x, spot.y);
            else if (drawing.powerupStyle == "Powerup Placeholders")
                svg.circle(0.5, 0.5, 0.25).stroke(markColor, markStrokeWidth).offset(spot.x, spot.y);
            return;
        case MapSpot::Kind::Elevator:
            if (spot.finishGame) {
                // Two chevrons pointing up, the second half a screen lower.
                Svege& chevron = svg.newChild("polyline");
                chevron.point(0.2, 0.8).point(0.5, 0.2).point(0.8, 0.8);
                chevron.stroke(markColor, markStrokeWidth).offset(spot.x, spot.y);
                svg.duplicate(chevron).offset(0, 0.5);
            } else {
                // Two dashed rails down the shaft cell below the elevator.
                Svege& rail = svg.line(0.25, 0, 0.25, 1).stroke(markColor, markStrokeWidth);
                rail["stroke-dasharray"] = 2;
                rail.offset(spot.x, spot.y + 1);
                svg.duplicate(rail).offset(0.5, 0);
            }
            return;
        }
    }

    // The far edges are exclusive, so a room at x 4 with width 3 covers cells 4 to 6. A cell that
    // lies only in hidden rooms counts as uncovered.
    bool inShownRoom(int x, int y, const MapView& view) const {
        for (std::size_t i = 0; i < world.rooms.size(); ++i) {
            const MapRoom& room = world.rooms[i];
            if (x >= room.x && x < room.x + room.width && y >= room.y && y < room.y + room.height &&
                view.roomShown(static_cast<int>(i)))
                return true;
        }
        return false;
    }

    // Cells entered that no shown room covers: all of them when the world is unknown.
    void drawCellsEntered(const MapView& view) const {
        for (int y = 0; y < gridSize; ++y)
            for (int x = 0; x < gridSize; ++x) {
                // Cells are stored row by row, so gridSize has to match the 32 used by MapView:
                // cell (3, 14) is entry 14 * 32 + 3 = 451.
                const auto area = view.cellsVisited[static_cast<std::size_t>(y * gridSize + x)];
                if (!area || inShownRoom(x, y, view)) continue;
                svg.rect(x, y, 1, 1).fill(areaColor(*area));
            }
    }

    void drawMarks(const MapView& view) const {
        for (const TakenSpot& taken : view.taken) {
            // Red doors the game counts too, but they have no place of their own on the map.
            if (!taken.powerup) continue;
            // Taken powerups show their picture whatever the powerup style is, with the two
            // diagonals crossing it out on top.
            picture(powerupName(*taken.powerup), taken.x, taken.y);
            svg.line(0.15, 0.15, 0.85, 0.85).stroke(takenColor, doorStrokeWidth).offset(taken.x, taken.y);
            svg.line(0.85, 0.15, 0.15, 0.85).stroke(takenColor, doorStrokeWidth).offset(taken.x, taken.y);
        }
        // No state has been seen yet, so there is no cell to frame.
        if (!view.last) return;
        Svege& samus = svg.rect(0.1, 0.1, 0.8, 0.8).stroke(samusColor, samusStrokeWidth).fill("none");
        samus.offset(view.last->x, view.last->y);
        samus["id"] = "samus";
    }
};

} // namespace

std::string_view areaColor(AreaId area) {
    switch (area) {
    case AreaId::Brinstar:
        return "blue";
    case AreaId::Norfair:
        return "purple";
    case AreaId::Kraid:
        return "green";
    case AreaId::Ridley:
        return "#E04060";
    case AreaId::Tourian:
        return "gray";
    }
    // Reached only by a value that is none of the enumerators above.
    return "gray";
}

std::string drawMap(const WorldMap* world, const MapDrawing& drawing) {
    auto svg = Svege::newSVG(gridSize, gridSize);
    if (drawing.xlinkHref) (*svg)["xmlns:xlink"] = "http://www.w3.org/1999/xlink";
    svg->rect(0, 0, gridSize, gridSize).fill(backgroundColor);
    // Both loops start at 1 because only the 31 inner lines are drawn, not the border.
    for (int y = 1; y < gridSize; ++y)
        svg->line(0, y, gridSize, y).stroke(gridColor, gridStrokeWidth);
    for (int x = 1; x < gridSize; ++x)
        svg->line(x, 0, x, gridSize).stroke(gridColor, gridStrokeWidth);

    static const WorldMap noWorld;
    const Painter painter{*svg, world ? *world : noWorld, drawing};
    const MapView* view = drawing.view;
    if (view) painter.drawCellsEntered(*view);
    // Goes by index because a view identifies rooms by their position in the list.
    for (std::size_t i = 0; i < painter.world.rooms.size(); ++i)
        if (!view || view->roomShown(static_cast<int>(i))) painter.drawRoom(painter.world.rooms[i]);
    for (const MapSpot& spot : painter.world.spots)
        if (!view || view->spotSeen(spot)) painter.drawSpot(spot);
    if (view) painter.drawMarks(*view);

    // Everything above is placed in cells, so the scale is applied once at the end: 32 cells at 20
    // pixels make 640 a side.
    svg->scale(pixelsPerScreen);
    return svg->stringify();
}

std::string drawMapSpoiler(const World& world, std::string_view powerupStyle) {
    // A local map is enough, since drawMap returns finished text and keeps no pointer to it.
    const WorldMap map = worldMapOf(world);
    return drawMap(&map, MapDrawing{powerupStyle});
}

} // namespace tessa
