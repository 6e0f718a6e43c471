// The live map: the Map window following a feed, and Play starting fceux with the connector.
#include <QCheckBox>
#include <QSvgWidget>
#include <filesystem>
#include <set>

#include "WindowFixture.h"
#include "engine/World.h"
#include "run/Run.h"

namespace tessa::testing {
namespace {

// A shaft at (5, 2) of 6 screens and a tunnel (6..8, 4) through a door, Bombs at its end.
WorldMap smallWorld() {
    // The run is needed only for its world, which is filled by hand here; nothing is randomized.
    Settings settings;
    tessa::Run game(settings, makeSyntheticRom());
    Area& brinstar = Area::make(game.world, AreaId::Brinstar);
    // Every cell of the 32 by 32 grid gets a number other than Brinstar's default screen. The
    // remainder keeps it within 0 to 255, so a default of 255 gives 0.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            game.world.setScreen(x, y, (brinstar.areaDef->defaultScreen + 1) % 256);
    // The shaft covers rows 2 to 7 of column 5, so the tunnel in row 4 starts right beside its
    // third screen.
    Shaft& shaft = Shaft::make(brinstar, 5, 2, 6);
    Tunnel& tunnel = Tunnel::make(brinstar, 6, 4, 3);
    shaft.linkRoom(tunnel);
    // Index 2 counts from 0 along the tunnel, which puts the Bombs on its third screen: 6 + 2 = 8,
    // the cell (8, 4) used below.
    PowerupSpot::make(tunnel, Powerup::Bombs, 2);
    return worldMapOf(game.world);
}

// The file is created if it is absent, and the temporary stream closes at once, so the lines are
// on disk before the test begins to wait for them.
void append(const std::filesystem::path& file, const std::string& lines) {
    std::ofstream(file, std::ios::app) << lines;
}

// The feed holds one JSON object to a line, ended by a line break. The taken text is inserted as
// it stands, so it must be complete JSON objects or nothing, which gives an empty array.
std::string stateLine(int x, int y, const std::string& taken = "") {
    return R"({"area":"Brinstar","x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) +
           R"(,"gear":[],"tanks":0,"missiles":0,"taken":[)" + taken + "]}\n";
}

TEST(MapWindowTest, FollowsTheFeedWithinAQuarterSecondAndShowsTheWholeMapOnRequest) {
    TempWorkDir dir(false);
    std::filesystem::create_directories(dir.path() / "data");
    std::filesystem::copy(std::filesystem::path(TESSA_SOURCE_DIR) / "data" / "spoilermap",
                          dir.path() / "data" / "spoilermap", std::filesystem::copy_options::recursive);
    const auto feed = dir.path() / "feed.jsonl";
    // Declared before the window, whose handler keeps a reference to it.
    std::vector<std::string> warnings;
    MapWindow map([&](const std::string& w) { warnings.push_back(w); });
    map.show();
    map.follow(feed, smallWorld());
    EXPECT_EQ(map.svg().find(R"(id="samus")"), std::string::npos);
    EXPECT_FALSE(map.wholeSwitch()->isChecked()) << "the spoiler is off until asked for";

    // A good line and a broken one arrive in a single write; the good one must count although the
    // other follows it.
    append(feed, stateLine(5, 3) + "{\"area\":\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return map.view().last.has_value(); }, 250));
    // A screen is 20 units wide and high, so the shaft is at x = 5 * 20 = 100 and y = 2 * 20 = 40,
    // with a height of 6 * 20 = 120.
    EXPECT_NE(map.svg().find(R"(<rect x="100" y="40" width="20" height="120")"), std::string::npos);
    EXPECT_EQ(map.svg().find(R"(<rect x="120" y="80")"), std::string::npos) << "the tunnel is still fogged";
    EXPECT_NE(map.svg().find(R"(id="samus")"), std::string::npos);
    EXPECT_EQ(map.statusText(), "Samus: Brinstar (5, 3), 0 Energy Tanks, 0 Missiles");
    ASSERT_EQ(warnings.size(), 1u) << "a malformed line is skipped with one warning";

    // Entering one screen uncovers the whole room: the tunnel is drawn from x = 6 * 20 = 120 with
    // a width of 3 * 20 = 60, not just the cell at 160.
    append(feed, stateLine(8, 4, R"({"x":8,"y":4,"item":"Bombs"})"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return map.view().last->x == 8; }, 250));
    EXPECT_NE(map.svg().find(R"(<rect x="120" y="80" width="60" height="20")"), std::string::npos);
    EXPECT_NE(map.svg().find(R"(stroke="red")"), std::string::npos);

    map.wholeSwitch()->click();
    EXPECT_TRUE(map.view().whole);
    EXPECT_NE(map.svg().find(R"(Bombs.png)"), std::string::npos);
    EXPECT_EQ(warnings.size(), 1u);

    // The picture is drawn, pictures and all: without the cross, the Bombs' cell shows more than its
    // room's blue.
    map.follow(feed, smallWorld());
    // The old feed says that the Bombs were taken. A new file without that line leaves them in
    // place, so no cross is drawn over their picture.
    std::filesystem::remove(feed);
    append(feed, stateLine(8, 4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return map.view().last.has_value(); }, 250));
    // The switch keeps its position when the map starts to follow a feed again.
    ASSERT_TRUE(map.view().whole);
    const QImage shown = map.findChild<QSvgWidget*>()->grab().toImage();
    std::set<QRgb> colours;
    // The cell covers x 160 to 179 and y 80 to 99. Leaving out 4 pixels on each side keeps the
    // room's border from adding colours, so 12 by 12 pixels are counted.
    for (int y = 4 * 20 + 4; y < 5 * 20 - 4; ++y)
        for (int x = 8 * 20 + 4; x < 9 * 20 - 4; ++x)
            colours.insert(shown.pixel(x, y));
    // A plain fill would give one colour, while a drawn picture gives many.
    EXPECT_GT(colours.size(), 8u);
}

TEST(MapWindowTest, WithoutAWorldShowsTheScreensEntered) {
    TempWorkDir dir(false);
    const auto feed = dir.path() / "feed.jsonl";
    MapWindow map({});
    map.follow(feed, std::nullopt);
    EXPECT_NE(map.statusText().indexOf("world is unknown"), -1);
    // The wait is for the second line, but the check below is on the first: the screen (3, 4), at
    // x = 60 and y = 80, must stay drawn after Samus has moved on.
    append(feed, stateLine(3, 4) + stateLine(4, 4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return map.view().last && map.view().last->x == 4; }, 250));
    EXPECT_NE(map.svg().find(R"(<rect x="60" y="80" width="20" height="20" fill="blue")"), std::string::npos);
}

class PlayWithFceuxTest : public WindowTest {
  protected:
    void SetUp() override {
        savedPath = qgetenv("PATH");
        std::filesystem::create_directories(bin);
        qputenv("PATH", QByteArray::fromStdString(bin.string()));
        // The connector as shipped, where the program's data is looked for first.
        std::filesystem::create_directories(dir.path() / "data");
        std::filesystem::copy_file(std::filesystem::path(TESSA_SOURCE_DIR) / "data" / "tracker.lua",
                                   dir.path() / "data" / "tracker.lua",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // PATH is put back after the base class is torn down, since later tests in the process share
    // it.
    void TearDown() override {
        WindowTest::TearDown();
        qputenv("PATH", savedPath);
    }

    // A stand-in fceux that records its arguments and the feed it was told to write to.
    void makeFceux() {
        // The record has five lines: the number of arguments, the first three of them, and the
        // feed's path from the environment. It is renamed into place when complete, so a test that
        // finds it can read it at once.
        const auto script = bin / "fceux";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n%s\\n%s\\n%s\\n%s\\n' \"$#\" \"$1\" \"$2\" \"$3\" "
                                 "\"$TESSA_TRACKER_FILE\" > \""
                              << record.string() << ".part\"\n/bin/mv \"" << record.string() << ".part\" \""
                              << record.string() << "\"\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    std::filesystem::path bin = dir.path() / "bin";
    std::filesystem::path record = dir.path() / "args.txt";
    QByteArray savedPath;
};

TEST_F(PlayWithFceuxTest, PlayLoadsTheConnectorAndTheMapFollowsItsFeed) {
    settings.setConfig("Emulator", "");
    settings.setConfig("Destination", "game.nes");
    makeFceux();
    // A Randomize that makes no world: Play has a game, the map does not know it.
    open([](const Settings& s, const MessageSink&, const MessageSink&) { return s.getFullDestination(); });
    click("Randomize Button");
    click("Play Button");
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(record); }, 3000));
    std::istringstream lines(readText(record));
    std::string count, first, script, game, feed;
    std::getline(lines, count);
    std::getline(lines, first);
    std::getline(lines, script);
    std::getline(lines, game);
    std::getline(lines, feed);
    EXPECT_EQ(count, "3");
    EXPECT_EQ(first, "--loadlua");
    // Only the file name is checked, so the test does not depend on how the folder is written.
    EXPECT_EQ(std::filesystem::path(script).filename(), "tracker.lua");
    EXPECT_EQ(game, "game.nes");
    // The test stops here on an empty path, because the feed is written to below.
    ASSERT_FALSE(feed.empty());

    MapWindow& map = seam().mapWindow();
    EXPECT_TRUE(map.isVisible());
    EXPECT_NE(map.statusText().indexOf("world is unknown"), -1) << "no game was made in this window";
    append(feed, stateLine(7, 7));
    ASSERT_TRUE(QTest::qWaitFor([&] { return map.view().last.has_value(); }, 250));
    // The program chose this path, not the test, so the test removes the file itself.
    std::filesystem::remove(feed);
}

TEST_F(PlayWithFceuxTest, TheMapOfAGameMadeHereKnowsItsWorld) {
    writeFile(dir.path() / "rom.nes", makeSyntheticRom());
    settings.setConfig("Original ROM", "rom.nes");
    settings.setConfig("Random Seed", "1");
    settings.setConfig("Emulator", "");
    makeFceux();
    // No randomizer is passed, unlike in the test above, so a real run makes the world that the
    // map is given.
    open();
    click("Randomize and Play Button");
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(record); }, 3000));
    MapWindow& map = seam().mapWindow();
    EXPECT_EQ(map.statusText(), "Waiting for the game...");
    std::istringstream lines(readText(record));
    std::string feed;
    // Each read replaces the one before, so the fifth line, the feed's path, is what remains.
    for (int i = 0; i < 5; ++i)
        std::getline(lines, feed);
    // Where the world's first room is: that room appears, as it does on the spoiler map.
    const std::string svg = readText("Map.svg");
    const std::size_t room = svg.find("stroke=\"white\" stroke-width=\"2\" fill=\"blue\"");
    ASSERT_NE(room, std::string::npos);
    // This cuts out the whole line around the match. With line breaks at 30 and 90, it starts at
    // 31 and takes 90 - 30 - 1 = 59 characters, neither break included.
    const std::string roomLine =
        svg.substr(svg.rfind('\n', room) + 1, svg.find('\n', room) - svg.rfind('\n', room) - 1);
    append(feed, R"({"area":"Brinstar","x":0,"y":0,"gear":[],"tanks":0,"missiles":0,"taken":[]})"
                 "\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return map.view().last.has_value(); }, 250));
    EXPECT_FALSE(map.view().roomsVisited.empty());
    // With the whole map shown, the room must be there wherever Samus is, drawn by exactly the
    // same line as in Map.svg.
    map.wholeSwitch()->click();
    EXPECT_NE(map.svg().find(roomLine), std::string::npos) << roomLine;
    std::filesystem::remove(feed);

    // Play plays the game just made, even once the seed entry holds another seed.
    std::filesystem::remove(record);
    entry("Seed Entry")->setText("2");
    click("Play Button");
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(record); }, 3000));
    // The line breaks on both sides make this match a whole line of the record. The name still
    // holds seed 1, although the entry now says 2.
    EXPECT_NE(readText(record).find("\nTessaquorbine_1_CGIWI.nes\n"), std::string::npos) << readText(record);
    EXPECT_EQ(map.statusText().indexOf("world is unknown"), -1);
}

TEST_F(PlayWithFceuxTest, WithoutFceuxTheMapSaysWhatIsMissing) {
    settings.setConfig("Emulator", "");
    open();
    click("Map Button");
    EXPECT_TRUE(seam().mapWindow().isVisible());
    EXPECT_NE(seam().mapWindow().statusText().indexOf("needs fceux, which is not on the PATH"), -1);
}

} // namespace
} // namespace tessa::testing
