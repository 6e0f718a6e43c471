#include "settings/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/Text.h"

namespace tessa {

using Json = nlohmann::ordered_json;

// The code points of a text. A byte that is not valid UTF-8 stands for the code point of the same
// number (as if the text were Latin-1 there), so odd input is handled rather than refused.
std::u32string codePointsOf(std::string_view text) {
    std::u32string result;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        result += nextCodePoint(text, pos).value_or(static_cast<unsigned char>(text[start]));
    }
    return result;
}

namespace {

void appendUnicodeEscape(std::string& out, char32_t unit) {
    static constexpr char hex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hex[(unit >> shift) & 0xF];
}

void appendString(std::string& out, std::string_view text) {
    out += '"';
    // Invalid UTF-8 bytes come out as \u00XX of the byte (see codePointsOf): a stray byte in a
    // hand-edited value must not stop the settings from being saved.
    for (const char32_t c : codePointsOf(text)) {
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
        if (count > 1) out.append(".").append(digits, 1);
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

} // namespace

std::string toJsonText(const Json& value) {
    std::string out;
    appendJson(out, value);
    return out;
}

} // namespace tessa
