/*
 * Pins the random source to fixed results, so that one seed text keeps giving the same game. Raw
 * outputs are compared with stored numbers; bounded draws and shuffles are replayed by hand on a
 * second generator with the same seed. Where both generators must then agree on their next output,
 * a draw too many or too few shows up.
 */
#include <gtest/gtest.h>

#include "run/Run.h"
#include "support/SyntheticRom.h"

using namespace tessa;

TEST(RandomSource, FirstOutputsMatchTheReferenceGenerator) {
    struct Case {
        const char* seed;
        std::uint32_t outputs[3];
    };
    // The seed is text, not a number: "007" and " 7" both read as 7, yet give different outputs.
    const Case cases[] = {
        {"", {4124137760u, 1951988028u, 2557274880u}},
        {"0", {1553448773u, 346448312u, 3894277675u}},
        {"42", {2034351728u, 1957669590u, 2719510229u}},
        {"007", {4210703562u, 1683505336u, 3763840648u}},
        {" 7", {1918666198u, 677382480u, 904608049u}},
        {"\xC3\x89\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {1945310974u, 594157183u, 1808063723u}},
    };
    for (const Case& c : cases) {
        Random r;
        r.seedText(c.seed);
        for (std::uint32_t expected : c.outputs)
            EXPECT_EQ(r.next(), expected) << "seed '" << c.seed << "'";
    }
}

TEST(RandomSource, RandomBelowUsesTheBitLengthOfNItself) {
    // n = 1 has bit length 1: one spare bit, so outputs with the top bit set are rejected.
    Random a, b;
    a.seedText("42");
    b.seedText("42");
    std::uint32_t draws = 0;
    EXPECT_EQ(a.randomBelow(1), 0u);
    do
        ++draws;
    while ((b.next() >> 31) >= 1);
    EXPECT_EQ(a.next(), b.next()) << "randomBelow(1) consumed " << draws << " outputs";

    // A power of two is drawn with k = bit length of n: n = 4 takes the top three bits.
    a.seedText("7");
    b.seedText("7");
    std::uint32_t expected;
    // 4 has bit length 3, so the shift is 32 - 3 = 29. Results from 4 to 7 are thrown away and
    // drawn again.
    do
        expected = b.next() >> 29;
    while (expected >= 4);
    EXPECT_EQ(a.randomBelow(4), expected);
}

TEST(RandomSource, SeedFortyTwoShufflesThePoolsAsTheReferenceDoes) {
    tessa::testing::TempWorkDir dir(false);
    Settings settings;
    settings.setConfig("Random Seed", "42");
    settings.setConfig("Map Complexity", "Normal");
    tessa::Run game(settings, tessa::testing::makeSyntheticRom());
    std::vector<std::string> names;
    for (Powerup p : game.pools.powerupPool)
        names.emplace_back(powerupName(p));
    const std::vector<std::string> expected = {"Missiles",    "High Jump Boots", "Wave Beam",   "Long Beam",
                                               "Energy Tank", "Varia Suit",      "Bombs",       "Morph Ball",
                                               "Ice Beam",    "Missiles",        "Screw Attack"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(game.pools.extraPowerupPool.size(), 26u);
    // These come after the pools were shuffled, so they also pin how many draws building the run
    // used up.
    EXPECT_EQ(game.random.randomInt(1, 10), 8);
    EXPECT_DOUBLE_EQ(game.random.randomUnit(), 0.9563855798768113);
}

TEST(RandomSource, ShuffleAndChooseDrawAsDocumented) {
    Random a, b;
    a.seedText("shuffle");
    b.seedText("shuffle");
    std::vector<int> list = {0, 1, 2, 3, 4};
    a.shuffle(list);
    std::vector<int> manual = {0, 1, 2, 3, 4};
    // Runs from the last index down to 1, so five elements take four bounded draws: below 5, 4, 3
    // and 2.
    for (std::size_t i = manual.size() - 1; i >= 1; --i)
        std::swap(manual[i], manual[b.randomBelow(i + 1)]);
    EXPECT_EQ(list, manual);
    std::vector<int> one = {9};
    a.shuffle(one); // a single element draws nothing
    EXPECT_EQ(a.next(), b.next());
    EXPECT_EQ(a.randomInt(3, 3), 3); // still consumes an output
    b.randomBelow(1);
    EXPECT_EQ(a.next(), b.next());
}
