// The playthrough shown in the console on request.
#include <algorithm>

#include "WindowFixture.h"

namespace tessa::testing {
namespace {

using PlaythroughTest = WindowTest;

const std::string success = "#70D040", error = "#F05047";

TEST_F(PlaythroughTest, ButtonShowsTheSpheresAndWritesNothing) {
    writeFile(dir.path() / "rom.nes", makeSyntheticRom());
    settings.setConfig("Original ROM", "rom.nes");
    settings.setConfig("Random Seed", "1");
    open();
    click("Playthrough Button");
    const auto lines = consoleLines();
    const auto sphere0 = std::find_if(lines.begin(), lines.end(), [](const Line& l) {
        return l.text == "> Sphere 0: reachable with nothing";
    });
    ASSERT_NE(sphere0, lines.end());
    EXPECT_EQ(sphere0[1].text.rfind(">   Brinstar (", 0), 0u) << sphere0[1].text;
    EXPECT_TRUE(
        std::any_of(lines.begin(), lines.end(), [](const Line& l) { return l.text == "> Sphere 1"; }));
    for (auto it = sphere0; it != lines.end(); ++it)
        EXPECT_EQ(it->color, success) << it->text;
    EXPECT_FALSE(std::filesystem::exists(settings.getFullDestination()));
    EXPECT_FALSE(std::filesystem::exists("Map.svg"));
    EXPECT_FALSE(std::filesystem::exists("Log.txt"));
}

TEST_F(PlaythroughTest, AWorldThatCannotBeFinishedEndsInRed) {
    writeFile(dir.path() / "rom.nes", makeSyntheticRom());
    settings.setConfig("Original ROM", "rom.nes");
    settings.setConfig("Random Seed", "10043");
    settings.setFlagString("CGIMW");
    open();
    click("Playthrough Button");
    EXPECT_EQ(lastLine().text,
              "> Cannot be finished: Missiles cannot be reached: the red door of Kraid (6,14) needs them");
    EXPECT_EQ(lastLine().color, error);
}

} // namespace
} // namespace tessa::testing
