// Play: the emulator started on the destination, never waited for.
#include <QElapsedTimer>
#include <filesystem>

#include "WindowFixture.h"

namespace tessa::testing {
namespace {

// Each test decides which emulators can be found by what it puts in bin, because PATH holds that
// folder alone. A start is proved from outside the window: the script made by makeRecorder writes
// the record file, and the test polls for that file while Qt's events keep running, then reads
// what the program was given. Where nothing may start, the test checks that the record is still
// absent.
class EmulatorTest : public WindowTest {
  protected:
    void SetUp() override {
        // Only the test's own folder of programs is searched, whatever the machine has installed.
        savedPath = qgetenv("PATH");
        // The folder starts out empty, so a test that adds nothing to it has no emulator on the
        // PATH.
        std::filesystem::create_directories(bin);
        qputenv("PATH", QByteArray::fromStdString(bin.string()));
    }
    // PATH belongs to the whole process, so the old value must come back or later tests would
    // search this test's folder. The base class is torn down first, while the test's PATH still
    // holds.
    void TearDown() override {
        WindowTest::TearDown();
        qputenv("PATH", savedPath);
    }

    // A stand-in emulator that records its name, how many arguments it got, and the first.
    std::filesystem::path makeRecorder(const std::filesystem::path& script) {
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n%s\\n%s\\n' \"${0##*/}\" \"$#\" \"$1\" > \""
                              << record.string() << ".part\"\n"
                              << "/bin/mv \"" << record.string() << ".part\" \"" << record.string() << "\"\n";
        // The stream is a temporary, closed at the end of its statement, so the script is complete
        // before it becomes executable.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return script;
    }
    // The blank in the name shows that the path is started whole and not split into a program and
    // an argument.
    std::filesystem::path makeRecorder() { return makeRecorder(dir.path() / "emu lator.sh"); }

    // A window whose Randomize makes nothing but succeeds, and one game made in it: Play plays
    // only the game just made.
    void openWithGame() {
        // The returned path names a file that is never written. That is enough here, since the
        // recorder notes its argument without opening it.
        open(
            [](const Settings& s, const MessageSink&, const MessageSink&) { return s.getFullDestination(); });
        click("Randomize Button");
    }
    // Only the test's folder, not the machine's /usr/games either.
    void open(MainWindow::Randomizer randomizer = {}) {
        // The base function is named in full, because a plain open would call this one again.
        WindowTest::open(std::move(randomizer));
        seam().emulatorFolders().clear();
    }

    // Both paths are built from dir, a member of the base class, which is constructed before them.
    std::filesystem::path record = dir.path() / "args.txt";
    std::filesystem::path bin = dir.path() / "bin";
    QByteArray savedPath;
};

TEST_F(EmulatorTest, PlayWithoutEmulatorAnywhereSaysHowToSetOne) {
    settings.setConfig("Emulator", "");
    openWithGame();
    click("Play Button");
    // Only the READY line is there right after the click, so the message must come from the
    // delayed start.
    EXPECT_EQ(consoleLines().size(), 1u) << "Play waits 100 ms before it starts anything";
    ASSERT_TRUE(QTest::qWaitFor([&] { return consoleLines().size() > 1; }, 1000));
    EXPECT_EQ(
        lastLine().text,
        "> Emulator path not found! No emulator is set and none of fceux, nestopia, mednafen or mesen is on "
        "the PATH. Install one of them, or choose your emulator's program with Browse on the Emulator page.");
    EXPECT_EQ(lastLine().color, "#F05047");
}

TEST_F(EmulatorTest, PlayWithoutEmulatorStartsTheFirstKnownOneOnThePath) {
    settings.setConfig("Emulator", "");
    settings.setConfig("Destination", "my games/<SEED>.nes");
    settings.setConfig("Random Seed", "5");
    // The scripts are made in the reverse of the expected order, so nestopia wins by its place in
    // the known list and not by being created first.
    makeRecorder(bin / "mednafen");
    makeRecorder(bin / "nestopia");
    std::ofstream(bin / "fceux") << "not a program"; // not executable: passed over
    openWithGame();
    click("Play Button");
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(record); }, 3000));
    // One argument is recorded although the path has a blank, and <SEED> has become 5.
    EXPECT_EQ(readText(record), "nestopia\n1\nmy games/5.nes\n");
    const std::string said = "> No emulator is set; starting nestopia (" + (bin / "nestopia").string() +
                             "). Choose another on the Emulator page.";
    const auto lines = consoleLines();
    ASSERT_GE(lines.size(), 2u);
    // The order matters: the choice of emulator is announced first, and the note about the live
    // map is the last line.
    EXPECT_EQ(lines[lines.size() - 2].text, said);
    EXPECT_EQ(lines.back().text,
              "> The live map follows games played in fceux; nestopia does not feed it. Install "
              "fceux and choose it on the Emulator page, or see the README for connecting "
              "another emulator.");
    EXPECT_EQ(settings.getConfigText("Emulator"), "") << "the setting stays for the user to choose";
}

TEST_F(EmulatorTest, UnstartableEmulatorShowsTheSystemsMessage) {
    settings.setConfig("Emulator", (dir.path() / "no such emulator").string());
    openWithGame();
    click("Play Button");
    ASSERT_TRUE(QTest::qWaitFor([&] { return consoleLines().size() > 1; }, 1000));
    EXPECT_NE(lastLine().text, "> Emulator path not found!");
    // Two characters are the prefix "> " alone, so this asks for some message without fixing the
    // system's wording.
    EXPECT_GT(lastLine().text.size(), 2u);
    EXPECT_EQ(lastLine().color, "#F05047");
}

TEST_F(EmulatorTest, PlayBeforeAGameIsMadeOrAfterAFailureSaysRandomizeFirst) {
    settings.setConfig("Emulator", makeRecorder().string());
    // The randomizer holds this by reference, so the test can switch between failing and
    // succeeding runs in the same window.
    bool fail = false;
    open([&](const Settings& s, const MessageSink&, const MessageSink&) -> std::string {
        if (fail) throw GenerationError("Bad seed! No room");
        return s.getFullDestination();
    });
    // The line count is taken before the click, so an earlier message with the same text cannot
    // satisfy the wait. A result of 0 from rfind with position 0 means that the line starts with
    // the given words.
    const auto playSays = [&](const std::string& start) {
        const std::size_t before = consoleLines().size();
        click("Play Button");
        EXPECT_TRUE(QTest::qWaitFor([&] { return consoleLines().size() > before; }, 1000));
        EXPECT_EQ(lastLine().text.rfind("> " + start, 0), 0u) << lastLine().text;
    };
    playSays("Randomize first: ");
    EXPECT_EQ(lastLine().color, "#F05047");
    fail = true;
    click("Randomize Button");
    playSays("Randomize first: ");
    // This outlasts the 100 ms delay of Play, so an emulator started by mistake would have time to
    // leave its record.
    QTest::qWait(200);
    EXPECT_FALSE(std::filesystem::exists(record));
    fail = false;
    // The same recorder does start after a successful run, which shows that its absence above was
    // not a broken script.
    click("Randomize Button");
    click("Play Button");
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(record); }, 3000));
}

TEST_F(EmulatorTest, AnEmulatorThatCannotStartIsExplainedInWords) {
    namespace fs = std::filesystem;
    // The first program has sound content but no execute bit; the second has the bit but content
    // the system cannot execute. Each must get its own reason.
    const struct {
        std::string name, content;
        fs::perms perms;
        std::string why;
    } cases[] = {
        {"not-marked", "#!/bin/sh\n", fs::perms::owner_read | fs::perms::owner_write, "it may not be run"},
        {"not-a-program", std::string("\x7f\x01garbage", 9), fs::perms::owner_all,
         "it is not a program this computer can run"},
    };
    for (const auto& c : cases) {
        const fs::path program = dir.path() / c.name;
        std::ofstream(program) << c.content;
        fs::permissions(program, c.perms);
        settings.setConfig("Emulator", program.string());
        openWithGame();
        const std::size_t before = consoleLines().size();
        click("Play Button");
        ASSERT_TRUE(QTest::qWaitFor([&] { return consoleLines().size() > before; }, 1000));
        const std::string shown = lastLine().text;
        EXPECT_NE(shown.find("The emulator " + program.string() + " could not be started: " + c.why),
                  std::string::npos)
            << shown;
        // The name of the system call must not leak into the words shown to the user.
        EXPECT_EQ(shown.find("execv"), std::string::npos) << shown;
        // Each case gets a new window, so no game or console text carries over from the one
        // before.
        window.reset();
    }
}

TEST_F(EmulatorTest, RandomizeAndPlayStartsTheEmulatorOnTheNewGameOnly) {
    settings.setConfig("Emulator", makeRecorder().string());
    settings.setConfig("Destination", "my games/<SEED> and <FLAGS>.nes");
    bool fail = true;
    open([&](const Settings& s, const MessageSink&, const MessageSink&) -> std::string {
        if (fail) throw GenerationError("Original Metroid ROM could not be read!");
        return s.getFullDestination();
    });
    entry("Seed Entry")->setText("a seed");

    // A failed run leaves at most an earlier game at the destination: nothing to play.
    click("Randomize and Play Button");
    const auto lines = consoleLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].text, "> Original Metroid ROM could not be read!");
    EXPECT_EQ(lines.back().text, "> The emulator was not started because the run failed.");
    // The wait is well past Play's 100 ms delay, so a start that was merely late would be noticed.
    QTest::qWait(400);
    EXPECT_FALSE(std::filesystem::exists(record));

    fail = false;
    click("Randomize and Play Button");
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(record); }, 3000));
    // The blanks in both the program's name and the destination survive: the game is still a
    // single argument. The seed typed in the entry and the flags have filled the placeholders.
    EXPECT_EQ(readText(record), "emu lator.sh\n1\n" + settings.getFullDestination() + "\n");
    EXPECT_EQ(settings.getFullDestination(), "my games/a seed and CGIWI.nes");
}

} // namespace
} // namespace tessa::testing
