// The command-line tool, run as a user would run it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/DataFiles.h"
#include "run/RunChecks.h"
#include "support/Cli.h"
#include "support/SyntheticRom.h"

using namespace tessa;
namespace fs = std::filesystem;

namespace {

using Result = tessa::testing::CliResult;
using tessa::testing::runCli;

// The same under a limit on the size of any file the tool writes (RLIMIT_FSIZE): a write past it
// fails as on a full disk, wherever the test runs and whoever runs it.
Result runCliWithFileSizeLimit(const std::string& args, rlim_t bytes) {
    // The path is quoted so that one with spaces stays a single word, while args go in bare for
    // the shell to split. The shell opens out.txt and err.txt itself, so they stand under the same
    // limit.
    const std::string command = std::string("'") + TESSA_CLI_PATH + "' " + args + " >out.txt 2>err.txt";
    // The limit is set in a child because it holds for the whole process that sets it: set here,
    // it would bind the test program and its own file writes for good.
    const pid_t child = fork();
    if (child == 0) {
        // Soft and hard limit are the same, so the tool cannot simply raise the soft one again.
        // Limits survive execl and pass on to whatever the shell starts.
        const rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The cast matters: execl takes a variable argument list, which must end in a null of
        // pointer type.
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl failed. _exit leaves without flushing the buffers or running the
        // exit handlers copied from the test program, which would otherwise repeat its pending
        // output. 127 is what a shell gives for a command it cannot start.
        _exit(127);
    }
    int status = 0;
    // The output files are complete only once the child has ended, so the wait comes before they
    // are read.
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit code; it gives -1, which no real exit code equals, so
    // such an end never passes for an expected failure.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, tessa::testing::readText("out.txt"),
            tessa::testing::readText("err.txt")};
}

// GoogleTest builds a fresh fixture for each test, and dir is constructed before SetUp runs, so
// rom.nes is written into that test's own folder. All names in the tests are relative to it. The
// image is the one with a header.
struct CliFixture : ::testing::Test {
    tessa::testing::TempWorkDir dir;
    void SetUp() override { writeFileAtomically("rom.nes", tessa::testing::makeSyntheticRom(true)); }
};

} // namespace

TEST_F(CliFixture, SingleRunWritesImageMapAndOneLogLine) {
    Result r = runCli("--rom rom.nes --seed 1 --out out.nes");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Generated Spoiler Map in Map.svg\nGenerated Spoiler Log in Spoiler.json\n"
                         "Randomization successful! Saving as out.nes\n"),
              std::string::npos)
        << r.out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("Check code: ([0-9A-F]{4}-[0-9A-F]{4})\n$")));
    // The expected code is computed from the file on disk, so the printed code must describe the
    // bytes that were really saved.
    EXPECT_EQ(m[1], checkCode(*loadBin("out.nes")));
    // The synthetic image is not the known dump. That draws only a warning on standard error; the
    // run above still ended with 0.
    EXPECT_NE(r.err.find("not the known clean dump"), std::string::npos);
    EXPECT_TRUE(fs::exists("Map.svg"));
    EXPECT_FALSE(fs::exists("Config.json")) << "the tool never writes the settings";
    const std::string log = tessa::testing::readText("Log.txt");
    // regex_match must cover the whole text, unlike regex_search, so this also proves that the log
    // holds this one line and nothing else.
    EXPECT_TRUE(std::regex_match(
        log,
        std::regex(
            "v07b seed 1 flags CGIWI on [A-Z][a-z]{2} \\d\\d \\d{4} (0[1-9]|1[0-2]):\\d\\d:\\d\\d [AP]M\n")))
        << log;

    // The same run again gives the same image and the same code; the log grows by one line.
    const Bytes first = *loadBin("out.nes");
    // The second run overwrites out.nes, which is why its first contents were kept above. Standard
    // output must match entirely, check code included; the time of the run appears only in the
    // log.
    Result again = runCli("--rom rom.nes --seed 1 --out out.nes");
    EXPECT_EQ(*loadBin("out.nes"), first);
    EXPECT_EQ(again.out, r.out);
    const std::string grown = tessa::testing::readText("Log.txt");
    EXPECT_EQ(std::count(grown.begin(), grown.end(), '\n'), 2);
}

TEST_F(CliFixture, HeaderlessImageGivesTheHeaderedOutputWithoutItsHeader) {
    writeFileAtomically("plain.nes", tessa::testing::makeSyntheticRom(false));
    ASSERT_EQ(runCli("--rom rom.nes --seed 1 --out a.nes").exitCode, 0);
    ASSERT_EQ(runCli("--rom plain.nes --seed 1 --out b.nes").exitCode, 0);
    const Bytes a = *loadBin("a.nes"), b = *loadBin("b.nes");
    // The first 16 bytes are the header. Past them both outputs must agree byte for byte, so any
    // offset that forgot to allow for the header would show here.
    EXPECT_EQ(Bytes(a.begin() + 16, a.end()), b);
}

// One table of refusals: each row must give its exit code, name its reason on standard error and
// leave no game, map or log behind. The rows share a folder, so a file left by one would also fail
// those after it.
TEST_F(CliFixture, FailuresWriteNothingAndSayWhy) {
    struct Case {
        std::string args, message;
        int exitCode;
    };
    // The size returns in the expected message, "1000 bytes". The folder odir serves two rows,
    // once as the image to read and once as the destination.
    writeFileAtomically("short.nes", Bytes(1000, 0));
    writeFileAtomically("empty.nes", Bytes{});
    fs::create_directory("odir");
    const std::string cannotRead = "Original Metroid ROM could not be read! ";
    const std::string isFolder = " is a folder; choose a file name\n";
    // The rows are shell text. $(printf ...) puts real control characters into the seed: \302\205
    // are the two UTF-8 bytes of U+0085. The line feeds stand inside the seed because command
    // substitution strips trailing ones. For --count, 4294967295 is the greatest 32-bit value, and
    // the row of twenty nines exceeds even 64 bits, so a parser that wraps around would be caught.
    const Case cases[] = {
        {"--rom missing.nes --seed 1 --out o.nes", cannotRead + "missing.nes: No such file or directory\n",
         1},
        {"--rom empty.nes --seed 1 --out o.nes", cannotRead + "empty.nes is empty.\n", 1},
        {"--rom odir --seed 1 --out o.nes", cannotRead + "odir: Is a directory\n", 1},
        {"--seed 1 --out o.nes",
         cannotRead + "No image is chosen: give its path with --rom, or choose it with Browse beside "
                      "\"Original ROM:\".\n",
         1},
        {"--rom short.nes --seed 1 --out o.nes", "Original Metroid ROM is too short: 1000 bytes. ", 1},
        {"--rom rom.nes --seed 1 --out rom.nes", "Destination is the original ROM; choose another name\n", 1},
        {"--rom rom.nes --seed 1 --out ./rom.nes", "Destination is the original ROM; choose another name\n",
         1},
        {"--rom rom.nes --seed 1 --out ''", "No destination is set: choose a file name", 1},
        {"--rom rom.nes --seed 1 --out .", "Destination ." + isFolder, 1},
        {"--rom rom.nes --seed 1 --out odir", "Destination odir" + isFolder, 1},
        {"--rom rom.nes --seed 1 --out no/such/folder/o.nes", "", 2},
        // Seeds that would write a second log line or fake report lines.
        {"--rom rom.nes --seed \"$(printf '0\\nv07b seed FORGED flags CGIWI')\" --out o.nes",
         "The seed cannot contain the control character U+000A\n", 1},
        {"--rom rom.nes --seed \"$(printf '0\\tOK\\tfake.nes\\n1')\" --check",
         "The seed cannot contain the control character U+0009\n", 1},
        {"--rom rom.nes --seed \"$(printf 'a\\302\\205')\" --out o.nes",
         "The seed cannot contain the control character U+0085\n", 1},
        // The tool's own arguments.
        {"--rom rom.nes --seed 5 --count 3 --out o.nes",
         "--count writes every game to o.nes, each over the last", 1},
        {"--count 0", "--count must be a whole number from 1 to 4294967295, not \"0\"\n", 2},
        {"--count -5", "--count must be a whole number from 1 to 4294967295, not \"-5\"\n", 2},
        {"--count 1e300", "--count must be a whole number from 1 to 4294967295, not \"1e300\"\n", 2},
        {"--count 99999999999999999999", "--count must be a whole number from 1 to 4294967295", 2},
        {"--jobs 100000 --count 2", "--jobs must be a whole number from 1 to 256, not \"100000\"\n", 2},
    };
    for (const Case& c : cases) {
        Result r = runCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
        // An empty message, as for the destination in a folder that does not exist, leaves only
        // the exit code and the absence of files to check.
        if (!c.message.empty()) {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        }
        // This is what the seed holding "0\tOK\tfake.nes" aims at: echoed to standard output, it
        // would read as a successful run.
        EXPECT_EQ(r.out.find("\tOK\t"), std::string::npos) << c.args;
        EXPECT_FALSE(fs::exists("o.nes"));
        EXPECT_FALSE(fs::exists("Log.txt"));
        EXPECT_FALSE(fs::exists("Map.svg"));
    }
    // Two rows name the original as destination, one of them spelled ./rom.nes, so the image is
    // compared whole at the end.
    EXPECT_EQ(*loadBin("rom.nes"), tessa::testing::makeSyntheticRom(true));
}

TEST_F(CliFixture, MultipliersThatCannotWorkAreRefusedBeforeAnyRun) {
    // Three ways to be wrong: below 0, far above the limit of 100, and no number at all.
    for (const char* value : {"-5x", "1e300x", "abc"}) {
        // The stream is a temporary, closed at the end of this statement, so the settings are on
        // disk before the tool starts.
        std::ofstream("Config.json") << "{\"Damage Multiplier\": \"" << value << "\"}";
        const std::string expected = std::string("Damage Multiplier \"") + value +
                                     "\" cannot be applied: it takes a number of at least 0 and below 100 "
                                     "followed by \"x\", such as \"2x\" or \"0.5x\"\n";
        // The same refusal must come from a single run and from a batch.
        for (const char* args :
             {"--rom rom.nes --seed 1 --out o.nes", "--rom rom.nes --seed 1 --count 5 --check"}) {
            Result r = runCli(args);
            EXPECT_EQ(r.exitCode, 1) << value << " " << args;
            EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
            EXPECT_EQ(r.out, "") << "a batch says it once, before any run";
            EXPECT_FALSE(fs::exists("o.nes"));
            EXPECT_FALSE(fs::exists("Log.txt"));
        }
    }
}

TEST_F(CliFixture, RandomBytesReadAsAnotherFile) {
    // The noise has the size of a proper image, so it cannot be refused as too short; the refusal
    // has to come from its contents.
    Bytes noise(tessa::testing::makeSyntheticRom(true).size());
    std::uint32_t state = 12345;
    // A fixed start value gives the same noise on every machine. The state wraps at 32 bits by
    // unsigned arithmetic, and the top byte is taken because the low bits of such a generator
    // repeat after short periods. From 12345 the first state is 3554416254, whose top byte is 211.
    for (auto& byte : noise)
        byte = static_cast<std::uint8_t>((state = state * 1103515245u + 12345u) >> 24);
    writeFileAtomically("noise.nes", noise);
    // The default options apply the multipliers, whose values in the image are the first thing read.
    Result r = runCli("--rom noise.nes --seed 1 --out o.nes");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("The original ROM does not look like Metroid: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Choose a clean dump of the game."), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists("o.nes"));
}

TEST_F(CliFixture, SeedFillsTheDestinationAsOneFileName) {
    // Run from a/b/work: a seed must not climb out of the folder the destination names.
    fs::create_directories("a/b/work/games");
    writeFileAtomically("a/b/work/rom.nes", tessa::testing::makeSyntheticRom(true));
    // The tool gets its data beside it in the new folder, as it has in the fixture's own.
    fs::copy("data", "a/b/work/data", fs::copy_options::recursive);
    // This moves the test program itself: the tool inherits the folder, and the relative names
    // checked below are looked up from it too.
    fs::current_path("a/b/work");
    // The destination is quoted because the shell would take < and > for redirections.
    Result r = runCli("--rom rom.nes --seed ../../x --out '<SEED>.nes'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Each slash of the seed becomes an underscore and the dots stay: ../../x gives .._.._x, which
    // is one plain file name.
    EXPECT_NE(r.out.find("Saving as .._.._x.nes\n"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(".._.._x.nes"));
    // Seen from a/b/work this is a/x.nes, where the seed would land if its slashes were kept.
    EXPECT_FALSE(fs::exists("../../x.nes"));
    // A leading slash must not make the path absolute: /tmp/abs becomes _tmp_abs, inside games.
    Result absolute = runCli("--rom rom.nes --seed /tmp/abs --out 'games/<SEED>.nes'");
    ASSERT_EQ(absolute.exitCode, 0) << absolute.err;
    EXPECT_TRUE(fs::exists("games/_tmp_abs.nes")) << "the folder typed into the destination stays";
    EXPECT_FALSE(fs::exists("/tmp/abs.nes"));
    // The log keeps the seed as typed, and so does the title (the same game as under a plain name).
    const std::string log = tessa::testing::readText("Log.txt");
    EXPECT_NE(log.find("v07b seed ../../x flags "), std::string::npos) << log;
    ASSERT_EQ(runCli("--rom rom.nes --seed ../../x --out plain.nes").exitCode, 0);
    EXPECT_EQ(*loadBin(".._.._x.nes"), *loadBin("plain.nes"));
    // Three levels up, out of a/b/work, is the folder the fixture started in.
    fs::current_path("../../..");
}

TEST_F(CliFixture, FlagsAndTagsNameTheFile) {
    Result r = runCli("--rom rom.nes --seed 1 --flags cgiwi --out 'x_<FLAGS>.nes'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::smatch m;
    // The name is taken from the tool's own report, and the pattern allows only capitals and
    // hyphens: flags typed in small letters are written back in another form.
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("Saving as (x_[A-Z-]+\\.nes)")));
    EXPECT_TRUE(fs::exists(m[1].str()));
    // Case carries meaning in a flag string: had cgiwi merely been turned into capitals, the file
    // would be x_CGIWI.nes.
    EXPECT_NE(m[1].str(), "x_CGIWI.nes");
}

TEST_F(CliFixture, BatchMatchesSingleRunsAndCheckWritesNothing) {
    // With --check the destination still counts, since the report names the file each seed would
    // get; that lets it be compared with the real batch below.
    Result check = runCli("--rom rom.nes --seed 100 --count 12 --jobs 2 --check --out 'b_<SEED>.nes'");
    ASSERT_EQ(check.exitCode, 0) << check.err;
    EXPECT_TRUE(fs::is_empty(".") || !fs::exists("b_100.nes"));
    EXPECT_FALSE(fs::exists("Log.txt"));
    EXPECT_NE(check.out.find("12 runs: "), std::string::npos);

    Result batch = runCli("--rom rom.nes --seed 100 --count 12 --jobs 2 --out 'b_<SEED>.nes'");
    ASSERT_EQ(batch.exitCode, 0) << batch.err;
    // Same report as the check, and each image and map equal to a single run of that seed.
    EXPECT_EQ(batch.out, check.out);
    int ok = 0;
    for (int seed = 100; seed < 112; ++seed) {
        const std::string s = std::to_string(seed);
        const bool succeeded = batch.out.find(s + "\tOK\tb_" + s + ".nes\n") != std::string::npos;
        // A seed may fail, but only as a bad seed; any other reason fails the test.
        if (!succeeded) {
            EXPECT_NE(batch.out.find(s + "\tFAIL\tBad seed! "), std::string::npos) << s;
            continue;
        }
        ++ok;
        // Each single run overwrites single.nes and Map.svg, so both are compared before the next
        // seed. A batch names its map after the game, a single run always Map.svg.
        ASSERT_EQ(runCli("--rom rom.nes --seed " + s + " --out single.nes").exitCode, 0);
        EXPECT_EQ(*loadBin("b_" + s + ".nes"), *loadBin("single.nes")) << s;
        EXPECT_EQ(tessa::testing::readText("b_" + s + ".svg"), tessa::testing::readText("Map.svg")) << s;
    }
    // Without one success the comparisons above would never have run, and the test would pass
    // while proving nothing.
    ASSERT_GT(ok, 0);
    // One log line per successful batch run, in seed order, before the single runs' lines.
    const std::string log = tessa::testing::readText("Log.txt");
    std::regex line("v07b seed (\\d+) flags CGIWI on [^\n]*\n");
    std::vector<std::string> seeds;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        seeds.push_back((*it)[1]);
    // Every successful seed was logged twice, once by the batch and once by its single run, and
    // failed ones not at all: 10 successes would make 20 lines.
    ASSERT_EQ(seeds.size(), static_cast<std::size_t>(2 * ok));
    // The first ok entries are the batch's. They are compared as text, which agrees with number
    // order only because 100 to 111 all have three digits.
    EXPECT_TRUE(std::is_sorted(seeds.begin(), seeds.begin() + ok));

    // A batch counts up from its first seed, so that seed has to be a number.
    EXPECT_EQ(runCli("--rom rom.nes --seed abc --count 3 --check").exitCode, 2);
    EXPECT_EQ(runCli("--count 0").exitCode, 2);
}

TEST_F(CliFixture, ALogLineThatCannotBeWrittenLeavesTheLogAsItWas) {
    // The log is a few bytes short of the limit: part of a line would fit, the whole one not.
    constexpr rlim_t limit = 1 << 20;
    // With its line feed the log is 10 bytes below the limit of 1048576. A line written piecemeal
    // would leave just its first 10 characters, "v07b seed ", behind.
    const std::string before = std::string(limit - 11, '#') + "\n";
    struct Case {
        std::string args, message;
    };
    // The second message stops before the seed number, because the first seed to be logged depends
    // on which ones succeed.
    const Case cases[] = {
        {"--rom rom.nes --seed 1 --out o.nes", "The game was saved as o.nes, but its line could not be added "
                                               "to Log.txt (left as it was): File too large\n"},
        {"--rom rom.nes --seed 100 --count 4 --out 'b_<SEED>.nes'",
         "The games were saved, but the log lines from seed "},
    };
    for (const Case& c : cases) {
        // The log is written afresh for each case, so the second does not depend on what the first
        // left.
        std::ofstream("Log.txt", std::ios::binary | std::ios::trunc) << before;
        Result r = runCliWithFileSizeLimit(c.args, limit);
        // Exit code 2 although the game itself was saved: a script can tell that something went
        // unwritten.
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // EXPECT_TRUE rather than EXPECT_EQ, which would print both logs, a megabyte each, on
        // failure.
        EXPECT_TRUE(tessa::testing::readText("Log.txt") == before) << "Log.txt changed: " << c.args;
    }
    EXPECT_TRUE(fs::exists("o.nes"));
    // err.txt still holds the output of the last case, the batch, so that case has to stay last.
    // This checks the rest of its message, after the seed number.
    EXPECT_NE(tessa::testing::readText("err.txt").find(
                  "on could not be added to Log.txt (left as it was): File too large"),
              std::string::npos);
}

TEST_F(CliFixture, SharingWarningsVersionAndHelp) {
    // A flag string the program would not write, and a seed only white space tells apart: the run
    // goes on, and standard error says what a friend would get wrong.
    Result r = runCli("--rom rom.nes --seed '7 ' --flags CGIWX --check");
    // Only 2 is ruled out: seed and flags must be accepted, whether or not this seed yields a
    // game.
    EXPECT_NE(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("Warning: the flag string \"CGIWX\" is not one this program writes; it was read as "
                         "CGIVS; options changed: Randomize Palettes off, Ice Overrides Wave off\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Warning: the seed ends with a space; a friend who types it may get another game\n"),
              std::string::npos)
        << r.err;
    // Spaces around the flag string are harmless, unlike one at the end of a seed, and draw no
    // warning.
    Result plain = runCli("--rom rom.nes --seed 7 --flags ' CGIWI ' --out p.nes");
    EXPECT_EQ(plain.err.find("Warning: the flag string"), std::string::npos) << plain.err;
    EXPECT_EQ(plain.err.find("Warning: the seed"), std::string::npos) << plain.err;

    Result version = runCli("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.out.find("v07b"), std::string::npos) << version.out;
    Result help = runCli("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* part : {"Examples:", "--find --count 3", "A flag string", "check code", "Exit status"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;

    // A refused combination must print nothing on standard output, not even the way through the
    // first seed.
    Result many = runCli("--rom rom.nes --seed 1 --playthrough --count 2");
    EXPECT_EQ(many.exitCode, 2);
    EXPECT_EQ(many.out, "");
    EXPECT_NE(many.err.find("--playthrough shows the way through one seed"), std::string::npos);
}

TEST_F(CliFixture, PlaythroughPrintsTheSpheresAndWritesNothing) {
    // Counted before the first run, so the two files of captured output are new at the end, hence
    // the + 2 below.
    const auto before = std::distance(fs::directory_iterator("."), fs::directory_iterator());
    Result r = runCli("--rom rom.nes --seed 1 --out o.nes --playthrough");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // rfind from position 0 can match only at the start, so this checks what the output begins
    // with, without searching the rest.
    EXPECT_EQ(r.out.rfind("Spoiler: the way through seed 1 with flags CGIWI follows.\n"
                          "Sphere 0: reachable with nothing\n  Brinstar (",
                          0),
              0u)
        << r.out;
    // Every later line names what opened its way; the boss rooms and the elevator to Tourian appear.
    EXPECT_TRUE(std::regex_search(
        r.out, std::regex("\nSphere 1\n  [A-Za-z]+ \\(\\d+,\\d+\\): [A-Za-z ]+ - opened by ")))
        << r.out;
    for (const char* place : {"Kraid's boss room", "Ridley's boss room", "The elevator to Tourian"})
        EXPECT_NE(r.out.find(place), std::string::npos) << place;
    EXPECT_EQ(r.out.find("Cannot be finished"), std::string::npos);
    EXPECT_FALSE(fs::exists("o.nes"));
    EXPECT_FALSE(fs::exists("Map.svg"));
    EXPECT_FALSE(fs::exists("Log.txt"));
    // Only the captured output is new.
    EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), before + 2);

    // A seed and flags whose game cannot be finished: the missiles lie behind a door that needs
    // missiles. The spheres that can be reached are printed first, so only the end of the output
    // is fixed, and the exit code is 1.
    Result locked = runCli("--rom rom.nes --seed 10043 --flags CGIMW --playthrough");
    EXPECT_EQ(locked.exitCode, 1);
    EXPECT_TRUE(locked.out.ends_with(
        "Cannot be finished: Missiles cannot be reached: the red door of Kraid (6,14) needs them\n"))
        << locked.out;
}

// Started from a folder that has no data/ of its own, as a user does from where they keep games:
// the tool reads its own patch files and writes no data/ there unless asked; the map's pictures
// are copied beside it only with --map-pictures.
TEST(CliAwayFromItsData, RunsWithEveryOptionFromAnyFolder) {
    // The argument leaves out the data folder that the fixture's folders have, which is why this
    // test does not use the fixture.
    tessa::testing::TempWorkDir dir(false);
    writeFileAtomically("rom.nes", tessa::testing::makeSyntheticRom(true));
    Result r = runCli("--rom rom.nes --seed 7 --flags CGIWI --out o.nes");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists("o.nes"));
    EXPECT_FALSE(fs::exists("data")) << "nothing is copied into the folder the tool was started from";
    EXPECT_NE(r.err.find("The spoiler map's pictures are not beside it; the program's own are in \""),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.rfind("Randomization successful!"), std::string::npos);

    Result asked = runCli("--rom rom.nes --seed 7 --flags CGIWI --out o.nes --map-pictures");
    ASSERT_EQ(asked.exitCode, 0) << asked.err;
    EXPECT_EQ(asked.err.find("pictures are not beside it"), std::string::npos) << asked.err;
    const std::string map = tessa::testing::readText("Map.svg");
    std::smatch picture;
    // The pattern asks for a relative link into data/spoilermap, which is then looked up from the
    // current folder, where the map lies as well.
    ASSERT_TRUE(std::regex_search(map, picture, std::regex("href=\"(data/spoilermap/[^\"]+\\.png)\"")));
    EXPECT_TRUE(fs::is_regular_file(picture[1].str())) << picture[1];
    EXPECT_FALSE(fs::exists("data/patches")) << "nothing is copied for the tool's own reading";

    // A file of the user's own takes precedence; a broken one is named, with the option to turn off.
    fs::create_directories("data/patches");
    // An empty file is enough to be found first and then refused; the tool must not quietly fall
    // back on its own copy.
    writeFileAtomically("data/patches/Game Boy Style Reset.ips", Bytes{});
    // A new destination, since o.nes exists from the runs above and could not show that nothing
    // was written.
    Result broken = runCli("--rom rom.nes --seed 7 --flags CGIWI --out p.nes");
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(
        broken.err.find(quoted(fs::current_path() / "data/patches/Game Boy Style Reset.ips") + " is empty"),
        std::string::npos)
        << broken.err;
    EXPECT_NE(broken.err.find("turn \"Game Boy Style Reset\" off"), std::string::npos) << broken.err;
    EXPECT_FALSE(fs::exists("p.nes"));
}
