// The window's controls, the settings and the flags entry kept in step.
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <charconv>
#include <set>

#include "WindowFixture.h"

namespace tessa::testing {
namespace {

using BindingTest = WindowTest;

// The settings are filled before open(), so what the controls show can only come from them.
// "Minimalist Status Bar" is set against its default, while "No Powerup Delay" is left alone and
// must show the default, checked.
TEST_F(BindingTest, EveryControlShowsItsSettingAtStart) {
    settings.setConfig("Random Seed", 42);
    settings.setConfig("Original ROM", "game.nes");
    settings.setConfig("Minimalist Status Bar", false);
    settings.setConfig("Damage Multiplier", "10x");
    open();
    // The seed was stored as the number 42, not as text; the entry shows its decimal form.
    EXPECT_EQ(entry("Seed Entry")->text(), "42");
    EXPECT_EQ(entry("ROM Entry")->text(), "game.nes");
    EXPECT_FALSE(box("Minimalist Status Bar Box")->isChecked());
    EXPECT_TRUE(box("No Powerup Delay Box")->isChecked());
    EXPECT_EQ(list("Damage Options")->currentText(), "10x");
    EXPECT_EQ(list("Damage Options")->count(), 6);
    EXPECT_EQ(entry("Flags Entry")->text().toStdString(), settings.getFlagString());
    EXPECT_EQ(box("Game Boy Style Reset Box")->text(), "Game Boy Style Reset (A+B+Start+Select)");
    EXPECT_EQ(box("Ice Overrides Wave Box")->text(), "Ice Overrides Wave");
}

// Input runs from the flags entry to the controls here: while that entry has the focus, a tick
// decodes its text and sets each box and list from it.
TEST_F(BindingTest, TypingIntoFocusedFlagsEntrySetsEveryControlAndKeepsTheText) {
    open();
    typeInto(entry("Flags Entry"), "-");
    waitTicks();
    for (QCheckBox* checkBox : allBoxes())
        EXPECT_FALSE(checkBox->isChecked()) << checkBox->text().toStdString();
    // A cleared field is index 0, so each list drops to its first choice; for the spoilers that is
    // "None", as the settings show below.
    for (QComboBox* choice : allLists())
        EXPECT_EQ(choice->currentText(), choice->itemText(0));
    // The entry is not rewritten in the program's own form while the user is still in it, or
    // typing would be disturbed halfway.
    EXPECT_EQ(entry("Flags Entry")->text(), "-");
    EXPECT_EQ(settings.getConfig("Spoiler Map"), "None");
    EXPECT_EQ(settings.getConfig("Randomize Palettes"), false);
}

// A field with no matching choice must not stop the other fields of the same flag string from
// being applied.
TEST_F(BindingTest, OutOfRangeSpoilerFieldLeavesThatListAlone) {
    open();
    // Index 1 is neither the first choice nor the default "Everything", so a fall back to either
    // would show up below.
    list("Spoilers Options")->setCurrentIndex(1); // "Basic Outline"
    waitTicks();
    ASSERT_EQ(settings.getConfig("Spoiler Map"), "Basic Outline");
    // "High" map complexity, only the palettes box, and 4 in the three spoiler bits.
    const std::uint64_t value = (1u << 0) | (3u << 8) | (1u << 11) | (4u << 13) | (2u << 16) | (4u << 19);
    // The lists take their index from three-bit fields: 3 at bit 8 selects "High", the fourth
    // choice after "Very Low", "Low" and "Normal", and 4 at bit 13 selects "5x". The 4 at bit 19
    // names no spoiler choice, so that list keeps "Basic Outline". Bit 0 is the palettes box, and
    // the boxes whose bits are clear end up unchecked.
    typeInto(entry("Flags Entry"), QString::fromStdString(encodeFlagString(value)));
    waitTicks();
    EXPECT_EQ(list("Spoilers Options")->currentText(), "Basic Outline");
    EXPECT_EQ(list("Complexity Options")->currentText(), "High");
    EXPECT_EQ(list("Recovery Options")->currentText(), "5x");
    EXPECT_TRUE(box("Randomize Palettes Box")->isChecked());
    EXPECT_FALSE(box("No Powerup Delay Box")->isChecked());
}

// The direction turns round with the focus: once the flags entry loses it, the controls are the
// source and the entry is written from them.
TEST_F(BindingTest, LeavingTheFlagsEntryRewritesItFromTheControls) {
    open();
    typeInto(entry("Flags Entry"), "cgiwi");
    waitTicks();
    EXPECT_EQ(entry("Flags Entry")->text(), "cgiwi");
    focus(entry("Seed Entry"));
    waitTicks();
    // A separate Settings reads the same text, so the expected string comes from the flag code
    // itself and not from the window under test.
    Settings expected;
    expected.setFlagString("cgiwi");
    EXPECT_EQ(entry("Flags Entry")->text().toStdString(), expected.getFlagString());
    // Without this the test would also pass if the entry were never rewritten and the flag code
    // handed back lower-case text.
    EXPECT_NE(entry("Flags Entry")->text(), "cgiwi");
}

// The warning belongs to what the user typed, not to what the entry shows now, so the window's own
// rewriting must not clear it.
TEST_F(BindingTest, AFlagStringThisProgramWouldNotWriteIsWarnedOfUntilTheEntryChanges) {
    open();
    EXPECT_FALSE(seam().shownFlagsWarning());
    typeInto(entry("Flags Entry"), "CGIWX");
    waitTicks();
    Settings expected;
    // The checked setter returns the warning text, or nothing when there is none to give; the
    // window has to show exactly the same words.
    const std::optional<std::string> warning = expected.setFlagStringChecked("CGIWX");
    ASSERT_TRUE(warning);
    EXPECT_EQ(seam().shownFlagsWarning(), warning);
    // Rewritten to what it was read as when the entry loses the focus: the warning stays.
    focus(entry("Seed Entry"));
    // These ticks give the window time to rewrite the entry. "CGIVS" raises no new warning and
    // does not remove the old one.
    waitTicks();
    EXPECT_EQ(entry("Flags Entry")->text(), "CGIVS");
    EXPECT_EQ(seam().shownFlagsWarning(), warning);
    // Any change of the user's ends it.
    QTest::mouseClick(box("Randomize Palettes Box"), Qt::LeftButton, {}, QPoint(5, 5));
    // The click is placed at (5, 5), over the box's indicator, because the middle of a wide check
    // box can lie outside the part that reacts to the mouse.
    waitTicks();
    EXPECT_FALSE(seam().shownFlagsWarning());
    typeInto(entry("Flags Entry"), "CGIWI");
    waitTicks();
    EXPECT_FALSE(seam().shownFlagsWarning()) << "the program's own flag string";
}

// The reverse of typing flags: a box is clicked, the next ticks copy it into the settings, and the
// flags entry is rewritten from there.
TEST_F(BindingTest, ControlChangeShowsInFlagsWithinATick) {
    open();
    // The focus has to be outside the flags entry, since a focused flags entry sets the controls
    // and would undo the click.
    focus(entry("Seed Entry"));
    QTest::mouseClick(box("Randomize Palettes Box"), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_FALSE(box("Randomize Palettes Box")->isChecked());
    waitTicks();
    EXPECT_EQ(settings.getConfig("Randomize Palettes"), false);
    // Bit 0 holds the palettes option, so unchecking the box must clear it in the decoded value.
    EXPECT_EQ(decodeFlagString(entry("Flags Entry")->text().toStdString()) & 1, 0u);
}

// The drop-downs are editable. Text outside the choices is kept in the settings word for word,
// though a flag string can only carry an index.
TEST_F(BindingTest, TypedDropDownTextGoesIntoSettingsAsTyped) {
    open();
    typeInto(list("Recovery Options"), "7x");
    waitTicks();
    EXPECT_EQ(settings.getConfig("Recovery Multiplier"), "7x");
    EXPECT_EQ(list("Recovery Options")->count(), 6) << "typed text must not become a choice";
    // The flag string reads a text that is none of the choices as the first choice...
    const auto flags = decodeFlagString(entry("Flags Entry")->text().toStdString());
    // "7x" has no index, so bits 13 to 15, the recovery field, hold 0.
    EXPECT_EQ((flags >> 13) & 7, 0u);
    // ...which the list takes on once the flags entry has the focus.
    focus(entry("Flags Entry"));
    // With the focus there, the flags entry becomes the source again: its 0 is decoded and
    // replaces "7x" with the first choice, "0.5x".
    waitTicks();
    EXPECT_EQ(list("Recovery Options")->currentText(), "0.5x");
}

TEST_F(BindingTest, TypedTextIsNotCompletedFromTheChoices) {
    open();
    // "Ev" is the start of "Everything"; with Qt's completion on, the box would fill in the rest
    // and the settings would get a value nobody typed.
    typeInto(list("Spoilers Options"), "Ev");
    waitTicks();
    EXPECT_EQ(settings.getConfig("Spoiler Map"), "Ev");
}

// All options are first moved away from their defaults with "-", so each one has to be put back by
// the button to pass.
TEST_F(BindingTest, FlagsDefaultButtonResetsOnlyTheOptions) {
    settings.setConfig("Random Seed", 7);
    settings.setConfig("Original ROM", "in.nes");
    // No control shows this key, so it would be lost if the button replaced the whole settings
    // object instead of resetting the options.
    settings.setConfig("Extra Key", "kept");
    open();
    typeInto(entry("Flags Entry"), "-");
    waitTicks();
    // Typed over the stored 7 just before the click: the reset must not bring back the older seed.
    typeInto(entry("Seed Entry"), "123");
    click("Clear Flags");
    waitTicks();
    EXPECT_EQ(entry("Flags Entry")->text(), "CGIWI");
    for (QCheckBox* checkBox : allBoxes())
        EXPECT_TRUE(checkBox->isChecked());
    EXPECT_EQ(list("Complexity Options")->currentText(), "Normal");
    EXPECT_EQ(list("Spoilers Options")->currentText(), "Everything");
    EXPECT_EQ(settings.getConfig("Damage Multiplier"), "2x");
    EXPECT_EQ(entry("Seed Entry")->text(), "123");
    EXPECT_EQ(settings.getConfig("Original ROM"), "in.nes");
    EXPECT_EQ(settings.getConfig("Extra Key"), "kept");
}

// The counterpart of the flags button: only the destination goes back to its default, placeholders
// unexpanded, while seed and flags stay.
TEST_F(BindingTest, DestinationDefaultButtonChangesOnlyTheDestination) {
    settings.setConfig("Destination", "mine.nes");
    settings.setConfig("Random Seed", 5);
    open();
    click("Revert Destination");
    // Checked before any tick, so the button itself must change the entry; the settings follow
    // after the ticks below.
    EXPECT_EQ(entry("Destination Entry")->text(), "Tessaquorbine_<SEED>_<FLAGS>.nes");
    EXPECT_EQ(entry("Seed Entry")->text(), "5");
    EXPECT_EQ(entry("Flags Entry")->text(), "CGIWI");
    waitTicks();
    EXPECT_EQ(settings.getConfig("Destination"), "Tessaquorbine_<SEED>_<FLAGS>.nes");
}

TEST_F(BindingTest, GenerateFillsADecimalSeedInRange) {
    open();
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        click("Generate Seed");
        const std::string text = entry("Seed Entry")->text().toStdString();
        std::uint64_t value = 0;
        // Parsing stops at the first character that is not a digit and still reports success, as
        // "12a" would give 12; comparing the end pointer makes the whole text count. The 64-bit
        // value leaves room to read a seed above the limit and report it.
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        ASSERT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
        EXPECT_LE(value, 4294967295u);
        seen.insert(text);
    }
    // Repeats are allowed among the 20 seeds; only a button that gives the same seed each time
    // fails.
    EXPECT_GT(seen.size(), 1u);
}

TEST_F(BindingTest, ClosingRightAfterAChangeSavesIt) {
    open();
    typeInto(entry("Seed Entry"), "fresh seed");
    typeInto(list("Complexity Options"), "Low");
    // Closing has to copy the controls into the settings itself, as no tick has run since the
    // typing.
    window->close(); // before any tick could copy them
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(settings.getConfig("Random Seed"), "fresh seed");
    EXPECT_EQ(settings.getConfig("Map Complexity"), "Low");
}

// Qt's text boxes stop at 32767 characters unless told otherwise; the settings must come back whole.
TEST_F(BindingTest, LongTextComesBackWhole) {
    // 40000 characters are well past Qt's 32767, so a limit left in place on an entry or a
    // drop-down would cut the text.
    const std::string digits(40000, '7');
    const std::vector<std::pair<std::string, std::string>> values = {
        {"Random Seed", digits},    {"Original ROM", digits + ".nes"},     {"Destination", "<SEED>" + digits},
        {"Emulator", "/" + digits}, {"Recovery Multiplier", digits + "x"},
    };
    for (const auto& [key, value] : values)
        settings.setConfig(key, value);
    open();
    waitTicks();
    window->close();
    // Compared inside EXPECT_TRUE so that a failure prints the key and the length, not 40000
    // digits twice.
    for (const auto& [key, value] : values)
        EXPECT_TRUE(settings.getConfig(key) == value) << key << ": " << settings.getConfigText(key).size();
    EXPECT_EQ(entry("Flags Entry")->text().toStdString(), settings.getFlagString());
}

// A settings file can hold any JSON under a known key. Null, an object and an array must appear as
// getConfigText writes them, without an exception from the window.
TEST_F(BindingTest, SettingsOfOtherTypesShowAsTextWithoutFailing) {
    settings.setConfig("Spoiler Map", nullptr);
    settings.setConfig("Map Complexity", Settings::Json::object({{"a", 1}}));
    settings.setConfig("Emulator", Settings::Json::array({1, 2}));
    open();
    EXPECT_EQ(list("Spoilers Options")->currentText().toStdString(), settings.getConfigText("Spoiler Map"));
    EXPECT_EQ(list("Complexity Options")->currentText().toStdString(),
              settings.getConfigText("Map Complexity"));
    EXPECT_EQ(entry("Emulator Entry")->text().toStdString(), settings.getConfigText("Emulator"));
    // The ticks also carry the odd values through the copying between controls and settings, which
    // must not fail either.
    waitTicks();
    EXPECT_TRUE(window->isVisible());
}

// The click does not return until the modal dialog closes, so each answer has to be armed before
// its click; a timer then runs inside the dialog's own event loop.
TEST_F(BindingTest, BrowseFillsTheEntryUnlessCancelled) {
    open();
    writeFile(dir.path() / "picked.nes", makeSyntheticRom());
    entry("ROM Entry")->setText("before.nes");

    QString title, suffix;
    QStringList filters;
    // Answers the dialog that the next click opens; never leaves it open, whatever happens.
    auto answer = [&](bool accept) {
        // accept is captured by value because answer() has returned, and its parameter is gone, by
        // the time the timer fires. The strings outlive the timer and are captured by reference.
        QTimer::singleShot(50, [&, accept] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) {
                ADD_FAILURE() << "no file dialog open";
                // Some other modal window would hold up the click for good, so it is closed after
                // the failure is noted.
                if (modal) modal->close();
                return;
            }
            title = dialog->windowTitle();
            filters = dialog->nameFilters();
            suffix = dialog->defaultSuffix();
            if (accept) {
                // Typed into the file name field, as a user would. On a busy machine the dialog
                // may not have the focus yet when this runs, so find the field by its name.
                auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(field, nullptr);
                QTest::keyClicks(field, "picked.nes");
                // QFileDialog makes accept() protected, but it is public in QDialog; the call is
                // virtual, so the file dialog's own version still runs.
                static_cast<QDialog*>(dialog)->accept();
            }
            // Reached in both cases: a cancelling answer is given here by reject(), while after
            // accept() a dialog still visible means that the name was refused.
            if (dialog->isVisible()) {
                if (accept) ADD_FAILURE() << "the dialog did not take the file";
                dialog->reject();
            }
        });
    };
    answer(false);
    click("Browse ROM");
    EXPECT_EQ(entry("ROM Entry")->text(), "before.nes");
    EXPECT_EQ(title, "Select original Metroid ROM");
    EXPECT_EQ(filters, QStringList({"NES ROM (*.nes)", "All Files (*.*)"}));
    EXPECT_EQ(suffix, "nes");

    answer(true);
    click("Browse ROM");
    // Only the last part is compared, since the dialog gives a path and not the bare name typed.
    EXPECT_EQ(std::filesystem::path(entry("ROM Entry")->text().toStdString()).filename(), "picked.nes");

    // The captured title and filters are overwritten by each dialog, so the checks below speak of
    // the emulator's.
    answer(false);
    click("Browse Emulator");
    EXPECT_EQ(title, "Select emulator");
    EXPECT_EQ(filters, QStringList({"Executable (*.exe)", "All files (*.*)"}));
}

} // namespace
} // namespace tessa::testing
