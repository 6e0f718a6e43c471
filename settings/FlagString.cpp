#include "settings/FlagString.h"

#include <algorithm>

#include "base/Text.h"
#include "settings/JsonText.h"
#include "settings/Settings.h"

namespace tessa {

using Json = Settings::Json;
using Kind = ConfigBit::Kind;

std::string encodeFlagString(std::uint64_t value) {
    if (value == 0) return "-";
    std::string text;
    for (; value > 0; value /= 27) {
        const auto digit = static_cast<char>(value % 27);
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

} // namespace tessa
