#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessa {

// The window is described, not coded: an ordered tree of named element definitions that
// `MainWindow::parseWidgetDefs` turns into controls. Every field is optional, as each element uses
// only the keys it needs.

enum class WidgetType { Frame, Label, Entry, Button, Notebook, CheckBox, DropDown, TextView };

// What a button does; `target` names the element it works on, where it needs one.
enum class Action {
    BrowseOpen,
    BrowseSave,
    RevertDestination,
    GenerateSeed,
    UseSuggestedSeed,
    Copy,
    Paste,
    ClearFlags,
    CopyAll,
    PasteAll,
    CopyCheckCode,
    Randomize,
    RandomizeAndPlay,
    Play,
    Playthrough,
    Map,
    RaceGame,
    ApplyPatch,
};

struct Command {
    Action action{};
    std::string target{};
};

// "Config": the control's own options. Widths count characters, heights lines.
struct ControlConfig {
    std::optional<std::string> text{};
    std::optional<int> width{};
    std::optional<int> height{};
    std::optional<Command> command{};
    std::optional<std::string> foreground{};
    std::optional<std::string> background{};
    std::optional<bool> wordWrap{};
    std::optional<bool> flat{};
    std::optional<bool> fixedFont{};
    std::optional<bool> readOnly{};
    std::optional<std::string> toolTip{};
};

// "Pack": stacked placement. Margins apply on both sides.
struct PackPlacement {
    std::optional<std::string> side{}; // "top", "left", "bottom"
    std::optional<int> padx{};
    std::optional<int> pady{};
    std::optional<std::string> fill{}; // "both"
};

// "Grid": cell placement.
struct GridPlacement {
    std::optional<int> column{};
    std::optional<int> row{};
    std::optional<int> columnspan{};
    std::optional<int> padx{};
    std::optional<int> pady{};
    std::optional<std::string> sticky{}; // "w", "e"
};

// "Rules": a partial definition handed to every direct child before its own keys.
struct WidgetRules {
    std::optional<ControlConfig> config{};
    std::optional<PackPlacement> pack{};
    std::optional<GridPlacement> grid{};
};

struct FileDialogOptions {
    std::string initialdir{};
    std::string defaultextension{};
    std::vector<std::pair<std::string, std::string>> filetypes{}; // label, pattern
    std::string title{};
};

struct NamedWidgetDef;
using WidgetDefMap = std::vector<NamedWidgetDef>; // in building order

struct WidgetDef {
    WidgetType type{};
    std::optional<ControlConfig> config{};
    std::optional<PackPlacement> pack{};
    std::optional<GridPlacement> grid{};
    std::optional<WidgetRules> rules{};
    std::optional<std::string> tabName{};
    std::optional<std::string> configEntry{};
    std::optional<std::string> configFlag{};
    std::optional<std::string> configChoice{};
    std::optional<FileDialogOptions> fileDialogOptions{};
    // Initial text of an entry; "<SEED>" and "<FLAGS>" are filled in from the settings as loaded.
    std::optional<std::string> defaultEntry{};
    std::optional<bool> updatesFlags{};
    WidgetDefMap subwidgets{};
    WidgetDefMap tabs{};
};

struct NamedWidgetDef {
    std::string name{};
    WidgetDef def{};
};

extern const WidgetDefMap widgetDefs;

// Rules and own keys combined: every value the overlay gives replaces the base's.
ControlConfig mergeConfig(const std::optional<ControlConfig>& base,
                          const std::optional<ControlConfig>& overlay);
PackPlacement mergePack(const std::optional<PackPlacement>& base,
                        const std::optional<PackPlacement>& overlay);
GridPlacement mergeGrid(const std::optional<GridPlacement>& base,
                        const std::optional<GridPlacement>& overlay);

} // namespace tessa
