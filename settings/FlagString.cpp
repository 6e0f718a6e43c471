/*
 * Packs the option values into one integer and writes it as base-27 text, and does the reverse.
 * Reading and writing walk the same table, whose rows give the offset and width of each field.
 * setFlagStringChecked applies a text first and then compares it with the text written back from
 * the resulting settings, which is how it finds out what was not carried over. No text is refused:
 * doubts come back as a warning, with the settings already changed.
 */
#include "settings/FlagString.h"

#include <algorithm>

#include "base/Text.h"
#include "settings/JsonText.h"
#include "settings/Settings.h"

namespace tessa {

using Json = Settings::Json;
using Kind = ConfigBit::Kind;

std::string encodeFlagString(std::uint64_t value) {
    // The loop below makes no digit for 0, so zero needs its own text.
    if (value == 0) return "-";
    std::string text;
    for (; value > 0; value /= 27) {
        const auto digit = static_cast<char>(value % 27);
        // The lowest digit comes out first, so each one goes in front: 28 gives 'A' for 28 % 27 =
        // 1, then 'A' for the remaining 1, hence "AA"; 27 gives "A-".
        text.insert(text.begin(), digit == 0 ? '-' : static_cast<char>('@' + digit));
    }
    return text;
}

std::uint64_t decodeFlagString(std::string_view text) {
    const std::u32string characters = codePointsOf(text);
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
        // A '-' adds nothing, but the earlier digits have still moved up, so "A-" is 1 * 27 = 27.
        // A lower-case 'a' adds 33, not 1.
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
        // A value that is not a text, or further down a text that is no choice, adds nothing: its
        // field stays 0, the same bits as the choice at index 0.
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
        // For the damage field, three bits at offset 16, 1739295 ("CGIWI") >> 16 is 26, and 26 & 7
        // is 2: "2x".
        const std::uint64_t index = (value >> row.offset) & mask;
        // A field can hold numbers past the last choice, such as 4 to 7 for the four spoiler
        // choices; the option then keeps its present value.
        if (index < row.choices.size()) setConfig(option, std::string(row.choices[index]));
    }
}

namespace {

std::string stripped(std::string_view text) {
    const std::u32string characters = codePointsOf(text);
    std::size_t first = 0;
    std::size_t last = characters.size();
    while (first != last && isWhiteSpace(characters[first]))
        ++first;
    while (last != first && isWhiteSpace(characters[last - 1]))
        --last;
    // Back to UTF-8 through the same decoder, so that the offsets agree with the code points.
    std::string out;
    std::size_t pos = 0;
    for (std::size_t index = 0; pos < text.size(); ++index) {
        const std::size_t start = pos;
        (void)nextCodePoint(text, pos);
        if (index >= first && index < last) out.append(text.substr(start, pos - start));
    }
    return out;
}

std::string optionValueText(const ConfigBit& row, const Settings& settings) {
    const std::string option(row.option);
    if (row.kind == Kind::Bit) return settings.isConfigSet(option) ? "on" : "off";
    return settings.getConfigText(option);
}

} // namespace

std::optional<std::string> Settings::setFlagStringChecked(std::string_view text) {
    // Copied before anything changes, because the list of changed options needs the old values.
    const Settings before = *this;
    setFlagString(text);
    const std::string typed = stripped(text);
    const std::string readAs = getFlagString();
    // They agree only when the text is the one form the encoder writes: "-A" reads as 1, which is
    // written "A", so it gets a warning.
    if (typed == readAs) return std::nullopt;
    std::string warning =
        "Warning: the flag string \"" + typed + "\" is not one this program writes; it was read as " + readAs;
    std::string upper = typed;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    // Suggested only when the upper-case text survives the round trip through the number: "cgiwi"
    // leads to "CGIWI".
    if (upper != typed && upper == encodeFlagString(decodeFlagString(upper)))
        warning += " (flag strings are upper case: did you mean " + upper + "?)";
    // Which options the text turned (against what they were), and which it could not set at all.
    std::vector<std::string> changed, kept;
    const std::uint64_t value = decodeFlagString(text);
    for (const ConfigBit* row : configBitsInFlagOrder()) {
        const std::string was = optionValueText(*row, before);
        const std::string now = optionValueText(*row, *this);
        if (was != now) changed.push_back(std::string(row->option) + " " + now);
        const std::uint64_t mask = (std::uint64_t{1} << row->fieldWidth()) - 1;
        // The same test by which setFlagString leaves an option alone, so these are the ones it
        // skipped.
        if (row->kind == Kind::Choice && ((value >> row->offset) & mask) >= row->choices.size())
            kept.push_back(std::string(row->option) + " " + now);
    }
    const auto list = [](const std::vector<std::string>& items) {
        std::string out;
        for (const std::string& item : items)
            out += (out.empty() ? "" : ", ") + item;
        return out;
    };
    if (!changed.empty()) warning += "; options changed: " + list(changed);
    if (!kept.empty()) warning += "; no choice given, so kept: " + list(kept);
    return warning;
}

// Puts back only the ten options; the seed, the file names and other keys stay.
void Settings::resetFlags() {
    for (const ConfigBit& row : configBits) {
        const std::string option(row.option);
        setConfig(option, getDefaultConfig(option));
    }
}

} // namespace tessa
