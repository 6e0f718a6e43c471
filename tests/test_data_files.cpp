// Where data files are found, and the window's per-user folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "base/DataFiles.h"
#include "base/Errors.h"
#include "run/PatchFiles.h"
#include "support/SyntheticRom.h"

namespace tessa {
namespace {

namespace fs = std::filesystem;

// An output stream does not create folders, so the parents are made first. Text already in the
// file is replaced.
void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(DataFiles, TheFirstFolderHoldingTheFileWins) {
    testing::TempWorkDir dir(false);
    // The two folders searched, in this order. The files get different text in each, but the test
    // compares paths only.
    const fs::path working = dir.path() / "data", own = dir.path() / "share" / "data";
    struct Case {
        const char* what;
        bool inWorking, inOwn;
        std::optional<fs::path> found;
    };
    const Case cases[] = {
        {"only in the program's folder", false, true, own / "patches/A.ips"},
        {"in both: the user's own copy", true, true, working / "patches/A.ips"},
        {"only in the working folder", true, false, working / "patches/A.ips"},
        {"nowhere", false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // Both folders are cleared for each case, or a copy left by the one before would be found.
        // Removing a folder that does not exist is no error, which the first round relies on.
        fs::remove_all(working);
        fs::remove_all(own);
        if (c.inWorking) writeText(working / "patches/A.ips", "w");
        if (c.inOwn) writeText(own / "patches/A.ips", "o");
        const DataFileSearch search = findDataFile("patches/A.ips", {working, own});
        EXPECT_EQ(search.found, c.found) << c.what;
        // The search stops at the first hit, so the list ends with the file found. With a copy in
        // the working folder the second place is not listed; with no copy at all both are.
        const std::vector<fs::path> expectTried =
            c.inWorking ? std::vector<fs::path>{working / "patches/A.ips"}
                        : std::vector<fs::path>{working / "patches/A.ips", own / "patches/A.ips"};
        EXPECT_EQ(search.tried, expectTried) << c.what;
    }
    EXPECT_EQ(listTried({"/a/x", "/b/x"}), "\"/a/x\", \"/b/x\"");
}

TEST(DataFiles, WorkingFolderComesFirst) {
    testing::TempWorkDir dir(false);
    const std::vector<fs::path> folders = dataFolders();
    // Asserted, not just expected, because calling front() on an empty vector is undefined.
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.front(), fs::current_path() / "data");
}

TEST(DataFiles, ProgramFolderBesideTheBuiltOrInstalledProgram) {
    testing::TempWorkDir dir(false);
    const fs::path root = dir.path();
    // Two layouts are recognised: a data folder right beside the program, and
    // share/tessaquorbine/data next to the bin folder that holds it. The programs themselves are
    // not created here, so the answer has to come from the folders around the given path. The lone
    // folder has neither layout and gives nullopt.
    fs::create_directories(root / "build/cli/data");
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "usr/share/tessaquorbine/data");
    fs::create_directories(root / "lone");
    EXPECT_EQ(programDataFolder(root / "build/cli/tessaquorbine-cli"), root / "build/cli/data");
    EXPECT_EQ(programDataFolder(root / "usr/bin/tessaquorbine-cli"), root / "usr/share/tessaquorbine/data");
    EXPECT_EQ(programDataFolder(root / "lone/tessaquorbine-cli"), std::nullopt);
}

TEST(DataFiles, PatchFileMessagesNameThePlaceTheReasonAndTheOption) {
    testing::TempWorkDir dir(false);
    const fs::path file = fs::current_path() / "data/patches/No Powerup Delay.ips";
    // The start and the end of the message are the same for each fault; the cases below supply
    // only the reason and the remedy between them.
    const std::string prefix =
        "Couldn't load patch file No Powerup Delay.ips, which the option \"No Powerup Delay\" needs: ";
    const std::string wayOut = ", or turn \"No Powerup Delay\" off.";
    struct Case {
        const char* what;
        // Puts the fault in place at the path of the patch file. It runs after the data folder has
        // been cleared, so the missing case has nothing to do.
        std::function<void()> make;
        std::string message;
    };
    const Case cases[] = {
        {"missing", [] {},
         prefix + "not found (looked at \"" + file.string() + "\"). Put the file there" + wayOut},
        {"empty", [&] { writeText(file, ""); },
         prefix + "\"" + file.string() + "\" is empty. Replace it with a valid IPS file or remove it" +
             wayOut},
        {"a folder", [&] { fs::create_directories(file); },
         prefix + "\"" + file.string() +
             "\" cannot be read (Is a directory). Make it a readable file or remove it" + wayOut},
    };
    for (const Case& c : cases) {
        // Without this the empty file of the second case would still stand where the third case
        // has to create a folder of the same name.
        fs::remove_all("data");
        c.make();
        try {
            loadPatchFile("No Powerup Delay.ips");
            // Reached only when loading returned normally; without it a load that wrongly succeeds
            // would pass unnoticed.
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const GenerationError& e) {
            EXPECT_EQ(e.what(), c.message) << c.what;
        }
    }
    // Both files of the status bar point at its option.
    try {
        // The last case left data/patches holding just a folder under the other patch's name, so
        // this file is missing. The option named in the message differs from the file name, so it
        // cannot simply be the name without its extension.
        loadPatchFile("Minimalist Status CHR.ips");
        ADD_FAILURE() << "no failure";
    } catch (const GenerationError& e) {
        EXPECT_NE(std::string(e.what()).find("turn \"Minimalist Status Bar\" off."), std::string::npos)
            << e.what();
    }
}

TEST(DataFiles, MissingPicturesAreCopiedBesideTheMapAndOthersKept) {
    testing::TempWorkDir dir(false);
    const fs::path own = dir.path() / "own";
    writeText(own / "spoilermap/Bombs.png", "program's bombs");
    writeText(own / "spoilermap/Kraid.png", "program's kraid");
    // The text differs from the program's picture of the same name, so an overwritten copy would
    // show below.
    writeText(dir.path() / "maps/data/spoilermap/Kraid.png", "user's kraid");
    // nullopt means that nothing went wrong; a failure comes back as a message, as in the blocked
    // case further down.
    EXPECT_EQ(provideDataBeside(dir.path() / "maps", "spoilermap", own), std::nullopt);
    EXPECT_EQ(testing::readText("maps/data/spoilermap/Bombs.png"), "program's bombs");
    EXPECT_EQ(testing::readText("maps/data/spoilermap/Kraid.png"), "user's kraid");

    // Only a folder without them is pointed to the program's own.
    EXPECT_EQ(programDataBeside(dir.path() / "maps", "spoilermap", own), std::nullopt);
    // Nothing has been put beside this map, so the answer is the program's own folder. With no
    // program folder either, the next call has nothing to offer.
    EXPECT_EQ(programDataBeside(dir.path() / "other", "spoilermap", own), own / "spoilermap");
    EXPECT_EQ(programDataBeside(dir.path() / "other", "spoilermap", std::nullopt), std::nullopt);

    // No program folder: nothing to copy and nothing to complain about.
    EXPECT_EQ(provideDataBeside(dir.path() / "other", "spoilermap", std::nullopt), std::nullopt);
    // None of the calls for this folder may create it, not even empty.
    EXPECT_FALSE(fs::exists("other"));

    // A file where the folder should be: the failure is told, not thrown.
    writeText(dir.path() / "blocked/data", "a file");
    // The folder data/spoilermap cannot be created under a regular file, so copying the first
    // picture must fail.
    const auto failure = provideDataBeside(dir.path() / "blocked", "spoilermap", own);
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("Bombs.png"), std::string::npos) << *failure;
}

// Sets environment variables for one test and restores them after.
class Environment {
  public:
    // Only the first call for a name saves the old value. A second call in the same test would
    // otherwise save the test's own value and restore that. A null value removes the variable,
    // which differs from setting it to an empty string.
    void set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // The text is copied before the variable is changed, because setenv and unsetenv may
            // invalidate the pointer that getenv returned.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // A variable that was not set before is removed again and not left behind as an empty string.
    ~Environment() {
        for (const auto& [name, value] : saved_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }

  private:
    // Original value by variable name; nullopt records that the variable was not set.
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(PerUserFolder, FollowsXdgDataHomeElseHome) {
    struct Case {
        const char *xdg, *home, *expected;
    };
    // Only an absolute XDG_DATA_HOME counts. Unset, empty and relative values all lead to
    // .local/share under HOME.
    const Case cases[] = {
        {"/x/data", "/home/u", "/x/data/Tessaquorbine"},
        {nullptr, "/home/u", "/home/u/.local/share/Tessaquorbine"},
        {"", "/home/u", "/home/u/.local/share/Tessaquorbine"},
        {"relative/data", "/home/u", "/home/u/.local/share/Tessaquorbine"}, // ignored, as XDG says
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so the real environment is back before the next case sets its
        // own values.
        Environment env;
        env.set("XDG_DATA_HOME", c.xdg);
        env.set("HOME", c.home);
        EXPECT_EQ(perUserFolder(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
    Environment env;
    // With both variables gone there is no base for the folder, and the call has to throw instead
    // of returning a relative path.
    env.set("XDG_DATA_HOME", nullptr);
    env.set("HOME", nullptr);
    EXPECT_THROW(perUserFolder(), std::runtime_error);
}

TEST(PerUserFolder, MadeOnFirstStartAndEntered) {
    testing::TempWorkDir dir(false);
    Environment env;
    env.set("XDG_DATA_HOME", nullptr);
    // The home folder does not exist yet, so entering has to create the whole chain of folders
    // below the temporary one.
    env.set("HOME", (dir.path() / "home").c_str());
    const fs::path expected = dir.path() / "home/.local/share/Tessaquorbine";
    EXPECT_FALSE(inPerUserFolder());
    // This call also changes the working folder. From here on a relative name would land in the
    // per-user folder, so the paths below are built from dir.path().
    EXPECT_EQ(enterPerUserFolder(), expected);
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_EQ(fs::current_path(), expected);
    EXPECT_TRUE(inPerUserFolder()) << "where the window copies the map's pictures";
    // Entered again, what is there stays.
    writeText(expected / "Config.json", "{}");
    EXPECT_EQ(enterPerUserFolder(), expected);
    EXPECT_EQ(testing::readText(expected / "Config.json"), "{}");

    // A file in the way: a message that names the folder.
    writeText(dir.path() / "blocked", "a file");
    // The base is now a regular file, so no Tessaquorbine folder can be made in it. This is the
    // second value set for the variable in this test, and the one saved first is still what gets
    // restored.
    env.set("XDG_DATA_HOME", (dir.path() / "blocked").c_str());
    try {
        enterPerUserFolder();
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find((dir.path() / "blocked/Tessaquorbine").string()),
                  std::string::npos)
            << e.what();
    }
}

} // namespace
} // namespace tessa
