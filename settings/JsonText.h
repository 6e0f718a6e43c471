#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tessa {

// Any JSON value in the settings file's own form, byte for byte as the program always wrote it:
// one line, ", " and ": " separators, ASCII only (other characters as \uXXXX escapes).
std::string toJsonText(const nlohmann::ordered_json& value);

// The code points of a text. A byte that is not valid UTF-8 stands for the code point of the same
// number (as if the text were Latin-1 there), so odd input is handled rather than refused.
std::u32string codePointsOf(std::string_view text);

} // namespace tessa
