// Command-line front end: one generation run with the program's settings, for scripts and races.
#include <CLI/CLI.hpp>
#include <iostream>

#include "engine/Game.h"

int main(int argc, char** argv) {
    CLI::App app{"Tessaquorbine " + tessa::Settings::getVersion() +
                 ": builds a randomized Metroid image from a seed and a flag string."};
    std::string configFile = "Config.json";
    std::optional<std::string> rom, seed, flags, out;
    app.add_option("--config", configFile, "settings file to start from (default: Config.json)");
    app.add_option("--rom", rom, "the original game image");
    app.add_option("--seed", seed, "seed text, used exactly as given");
    app.add_option("--flags", flags, "flag string of the ten options");
    app.add_option("--out", out, "destination path; may hold <SEED> and <FLAGS>");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }

    auto print = [](const std::string& message) { std::cout << message << '\n' << std::flush; };
    auto warn = [](const std::string& message) { std::cerr << message << '\n' << std::flush; };
    try {
        tessa::Settings settings;
        settings.loadConfig(configFile, print);
        if (rom) settings.setConfig("Original ROM", *rom);
        if (seed) settings.setConfig("Random Seed", *seed);
        if (flags) settings.setFlagString(*flags);
        if (out) settings.setConfig("Destination", *out);
        tessa::randomize(settings, print, warn);
    } catch (const tessa::GenerationError& e) {
        std::cerr << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }
    return 0;
}
