// Race games: the title, the names and the log line without the seed, the patch that rebuilds the
// game from the clean image in either dump kind, and the refusals when applying one.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <span>

#include "image/AddressMarker.h"
#include "image/Ips.h"
#include "image/OptionEdits.h"
#include "run/Pipeline.h"
#include "run/RunChecks.h"
#include "run/SharedPatch.h"
#include "support/Cli.h"
#include "support/SyntheticRom.h"

using namespace tessa;
namespace fs = std::filesystem;

namespace {

// Tests pretend that the synthetic image is the clean dump.
std::string cleanDigest(const Bytes&) {
    // Gives the same digest for whatever image it is handed. Where a test passes nullptr in its
    // place, the synthetic image is refused.
    return "fdbfc7871962f72a1ef57e5a7e456164fb93430b";
}

// Cuts off the header, if there is one, so that images of both kinds can be compared. The result
// refers to the caller's store, so two bodies in one comparison need two stores; with a shared one
// the image would be compared with itself.
const Bytes& bodyOf(const Bytes& image, Bytes& store) {
    store.assign(image.begin() + static_cast<long>(bodyOffset(image)), image.end());
    return store;
}

// The temporary folder is a member, so it exists before SetUp() writes the first file; relative
// paths in these tests depend on it.
struct RaceFixture : ::testing::Test {
    tessa::testing::TempWorkDir dir;
    Settings settings;
    std::vector<std::string> messages;

    void SetUp() override {
        writeFileAtomically("rom.nes", tessa::testing::makeSyntheticRom(true));
        settings.setConfig("Original ROM", "rom.nes");
        // An ordinary seed is typed on purpose: the tests look for these digits in what a race
        // produces and must not find them.
        settings.setConfig("Random Seed", "4242");
        settings.setConfig("Destination", "games/Race_<SEED>_<FLAGS>.nes");
        fs::create_directory("games");
    }

    // Each call loads the ROM again and runs a complete race with the same settings, so two calls
    // differ only in what the race draws itself.
    RunResult race() {
        RunPlan plan;
        plan.print = [this](const std::string& m) { messages.push_back(m); };
        // Warnings go into the same list as the other messages, so the search for the typed seed
        // covers both.
        plan.warn = plan.print;
        plan.sideFolder = "spoiler";
        return performRace(settings, *loadBin("rom.nes"), plan);
    }
};

} // namespace

TEST_F(RaceFixture, TitleNamesAndLogShowTheCheckCodeAndNoSeed) {
    const RunResult result = race();
    // The match keeps iterators into result.destination, which is why it searches that string
    // itself and not a temporary copy. The lambda returns a value, so it can use EXPECT but not
    // ASSERT.
    const std::smatch code = [&] {
        std::smatch m;
        EXPECT_TRUE(std::regex_search(result.destination, m, std::regex("RACE-([0-9A-F]{4}-[0-9A-F]{4})")));
        return m;
    }();
    const std::string checkCodeText = code[1];
    EXPECT_EQ(result.destination,
              "games/Race_RACE-" + checkCodeText + "_" + settings.getFlagString() + ".nes");
    const Bytes game = *loadBin(result.destination);
    // Computes the code afresh from the finished file, which ties the name of the file to its
    // contents.
    EXPECT_EQ(checkCode(game, GameTitle::Race), checkCodeText);

    // The title's bytes: the label, the flags and the code, and nowhere the typed seed.
    Image title(game);
    EXPECT_TRUE(hasRaceTitle(title));
    EXPECT_EQ(readTitleCode(title), checkCodeText);
    // Searches the entire file, not only the title, for the text in the title's own encoding.
    const auto holds = [&](const std::string& text) {
        const Bytes encoded = encodeString(text);
        return std::search(game.begin(), game.end(), encoded.begin(), encoded.end()) != game.end();
    };
    EXPECT_TRUE(holds("RACE"));
    EXPECT_TRUE(holds(settings.getFlagString()));
    EXPECT_FALSE(holds("4242"));

    // Everything the organizer hands out or keeps.
    EXPECT_TRUE(fs::exists(fs::path(result.destination).replace_extension(".ips")));
    // The spoiler files must be in the side folder and, as checked next, neither beside the game
    // nor in the working folder, where they could be handed out by mistake.
    EXPECT_TRUE(fs::exists("spoiler/Spoiler.json"));
    EXPECT_TRUE(fs::exists("spoiler/Map.svg"));
    EXPECT_FALSE(fs::exists("games/Map.svg") || fs::exists("Map.svg") || fs::exists("Spoiler.json"));
    const std::string log = tessa::testing::readText("Log.txt");
    // regex_match has to cover the complete text, so the log must hold this one line and nothing
    // more.
    EXPECT_TRUE(std::regex_match(log, std::regex("v07b seed RACE-" + checkCodeText + " flags " +
                                                 settings.getFlagString() + " on [^\n]*\n")))
        << log;
    const std::string spoiler = tessa::testing::readText("spoiler/Spoiler.json");
    EXPECT_NE(spoiler.find("\"seed\": \"RACE-" + checkCodeText + "\""), std::string::npos);
    for (const std::string& m : messages)
        EXPECT_EQ(m.find("4242"), std::string::npos) << m;

    // Each race draws its own secret seed.
    EXPECT_NE(race().destination, result.destination);
}

TEST_F(RaceFixture, ThePatchRebuildsTheGameFromEitherDumpKind) {
    const RunResult result = race();
    const Bytes game = *loadBin(result.destination);
    const Bytes patch = *loadBin(fs::path(result.destination).replace_extension(".ips"));
    Bytes wantBody, gotBody;
    for (const bool headered : {true, false}) {
        // The race was made from a headered ROM. Its patch must fit a headerless one as well, so
        // its offsets have to count from the start of the body.
        const Bytes clean = tessa::testing::makeSyntheticRom(headered);
        const SharedGame shared = applySharedPatch(patch, "race.ips", clean, cleanDigest);
        // The rebuilt game keeps the dump kind of the image it was given, not that of the
        // organizer's.
        EXPECT_EQ(bodyOffset(shared.image), headered ? headerSize : 0u);
        EXPECT_EQ(bodyOf(shared.image, gotBody), bodyOf(game, wantBody)) << "headered " << headered;
        EXPECT_EQ(shared.checkCode, checkCode(game, GameTitle::Race));
    }
}

TEST_F(RaceFixture, PatchesAndImagesThatDoNotMakeTheGameAreRefused) {
    const RunResult result = race();
    const Bytes patch = *loadBin(fs::path(result.destination).replace_extension(".ips"));
    const Bytes clean = tessa::testing::makeSyntheticRom(true);
    Bytes altered = patch;
    // An IPS file ends with the three letters EOF, so the fourth byte from the end is still data.
    // Flipping one bit there leaves the patch well formed, and only the check code can tell.
    altered[altered.size() - 4] ^= 0x01; // the last byte of the last record
    Bytes ordinaryGame = clean;
    // Index 100 lies behind the header, so the change is still there when the header is cut off
    // for makeIps() below.
    ordinaryGame[100] ^= 0xFF;
    // A well-formed patch with one record: three bytes of offset, 0x7FFFF0, and two of size,
    // 0x0020. It would end at 0x800010, far behind the last byte of the image.
    Bytes pastEnd = {'P', 'A', 'T', 'C', 'H', 0x7F, 0xFF, 0xF0, 0, 0x20};
    pastEnd.resize(pastEnd.size() + 0x20, 1);
    pastEnd.insert(pastEnd.end(), {'E', 'O', 'F'});
    struct Case {
        const char* what;
        Bytes patch;
        BodySha1Hex digest;
        const char* message;
    };
    const Case cases[] = {
        {"another image", patch, nullptr, "Metroid (U) [!]"},
        {"not IPS", Bytes{'h', 'e', 'l', 'l', 'o'}, cleanDigest, "valid IPS header"},
        {"cut short", Bytes(patch.begin(), patch.begin() + static_cast<long>(patch.size() / 2)), cleanDigest,
         "end-of-file"},
        {"past the image", pastEnd, cleanDigest, "runs past the image"},
        {"an ordinary game",
         makeIps(std::span(clean).subspan(headerSize), std::span(ordinaryGame).subspan(headerSize)),
         cleanDigest, "shows no check code"},
        {"altered", altered, cleanDigest, "damaged or altered"},
    };
    for (const Case& c : cases) {
        try {
            applySharedPatch(c.patch, "race.ips", clean, c.digest);
            ADD_FAILURE() << c.what << " was applied";
        } catch (const GenerationError& error) {
            // The wording is checked as well, since a refusal for the wrong reason would otherwise
            // count as a success.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.what << ": " << error.what();
        }
    }
}

TEST(RaceTool, RacesAndAppliesThroughTheToolWritingNothingOnAFailure) {
    tessa::testing::TempWorkDir dir;
    writeFileAtomically("rom.nes", tessa::testing::makeSyntheticRom(true));

    auto result = tessa::testing::runCli("--rom rom.nes --race --out 'r_<SEED>.nes'");
    // A missing option ends with 2, while the runs below that start and then fail end with 1.
    EXPECT_EQ(result.exitCode, 2) << "no spoiler folder: " << result.err;
    EXPECT_NE(result.err.find("--spoiler-to"), std::string::npos);

    // A plain file of this name makes it impossible to create the folder taken/sub.
    writeFileAtomically("taken", std::string("a file"));
    result = tessa::testing::runCli("--rom rom.nes --race --out 'r_<SEED>.nes' --spoiler-to taken/sub");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot be written"), std::string::npos) << result.err;

    result = tessa::testing::runCli("--rom rom.nes --race --out 'r_<SEED>.nes' --spoiler-to s");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(result.out, m, std::regex("Check code: ([0-9A-F-]{9})"))) << result.out;
    // Copied into a string of its own, because m points into result.out and result is assigned
    // again below.
    const std::string code = m[1];
    EXPECT_TRUE(fs::exists("r_RACE-" + code + ".nes"));
    EXPECT_TRUE(fs::exists("s/Spoiler.json"));
    EXPECT_FALSE(fs::exists("Map.svg"));

    // The synthetic image is not the clean dump: the patch is refused, and nothing is written.
    result = tessa::testing::runCli("--apply r_RACE-" + code + ".ips --rom rom.nes --out mine.nes");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Metroid (U) [!]"), std::string::npos) << result.err;
    result = tessa::testing::runCli("--apply missing.ips --rom rom.nes --out mine.nes");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("missing.ips"), std::string::npos) << result.err;
    // Checked after both refusals, so neither may leave an output file behind.
    EXPECT_FALSE(fs::exists("mine.nes"));
}

TEST(RaceTitle, OrdinaryTitlesAreNoRaceTitles) {
    // A seed long enough to reach the label still leaves no blank between it and the code field.
    for (const std::string seed : {"7", "RACE", "RACE1234567890X"}) {
        Image image(tessa::testing::makeSyntheticRom(true));
        patchTitle(image, "CGIWI", seed);
        EXPECT_FALSE(hasRaceTitle(image)) << seed;
    }
    // The title alone must be recognised, before a code is in it and on a headerless image too.
    Image image(tessa::testing::makeSyntheticRom(false));
    patchRaceTitle(image, "CGIWI");
    EXPECT_TRUE(hasRaceTitle(image));
    EXPECT_EQ(readTitleCode(image), "?????????"); // blank until the code is written
}
