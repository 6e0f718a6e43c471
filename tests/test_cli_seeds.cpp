// The command-line tool on seeds: --find, and the seed it names after a bad seed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "engine/BadSeed.h"
#include "run/SeedFinder.h"
#include "support/Cli.h"
#include "support/SyntheticRom.h"

using namespace tessa;
namespace fs = std::filesystem;

namespace {

using Result = tessa::testing::CliResult;

// Output goes to the folder above, so that the working folder shows whatever the tool wrote.
Result runCli(const std::string& args) {
    return tessa::testing::runCli(args, "../cli-");
}

std::vector<std::string> filesHere() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct CliSeedsTest : ::testing::Test {
    tessa::testing::TempWorkDir dir;
    Settings settings;
    void SetUp() override {
        fs::create_directory("work");
        fs::copy("data", "work/data", fs::copy_options::recursive);
        fs::current_path("work");
        writeFileAtomically("rom.nes", tessa::testing::makeSyntheticRom(true));
        settings.setConfig("Original ROM", "rom.nes");
        settings.setConfig("Map Complexity", "Very High");
        flags = settings.getFlagString();
    }
    std::string flags; // the defaults but for "Very High", where most seeds fail
    // The first seed at or after `seed` that fails, found in memory.
    std::string failingFrom(std::string seed) {
        SeedFinder finder(settings);
        while (finder.works(seed))
            seed = isWholeNumberSeed(seed) ? nextWholeNumber(seed) : seed + "!";
        return seed;
    }
};

TEST_F(CliSeedsTest, FindPrintsTheFirstWorkingSeedsAndWritesNothing) {
    const std::string first = failingFrom("500");
    const auto before = filesHere();
    const Result r = runCli("--rom rom.nes --flags " + flags + " --seed " + first + " --find --count 5");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(filesHere(), before);

    // The same five, one by one in memory, each the next working whole number.
    SeedFinder finder(settings);
    std::string expected, seed = first;
    for (int i = 0; i < 5; ++i) {
        const SeedSearch search = finder.nextWorking(seed);
        ASSERT_TRUE(search.seed);
        expected += *search.seed + "\n";
        seed = nextWholeNumber(*search.seed);
    }
    EXPECT_EQ(r.out, expected);

    // Without --count: one seed, the first of them.
    const Result one = runCli("--rom rom.nes --flags " + flags + " --seed " + first + " --find");
    EXPECT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(one.out, expected.substr(0, expected.find('\n') + 1));
}

TEST_F(CliSeedsTest, FindAndCountRefuseWhatTheyCannotSearch) {
    struct Case {
        std::string args, message;
        int exitCode;
    };
    const Case cases[] = {
        {"--rom rom.nes --seed race --find", "--find needs a whole-number seed, not \"race\"\n", 2},
        {"--rom rom.nes --seed 007 --find", "--find needs a whole-number seed, not \"007\"\n", 2},
        {"--rom missing.nes --seed 1 --find",
         "Original Metroid ROM could not be read! missing.nes: No such file or directory\n", 1},
        {"--rom rom.nes --seed 1 --find --check", "excludes", 2},
        // --count goes by the same whole-number rule as --find.
        {"--rom rom.nes --seed 007 --count 2 --check", "--count needs a whole-number seed, not \"007\"\n", 2},
        {"--rom rom.nes --seed 18446744073709551616 --count 2 --check",
         "--count needs a whole-number seed, not \"18446744073709551616\"\n", 2},
    };
    for (const Case& c : cases) {
        const Result r = runCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
}

TEST_F(CliSeedsTest, BadSeedRunNamesTheNextWholeNumberThatWorks) {
    const std::string failing = failingFrom("1230");
    const auto before = filesHere();
    const Result r = runCli("--rom rom.nes --flags " + flags + " --seed " + failing + " --out out.nes");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(filesHere(), before);

    SeedFinder finder(settings);
    const std::string message = finder.check(failing)->message;
    const SeedSearch next = finder.nextWorking(nextWholeNumber(failing));
    ASSERT_TRUE(next.seed);
    EXPECT_NE(r.err.find(message + "\nSeed " + *next.seed + " works with flags " + flags + "\n"),
              std::string::npos)
        << r.err;
}

TEST_F(CliSeedsTest, BadTextSeedRunNamesAFreshSeedThatWorks) {
    const std::string failing = failingFrom("race");
    const Result r = runCli("--rom rom.nes --flags " + flags + " --seed '" + failing + "' --out out.nes");
    EXPECT_EQ(r.exitCode, 1);
    const std::string prefix = "\nSeed ", suffix = " works with flags " + flags + "\n";
    const std::size_t at = r.err.find(prefix);
    ASSERT_NE(at, std::string::npos) << r.err;
    const std::size_t end = r.err.find(suffix, at);
    ASSERT_NE(end, std::string::npos) << r.err;
    const std::string named = r.err.substr(at + prefix.size(), end - at - prefix.size());
    EXPECT_TRUE(isWholeNumberSeed(named)) << named;
    EXPECT_LE(std::stoull(named), 4294967295u);
    EXPECT_TRUE(SeedFinder(settings).works(named)) << named;
}

TEST_F(CliSeedsTest, ExitStatusIsTheSameTableInEveryMode) {
    const std::string failing = failingFrom("1230");
    const std::string run = "--rom rom.nes --flags " + flags + " ";
    struct Case {
        std::string args;
        int exitCode;
    };
    const Case cases[] = {
        {run + "--seed " + failing + " --out out.nes", 1},     // a bad seed in a single run
        {run + "--seed " + failing + " --check", 1},           // in a check of one seed
        {run + "--seed " + failing + " --playthrough", 1},     // and in its playthrough
        {run + "--seed " + failing + " --check --count 3", 0}, // a batch that ran to its end is done
        {run + "--seed " + failing + " --count 3 --out 'g<SEED>.nes'", 0},
        {"--rom missing.nes --seed 1 --check", 1},                // refused before any work
        {"--rom rom.nes --seed 1 --out no/such/folder/o.nes", 2}, // a write that failed
        {"--no-such-option", 2},                                  // usage
    };
    for (const Case& c : cases)
        EXPECT_EQ(runCli(c.args).exitCode, c.exitCode) << c.args;
}

TEST_F(CliSeedsTest, OtherFailuresNameNoSeed) {
    writeFileAtomically("data/patches/No Powerup Delay.ips", "not a patch");
    const Result r = runCli("--rom rom.nes --seed 1 --out out.nes");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.ends_with("\nPatch No Powerup Delay.ips doesn't seem to have a valid IPS header\n"))
        << r.err;
}

} // namespace
