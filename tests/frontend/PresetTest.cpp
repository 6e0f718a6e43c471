// The presets drop-down: it sets the ten options as the user could by hand, and follows them.
#include <QAbstractItemView>
#include <set>

#include "WindowFixture.h"
#include "settings/Presets.h"

namespace tessa::testing {
namespace {

class PresetTest : public WindowTest {
  protected:
    QComboBox* presetList() const { return list("Preset Options"); }

    // As a user picks an item: the list's own signal for a choice, not a change of the shown item.
    void choose(const std::string& name) const {
        const int index = presetList()->findText(QString::fromStdString(name));
        ASSERT_GE(index, 0) << name;
        presetList()->setCurrentIndex(index);
        emit presetList()->activated(index);
    }

    // Every option as the settings hold it, and as the controls show it.
    std::vector<Settings::Json> optionValues() const {
        std::vector<Settings::Json> values;
        for (const ConfigBit& row : configBits)
            values.push_back(settings.getConfig(std::string(row.option)));
        return values;
    }

    static std::set<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
        std::set<std::filesystem::path> files;
        for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
            files.insert(item.path());
        return files;
    }
};

TEST_F(PresetTest, EachPresetSetsTheTenOptionsAndShowsItsFlags) {
    settings.setConfig("Random Seed", "77");
    settings.setConfig("Original ROM", "game.nes");
    open();
    ASSERT_EQ(presetList()->count(), static_cast<int>(presets.size()));
    EXPECT_FALSE(presetList()->isEditable());
    const auto before = filesIn(dir.path());
    for (const Preset& preset : presets) {
        SCOPED_TRACE(std::string(preset.name));
        Settings expected;
        applyPreset(expected, preset);
        choose(std::string(preset.name));
        EXPECT_EQ(entry("Flags Entry")->text().toStdString(), expected.getFlagString());
        waitTicks();
        EXPECT_EQ(entry("Flags Entry")->text().toStdString(), expected.getFlagString()) << "after a tick";
        for (const ConfigBit& row : configBits)
            EXPECT_EQ(settings.getConfig(std::string(row.option)),
                      expected.getConfig(std::string(row.option)))
                << row.option;
        EXPECT_EQ(presetList()->currentText().toStdString(), preset.name);
    }
    // A control shows its option's value from the last preset, and the rest of the settings stay.
    EXPECT_EQ(list("Spoilers Options")->currentText(), "None");
    EXPECT_EQ(entry("Seed Entry")->text(), "77");
    EXPECT_EQ(settings.getConfigText("Original ROM"), "game.nes");
    EXPECT_EQ(filesIn(dir.path()), before) << "choosing writes nothing";
}

TEST_F(PresetTest, TheListFollowsTheOptions) {
    open();
    waitTicks();
    EXPECT_EQ(presetList()->currentText(), "Standard") << "the options the program starts with";

    // One option changed by hand: no preset holds the options now.
    list("Complexity Options")->setCurrentIndex(list("Complexity Options")->findText("Very High"));
    waitTicks();
    EXPECT_EQ(presetList()->currentIndex(), -1);
    EXPECT_EQ(presetList()->placeholderText(), "Custom");

    // Flags typed in that are those of a preset show that preset, without choosing it again.
    Settings hard;
    applyPreset(hard, *findPreset("Hard"));
    typeInto(entry("Flags Entry"), QString::fromStdString(hard.getFlagString()));
    waitTicks();
    EXPECT_EQ(presetList()->currentText(), "Hard");
    EXPECT_EQ(entry("Flags Entry")->text().toStdString(), hard.getFlagString());
}

} // namespace
} // namespace tessa::testing
