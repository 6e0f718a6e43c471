// Whole runs pinned to the bytes they give. Players share a seed and a flag string, so a change that
// moves a single draw or edits one byte differently breaks every shared game. These values were
// taken from a build whose output an independent implementation matched byte for byte; never
// update them to make a change pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <iomanip>
#include <openssl/evp.h>
#include <sstream>
#include <sys/wait.h>

#include "support/SyntheticRom.h"

namespace fs = std::filesystem;

namespace {

struct WholeRun {
    const char* seed;
    const char* flags;
    bool header;
    const char* imageSha256;
    const char* mapSha256; // empty when the flags draw no map
};

// Complexity, the four option patches, palettes, energy values and map detail all vary; both
// image kinds and whole-number, text, padded and long seeds appear.
const WholeRun wholeRuns[] = {
    {"1", "CGIWI", true, "908717a7ab775bae6ba26e80e4503287c6da57b39de4eaab391db3e6f22f2c44",
     "5622979593f356e9957cfc2988e0f2ddbd2c0f4c08b217e97584cdd394dfe4fd"},
    {"Hello World", "CGIWI", false, "51904f6ff0a93ff8c41cdf63786e42a3c6d75a4d8d554e7c4d5c0ed4f2249dc4",
     "6bf529e4ea2b12219ca6320b549ca36083022cb0de7c8c5e035d3bf0981358bc"},
    {"Ridley", "CGIWI", true, "cec823d05ee94885638c788211331e93ba4da048cdf62d0fdfd1595708c90d85",
     "00e0cd37ca7dc2d76e94ae5c8b4ea2d48112ea7053c2dc1f4a0269ebd7aae8e4"},
    {"100", "CGIDJ", false, "8beae20bf4497559b0c62c4c1f8560d2488ca065d797913aa5ce6e9a24b7ed38",
     "57fb42f7064b1c82f938e899e3c414081ec8ef4aadbca730f96dd081a8607bb1"},
    {"Zebes Run!!!!", "CGIDJ", true, "1abe9ee2ab72b4af3f9f19d628eee9ce5e235fd3a4476c211f0bd4aa82a76d62",
     "767b8e266f4042b33adcb96d80b69d0fef2a49aa4b073b00f8e2860369f1c784"},
    {"200", "CGIMV", true, "0fe87d925ca4ca370e9cf1fb53a49278eb71960213d91aa5c49d27fd3eef6a68",
     "8346b524e6e1e709f9dd2af633b6f5f993ceef8ff846c07292316d2aa7e479f5"},
    {"8", "CGIMV", false, "5fc57dffd9e5b0b13bb2b771354da69a180d925824aa5b9f267e48e25693a48f",
     "10f4b2de859f1b2c1ecd1451808b4697e86e6fc9dd374ee3e4d8b84375903c0c"},
    {"300", "CGJDS", false, "b48f7bd796977a06e72fde6ebcf3a4bdaeded9dc6f66aeb6e5d32a57a2cbd926",
     "568f61ef3af4258684829ee1a9cbe981015fb1db8d580701b248d672d3bd6693"},
    {"samus", "CGJDS", true, "45395855833b042f7d3799c79c48b4e346f3bed7063e2d7a420120198322878f",
     "5e755fcfd062f8ff4566ecdead7ec862c911be7657d6f1e1e2d58ebd185e069d"},
    {"401", "CAAEI", true, "2273500dbae8c9c1af27d265f2b919a567b86bbb9104b0bb45ee319ddf3bffa0",
     "3d3f6c955a23580198bc4cdda48129e16010f8ff05b23b8d80e13b7253e54340"},
    {"4294967295", "CAAEI", false, "5b1d89716422d1099cb94309a354f914ab6970eee9632d97e5005ab792873dc4",
     "fc69a7d0407f74f55e52e924e064b6636585a8ca3a660816a2ae091b53c6aff4"},
    {"500", "CTVQ", false, "2c8e95332171c153ad7e0921ce6e48b13197029e0bae0be1baccfd68d174ad1a", ""},
    {" 7", "CTVQ", true, "a44e755b6bde4235c24409acc17fa866b91ea930d9c7d03a479c7d0b73f2f560", ""},
    {"600", "AKJRM", true, "2d65ebc8be6bea059a9fafbed2aa18ccdf81b40534aa6d517b93af6e12726441",
     "29c0c391f159980a6b172d78f41aced3f603fb044f5eb7755ffad0c9731462f3"},
    {"700", "BFAJ-", false, "ff9b8c6627d207edde34abab906a965182a934c4b1456b848ac1d32082cd08a0",
     "385bc84304a10a1260f1e123f1d9f4dfc4e756184fb66a5593091d1dcd13eb6f"},
    {"800", "CPNKM", true, "046a18858f20cf557ac3168f7d8dd30fea08c72b1343509f803614b749cbba90",
     "00a13e1c24c4ef29950ec8e6a783923f6a7a569f79787636f79cdd493bc73160"},
    {"12346", "CGJEW", false, "68e75a79874e9a47f872cbb38c75b9cac8712517dbbb6bf9e7825f25aeecdd26",
     "7b94e43749854e641d2c42d60e6fd44b1d6174a27b1b69301539cfc0acf68d54"},
    {"65537", "CGHOQ", true, "75650514df43964656b06918345ea093e57391044d10ccca8615e720091aad67",
     "621bf10d47fe7e878c8431889a6a8bdef5d3f7e2be502be761807b43c006ba2f"},
    {"65538", "CGHOQ", true, "03e50fafe18b32aad2c065ef8e50e0b68b5b014c18ad9c41f65ee833fd4c877a",
     "166d73904f53eb131c7f4f58c005a3bb3476ff54833aee22d3d58f5dec73a539"},
    {"901", "CGJNR", false, "7be3323dcf6954f9af9a02a37051aae821bfc9d2d63197e948c763ac77ca122c",
     "94e6bb635b1d97c2497f453f33f2eabe528e4fd4a19fe3452b0e19592a21d9b2"},
    {"a long seed text over fifteen characters", "CGJNR", true,
     "06e6ed83a8dba2a78561cb59d9568f5f67400e070a3aadeffa6a31025715a615",
     "e5c616e32b848e98e152d2fc584067daf5e76604f7c672b361e6f1c1678e6c86"},
};

std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    std::ostringstream hex;
    for (unsigned i = 0; i < size; ++i)
        hex << std::hex << std::setw(2) << std::setfill('0') << int(digest[i]);
    return hex.str();
}

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace

// Each run goes through the command-line tool, the way players make the games they share, in a
// fresh folder without settings so that only the seed and the flag string decide.
TEST(WholeRuns, SeedAndFlagsGiveThePinnedImageAndMap) {
    tessa::testing::TempWorkDir dir;
    tessa::saveBin("headered.nes", tessa::testing::makeSyntheticRom(true));
    tessa::saveBin("bare.nes", tessa::testing::makeSyntheticRom(false));
    for (const WholeRun& run : wholeRuns) {
        SCOPED_TRACE(std::string("seed \"") + run.seed + "\" flags " + run.flags +
                     (run.header ? " headered" : " bare"));
        fs::remove("out.nes");
        fs::remove("Map.svg");
        const std::string command =
            std::string("'") + TESSA_CLI_PATH + "' --rom " + (run.header ? "headered.nes" : "bare.nes") +
            " --seed " + quoted(run.seed) + " --flags " + run.flags + " --out out.nes >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << tessa::testing::readText("err.txt");
        EXPECT_EQ(sha256Hex(tessa::testing::readText("out.nes")), run.imageSha256);
        if (*run.mapSha256)
            EXPECT_EQ(sha256Hex(tessa::testing::readText("Map.svg")), run.mapSha256);
        else
            EXPECT_FALSE(fs::exists("Map.svg"));
    }
}
