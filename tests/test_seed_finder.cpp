// Trying seeds in memory: which work, the next one that works, fresh ones that work.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "engine/BadSeed.h"
#include "run/Pipeline.h"
#include "run/Run.h"
#include "run/SeedFinder.h"
#include "support/SyntheticRom.h"

using namespace tessa;
namespace fs = std::filesystem;

namespace {

const char* const complexities[] = {"Very Low", "Low", "Normal", "High", "Very High"};

// Only the complexity varies between tests; the rest stays at its default. The image name is
// relative and matches the file that SeedFinderTest::SetUp writes.
Settings settingsFor(const std::string& complexity) {
    Settings settings;
    settings.setConfig("Original ROM", "rom.nes");
    settings.setConfig("Map Complexity", complexity);
    return settings;
}

// What a real run of the seed says, through the entry the window and the tool call.
std::optional<std::string> realRunFailure(Settings settings, const std::string& seed) {
    settings.setConfig("Random Seed", seed);
    settings.setConfig("Destination", "out.nes");
    try {
        // The empty callback drops the run's messages. Only a GenerationError is turned into a
        // result; another exception would leave this function and fail the test.
        randomize(settings, {});
        return std::nullopt;
    } catch (const GenerationError& error) {
        return error.what();
    }
}

// The names of the files in the working folder, data/ aside.
std::vector<std::string> filesHere() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("."))
        if (entry.path().filename() != "data") names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to compare equal to a
    // literal list.
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets a new folder with a synthetic image in it, written before the test body builds
// its first finder.
struct SeedFinderTest : ::testing::Test {
    tessa::testing::TempWorkDir dir;
    void SetUp() override { writeFileAtomically("rom.nes", tessa::testing::makeSyntheticRom(true)); }
};

TEST_F(SeedFinderTest, CheckAgreesWithARealRunAndWritesNothing) {
    const Settings settings = settingsFor("Very High");
    SeedFinder finder(settings);
    int failed = 0;
    for (int seed = 0; seed < 12; ++seed) {
        const std::string text = std::to_string(seed);
        const std::optional<SeedFailure> failure = finder.check(text);
        // This has to come before the real run, which does write files. It also catches leftovers
        // of a failed real run in the previous round, because only successful rounds clean up
        // below.
        ASSERT_EQ(filesHere(), std::vector<std::string>{"rom.nes"}) << "checking " << text << " wrote a file";
        const std::optional<std::string> real = realRunFailure(settings, text);
        ASSERT_EQ(failure.has_value(), real.has_value()) << text;
        if (!failure) {
            // Removes what a successful run leaves behind, so that the next round again starts
            // with rom.nes alone.
            fs::remove("out.nes");
            fs::remove("Map.svg");
            fs::remove("Spoiler.json");
            fs::remove("Log.txt");
            continue;
        }
        ++failed;
        EXPECT_EQ(failure->message, *real);
        EXPECT_TRUE(failure->badSeed) << failure->message;
    }
    // Without at least one failing seed the message comparison above would never have run, and the
    // test would pass without testing it.
    ASSERT_GT(failed, 0) << "no failing seed among the first twelve: the comparison proved little";
}

TEST_F(SeedFinderTest, EarlierTriesDoNotChangeLaterOutcomes) {
    // One finder over many seeds against a fresh finder for each: the patch cache and the reused
    // settings must not carry anything from one try to the next.
    Settings settings = settingsFor("High");
    settings.setConfig("Randomize Palettes", true);
    SeedFinder reused(settings);
    for (int seed = 300; seed < 340; ++seed) {
        const std::string text = std::to_string(seed);
        SeedFinder fresh(settings);
        // Same settings and same seed, but one finder has up to 39 earlier tries behind it and the
        // other has none. Both the outcome and the message have to match.
        const auto a = reused.check(text), b = fresh.check(text);
        ASSERT_EQ(a.has_value(), b.has_value()) << text;
        if (a) {
            EXPECT_EQ(a->message, b->message) << text;
        }
    }
}

TEST_F(SeedFinderTest, SuggestionIsTheNextWholeNumberThatWorks) {
    for (const char* complexity : complexities) {
        SCOPED_TRACE(complexity);
        const Settings settings = settingsFor(complexity);
        SeedFinder finder(settings);
        // The first failing seed from 1000 on, and a checker of its own to judge the suggestion.
        std::string failing = "1000";
        // Walks upward until a seed fails, because suggestFor is meant to be given a seed that did
        // not work.
        while (finder.works(failing))
            failing = nextWholeNumber(failing);
        const SeedSearch search = finder.suggestFor(failing);
        ASSERT_TRUE(search.seed) << search.lastFailure->message;

        SeedFinder judge(settings);
        EXPECT_TRUE(judge.works(*search.seed));
        EXPECT_GT(std::stoull(*search.seed), std::stoull(failing));
        // Counts the seeds skipped between the failing one and the suggestion, each of which must
        // fail too. The successful try is counted as well: from 1003 to a suggestion of 1006 there
        // are two between, so tries is 3.
        int between = 0;
        for (auto s = std::stoull(failing) + 1; s < std::stoull(*search.seed); ++s, ++between)
            EXPECT_FALSE(judge.works(std::to_string(s))) << s << " works and lies before " << *search.seed;
        EXPECT_EQ(search.tries, between + 1);
    }
}

// A text seed has no next number, so suggestFor takes candidates from the callback it is given
// instead of counting upward.
TEST_F(SeedFinderTest, TextSeedGetsAFreshWholeNumberThatWorks) {
    SeedFinder finder(settingsFor("Very High"));
    std::string failing = "race";
    while (finder.works(failing))
        failing += "!";
    // Draws from a fixed list, three failing seeds first: the first working draw is taken.
    std::vector<std::uint32_t> draws;
    // Fills places 0 to 2 with failing numbers; the loop after it fills places 3 to 5 with working
    // ones. The right answer is therefore draws[3], found on the fourth try.
    for (std::uint32_t n = 77; draws.size() < 3; ++n)
        if (!finder.works(std::to_string(n))) draws.push_back(n);
    for (std::uint32_t n = 77; draws.size() < 6; ++n)
        if (finder.works(std::to_string(n))) draws.push_back(n);
    std::size_t next = 0;
    // at() throws if the search asks for a seventh number, so a search that runs past the working
    // draws shows up as a failure instead of reading outside the list.
    const SeedSearch search = finder.suggestFor(failing, [&] { return draws.at(next++); });
    ASSERT_TRUE(search.seed);
    EXPECT_EQ(*search.seed, std::to_string(draws[3]));
    EXPECT_EQ(search.tries, 4);
    // A new finder confirms the seed, so the result does not depend on anything the first one has
    // cached.
    EXPECT_TRUE(SeedFinder(settingsFor("Very High")).works(*search.seed));
}

TEST_F(SeedFinderTest, FreshSearchGivesUpAfterAThousandBadSeeds) {
    SeedFinder finder(settingsFor("Very High"));
    std::uint32_t bad = 0;
    while (finder.works(std::to_string(bad)))
        ++bad;
    int drawn = 0;
    // The source returns the same failing seed each time, so the search can only end at its limit.
    // The counter shows that one number is drawn per try, with no draw after the last.
    const SeedSearch search = finder.freshWorking([&] {
        ++drawn;
        return bad;
    });
    EXPECT_FALSE(search.seed);
    EXPECT_EQ(search.tries, SeedFinder::maxTries);
    EXPECT_EQ(drawn, SeedFinder::maxTries);
    ASSERT_TRUE(search.lastFailure);
    EXPECT_TRUE(search.lastFailure->badSeed);
    // After giving up, the search still reports why the last seed failed, in the same words as a
    // single check of it.
    EXPECT_EQ(search.lastFailure->message, finder.check(std::to_string(bad))->message);
}

TEST_F(SeedFinderTest, FailuresNoSeedCanMendStopAtOnce) {
    struct Case {
        const char* what;
        std::function<void(Settings&)> setUp;
        std::string message;
    };
    // These failures come from the image or a patch file, so another seed would meet them again.
    // The broken patch stays in the working folder once written, which is why that case can stand
    // last without touching the others.
    const Case cases[] = {
        {"no image", [](Settings& s) { s.setConfig("Original ROM", "missing.nes"); },
         "Original Metroid ROM could not be read! missing.nes: No such file or directory"},
        {"empty path", [](Settings& s) { s.setConfig("Original ROM", ""); },
         "Original Metroid ROM could not be read! No image is chosen: give its path with --rom, or choose it "
         "with Browse beside \"Original ROM:\"."},
        {"short image",
         [](Settings& s) {
             writeFileAtomically("short.nes", Bytes(1000, 0));
             s.setConfig("Original ROM", "short.nes");
         },
         "Original Metroid ROM is too short: 1000 bytes. It does not look like the game; choose a clean dump "
         "of Metroid."},
        {"broken patch",
         [](Settings&) { writeFileAtomically("data/patches/Game Boy Style Reset.ips", "not a patch"); },
         "Patch Game Boy Style Reset.ips doesn't seem to have a valid IPS header"},
    };
    // A seed whose world is made, so that a failure after the generation shows on the first try.
    std::uint32_t seed = 0;
    // With a seed known to work, whatever fails below must come from the damage done by setUp and
    // not from the seed.
    while (!SeedFinder(settingsFor("Normal")).works(std::to_string(seed)))
        ++seed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings settings = settingsFor("Normal");
        // The damage is done before the finder is built, so the finder gets the changed settings
        // and finds the changed files.
        c.setUp(settings);
        SeedFinder finder(settings);
        // Covers both ways of searching: counting upward from the seed and drawing fresh ones. The
        // draw returns a seed that would work, so a search that went on would show up in tries.
        for (const SeedSearch& search :
             {finder.nextWorking(std::to_string(seed)), finder.freshWorking([&] { return seed; })}) {
            EXPECT_FALSE(search.seed);
            // One try and badSeed false belong together: a failure that is not the seed's fault
            // ends the search at once instead of using up the limit.
            EXPECT_EQ(search.tries, 1);
            ASSERT_TRUE(search.lastFailure);
            EXPECT_FALSE(search.lastFailure->badSeed);
            EXPECT_EQ(search.lastFailure->message, c.message);
        }
    }
}

// The one rule every mode goes by (the tool's --count and --find, the seed finder, the page).
TEST(SeedTexts, WholeNumbersAndTheirSuccessors) {
    const std::pair<const char*, std::optional<std::uint64_t>> seeds[] = {
        {"0", 0},
        {"7", 7},
        {"1236", 1236},
        {"4294967296", 4294967296},
        {"18446744073709551615", 18446744073709551615u},
        {"18446744073709551616", std::nullopt}, // past the largest: a text seed, not a wrapped number
        {"123456789012345678901234567890", std::nullopt},
        {"", std::nullopt},
        {"007", std::nullopt},
        {"00", std::nullopt},
        {" 7", std::nullopt},
        {"7 ", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"race", std::nullopt},
    };
    for (const auto& [seed, value] : seeds) {
        // Both functions have to agree: a text is a whole-number seed exactly when it has a value.
        // Leading zeros, signs and spaces make it a text seed.
        EXPECT_EQ(wholeNumberSeed(seed), value) << '"' << seed << '"';
        EXPECT_EQ(isWholeNumberSeed(seed), value.has_value()) << '"' << seed << '"';
    }
    // The successor is worked out beyond 64 bits as well: twenty nines, already past the largest
    // value wholeNumberSeed accepts, carry into a one followed by twenty zeros.
    const std::pair<const char*, const char*> successors[] = {
        {"0", "1"},
        {"9", "10"},
        {"1299", "1300"},
        {"4294967295", "4294967296"},
        {"99999999999999999999", "100000000000000000000"}};
    for (const auto& [seed, next] : successors)
        EXPECT_EQ(nextWholeNumber(seed), next);
}

TEST(SeedTexts, MessagesForTheUser) {
    Settings settings;
    EXPECT_EQ(workingSeedLine("1236", settings), "Seed 1236 works with flags CGIWI");
    // The status line shows a bad seed without its prefix, told by its type rather than its text.
    const SeedFailure bad = SeedFailure::of(BadSeed(SeedFault::NoRoomToSpawn, {"Kraid's boss room"}));
    EXPECT_TRUE(bad.badSeed);
    EXPECT_EQ(bad.message, "Bad seed! Not enough room to spawn Kraid's boss room");
    EXPECT_EQ(bad.reason, "Not enough room to spawn Kraid's boss room");
    // The same opening words in a plain GenerationError are not cut off, so reason equals the
    // message.
    const SeedFailure other = SeedFailure::of(GenerationError("Bad seed! typed by hand"));
    EXPECT_FALSE(other.badSeed);
    EXPECT_EQ(other.reason, "Bad seed! typed by hand");
}

} // namespace
