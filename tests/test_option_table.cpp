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
#include "settings/Settings.h"

using namespace tessa;

TEST(OptionTable, FieldsAreDisjointAndDefaultsAreChoices) {
    std::uint64_t used = 0;
    for (const ConfigBit& row : configBits) {
        SCOPED_TRACE(std::string(row.option));
        const int width = row.kind == ConfigBit::Kind::Bit ? 1 : row.fieldWidth();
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
    ASSERT_TRUE(script) << "tools/build-patches.sh";
    // Its record rows: "<file>.ips|<source>|<segment>|...".
    const std::regex record(R"re(^\s*"([^"|]+\.ips)\|([^|]+)\|)re");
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
    EXPECT_EQ(built, asked);
}
