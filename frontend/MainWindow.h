#pragma once
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/MapWindow.h"
#include "frontend/Widget.h"
#include "frontend/WidgetDefs.h"
#include "settings/Settings.h"

class QCloseEvent;
class QTemporaryDir;

namespace tessa {

class ConsoleRedirect;
class PresetChooser;
class SeedStatus;

// The program's one window, built from `widgetDefs` and bound to the settings it is handed.
// Everything here runs on the window's thread, and no action lets an exception reach Qt.
class MainWindow : public QWidget {
    Q_OBJECT

  public:
    // The engine entry; the real one unless a test hands in its own.
    using Randomizer = std::function<std::string(const Settings&, const MessageSink&, const MessageSink&)>;

    // `redirect`, when given, sends everything printed to std::cout into the console.
    MainWindow(Settings& settings, ConsoleRedirect* redirect = nullptr, Randomizer randomizer = {});
    ~MainWindow() override;

    // What the program says at start, before the user does anything.
    void print(const std::string& text); // one message: the text, then a line break
    void printWarning(const std::string& text);
    // Puts a seed that works under the current settings into the named entry.
    void generateSeed(const std::string& entryName);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // Tests reach the window's parts through this, and nothing else does.
    friend class MainWindowSeam;

    enum class Dialog { Open, Save };

    // The definition tree, built into controls.
    void parseWidgetDefs(const WidgetDefMap& defs, Widget* parent, const std::optional<WidgetRules>& rules);
    Widget& buildWidget(const std::string& name, const WidgetDef& def, Widget* parent,
                        const std::optional<WidgetRules>& rules, bool isPage);
    QWidget* createControl(const WidgetDef& def, QWidget* parentControl);
    void applyRules(Widget& widget, const std::optional<WidgetRules>& rules, bool place);
    void bindCommand(QWidget* control, const Command& command);
    void placeWidget(const Widget& widget, const std::optional<WidgetRules>& rules);
    Widget* getWidget(const std::string& name) const;
    Widget& requireWidget(const std::string& name) const;

    // Settings binding: the controls and the settings follow each other.
    void updateConfigFromWidgets();
    void setWidgetsFromFlags();
    void setFlagsFromWidgets();
    void resetFlagWidgets();
    void updateWindow();
    void showFlagsWarning(const std::optional<std::string>& warning, const std::string& typed);
    // A preset's flag string, taken as a paste into the flags entry would be.
    void choosePreset(const std::string& flags);
    // The warning beside the flags entry, while one is shown.
    std::optional<std::string> shownFlagsWarning() const;

    // Actions, run by the buttons.
    void runCommand(const Command& command);
    void browseFile(Dialog dialog, const std::string& entryName);
    bool engageRandomizer(); // true when the run succeeded
    void prepEmulator();
    void tryEmulator();
    void runEmulator();
    void randomizeAndPlay();
    // The way through the world the current settings give, in the console; writes nothing.
    void showPlaythrough();
    // A race game from a secret seed under the current flags, its spoiler into `spoilerFolder`;
    // the buttons ask for the folder, or the patch and the game's name, then call these.
    void makeRaceGame(const std::string& spoilerFolder);
    void applyRacePatch(const std::string& patch, const std::string& game);
    void suggestWorkingSeed();
    // The live map beside the game, made on first use.
    MapWindow& mapWindow();
    void showMap();
    void copySeedAndFlags();
    void pasteSeedAndFlags();
    // The check code beside the seed: of the last game made here, while seed and flags are its own.
    std::optional<std::string> shownCheckCode() const;
    void refreshCheckCode();

    // Console.
    void consolePrint(const std::string& text);
    void setConsoleColor(std::optional<std::string> name);
    void printError(const std::string& text);
    void reportUnexpected(const char* where, const std::exception* error);

    Settings& settings_;
    ConsoleRedirect* redirect_;
    Randomizer randomizer_;
    std::vector<std::unique_ptr<Widget>> masterList_;
    std::unordered_map<std::string, Widget*> byName_;
    bool updateFlags_ = false;
    std::optional<std::string> consoleColor_;
    int consoleLineCount_ = 0;
    QTimer syncTimer_;
    std::unique_ptr<SeedStatus> seedStatus_;
    std::unique_ptr<PresetChooser> presets_;
    // The live map, and the world of the last game made here, for the map of that game.
    std::unique_ptr<MapWindow> mapWindow_;
    std::optional<WorldMap> lastWorld_;
    std::string lastWorldDestination_;
    std::unique_ptr<QTemporaryDir> feedFolder_; // where Play's fceux writes the map's feed
    // The game the last successful Randomize made: what Play starts; none before one or after a failure.
    std::optional<std::string> lastGame_;
    struct CheckCode {
        std::string code, seed, flags;
    };
    std::optional<CheckCode> checkCode_;
    // The flags entry's text the warning is about, and the flag string it was read as.
    std::string flagsWarned_, flagsReadAs_;
    bool spoilerConfirmed_ = false;
    // Asked before the Playthrough button prints the route; true to go on. A test hands in its own.
    std::function<bool()> confirmSpoiler_;
    // Searched for a known emulator after the PATH: Debian puts fceux in /usr/games, which root's
    // PATH lacks.
    QStringList emulatorFolders_{"/usr/games", "/usr/local/games"};
};

} // namespace tessa
