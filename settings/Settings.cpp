// Placeholder until the settings store lands.
#include "settings/Settings.h"
namespace tessa {
Settings::Settings() {}
void Settings::loadConfig(const std::filesystem::path&, const MessageSink&, const std::filesystem::path&) {}
void Settings::saveConfig(const std::filesystem::path&) const {}
std::string Settings::serialize() const { return {}; }
Settings::Json Settings::getConfig(const std::string& key) const { return config_.contains(key) ? config_[key] : Json(); }
void Settings::setConfig(const std::string& key, Json value) { config_[key] = std::move(value); }
std::string Settings::getConfigText(const std::string&) const { return {}; }
bool Settings::isConfigSet(const std::string&) const { return false; }
Settings::Json Settings::getDefaultConfig(const std::string&) { return {}; }
std::vector<std::string> Settings::getConfigChoiceList(const std::string&) { return {}; }
int Settings::getConfigNum(const std::string&) const { return 2; }
double Settings::getConfigMultiplier(const std::string&) const { return 1; }
std::uint32_t Settings::generateSeed() { return 0; }
void Settings::revertConfigToDefault(const std::filesystem::path&) {}
std::string Settings::encodeFlagString(std::uint64_t) { return "-"; }
std::uint64_t Settings::decodeFlagString(std::string_view) { return 0; }
std::uint64_t Settings::getFlagValue() const { return 0; }
std::string Settings::getFlagString() const { return "-"; }
void Settings::setFlagString(std::string_view) {}
void Settings::resetFlags() {}
std::string Settings::parseFilenameTags(std::string text) const { return text; }
std::string Settings::getFullDestination() const { return {}; }
} // namespace tessa
