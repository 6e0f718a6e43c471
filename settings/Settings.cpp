/*
 * Keeps the settings as one JSON object, loads and saves it, and answers questions about its
 * values. loadConfig takes the file through readJson, adds defaults for missing keys and has
 * settleValues repair unfit values; a file that cannot be used leads to the defaults instead, with
 * a message. The const getters do not insert keys, so reading leaves what will be saved unchanged.
 * setConfig checks nothing, so getConfigNum and getConfigMultiplier check for themselves and throw
 * GenerationError on a value they cannot use.
 */
#include "settings/Settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <variant>

#include "base/Files.h"
#include "base/Text.h"
#include "settings/JsonText.h"
#include "settings/Seed.h"

namespace tessa {

namespace fs = std::filesystem;
using Json = Settings::Json;

namespace {

using Kind = ConfigBit::Kind;

// Built on first use so that no other static initialiser can see it half-made.
const Json& defaultConfig() {
    static const Json table = [] {
        Json defaults = {
            {key::originalRom, ""},
            {key::randomSeed, 0},
            {key::destination, "Tessaquorbine_<SEED>_<FLAGS>.nes"},
            {key::version, Settings::version},
        };
        // The options, in their table's order, between the version and the emulator.
        for (const ConfigBit& row : configBits) {
            const std::string option(row.option);
            if (row.kind == Kind::Bit)
                defaults[option] = row.defaultOn;
            else
                defaults[option] = std::string(row.defaultChoice);
        }
        // ordered_json keeps insertion order, so assigning the emulator last puts it last in a
        // fresh file.
        defaults[key::emulator] = "";
        return defaults;
    }();
    return table;
}

// Image names looked for in the working folder on a reset, in order of preference.
constexpr std::array<std::string_view, 2> romNames{"Metroid (U) [!].nes", "metroid.nes"};

constexpr std::string_view noConfigMessage = "No configuration file detected, default options enabled";

// Any non-empty text counts as set, even "false"; settleValues therefore has to turn the texts
// "true" and "false" into booleans on loading.
bool countsAsSet(const Json& value) {
    switch (value.type()) {
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return value.get<double>() != 0.0;
    case Json::value_t::string: // empty() of a JSON text is always false, so ask the text
        return !value.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object:
        return !value.empty();
    case Json::value_t::binary:
        return !value.get_binary().empty();
    default: // null, discarded
        return false;
    }
}

std::optional<fs::path> isFile(const fs::path& path) {
    std::error_code error;
    if (fs::is_regular_file(path, error)) return path;
    return std::nullopt;
}

// A value as the user would write it in the file, cut short when long.
std::string shortJsonText(const Json& value) {
    constexpr std::size_t limit = 60;
    std::string text = toJsonText(value);
    // 57 characters plus the dots make 60. The text is ASCII, so the cut cannot split a UTF-8
    // sequence.
    if (text.size() > limit) text = text.substr(0, limit - 3) + "...";
    return text;
}

// What stands at the top of a settings file that is not an object, in words.
std::string describeValue(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return std::string("the value ") + (value.get<bool>() ? "true" : "false");
    case Json::value_t::string:
        return "the text " + shortJsonText(value);
    case Json::value_t::array:
        return value.empty() ? "an empty list" : "a list";
    default:
        return "the number " + shortJsonText(value);
    }
}

// Thrown out of the parser's callback; it is not a Json::exception, so the too-deep case gets its
// own message.
struct TooDeep {};

// An empty file holds nothing to keep, so it is not set aside.
constexpr std::string_view emptyFile = "is empty";

// The settings file's JSON value, or why there is none, in words that follow the file's name.
// Parsing is stopped at the first list or object nested past `Settings::maxNesting`, before any
// of it is built. Text is read as UTF-8, which is what JSON files are.
std::variant<Json, std::string> readJson(const fs::path& path) {
    const auto failure = [](const std::error_code& code) {
        return "could not be read (" + code.message() + ")";
    };
    std::optional<Bytes> bytes;
    // Trouble shows in two ways, a system_error or an empty result, and both become the same kind
    // of text.
    try {
        bytes = loadBin(path);
    } catch (const std::system_error& error) {
        return failure(error.code());
    }
    if (!bytes) return failure(std::make_error_code(std::errc::no_such_file_or_directory));
    if (bytes->empty()) return std::string(emptyFile);
    // A byte-order mark, or every other byte 0 in a file of JSON's ASCII punctuation, is how some
    // editors save text: the parser would only say that the first byte is wrong.
    const Bytes& b = *bytes;
    // A "{" saved as UTF-16 starts with 7B 00 or 00 7B, which the last two tests catch when there
    // is no byte-order mark.
    const bool utf16 = b.size() >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF) ||
                                         (b[0] == 0 && b[1] != 0) || (b[0] != 0 && b[1] == 0));
    if (utf16) return std::string("is UTF-16 text; JSON settings must be UTF-8: save it again as UTF-8");
    const std::string text(b.begin(), b.end());
    const Json::parser_callback_t limitNesting = [](int depth, Json::parse_event_t event, Json&) {
        // `depth` counts the lists and objects around this one.
        const bool opens =
            event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        // The outermost list or object has depth 0, so exactly maxNesting levels pass and the next
        // one throws.
        if (opens && depth >= Settings::maxNesting) throw TooDeep{};
        return true;
    };
    try {
        return Json::parse(text, limitNesting);
    } catch (const TooDeep&) {
        return "nests lists or objects more than " + std::to_string(Settings::maxNesting) +
               " levels deep, which no settings file does";
    } catch (const Json::exception& error) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." without the tag.
        std::string_view reason = error.what();
        if (reason.starts_with("[json.exception."))
            reason.remove_prefix(std::min(reason.find("] ") + 2, reason.size()));
        return "is not valid JSON: " + std::string(reason);
    }
}

bool isChoice(const ConfigBit& row, std::string_view text) {
    return std::find(row.choices.begin(), row.choices.end(), text) != row.choices.end();
}

} // namespace

// Starts with the plain defaults, seed 0 and no ROM; the search for a ROM and the fresh seed come
// with revertConfigToDefault.
Settings::Settings() : config_(defaultConfig()) {}

// Returns true when the settings may later be saved to this path, and false when what stands there
// has to stay: a folder, an unusable file under UnusableFile::Leave, or one that could not be
// moved to a backup. The object holds a full set of settings either way.
bool Settings::loadConfig(const fs::path& file, UnusableFile unusable, const MessageSink& print,
                          const MessageSink& warn, const fs::path& workDir) {
    const auto say = [](const MessageSink& sink, const std::string& message) {
        if (sink) sink(message);
    };
    const std::string name = file.string();
    settingsFile_ = file;
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    // Tested before the error code, since the library may report a missing file through that as
    // well.
    if (status.type() == fs::file_type::not_found) {
        say(print, std::string(noConfigMessage));
        revertConfigToDefault(workDir);
        return true;
    }
    if (fs::is_directory(status)) {
        say(warn, name + " is a folder, not a settings file; started from the default options" +
                      (unusable == UnusableFile::SetAside
                           ? ", which cannot be saved over that folder: rename or remove it to keep them"
                           : ""));
        revertConfigToDefault(workDir);
        return false;
    }

    std::string fault;
    bool worthKeeping = true;
    if (error) {
        fault = name + " could not be read (" + error.message() + ")";
    } else if (!fs::is_regular_file(status)) {
        fault = name + " is not a regular file";
    } else {
        std::variant<Json, std::string> read = readJson(file);
        if (auto* why = std::get_if<std::string>(&read)) {
            fault = name + " " + *why;
            // An empty file is recognised by its message, so readJson must return this same
            // constant.
            worthKeeping = *why != emptyFile;
        } else if (Json& value = std::get<Json>(read); !value.is_object()) {
            fault = name + " holds " + describeValue(value) +
                    " where the settings should be, as one object ({\"Key\": value, ...})";
        } else if (value.empty()) {
            // An object without members is treated like a missing file, with a fresh seed and a
            // ROM search, not like a fault.
            say(print, name + " holds no settings; default options enabled");
            revertConfigToDefault(workDir);
            return true;
        } else {
            // The file's own object is kept whole, so unknown keys and the order of the keys
            // survive the next save.
            config_ = std::move(value);
            for (const auto& [key, fallback] : defaultConfig().items()) {
                // Added keys go to the end. A missing seed becomes the fixed default 0 here, not a
                // fresh one.
                if (!config_.contains(key)) config_[key] = fallback;
            }
            // Needs the keys filled in above: settleValues reaches values with operator[], which
            // would add a missing key.
            settleValues(name, warn);
            return true;
        }
    }

    // From here on the file is unusable, and the branches below only decide what becomes of it.
    revertConfigToDefault(workDir);
    if (!worthKeeping) {
        say(warn, fault + "; started from the default options");
        return true;
    }
    if (unusable == UnusableFile::Leave) {
        say(warn, fault + ". Using the default options and leaving " + name +
                      " as it is; fix it to use your settings");
        return false;
    }
    // The defaults are written here at exit: keep the user's file under another name first.
    std::variant<fs::path, std::string> kept = moveToBackup(file);
    // The result is either the new path or the reason for the failure; only with the file out of
    // the way may the defaults take its name.
    if (const auto* backup = std::get_if<fs::path>(&kept)) {
        say(warn, fault + ". Kept it as " + backup->string() + " and started from the default options");
        return true;
    }
    say(warn, fault + ". It could not be kept under another name (" + std::get<std::string>(kept) +
                  "), so the settings will not be saved over it; started from the default options");
    return false;
}

void Settings::settleValues(const std::string& source, const MessageSink& warn) {
    const auto replace = [&](const std::string& key, const std::string& why) {
        const Json fallback = getDefaultConfig(key);
        if (warn) {
            // Reads the old value for the message, so the warning has to come before the
            // assignment.
            warn(source + ": \"" + key + "\" is " + shortJsonText(config_[key]) + ", " + why +
                 "; using the default " + toJsonText(fallback));
        }
        config_[key] = fallback;
    };
    for (const ConfigBit* bit : configBitsInFlagOrder()) {
        const ConfigBit& row = *bit;
        const std::string option(row.option);
        // A reference into config_. ordered_json keeps its members in a vector, so adding a key
        // while this is in use could leave it dangling; the assignments below only overwrite keys
        // that exist.
        const Json& value = config_[option];
        if (row.kind == Kind::Bit) {
            if (value.is_boolean()) continue;
            if (value == "true" || value == "false") {
                config_[option] = value == "true";
                continue;
            }
            replace(option, "which is neither true nor false");
            continue;
        }
        if (value.is_string() && isChoice(row, value.get_ref<const std::string&>())) continue;
        // A number typed without quotes is accepted when its text is a choice: 30 for Starting
        // Health becomes "30", while 30.0 is written "30.0" and gets replaced.
        if (value.is_number() && isChoice(row, toJsonText(value))) {
            config_[option] = toJsonText(value);
            continue;
        }
        // Typed by hand into the window and applied as typed; the run warns that the flag
        // string cannot carry it.
        if (value.is_string() && row.isMultiplier()) continue;
        std::string choices;
        for (const std::string_view choice : row.choices)
            choices += (choices.empty() ? "" : ", ") + std::string(choice);
        replace(option, "which is not one of its choices (" + choices + ")");
    }
    for (const char* key : {"Original ROM", "Destination", "Emulator"}) {
        if (!config_[key].is_string()) replace(key, "which is not a text");
    }
    const Json& seed = config_["Random Seed"];
    if (!seed.is_string() && !seed.is_number())
        replace("Random Seed", "which is neither a text nor a number");
}

// A system_error comes out as a runtime_error that names the file; other exceptions pass
// unchanged.
void Settings::saveConfig(const fs::path& file) const {
    try {
        writeFileAtomically(file, serialize());
    } catch (const std::system_error& e) {
        throw std::runtime_error("Could not save the settings to " + file.string() + ": " +
                                 e.code().message());
    }
}

std::string Settings::serialize() const {
    return toJsonText(config_);
}

Json Settings::getConfig(const std::string& key) const {
    const auto found = config_.find(key);
    return found == config_.end() ? Json() : *found;
}

void Settings::setConfig(const std::string& key, Json value) {
    config_[key] = std::move(value);
}

// Hands out a reference to avoid a copy, to be used before the settings next change. A missing key
// gives one shared null, so callers need no separate test for it.
const Json& Settings::lookup(const std::string& key) const {
    static const Json absent;
    const auto found = config_.find(key);
    return found == config_.end() ? absent : *found;
}

std::string Settings::getConfigText(const std::string& key) const {
    const Json& value = lookup(key);
    // A text comes back without quotes, anything else as JSON: true gives "true" and a missing key
    // "null".
    if (value.is_string()) return value.get<std::string>();
    return toJsonText(value);
}

bool Settings::isConfigSet(const std::string& key) const {
    return countsAsSet(lookup(key));
}

Json Settings::getDefaultConfig(const std::string& key) {
    const auto found = defaultConfig().find(key);
    return found == defaultConfig().end() ? Json() : *found;
}

std::vector<std::string> Settings::getConfigChoiceList(const std::string& option) {
    const ConfigBit* row = findOption(option);
    // An unknown key and an on/off option both give an empty list.
    if (!row) return {};
    return {row->choices.begin(), row->choices.end()};
}

// Gives the index among the table's choices, so "Normal" is 2 for Map Complexity, the same number
// the flag value stores. An on/off option has no choices and so always throws.
int Settings::getConfigNum(const std::string& option) const {
    const Json& value = lookup(option);
    const ConfigBit* row = findOption(option);
    if (row && value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        const auto found = std::find(row->choices.begin(), row->choices.end(), text);
        if (found != row->choices.end()) return static_cast<int>(found - row->choices.begin());
    }
    throw GenerationError("The setting \"" + option + "\" is " + toJsonText(value) +
                          ", which is not one of its choices");
}

double Settings::getConfigMultiplier(const std::string& option) const {
    const Json& value = lookup(option);
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        // For an empty text, size() - 1 below would wrap around.
        if (!text.empty()) {
            // The whole text before the unit must be the number: "2 x" or "2.5.1x" are refused.
            const std::string_view number(text.data(), text.size() - 1);
            double result = 0;
            const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), result);
            // Energy and damage are decimal digit pairs in the game: from 100x on nothing fits.
            if (ec == std::errc() && end == number.data() + number.size() && result >= 0 && result < 100) {
                // "0.5x" gives 0.5 and "99.9x" gives 99.9, while "100x", "-1x", "nanx" and a bare
                // "x" end in the exception below.
                return result;
            }
        }
    }
    throw GenerationError(
        option + " " + toJsonText(value) +
        " cannot be applied: it takes a number of at least 0 and below 100 followed by \"x\", "
        "such as \"2x\" or \"0.5x\"");
}

void Settings::revertConfigToDefault(const fs::path& workDir) {
    // Drops everything held before, including keys the program does not know.
    config_ = defaultConfig();
    std::string rom;
    for (const std::string_view name : romNames) {
        // The first name found wins, and only the name is stored, without workDir. With neither
        // file there, the setting becomes an empty text.
        if (isFile(workDir / name)) {
            rom = name;
            break;
        }
    }
    config_[key::originalRom] = rom;
    // Each revert draws a new seed in place of the default 0.
    config_[key::randomSeed] = generateSeed();
}

// A multiplier of "2.5x" adds nothing to the flag value, so its field stays 0 and whoever reads
// the flag string gets "0.5x" instead.
std::vector<std::string> Settings::flagStringWarnings() const {
    std::vector<std::string> warnings;
    for (const ConfigBit* row : configBitsInFlagOrder()) {
        const std::string option(row->option);
        const Json& value = lookup(option);
        if (!row->isMultiplier() || !value.is_string()) continue;
        const auto& text = value.get_ref<const std::string&>();
        if (isChoice(*row, text)) continue;
        warnings.push_back(option + " " + text +
                           " is not one of its choices: share the settings file, not only the flag string");
    }
    return warnings;
}

} // namespace tessa
