// The playthrough shown in the console on request.
#include <algorithm>

#include "WindowFixture.h"

namespace tessa::testing {
namespace {

// Every test here says yes when asked; the question itself has a test of its own.
class PlaythroughTest : public WindowTest {
  protected:
    void open() {
        WindowTest::open();
        seam().confirmSpoiler() = [this] {
            ++asked;
            return answer;
        };
    }
    int asked = 0;
    bool answer = true;
};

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
    // The test stops here if the line is missing, since the lines below read from this position
    // on.
    ASSERT_NE(sphere0, lines.end());
    // This is the line right after the heading: the first place listed must be in Brinstar.
    EXPECT_EQ(sphere0[1].text.rfind(">   Brinstar (", 0), 0u) << sphere0[1].text;
    EXPECT_TRUE(
        std::any_of(lines.begin(), lines.end(), [](const Line& l) { return l.text == "> Sphere 1"; }));
    for (auto it = sphere0; it != lines.end(); ++it)
        EXPECT_EQ(it->color, success) << it->text;
    // A Randomize run would leave these files behind; showing the route must not.
    EXPECT_FALSE(std::filesystem::exists(settings.getFullDestination()));
    EXPECT_FALSE(std::filesystem::exists("Map.svg"));
    EXPECT_FALSE(std::filesystem::exists("Log.txt"));
}

TEST_F(PlaythroughTest, AWorldThatCannotBeFinishedEndsInRed) {
    writeFile(dir.path() / "rom.nes", makeSyntheticRom());
    settings.setConfig("Original ROM", "rom.nes");
    // This seed and these flags together give a world whose Missiles are out of reach, so changing
    // either may make the test meaningless.
    settings.setConfig("Random Seed", "10043");
    settings.setFlagString("CGIMW");
    open();
    click("Playthrough Button");
    EXPECT_EQ(lastLine().text,
              "> Cannot be finished: Missiles cannot be reached: the red door of Kraid (6,14) needs them");
    EXPECT_EQ(lastLine().color, error);
}

// A no is not remembered, but a yes is. Three clicks therefore ask twice: the first gets a no, the
// second asks again and gets a yes, and the third goes straight to the route.
TEST_F(PlaythroughTest, TheRouteIsShownOnlyAfterAYesAndAskedForOnce) {
    writeFile(dir.path() / "rom.nes", makeSyntheticRom());
    settings.setConfig("Original ROM", "rom.nes");
    settings.setConfig("Random Seed", "1");
    open();
    answer = false;
    // Taken after the window opens, so the READY line is not mistaken for output of the button.
    const std::size_t before = consoleLines().size();
    click("Playthrough Button");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(consoleLines().size(), before) << "nothing printed after a no";
    answer = true;
    click("Playthrough Button");
    click("Playthrough Button");
    EXPECT_EQ(asked, 2) << "a yes holds for the session";
    EXPECT_GT(consoleLines().size(), before);
}

} // namespace
} // namespace tessa::testing
