// The spoiler map: the generated world drawn as SVG in grid units, scaled to 20 pixels a screen.
#include <algorithm>
#include <string>
#include <string_view>

#include "base/DataFiles.h"
#include "engine/Game.h"
#include "spoiler/Exeml.h"

namespace tessa {

namespace {

struct AreaColor {
    std::string_view area;
    std::string_view color;
};
constexpr AreaColor areaColors[] = {
    {"Brinstar", "blue"},  {"Norfair", "purple"}, {"Kraid", "green"},
    {"Ridley", "#E04060"}, {"Tourian", "gray"},
};

constexpr std::string_view backgroundColor = "#002007";
constexpr std::string_view gridColor = "#003010";
constexpr std::string_view markColor = "white";
constexpr std::string_view startColor = "yellow";
constexpr int gridStrokeWidth = 2;
constexpr int markStrokeWidth = 2;
constexpr int doorStrokeWidth = 3;
constexpr int gridSize = 32;
constexpr int pixelsPerScreen = 20;
constexpr std::string_view pictureFolder = "data/spoilermap/";

std::string picture(std::string_view name) {
    return std::string(pictureFolder) + std::string(name) + ".png";
}

void drawRoom(Svege& svg, const Room& room) {
    // A default screen at either end is only filler, so the outline leaves it out.
    const int defaultScreen = room.area->areaDef->defaultScreen;
    const bool horizontal = room.scroll == Scroll::Horizontal;
    int x = room.x, y = room.y, width = room.width, height = room.height;
    if (room.getScreen(0) == defaultScreen) {
        if (horizontal) {
            x += 1;
            width -= 1;
        } else {
            y += 1;
            height -= 1;
        }
    }
    if (room.getScreen(room.length - 1) == defaultScreen) {
        if (horizontal)
            width -= 1;
        else
            height -= 1;
    }
    svg.rect(x, y, width, height).stroke(markColor, markStrokeWidth).fill(room.getColor());

    if (room.special == Special::Boss) svg.image(picture(room.area->name), room.x, room.y, 1, 1);

    // Every door is drawn from both of its rooms; the later line lies on top.
    for (const Room* other : room.linkedRooms) {
        Svege& door = svg.newChild("line");
        const int doorX = other->x < room.x ? room.x : room.x + room.width;
        // A fresh element: its attributes go on in this order, with no lookup.
        auto& attributes = door.attributes;
        attributes.emplace_back("x1", doorX);
        attributes.emplace_back("x2", doorX);
        attributes.emplace_back("y1", std::max(room.y, other->y) + 0.25);
        attributes.emplace_back("y2", std::min(room.y + room.height, other->y + other->height) - 0.25);
        attributes.emplace_back("stroke", room.getColor());
        attributes.emplace_back("stroke-width", doorStrokeWidth);
    }
}

void drawSpot(Svege& svg, const Spot& spot, std::string_view powerupStyle) {
    switch (spot.spotCategory()) {
    case SpotCategory::Start:
        if (spot.area->name != "Brinstar") return;
        svg.circle(0.5, 0.5, 0.25).stroke(markColor).fill(startColor).offset(spot.x, spot.y);
        return;
    case SpotCategory::Powerup:
        // A spot left without a powerup has no picture and no placeholder either.
        if (!spot.powerupType) return;
        if (powerupStyle == "Everything")
            svg.image(picture(powerupName(*spot.powerupType)), spot.x, spot.y, 1, 1);
        else if (powerupStyle == "Powerup Placeholders")
            svg.circle(0.5, 0.5, 0.25).stroke(markColor, markStrokeWidth).offset(spot.x, spot.y);
        return;
    case SpotCategory::Elevator:
        if (spot.elevatorType == "Finish Game") {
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
    case SpotCategory::None:
        return;
    }
}

} // namespace

std::string_view Room::getColor() const {
    for (const auto& entry : areaColors)
        if (entry.area == area->name) return entry.color;
    throw GenerationError("No map colour for area " + std::string(area->name));
}

std::string Game::generateMapSpoilerText() const {
    auto svg = Svege::newSVG(gridSize, gridSize);
    svg->rect(0, 0, gridSize, gridSize).fill(backgroundColor);
    for (int y = 1; y < gridSize; ++y)
        svg->line(0, y, gridSize, y).stroke(gridColor, gridStrokeWidth);
    for (int x = 1; x < gridSize; ++x)
        svg->line(x, 0, x, gridSize).stroke(gridColor, gridStrokeWidth);

    for (const auto& room : rooms)
        drawRoom(*svg, *room);

    const std::string powerupStyle = settings.getConfigText("Spoiler Map");
    for (const auto& spot : spots)
        drawSpot(*svg, *spot, powerupStyle);

    svg->scale(pixelsPerScreen);
    return svg->stringify();
}

void Game::generateMapSpoiler(const std::filesystem::path& file) {
    saveText(file, generateMapSpoilerText());
    print("Generated Spoiler Map in " + file.string());
    provideMapPictures(file);
}

void Game::provideMapPictures(const std::filesystem::path& file) const {
    // The map names its pictures by paths relative to its own folder; a map written where no
    // pictures are gets copies of the program's own. The map itself is already written.
    if (auto failure = provideDataBeside(file.parent_path(), "spoilermap"))
        print("The spoiler map's pictures are missing beside it: " + *failure);
}

} // namespace tessa
