/*
 * Runs the checks that surround a randomizer run and compares their texts literally: the warning
 * about an unrecognised source image, the check code of a finished game, the refusal of seeds and
 * destinations, and the log's time format. Whole runs go through randomize, whose message
 * callbacks collect the lines that the tests then search. Those tests use relative file names, so
 * a TempWorkDir has to exist before the first write.
 */
#include <gtest/gtest.h>

#include "run/Pipeline.h"
#include "run/Run.h"
#include "run/RunChecks.h"
#include "support/SyntheticRom.h"

using namespace tessa;

namespace {
// Ignores its input and returns the one digest for which imageWarning stays silent, so the
// accepted case can be tested with a synthetic image.
std::string pretendClean(const Bytes&) {
    return "fdbfc7871962f72a1ef57e5a7e456164fb93430b";
}
} // namespace

TEST(RunChecks, ImageWarningNamesAnUnknownDumpOnly) {
    const Bytes rom = tessa::testing::makeSyntheticRom(true);
    auto warning = imageWarning(rom);
    ASSERT_TRUE(warning);
    EXPECT_EQ(*warning,
              "Warning: the original ROM is not the known clean dump of Metroid (USA); the randomized "
              "game may not work. Whether it can be finished was checked by doors only, not room by room.");
    EXPECT_FALSE(imageWarning(rom, pretendClean));
    // The digest skips the header: the same body with or without it gives the same digest.
    EXPECT_EQ(sha1OfBodyHex(rom), sha1OfBodyHex(tessa::testing::makeSyntheticRom(false)));
}

TEST(RunChecks, ARunWarnsOnceAndStillSucceeds) {
    tessa::testing::TempWorkDir dir;
    writeFileAtomically("rom.nes", tessa::testing::makeSyntheticRom(true));
    Settings settings;
    settings.setConfig("Original ROM", "rom.nes");
    settings.setConfig("Random Seed", "1");
    std::vector<std::string> printed, warned;
    randomize(
        settings, [&](const std::string& m) { printed.push_back(m); },
        [&](const std::string& m) { warned.push_back(m); });
    EXPECT_EQ(warned.size(), 1u);
    // Stops here if too few lines were printed; otherwise size() - 2 below would wrap round and
    // index far outside the vector.
    ASSERT_GE(printed.size(), 2u);
    EXPECT_EQ(printed[printed.size() - 2], "Randomization successful! Saving as Tessaquorbine_1_CGIWI.nes");
}

TEST(RunChecks, CheckCodeIsTheStartOfTheSha256) {
    // SHA-256 of "abc" begins ba7816bf; of nothing, e3b0c442.
    EXPECT_EQ(checkCode(Bytes{'a', 'b', 'c'}), "BA78-16BF");
    // The code is the first four bytes of the digest as upper-case hex with a dash after the
    // second: ba7816bf becomes BA78-16BF. Empty input has a code too.
    EXPECT_EQ(checkCode(Bytes{}), "E3B0-C442");
}

TEST(RunChecks, CheckCodeIsTheSameWithAndWithoutTheHeader) {
    // The same seed and flags on a headered and a headerless image give the same game body.
    tessa::testing::TempWorkDir dir;
    writeFileAtomically("headered.nes", tessa::testing::makeSyntheticRom(true));
    writeFileAtomically("plain.nes", tessa::testing::makeSyntheticRom(false));
    std::vector<std::string> codes;
    for (const char* rom : {"headered.nes", "plain.nes"}) {
        Settings settings;
        settings.setConfig("Original ROM", rom);
        settings.setConfig("Random Seed", "1");
        // Each run gets its own destination, because both results are loaded and compared after
        // the loop.
        settings.setConfig("Destination", std::string("out_") + rom);
        randomize(settings, [&](const std::string& m) {
            // rfind with position 0 matches only at the start of the line, and 12 is the length of
            // "Check code: ".
            if (m.rfind("Check code: ", 0) == 0) codes.push_back(m.substr(12));
        });
    }
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0], codes[1]);
    const Bytes headered = *loadBin("out_headered.nes");
    ASSERT_NE(headered.size(), loadBin("out_plain.nes")->size()) << "one file carries the header";
    EXPECT_EQ(checkCode(headered), codes[0]);
    // Only the header is left out: a change to the game's first byte changes the code.
    Bytes changed = headered;
    // The header takes the first 16 bytes, so index 16 is the first byte of the game and index 5,
    // changed further down, lies inside the header.
    changed[16] ^= 1;
    EXPECT_NE(checkCode(changed), codes[0]);
    changed = headered;
    changed[5] ^= 1;
    EXPECT_EQ(checkCode(changed), codes[0]);
}

TEST(RunChecks, AnotherPatchFileUnderTheSameNameGivesAnotherCode) {
    tessa::testing::TempWorkDir dir;
    writeFileAtomically("rom.nes", tessa::testing::makeSyntheticRom(true));
    Settings settings;
    settings.setConfig("Original ROM", "rom.nes");
    settings.setConfig("Random Seed", "1");
    auto codeOfRun = [&] {
        std::string code;
        randomize(settings, [&](const std::string& m) {
            if (m.rfind("Check code: ", 0) == 0) code = m.substr(12);
        });
        return code;
    };
    const std::string first = codeOfRun();
    EXPECT_EQ(codeOfRun(), first);
    EXPECT_EQ(first, checkCode(*loadBin("Tessaquorbine_1_CGIWI.nes")));
    // A minimal IPS file: the PATCH mark, a three-byte offset of 0x20, a two-byte length of 1, the
    // data byte 0x55 and the EOF mark. Settings and flags stay the same, so only the patch's
    // content can change the code.
    writeFileAtomically("data/patches/Ice Overrides Wave.ips",
                        Bytes{'P', 'A', 'T', 'C', 'H', 0, 0, 0x20, 0, 1, 0x55, 'E', 'O', 'F'});
    EXPECT_NE(codeOfRun(), first);
}

TEST(RunChecks, SeedsWithControlCharactersAreRefusedByName) {
    const struct {
        std::string seed;
        const char* named; // nothing: accepted
    } cases[] = {
        {"0\nv07b seed FORGED", "U+000A"},
        {"0\tOK\tfake.nes", "U+0009"},
        {std::string("a\0b", 3), "U+0000"},
        {"\x1f", "U+001F"},
        {"x\x7f", "U+007F"},
        {"\xc2\x80", "U+0080"},
        {"next \xc2\x85line", "U+0085"},
        {"\xc2\x9f", "U+009F"},
        {"", nullptr},
        {" 7 ", nullptr},
        {"\xc2\xa0\xc3\xa9!~", nullptr}, // U+00A0 and after are not control characters
    };
    for (const auto& c : cases) {
        if (!c.named) {
            EXPECT_NO_THROW(checkSeedText(c.seed));
            continue;
        }
        try {
            checkSeedText(c.seed);
            // Reached only when no exception came, which for a seed with a named character is the
            // failure.
            ADD_FAILURE() << "accepted " << c.named;
        } catch (const GenerationError& e) {
            EXPECT_EQ(e.what(), std::string("The seed cannot contain the control character ") + c.named);
        }
    }
}

TEST(RunChecks, DestinationMustNameAFile) {
    tessa::testing::TempWorkDir dir;
    std::filesystem::create_directory("odir");
    // One byte is enough, since only the path is judged here. "./rom.nes" must be recognised as
    // this same file although it is spelled differently, and "new/" counts as a folder by its
    // trailing slash although nothing of that name exists.
    writeFileAtomically("rom.nes", Bytes{1});
    const struct {
        std::string destination, message; // no message: accepted
    } cases[] = {
        {"", "No destination is set: choose a file name to save the game as (--out, or Browse beside \"Save "
             "as:\")"},
        {".", "Destination . is a folder; choose a file name"},
        {"..", "Destination .. is a folder; choose a file name"},
        {"odir", "Destination odir is a folder; choose a file name"},
        {"odir/", "Destination odir/ is a folder; choose a file name"},
        {"new/", "Destination new/ is a folder; choose a file name"},
        {"./rom.nes", "Destination is the original ROM; choose another name"},
        {"odir/game.nes", ""},
        {"game.nes", ""},
    };
    for (const auto& c : cases) {
        try {
            checkDestination("rom.nes", c.destination);
            EXPECT_EQ(c.message, "") << "accepted " << c.destination;
        } catch (const GenerationError& e) {
            EXPECT_EQ(e.what(), c.message) << c.destination;
        }
    }
}

TEST(RunChecks, LogTimestampIsEnglishWithATwelveHourClock) {
    // The expected texts are in UTC, so the zone is set and tzset makes the C library take it up.
    // The three times cover an evening hour (19 becomes 07 PM), midnight as 12 AM and noon as 12
    // PM.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(logTimestamp(1615057449), "Mar 06 2021 07:04:09 PM");
    EXPECT_EQ(logTimestamp(1615075200), "Mar 07 2021 12:00:00 AM");
    EXPECT_EQ(logTimestamp(1615118400), "Mar 07 2021 12:00:00 PM");
}
