/*
 * Holds the settings to their outside forms: the base-27 flag string, the JSON file, the
 * destination name and the image a run produces. The flag tests build values by way of configBits
 * and compare both directions of the conversion. The file tests load from a folder of their own
 * through the SettingsLoad fixture, which collects messages and warnings separately, and the save
 * tests check what is left on disk after success and failure. The last test joins the parts: it
 * runs from a file, reads the flag string out of the log and runs again from that. Texts are
 * compared literally, so a changed wording or a changed default has to be changed here too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run/Pipeline.h"
#include "settings/Settings.h"
#include "support/SyntheticRom.h"

namespace fs = std::filesystem;
using tessa::ConfigBit;
using tessa::configBits;
using tessa::decodeFlagString;
using tessa::encodeFlagString;
using tessa::generateSeed;
using tessa::GenerationError;
using tessa::Settings;
using tessa::toJsonText;
using Json = Settings::Json;

namespace {

// A fresh empty folder, removed afterwards. Every settings call takes its paths, so the working
// directory stays where it is.
class TempDir {
  public:
    // Two random numbers in the name keep test processes that run at the same time out of each
    // other's folders.
    TempDir() {
        std::random_device device;
        path_ = fs::temp_directory_path() /
                ("tessa-settings-" + std::to_string(device()) + std::to_string(device()));
        fs::create_directories(path_);
    }
    // Uses the error_code form of remove_all, because an exception leaving a destructor would end
    // the program.
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would name the same folder, and the first of the two to be destroyed would delete it
    // under the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Reads in binary mode so that the bytes compare exactly. A file that cannot be opened gives an
// empty text, not an error.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The five lowest bits are the on/off options, all on. Above them come index fields: 2 at bit 8
// (complexity Normal), 1 at bit 11 (health 99), 4 at bit 13 (recovery 5x), 2 at bit 16 (damage 2x)
// and 3 at bit 19 (spoiler map Everything).
constexpr std::uint64_t defaultFlags = 0x1A8A1F; // "CGIWI"
const std::string noConfigMessage = "No configuration file detected, default options enabled";

// The order matters: it is the order in which a default store is written to the file, and keysOf
// is compared with it as a list.
const std::vector<std::string> defaultKeys{
    "Original ROM",         "Random Seed",           "Destination",      "Tessaquorbine Version",
    "Randomize Palettes",   "Minimalist Status Bar", "No Powerup Delay", "Ice Overrides Wave",
    "Game Boy Style Reset", "Spoiler Map",           "Map Complexity",   "Damage Multiplier",
    "Recovery Multiplier",  "Starting Health",       "Emulator"};

// Returns the keys in the order the store holds them, so tests can see that a call neither moved
// nor added one.
std::vector<std::string> keysOf(const Settings& settings) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : settings.store().items())
        keys.push_back(key);
    return keys;
}

void writeText(const fs::path& path, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file can be read on the next line. Existing content is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

// Looks at one level only and returns a set, so the order of the directory does not matter.
// Comparing it with an exact set also reveals stray temporary files and backups.
std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Every option at a value other than its default, so that a test sees which ones a call touched.
void setAllOptionsAwayFromDefaults(Settings& settings) {
    for (const ConfigBit& row : configBits) {
        const std::string option(row.option);
        if (row.kind == ConfigBit::Kind::Bit) {
            // The on/off options all default to true, so false is the value that differs.
            settings.setConfig(option, false);
        } else {
            const std::string first(row.choices.front());
            // Takes the first choice, or the second if the first is the default. Map Complexity
            // becomes Very Low and Starting Health becomes 30.
            const bool isDefault = Json(first) == Settings::getDefaultConfig(option);
            settings.setConfig(option, isDefault ? std::string(row.choices[1]) : first);
        }
    }
}

} // namespace

// ---- flag string -------------------------------------------------------------------------------

TEST(FlagString, EncodesAndDecodesBase27) {
    // The digits are "-" for 0 and A to Z for 1 to 26, highest place first. CGIWI has the digits
    // 3, 7, 9, 23, 9: 3*27+7 = 88, 88*27+9 = 2385, 2385*27+23 = 64418, 64418*27+9 = 1739295, which
    // is 0x1A8A1F.
    const struct {
        std::uint64_t value;
        std::string text;
    } cases[] = {
        {0, "-"},
        {1, "A"},
        {26, "Z"},
        {27, "A-"},
        {28, "AA"},
        {729, "A--"},
        {defaultFlags, "CGIWI"},
        {0x1DAC1F, "CQUMM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encodeFlagString(c.value), c.text) << c.value;
        EXPECT_EQ(decodeFlagString(c.text), c.value) << c.text;
    }
}

TEST(FlagString, DecodingStripsWhiteSpaceAndReadsAnyCharacterByCodePoint) {
    // The third text has a no-break space in front and an ideographic space behind, so stripping
    // has to know Unicode white space and not only the ASCII kind.
    for (const std::string text : {" CGIWI ", "\tCGIWI\r\n",
                                   "\xc2\xa0"
                                   "CGIWI\xe3\x80\x80"}) {
        EXPECT_EQ(decodeFlagString(text), defaultFlags) << text;
    }
    EXPECT_EQ(decodeFlagString(""), 0u);
    // Lower case is not folded to upper case: a character counts as its code point less 64, so "a"
    // is 97 - 64 = 33.
    EXPECT_NE(decodeFlagString("cgiwi"), defaultFlags);
    EXPECT_EQ(decodeFlagString("a"), 33u);
    EXPECT_EQ(decodeFlagString("\xc3\x89"), 0xC9u - 64); // "É" is one character
    // Characters below "@" make the sum negative; it wraps like two's complement.
    EXPECT_EQ(decodeFlagString("0"), static_cast<std::uint64_t>(-16));
    // White space inside the text is not stripped but read as a digit: a space is 32 - 64 = -32.
    // The sum is (27 - 32) * 27 + 2 = -133, wrapped to 64 bits.
    EXPECT_EQ(decodeFlagString("A B"), static_cast<std::uint64_t>((1 * 27 - 32) * 27 + 2));
}

TEST(FlagString, KnownSettingsGiveKnownStrings) {
    Settings settings;
    EXPECT_EQ(settings.getFlagValue(), defaultFlags);
    EXPECT_EQ(settings.getFlagString(), "CGIWI");

    // With the five options off and the first choice everywhere, each field is 0, and so is the
    // whole value, which is written as a single "-".
    for (const ConfigBit& row : configBits) {
        const std::string option(row.option);
        settings.setConfig(option,
                           row.kind == ConfigBit::Kind::Bit ? Json(false) : Json(row.choices.front()));
    }
    EXPECT_EQ(settings.getFlagString(), "-");

    // The last choices have the indexes 4, 1, 5, 5 and 3 from the lowest field up. With the five
    // options on they give 0x1DAC1F, the largest value valid settings can produce.
    for (const ConfigBit& row : configBits) {
        const std::string option(row.option);
        settings.setConfig(option, row.kind == ConfigBit::Kind::Bit ? Json(true) : Json(row.choices.back()));
    }
    EXPECT_EQ(settings.getFlagString(), "CQUMM");

    // A value outside the choices reads as index 0; a bit counts as set for any non-empty value.
    settings.setConfig("Spoiler Map", "Sometimes");
    settings.setConfig("Randomize Palettes", "no");
    // Only the three bits at 19 are cleared, for the unknown spoiler map choice. The text "no" is
    // not empty, so the palette bit stays set.
    EXPECT_EQ(settings.getFlagValue(), 0x1DAC1Fu & ~(7u << 19));
}

// Counts through all combinations like an odometer, with one digit per option: radix holds how
// many values an option has, digit the current one. Each combination is encoded, decoded and
// applied to a second object that still holds the previous combination.
TEST(FlagString, EverySettingsCombinationSurvivesTheRoundTrip) {
    std::vector<std::size_t> radix;
    for (const ConfigBit& row : configBits)
        radix.push_back(row.kind == ConfigBit::Kind::Bit ? 2 : row.choices.size());
    std::vector<std::size_t> digit(radix.size(), 0);
    Settings source;
    Settings target;
    std::set<std::uint64_t> seen;
    for (bool more = true; more;) {
        for (std::size_t i = 0; i < configBits.size(); ++i) {
            const ConfigBit& row = configBits[i];
            const std::string option(row.option);
            source.setConfig(option, row.kind == ConfigBit::Kind::Bit ? Json(digit[i] == 1)
                                                                      : Json(row.choices[digit[i]]));
        }
        const std::uint64_t value = source.getFlagValue();
        const std::string text = source.getFlagString();
        // The largest value is 1944607, below 27^5 = 14348907, so five characters are enough.
        ASSERT_LE(text.size(), 5u);
        ASSERT_EQ(decodeFlagString(text), value);
        // insert reports false for a value already seen, which would mean that two different
        // settings share one flag string.
        ASSERT_TRUE(seen.insert(value).second) << "two combinations share " << text;
        target.setFlagString(text);
        for (const ConfigBit& row : configBits) {
            const std::string option(row.option);
            ASSERT_EQ(target.getConfig(option), source.getConfig(option)) << option << " from " << text;
        }
        // Adds one to the first digit and carries. A digit that reaches its radix goes back to 0
        // and the next is raised; when the last one wraps, more stays false and the outer loop
        // ends.
        more = false;
        for (std::size_t i = 0; i < digit.size() && !more; ++i) {
            if (++digit[i] < radix[i])
                more = true;
            else
                digit[i] = 0;
        }
    }
    // Five on/off options give 32, times 5 complexities, 2 healths, 6 recovery and 6 damage
    // multipliers and 4 spoiler maps: 46080.
    EXPECT_EQ(seen.size(), 32u * 5 * 2 * 6 * 6 * 4);
}

TEST(FlagString, EmptyAndZeroTurnEverythingOffAndPickFirstChoices) {
    // An empty text decodes to 0 just as "-" does, so both switch the options off instead of
    // leaving them alone.
    for (const std::string text : {"-", ""}) {
        Settings settings;
        settings.setFlagString(text);
        for (const char* bit : {"Randomize Palettes", "Game Boy Style Reset", "Minimalist Status Bar",
                                "No Powerup Delay", "Ice Overrides Wave"}) {
            EXPECT_EQ(settings.getConfig(bit), Json(false)) << bit;
        }
        EXPECT_EQ(settings.getConfig("Map Complexity"), "Very Low");
        EXPECT_EQ(settings.getConfig("Starting Health"), "30");
        EXPECT_EQ(settings.getConfig("Recovery Multiplier"), "0.5x");
        EXPECT_EQ(settings.getConfig("Damage Multiplier"), "0.5x");
        EXPECT_EQ(settings.getConfig("Spoiler Map"), "None");
    }
}

// A field index past the choices leaves that option alone; every other option is still set.
TEST(FlagString, IndexOutsideTheChoicesLeavesTheOptionUnchanged) {
    // Clears width bits at offset in the default value and puts index there. withField(19, 3, 4)
    // turns the spoiler field from 3 into 4, one past its last choice.
    const auto withField = [](int offset, int width, std::uint64_t index) {
        return (defaultFlags & ~(((std::uint64_t{1} << width) - 1) << offset)) | (index << offset);
    };
    const struct {
        std::uint64_t value;
        std::string option;
        std::string before;
        std::string after;
    } cases[] = {
        {withField(19, 3, 4), "Spoiler Map", "Basic Outline", "Basic Outline"},
        {withField(19, 3, 7), "Spoiler Map", "Basic Outline", "Basic Outline"},
        {defaultFlags | (1u << 12), "Starting Health", "30", "30"}, // field 3: two choices take two bits
        {withField(11, 2, 2), "Starting Health", "30", "30"},
        {withField(8, 3, 5), "Map Complexity", "Low", "Low"},
        {withField(13, 3, 6), "Recovery Multiplier", "1x", "1x"},
        {withField(16, 3, 7), "Damage Multiplier", "1x", "1x"},
        // Bits from 22 up are not read.
        {defaultFlags | (std::uint64_t{1} << 22) | (std::uint64_t{1} << 40), "Spoiler Map", "None",
         "Everything"},
    };
    for (const auto& c : cases) {
        Settings settings;
        // Starting away from the defaults shows which options the call really set: the value under
        // test has default fields everywhere else, so those options must come back to their
        // defaults, while the one under test keeps its earlier value.
        setAllOptionsAwayFromDefaults(settings);
        settings.setConfig(c.option, c.before);
        settings.setFlagString(encodeFlagString(c.value));
        for (const ConfigBit& row : configBits) {
            const std::string option(row.option);
            const Json expected = option == c.option ? Json(c.after) : Settings::getDefaultConfig(option);
            EXPECT_EQ(settings.getConfig(option), expected) << option << " from 0x" << std::hex << c.value;
        }
    }
}

TEST(FlagString, ATextThisProgramWouldNotWriteIsReadWithAWarning) {
    struct Case {
        std::string text;
        std::string warning; // empty: none
    };
    // In the CGIWX case the last digit is 24 instead of 9, which makes the low byte 0x2E. Bits 0
    // and 4 are then off, and bit 5, which belongs to no option, is dropped, so writing the
    // settings again gives CGIVS.
    const std::string notOurs = "Warning: the flag string ";
    const Case cases[] = {
        {"CGIWI", ""},
        {" CGIWI\t", ""}, // white space at the ends is no part of the string
        {"-", ""},
        {"CGIWX", notOurs +
                      "\"CGIWX\" is not one this program writes; it was read as CGIVS; options changed: "
                      "Randomize Palettes off, Ice Overrides Wave off"},
        {"cgiwi", notOurs +
                      "\"cgiwi\" is not one this program writes; it was read as BYYQV (flag strings are "
                      "upper case: did you mean CGIWI?); options changed: Map Complexity High, "
                      "Starting Health 30, Recovery Multiplier 0.5x, Damage Multiplier 0.5x; "
                      "no choice given, so kept: Spoiler Map Everything"},
        {"", notOurs +
                 "\"\" is not one this program writes; it was read as -; options changed: "
                 "Randomize Palettes off, Game Boy Style Reset off, Minimalist Status Bar off, "
                 "No Powerup Delay off, Ice Overrides Wave off, Map Complexity Very Low, "
                 "Starting Health 30, Recovery Multiplier 0.5x, Damage Multiplier 0.5x, Spoiler Map None"},
        // A field past its choices leaves the option as it was, and the warning says so.
        {encodeFlagString(0x1A8A1F | (std::uint64_t{5} << 8)), ""},
    };
    for (const Case& c : cases) {
        Settings settings;
        Settings plain;
        // The same text goes through both setters. The stores have to be equal, because the
        // checked one may only add a warning.
        const std::optional<std::string> warning = settings.setFlagStringChecked(c.text);
        plain.setFlagString(c.text);
        EXPECT_EQ(settings.store(), plain.store())
            << "the warning changes nothing of the reading: " << c.text;
        // The last case has its flag string computed, so it is recognised by its start: or-ing 5
        // into the complexity field, which holds 2, gives 7, past the five choices, and the text
        // becomes CGKPT. Only the end of its warning is compared.
        if (c.text.starts_with("CGK")) {
            ASSERT_TRUE(warning) << c.text;
            EXPECT_TRUE(warning->ends_with("; no choice given, so kept: Map Complexity Normal")) << *warning;
            continue;
        }
        EXPECT_EQ(warning.value_or(""), c.warning) << c.text;
    }
}

TEST(FlagString, ResetFlagsTouchesOnlyTheTenOptions) {
    Settings settings;
    settings.setConfig("Extra", Json::array({1, 2}));
    settings.setConfig("Random Seed", "123");
    settings.setConfig("Original ROM", "a.nes");
    settings.setConfig("Destination", "d.nes");
    settings.setConfig("Emulator", "emu");
    // Comes after the other keys are set and changes just the ten flag options, so whatever
    // resetFlags touches beyond them shows up below.
    setAllOptionsAwayFromDefaults(settings);
    const auto keysBefore = keysOf(settings);

    settings.resetFlags();

    EXPECT_EQ(settings.getFlagString(), "CGIWI");
    // The reset writes the values in place; removing and adding keys would change their order, and
    // so the order in the saved file.
    EXPECT_EQ(keysOf(settings), keysBefore);
    EXPECT_EQ(settings.getConfig("Extra"), Json::array({1, 2}));
    EXPECT_EQ(settings.getConfig("Random Seed"), "123");
    EXPECT_EQ(settings.getConfig("Original ROM"), "a.nes");
    EXPECT_EQ(settings.getConfig("Destination"), "d.nes");
    EXPECT_EQ(settings.getConfig("Emulator"), "emu");
}

TEST(FlagString, DestinationTagsAreFilledIn) {
    // The tags are replaced in one pass, so a tag that comes in with the seed is not expanded
    // again: the seed "x<SEED>" ends up as x_SEED_. A value that is just "." or ".." becomes "_"
    // because it would name a folder, while "..." is an ordinary name and stays.
    const struct {
        std::string destination;
        Json seed;
        std::string expected;
    } cases[] = {
        {"out.nes", "7", "out.nes"},
        {"<SEED><SEED>", "7", "77"},
        {"Tessaquorbine_<SEED>_<FLAGS>.nes", 42, "Tessaquorbine_42_CGIWI.nes"},
        // A filled-in value is one file-name segment: tags, separators and control characters in
        // the seed become "_", while the folders typed into the destination itself stay.
        {"<SEED>", "<FLAGS>", "_FLAGS_"},
        {"<FLAGS>/<SEED>", "x<SEED>", "CGIWI/x_SEED_"},
        {"games/<SEED>.nes", "../../x", "games/.._.._x.nes"},
        {"<SEED>.nes", "/etc/x", "_etc_x.nes"},
        {"a/<SEED>/b", "..", "a/_/b"},
        {"<SEED>", ".", "_"},
        {"<SEED>", "...", "..."},
        {"<SEED>", "a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
        {"<SEED>", std::string("t\tn\nz\0d\x7f\xc2\x85!", 11), "t_n_z_d__!"},
        {"<SEED>", "\xc3\xa9 7", "\xc3\xa9 7"}, // other characters as they are
    };
    for (const auto& c : cases) {
        Settings settings;
        settings.setConfig("Destination", c.destination);
        settings.setConfig("Random Seed", c.seed);
        EXPECT_EQ(settings.getFullDestination(), c.expected) << c.destination;
    }
}

// ---- values ------------------------------------------------------------------------------------

TEST(SettingsValues, CountsAsSetUnlessEmptyOrZero) {
    // Empty and zero values of each JSON kind count as not set. A non-empty text counts as set
    // whatever it says, even "false", and so does a list whose one element is 0.
    const struct {
        Json value;
        bool set;
    } cases[] = {
        {false, false},
        {nullptr, false},
        {0, false},
        {0.0, false},
        {"", false},
        {Json::array(), false},
        {Json::object(), false},
        {true, true},
        {1, true},
        {-1, true},
        {0.5, true},
        {"x", true},
        {"false", true},
        {Json::array({0}), true},
        {Json::object({{"a", 0}}), true},
    };
    for (const auto& c : cases) {
        Settings settings;
        settings.setConfig("Randomize Palettes", c.value);
        EXPECT_EQ(settings.isConfigSet("Randomize Palettes"), c.set) << c.value.dump();
    }
    // A key that does not exist counts as not set and raises no error.
    EXPECT_FALSE(Settings().isConfigSet("No Such Key"));
}

// A text comes back as it is, without quotes or escapes; the other kinds come back as they are
// written in the file.
TEST(SettingsValues, TextOfAValue) {
    Settings settings;
    const struct {
        Json value;
        std::string text;
    } cases[] = {
        {42, "42"}, {4294967295u, "4294967295"}, {"abc \"q\"", "abc \"q\""}, {0.5, "0.5"}, {true, "true"}};
    for (const auto& c : cases) {
        settings.setConfig("Random Seed", c.value);
        EXPECT_EQ(settings.getConfigText("Random Seed"), c.text);
    }
    // Asking for an unknown key gives null instead of throwing, both for stored values and for
    // defaults.
    EXPECT_TRUE(settings.getConfig("No Such Key").is_null());
    EXPECT_TRUE(Settings::getDefaultConfig("No Such Key").is_null());
}

TEST(SettingsValues, ChoiceIndex) {
    Settings settings;
    EXPECT_EQ(settings.getConfigNum("Map Complexity"), 2);
    EXPECT_EQ(settings.getConfigNum("Starting Health"), 1);
    EXPECT_EQ(settings.getConfigNum("Spoiler Map"), 3);
    EXPECT_EQ(Settings::getConfigChoiceList("Starting Health"), (std::vector<std::string>{"30", "99"}));

    // Unlike getFlagValue, which reads a value outside the choices as index 0, getConfigNum
    // throws. The number 2 is refused as well, since it is not taken as an index; the message must
    // name the option and the value.
    for (const Json& bad : {Json("Huge"), Json(2)}) {
        settings.setConfig("Map Complexity", bad);
        try {
            settings.getConfigNum("Map Complexity");
            ADD_FAILURE() << "no failure for " << bad.dump();
        } catch (const GenerationError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("Map Complexity"), std::string::npos) << message;
            EXPECT_NE(message.find(bad.is_string() ? "Huge" : "2"), std::string::npos) << message;
        }
    }
}

TEST(SettingsValues, Multiplier) {
    const struct {
        std::string text;
        double value;
    } good[] = {{"0.5x", 0.5}, {"10x", 10}, {"1x", 1}, {"2.25y", 2.25}, {"0x", 0}, {"99.5x", 99.5}};
    for (const auto& c : good) {
        Settings settings;
        settings.setConfig("Damage Multiplier", c.text);
        EXPECT_DOUBLE_EQ(settings.getConfigMultiplier("Damage Multiplier"), c.value) << c.text;
    }
    // The bad values cover a missing number, stray characters and spaces, words a number parser
    // might accept ("nan", "inf"), values that are no text at all, and the range: 0 is allowed,
    // while -5 and 100 are not.
    for (const Json& bad :
         {Json("x"), Json(""), Json("abcx"), Json("1.5.2x"), Json("2 x"), Json(" 2x"), Json("nanx"),
          Json("infx"), Json(2), Json(nullptr), Json("-5x"), Json("1e300x"), Json("100x"), Json("abc")}) {
        Settings settings;
        settings.setConfig("Damage Multiplier", bad);
        try {
            settings.getConfigMultiplier("Damage Multiplier");
            ADD_FAILURE() << "no failure for " << bad.dump();
        } catch (const GenerationError& error) {
            // Names the option and the value, and what it takes.
            EXPECT_EQ(
                std::string(error.what()),
                "Damage Multiplier " + toJsonText(bad) +
                    " cannot be applied: it takes a number of at least 0 and below 100 followed by \"x\", "
                    "such as \"2x\" or \"0.5x\"");
        }
    }
}

// However deep a value is, writing it or showing it as text takes no stack per level.
TEST(SettingsValues, DeeplyNestedValueIsWrittenWithoutRecursion) {
    constexpr std::size_t levels = 200000;
    Json deep = Json::array({Json::object({{"a", 1}, {"b", nullptr}})});
    // Starts at 1 because the first list is already made. Each round moves the inner value into a
    // new list; copying it would mean going through all the levels below on each round.
    for (std::size_t i = 1; i < levels; ++i) {
        Json outer = Json::array();
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    const std::string expected =
        std::string(levels, '[') + R"({"a": 1, "b": null})" + std::string(levels, ']');
    // Compared with == inside EXPECT_TRUE so that a failure does not print two texts of about
    // 400,000 characters.
    EXPECT_TRUE(toJsonText(deep) == expected);
    Settings settings;
    settings.setConfig("Random Seed", std::move(deep));
    EXPECT_TRUE(settings.getConfigText("Random Seed") == expected); // what the window shows
    EXPECT_TRUE(settings.isConfigSet("Random Seed"));
}

TEST(SettingsValues, OnlyAHandTypedMultiplierIsBeyondTheFlagString) {
    Settings settings;
    EXPECT_TRUE(settings.flagStringWarnings().empty());
    // "7x" is a valid multiplier but not a listed choice, so the flag string cannot carry it.
    // "0.5x" is a listed choice and gives no warning.
    settings.setConfig("Recovery Multiplier", "7x");
    settings.setConfig("Damage Multiplier", "0.5x");
    settings.setConfig("Spoiler Map", "Sometimes"); // the run refuses or the file replaces it
    EXPECT_EQ(settings.flagStringWarnings(),
              std::vector<std::string>{"Recovery Multiplier 7x is not one of its choices: share the settings "
                                       "file, not only the flag string"});
    settings.setConfig("Damage Multiplier", "1.5x");
    // The "7x" from above is still set, so the second hand-typed multiplier brings the count to
    // two.
    EXPECT_EQ(settings.flagStringWarnings().size(), 2u);
}

TEST(SeedText, WhiteSpaceThatMakesALookAlikeSeedIsWarnedOf) {
    const std::string starts = "the seed starts with a space; a friend who types it may get another game";
    const std::string ends = "the seed ends with a space; a friend who types it may get another game";
    const std::string inner =
        "a seed with spaces cannot be passed on with Copy All; share the seed text or a link";
    struct Case {
        std::string seed;
        std::vector<std::string> warnings;
    };
    // The warnings come in a fixed order: start, end, anywhere. White space at an end also counts
    // as white space in the seed, so "7 " gets two warnings, and a lone tab is both the first and
    // the last character and gets all three.
    const Case cases[] = {
        {"7", {}},
        {"", {}},
        {"race-night", {}},
        {"7 ", {ends, inner}},
        {" 7", {starts, inner}},
        {"race night", {inner}},
        {"7\u00A0", {ends, inner}}, // a no-break space looks like nothing at all
        {"\t", {starts, ends, inner}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tessa::seedWarnings(c.seed), c.warnings) << "\"" << c.seed << "\"";
}

TEST(SettingsValues, FreshSeedsVary) {
    std::set<std::uint32_t> seeds;
    for (int i = 0; i < 8; ++i)
        seeds.insert(generateSeed());
    // Asks only that the eight draws are not all equal, since a repeat among honest random numbers
    // is possible.
    EXPECT_GT(seeds.size(), 1u);
}

// ---- file form ---------------------------------------------------------------------------------

TEST(SettingsFile, DefaultStoreIsWrittenByteForByte) {
    Settings settings;
    // Sets a known seed so that the whole text can be compared. Given as a number, it is written
    // without quotes.
    settings.setConfig("Random Seed", 42);
    EXPECT_EQ(
        settings.serialize(),
        R"({"Original ROM": "", "Random Seed": 42, "Destination": "Tessaquorbine_<SEED>_<FLAGS>.nes", )"
        R"("Tessaquorbine Version": "v07b", "Randomize Palettes": true, "Minimalist Status Bar": true, )"
        R"("No Powerup Delay": true, "Ice Overrides Wave": true, "Game Boy Style Reset": true, )"
        R"("Spoiler Map": "Everything", "Map Complexity": "Normal", "Damage Multiplier": "2x", )"
        R"("Recovery Multiplier": "5x", "Starting Health": "99", "Emulator": ""})");

    settings.setConfig("Random Seed", "\xc3\x89\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"); // "Éé€😀"
    EXPECT_NE(settings.serialize().find(R"("Random Seed": "\u00c9\u00e9\u20ac\ud83d\ude00", )"),
              std::string::npos)
        << settings.serialize();
}

TEST(SettingsFile, ValuesAreWrittenInTheFileForm) {
    const struct {
        Json value;
        std::string text;
        bool readsBack = true; // stray bytes come back as Latin-1 characters
    } cases[] = {
        {"\"\\\b\f\n\r\t/\x01\x1f\x7f ~", R"("\"\\\b\f\n\r\t/\u0001\u001f\u007f ~")"},
        {"\xef\xbf\xbf", R"("\uffff")"},
        {"\xf4\x8f\xbf\xbf", R"("\udbff\udfff")"},
        // Bytes that are not UTF-8 (stray, cut short, overlong, an encoded surrogate) by their value.
        {"a\xff"
         "b",
         R"("a\u00ffb")", false},
        {"\xe2\x82", R"("\u00e2\u0082")", false},
        {"\xc0\xaf", R"("\u00c0\u00af")", false},
        {"\xed\xa0\x80", R"("\u00ed\u00a0\u0080")", false},
        {nullptr, "null"},
        {true, "true"},
        {false, "false"},
        {0, "0"},
        {-3, "-3"},
        {18446744073709551615u, "18446744073709551615"},
        {0.5, "0.5"},
        {1.0, "1.0"},
        {-0.0, "-0.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123.456, "123.456"},
        {0.0001, "0.0001"},
        {1.5e-5, "1.5e-05"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e+16"},
        {1.25e300, "1.25e+300"},
        {Json::array(), "[]"},
        {Json::object(), "{}"},
        {Json::parse(R"([1, [2, {"b": "c", "a": []}]])"), R"([1, [2, {"b": "c", "a": []}]])"},
        {Json::parse("{\"\xc3\xa9\": {\"x\": null}}"), R"({"\u00e9": {"x": null}})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toJsonText(c.value), c.text);
        if (c.readsBack) {
            EXPECT_EQ(Json::parse(c.text), c.value) << c.text;
        }
    }
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A settings object whose "Extra" holds lists inside lists, `levels` deep counting the object.
std::string nestedFile(int levels) {
    // The outer object counts as one level, hence levels - 1 brackets: nestedFile(3) gives
    // {"Extra": [[]]}.
    return "{\"Extra\": " + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
}

// Gives each test a folder, a path for the settings file and lists for the two kinds of output.
// dir has to be declared before file and backup, because their initialisers use its path and
// members are built in order of declaration.
class SettingsLoad : public ::testing::Test {
  protected:
    TempDir dir;
    fs::path file = dir.path() / "Config.json";
    fs::path backup = dir.path() / "Config.json.bak";
    std::vector<std::string> messages;
    std::vector<std::string> warnings;
    Settings settings;

    // Forgets the previous load, both its output and its settings, so that one test can load many
    // files in turn. The last argument is the folder searched for a game image. In these tests the
    // result is false where an unusable file or a folder was left at the path.
    bool load(Settings::UnusableFile unusable = Settings::UnusableFile::SetAside) {
        messages.clear();
        warnings.clear();
        settings = Settings();
        return settings.loadConfig(
            file, unusable, [this](const std::string& m) { messages.push_back(m); },
            [this](const std::string& m) { warnings.push_back(m); }, dir.path());
    }
    // Empties the folder but keeps the folder itself, since file and backup point into it.
    void emptyTheFolder() {
        for (const auto& entry : fs::directory_iterator(dir.path()))
            fs::remove_all(entry.path());
    }
    // What a full reset leaves behind: the default keys in their order with nothing added, a seed
    // drawn as an unsigned number, and default flags. The image path is left to the tests, since
    // it depends on what lies in the folder.
    void expectFreshDefaults() {
        EXPECT_EQ(keysOf(settings), defaultKeys);
        EXPECT_TRUE(settings.getConfig("Random Seed").is_number_unsigned());
        EXPECT_EQ(settings.getFlagString(), "CGIWI");
        EXPECT_EQ(settings.getConfig("Destination"), "Tessaquorbine_<SEED>_<FLAGS>.nes");
    }
};

TEST_F(SettingsLoad, MissingFileOrEmptyObjectResetsToDefaultsWithProbing) {
    writeText(dir.path() / "metroid.nes", "image");
    EXPECT_TRUE(load());
    // A missing file is the normal first start, so it is reported as a message and not as a
    // warning.
    EXPECT_EQ(messages, std::vector<std::string>{noConfigMessage});
    EXPECT_TRUE(warnings.empty());
    expectFreshDefaults();
    EXPECT_EQ(settings.getConfig("Original ROM"), "metroid.nes");

    // A file is there, so it is not "not detected"; with nothing in it there is nothing to keep.
    writeText(file, "{}");
    EXPECT_TRUE(load());
    EXPECT_EQ(messages,
              std::vector<std::string>{file.string() + " holds no settings; default options enabled"});
    EXPECT_TRUE(warnings.empty());
    expectFreshDefaults();
    EXPECT_EQ(settings.getConfig("Original ROM"), "metroid.nes");
    EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"Config.json", "metroid.nes"}));
}

TEST_F(SettingsLoad, EmptyFileSaysSoAndIsNotWorthABackup) {
    writeText(file, "");
    EXPECT_TRUE(load());
    // An empty file gives a warning rather than a message, and since it holds nothing worth
    // keeping, no backup appears beside it.
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(warnings,
              std::vector<std::string>{file.string() + " is empty; started from the default options"});
    EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{"Config.json"});
    expectFreshDefaults();
}

// What a file the program cannot use holds, and what the message says of it.
struct Unusable {
    std::string content;
    // Expected right after the path and a space, and looked for as a part of the warning, so an
    // entry may stop before the JSON library's own wording.
    std::string fault;
};

// Three kinds of trouble: text that is not JSON, JSON whose top value is not an object, and
// nesting beyond the limit. The list is built once and returned by reference, as some entries are
// 100,000 characters or longer.
const std::vector<Unusable>& unusableFiles() {
    static const std::vector<Unusable> files{
        {"{", "is not valid JSON: parse error at line 1, column 2: syntax error while parsing object key"},
        {"{\"a\": 1,\n \"b\" 2}", "is not valid JSON: parse error at line 2, column 6: "},
        {"{\"a\": 1} extra", "is not valid JSON: parse error at line 1, column 10: "},
        {"{\"Random Seed\": \"\xff\"}", "is not valid JSON: parse error at line 1, column "},
        {"{\"Random Seed\": 1e400}", "is not valid JSON: number overflow"},
        {"null", "holds null where the settings should be, as one object"},
        {"0", "holds the number 0 where"},
        {"7", "holds the number 7 where"},
        {"false", "holds the value false where"},
        {"[]", "holds an empty list where"},
        {"[1]", "holds a list where"},
        {"\"\"", "holds the text \"\" where"},
        {"\"abc\"", "holds the text \"abc\" where"},
        {nestedFile(65), "nests lists or objects more than 64 levels deep"},
        {nestedFile(100000), "nests lists or objects more than 64 levels deep"},
        {std::string(100000, '['), "nests lists or objects more than 64 levels deep"},
    };
    return files;
}

TEST_F(SettingsLoad, UnusableFileIsSetAsideUnderAFreeNameAndSaysWhy) {
    const fs::path earlier = dir.path() / "Config.json.1.bak";
    const fs::path kept = dir.path() / "Config.json.2.bak";
    for (const Unusable& c : unusableFiles()) {
        // Shortens the content for failure messages, because the longest entries would fill the
        // output.
        const std::string label = c.content.substr(0, 20);
        emptyTheFolder();
        // With .bak and .1.bak taken, the next free name is .2.bak. Both older backups must come
        // through unchanged.
        writeText(backup, "an older backup");
        writeText(earlier, "another");
        writeText(file, c.content);
        EXPECT_TRUE(load()) << label;
        EXPECT_TRUE(messages.empty()) << label;
        ASSERT_EQ(warnings.size(), 1u) << label;
        EXPECT_TRUE(contains(warnings[0], file.string() + " " + c.fault)) << warnings[0];
        EXPECT_TRUE(
            contains(warnings[0], ". Kept it as " + kept.string() + " and started from the default options"))
            << warnings[0];
        EXPECT_FALSE(fs::exists(file)) << label;
        EXPECT_TRUE(readText(kept) == c.content) << label;
        EXPECT_EQ(readText(backup), "an older backup");
        EXPECT_EQ(readText(earlier), "another");
        expectFreshDefaults();
        // The folder was emptied and holds no image, so the search finds nothing and the path
        // stays empty.
        EXPECT_EQ(settings.getConfig("Original ROM"), "") << label;
    }
}

TEST_F(SettingsLoad, EachBrokenFileGetsABackupOfItsOwn) {
    for (const std::string name : {"Config.json.bak", "Config.json.1.bak", "Config.json.2.bak"}) {
        // The previous load moved the file away, so this creates it anew. Its content carries the
        // name of the backup it should end up in, which the reads after the loop confirm.
        writeText(file, "{broken " + name);
        load();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(contains(warnings[0], "Kept it as " + (dir.path() / name).string() + " ")) << warnings[0];
    }
    EXPECT_EQ(readText(backup), "{broken Config.json.bak");
    EXPECT_EQ(readText(dir.path() / "Config.json.1.bak"), "{broken Config.json.1.bak");
    EXPECT_EQ(readText(dir.path() / "Config.json.2.bak"), "{broken Config.json.2.bak");
}

TEST_F(SettingsLoad, UnusableFileIsLeftAsItIsWhenAskedTo) {
    for (const Unusable& c : unusableFiles()) {
        const std::string label = c.content.substr(0, 20);
        emptyTheFolder();
        writeText(file, c.content);
        // The same files as in the test before, but in Leave mode: the result is false, the
        // content stays byte for byte and no backup appears. The settings in memory still become
        // the defaults.
        EXPECT_FALSE(load(Settings::UnusableFile::Leave)) << label;
        ASSERT_EQ(warnings.size(), 1u) << label;
        EXPECT_TRUE(contains(warnings[0], file.string() + " " + c.fault)) << warnings[0];
        EXPECT_TRUE(
            contains(warnings[0], ". Using the default options and leaving " + file.string() + " as it is"))
            << warnings[0];
        EXPECT_TRUE(readText(file) == c.content) << label;
        EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{"Config.json"}) << label;
        expectFreshDefaults();
    }
}

TEST_F(SettingsLoad, FolderIsNeitherReadNorSetAside) {
    fs::create_directory(file);
    writeText(file / "inside", "keep");
    // Both modes must leave a folder alone, even the one that normally moves things aside. The
    // advice to rename or remove it appears only with SetAside.
    for (const auto unusable : {Settings::UnusableFile::Leave, Settings::UnusableFile::SetAside}) {
        EXPECT_FALSE(load(unusable));
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(contains(warnings[0], file.string() +
                                              " is a folder, not a settings file; started from the "
                                              "default options"))
            << warnings[0];
        EXPECT_EQ(contains(warnings[0], "rename or remove it"), unusable == Settings::UnusableFile::SetAside);
        EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{"Config.json"});
        EXPECT_EQ(readText(file / "inside"), "keep");
        expectFreshDefaults();
    }
}

TEST_F(SettingsLoad, UnreadableFileSaysWhy) {
    writeText(file, R"({"Random Seed": "1"})");
    fs::permissions(file, fs::perms::none);
    // Some users, such as root, can open a file without any permissions; the failure cannot be
    // produced for them, so the test is skipped.
    if (std::ifstream(file).is_open()) GTEST_SKIP() << "this user may read any file";
    EXPECT_FALSE(load(Settings::UnusableFile::Leave));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(contains(warnings[0], file.string() + " could not be read (Permission denied)"))
        << warnings[0];
    // Setting the file aside still works, because renaming needs write permission on the folder
    // and not read permission on the file.
    EXPECT_TRUE(load());
    EXPECT_TRUE(fs::exists(backup));
}

TEST_F(SettingsLoad, NestingUpToTheLimitIsRead) {
    writeText(file, nestedFile(Settings::maxNesting));
    EXPECT_TRUE(load());
    EXPECT_TRUE(warnings.empty()) << warnings[0];
    // The text before the value, {"Extra": with its space, is 10 characters long. After it come 63
    // opening and 63 closing brackets, which with the object make the 64 levels allowed. One level
    // more is among the unusable files.
    EXPECT_EQ(settings.getConfigText("Extra"), nestedFile(Settings::maxNesting).substr(10, 2 * 63));
}

TEST_F(SettingsLoad, LoadedFileIsCompletedFromTheTableAndKeepsItsOrder) {
    writeText(dir.path() / "metroid.nes", "image"); // not probed: the file exists
    writeText(file,
              R"({"Zeta": [1, {"b": null}], "Random Seed": "abc", "Map Complexity": "High", "Ratio": 1.5})");
    load();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(warnings.empty());
    // Keys from the file stay first, in their own order and with their values, even those the
    // program does not know. Missing ones follow in the order of the default table. The image path
    // stays empty although metroid.nes is there, because the search belongs to a reset.
    EXPECT_EQ(
        settings.serialize(),
        R"({"Zeta": [1, {"b": null}], "Random Seed": "abc", "Map Complexity": "High", "Ratio": 1.5, )"
        R"("Original ROM": "", "Destination": "Tessaquorbine_<SEED>_<FLAGS>.nes", )"
        R"("Tessaquorbine Version": "v07b", "Randomize Palettes": true, "Minimalist Status Bar": true, )"
        R"("No Powerup Delay": true, "Ice Overrides Wave": true, "Game Boy Style Reset": true, )"
        R"("Spoiler Map": "Everything", "Damage Multiplier": "2x", "Recovery Multiplier": "5x", )"
        R"("Starting Health": "99", "Emulator": ""})");

    // Written back and read again, nothing changes.
    settings.saveConfig(file);
    EXPECT_EQ(readText(file), settings.serialize());
    Settings again;
    // Empty callbacks are accepted here; the load then simply reports nothing.
    again.loadConfig(file, Settings::UnusableFile::Leave, {}, {}, dir.path());
    EXPECT_EQ(again.serialize(), settings.serialize());
}

TEST_F(SettingsLoad, OnlyAnUnrelatedKeyGetsAllDefaultsAfterIt) {
    writeText(file, R"({"Foo": "bar"})");
    load();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(warnings.empty());
    std::vector<std::string> expected{"Foo"};
    expected.insert(expected.end(), defaultKeys.begin(), defaultKeys.end());
    EXPECT_EQ(keysOf(settings), expected);
    EXPECT_EQ(settings.getConfig("Foo"), "bar");
    // A seed missing from an existing file becomes the 0 of the default table. A reset draws a new
    // one instead.
    EXPECT_EQ(settings.getConfig("Random Seed"), 0);
    EXPECT_EQ(settings.getConfig("Original ROM"), "");
}

// What a known key holds in the file, and what it is read as. Values the file cannot mean are
// replaced by the default with a warning; a multiplier typed by hand stays.
TEST_F(SettingsLoad, ValuesAreReadAsTheirKindOrReplacedByTheDefault) {
    // Numbers are accepted for a choice when their text is one of the choices: 99 becomes "99",
    // but 99.0 reads "99.0" and is replaced. A number is not taken as an index, so complexity 2
    // falls back to Normal with a warning.
    const struct {
        std::string key;
        Json value;
        Json readAs;
        bool warned;
    } cases[] = {
        {"Starting Health", 99, "99", false},
        {"Starting Health", 30, "30", false},
        {"Starting Health", "1000", "99", true},
        {"Starting Health", 99.0, "99", true}, // its text is "99.0"
        {"Map Complexity", 2, "Normal", true},
        {"Map Complexity", "Huge", "Normal", true},
        {"Map Complexity", "Low", "Low", false},
        {"Spoiler Map", nullptr, "Everything", true},
        {"Spoiler Map", Json::array({"None"}), "Everything", true},
        {"Randomize Palettes", "false", false, false},
        {"Game Boy Style Reset", "true", true, false},
        {"Minimalist Status Bar", false, false, false},
        {"Minimalist Status Bar", 0, true, true},
        {"No Powerup Delay", "yes", true, true},
        {"Ice Overrides Wave", nullptr, true, true},
        {"Recovery Multiplier", "7x", "7x", false},
        {"Damage Multiplier", "-5x", "-5x", false}, // the run refuses it, naming it
        {"Damage Multiplier", 2, "2x", true},
        {"Recovery Multiplier", 10, "5x", true},
        {"Destination", nullptr, "Tessaquorbine_<SEED>_<FLAGS>.nes", true},
        {"Destination", Json::array({"a.nes"}), "Tessaquorbine_<SEED>_<FLAGS>.nes", true},
        {"Original ROM", 5, "", true},
        {"Emulator", false, "", true},
        {"Random Seed", 12, 12, false},
        {"Random Seed", "x y", "x y", false},
        {"Random Seed", nullptr, 0, true},
        {"Random Seed", Json::object({{"a", 1}}), 0, true},
    };
    for (const auto& c : cases) {
        const std::string label = c.key + " " + c.value.dump();
        // "Foo" goes first so that the key under test stands at index 1. If a replaced value were
        // removed and added again, the key would move behind the others, which the check of keysOf
        // would show.
        writeText(file, toJsonText(Json::object({{"Foo", 1}, {c.key, c.value}})));
        EXPECT_TRUE(load()) << label;
        EXPECT_EQ(settings.getConfig(c.key), c.readAs) << label;
        EXPECT_EQ(keysOf(settings)[1], c.key) << "the key keeps its place";
        if (!c.warned) {
            // The text after << is evaluated only when the check fails, and then there is a
            // warning to read.
            EXPECT_TRUE(warnings.empty()) << label << ": " << warnings[0];
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u) << label;
        EXPECT_TRUE(contains(warnings[0],
                             file.string() + ": \"" + c.key + "\" is " + toJsonText(c.value) + ", which "))
            << warnings[0];
        // The replacement is named in the file form too, so the default Normal appears with quotes
        // around it.
        EXPECT_TRUE(contains(warnings[0], "; using the default " + toJsonText(c.readAs))) << warnings[0];
    }
    // A long value is cut short in the message.
    writeText(file, toJsonText(Json::object({{"Spoiler Map", std::string(5000, 'x')}})));
    load();
    ASSERT_EQ(warnings.size(), 1u);
    // The value alone has 5000 characters, so a limit of 300 for the whole warning proves the cut.
    // The choices must still be listed after it.
    EXPECT_LT(warnings[0].size(), 300u);
    EXPECT_TRUE(contains(warnings[0], "xxx..., which is not one of its choices (None, Basic Outline, "
                                      "Powerup Placeholders, Everything)"))
        << warnings[0];
}

TEST(SettingsReset, ProbesTheTwoImageNamesInOrder) {
    // The longer name is tried first and wins when both are present. A folder of that name is
    // passed over, and the search goes on to metroid.nes.
    const struct {
        std::vector<std::string> files;
        std::vector<std::string> folders;
        std::string expected;
    } cases[] = {
        {{}, {}, ""},
        {{"metroid.nes"}, {}, "metroid.nes"},
        {{"Metroid (U) [!].nes"}, {}, "Metroid (U) [!].nes"},
        {{"metroid.nes", "Metroid (U) [!].nes"}, {}, "Metroid (U) [!].nes"},
        {{}, {"metroid.nes"}, ""}, // a folder is not an image
        {{"metroid.nes"}, {"Metroid (U) [!].nes"}, "metroid.nes"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        for (const auto& name : c.files)
            writeText(dir.path() / name, "image");
        for (const auto& name : c.folders)
            fs::create_directory(dir.path() / name);
        Settings settings;
        // A key outside the default table must be gone after the full reset, unlike resetFlags,
        // which keeps it.
        settings.setConfig("Extra", 1);
        settings.revertConfigToDefault(dir.path());
        EXPECT_EQ(settings.getConfig("Original ROM"), c.expected);
        EXPECT_EQ(keysOf(settings), defaultKeys);
        EXPECT_TRUE(settings.getConfig("Random Seed").is_number());
    }
}

TEST(SettingsSave, ReplacesTheFileAndLeavesNothingElse) {
    TempDir dir;
    const fs::path file = dir.path() / "Config.json";
    // The old text is there so that a write over it that did not shorten the file would leave a
    // tail, which the comparison below would catch.
    writeText(file, "old contents that are longer than the new ones will be, surely, by a good margin......"
                    "......................................................................................"
                    "......................................................................................");
    Settings settings;
    settings.setConfig("Random Seed", "1");
    settings.saveConfig(file);
    EXPECT_EQ(readText(file), settings.serialize());
    EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{"Config.json"});
}

TEST(SettingsSave, FailureLeavesTheOldFileAndNoTemporaryFile) {
    TempDir dir;
    Settings settings;

    // The target cannot be replaced (it is a folder with something in it): the write succeeds, the
    // rename does not.
    const fs::path blocked = dir.path() / "Config.json";
    fs::create_directory(blocked);
    writeText(blocked / "inside", "keep");
    EXPECT_THROW(settings.saveConfig(blocked), std::runtime_error);
    EXPECT_EQ(readText(blocked / "inside"), "keep");
    // The set holds nothing but the folder itself, so the temporary file was removed after the
    // failed rename.
    EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{"Config.json"});

    // The folder does not exist.
    EXPECT_THROW(settings.saveConfig(dir.path() / "missing" / "Config.json"), std::runtime_error);
    // Saving does not create missing parent folders.
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

TEST(SettingsSave, ReadOnlyFolderLeavesTheOldFile) {
    TempDir dir;
    const fs::path locked = dir.path() / "locked";
    fs::create_directory(locked);
    writeText(locked / "Config.json", "old");
    // Read and execute allow listing and opening, but without write permission no file can be
    // created or renamed in the folder.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // Gives the permissions back when the test ends, also after a skip. It is declared after dir
    // and so destroyed before it, which lets TempDir delete the contents.
    struct Unlock {
        fs::path path;
        ~Unlock() {
            std::error_code ignored;
            fs::permissions(path, fs::perms::owner_all, ignored);
        }
    } unlock{locked};
    // Tries whether the lock has any effect for this user; where it does not, the save would
    // succeed and the test would say nothing.
    if (std::ofstream(locked / "probe").is_open()) {
        GTEST_SKIP() << "this user may write into read-only folders";
    }
    EXPECT_THROW(Settings().saveConfig(locked / "Config.json"), std::runtime_error);
    EXPECT_EQ(readText(locked / "Config.json"), "old");
    EXPECT_EQ(filesIn(locked), std::set<std::string>{"Config.json"});
}

// ---- whole runs --------------------------------------------------------------------------------

// Each option through a value outside its choices, read from the settings file: the flag string
// the run logs, with the same seed, gives the same image, unless a multiplier was typed by hand,
// which the run applies as typed and warns about.
TEST(SettingsRuns, LoggedFlagStringReproducesTheImage) {
    tessa::testing::TempWorkDir work;
    tessa::writeFileAtomically("rom.nes", tessa::testing::makeSyntheticRom(true));
    const struct {
        std::string option;
        Json value;
        bool handTyped = false;
    } cases[] = {
        {"Randomize Palettes", "false"},
        {"Game Boy Style Reset", "yes"},
        {"Minimalist Status Bar", 0},
        {"No Powerup Delay", "true"},
        {"Ice Overrides Wave", nullptr},
        {"Map Complexity", 3},
        {"Map Complexity", "Huge"},
        {"Starting Health", "1000"},
        {"Starting Health", 99},
        {"Starting Health", 30},
        {"Recovery Multiplier", 10},
        {"Damage Multiplier", Json::array({"3x"})},
        {"Spoiler Map", "Sometimes"},
        {"Recovery Multiplier", "7x", true},
        {"Damage Multiplier", "1.5x", true},
    };
    for (const auto& c : cases) {
        const std::string label = c.option + " " + c.value.dump();
        // Starts each case without a log, so the first " flags " found below belongs to the run
        // just made.
        std::filesystem::remove("Log.txt");
        writeText("Config.json", toJsonText(Json::object({{"Original ROM", "rom.nes"},
                                                          {"Random Seed", "7"},
                                                          {"Destination", "a.nes"},
                                                          {c.option, c.value}})));
        Settings fromFile;
        fromFile.loadConfig("Config.json", Settings::UnusableFile::Leave, {}, {});
        std::vector<std::string> warnings;
        ASSERT_NO_THROW(tessa::randomize(fromFile, {}, [&](const std::string& w) { warnings.push_back(w); }))
            << label;

        const std::string log = readText("Log.txt");
        // Cuts out the text between " flags " and " on ". The first mark is 7 characters long,
        // which is added to the start and taken off the length.
        const std::string flags =
            log.substr(log.find(" flags ") + 7, log.find(" on ") - log.find(" flags ") - 7);
        Settings fromFlags;
        fromFlags.setConfig("Original ROM", "rom.nes");
        fromFlags.setConfig("Random Seed", "7");
        fromFlags.setConfig("Destination", "b.nes");
        // The second run gets the image, the seed and the flag string, but not the option's value
        // from the file. A different destination keeps both results for the comparison.
        fromFlags.setFlagString(flags);
        ASSERT_NO_THROW(tessa::randomize(fromFlags, {}, {})) << label;

        const bool same = tessa::loadBin("a.nes") == tessa::loadBin("b.nes");
        // A hand-typed multiplier has no index and goes into the flag string as 0, so the second
        // run applies 0.5x instead of 7x and the images differ. The other values were turned into
        // real choices on loading, so nothing is lost.
        EXPECT_EQ(same, !c.handTyped) << label << " flags " << flags;
        const std::string warning =
            c.option + " " + (c.handTyped ? c.value.get<std::string>() : "") +
            " is not one of its choices: share the settings file, not only the flag string";
        // The exact warning must appear once for a hand-typed multiplier and not at all otherwise.
        // The wider count after it makes sure that no other option is warned about in similar
        // words.
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), warning), c.handTyped ? 1 : 0) << label;
        EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                                [](const std::string& w) { return contains(w, "share the settings file"); }),
                  c.handTyped ? 1 : 0)
            << label;
    }
}
