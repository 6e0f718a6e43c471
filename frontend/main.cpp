#include <QApplication>
#include <exception>
#include <iostream>

#include "frontend/Console.h"
#include "frontend/MainWindow.h"
#include "frontend/SettingsFile.h"
#include "settings/Settings.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    // From here on everything printed goes to the console; until the window exists, that means
    // the real standard output.
    tessa::ConsoleRedirect redirect;

    tessa::Settings settings;
    tessa::SettingsFile configFile("Config.json");
    try {
        configFile.load(settings);
    } catch (const std::exception& error) {
        std::cerr << "Could not read Config.json: " << error.what() << std::endl;
        settings.revertConfigToDefault();
    }

    int status = 0;
    {
        tessa::MainWindow window(settings, &redirect);
        configFile.showIn(window);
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
