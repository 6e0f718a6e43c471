// The live map: protocol lines, the feed that reads them from a file, the fog over a world and the
// drawing of what it shows, and the world as data.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "engine/BadSeed.h"
#include "engine/GenerateWorld.h"
#include "image/Image.h"
#include "settings/Keys.h"
#include "settings/Settings.h"
#include "spoiler/MapSpoiler.h"
#include "spoiler/TrackerFeed.h"
#include "support/SyntheticRom.h"
#include "support/TestWorld.h"

using namespace tessa;

namespace {

TrackerState at(int x, int y, AreaId area = AreaId::Brinstar, std::vector<TakenSpot> taken = {}) {
    TrackerState state;
    state.area = area;
    state.x = x;
    state.y = y;
    state.taken = std::move(taken);
    return state;
}

// The search goes on one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
long occurrences(const std::string& text, const std::string& part) {
    long n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Brinstar: a shaft at (5, 2) of 6 screens, a tunnel (6..8, 4) through a door with Bombs at (8, 4),
// the start tunnel (2..3, 4) with no door, and a one-screen elevator room at (10, 7).
struct HandWorld {
    tessa::testing::TestWorld game;
    WorldMap map;

    HandWorld() {
        Area& brinstar = Area::make(game.world, AreaId::Brinstar);
        // Gives a screen number other than the area's default and keeps it in the range of a byte:
        // a default of 255 wraps round to 0.
        const int plain = (brinstar.areaDef->defaultScreen + 1) % 256;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                game.world.setScreen(x, y, plain);
        // The order of these calls fixes the indexes the tests use: rooms 0 to 3 as made here, and
        // spots 0 start, 1 Bombs, 2 elevator. Adding a room or spot in between shifts them.
        Shaft& shaft = Shaft::make(brinstar, 5, 2, 6);
        Tunnel& tunnel = Tunnel::make(brinstar, 6, 4, 3);
        shaft.linkRoom(tunnel);
        StartingSpot::make(Tunnel::make(brinstar, 2, 4, 2), 1);
        PowerupSpot::make(tunnel, Powerup::Bombs, 2);
        ElevatorSpot::make(Tunnel::make(brinstar, 10, 7, 1), "Norfair Entrance", 0);
        // Taken last, because the map is built from the world as it stands at this call.
        map = worldMapOf(game.world);
    }
};

// A world the generator made, from the first seed that works.
struct GeneratedWorld {
    Settings settings; // the default map complexity
    WorldMap map;
    std::string spoiler;

    GeneratedWorld() {
        // There is no upper limit: seeds are tried from 1 on until one works. Only BadSeed leads
        // to another try, and other errors come straight out.
        for (int seed = 1;; ++seed) {
            // World and image are new for each try, so nothing a failed seed left behind gets into
            // the next one.
            tessa::testing::TestWorld game(std::to_string(seed));
            Image image(tessa::testing::makeSyntheticRom());
            try {
                generateWorld(game.world, game.pools, image, settings.getConfigNum(key::mapComplexity));
            } catch (const BadSeed&) {
                continue;
            }
            map = worldMapOf(game.world);
            spoiler = drawMapSpoiler(game.world, "Everything");
            return;
        }
    }
};

const GeneratedWorld& generated() {
    // Built at the first call and shared from then on, so the search for a seed runs once per
    // process. It is const because the tests share it.
    static const GeneratedWorld world;
    return world;
}

} // namespace

TEST(TrackerProtocol, ReadsALineAndRefusesWhatIsNoState) {
    std::string error;
    // The extra "frame" key is not read as an error, and y 31 is the last row of the 32 by 32
    // grid.
    const auto state = parseTrackerLine(
        R"({"area":"Norfair","x":3,"y":31,"gear":["Morph Ball","Ice Beam"],"tanks":2,"missiles":15,)"
        R"("taken":[{"x":3,"y":14,"item":"Morph Ball"},{"x":7,"y":9,"item":"Missile Door"}],"frame":99})",
        error);
    ASSERT_TRUE(state) << error;
    EXPECT_EQ(state->area, AreaId::Norfair);
    EXPECT_EQ(state->x, 3);
    EXPECT_EQ(state->y, 31);
    EXPECT_EQ(state->gear, (std::vector{Powerup::MorphBall, Powerup::IceBeam}));
    EXPECT_EQ(state->tanks, 2);
    EXPECT_EQ(state->missiles, 15);
    // A missile door is no powerup, so that spot keeps its cell and has no item. In the list of
    // bad lines below, an item that is a number is refused instead.
    EXPECT_EQ(state->taken, (std::vector<TakenSpot>{{3, 14, Powerup::MorphBall}, {7, 9, std::nullopt}}));

    const char* const bad[] = {
        "",
        "not json",
        "[1,2]",
        R"({"x":1,"y":2,"gear":[],"tanks":0,"missiles":0,"taken":[]})",                 // no area
        R"({"area":"Zebes","x":1,"y":2,"gear":[],"tanks":0,"missiles":0,"taken":[]})",  // unknown area
        R"({"area":"Kraid","x":32,"y":2,"gear":[],"tanks":0,"missiles":0,"taken":[]})", // off the grid
        R"({"area":"Kraid","x":-1,"y":2,"gear":[],"tanks":0,"missiles":0,"taken":[]})",
        R"({"area":"Kraid","x":1.5,"y":2,"gear":[],"tanks":0,"missiles":0,"taken":[]})",
        R"({"area":"Kraid","x":"1","y":2,"gear":[],"tanks":0,"missiles":0,"taken":[]})",
        R"({"area":"Kraid","x":1,"y":2,"gear":["Jetpack"],"tanks":0,"missiles":0,"taken":[]})",
        R"({"area":"Kraid","x":1,"y":2,"gear":[],"tanks":0,"missiles":0,"taken":[{"x":1,"y":2}]})",
        R"({"area":"Kraid","x":1,"y":2,"gear":[],"tanks":0,"missiles":0,"taken":[{"x":1,"y":2,"item":7}]})",
        R"({"area":"Kraid","x":1,"y":2,"gear":[],"tanks":0,"missiles":0})", // no taken
        R"({"area":"Kraid","x":1,"y":2,"gear":{},"tanks":0,"missiles":0,"taken":[]})",
    };
    for (const char* line : bad) {
        // Cleared before each line, so a message left by the one before cannot pass for this
        // line's own.
        error.clear();
        EXPECT_FALSE(parseTrackerLine(line, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

TEST(TrackerFeed, ReadsWholeLinesAsTheyComeAndSkipsBadOnesWithOneWarningEach) {
    tessa::testing::TempWorkDir dir(false);
    const auto file = dir.path() / "feed.jsonl";
    TrackerFeed feed(file);
    std::vector<std::string> warnings;
    const MessageSink warn = [&](const std::string& w) { warnings.push_back(w); };
    EXPECT_TRUE(feed.poll(warn).empty()); // no file yet

    const std::string first =
        R"({"area":"Brinstar","x":3,"y":14,"gear":[],"tanks":0,"missiles":0,"taken":[]})";
    const std::string second =
        R"({"area":"Brinstar","x":4,"y":14,"gear":[],"tanks":0,"missiles":0,"taken":[]})";
    {
        // The inner block closes the stream, which puts the text into the file before the feed
        // polls it.
        std::ofstream out(file, std::ios::binary);
        // One whole line, one bad line, and the first 20 characters of a third without a line end.
        // The cut line must give neither a state nor a warning until its rest arrives.
        out << first << "\n{garbage\n" << second.substr(0, 20);
    }
    auto states = feed.poll(warn);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].x, 3);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("{garbage"), std::string::npos);

    {
        std::ofstream out(file, std::ios::binary | std::ios::app);
        // Completes the cut line, so the feed has to join both parts, and ends it with \r\n, which
        // must read the same as \n.
        out << second.substr(20) << "\r\n";
    }
    states = feed.poll(warn);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].x, 4);
    EXPECT_TRUE(feed.poll(warn).empty());

    // The connector started over: the file is read again from its start.
    {
        // Truncating leaves a file shorter than what has already been read. The feed must return
        // its first line again, and the warning count stays at the one from the garbage line.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << first << "\n";
    }
    states = feed.poll(warn);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].x, 3);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST(TrackerFog, RevealsExactlyTheRoomsEnteredAndTheirDoorsAndSpots) {
    const HandWorld w;
    const WorldMap& map = w.map;
    // Rooms in creation order: 0 shaft, 1 tunnel with Bombs, 2 start tunnel, 3 elevator room.
    ASSERT_EQ(map.rooms.size(), 4u);

    // (3,4) lies in the start tunnel, columns 2 to 3, and (5,6) in the shaft, rows 2 to 7. That
    // enters rooms 2 and 0 and leaves 1 and 3 fogged.
    const std::vector<TrackerState> path = {at(3, 4), at(5, 6)}; // the start, then one cell of the shaft
    MapView view = trackMap(&map, path);
    EXPECT_EQ(view.roomsVisited, (std::vector<bool>{true, false, true, false}));
    // The door shows although the tunnel behind it has not been entered: being on one side of it
    // is enough.
    EXPECT_TRUE(view.doorSeen(0, 1));
    ASSERT_TRUE(view.last);
    EXPECT_EQ(view.last->x, 5);
    const MapSpot& bombs = map.spots[1];
    ASSERT_EQ(bombs.kind, MapSpot::Kind::Powerup);
    EXPECT_FALSE(view.spotSeen(bombs));

    std::string svg = drawMap(&map, {"Everything", &view});
    // A cell is drawn 20 units wide, so the shaft at (5,2) with 6 cells starts at 100, 40 and is
    // 120 high. The tunnel at (6,4) would start at 120, 80.
    EXPECT_EQ(occurrences(svg, "<rect x=\"100\" y=\"40\" width=\"20\" height=\"120\""), 1); // the shaft
    EXPECT_EQ(occurrences(svg, "<rect x=\"120\" y=\"80\""), 0);                             // tunnel fogged
    EXPECT_EQ(occurrences(svg, "Bombs.png"), 0);
    EXPECT_EQ(occurrences(svg, "stroke-dasharray"), 0);            // the elevator's room is not entered
    EXPECT_EQ(occurrences(svg, "<line x1=\"120\" x2=\"120\""), 1); // the shaft's door, from its side
    EXPECT_EQ(occurrences(svg, R"(<rect id="samus")"), 0);
    EXPECT_EQ(occurrences(svg, R"(id="samus")"), 1);
    // The mark sits 2 units inside its cell: (5,6) starts at 100, 120, which gives 102, 122 and a
    // side of 16.
    EXPECT_NE(svg.find(R"(<rect x="102.0" y="122.0" width="16.0" height="16.0" stroke="orange")"),
              std::string::npos);

    // Into the tunnel, where Bombs are taken: its spot shows, crossed out.
    std::vector<TrackerState> further = path;
    further.push_back(at(8, 4, AreaId::Brinstar, {{8, 4, Powerup::Bombs}}));
    view = trackMap(&map, further);
    EXPECT_EQ(view.roomsVisited, (std::vector<bool>{true, true, true, false}));
    EXPECT_TRUE(view.spotSeen(bombs));
    EXPECT_TRUE(view.spotTaken(8, 4));
    svg = drawMap(&map, {"Powerup Placeholders", &view});
    EXPECT_EQ(occurrences(svg, "<rect x=\"120\" y=\"80\" width=\"60\" height=\"20\""), 1);
    EXPECT_EQ(occurrences(svg, "Bombs.png"), 1); // what was taken
    // The two red strokes are the cross over the taken spot.
    EXPECT_EQ(occurrences(svg, "stroke=\"red\""), 2);
    EXPECT_EQ(occurrences(svg, "<line x1=\"120\" x2=\"120\""), 2); // now from both sides

    // The switch shows the whole world as the spoiler map does, with the marks on top.
    view.whole = true;
    const std::string whole = drawMap(&map, {"Everything", &view});
    const std::string spoiler = drawMap(&map, {"Everything"});
    // Without the closing tag the spoiler map must be the exact beginning of the other drawing,
    // and rfind from position 0 tests just that. The marks are therefore drawn after the map and
    // change nothing in it.
    const std::string spoilerBody = spoiler.substr(0, spoiler.rfind("</svg>"));
    EXPECT_EQ(whole.rfind(spoilerBody, 0), 0u) << whole;
    EXPECT_EQ(occurrences(whole, R"(id="samus")"), 1);
}

TEST(TrackerFog, WithoutAWorldShowsTheCellsEnteredInTheirAreasColours) {
    const std::vector<TrackerState> path = {
        at(3, 4), at(4, 4), at(20, 9, AreaId::Norfair, {{20, 9, Powerup::VariaSuit}}), at(4, 4)};
    const MapView view = trackMap(nullptr, path);
    EXPECT_TRUE(view.cellVisited(3, 4));
    EXPECT_FALSE(view.cellVisited(5, 4));
    const std::string svg = drawMap(nullptr, {"Powerup Placeholders", &view});
    // Three of the four states are in Brinstar, but (4,4) is entered twice and drawn once, which
    // leaves two squares.
    EXPECT_EQ(occurrences(svg, R"(width="20" height="20" fill="blue")"), 2);
    EXPECT_EQ(occurrences(svg, R"(<rect x="400" y="180" width="20" height="20" fill="purple")"), 1);
    // The last state has an empty taken list, so the item is remembered from the Norfair state
    // before it.
    EXPECT_EQ(occurrences(svg, "Varia Suit.png"), 1);
    EXPECT_NE(svg.find(R"(<rect x="82.0" y="82.0")"), std::string::npos); // Samus back at (4, 4)
}

TEST(TrackerFog, GeneratedWorldEveryRoomEnteredOnceShowsWhatTheSwitchShows) {
    const GeneratedWorld& w = generated();
    ASSERT_FALSE(w.map.rooms.empty());
    // The spoiler map drawn from the data is the one drawn from the world.
    EXPECT_EQ(drawMap(&w.map, {"Everything"}), w.spoiler);

    std::vector<TrackerState> path;
    // Each room is entered through its last cell, the right end of a tunnel or the bottom of a
    // shaft, which shows that one cell reveals the whole room.
    for (const MapRoom& room : w.map.rooms)
        path.push_back(at(room.x + room.width - 1, room.y + room.height - 1, room.area));
    const MapView walked = trackMap(&w.map, path);
    EXPECT_TRUE(
        std::all_of(walked.roomsVisited.begin(), walked.roomsVisited.end(), [](bool v) { return v; }));
    // The same path is used with the switch on, so both drawings carry the same marks and can
    // differ only through fog.
    const MapView shown = trackMap(&w.map, path, true);
    EXPECT_EQ(drawMap(&w.map, {"Everything", &walked}), drawMap(&w.map, {"Everything", &shown}));

    // Half the rooms: exactly those are drawn.
    const std::vector<TrackerState> half(path.begin(), path.begin() + static_cast<long>(path.size() / 2));
    const MapView some = trackMap(&w.map, half);
    const long visited = std::count(some.roomsVisited.begin(), some.roomsVisited.end(), true);
    EXPECT_GE(visited, static_cast<long>(half.size()) - 1); // at least the rooms whose cells were named
    const std::string svg = drawMap(&w.map, {"Basic Outline", &some});
    // A room is a rect with a white outline; the Samus mark is orange.
    std::regex roomRect(R"(<rect [^>]* stroke="white" stroke-width="2" fill=)");
    EXPECT_EQ(std::distance(std::sregex_iterator(svg.begin(), svg.end(), roomRect), std::sregex_iterator()),
              visited);
}

TEST(WorldMapData, RoundTripsThroughJsonAndRefusesWhatIsNoWorld) {
    const GeneratedWorld& w = generated();
    EXPECT_EQ(worldMapFromJson(worldMapJson(w.map)), w.map);
    // Builds the world by hand twice, so this also shows that two separate builds give equal maps.
    EXPECT_EQ(worldMapFromJson(worldMapJson(HandWorld().map)), HandWorld().map);

    // Beyond text that holds no world, these name things that do not exist: room 0 in an empty
    // list, link 1 where the single room has index 0, an area and a powerup with unknown names,
    // and column 40 on a grid that ends at 31.
    const char* const bad[] = {
        "",
        "{}",
        R"({"rooms":[],"spots":[{"kind":"Start","area":"Brinstar","x":1,"y":1,"room":0}]})",
        R"({"rooms":[{"area":"Brinstar","x":1,"y":1,"width":1,"height":2,"horizontal":false,)"
        R"("trimFirst":false,"trimLast":false,"boss":false,"links":[1]}],"spots":[]})",
        R"({"rooms":[{"area":"Zebes","x":1,"y":1,"width":1,"height":2,"horizontal":false,)"
        R"("trimFirst":false,"trimLast":false,"boss":false,"links":[]}],"spots":[]})",
        R"({"rooms":[],"spots":[{"kind":"Start","area":"Brinstar","x":40,"y":1}]})",
        R"({"rooms":[],"spots":[{"kind":"Powerup","area":"Brinstar","x":1,"y":1,"powerup":"Jetpack"}]})",
    };
    for (const char* text : bad)
        EXPECT_THROW(worldMapFromJson(text), std::invalid_argument) << text;
}
