/*
 * Draws hand-made worlds as SVG text and compares single lines, their order or the whole text with
 * what is expected. The fixture builds a world, draw sets the marking style and splits the result
 * into lines, and the counting helpers look for exact or partial matches. A cell is 20 units wide,
 * so cell (x, y) starts at (20x, 20y). The last test goes through the whole pipeline and compares
 * the written file with a drawing of the same world generated again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "run/Pipeline.h"
#include "run/Run.h"
#include "spoiler/MapSpoiler.h"
#include "support/SyntheticRom.h"
#include "support/TestWorld.h"

using namespace tessa;

namespace {

// A line break at the very end would not add an empty line here, so the end of the text is checked
// on the unsplit string.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

long countOf(const std::vector<std::string>& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
}

long countContaining(const std::vector<std::string>& lines, const std::string& part) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// A small hand-made Brinstar: a shaft at (5, 2) of 6 screens with the default screen on top, a
// tunnel from (6, 4) through a door, the start at (3, 4), Bombs at (8, 4), an elevator at (10, 7)
// and the "Finish Game" elevator at (3, 20). Every other cell shows a screen other than the default.
class MapSpoiler : public ::testing::Test {
  protected:
    void SetUp() override { settings.setConfig("Spoiler Map", "Everything"); }

    // Each call replaces the previous world, so references into the old one must not be used
    // afterwards. With the flag set it adds a room whose powerup spot holds no powerup.
    tessa::testing::TestWorld& makeWorld(bool withEmptyPowerupSpot = false) {
        game = std::make_unique<tessa::testing::TestWorld>();
        Area& brinstar = Area::make(game->world, AreaId::Brinstar);
        defaultScreen = brinstar.areaDef->defaultScreen;
        // Differs from the default screen whatever that is; the modulo keeps it within a byte.
        const int plain = (defaultScreen + 1) % 256;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                game->world.setScreen(x, y, plain);

        Shaft& shaft = Shaft::make(brinstar, 5, 2, 6);
        // Only the shaft's top cell gets the default screen, which makes trimming visible: six
        // cells from row 2 are drawn as five from row 3, at y = 60 with height 100.
        game->world.setScreen(5, 2, defaultScreen);
        Tunnel& tunnel = Tunnel::make(brinstar, 6, 4, 3);
        shaft.linkRoom(tunnel);
        StartingSpot::make(Tunnel::make(brinstar, 2, 4, 2), 1);
        PowerupSpot::make(tunnel, Powerup::Bombs, 2);
        ElevatorSpot::make(Tunnel::make(brinstar, 10, 7, 1), "Norfair Entrance", 0);
        ElevatorSpot::make(Tunnel::make(brinstar, 3, 20, 1), "Finish Game", 0);
        if (withEmptyPowerupSpot) PowerupSpot::make(Tunnel::make(brinstar, 20, 20, 1), std::nullopt, 0);
        return *game;
    }

    // Needs a world from makeWorld or the test itself. The style is read back from the settings,
    // so the text passes through them as in normal use.
    std::vector<std::string> draw(const std::string& powerupStyle) {
        settings.setConfig("Spoiler Map", powerupStyle);
        return splitLines(drawMapSpoiler(game->world, settings.getConfigText("Spoiler Map")));
    }

    Settings settings;
    std::unique_ptr<tessa::testing::TestWorld> game;
    int defaultScreen = 0;
};

// Bombs are at cell (8, 4): the circle uses the cell's centre (170, 90), the picture below its
// corner (160, 80).
constexpr const char* placeholder =
    R"(<circle cx="170.0" cy="90.0" r="5.0" stroke="white" stroke-width="2" fill="None" />)";
constexpr const char* bombsPicture =
    R"(<image href="data/spoilermap/Bombs.png" x="160" y="80" width="20" height="20" />)";

TEST_F(MapSpoiler, DrawsTheTypicalLines) {
    makeWorld();
    const auto lines = draw("Everything");
    // The elevator at (10, 7) has its rails five units either side of the centre x = 210, running
    // from the cell's lower edge at 160 to 180. The final elevator at (3, 20) gets two chevrons,
    // the second ten units lower.
    const char* expected[] = {
        R"(<rect x="100" y="60" width="20" height="100" stroke="white" stroke-width="2" fill="blue" />)",
        R"(<circle cx="70.0" cy="90.0" r="5.0" stroke="white" fill="yellow" />)",
        bombsPicture,
        R"(<line x1="205.0" y1="160" x2="205.0" y2="180" stroke="white" stroke-width="2" stroke-dasharray="2" />)",
        R"(<line x1="215.0" y1="160" x2="215.0" y2="180" stroke="white" stroke-width="2" stroke-dasharray="2" />)",
        R"(<polyline stroke="white" stroke-width="2" fill="None" points="64.0,416.0 70.0,404.0 76.0,416.0" />)",
        R"(<polyline stroke="white" stroke-width="2" fill="None" points="64.0,426.0 70.0,414.0 76.0,426.0" />)",
    };
    // An exact count of one also catches a mark that is drawn twice.
    for (const char* line : expected)
        EXPECT_EQ(countOf(lines, line), 1) << line;
    // The door is drawn once from each of its rooms.
    EXPECT_EQ(
        countOf(lines, R"(<line x1="120" x2="120" y1="85.0" y2="95.0" stroke="blue" stroke-width="3" />)"),
        2);
    // Spot marks follow the rooms, in creation order, each duplicate right after its source.
    auto at = [&](const std::string& line) {
        // Gives the index of a line, or the number of lines when it is absent; the counts above
        // have already shown that these are present.
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    EXPECT_LT(at(expected[1]), at(expected[2]));
    EXPECT_EQ(at(expected[3]) + 1, at(expected[4]));
    EXPECT_EQ(at(expected[5]) + 1, at(expected[6]));
    // After the last chevron only the closing tag may follow.
    EXPECT_EQ(at(expected[6]) + 2, static_cast<long>(lines.size()));
}

TEST_F(MapSpoiler, StartsWithBackgroundAndGridEndsWithClosingTag) {
    makeWorld();
    const std::string text = drawMapSpoiler(game->world, settings.getConfigText("Spoiler Map"));
    const auto lines = splitLines(text);
    ASSERT_GT(lines.size(), 64u);
    EXPECT_EQ(lines[0], R"(<svg xmlns="http://www.w3.org/2000/svg" width="640" height="640">)");
    EXPECT_EQ(lines[1], R"(<rect x="0" y="0" width="640" height="640" fill="#002007" />)");
    // Opening tag, background and twice 31 grid lines take up indexes 0 to 63, horizontal lines
    // first. The outer edges get no line.
    for (int i = 1; i <= 31; ++i) {
        const std::string v = std::to_string(20 * i);
        EXPECT_EQ(lines[1 + i], R"(<line x1="0" y1=")" + v + R"(" x2="640" y2=")" + v +
                                    R"(" stroke="#003010" stroke-width="2" />)");
        EXPECT_EQ(lines[32 + i], R"(<line x1=")" + v + R"(" y1="0" x2=")" + v +
                                     R"(" y2="640" stroke="#003010" stroke-width="2" />)");
    }
    // The first room created, the shaft, comes right after the grid.
    EXPECT_EQ(lines[64].rfind("<rect x=\"100\" y=\"60\"", 0), 0u) << lines[64];
    EXPECT_EQ(text.substr(text.size() - 7), "\n</svg>");
}

TEST_F(MapSpoiler, PowerupMarksFollowTheSetting) {
    makeWorld();
    auto lines = draw("Powerup Placeholders");
    // One placeholder stands in for the picture; the two styles must not appear together.
    EXPECT_EQ(countOf(lines, placeholder), 1);
    EXPECT_EQ(countContaining(lines, "<image"), 0);

    lines = draw("Basic Outline");
    EXPECT_EQ(countOf(lines, placeholder), 0);
    EXPECT_EQ(countContaining(lines, "<image"), 0);
    // Everything else is still there: the start, the elevator rails and chevrons.
    EXPECT_EQ(countContaining(lines, "<circle"), 1);
    EXPECT_EQ(countContaining(lines, "stroke-dasharray"), 2);
    EXPECT_EQ(countContaining(lines, "<polyline"), 2);
}

TEST_F(MapSpoiler, PowerupSpotWithoutPowerupDrawsNothing) {
    for (const char* style : {"Everything", "Powerup Placeholders", "Basic Outline"}) {
        makeWorld(false);
        // The room has to exist in both worlds, so that the spot is the only difference between
        // the two texts.
        Tunnel::make(*game->world.areas.front(), 20, 20, 1); // the same rooms as below, without the spot
        settings.setConfig("Spoiler Map", style);
        const std::string without = drawMapSpoiler(game->world, settings.getConfigText("Spoiler Map"));
        makeWorld(true);
        EXPECT_EQ(drawMapSpoiler(game->world, settings.getConfigText("Spoiler Map")), without) << style;
    }
}

TEST_F(MapSpoiler, DefaultScreenEndsAreTrimmedAndBossPictureStaysOnFirstCell) {
    tessa::testing::TestWorld& g = makeWorld();
    Area& kraid = Area::make(g.world, AreaId::Kraid);
    // The default screen belongs to the area, so Kraid's own one is needed for trimming to happen
    // in its rooms.
    const int kraidDefault = kraid.areaDef->defaultScreen;
    Tunnel::make(kraid, 12, 10, 1);
    g.world.setScreen(12, 10, kraidDefault);
    Shaft::make(kraid, 14, 10, 1);
    g.world.setScreen(14, 10, kraidDefault);
    Tunnel& boss = Tunnel::make(kraid, 16, 12, 3);
    boss.special = Special::Boss;
    g.world.setScreen(16, 12, kraidDefault);

    const auto lines = draw("Everything");
    // Each end is trimmed by itself, so a single default cell loses 20 twice: the tunnel at x =
    // 240 moves to 260 with width -20. The boss room loses only its first cell and starts at 340,
    // yet its picture stays at 320.
    const char* expected[] = {
        // One cell with the default screen, trimmed at both ends.
        R"(<rect x="260" y="200" width="-20" height="20" stroke="white" stroke-width="2" fill="green" />)",
        R"(<rect x="280" y="220" width="20" height="-20" stroke="white" stroke-width="2" fill="green" />)",
        R"(<rect x="340" y="240" width="40" height="20" stroke="white" stroke-width="2" fill="green" />)",
        R"(<image href="data/spoilermap/Kraid.png" x="320" y="240" width="20" height="20" />)",
    };
    for (const char* line : expected)
        EXPECT_EQ(countOf(lines, line), 1) << line;
}

// Both coordinates are zero here, so a check that takes zero for an absent position would lose the
// mark.
TEST_F(MapSpoiler, StartCircleAtTheOrigin) {
    game = std::make_unique<tessa::testing::TestWorld>();
    Area& brinstar = Area::make(game->world, AreaId::Brinstar);
    game->world.setScreen(0, 0, (brinstar.areaDef->defaultScreen + 1) % 256);
    StartingSpot::make(Tunnel::make(brinstar, 0, 0, 1), 0);
    EXPECT_EQ(
        countOf(draw("Everything"), R"(<circle cx="10.0" cy="10.0" r="5.0" stroke="white" fill="yellow" />)"),
        1);
}

TEST(MapSpoilerFile, ASingleRunReplacesTheFileWithItsWorldAndSaysSo) {
    tessa::testing::TempWorkDir dir;
    writeFileAtomically("rom.nes", tessa::testing::makeSyntheticRom(true));
    // Old content that must be gone afterwards; the comparison with the whole drawing would show
    // any remains.
    writeFileAtomically("Map.svg", "old");
    Settings settings;
    settings.setConfig("Original ROM", "rom.nes");
    settings.setConfig("Random Seed", "1");
    std::vector<std::string> printed;
    randomize(settings, [&](const std::string& m) { printed.push_back(m); });

    // Generation is deterministic, so a second run from the same settings and image gives the
    // world that the file must show.
    tessa::Run same(settings, tessa::testing::makeSyntheticRom(true));
    same.generate();
    const std::string written = tessa::testing::readText("Map.svg");
    EXPECT_EQ(written, drawMapSpoiler(same.world, "Everything"));
    // Line ends must be plain line feeds on every platform, which text mode on Windows would not
    // give.
    EXPECT_EQ(written.find('\r'), std::string::npos);
    ASSERT_EQ(printed.size(), 4u);
    EXPECT_EQ(printed[0], "Generated Spoiler Map in Map.svg") << "the map is reported before the success";
    EXPECT_EQ(printed[1], "Generated Spoiler Log in Spoiler.json");
}

} // namespace
