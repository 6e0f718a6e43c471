// The program's file IO: inputs that never end or never open are refused by their type before a
// byte is read, and saves never defeat a link or the user's write protection.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Files.h"
#include "support/SyntheticRom.h"

using namespace tessa;
namespace fs = std::filesystem;

namespace {

// Turns the outcome of a load into a code that a table can hold. An empty code means that no
// system_error was thrown, which covers a missing file too, since loadBin answers that with
// nullopt. Other exceptions pass through and fail the test.
std::error_code loadFailure(const fs::path& path, std::uintmax_t limit = defaultReadLimit) {
    try {
        (void)loadBin(path, limit);
    } catch (const std::system_error& error) {
        return error.code();
    }
    return {};
}

// Every name in `folder`, so that a test sees a temporary file left behind.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A folder is listed in no particular order, and the tests compare whole vectors.
    std::sort(names.begin(), names.end());
    return names;
}

// GoogleTest builds a new fixture for each test, so each one gets its own TempWorkDir, which is
// destroyed when the test ends.
struct FilesTest : ::testing::Test {
    tessa::testing::TempWorkDir dir{false};
};

} // namespace

TEST_F(FilesTest, ReadingRefusesWhatIsNoRegularFileOrIsTooLargeWithoutReadingIt) {
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    fs::create_symlink("/dev/zero", "zero-link");
    {
        // Sparse: 3 GB long, nothing on disk; reading it whole would exhaust the memory.
        std::ofstream("huge.bin");
        // The stream above has created the file, which must exist before it can be resized.
        fs::resize_file("huge.bin", 3'000'000'000ull);
    }
    writeFileAtomically("small.bin", Bytes(100, 7));
    // A system call stops reading a path at the NUL and would open small.bin, which exists. The
    // NUL is appended on its own because a string literal holding it would be cut there.
    std::string withNul = "small.bin";
    withNul += '\0';
    withNul += "/other";
    const struct {
        fs::path path;
        std::uintmax_t limit;
        std::error_code expected;
    } cases[] = {
        {"fifo", defaultReadLimit, FileFault::NotRegularFile}, // would block in open
        {"/dev/zero", defaultReadLimit, FileFault::NotRegularFile},
        {"/dev/urandom", defaultReadLimit, FileFault::NotRegularFile},
        {"zero-link", defaultReadLimit, FileFault::NotRegularFile},
        {"huge.bin", defaultReadLimit, FileFault::TooLarge},
        {"small.bin", 99, FileFault::TooLarge},
        {".", defaultReadLimit, std::make_error_code(std::errc::is_a_directory)},
        {withNul, defaultReadLimit, FileFault::NulInPath},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loadFailure(c.path, c.limit), c.expected) << c.path;
    // The limit is inclusive: 100 bytes pass with a limit of 100 and were refused with 99.
    EXPECT_EQ(loadBin("small.bin", 100), Bytes(100, 7));
    // A missing file is an ordinary answer here and not an error.
    EXPECT_EQ(loadBin("missing.bin"), std::nullopt);
}

TEST_F(FilesTest, AppendingRefusesAFifoWithOrWithoutAReader) {
    ASSERT_EQ(mkfifo("Log.txt", 0600), 0);
    EXPECT_THROW(appendWhole("Log.txt", "line\n"), std::system_error); // nobody reads: no wait either
    // O_NONBLOCK lets the reading end open at once although nobody has the FIFO open for writing.
    const int reader = ::open("Log.txt", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    try {
        appendWhole("Log.txt", "line\n");
        ADD_FAILURE() << "a FIFO with a reader was written to";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), FileFault::NotRegularFile);
    }
    char buffer[8];
    // read gives 0 when no writer has the FIFO open and -1 when one has but sent nothing. Only a
    // positive count would mean that data arrived.
    EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "nothing reached the reader";
    ::close(reader);
}

TEST_F(FilesTest, AWriteProtectedTargetIsLeftAsItIs) {
    writeFileAtomically("game.nes", std::string_view("mine"));
    // Renaming a new file over this one would need write permission for the folder only, so the
    // missing write bit does not stop a replacement by itself. The save has to look at it.
    fs::permissions("game.nes", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_symlink("game.nes", "link.nes");
    // The link has to lead to the same refusal, judged by the file it points to.
    for (const char* target : {"game.nes", "link.nes"}) {
        try {
            writeFileAtomically(target, std::string_view("new"));
            ADD_FAILURE() << target << " was replaced";
        } catch (const std::system_error& error) {
            EXPECT_EQ(error.code(), FileFault::WriteProtected);
        }
    }
    EXPECT_EQ(tessa::testing::readText("game.nes"), "mine");
    // The refused saves must not have lifted the protection either.
    EXPECT_EQ((fs::status("game.nes").permissions() & fs::perms::owner_write), fs::perms::none);
    EXPECT_EQ(namesIn("."), (std::vector<std::string>{"game.nes", "link.nes"}));
}

TEST_F(FilesTest, ALinkIsWrittenThroughInTheTargetsFolder) {
    fs::create_directories("real");
    fs::create_directories("work");
    writeFileAtomically("real/Config.json", std::string_view("{}"));
    // Permissions for the owner alone, so that a replacement made with wider default ones shows in
    // the check below.
    fs::permissions("real/Config.json", fs::perms::owner_read | fs::perms::owner_write);
    // A relative link target is resolved from the folder of the link, here work, and not from the
    // current one.
    fs::create_symlink("../real/Config.json", "work/Config.json");
    fs::create_symlink("Config.json", "work/again.json"); // a link to the link

    writeFileAtomically("work/Config.json", std::string_view("{\"a\":1}"));
    EXPECT_TRUE(fs::is_symlink("work/Config.json"));
    EXPECT_EQ(tessa::testing::readText("real/Config.json"), "{\"a\":1}");
    EXPECT_EQ(fs::status("real/Config.json").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Two links are followed here: again.json to work/Config.json, and that one to
    // real/Config.json.
    writeFileAtomically("work/again.json", std::string_view("{\"a\":2}"));
    EXPECT_TRUE(fs::is_symlink("work/again.json"));
    EXPECT_EQ(tessa::testing::readText("real/Config.json"), "{\"a\":2}");

    // Neither the folder of the links nor that of the target may keep a temporary file.
    EXPECT_EQ(namesIn("real"), (std::vector<std::string>{"Config.json"}));
    EXPECT_EQ(namesIn("work"), (std::vector<std::string>{"Config.json", "again.json"}));
}
