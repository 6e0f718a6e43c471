#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "run/Pipeline.h"
#include "run/Run.h"
#include "run/RunChecks.h"
#include "support/SyntheticRom.h"

using namespace tessa;

namespace {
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
              "game may not work.");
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
    ASSERT_GE(printed.size(), 2u);
    EXPECT_EQ(printed[printed.size() - 2], "Randomization successful! Saving as Tessaquorbine_1_CGIWI.nes");
}

TEST(RunChecks, CheckCodeFollowsTheSavedBytes) {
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
    const Bytes saved = *loadBin("Tessaquorbine_1_CGIWI.nes");
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(saved.data(), saved.size(), digest, &length, EVP_sha256(), nullptr);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%02X%02X-%02X%02X", digest[0], digest[1], digest[2], digest[3]);
    EXPECT_EQ(first, expected);

    // Another patch file under the same name gives another game, and another code.
    writeFileAtomically("data/patches/Ice Overrides Wave.ips",
                        Bytes{'P', 'A', 'T', 'C', 'H', 0, 0, 0x20, 0, 1, 0x55, 'E', 'O', 'F'});
    EXPECT_NE(codeOfRun(), first);
}

TEST(RunChecks, LogTimestampIsEnglishWithATwelveHourClock) {
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(logTimestamp(1615057449), "Mar 06 2021 07:04:09 PM");
    EXPECT_EQ(logTimestamp(1615075200), "Mar 07 2021 12:00:00 AM");
    EXPECT_EQ(logTimestamp(1615118400), "Mar 07 2021 12:00:00 PM");
}
