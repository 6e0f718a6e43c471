// The edits after generation: palettes, title text, energy and damage values, starting health.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "image/OptionEdits.h"
#include "image/Palettes.h"
#include "run/Run.h"
#include "support/SyntheticRom.h"

namespace tessa {
namespace {

// None of the expected results contains this value by chance, so finding it still in place proves
// that nothing wrote to that byte.
constexpr std::uint8_t untouched = 0x77;
// Parentheses pick the constructor that takes a count and a value; braces would make a list whose
// first element is n.
const Bytes ff(std::size_t n) {
    return Bytes(n, 0xFF);
}
// Joins the pieces of an expected field, so that label, padding and text stay apart in the tables
// below.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Each test sets its options first and calls makeGame() after that, because the run is built from
// the settings as they stand at that moment. Bytes that a test wants to control are then put into
// the finished run's image, just before the patch is applied.
class Patches : public ::testing::Test {
  protected:
    // A headerless synthetic image with `untouched` around the title fields, so stray writes show.
    std::unique_ptr<tessa::Run> makeGame() {
        Bytes image = testing::makeSyntheticRom(false);
        // Both fills start 16 bytes before the field and reach well past the bytes compared later.
        // As they also wipe the fixed bytes around the seed and version texts, the title patch has
        // to write those itself to pass.
        std::fill_n(image.begin() + at("Title Mountains") - 16, 64, untouched);
        std::fill_n(image.begin() + at("Title Strings") - 16, 80, untouched);
        return std::make_unique<tessa::Run>(settings, std::move(image));
    }
    // The result indexes the image bytes directly, with no header added, which suits the
    // headerless image of makeGame(). The name must be a known one, since the lookup is
    // dereferenced at once.
    static std::size_t at(std::string_view name, int offset = 0) {
        return static_cast<std::size_t>(addressOffset(*addressNamed(name)) + offset);
    }
    // Returns a copy, so a later patch does not change it. The range from + count must lie inside
    // the image.
    static Bytes slice(const tessa::Run& game, std::size_t from, std::size_t count) {
        return Bytes(game.image.bytes.begin() + static_cast<long>(from),
                     game.image.bytes.begin() + static_cast<long>(from + count));
    }

    testing::TempWorkDir dir;
    Settings settings;
};

TEST_F(Patches, TitleShowsFlagsAndVersion) {
    settings.setFlagString("-");
    // Checks that "-" survives as the flag string, since the expected bytes below have room for
    // just one flag character.
    ASSERT_EQ(settings.getFlagString(), "-");
    auto game = makeGame();
    patchTitle(game->image, game->settings.getFlagString(), game->settings.getConfigText("Random Seed"));

    std::size_t flags = at("Title Mountains", 11);
    // The slice starts one byte early and ends one byte late. Between the two untouched bytes lie
    // 15 of the field: 5 of label, 9 of padding and 1 for the flag string, which is thus
    // right-aligned.
    EXPECT_EQ(slice(*game, flags - 1, 17),
              cat({{untouched, 0x0F, 0x15, 0x0A, 0x10, 0x1C}, ff(9), {0x3F, untouched}}));
    // "tessaquorbine v07b": 18 characters, then padding to 24.
    std::size_t version = at("Title Strings", 21);
    // 28 bytes are 3 in front of the text, 18 of text, 6 of padding and 1 behind, which must stay
    // untouched.
    EXPECT_EQ(slice(*game, version - 3, 28), cat({{0x22, 0x07, 0x18},
                                                  {0x37, 0x28, 0x36, 0x36, 0x24, 0x34, 0x38, 0x32, 0x35, 0x25,
                                                   0x2C, 0x31, 0x28, 0xFF, 0x39, 0x00, 0x07, 0x25},
                                                  ff(6),
                                                  {untouched}}));
}

TEST_F(Patches, TitleShowsSeedRightAligned) {
    struct Case {
        std::string seed;
        Bytes field;
    };
    // The field has 15 places, and a seed is written from the right over a label of 4. One digit
    // leaves the label and 10 blanks, ten digits leave the label and 1 blank, and thirteen digits
    // leave only the first 2 bytes of the label.
    const Case cases[] = {
        {"7", cat({{0x1C, 0x0E, 0x0E, 0x0D}, ff(10), {0x07}})},
        {"4294967295",
         {0x1C, 0x0E, 0x0E, 0x0D, 0xFF, 0x04, 0x02, 0x09, 0x04, 0x09, 0x06, 0x07, 0x02, 0x09, 0x05}},
        {"1234567890123",
         {0x1C, 0x0E, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x00, 0x01, 0x02, 0x03}},
        // Longer than the field: its first 15 characters fill it.
        {"ABCDEFGHIJKLMNOPQRST",
         {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18}},
        // Characters, not UTF-8 bytes, count: "é" is two bytes but one character (233 - 61).
        {"\u00e9ABCDEFGHIJKLMNOP",
         {0xAC, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}},
    };
    for (const Case& c : cases) {
        // The seed must be set before makeGame(), as the patch reads it back from the run's own
        // settings.
        settings.setConfig("Random Seed", c.seed);
        auto game = makeGame();
        patchTitle(game->image, game->settings.getFlagString(), game->settings.getConfigText("Random Seed"));
        std::size_t strings = at("Title Strings");
        // 22 bytes are 1 untouched, 3 fixed, 15 of field and the 3 fixed ones that stand before
        // the version text.
        EXPECT_EQ(slice(*game, strings - 1, 22),
                  cat({{untouched, 0x22, 0xA8, 0x0F}, c.field, {0x22, 0x07, 0x18}}))
            << c.seed;
    }
}

TEST_F(Patches, SeedTheTitleCannotShowStopsTheRun) {
    // The euro sign is character 8364. Shifted by 61 like the "é" above it would be 8303, far more
    // than one byte holds.
    settings.setConfig("Random Seed", "12\u20ac");
    auto game = makeGame();
    try {
        patchTitle(game->image, game->settings.getFlagString(), game->settings.getConfigText("Random Seed"));
        // Reached only when the patch did not throw; without this line a silent success would pass
        // the test.
        ADD_FAILURE() << "no failure";
    } catch (const GenerationError& e) {
        // The message has to quote the character itself, so that the player can see which one to
        // remove.
        EXPECT_NE(std::string(e.what()).find("\u20ac"), std::string::npos) << e.what();
    }
}

TEST_F(Patches, RecoveryMultiplier) {
    // The small pickup keeps its units digit in the high half of the byte at +2 and its tens in
    // the byte at +0. So 0x50 is 5, and tripled it becomes 15, stored as 0x01 and 0x50. The large
    // pickup is plain BCD, where 0x09 doubled gives 0x18.
    struct Case {
        const char* multiplier;
        std::uint8_t smallUnits, large;       // before: units byte at +2, BCD byte
        std::uint8_t tens, units, largeAfter; // after
        bool patchedBranch;                   // 0xEA at "Large Energy Pickup" + 4
    };
    // Halves are cut off: 2.5 becomes 2 and 4.5 becomes 4. The branch byte changes just in the
    // rows where the low four bits of v - 1 are above 9: 0x3B has 11 there and is patched, while
    // 0x59 has 9 and is not.
    const Case cases[] = {
        {"0.5x", 0x50, 0x09, 0x00, 0x20, 0x04, false}, // h = 2.5, v = 4.5
        {"2x", 0x50, 0x09, 0x01, 0x00, 0x18, false},   // h = 10, v = 18
        {"2x", 0x50, 0x30, 0x01, 0x00, 0x60, true},    // v - 1 = 59 = 0x3B
        {"2x", 0x50, 0x20, 0x01, 0x00, 0x40, false},   // v - 1 = 39 = 0x27
        {"3x", 0x50, 0x00, 0x01, 0x50, 0x00, true},    // v - 1 = -1, low bits 15
        {"10x", 0x90, 0x09, 0x09, 0x00, 0x90, false},  // h = 90, v - 1 = 89 = 0x59
    };
    for (const Case& c : cases) {
        settings.setConfig("Recovery Multiplier", c.multiplier);
        auto game = makeGame();
        // The byte between tens and units, and the branch byte, get the marker, so the checks
        // below can tell a write from a value that was there before.
        game->image.bytes[at("Small Energy Pickup", 1)] = untouched;
        game->image.bytes[at("Small Energy Pickup", 2)] = c.smallUnits;
        game->image.bytes[at("Large Energy Pickup")] = c.large;
        game->image.bytes[at("Large Energy Pickup", 4)] = untouched;
        patchRecoveryMultiplier(game->image, multiplierOption(game->settings, "Recovery Multiplier"));
        EXPECT_EQ(slice(*game, at("Small Energy Pickup"), 3), (Bytes{c.tens, untouched, c.units}))
            << c.multiplier;
        EXPECT_EQ(game->image.bytes[at("Large Energy Pickup")], c.largeAfter) << c.multiplier;
        // Several rows share the multiplier "2x", so the message adds the large value to tell them
        // apart.
        EXPECT_EQ(game->image.bytes[at("Large Energy Pickup", 4)], c.patchedBranch ? 0xEA : untouched)
            << c.multiplier << " " << int(c.large);
    }
}

TEST_F(Patches, DamageMultiplier) {
    // Area damage is a BCD word of four digits, lava damage a single BCD byte of two. 0x0105 means
    // 105: halved it is 52.5, cut to 0x0052, and times ten it is 0x1050. 3 halved gives 1, which
    // shows that the half is dropped and not rounded to the even neighbour.
    struct Case {
        const char* multiplier;
        int brinstar, norfair, lava; // BCD before
        int brinstarAfter, norfairAfter, kraidAfter, lavaAfter;
    };
    // Kraid, Ridley and Tourian keep the synthetic 0x0008.
    const Case cases[] = {
        {"0.5x", 0x0003, 0x0105, 0x02, 0x0001, 0x0052, 0x0004, 0x01},
        {"10x", 0x0003, 0x0105, 0x02, 0x0030, 0x1050, 0x0080, 0x20},
        {"3x", 0x3333, 0x0000, 0x33, 0x9999, 0x0000, 0x0024, 0x99}, // the largest values that fit
    };
    for (const Case& c : cases) {
        settings.setConfig("Damage Multiplier", c.multiplier);
        auto game = makeGame();
        // Stores a word with its low byte first, the order in which word() below reads it back.
        auto put = [&](std::string_view name, int value) {
            game->image.bytes[at(name)] = std::uint8_t(value);
            game->image.bytes[at(name, 1)] = std::uint8_t(value >> 8);
        };
        put("Brinstar Damage", c.brinstar);
        put("Norfair Damage", c.norfair);
        game->image.bytes[at("Lava Damage")] = std::uint8_t(c.lava);
        // Lava damage has one byte only. The marker behind it would show a patch that treated it
        // as a word.
        game->image.bytes[at("Lava Damage", 1)] = untouched;
        patchDamageMultiplier(game->image, multiplierOption(game->settings, "Damage Multiplier"));
        auto word = [&](std::string_view name) {
            // The shift binds tighter than the or, so the second byte becomes the high half of the
            // word.
            return game->image.bytes[at(name)] | game->image.bytes[at(name, 1)] << 8;
        };
        EXPECT_EQ(word("Brinstar Damage"), c.brinstarAfter) << c.multiplier;
        EXPECT_EQ(word("Norfair Damage"), c.norfairAfter) << c.multiplier;
        for (std::string_view area : {"Kraid Damage", "Ridley Damage", "Tourian Damage"})
            EXPECT_EQ(word(area), c.kraidAfter) << c.multiplier << " " << area;
        EXPECT_EQ(slice(*game, at("Lava Damage"), 2), (Bytes{std::uint8_t(c.lavaAfter), untouched}))
            << c.multiplier;
    }
}

TEST_F(Patches, ValuesThatDoNotFitStopTheRun) {
    struct Case {
        const char* option;
        const char* multiplier;
        const char* address;
        int value; // BCD byte or word
        const char* named;
    };
    // Each value breaks one limit. Lava 10 times 10 is 100, three digits for a byte that holds
    // two; 3400 times 3 is 10200, five digits for a word that holds four; and the last half of
    // 0x2A is 10, which is no decimal digit.
    const Case cases[] = {
        {"Damage Multiplier", "10x", "Lava Damage", 0x10, "too large"},           // 100
        {"Damage Multiplier", "3x", "Kraid Damage", 0x3400, "too large"},         // 10200
        {"Damage Multiplier", "2x", "Brinstar Damage", 0x002A, "no decimal"},     // not BCD
        {"Recovery Multiplier", "10x", "Large Energy Pickup", 0x10, "too large"}, // 100
    };
    for (const Case& c : cases) {
        settings.setConfig(c.option, c.multiplier);
        auto game = makeGame();
        game->image.bytes[at(c.address)] = std::uint8_t(c.value);
        // The two byte-sized fields have no high half, so the byte after them is left alone; the
        // other addresses are words.
        if (std::string_view(c.address) != "Lava Damage" &&
            std::string_view(c.address) != "Large Energy Pickup")
            game->image.bytes[at(c.address, 1)] = std::uint8_t(c.value >> 8);
        try {
            if (std::string_view(c.option) == "Damage Multiplier")
                patchDamageMultiplier(game->image, multiplierOption(game->settings, "Damage Multiplier"));
            else
                patchRecoveryMultiplier(game->image, multiplierOption(game->settings, "Recovery Multiplier"));
            ADD_FAILURE() << c.address << ": no failure";
        } catch (const GenerationError& e) {
            std::string message = e.what();
            // The message must name the option, the chosen multiplier, the address and the reason,
            // enough to find the value at fault.
            for (const char* part : {c.option, c.multiplier, c.address, c.named})
                EXPECT_NE(message.find(part), std::string::npos) << message;
        }
    }
}

TEST_F(Patches, StartingHealthIs99) {
    auto game = makeGame();
    // Seven bytes cover the two that are written, at +0 and +5, the four between them and one
    // behind.
    std::fill_n(game->image.bytes.begin() + static_cast<long>(at("Starting Health")), 7, untouched);
    patchStartingHealth(game->image);
    // The 99 is split over two bytes that are not neighbours: one 9 in the high half of the first,
    // the other in the low half of the one at +5.
    EXPECT_EQ(slice(*game, at("Starting Health"), 7),
              (Bytes{0x90, untouched, untouched, untouched, untouched, 0x09, untouched}));
}

TEST_F(Patches, PalettePoolsPerArea) {
    const std::pair<AreaId, std::size_t> pools[] = {{AreaId::Brinstar, 14},
                                                    {AreaId::Tourian, 16},
                                                    {AreaId::Kraid, 16},
                                                    {AreaId::Norfair, 15},
                                                    {AreaId::Ridley, 15}};
    for (auto [area, size] : pools) {
        // A new generator for each area keeps the rows independent of their order in the table.
        Random random;
        random.seedText("palettes");
        EXPECT_EQ(getPalettes(area, random).size(), size) << areaName(area);
    }
}

TEST_F(Patches, EachAreaGetsOnePaletteOfItsOwn) {
    // What seed "palettes" draws, area by area in creation order.
    const std::pair<AreaId, const char*> drawn[] = {{AreaId::Brinstar, "Two Tone"},
                                                    {AreaId::Tourian, "Pink and Purple"},
                                                    {AreaId::Kraid, "Grayscale"},
                                                    {AreaId::Norfair, "Green Glow in the Dark"},
                                                    {AreaId::Ridley, "Undersea"}};
    settings.setConfig("Random Seed", "palettes");
    auto game = makeGame();
    for (auto [area, palette] : drawn)
        Area::make(game->world, area);
    // The image and the generator are both copied before palettes are drawn: one is the base for
    // the expected bytes, the other replays the draws.
    const Bytes before = game->image.bytes;
    Random byHand = game->random;

    randomizePalettes(game->image, game->random, game->world.areaOrder());

    Bytes expected = before;
    for (auto [area, palette] : drawn) {
        // Finds the row by its name field. The check after it must come before def is
        // dereferenced, as a misspelt name gives the end of the list.
        const auto def = std::ranges::find(paletteDefs, std::string_view(palette), &PaletteDef::name);
        ASSERT_NE(def, paletteDefs.end()) << palette;
        const std::string name(areaName(area));
        std::ranges::copy(def->data, expected.begin() + static_cast<long>(at(name + " Palette 1")));
        // These two areas carry the same palette at a second address, and both copies must change
        // together.
        if (name == "Brinstar" || name == "Norfair")
            std::ranges::copy(def->data, expected.begin() + static_cast<long>(at(name + " Palette 2")));
    }
    // Compares the whole image, so a write anywhere outside the expected palettes fails too. The
    // plain bool keeps the bytes of two images out of the failure message.
    EXPECT_TRUE(game->image.bytes == expected) << "palettes written elsewhere or not as drawn";
    // One shuffle of each area's pool (14, 16, 16, 15 and 15 rows) and no other draw.
    for (std::size_t rows : {14, 16, 16, 15, 15}) {
        // Only the length of the pool decides how many draws a shuffle makes, so its contents can
        // stay zero.
        std::vector<int> pool(rows);
        byHand.shuffle(pool);
    }
    EXPECT_EQ(game->random.next(), byHand.next()) << "a draw too many or too few";
}

} // namespace
} // namespace tessa
