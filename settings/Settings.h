#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Errors.h"
#include "base/MessageSink.h"
#include "base/Version.h"
#include "settings/FlagString.h"
#include "settings/JsonText.h"
#include "settings/Keys.h"
#include "settings/Options.h"
#include "settings/Seed.h"

namespace tessa {

// The program's settings: one ordered store of human-readable keys to JSON values, owned by the
// program and handed by reference to the window and to each run. A run only reads it.
class Settings {
  public:
    using Json = nlohmann::ordered_json;

    static constexpr std::string_view version = programVersion;
    static std::string getVersion() { return std::string(version); }

    Settings(); // the defaults table as it stands (seed 0, no image), without probing

    // What loading does with a settings file it cannot use (unreadable, not JSON, nested deeper
    // than `maxNesting`, not an object).
    enum class UnusableFile {
        Leave,    // say why and use the defaults; the file stays as it is (the command-line tool)
        SetAside, // also move it to the first free backup name, "<name>.bak", "<name>.1.bak", ...
                  // since the window writes its settings there at exit
    };
    // Deeper files are refused: the settings need two levels, and deeper values would only
    // cost stack in every piece of code that walks them.
    static constexpr int maxNesting = 64;

    // Start-up: reads the settings file, or resets to the defaults (probing for the image in
    // `workDir` and drawing a fresh seed) when there is no file or no usable one. Plain notes go to
    // `print`, what the user should look at to `warn`. Values of the known keys that the file
    // cannot mean are replaced by their defaults with a warning (see settleValues). Returns false
    // when a file or folder stands at `file` that saving must not replace: a folder, or an unusable
    // file that could not be set aside.
    bool loadConfig(const std::filesystem::path& file, UnusableFile unusable, const MessageSink& print,
                    const MessageSink& warn, const std::filesystem::path& workDir = ".");
    // Writes the store, one line, byte for byte as the program always has; replaces the file
    // without ever leaving it half-written. Throws std::runtime_error when it cannot.
    void saveConfig(const std::filesystem::path& file) const;
    std::string serialize() const;
    // The settings file last loaded (or looked for), which a run must never write over.
    const std::optional<std::filesystem::path>& settingsFile() const { return settingsFile_; }

    const Json& store() const { return config_; }
    Json getConfig(const std::string& key) const;            // null when absent
    void setConfig(const std::string& key, Json value);      // a new key goes last
    std::string getConfigText(const std::string& key) const; // text as is, numbers in decimal
    bool isConfigSet(const std::string& key) const;          // "counts as set"
    static Json getDefaultConfig(const std::string& key);
    static std::vector<std::string> getConfigChoiceList(const std::string& option);
    int getConfigNum(const std::string& option) const;           // throws GenerationError
    double getConfigMultiplier(const std::string& option) const; // throws GenerationError

    void revertConfigToDefault(const std::filesystem::path& workDir = ".");

    std::uint64_t getFlagValue() const;
    std::string getFlagString() const;
    void setFlagString(std::string_view text);
    // setFlagString, and the warning to show when the text, once stripped, is not the flag string
    // this program writes for what it was read as: the reading stays, but the user should know.
    std::optional<std::string> setFlagStringChecked(std::string_view text);
    void resetFlags();

    std::string parseFilenameTags(std::string text) const;
    std::string getFullDestination() const;

    // What a run should tell the user about its settings: a multiplier typed by hand is applied as
    // typed, but the flag string cannot carry it.
    std::vector<std::string> flagStringWarnings() const;

  private:
    // Makes every known key hold a value of its kind, as the run and the flag string read them:
    // a number whose text is a choice becomes that choice, "true"/"false" in a check-box option
    // become the booleans, and any other value outside the choices (apart from a multiplier typed
    // as text) or of the wrong type becomes the default, with a warning naming `source`.
    void settleValues(const std::string& source, const MessageSink& warn);
    // The stored value without a copy (copying a nested value recurses); null when absent.
    const Json& lookup(const std::string& key) const;

    Json config_;
    std::optional<std::filesystem::path> settingsFile_;
};

} // namespace tessa
