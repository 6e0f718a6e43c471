// Seed and flags exchanged through the clipboard.
#include <QClipboard>

#include "WindowFixture.h"
#include "frontend/Clipboard.h"

namespace tessa::testing {
namespace {

// Each test starts with a freshly opened window, seed 42 and an empty clipboard, whatever an
// earlier test left behind.
class ClipboardTest : public WindowTest {
  protected:
    void SetUp() override {
        // The seed has to be set before open(), so that the window comes up showing it.
        settings.setConfig("Random Seed", 42);
        QGuiApplication::clipboard()->clear();
        open();
    }
    std::string clipboardText() const { return QGuiApplication::clipboard()->text().toStdString(); }
};

TEST_F(ClipboardTest, CopyAllThenPasteAllRoundTrips) {
    click("Double Copy Button");
    EXPECT_EQ(clipboardText(), "v07b 42 CGIWI");
    // Overwriting both entries shows that the values checked below came from the clipboard and
    // were not simply left in place.
    entry("Seed Entry")->setText("other");
    entry("Flags Entry")->setText("-");
    click("Double Paste Button");
    EXPECT_EQ(entry("Seed Entry")->text(), "42");
    EXPECT_EQ(entry("Flags Entry")->text(), "CGIWI");
    // A version warning would have added a second line.
    EXPECT_EQ(consoleLines().size(), 1u) << "no warning for the same version";
}

// The copy takes the text in the entries, spaces included, rather than the seed set before the
// window opened.
TEST_F(ClipboardTest, CopyAllTakesTheEntriesAsShown) {
    entry("Seed Entry")->setText("not yet saved");
    entry("Flags Entry")->setText("Q");
    click("Double Copy Button");
    EXPECT_EQ(clipboardText(), "v07b not yet saved Q");
}

// One clipboard text and its expected outcome. A null seed marks a rejected text, for which flags
// and warns are not looked at.
struct PasteAllCase {
    const char* clipboard;
    const char* seed; // nullptr: the entries stay as they were
    const char* flags;
    bool warns;
};

TEST_F(ClipboardTest, PasteAllAcceptsTheKnownFormsAndRejectsTheRest) {
    // Accepted are a version, a seed and flags separated by any whitespace, with or without the
    // words "seed" and "flags" and a closing date. Another version is accepted with a warning.
    // Rejected are texts with no flags, a first letter other than a small v or b, blank text, and
    // a date lacking its AM or PM.
    const PasteAllCase cases[] = {
        {"v07b seed 42 flags CGIWI on Mar 05 2021 07:04:09 PM", "42", "CGIWI", false},
        {"v07b seed 42 flags CGIWI", "42", "CGIWI", false},
        {"  v07b\t9\n\nQ  ", "9", "Q", false},
        {"b2 7 ABC", "7", "ABC", true},
        {"v06 7 ABC", "7", "ABC", true},
        {"v07b 42", nullptr, nullptr, false},
        {"v07b seed 42 flags", nullptr, nullptr, false},
        {"x07b 1 A", nullptr, nullptr, false},
        {"V07b 1 A", nullptr, nullptr, false},
        {"   \n\t ", nullptr, nullptr, false},
        {"v07b seed 42 flags CGIWI on Mar 05 2021 07:04:09", nullptr, nullptr, false},
    };
    for (const PasteAllCase& c : cases) {
        SCOPED_TRACE(c.clipboard);
        // No case contains these texts, so both a replaced entry and an untouched one can be told
        // apart.
        entry("Seed Entry")->setText("old seed");
        entry("Flags Entry")->setText("OLD");
        copyToClipboard(c.clipboard);
        // Console lines pile up from case to case, so each case checks only how many were added.
        const auto before = consoleLines().size();
        click("Double Paste Button");
        const auto lines = consoleLines();
        if (c.seed) {
            EXPECT_EQ(entry("Seed Entry")->text().toStdString(), c.seed);
            EXPECT_EQ(entry("Flags Entry")->text().toStdString(), c.flags);
            EXPECT_TRUE(seam().updateFlagsRequested());
            ASSERT_EQ(lines.size(), before + (c.warns ? 1 : 0));
            if (c.warns) {
                EXPECT_EQ(lines.back().text,
                          "> Tessaquorbine version is different; final ROM will likely differ");
                EXPECT_EQ(lines.back().color, "#FFD35C");
            }
        } else {
            EXPECT_EQ(entry("Seed Entry")->text(), "old seed");
            EXPECT_EQ(entry("Flags Entry")->text(), "OLD");
            ASSERT_EQ(lines.size(), before + 1);
            EXPECT_EQ(lines.back().text, "> Clipboard text in unrecognizable format");
            EXPECT_EQ(lines.back().color, "#F05047");
        }
        waitTicks(); // let the request be served before the next case
    }
}

TEST_F(ClipboardTest, PasteAllOfNothingIsNotARecognizableString) {
    // A cleared clipboard gets a different message from one holding only whitespace, which the
    // table above expects to be an unrecognizable format.
    QGuiApplication::clipboard()->clear();
    click("Double Paste Button");
    EXPECT_EQ(lastLine().text, "> Clipboard data not a recognizable string");
    EXPECT_EQ(lastLine().color, "#F05047");
    EXPECT_EQ(entry("Seed Entry")->text(), "42");
}

TEST_F(ClipboardTest, PastedFlagsReachTheControlsWithoutTheFocus) {
    // Keeps the focus away from the flags entry, so the controls must follow a paste even when the
    // user is not editing there.
    focus(entry("Seed Entry"));
    copyToClipboard("v07b 5 -");
    click("Double Paste Button");
    waitTicks();
    // Flags of "-" mean that nothing is chosen: every box is off and the spoiler list stands at
    // None.
    for (QCheckBox* checkBox : allBoxes())
        EXPECT_FALSE(checkBox->isChecked());
    EXPECT_EQ(list("Spoilers Options")->currentText(), "None");
    EXPECT_EQ(entry("Flags Entry")->text(), "-");
    EXPECT_FALSE(seam().updateFlagsRequested());

    // The same through the flags entry's own Paste.
    copyToClipboard("CGIWI");
    click("Paste Flags");
    // The click only raises the request; the controls are checked after the ticks in which it is
    // served.
    EXPECT_TRUE(seam().updateFlagsRequested());
    waitTicks();
    EXPECT_TRUE(box("Randomize Palettes Box")->isChecked());
    EXPECT_EQ(list("Spoilers Options")->currentText(), "Everything");
}

TEST_F(ClipboardTest, CopyAndPasteOfOneEntry) {
    entry("Seed Entry")->setText("seed text");
    click("Copy Seed");
    EXPECT_EQ(clipboardText(), "seed text");
    // The outer spaces must survive, because pasting into one entry takes the text as it is,
    // unlike the combined paste, which splits it at whitespace.
    copyToClipboard(" spaced seed ");
    click("Paste Seed");
    EXPECT_EQ(entry("Seed Entry")->text(), " spaced seed ");
    EXPECT_FALSE(seam().updateFlagsRequested());
}

TEST_F(ClipboardTest, PasteOfAnEmptyClipboardEmptiesTheFlagsEntryOnly) {
    focus(entry("Seed Entry"));
    box("Randomize Palettes Box")->setChecked(false);
    waitTicks();
    // Taken after the ticks, so that the text already reflects the box unchecked above.
    const std::string flags = entry("Flags Entry")->text().toStdString();
    QGuiApplication::clipboard()->clear();
    click("Paste Flags");
    EXPECT_EQ(entry("Flags Entry")->text(), "");
    // Empty flags raise no request, so the boxes keep their state. After the ticks the entry shows
    // the earlier flags again, which the last check compares.
    EXPECT_FALSE(seam().updateFlagsRequested());
    waitTicks();
    EXPECT_FALSE(box("Randomize Palettes Box")->isChecked());
    EXPECT_TRUE(box("No Powerup Delay Box")->isChecked());
    EXPECT_EQ(entry("Flags Entry")->text().toStdString(), flags);
}

} // namespace
} // namespace tessa::testing
