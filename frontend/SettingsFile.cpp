#include "frontend/SettingsFile.h"

#include <iostream>

#include "base/Files.h"
#include "frontend/MainWindow.h"

namespace tessa {

void SettingsFile::load(Settings& settings, const std::filesystem::path& workDir) {
    const auto keep = [this](bool warning) {
        return [this, warning](const std::string& text) {
            // No console yet: this reaches the real standard output.
            std::cout << text << "\n";
            messages_.push_back({warning, text});
        };
    };
    messages_.clear();
    writable_ = false; // until loading has looked at what stands there
    writable_ =
        settings.loadConfig(file_, Settings::UnusableFile::SetAside, keep(false), keep(true), workDir);
}

void SettingsFile::showIn(MainWindow& window) const {
    for (const Message& message : messages_) {
        if (message.warning)
            window.printWarning(message.text);
        else
            window.print(message.text);
    }
}

void SettingsFile::save(const Settings& settings) const {
    if (!writable_) return;
    // The user's protection wins over our save: said, not overridden by the rename.
    if (auto refusal = replaceRefusal(file_); refusal && *refusal == FileFault::WriteProtected) {
        std::cerr << "Warning: " << file_.string() << " is write-protected, so the settings were not saved\n";
        return;
    }
    settings.saveConfig(file_);
}

} // namespace tessa
