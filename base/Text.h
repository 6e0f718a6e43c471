#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessa {

// Reads one UTF-8 sequence at `pos` and moves past it. Gives nothing for a byte that does not start
// a well-formed sequence (overlong forms, encoded surrogates and values past U+10FFFF included),
// moving past that one byte only; each caller decides what such a byte stands for.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& pos);

// White space as the original program's text handling saw it: ASCII controls 0x09-0x0D and
// 0x1C-0x1F, space, and the Unicode space and separator characters.
bool isWhiteSpace(char32_t c);

// A real as failure messages show it: whole numbers in full up to 17 digits, larger ones in
// exponent form ("%.17g").
std::string realText(double value);

} // namespace tessa
