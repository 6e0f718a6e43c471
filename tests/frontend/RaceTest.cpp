// The window's race game and its shared patch: the same files as the tool's, and no seed anywhere.
#include <algorithm>
#include <regex>

#include "WindowFixture.h"

namespace tessa::testing {
namespace {

using RaceTest = WindowTest;

TEST_F(RaceTest, RaceGameWritesTheGameThePatchAndTheSpoilerApartWithoutTheSeed) {
    writeFile(dir.path() / "rom.nes", makeSyntheticRom());
    settings.setConfig("Original ROM", "rom.nes");
    settings.setConfig("Random Seed", "31337");
    open();
    seam().makeRaceGame("race-spoiler");
    std::string console, code;
    for (const Line& line : consoleLines()) {
        console += line.text + "\n";
        if (line.text.rfind("> Check code: ", 0) == 0) code = line.text.substr(14);
    }
    ASSERT_EQ(code.size(), 9u) << console;
    EXPECT_EQ(console.find("31337"), std::string::npos) << console;
    const std::string game = "Tessaquorbine_RACE-" + code + "_" + settings.getFlagString() + ".nes";
    EXPECT_TRUE(std::filesystem::exists(game)) << console;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(game).replace_extension(".ips")));
    EXPECT_TRUE(std::filesystem::exists("race-spoiler/Spoiler.json"));
    EXPECT_FALSE(std::filesystem::exists("Map.svg"));

    // The synthetic image is not the clean dump: the patch is refused in red, nothing written.
    seam().applyRacePatch(std::filesystem::path(game).replace_extension(".ips").string(), "mine.nes");
    EXPECT_NE(lastLine().text.find("Metroid (U) [!]"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("mine.nes"));
}

} // namespace
} // namespace tessa::testing
