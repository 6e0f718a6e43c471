/*
 * Describes the whole window as one constant tree of named definitions, built once while the
 * program's static data is initialised. Small helpers make the repeated pieces: grid cells, file
 * dialogs, and the boxes, labels and lists whose wording comes from the option table. The options
 * tab also passes through a step that adds a control for each option the tree left out. The merge
 * functions at the end work on single definitions, not on the tree: they lay one partial set of
 * keys over another, field by field, and leave both inputs unchanged.
 */
#include "frontend/WidgetDefs.h"

#include <algorithm>

#include "settings/Settings.h"

namespace tessa {

namespace {

// Shared by the original image and the destination, so both dialogs start in the same folder and
// offer the same patterns; only the title differs. The emulator entry spells out its own options
// because it looks for another kind of file.
FileDialogOptions imageDialog(std::string title) {
    return {".", ".nes", {{"NES ROM", "*.nes"}, {"All Files", "*.*"}}, std::move(title)};
}

using T = WidgetType;
using A = Action;

// Check boxes and lists keep to the left of their cells, labels to the right.
GridPlacement cell(int row, int column, int padx, int pady, const char* sticky, int columnspan = 1) {
    // The arguments come row first, but the initialisers must follow the order in which
    // GridPlacement declares its fields, so column stands before row here. cell(3, 1, 4, 1, "w")
    // is therefore row 3, column 1, with padx 4 and pady 1. All six fields get a value, including
    // a columnspan of 1 when the caller gives none.
    return {
        .column = column, .row = row, .columnspan = columnspan, .padx = padx, .pady = pady, .sticky = sticky};
}

// An option's controls take their captions and tips from the option table; the tree gives only
// their names and places.
const ConfigBit& row(const char* option) {
    // Looks the key up and hands back a reference to the found entry itself, not a copy. The
    // helpers below copy the label and explanation into strings of their own, so a definition
    // doesn't depend on the entry afterwards.
    const ConfigBit* found = findOption(option);
    // An unknown key is a mistake in the tree, not something a user can cause. These lookups run
    // while widgetDefs is being initialised, where no handler can catch the exception, so a wrong
    // key ends the program at start instead of leaving out a control. The message names the key.
    if (!found) throw std::logic_error(std::string("no option ") + option);
    return *found;
}

// A check box carries its caption itself, so one definition covers the whole option. Setting
// configFlag is what ties the box to the option, and it is also how withEveryOption recognises
// that the option has been placed.
WidgetDef optionBox(const char* option, GridPlacement grid) {
    const ConfigBit& r = row(option);
    return {.type = T::CheckBox,
            .config = ControlConfig{.text = std::string(r.label), .toolTip = std::string(r.explanation)},
            .grid = grid,
            .configFlag = option};
}

// Only the caption half of a list option: it sets neither configFlag nor configChoice. A label
// without its optionList therefore doesn't count as placing the option, and withEveryOption would
// still add a second label and a list for it.
WidgetDef optionLabel(const char* option, GridPlacement grid) {
    const ConfigBit& r = row(option);
    // The colon is added here because the table's label is also used without one, as the caption
    // of a check box.
    return {.type = T::Label,
            .config =
                ControlConfig{.text = std::string(r.label) + ":", .toolTip = std::string(r.explanation)},
            .grid = grid};
}

// Has no text of its own, since optionLabel supplies the caption beside it; both carry the same
// explanation as their tip. A WidgetDef has no field for the entries of a list, so they are not
// part of this tree.
WidgetDef optionList(const char* option, GridPlacement grid) {
    const ConfigBit& r = row(option);
    return {.type = T::DropDown,
            .config = ControlConfig{.toolTip = std::string(r.explanation)},
            .grid = grid,
            .configChoice = option};
}

// Options the tree does not place get rows of their own below the others, so that a new option is
// a row of the option table and nothing here.
WidgetDefMap withEveryOption(WidgetDefMap tab) {
    // Ends up one past the highest row in use. For the options tab the last placed row is 6, so
    // the first added option goes to row 7. With no placed children it stays 0.
    int nextRow = 0;
    // Holds copies of the keys rather than references into the tab, because the tab grows further
    // down and a growing vector may move its elements.
    std::vector<std::string> bound;
    for (const NamedWidgetDef& child : tab) {
        // Both the grid and its row are optional, so each is tested before it is read; a child
        // without them doesn't affect the count. Taking the maximum means the children may come in
        // any order, and a gap such as the empty row 2 is not filled later.
        if (child.def.grid && child.def.grid->row) nextRow = std::max(nextRow, *child.def.grid->row + 1);
        // A child may bind a flag, a choice or nothing. The preset list is a drop-down that binds
        // nothing, so it adds no key here although its row still counts above.
        for (const auto& key : {child.def.configFlag, child.def.configChoice})
            if (key) bound.push_back(*key);
    }
    // Following the flag order gives the added rows a fixed order that doesn't depend on how the
    // tree is arranged. The scan above must be finished first, as it supplies both the free row
    // and the keys to skip.
    for (const ConfigBit* option : configBitsInFlagOrder()) {
        // The helpers take a C string, which this copy provides through c_str(). It lives only for
        // one pass of the loop, which is enough because configFlag and configChoice store strings
        // of their own.
        const std::string key(option->option);
        // Already placed by the tree. Without this skip the option would get two controls bound to
        // the same setting.
        if (std::find(bound.begin(), bound.end(), key) != bound.end()) continue;
        // A plain bit needs one check box; an option of another kind gets a label and a list.
        if (option->kind == ConfigBit::Kind::Bit) {
            // Spans columns 0 and 1, the two that a label and its list take up, so a long caption
            // doesn't widen the label column alone. The row advances after use: a box in row 7
            // leaves 8 for the next option.
            tab.push_back({key + " Box", optionBox(key.c_str(), cell(nextRow++, 0, 4, 1, "w", 2))});
        } else {
            // The row is not advanced yet, because the list that belongs to this label has to land
            // in the same one.
            tab.push_back({key + " Label", optionLabel(key.c_str(), cell(nextRow, 0, 2, 1, "e"))});
            // Now the row moves on. If the label took row 8 and column 0, the list takes row 8 and
            // column 1, and the next option starts in row 9. Advancing in both statements would
            // put the two on different rows.
            tab.push_back({key + " Options", optionList(key.c_str(), cell(nextRow++, 1, 4, 1, "w"))});
        }
    }
    // The tree's own children keep their order at the front and the added ones follow, which
    // matters because the order of a WidgetDefMap is the building order.
    return tab;
}

} // namespace

// clang-format off
const WidgetDefMap widgetDefs = {
    {"Original ROM Frame", {.type = T::Frame,
        .pack = PackPlacement{.side = "top", .padx = 8, .pady = 3},
        .rules = WidgetRules{.pack = PackPlacement{.side = "left"}},
        .subwidgets = {
            {"ROM Label", {.type = T::Label, .config = ControlConfig{.text = "Original ROM:"}}},
            {"ROM Entry", {.type = T::Entry, .config = ControlConfig{.width = 50},
                .configEntry = "Original ROM",
                .fileDialogOptions = imageDialog("Select original Metroid ROM")}},
            {"Browse ROM", {.type = T::Button, .config = ControlConfig{.text = "Browse", .width = 8,
                .command = Command{A::BrowseOpen, "ROM Entry"}}}},
        }}},
    {"Destination Frame", {.type = T::Frame,
        .pack = PackPlacement{.side = "top", .padx = 8, .pady = 3},
        .rules = WidgetRules{.pack = PackPlacement{.side = "left"}},
        .subwidgets = {
            {"Destination Label", {.type = T::Label, .config = ControlConfig{.text = "Save as:"}}},
            {"Destination Entry", {.type = T::Entry, .config = ControlConfig{.width = 50},
                .configEntry = "Destination",
                .fileDialogOptions = imageDialog("Location to save randomized ROM")}},
            {"Browse Destination", {.type = T::Button, .config = ControlConfig{.text = "Browse", .width = 8,
                .command = Command{A::BrowseSave, "Destination Entry"}}}},
            {"Revert Destination", {.type = T::Button, .config = ControlConfig{.text = "Default", .width = 8,
                .command = Command{A::RevertDestination, "Destination Entry"}}}},
        }}},
    {"Seeds and Flags", {.type = T::Frame,
        .pack = PackPlacement{.side = "top", .padx = 8, .pady = 3},
        .rules = WidgetRules{.pack = PackPlacement{.side = "left", .padx = 6}},
        .subwidgets = {
            {"Seed Frame", {.type = T::Frame,
                .rules = WidgetRules{.pack = PackPlacement{.side = "left"}},
                .subwidgets = {
                    {"Seed Label", {.type = T::Label, .config = ControlConfig{.text = "Seed:"}}},
                    {"Seed Entry", {.type = T::Entry, .config = ControlConfig{.width = 12},
                        .configEntry = "Random Seed"}},
                    {"Generate Seed", {.type = T::Button, .config = ControlConfig{.text = "Generate", .width = 9,
                        .command = Command{A::GenerateSeed, "Seed Entry"}}}},
                    {"Copy Seed", {.type = T::Button, .config = ControlConfig{.text = "Copy", .width = 5,
                        .command = Command{A::Copy, "Seed Entry"}}}},
                    {"Paste Seed", {.type = T::Button, .config = ControlConfig{.text = "Paste", .width = 5,
                        .command = Command{A::Paste, "Seed Entry"}}}},
                }}},
            {"Flags Frame", {.type = T::Frame,
                .rules = WidgetRules{.pack = PackPlacement{.side = "left"}},
                .subwidgets = {
                    {"Flags Label", {.type = T::Label, .config = ControlConfig{.text = "Flags:"}}},
                    {"Flags Entry", {.type = T::Entry, .config = ControlConfig{.width = 12},
                        .defaultEntry = "<FLAGS>", .updatesFlags = true}},
                    {"Clear Flags", {.type = T::Button, .config = ControlConfig{.text = "Default", .width = 9,
                        .command = Command{A::ClearFlags, ""}}}},
                    {"Copy Flags", {.type = T::Button, .config = ControlConfig{.text = "Copy", .width = 5,
                        .command = Command{A::Copy, "Flags Entry"}}}},
                    {"Paste Flags", {.type = T::Button, .config = ControlConfig{.text = "Paste", .width = 5,
                        .command = Command{A::Paste, "Flags Entry"}}}},
                }}},
        }}},
    // Shown in red while the flags entry holds a text the program would not write itself.
    {"Flags Warning", {.type = T::Label, .config = ControlConfig{.foreground = "#C8281E"},
        .pack = PackPlacement{.side = "top", .padx = 14, .fill = "both"}}},
    // Whether the seed works with this image and these options, and after a failed run a seed that does.
    {"Seed Status Frame", {.type = T::Frame,
        // Across the whole window, so that the line starts under the seed.
        .pack = PackPlacement{.side = "top", .padx = 14, .fill = "both"},
        .rules = WidgetRules{.pack = PackPlacement{.side = "left"}},
        .subwidgets = {
            {"Seed Status", {.type = T::Label, .config = ControlConfig{.width = 48}}},
            {"Use Suggested Seed", {.type = T::Button, .config = ControlConfig{.text = "Use Seed", .width = 16,
                .command = Command{A::UseSuggestedSeed, "Seed Entry"}}}},
        }}},
    {"Copy and Paste Frame", {.type = T::Frame,
        .pack = PackPlacement{.side = "top"},
        .rules = WidgetRules{.pack = PackPlacement{.side = "left"}},
        .subwidgets = {
            {"Double Copy Button", {.type = T::Button, .config = ControlConfig{.text = "Copy All", .width = 8,
                .command = Command{A::CopyAll, ""}}}},
            {"Double Paste Button", {.type = T::Button, .config = ControlConfig{.text = "Paste All", .width = 8,
                .command = Command{A::PasteAll, ""}}}},
            // The check code of the last game made here, while the seed and flags are still its own.
            {"Check Code Label", {.type = T::Label}},
            {"Copy Check Code", {.type = T::Button, .config = ControlConfig{.text = "Copy Code", .width = 9,
                .command = Command{A::CopyCheckCode, ""}}}},
        }}},
    {"Tabs", {.type = T::Notebook,
        .pack = PackPlacement{.side = "top"},
        .tabs = {
            {"Flags Tab", {.type = T::Frame, .tabName = "Flags",
                .subwidgets = withEveryOption({
                    {"No Powerup Delay Box", optionBox(key::noPowerupDelay, cell(0, 0, 4, 1, "w"))},
                    {"Minimalist Status Bar Box", optionBox(key::minimalistStatusBar, cell(0, 1, 4, 1, "w"))},
                    {"Randomize Palettes Box", optionBox(key::randomizePalettes, cell(0, 2, 4, 1, "w"))},
                    {"Ice Overrides Wave Box", optionBox(key::iceOverridesWave, cell(1, 0, 4, 1, "w"))},
                    {"Game Boy Style Reset Box", optionBox(key::gameBoyStyleReset, cell(1, 1, 4, 0, "w", 2))},
                    // Row 2 stays empty.
                    {"Complexity Label", optionLabel(key::mapComplexity, cell(3, 0, 2, 1, "e"))},
                    {"Complexity Options", optionList(key::mapComplexity, cell(3, 1, 4, 1, "w"))},
                    {"Spoilers Label", optionLabel(key::spoilerMap, cell(3, 2, 2, 1, "e"))},
                    {"Spoilers Options", optionList(key::spoilerMap, cell(3, 3, 4, 1, "w"))},
                    {"Starting Health Label", optionLabel(key::startingHealth, cell(4, 0, 2, 1, "e"))},
                    {"Starting Health Options", optionList(key::startingHealth, cell(4, 1, 4, 1, "w"))},
                    {"Recovery Label", optionLabel(key::recoveryMultiplier, cell(5, 0, 2, 1, "e"))},
                    {"Recovery Options", optionList(key::recoveryMultiplier, cell(5, 1, 4, 1, "w"))},
                    {"Damage Label", optionLabel(key::damageMultiplier, cell(5, 2, 2, 1, "e"))},
                    {"Damage Options", optionList(key::damageMultiplier, cell(5, 3, 4, 1, "w"))},
                    // Sets the ten options above at once; filled from the presets table.
                    {"Preset Label", {.type = T::Label, .config = ControlConfig{.text = "Preset:",
                        .toolTip = "Sets every option above at once; the flags follow."},
                        .grid = cell(6, 0, 2, 1, "e")}},
                    {"Preset Options", {.type = T::DropDown, .grid = cell(6, 1, 4, 1, "w")}},
                })}},
            {"Emulator Tab", {.type = T::Frame,
                // A notebook places its pages itself, so this has no effect.
                .pack = PackPlacement{.side = "top", .padx = 8, .pady = 3},
                .tabName = "Emulator",
                .subwidgets = {
                    {"Emulator Frame", {.type = T::Frame,
                        .pack = PackPlacement{.side = "top", .padx = 8, .pady = 3},
                        .rules = WidgetRules{.pack = PackPlacement{.side = "left"}},
                        .subwidgets = {
                            {"Emulator Label", {.type = T::Label, .config = ControlConfig{.text = "Emulator:"}}},
                            {"Emulator Entry", {.type = T::Entry, .config = ControlConfig{.width = 50},
                                .configEntry = "Emulator",
                                .fileDialogOptions = FileDialogOptions{".", ".exe",
                                    {{"Executable", "*.exe"}, {"All files", "*.*"}}, "Select emulator"}}},
                            {"Browse Emulator", {.type = T::Button, .config = ControlConfig{.text = "Browse", .width = 8,
                                .command = Command{A::BrowseOpen, "Emulator Entry"}}}},
                        }}},
                }}},
            {"About Tab", {.type = T::Frame,
                .rules = WidgetRules{.pack = PackPlacement{.side = "top", .padx = 8, .pady = 4, .fill = "both"}},
                .tabName = "About",
                .subwidgets = {
                    {"About Label", {.type = T::Label, .config = ControlConfig{.text =
                        "Tessaquorbine " + Settings::getVersion() + "\n"
                        "\n"
                        "A map and item randomizer for Metroid on the NES:\n"
                        "every seed builds a new world, and the game stays winnable.\n"
                        "\n"
                        "Made by the Tessaquorbine developers with Qt, nlohmann/json and OpenSSL.\n"
                        "Metroid is a trademark of Nintendo. No game data is shipped with this program."}}},
                }}},
        }}},
    {"Randomize and Play Frame", {.type = T::Frame,
        .pack = PackPlacement{.side = "top", .pady = 5},
        .subwidgets = {
            {"Randomize Button", {.type = T::Button, .config = ControlConfig{.text = "Randomize", .width = 10,
                .command = Command{A::Randomize, ""}}, .pack = PackPlacement{.side = "left"}}},
            {"Randomize and Play Button", {.type = T::Button, .config = ControlConfig{.text = "Randomize and Play",
                .width = 20, .command = Command{A::RandomizeAndPlay, ""}}, .pack = PackPlacement{.side = "left"}}},
            {"Play Button", {.type = T::Button, .config = ControlConfig{.text = "Play", .width = 10,
                .command = Command{A::Play, ""}}, .pack = PackPlacement{.side = "left"}}},
            {"Playthrough Button", {.type = T::Button, .config = ControlConfig{.text = "Playthrough", .width = 12,
                .command = Command{A::Playthrough, ""}}, .pack = PackPlacement{.side = "left"}}},
            {"Map Button", {.type = T::Button, .config = ControlConfig{.text = "Map", .width = 6,
                .command = Command{A::Map, ""}}, .pack = PackPlacement{.side = "left"}}},
        }}},
    {"Race Frame", {.type = T::Frame,
        .pack = PackPlacement{.side = "top", .pady = 5},
        .subwidgets = {
            {"Race Button", {.type = T::Button, .config = ControlConfig{.text = "Race game…", .width = 14,
                .command = Command{A::RaceGame, ""}}, .pack = PackPlacement{.side = "left"}}},
            {"Apply Patch Button", {.type = T::Button, .config = ControlConfig{.text = "Apply race patch…",
                .width = 18, .command = Command{A::ApplyPatch, ""}}, .pack = PackPlacement{.side = "left"}}},
        }}},
    {"Console Frame", {.type = T::Frame, .config = ControlConfig{.background = "black"},
        .pack = PackPlacement{.side = "bottom", .fill = "both"},
        .subwidgets = {
            {"Console", {.type = T::TextView, .config = ControlConfig{.width = 80, .height = 8,
                .foreground = "#C0DFFF", .background = "black", .wordWrap = true, .flat = true,
                .fixedFont = true, .readOnly = true},
                .pack = PackPlacement{.padx = 5, .pady = 5}}},
        }}},
};
// clang-format on

namespace {
// The one rule behind all three merges: a field that is present wins, and an absent one leaves the
// earlier value alone. An overlay can therefore replace a value but never remove it.
template <class V> void take(std::optional<V>& into, const std::optional<V>& from) {
    // Tests whether a value is there, not what it is. A margin of 0, a false or an empty text
    // counts as given and replaces what was set before.
    if (from) into = from;
}
} // namespace

// Either side may be missing: with no overlay the result is the base, and with neither it is a
// config whose fields are all unset. Each field is named one by one below, so a field added to
// ControlConfig needs a line here too, or the overlay's value for it would be lost without any
// error.
ControlConfig mergeConfig(const std::optional<ControlConfig>& base,
                          const std::optional<ControlConfig>& overlay) {
    ControlConfig c = base.value_or(ControlConfig{});
    if (!overlay) return c;
    take(c.text, overlay->text);
    take(c.width, overlay->width);
    take(c.height, overlay->height);
    // Replaced as a whole: the action and its target come from the same side, so an overlay's
    // action is never paired with the base's target.
    take(c.command, overlay->command);
    take(c.foreground, overlay->foreground);
    take(c.background, overlay->background);
    take(c.wordWrap, overlay->wordWrap);
    take(c.flat, overlay->flat);
    take(c.fixedFont, overlay->fixedFont);
    take(c.readOnly, overlay->readOnly);
    take(c.toolTip, overlay->toolTip);
    return c;
}

// With a base of side "left" and padx 6 and an overlay that gives only padx 0, the result has side
// "left" and padx 0, while pady and fill stay unset. Unset fields are passed on as they are, so
// the default is left to whoever places the control.
PackPlacement mergePack(const std::optional<PackPlacement>& base,
                        const std::optional<PackPlacement>& overlay) {
    PackPlacement p = base.value_or(PackPlacement{});
    if (!overlay) return p;
    take(p.side, overlay->side);
    take(p.padx, overlay->padx);
    take(p.pady, overlay->pady);
    take(p.fill, overlay->fill);
    return p;
}

// Works like the other two, but a placement made by cell() gives every field, so as an overlay it
// replaces the base completely. Only a placement written out with some fields missing lets the
// base show through.
GridPlacement mergeGrid(const std::optional<GridPlacement>& base,
                        const std::optional<GridPlacement>& overlay) {
    GridPlacement g = base.value_or(GridPlacement{});
    if (!overlay) return g;
    take(g.column, overlay->column);
    take(g.row, overlay->row);
    // A span of 1 from cell() is a given value as well, so it turns a base span of 2 back into 1.
    take(g.columnspan, overlay->columnspan);
    take(g.padx, overlay->padx);
    take(g.pady, overlay->pady);
    take(g.sticky, overlay->sticky);
    return g;
}

} // namespace tessa
