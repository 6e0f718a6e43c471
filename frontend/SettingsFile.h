#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "settings/Settings.h"

namespace tessa {

class MainWindow;

// The window's settings file, read once at start and written once at exit. A file the window
// cannot use is set aside under a backup name, as the settings are written in its place at exit.
// What loading has to say reaches the terminal at once and the console once the window exists.
class SettingsFile {
  public:
    explicit SettingsFile(std::filesystem::path file) : file_(std::move(file)) {}

    void load(Settings& settings, const std::filesystem::path& workDir = ".");
    void showIn(MainWindow& window) const;
    // Leaves alone what loading found must not be replaced (a folder, a file that could not be
    // set aside). Throws std::runtime_error when the file cannot be written.
    void save(const Settings& settings) const;

  private:
    struct Message {
        bool warning;
        std::string text;
    };
    std::filesystem::path file_;
    std::vector<Message> messages_;
    bool writable_ = false;
};

} // namespace tessa
