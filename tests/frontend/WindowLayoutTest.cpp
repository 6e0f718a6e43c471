// The window as built from its definition tree.
#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QTabWidget>
#include <filesystem>
#include <functional>
#include <map>

#include "WindowFixture.h"
#include "frontend/WidgetDefs.h"
#include "settings/Options.h"

namespace tessa::testing {
namespace {

using LayoutTest = WindowTest;

// Controls sit in different parents, so their own positions cannot be compared; this maps them all
// to window coordinates. The results are QRects, whose right() and bottom() are the last pixel
// inside: left 10 and width 20 give right() 29.
QRect inWindow(QWidget* control) {
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

TEST_F(LayoutTest, RegistryHoldsEveryElementChildrenBeforeParents) {
    open();
    std::size_t defined = 0;
    // A std::function, because the lambda has to call itself by name to go down into subwidgets
    // and tabs. Each definition is counted once and looked up by name on the way.
    std::function<void(const WidgetDefMap&)> count = [&](const WidgetDefMap& defs) {
        for (const NamedWidgetDef& named : defs) {
            ++defined;
            count(named.def.subwidgets);
            count(named.def.tabs);
            EXPECT_NE(seam().getWidget(named.name), nullptr) << named.name;
        }
    };
    count(widgetDefs);
    const auto& registry = seam().getWidgetList();
    EXPECT_EQ(registry.size(), defined);
    // Maps each element to its index in the registry, so that the order of a child and its parent
    // can be compared. A child at index 3 needs its parent at 4 or later.
    std::map<const Widget*, std::size_t> position;
    for (std::size_t i = 0; i < registry.size(); ++i)
        position[registry[i].get()] = i;
    for (const auto& widget : registry) {
        // Elements at the top have no parent to compare with. The tab looked up below is one of
        // them, although it is defined inside another element.
        if (!widget->parent) continue;
        EXPECT_LT(position[widget.get()], position[widget->parent]) << widget->name;
    }
    EXPECT_EQ(seam().getWidget("Flags Tab")->parent, nullptr);
    EXPECT_EQ(seam().getWidget("No Such Element"), nullptr);
    EXPECT_TRUE(seam().getWidget("Flags Entry")->updatesFlags);
    EXPECT_FALSE(seam().getWidget("Seed Entry")->updatesFlags);
}

// Every option of the table has exactly one control bound to it, captioned and explained as the
// table says.
TEST_F(LayoutTest, EveryOptionHasOneControlFromTheOptionTable) {
    open();
    for (const ConfigBit& row : configBits) {
        SCOPED_TRACE(std::string(row.option));
        // A row may be bound through either configFlag or configChoice, so both are compared. An
        // element naming the row in both would still count once, while two elements naming it make
        // the size 2 and fail.
        std::vector<const Widget*> bound;
        for (const auto& widget : seam().getWidgetList()) {
            const auto& def = widget->def;
            if (def.configFlag == std::string(row.option) || def.configChoice == std::string(row.option))
                bound.push_back(widget.get());
        }
        // An assertion rather than an expectation, since bound[0] is read next and must exist.
        ASSERT_EQ(bound.size(), 1u);
        EXPECT_EQ(bound[0]->control->toolTip().toStdString(), row.explanation);
        // Only a Bit row is a check box carrying its own caption, which is what makes the
        // static_cast valid. Other rows have their caption in a separate label, of which one is
        // checked after the loop.
        if (row.kind == ConfigBit::Kind::Bit) {
            EXPECT_EQ(static_cast<QCheckBox*>(bound[0]->control)->text().toStdString(), row.label);
        }
    }
    EXPECT_EQ(static_cast<QLabel*>(seam().getWidget("Damage Label")->control)->text(),
              "Damage Taken Multiplier:");
}

TEST_F(LayoutTest, WindowIsTitledFixedAndHasItsIcon) {
    // The relative path works because the fixture's TempWorkDir has copied the data folder and
    // made its own folder the working directory.
    ASSERT_TRUE(std::filesystem::is_regular_file("data/icon.ico"));
    open();
    EXPECT_EQ(window->windowTitle(), "Tessaquorbine v07b");
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowIcon().isNull());
    auto* tabs = qobject_cast<QTabWidget*>(control("Tabs"));
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Flags");
    EXPECT_EQ(tabs->tabText(1), "Emulator");
    EXPECT_EQ(tabs->tabText(2), "About");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(qobject_cast<QLabel*>(control("About Label"))->text().startsWith("Tessaquorbine v07b\n"));
}

TEST_F(LayoutTest, MissingIconLeavesTheWindowWithout) {
    // Removed before open() constructs the window. Only the fixture's temporary copy is deleted,
    // so other tests keep their icon.
    std::filesystem::remove(dir.path() / "data" / "icon.ico");
    open();
    EXPECT_TRUE(window->windowIcon().isNull());
}

TEST_F(LayoutTest, RowsStackTopToBottomAndRowsFillLeftToRight) {
    open();
    const std::vector<std::string> rows = {
        "Original ROM Frame",       "Destination Frame", "Seeds and Flags", "Copy and Paste Frame", "Tabs",
        "Randomize and Play Frame", "Console Frame"};
    // Starts at 1 because each row is compared with the one before it. A row at top 0 with height
    // 30 has bottom() 29, so the next one, touching it, starts at 30 and passes.
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_GE(inWindow(control(rows[i])).top(), inWindow(control(rows[i - 1])).bottom()) << rows[i];
    const std::vector<std::vector<std::string>> lines = {
        {"ROM Label", "ROM Entry", "Browse ROM"},
        {"Destination Label", "Destination Entry", "Browse Destination", "Revert Destination"},
        {"Seed Label", "Seed Entry", "Generate Seed", "Copy Seed", "Paste Seed", "Flags Label", "Flags Entry",
         "Clear Flags", "Copy Flags", "Paste Flags"},
        {"Double Copy Button", "Double Paste Button"},
        {"Randomize Button", "Randomize and Play Button", "Play Button", "Playthrough Button"},
    };
    // The same comparison sideways, within each line. The seed and flags controls form one line
    // although they sit in two frames, which works because the positions are window coordinates.
    for (const auto& line : lines)
        for (std::size_t i = 1; i < line.size(); ++i)
            EXPECT_GE(inWindow(control(line[i])).left(), inWindow(control(line[i - 1])).right()) << line[i];
    // The group margin of 6 on both sides separates the seed group from the flags group.
    EXPECT_GE(inWindow(control("Flags Frame")).left() - inWindow(control("Seed Frame")).right(), 12);
    // The console is 80 by 8 characters of a fixed font, on black.
    QPlainTextEdit* view = console();
    // Measured from the view's own font, so the bounds below hold for whatever fixed font the
    // machine supplies.
    const QFontMetrics metrics(view->font());
    EXPECT_GE(view->width(), 80 * metrics.horizontalAdvance('0'));
    // Room for 80 characters but not for 81 plus 20 pixels of extras. With a digit 8 pixels wide,
    // the width must be from 640 to 667.
    EXPECT_LT(view->width(), 81 * metrics.horizontalAdvance('0') + 20);
    EXPECT_GE(view->height(), 8 * metrics.lineSpacing());
    // Eight full lines must fit but not nine. With a line spacing of 16, the height must be from
    // 128 to 143.
    EXPECT_LT(view->height(), 9 * metrics.lineSpacing());
    EXPECT_TRUE(view->isReadOnly());
    EXPECT_EQ(view->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(view->palette().color(QPalette::Text), QColor("#C0DFFF"));
    // The font asked for, not the one the machine's fonts resolve it to.
    EXPECT_EQ(view->font(), QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

TEST_F(LayoutTest, FlagsTabGridPutsLabelsRightAndChoicesLeft) {
    open();
    // The tab is selected explicitly so that the positions read below are those of the page on
    // show, whichever tab the window opens with.
    qobject_cast<QTabWidget*>(control("Tabs"))->setCurrentIndex(0);
    // Same row, same height band; labels end where their lists begin (less the margins).
    EXPECT_EQ(inWindow(control("Complexity Label")).center().y(),
              inWindow(control("Complexity Options")).center().y());
    EXPECT_LT(inWindow(control("Randomize Palettes Box")).bottom(),
              inWindow(control("Complexity Label")).top());
    // Adding 1 to right() gives the first pixel past the label, and the margins of 2 and 4 follow.
    // A label whose right() is 99 needs its list to start at 106.
    EXPECT_EQ(inWindow(control("Complexity Label")).right() + 1 + 2 + 4,
              inWindow(control("Complexity Options")).left());
    // The captions differ in length, so equal right edges show that the labels are aligned to the
    // right of their column.
    EXPECT_EQ(inWindow(control("Starting Health Label")).right(),
              inWindow(control("Complexity Label")).right());
    EXPECT_EQ(inWindow(control("Complexity Options")).left(), inWindow(control("Recovery Options")).left());
    EXPECT_EQ(inWindow(control("No Powerup Delay Box")).left(),
              inWindow(control("Ice Overrides Wave Box")).left());
}

} // namespace
} // namespace tessa::testing
