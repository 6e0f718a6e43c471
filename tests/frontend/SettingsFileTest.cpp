// The window's settings file: what loading says reaches the console, and a file the window cannot
// use is kept, never written over.
#include <filesystem>

#include "WindowFixture.h"
#include "frontend/SettingsFile.h"

namespace tessa::testing {
namespace {

namespace fs = std::filesystem;

// One SettingsFile serves both loading and saving, as in the running program, so a test can check
// how a save treats what the load found. The working folder is the test's own, which lets the
// tests use bare file names.
class SettingsFileTest : public WindowTest {
  protected:
    // The start-up of the program: load, build the window, show what loading said.
    void start() {
        // Loading comes first because the window fills its controls from the settings; its
        // messages wait in the file object until there is a console to show them.
        file.load(settings, dir.path());
        open();
        file.showIn(*window);
    }
    SettingsFile file{"Config.json"};
    static constexpr auto yellow = "#FFD35C";
};

TEST_F(SettingsFileTest, BrokenFileIsKeptUnderAFreeNameAndTheConsoleSaysWhere) {
    // The first backup name is already taken, so the broken file has to go to "Config.json.1.bak"
    // and the older backup must survive.
    writeFile("Config.json.bak", {'o', 'l', 'd'});
    std::ofstream("Config.json") << "{\"Random Seed\": 5,";
    start();
    const auto lines = consoleLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "> READY");
    // The broken text is 18 characters long, so the parser meets the end of the input at column
    // 19.
    EXPECT_EQ(lines[1].text,
              "> Config.json is not valid JSON: parse error at line 1, column 19: syntax error while "
              "parsing object key - unexpected end of input; expected string literal. Kept it as "
              "Config.json.1.bak and started from the default options");
    EXPECT_EQ(lines[1].color, yellow);

    window->close();
    // Saving may now write a new Config.json, because the user's broken text is already kept under
    // the backup name.
    file.save(settings);
    EXPECT_EQ(readText("Config.json"), settings.serialize());
    EXPECT_EQ(readText("Config.json.1.bak"), "{\"Random Seed\": 5,");
    EXPECT_EQ(readText("Config.json.bak"), "old");
}

TEST_F(SettingsFileTest, WhatLoadingSaysIsShownInTheConsole) {
    // Empty content stands for no file at all, which the loop makes by removing the file and
    // writing none.
    const struct {
        std::string content;
        std::string line;
        std::string color; // empty: the view's own colour
    } cases[] = {
        {"", "> No configuration file detected, default options enabled", ""},
        {"{}", "> Config.json holds no settings; default options enabled", ""},
        {"{\"Starting Health\": \"1000\"}",
         "> Config.json: \"Starting Health\" is \"1000\", which is not one of its choices (30, 99); using "
         "the "
         "default \"99\"",
         yellow},
    };
    for (const auto& c : cases) {
        fs::remove("Config.json");
        if (!c.content.empty()) std::ofstream("Config.json") << c.content;
        // Values loaded for one case must not be carried into the next, where they would pass for
        // defaults.
        settings = Settings();
        start();
        const auto lines = consoleLines();
        ASSERT_EQ(lines.size(), 2u) << c.content;
        EXPECT_EQ(lines[1].text, c.line);
        // QColor::name() gives lower-case digits, while the console's colours are compared in
        // upper case.
        const std::string own = console()->palette().color(QPalette::Text).name().toUpper().toStdString();
        EXPECT_EQ(lines[1].color, c.color.empty() ? own : c.color) << c.content;
        // A new window for each case starts a new console, so exactly two lines are expected:
        // READY and the one from loading.
        window.reset();
    }
}

// Loading reports the folder, and a later save must do nothing to it and not throw, as closing the
// program would otherwise end in an error.
TEST_F(SettingsFileTest, FolderInTheWayIsNeverWrittenOver) {
    fs::create_directory("Config.json");
    start();
    EXPECT_EQ(lastLine().text,
              "> Config.json is a folder, not a settings file; started from the default options, "
              "which cannot be saved over that folder: rename or remove it to keep them");
    EXPECT_EQ(lastLine().color, yellow);
    window->close();
    EXPECT_NO_THROW(file.save(settings));
    EXPECT_TRUE(fs::is_directory("Config.json"));
    EXPECT_TRUE(fs::is_empty("Config.json"));
    // Nothing else may be left beside the folder, such as a temporary file from an attempted save.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_TRUE(entry.path().filename() == "data" || entry.path().filename() == "Config.json")
            << entry.path();
}

TEST_F(SettingsFileTest, AWriteProtectedFileIsLeftAsItIs) {
    std::ofstream("Config.json") << "{\"Random Seed\": \"5\"}";
    // Replacing a file by renaming another over it needs write permission on the folder, not on
    // the file, so the protection has to be respected on purpose.
    fs::permissions("Config.json", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    start();
    window->close();
    // The changed seed makes the settings differ from the file; an unwanted write would therefore
    // show in its text.
    settings.setConfig("Random Seed", "6");
    EXPECT_NO_THROW(file.save(settings));
    EXPECT_EQ(readText("Config.json"), "{\"Random Seed\": \"5\"}");
    EXPECT_EQ(fs::status("Config.json").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// Renaming a new file over Config.json would replace the link and leave its target stale, so both
// the link and the target's text are checked.
TEST_F(SettingsFileTest, ALinkedFileIsWrittenThroughTheLink) {
    fs::create_directory("kept");
    std::ofstream("kept/settings.json") << "{\"Random Seed\": \"5\"}";
    fs::create_symlink("kept/settings.json", "Config.json");
    start();
    window->close();
    settings.setConfig("Random Seed", "6");
    file.save(settings);
    EXPECT_TRUE(fs::is_symlink("Config.json"));
    EXPECT_EQ(readText("kept/settings.json"), settings.serialize());
    // And again, as the next start and close would.
    settings.setConfig("Random Seed", "7");
    // A second save shows that the first left a link that still leads to the target.
    file.save(settings);
    EXPECT_EQ(readText("kept/settings.json"), settings.serialize());
}

// The names the program writes itself are refused as the game's destination, before anything is
// written.
TEST_F(SettingsFileTest, RandomizeNeverWritesOverTheSettingsFileOrTheLog) {
    std::ofstream("Config.json") << "{\"Random Seed\": \"1\", \"Original ROM\": \"rom.nes\"}";
    std::ofstream("Log.txt") << "old\n";
    writeFile("rom.nes", makeSyntheticRom());
    // "./Log.txt" is the log under another spelling, so comparing plain text would miss it.
    // "Map.svg" does not exist yet and must be refused all the same.
    for (const char* destination : {"Config.json", "./Log.txt", "Map.svg"}) {
        start();
        entry("Destination Entry")->setText(destination);
        click("Randomize Button");
        EXPECT_EQ(lastLine().color, "#F05047") << destination;
        EXPECT_NE(lastLine().text.find("choose another name for the game"), std::string::npos)
            << lastLine().text;
        // Also shows that the destination typed into the window did not reach the file, since
        // nothing has saved the settings.
        EXPECT_EQ(readText("Config.json"), "{\"Random Seed\": \"1\", \"Original ROM\": \"rom.nes\"}");
        EXPECT_EQ(readText("Log.txt"), "old\n");
        EXPECT_FALSE(fs::exists("Map.svg"));
        // The window goes without file.save(), so the next destination starts from the same
        // Config.json.
        window.reset();
    }
}

} // namespace
} // namespace tessa::testing
