// The tool against a careless or hostile user: our own files as the destination, inputs that never
// end, protected files, standard output that cannot be written, and seeds past the last number.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "base/Files.h"
#include "support/Cli.h"
#include "support/SyntheticRom.h"

using namespace tessa;
namespace fs = std::filesystem;

namespace {

using Result = tessa::testing::CliResult;
using tessa::testing::readText;

// The tool under a time limit: a case that used to hang fails the test instead of stopping it.
Result runTool(const std::string& args, const std::string& standardOutput = "../out.txt") {
    // The tool's path is single-quoted, but args reaches the shell raw. That lets "$PWD/Map.svg"
    // expand, and it is why a destination holding <SEED> carries its own quotes: bare angle
    // brackets would be redirections. When the 20 seconds run out, timeout exits with 124, which
    // none of the expected exit codes equals.
    const std::string command =
        std::string("timeout 20 '") + TESSA_CLI_PATH + "' " + args + " >" + standardOutput + " 2>../err.txt";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, so it is unpacked before use. The out field is read from
    // ../out.txt even when standardOutput names another target, so it describes this run only with
    // the default argument.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText("../out.txt"), readText("../err.txt")};
}

// Everything in the working folder but the patch files, by name and content.
std::map<std::string, std::string> folderContents() {
    std::map<std::string, std::string> contents;
    // A recursive iterator does not descend into symlinked folders, and the map sorts by name, so
    // two snapshots compare equal whatever order the folder is listed in.
    for (const auto& entry : fs::recursive_directory_iterator(".")) {
        const std::string name = entry.path().lexically_relative(".").string();
        if (name.starts_with("data")) continue;
        std::error_code ec;
        // Only regular files are opened, because reading a FIFO here would block the test itself.
        // The check follows links, so a link to a file is recorded by its target's text; other
        // links are recorded by where they point, and folders and FIFOs as "(other)".
        contents[name] = fs::is_regular_file(entry.path(), ec) ? readText(entry.path())
                         : entry.is_symlink() ? "-> " + fs::read_symlink(entry.path()).string()
                                              : "(other)";
    }
    return contents;
}

struct CliRobustness : ::testing::Test {
    tessa::testing::TempWorkDir top{false};
    void SetUp() override {
        // The tool runs in work/, its report and messages land beside it.
        fs::create_directory("work");
        fs::copy(fs::path(TESSA_SOURCE_DIR) / "data", "work/data", fs::copy_options::recursive);
        // From here on relative names in the tests mean work/, and "../out.txt" and "../err.txt"
        // fall outside what folderContents() walks. A run's captured output therefore never counts
        // as a change.
        fs::current_path("work");
        writeFileAtomically("rom.nes", tessa::testing::makeSyntheticRom(true));
    }
};

} // namespace

TEST_F(CliRobustness, OurOwnFilesAreNeverTheDestination) {
    std::ofstream("Config.json") << "{\"Random Seed\": \"3\"}";
    std::ofstream("my.json") << "{\"Random Seed\": \"3\"}";
    std::ofstream("Log.txt") << "old line\n";
    std::ofstream("Map.svg") << "<svg/>";
    fs::create_directory("sub");
    fs::create_symlink("../Config.json", "sub/link.json");
    // The same file is reached by different spellings: through "..", "./", a symlink and an
    // absolute path. Tags count after expansion: seed 3 turns <SEED>.json into 3.json, the file
    // given to --config. In a batch the map takes the game's name with .svg, so g<SEED>.svg would
    // make game and map both g1.svg.
    const struct {
        std::string args, role;
    } cases[] = {
        {"--out Config.json", "the settings file in use"},
        {"--out sub/../Config.json", "the settings file in use"},
        {"--out sub/link.json", "the settings file in use"},
        {"--config my.json --out my.json", "the settings file in use"},
        {"--config my.json --out ./my.json", "the settings file in use"},
        {"--out Log.txt", "the log"},
        {"--out Map.svg", "the Spoiler Map"},
        {"--out \"$PWD/Map.svg\"", "the Spoiler Map"},
        {"--seed 3 --out '<SEED>.json' --config 3.json", "the settings file in use"},
        {"--seed 1 --count 2 --out 'g<SEED>.svg'", "the Spoiler Map"},
        {"--out ./sub/../Log.txt", "the log"},
    };
    // One snapshot serves all the cases, since each must leave the folder exactly as it found it.
    const auto before = folderContents();
    for (const auto& c : cases) {
        const Result r = runTool("--rom rom.nes " + c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(" is " + c.role + " ("), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(r.out.find("successful"), std::string::npos) << c.args;
        EXPECT_EQ(folderContents(), before) << c.args;
    }
}

TEST_F(CliRobustness, ProtectedOrUnwritableTargetsAreRefusedBeforeAnythingIsWritten) {
    const auto readOnly = [](const char* name, const char* text) {
        std::ofstream(name) << text;
        fs::permissions(name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    };
    // The set-up is stored as a function because several cases need the same name in a different
    // state, so it can only be built just before its own run. An ASSERT inside such a lambda
    // leaves the lambda, not the test.
    const struct {
        std::function<void()> make;
        std::string args, message;
    } cases[] = {
        {[&] { readOnly("o.nes", "old game"); }, "--out o.nes",
         "Destination o.nes cannot be written: write-protected"},
        {[&] { readOnly("Map.svg", "old map"); }, "--out o.nes",
         "Map.svg (the Spoiler Map) cannot be written"},
        {[&] { readOnly("g1.svg", "old map"); }, "--count 2 --out 'g<SEED>.nes'",
         "g1.svg (the Spoiler Map) cannot be written"},
        {[&] { ASSERT_EQ(mkfifo("Log.txt", 0600), 0); }, "--out o.nes",
         "Log.txt (the log) cannot be written: not a regular file"},
        {[&] { ASSERT_EQ(mkfifo("Log.txt", 0600), 0); }, "--count 2 --out 'g<SEED>.nes'",
         "not a regular file"},
    };
    for (const auto& c : cases) {
        c.make();
        // Taken after make(), so the protected file or FIFO is part of the expected state.
        const auto before = folderContents();
        const Result r = runTool("--rom rom.nes --seed 1 " + c.args);
        EXPECT_NE(r.exitCode, 0) << c.args;
        // The exit code is only required to be non-zero, which a time-out would also give; the
        // message is what shows that the tool refused the target by itself.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(folderContents(), before) << c.args;
        // Clears the names the cases create, so that a FIFO or read-only file does not carry over
        // into the next one. Errors are ignored because a case makes only one of them.
        for (const char* name : {"o.nes", "Map.svg", "g1.svg", "Log.txt"}) {
            std::error_code ignored;
            fs::permissions(name, fs::perms::owner_all, ignored);
            fs::remove(name, ignored);
        }
    }
}

TEST_F(CliRobustness, ImagesThatNeverEndOrAreNoImageAreRefusedAtOnce) {
    // Opening a FIFO that has no writer blocks, so the tool has to look at the file type before it
    // opens the image.
    ASSERT_EQ(mkfifo("fifo.nes", 0600), 0);
    fs::create_symlink("/dev/zero", "zero.nes");
    std::ofstream("huge.nes").close();
    // Sets the length without writing 3 GB of data; the size is also above 2147483647, the largest
    // signed 32-bit number.
    fs::resize_file("huge.nes", 3'000'000'000ull);
    Bytes big = tessa::testing::makeSyntheticRom(true);
    // One byte over the limit: 1048576 + 1.
    big.resize((1u << 20) + 1);
    writeFileAtomically("big.nes", big);
    Bytes trainer = tessa::testing::makeSyntheticRom(true);
    // In an iNES header, bit 2 of byte 6 announces a 512-byte trainer between the 16-byte header
    // and the program. The block is inserted as well, so flag and layout agree.
    trainer[6] |= 0x04;
    trainer.insert(trainer.begin() + 16, 512, 0);
    writeFileAtomically("trainer.nes", trainer);
    Bytes garbage = tessa::testing::makeSyntheticRom(true);
    std::fill(garbage.begin(), garbage.begin() + 16, 0xBC);
    writeFileAtomically("garbage.nes", garbage);
    Bytes otherGame = tessa::testing::makeSyntheticRom(true);
    // Byte 4 counts program banks of 16 KiB: 2 gives the 32 KiB in the message, where 128 KiB
    // would be 8.
    otherGame[4] = 2;
    writeFileAtomically("other.nes", otherGame);

    const std::string cannotRead = "Original Metroid ROM could not be read! ";
    const struct {
        std::string rom, message;
    } cases[] = {
        {"fifo.nes", cannotRead + "fifo.nes is not a regular file"},
        {"zero.nes", cannotRead + "zero.nes is not a regular file"},
        {"/dev/urandom", cannotRead + "/dev/urandom is not a regular file"},
        {"huge.nes", cannotRead + "huge.nes is larger than 1 MiB"},
        {"big.nes", cannotRead + "big.nes is larger than 1 MiB"},
        {"trainer.nes", "the image carries a trainer; use a dump without one"},
        {"garbage.nes", "it starts with 16 bytes that are not a header"},
        {"other.nes", "its header announces 32 KiB of program, where Metroid has 128 KiB"},
    };
    // Every image is tried in every mode, 8 by 4 runs, so a mode that loaded the image by a path
    // without these checks would show up.
    for (const auto& c : cases)
        for (const char* mode : {"--out o.nes", "--check --count 3", "--find", "--playthrough"}) {
            const Result r = runTool("--seed 1 --rom " + c.rom + " " + mode);
            EXPECT_EQ(r.exitCode, 1) << c.rom << " " << mode << "\n" << r.err;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.rom << " " << mode << "\n" << r.err;
            EXPECT_FALSE(fs::exists("o.nes"));
            EXPECT_FALSE(fs::exists("Log.txt"));
        }
}

TEST_F(CliRobustness, NulInAPathOfTheSettingsIsRefusedWithTheKeyNamed) {
    const struct {
        std::string json, message;
    } cases[] = {
        {R"({"Original ROM": "rom.nes", "Destination": "o.nes\u0000.bak/../q"})",
         "\"Destination\" holds a NUL character"},
        {R"({"Original ROM": "rom.nes\u0000/nonexistent/zz", "Destination": "o.nes"})",
         "\"Original ROM\" holds a NUL character"},
    };
    for (const auto& c : cases) {
        std::ofstream("Config.json") << c.json;
        // No --rom or --out here, so that both paths come from Config.json.
        const Result r = runTool("--seed 1");
        EXPECT_EQ(r.exitCode, 1) << c.json;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists("o.nes"));
        EXPECT_FALSE(fs::exists("Log.txt"));
    }
}

TEST_F(CliRobustness, StandardOutputThatCannotBeWrittenIsAFailure) {
    for (const char* args :
         {"--seed 1 --find --count 5", "--seed 1 --count 100 --check", "--seed 1 --count 1000000 --check",
          "--seed 1 --playthrough", "--seed 1 --out o.nes"}) {
        // Writes to /dev/full fail with "no space left". With buffered output the failure may
        // surface only at a flush, so short reports are covered as well as long ones.
        const Result r = runTool(std::string("--rom rom.nes ") + args, "/dev/full");
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.err;
        // The first letter is left off so that the match holds with either capitalisation.
        EXPECT_NE(r.err.find("tandard output"), std::string::npos) << args << "\n" << r.err;
    }
    // A batch that stops there still logs every game it wrote.
    fs::remove("Log.txt");
    fs::create_directory("g");
    const Result r = runTool("--rom rom.nes --seed 1 --count 3000 --out 'g/<SEED>.nes'", "/dev/full");
    EXPECT_EQ(r.exitCode, 2);
    std::size_t games = 0;
    // Maps lie beside the games, so only .nes files are counted.
    for (const auto& entry : fs::directory_iterator("g"))
        games += entry.path().extension() == ".nes";
    EXPECT_LT(games, 2000u) << "the batch went on after the report failed";
    const std::string log = readText("Log.txt");
    EXPECT_EQ(static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n')), games);
}

TEST_F(CliRobustness, SeedsNeverRunPastTheLastWholeNumber) {
    // The last seed is 2^64 - 1, ending in 615. Starting at 614 with a count of 3 would need 614,
    // 615 and 616, one too many. The empty output shows that the batch is refused as a whole, not
    // cut short after the seeds that fit.
    const struct {
        std::string args, message;
        int exitCode;
        std::string out;
    } cases[] = {
        {"--seed 18446744073709551615 --count 2 --check", "runs past the last whole-number seed", 2, ""},
        {"--seed 18446744073709551614 --count 3 --check", "runs past the last whole-number seed", 2, ""},
        {"--seed 18446744073709551616 --count 2 --check", "--count needs a whole-number seed", 2, ""},
        {"--seed 18446744073709551616 --find", "--find needs a whole-number seed", 2, ""},
        {"--seed 007 --count 2 --check", "--count needs a whole-number seed, not \"007\"", 2, ""},
        {"--seed 007 --find", "--find needs a whole-number seed, not \"007\"", 2, ""},
    };
    for (const auto& c : cases) {
        const Result r = runTool("--rom rom.nes " + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
    // The last seed itself still runs, alone or as the end of a batch.
    const Result last = runTool("--rom rom.nes --seed 18446744073709551614 --count 2 --check");
    // The newline before and the tab after pin the number to the start of a report line that is
    // not the first.
    EXPECT_NE(last.out.find("\n18446744073709551615\t"), std::string::npos) << last.out;
    // Two seeds are wanted but only one number is left, so the search must end in failure rather
    // than count on or wrap round.
    const Result find = runTool("--rom rom.nes --seed 18446744073709551615 --find --count 2");
    EXPECT_EQ(find.out.find("18446744073709551616"), std::string::npos) << find.out;
    EXPECT_NE(find.exitCode, 0);
}

TEST_F(CliRobustness, OptionsThatWouldBeIgnoredAreRefusedAndMiscasedTagsWarned) {
    // Each set pairs an option with a mode in which it has no effect, such as --jobs with a single
    // game.
    for (const char* args : {"--check --count 5 --playthrough", "--find --playthrough",
                             "--timing --out o.nes", "--jobs 2 --out o.nes", "--find --jobs 2"}) {
        const Result r = runTool(std::string("--rom rom.nes --seed 1 ") + args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.err.find("--"), std::string::npos) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_FALSE(fs::exists("o.nes"));
    }
    // A lower-case tag is only warned about: it is a legal file name, so the run still succeeds.
    const Result r = runTool("--rom rom.nes --seed 1 --out 'g<seed>.nes'");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("the destination holds <seed>, which is written as it stands; the tag is <SEED>"),
              std::string::npos)
        << r.err;
}

TEST_F(CliRobustness, Utf16SettingsAreNamedAsSuch) {
    // The length is given because the text holds NUL bytes; without it the string would end after
    // "{". The bytes are the little-endian mark FF FE, then "{" and "}" at two bytes each, 6 in
    // all.
    std::ofstream("Config.json") << std::string("\xFF\xFE{\0}\0", 6);
    const Result r = runTool("--rom rom.nes --seed 1 --check");
    EXPECT_NE(r.err.find("Config.json is UTF-16 text; JSON settings must be UTF-8"), std::string::npos)
        << r.err;
}
