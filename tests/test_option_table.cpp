// The option table is the one place an option is described: its flag field, its patch files and
// the script that builds them must agree with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "settings/Options.h"
#include "settings/Presets.h"
#include "settings/Settings.h"

using namespace tessa;

TEST(OptionTable, FieldsAreDisjointAndDefaultsAreChoices) {
    // Gathers the bits claimed by the rows seen so far, so each new row is tested against all
    // earlier ones.
    std::uint64_t used = 0;
    for (const ConfigBit& row : configBits) {
        SCOPED_TRACE(std::string(row.option));
        const int width = row.kind == ConfigBit::Kind::Bit ? 1 : row.fieldWidth();
        // Mask of the row's bits: a width of 3 at offset 4 gives (8 - 1) << 4, or 0x70. The 64-bit
        // one keeps the shift from being done in int.
        const std::uint64_t field = ((std::uint64_t{1} << width) - 1) << row.offset;
        EXPECT_EQ(used & field, 0u) << "overlaps another option's bits";
        EXPECT_LE(row.offset + width, 22) << "bits 22 and above are ignored when a flag string is read";
        used |= field;
        EXPECT_FALSE(row.label.empty());
        EXPECT_FALSE(row.explanation.empty());
        if (row.kind == ConfigBit::Kind::Bit) {
            EXPECT_TRUE(row.choices.empty());
            continue;
        }
        EXPECT_NE(std::find(row.choices.begin(), row.choices.end(), row.defaultChoice), row.choices.end());
        // A game value is demanded only of rows that edit the image by some means other than patch
        // files. It has to be among the choices so that the player can pick "no change".
        if (row.edit != OptionEdit::None && row.edit != OptionEdit::PatchFiles) {
            EXPECT_NE(std::find(row.choices.begin(), row.choices.end(), row.gameValue), row.choices.end())
                << "no choice leaves the image as it is";
        }
    }
    const auto& byFlag = configBitsInFlagOrder();
    EXPECT_TRUE(std::is_sorted(byFlag.begin(), byFlag.end(),
                               [](const ConfigBit* a, const ConfigBit* b) { return a->offset < b->offset; }));
}

TEST(OptionTable, PatchScriptBuildsExactlyTheTablesPatchFiles) {
    const std::filesystem::path source(TESSA_SOURCE_DIR);
    std::ifstream script(source / "tools/build-patches.sh");
    // The first capture is the patch file's name and the second its source name without the
    // extension. The leading quote is part of the pattern, so lines of the script that are not
    // record rows fail to match and are skipped.
    ASSERT_TRUE(script) << "tools/build-patches.sh";
    // Its record rows: "<file>.ips|<source>|<segment>|...".
    const std::regex record(R"re(^\s*"([^"|]+\.ips)\|([^|]+)\|)re");
    // A set, because a patch file with several records has a row for each and must still count
    // once.
    std::set<std::string> built;
    for (std::string line; std::getline(script, line);) {
        std::smatch match;
        if (!std::regex_search(line, match, record)) continue;
        built.insert(match[1]);
        EXPECT_TRUE(std::filesystem::exists(source / "patches" / (match[2].str() + ".s"))) << match[2];
    }
    std::set<std::string> asked;
    for (const std::string_view file : optionPatchFiles()) {
        asked.insert(std::string(file));
        EXPECT_TRUE(std::filesystem::exists(source / "data/patches" / file)) << file;
    }
    // Equality catches a mismatch in both directions: a file built that no option asks for, and
    // one asked for that the script does not build.
    EXPECT_EQ(built, asked);
}

namespace {

// The index of the option's value among its choices.
int choiceIndex(const Settings& settings, const char* option) {
    // The setting is looked up by its display text. A value that is not in the list, such as one
    // typed by hand, gives -1.
    const auto choices = Settings::getConfigChoiceList(option);
    const auto found = std::find(choices.begin(), choices.end(), settings.getConfigText(option));
    return found == choices.end() ? -1 : static_cast<int>(found - choices.begin());
}

} // namespace

// A preset sets the ten options to values the flag string carries, and nothing else.
TEST(Presets, SetOnlyTheOptionsToValuesAFlagStringCarries) {
    std::set<std::string> flagStrings;
    for (const Preset& preset : presets) {
        SCOPED_TRACE(std::string(preset.name));
        for (const Preset::Value& value : preset.values) {
            const ConfigBit* row = findOption(value.option);
            ASSERT_NE(row, nullptr) << value.option;
            // A preset gives choice text for options with a list and leaves it empty for on/off
            // options.
            EXPECT_EQ(value.choice.empty(), row->kind == ConfigBit::Kind::Bit) << value.option;
        }
        Settings settings;
        // These values are set beforehand to show what a preset touches: the seed must survive it,
        // while the complexity and the typed multiplier must give way.
        settings.setConfig(key::randomSeed, "race night");
        settings.setConfig(key::mapComplexity, "Very High");
        settings.setConfig(key::damageMultiplier, "7x"); // typed by hand: the preset replaces it
        applyPreset(settings, preset);
        EXPECT_EQ(settings.getConfigText(key::randomSeed), "race night");
        EXPECT_TRUE(settings.flagStringWarnings().empty());
        // Compares addresses, so the lookup has to return the element of the presets table itself.
        // The loop takes each preset by reference for the same reason.
        EXPECT_EQ(matchingPreset(settings), &preset);
        EXPECT_EQ(findPreset(preset.name), &preset);

        // The flag string gives the same ten values back.
        const std::string flags = settings.getFlagString();
        Settings reread;
        // Starts from fresh settings, so whatever differs from the defaults can only have come
        // through the flag string.
        reread.setFlagString(flags);
        for (const ConfigBit& row : configBits) {
            const std::string option(row.option);
            EXPECT_EQ(reread.getConfig(option), settings.getConfig(option)) << option;
        }
        flagStrings.insert(flags);
    }
    // Equal flag strings collapse in the set, so its size matches the number of presets only when
    // no two are alike.
    EXPECT_EQ(flagStrings.size(), presets.size()) << "two presets give the same game";
    EXPECT_EQ(findPreset("Custom"), nullptr);
}

// Strength is judged by position in an option's choice list, so these checks depend on the order
// of the lists: index 0 is the gentlest map complexity and damage, and the last recovery choice
// the most generous. Reordering a list can fail this test with the presets unchanged.
TEST(Presets, LeanTheWayTheirNamesSay) {
    Settings standard;
    applyPreset(standard, *findPreset("Standard"));
    EXPECT_EQ(standard.getFlagString(), "CGIWI") << "the defaults";

    Settings beginner;
    applyPreset(beginner, *findPreset("Beginner"));
    EXPECT_EQ(choiceIndex(beginner, key::mapComplexity), 0);
    EXPECT_EQ(choiceIndex(beginner, key::damageMultiplier), 0);
    EXPECT_EQ(choiceIndex(beginner, key::recoveryMultiplier),
              static_cast<int>(Settings::getConfigChoiceList(key::recoveryMultiplier).size()) - 1);
    EXPECT_EQ(beginner.getConfigText(key::startingHealth), "99");
    EXPECT_EQ(beginner.getConfigText(key::spoilerMap), "Everything");
    for (const char* patch :
         {key::minimalistStatusBar, key::noPowerupDelay, key::iceOverridesWave, key::gameBoyStyleReset})
        EXPECT_TRUE(beginner.isConfigSet(patch)) << patch;

    Settings hard;
    applyPreset(hard, *findPreset("Hard"));
    EXPECT_GT(choiceIndex(hard, key::mapComplexity), choiceIndex(standard, key::mapComplexity));
    EXPECT_GT(choiceIndex(hard, key::damageMultiplier), choiceIndex(standard, key::damageMultiplier));
    EXPECT_EQ(choiceIndex(hard, key::startingHealth), 0);

    Settings noSpoiler;
    applyPreset(noSpoiler, *findPreset("No spoiler"));
    EXPECT_EQ(noSpoiler.getConfigText(key::spoilerMap), "None");
    // Copying Standard's spoiler map over must turn these settings into Standard. A difference in
    // any other option a preset sets would keep the match from succeeding.
    noSpoiler.setConfig(key::spoilerMap, standard.getConfig(key::spoilerMap));
    EXPECT_EQ(matchingPreset(noSpoiler), findPreset("Standard")) << "only the spoiler map differs";
}
