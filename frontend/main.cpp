#include <QApplication>
#include <QMessageBox>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string_view>

#include "base/DataFiles.h"
#include "frontend/Console.h"
#include "frontend/MainWindow.h"
#include "frontend/SettingsFile.h"
#include "settings/Settings.h"

namespace {

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Qt ends with its own terse error when there is nothing to show a window on; say what to do.
bool displayAvailable(int argc, char** argv) {
    if (isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) return true;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).starts_with("-platform")) return true;
    return false;
}

void explainMissingDisplay(const char* program) {
    std::cerr
        << "There is no display to open the Tessaquorbine window on: neither DISPLAY nor WAYLAND_DISPLAY "
           "is set.\n"
           "  Run the window on a virtual X server:  xvfb-run -a "
        << program
        << "\n"
           "  Run it with no output at all:          QT_QPA_PLATFORM=offscreen "
        << program
        << "\n"
           "  Randomize without a window:            tessaquorbine-cli --rom metroid.nes --seed 7 --out "
           "game.nes\n"
           "                                         (tessaquorbine-cli --help lists its options)\n";
}

void printUsage(const char* program) {
    std::cout
        << "Usage: " << program
        << " [--user-folder]\n"
           "Opens the Tessaquorbine window. Settings (Config.json), games, Map.svg and Log.txt are kept\n"
           "in the working folder.\n\n"
           "  --user-folder  keep them in the per-user folder instead, $XDG_DATA_HOME/Tessaquorbine\n"
           "                 (by default ~/.local/share/Tessaquorbine), made on first start; the\n"
           "                 desktop menu entry starts the window this way.\n"
           "  -h, --help     show this text.\n";
}

} // namespace

int main(int argc, char** argv) {
    bool userFolder = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            printUsage(argv[0]);
            return 0;
        }
        if (arg == "--user-folder") userFolder = true;
    }
    if (!displayAvailable(argc, argv)) {
        explainMissingDisplay(argv[0]);
        return 1;
    }

    QApplication app(argc, argv);

    // Started from the desktop menu the working folder is the home folder; everything the window
    // writes goes to one folder of its own there instead.
    if (userFolder) {
        try {
            tessa::enterPerUserFolder();
        } catch (const std::exception& error) {
            std::cerr << error.what() << std::endl;
            QMessageBox::critical(nullptr, "Tessaquorbine", QString::fromStdString(error.what()));
            return 1;
        }
    }

    // From here on everything printed goes to the console; until the window exists, that means
    // the real standard output.
    tessa::ConsoleRedirect redirect;

    tessa::Settings settings;
    tessa::SettingsFile configFile("Config.json");
    const bool firstStart = !std::filesystem::exists("Config.json");
    try {
        configFile.load(settings);
    } catch (const std::exception& error) {
        std::cerr << "Could not read Config.json: " << error.what() << std::endl;
        settings.revertConfigToDefault();
    }

    int status = 0;
    {
        tessa::MainWindow window(settings, &redirect);
        if (userFolder)
            // One message, so the console shows it as one line.
            window.print("Settings, games and maps are kept in " + std::filesystem::current_path().string());
        configFile.showIn(window);
        // The fresh seed of a first start is unchecked and fails about one time in three: with an
        // image at hand, offer one that works instead.
        if (firstStart && !settings.getConfigText(tessa::key::originalRom).empty())
            window.generateSeed("Seed Entry");
        window.show();
        status = app.exec();
    }

    try {
        configFile.save(settings);
    } catch (const std::exception& error) {
        std::cerr << "Could not save Config.json: " << error.what() << std::endl;
        if (status == 0) status = 1;
    }
    return status;
}
