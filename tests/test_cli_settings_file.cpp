// The command-line tool and the settings file: it reads it, and never writes, moves or renames it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sys/wait.h>

#include "base/Files.h"
#include "support/Cli.h"
#include "support/SyntheticRom.h"

namespace fs = std::filesystem;

namespace {

using Result = tessa::testing::CliResult;
using tessa::testing::runCli;

// Returns a set, so the names found before and after a run can be compared by lookup whatever
// order the folder yields them in. Subfolders are not entered.
std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(CliSettingsFile, UnusableFileIsLeftAsItIsAndTheRunGoesOnWithTheDefaults) {
    // The brackets balance, so only the depth of 100,000 lists can make this text unusable.
    const std::string deep = "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    const struct {
        std::string option; // how the tool is told where the file is
        fs::path file;
        std::string content;
        std::string message;
    } cases[] = {
        {"", "Config.json", "{broken",
         "Config.json is not valid JSON: parse error at line 1, column 2: syntax error while parsing object "
         "key"},
        {"--config 'other/my settings.json'", "other/my settings.json", "{\"Random Seed\": 1,\n\"x\"}",
         "other/my settings.json is not valid JSON: parse error at line 2, column 4: "},
        {"", "Config.json", deep, "Config.json nests lists or objects more than 64 levels deep"},
        {"", "Config.json", "null", "Config.json holds null where the settings should be"},
    };
    for (const auto& c : cases) {
        tessa::testing::TempWorkDir dir;
        tessa::writeFileAtomically("rom.nes", tessa::testing::makeSyntheticRom(true));
        // A bare Config.json has an empty parent path, which can be neither created nor listed.
        // Making it absolute first yields the working folder.
        fs::create_directories(fs::absolute(c.file).parent_path());
        std::ofstream(c.file, std::ios::binary) << c.content;
        // Taken after the settings file is written and before the tool runs, so the file itself
        // does not count as new.
        const auto before = filesIn(fs::absolute(c.file).parent_path());

        const Result r = runCli(c.option + " --rom rom.nes --seed 7 --out o.nes");

        EXPECT_EQ(r.exitCode, 0) << c.file << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(". Using the default options and leaving " + c.file.string() + " as it is"),
                  std::string::npos)
            << r.err;
        // Compared inside EXPECT_TRUE so that a mismatch prints the path and not the 200,000
        // brackets of the deep case.
        EXPECT_TRUE(tessa::testing::readText(c.file) == c.content) << c.file;
        const auto after = filesIn(fs::absolute(c.file).parent_path());
        // A new name that starts with the settings file's own, such as Config.json.bak, fails the
        // test. Other new files such as o.nes are expected and pass.
        for (const std::string& name : after)
            EXPECT_FALSE(name.starts_with(c.file.filename().string()) && !before.contains(name)) << name;
        EXPECT_TRUE(fs::exists("o.nes"));
        EXPECT_NE(r.out.find("Saving as o.nes"), std::string::npos);
    }
}

} // namespace
