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
        defaults[key::emulator] = "";
        return defaults;
    }();
    return table;
}

// Image names looked for in the working folder on a reset, in order of preference.
constexpr std::array<std::string_view, 2> romNames{"Metroid (U) [!].nes", "metroid.nes"};

constexpr std::string_view noConfigMessage = "No configuration file detected, default options enabled";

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

// The code points of a text. A byte that is not valid UTF-8 stands for the code point of the same
// number (as if the text were Latin-1 there), so odd input is handled rather than refused.
std::u32string codePoints(std::string_view text) {
    std::u32string result;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        result += nextCodePoint(text, pos).value_or(static_cast<unsigned char>(text[start]));
    }
    return result;
}

void appendUnicodeEscape(std::string& out, char32_t unit) {
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hex[(unit >> shift) & 0xF];
}

void appendString(std::string& out, std::string_view text) {
    out += '"';
    // Invalid UTF-8 bytes come out as \u00XX of the byte (see codePoints): a stray byte in a
    // hand-edited value must not stop the settings from being saved.
    for (const char32_t c : codePoints(text)) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c >= 0x20 && c <= 0x7E) {
                out += static_cast<char>(c);
            } else if (c < 0x10000) {
                appendUnicodeEscape(out, c);
            } else {
                const char32_t offset = c - 0x10000;
                appendUnicodeEscape(out, 0xD800 + (offset >> 10));
                appendUnicodeEscape(out, 0xDC00 + (offset & 0x3FF));
            }
        }
    }
    out += '"';
}

// A real in the shortest digits that read back to the same value, laid out as the settings file
// always had them: plain notation with at least one decimal ("1.0", "0.0001") for exponents -4 to
// 15, otherwise "1.5e+16" / "1e-05".
std::string jsonNumberText(double value) {
    if (!std::isfinite(value)) return "null"; // JSON has no form for these
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view scientific(buffer, end - buffer); // "-d.ddde+XX"
    std::string out;
    if (scientific.front() == '-') {
        out += '-';
        scientific.remove_prefix(1);
    }
    const std::size_t e = scientific.find('e');
    std::string digits(1, scientific[0]);
    if (e > 1) digits += scientific.substr(2, e - 2);
    const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
    const auto count = static_cast<int>(digits.size());
    if (exponent >= -4 && exponent < 16) {
        if (exponent < 0) {
            out += "0." + std::string(-exponent - 1, '0') + digits;
        } else if (count <= exponent + 1) {
            out += digits + std::string(exponent + 1 - count, '0') + ".0";
        } else {
            out += digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
        }
    } else {
        out += digits[0];
        if (count > 1) out += "." + digits.substr(1);
        const std::string magnitude = std::to_string(std::abs(exponent));
        out += exponent < 0 ? "e-" : "e+";
        out += std::string(magnitude.size() < 2 ? 1 : 0, '0') + magnitude;
    }
    return out;
}

// Writes a scalar whole; opens a list or an object and leaves its members to the caller.
void appendJsonStart(std::string& out, const Json& value) {
    switch (value.type()) {
    case Json::value_t::object:
        out += '{';
        break;
    case Json::value_t::array:
        out += '[';
        break;
    case Json::value_t::string:
        appendString(out, value.get_ref<const std::string&>());
        break;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        break;
    case Json::value_t::number_integer:
        out += std::to_string(value.get<std::int64_t>());
        break;
    case Json::value_t::number_unsigned:
        out += std::to_string(value.get<std::uint64_t>());
        break;
    case Json::value_t::number_float:
        out += jsonNumberText(value.get<double>());
        break;
    default: // null; binary and discarded never come from a file or the window
        out += "null";
        break;
    }
}

// A stack of open lists and objects instead of recursion: a value nested however deep, from
// wherever it came, costs heap rather than the call stack.
void appendJson(std::string& out, const Json& root) {
    struct Open {
        const Json* container;
        Json::const_iterator next;
    };
    std::vector<Open> open;
    const auto start = [&](const Json& value) {
        appendJsonStart(out, value);
        if (value.is_structured()) open.push_back({&value, value.cbegin()});
    };
    start(root);
    while (!open.empty()) {
        Open& top = open.back();
        if (top.next == top.container->cend()) {
            out += top.container->is_object() ? '}' : ']';
            open.pop_back();
            continue;
        }
        if (top.next != top.container->cbegin()) out += ", ";
        const Json::const_iterator member = top.next++;
        if (top.container->is_object()) {
            appendString(out, member.key());
            out += ": ";
        }
        start(*member); // may grow `open`, so `top` is not used after this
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
    std::string text = Settings::toJsonText(value);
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
    try {
        bytes = loadBin(path);
    } catch (const std::system_error& error) {
        return failure(error.code());
    }
    if (!bytes) return failure(std::make_error_code(std::errc::no_such_file_or_directory));
    if (bytes->empty()) return std::string(emptyFile);
    const std::string text(bytes->begin(), bytes->end());
    const Json::parser_callback_t limitNesting = [](int depth, Json::parse_event_t event, Json&) {
        // `depth` counts the lists and objects around this one.
        const bool opens =
            event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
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

void replaceAll(std::string& text, std::string_view tag, std::string_view replacement) {
    for (std::size_t pos = text.find(tag); pos != std::string::npos;
         pos = text.find(tag, pos + replacement.size())) {
        text.replace(pos, tag.size(), replacement);
    }
}

// A seed or flag string as it fills a tag of the destination: one segment of a file name, so that
// no seed climbs out of the folder the user chose or names another one. Characters that cannot
// stand in a segment on any common system become "_"; invalid UTF-8 bytes are left as they are.
std::string fileNameSegment(std::string_view text) {
    static constexpr std::u32string_view unfit = U"/\\:*?\"<>|";
    std::string segment;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const std::optional<char32_t> c = nextCodePoint(text, pos);
        if (c && (*c < 0x20 || (*c >= 0x7F && *c <= 0x9F) || unfit.find(*c) != unfit.npos))
            segment += '_';
        else
            segment.append(text.substr(start, pos - start));
    }
    return segment == "." || segment == ".." ? "_" : segment;
}

} // namespace

Settings::Settings() : config_(defaultConfig()) {}

bool Settings::loadConfig(const fs::path& file, UnusableFile unusable, const MessageSink& print,
                          const MessageSink& warn, const fs::path& workDir) {
    const auto say = [](const MessageSink& sink, const std::string& message) {
        if (sink) sink(message);
    };
    const std::string name = file.string();
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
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
            worthKeeping = *why != emptyFile;
        } else if (Json& value = std::get<Json>(read); !value.is_object()) {
            fault = name + " holds " + describeValue(value) +
                    " where the settings should be, as one object ({\"Key\": value, ...})";
        } else if (value.empty()) {
            say(print, name + " holds no settings; default options enabled");
            revertConfigToDefault(workDir);
            return true;
        } else {
            config_ = std::move(value);
            for (const auto& [key, fallback] : defaultConfig().items()) {
                if (!config_.contains(key)) config_[key] = fallback;
            }
            settleValues(name, warn);
            return true;
        }
    }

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
            warn(source + ": \"" + key + "\" is " + shortJsonText(config_[key]) + ", " + why +
                 "; using the default " + toJsonText(fallback));
        }
        config_[key] = fallback;
    };
    for (const ConfigBit* bit : configBitsInFlagOrder()) {
        const ConfigBit& row = *bit;
        const std::string option(row.option);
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

std::string Settings::toJsonText(const Json& value) {
    std::string out;
    appendJson(out, value);
    return out;
}

Json Settings::getConfig(const std::string& key) const {
    const auto found = config_.find(key);
    return found == config_.end() ? Json() : *found;
}

void Settings::setConfig(const std::string& key, Json value) {
    config_[key] = std::move(value);
}

const Json& Settings::lookup(const std::string& key) const {
    static const Json absent;
    const auto found = config_.find(key);
    return found == config_.end() ? absent : *found;
}

std::string Settings::getConfigText(const std::string& key) const {
    const Json& value = lookup(key);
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
    if (!row) return {};
    return {row->choices.begin(), row->choices.end()};
}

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
        if (!text.empty()) {
            // The whole text before the unit must be the number: "2 x" or "2.5.1x" are refused.
            const std::string_view number(text.data(), text.size() - 1);
            double result = 0;
            const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), result);
            // Energy and damage are decimal digit pairs in the game: from 100x on nothing fits.
            if (ec == std::errc() && end == number.data() + number.size() && result >= 0 && result < 100) {
                return result;
            }
        }
    }
    throw GenerationError(
        option + " " + toJsonText(value) +
        " cannot be applied: it takes a number of at least 0 and below 100 followed by \"x\", "
        "such as \"2x\" or \"0.5x\"");
}

std::uint32_t Settings::generateSeed() {
    // Only for fresh seeds; a run has its own generator. One engine per thread, so callers on
    // several threads need no lock.
    thread_local std::mt19937 engine = [] {
        std::random_device device;
        std::seed_seq seeds{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937(seeds);
    }();
    return static_cast<std::uint32_t>(engine()); // every output of MT19937 is uniform over 32 bits
}

void Settings::revertConfigToDefault(const fs::path& workDir) {
    config_ = defaultConfig();
    std::string rom;
    for (const std::string_view name : romNames) {
        if (isFile(workDir / name)) {
            rom = name;
            break;
        }
    }
    config_[key::originalRom] = rom;
    config_[key::randomSeed] = generateSeed();
}

std::string Settings::encodeFlagString(std::uint64_t value) {
    if (value == 0) return "-";
    std::string text;
    for (; value > 0; value /= 27) {
        const auto digit = static_cast<char>(value % 27);
        text.insert(text.begin(), digit == 0 ? '-' : static_cast<char>('@' + digit));
    }
    return text;
}

std::uint64_t Settings::decodeFlagString(std::string_view text) {
    const std::u32string characters = codePoints(text);
    auto first = characters.begin();
    auto last = characters.end();
    while (first != last && isWhiteSpace(*first))
        ++first;
    while (last != first && isWhiteSpace(*(last - 1)))
        --last;
    // No validation: any character adds its code point minus 64. Unsigned arithmetic wraps, which
    // keeps the low bits (the only ones read) equal to those of the exact, possibly negative, sum.
    std::uint64_t value = 0;
    for (; first != last; ++first) {
        value *= 27;
        if (*first != U'-') value += static_cast<std::uint64_t>(*first) - 64;
    }
    return value;
}

std::uint64_t Settings::getFlagValue() const {
    std::uint64_t value = 0;
    for (const ConfigBit& row : configBits) {
        const std::string option(row.option);
        if (row.kind == Kind::Bit) {
            if (isConfigSet(option)) value |= std::uint64_t{1} << row.offset;
            continue;
        }
        const Json& setting = lookup(option);
        if (!setting.is_string()) continue;
        const auto found =
            std::find(row.choices.begin(), row.choices.end(), setting.get_ref<const std::string&>());
        if (found != row.choices.end()) {
            value |= static_cast<std::uint64_t>(found - row.choices.begin()) << row.offset;
        }
    }
    return value;
}

std::string Settings::getFlagString() const {
    return encodeFlagString(getFlagValue());
}

void Settings::setFlagString(std::string_view text) {
    const std::uint64_t value = decodeFlagString(text);
    for (const ConfigBit& row : configBits) {
        const std::string option(row.option);
        if (row.kind == Kind::Bit) {
            setConfig(option, ((value >> row.offset) & 1) != 0);
            continue;
        }
        const std::uint64_t mask = (std::uint64_t{1} << row.fieldWidth()) - 1;
        const std::uint64_t index = (value >> row.offset) & mask;
        if (index < row.choices.size()) setConfig(option, std::string(row.choices[index]));
    }
}

void Settings::resetFlags() {
    for (const ConfigBit& row : configBits) {
        const std::string option(row.option);
        setConfig(option, getDefaultConfig(option));
    }
}

std::string Settings::parseFilenameTags(std::string text) const {
    // Only the filled-in values are made file-name safe: folders typed into the destination stay.
    replaceAll(text, "<SEED>", fileNameSegment(getConfigText(key::randomSeed)));
    replaceAll(text, "<FLAGS>", fileNameSegment(getFlagString()));
    return text;
}

std::string Settings::getFullDestination() const {
    return parseFilenameTags(getConfigText(key::destination));
}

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
